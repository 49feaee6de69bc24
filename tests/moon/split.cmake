orvalin_add_test(NAME split_resync_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/split_resync_test.cpp
  LIBS orvalin_split)

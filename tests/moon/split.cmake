orvalin_add_test(NAME split_resync_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/split_resync_test.cpp
  LIBS orvalin_split)

orvalin_add_fuzzer(NAME split_report_fuzz
  SOURCE ${CMAKE_CURRENT_LIST_DIR}/split_report_fuzz.cpp
  LIBS orvalin_split orvalin_fakes
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/split_report)

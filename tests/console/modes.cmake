orvalin_add_test(NAME mode_commands_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mode_commands_test.cpp
  LIBS orvalin_modes)

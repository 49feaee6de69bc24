if(NOT TARGET setting_parse_test)
  orvalin_add_test(NAME setting_parse_test
                   SOURCES ${CMAKE_CURRENT_LIST_DIR}/setting_parse_test.cpp
                   LIBS orvalin_setting_parse)
endif()

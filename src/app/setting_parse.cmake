add_library(orvalin_setting_parse STATIC ${CMAKE_CURRENT_LIST_DIR} / setting_parse.cpp)
    target_link_libraries(orvalin_setting_parse PUBLIC orvalin_platform PRIVATE orvalin_warnings)

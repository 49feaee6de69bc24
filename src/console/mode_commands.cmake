#The CW, SSB and WSJT set - ups, the CW messages and the CW speed slider.
add_library(orvalin_modes STATIC ${CMAKE_CURRENT_LIST_DIR} / mode_commands.cpp)
    target_link_libraries(
        orvalin_modes PUBLIC orvalin_radio orvalin_platform PRIVATE orvalin_warnings)

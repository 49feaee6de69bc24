# The DE4xx reader (standard library only, so the fuzz build has it too).
add_library(orvalin_jpl_ephemeris STATIC
  ${CMAKE_CURRENT_LIST_DIR}/jpl_header.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jpl_ephemeris.cpp
)
target_link_libraries(orvalin_jpl_ephemeris PUBLIC orvalin_platform PRIVATE orvalin_warnings)

# The precise Moon: the reader, the time scales and the Earth's orientation through ERFA.
if(NOT ORVALIN_FUZZ)
  pkg_check_modules(ERFA REQUIRED IMPORTED_TARGET GLOBAL erfa)
  add_library(orvalin_precise_moon STATIC
    ${CMAKE_CURRENT_LIST_DIR}/time_scales.cpp
    ${CMAKE_CURRENT_LIST_DIR}/earth_orientation.cpp
    ${CMAKE_CURRENT_LIST_DIR}/precise_moon.cpp
    ${CMAKE_CURRENT_LIST_DIR}/moon_model_selector.cpp
  )
  target_link_libraries(orvalin_precise_moon PUBLIC orvalin_jpl_ephemeris orvalin_platform
                        PRIVATE PkgConfig::ERFA orvalin_warnings)
endif()

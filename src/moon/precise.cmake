# The DE4xx reader (standard library only, so the fuzz build has it too).
add_library(orvalin_jpl_ephemeris STATIC
  ${CMAKE_CURRENT_LIST_DIR}/jpl_header.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jpl_ephemeris.cpp
)
target_link_libraries(orvalin_jpl_ephemeris PUBLIC orvalin_platform PRIVATE orvalin_warnings)

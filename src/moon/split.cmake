# Split TX / RX, Reset, Resync RX and the VFO report handling.
add_library(orvalin_split STATIC
  ${CMAKE_CURRENT_LIST_DIR}/split_resync.cpp
)
target_link_libraries(orvalin_split PUBLIC orvalin_radio orvalin_platform PRIVATE orvalin_warnings)

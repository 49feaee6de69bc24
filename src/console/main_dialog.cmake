# The main window: its dialog template, titles, start and shutdown, and event routing.
add_library(orvalin_console STATIC
  ${CMAKE_CURRENT_LIST_DIR}/main_dialog_template.cpp
  ${CMAKE_CURRENT_LIST_DIR}/orvalin_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_title.cpp
)
target_link_libraries(orvalin_console PUBLIC orvalin_modes orvalin_split orvalin_radio
                      orvalin_platform PRIVATE orvalin_warnings)

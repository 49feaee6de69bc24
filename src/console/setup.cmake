add_library(orvalin_setup STATIC
  ${CMAKE_CURRENT_LIST_DIR}/setup_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/setup_dialog_template.cpp
)
target_link_libraries(orvalin_setup PUBLIC orvalin_settings orvalin_platform
                      PRIVATE orvalin_warnings)

# The text <-> number rules of the settings live with the app; its folder includes this
# file too, whichever comes first defines the target.
if(NOT TARGET orvalin_setting_parse)
  include(${PROJECT_SOURCE_DIR}/src/app/setting_parse.cmake)
endif()

add_library(orvalin_setup STATIC
  ${CMAKE_CURRENT_LIST_DIR}/setup_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/setup_dialog_template.cpp
)
target_link_libraries(orvalin_setup PUBLIC orvalin_settings orvalin_setting_parse orvalin_platform
                      PRIVATE orvalin_warnings)

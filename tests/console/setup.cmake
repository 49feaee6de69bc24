orvalin_add_test(NAME setup_dlg_test
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/setup_dlg_test.cpp
                         ${CMAKE_CURRENT_LIST_DIR}/setup_dialog_template_test.cpp
                 LIBS orvalin_setup)

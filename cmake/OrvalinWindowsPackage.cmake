# The Windows programs' install tree, which scripts/package-windows zips and wraps in an
# installer: the three programs, the icon, the copyright and the manual pages as HTML (from
# docs/man, their Windows parts kept by cmake/manual_for_platform.py: scdoc, then mandoc
# -Thtml, all run on the build machine).
install(FILES ${CMAKE_BINARY_DIR}/windows-resources/orvalin.ico DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION . RENAME copyright.txt)

find_program(SCDOC scdoc)
find_program(MANDOC mandoc)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
if(SCDOC AND MANDOC)
  file(GLOB man_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/*.scd)
  set(manual_pages)
  foreach(source ${man_sources})
    get_filename_component(page ${source} NAME_WE)
    # orvalin-k3sim is not built for Windows.
    if(NOT TARGET ${page})
      continue()
    endif()
    set(configured ${CMAKE_BINARY_DIR}/manual/${page}.scd)
    set(windows ${CMAKE_BINARY_DIR}/manual/${page}.windows.scd)
    set(roff ${CMAKE_BINARY_DIR}/manual/${page}.1)
    set(html ${CMAKE_BINARY_DIR}/manual/${page}.html)
    configure_file(${source} ${configured} @ONLY)
    add_custom_command(
      OUTPUT ${html}
      COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/manual_for_platform.py windows
              ${configured} ${windows}
      COMMAND ${SCDOC} < ${windows} > ${roff}
      COMMAND ${MANDOC} -Thtml -Ostyle=manual.css ${roff} > ${html}
      DEPENDS ${configured} ${PROJECT_SOURCE_DIR}/cmake/manual_for_platform.py
      COMMENT "Manual page ${page}.html"
      VERBATIM)
    list(APPEND manual_pages ${html})
  endforeach()
  add_custom_target(orvalin_manual_html ALL DEPENDS ${manual_pages})
  install(FILES ${manual_pages} ${PROJECT_SOURCE_DIR}/packaging/windows/manual.css
          DESTINATION manual)
endif()

# Installed data beside the programs (each program installs itself where it is built):
# the desktop entry, the icon in the hicolor theme, and one gzipped man page per program.
if(ORVALIN_FUZZ)
  return()
endif()

install(FILES ${PROJECT_SOURCE_DIR}/resources/orvalin.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The program's own icon (drawn by tools/artwork); the desktop entry names it "orvalin",
# the name the theme finds it by.
set(orvalin_theme_dir ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icon.svg
        DESTINATION ${orvalin_theme_dir}/scalable/apps RENAME orvalin.svg)
foreach(size 32 48 128)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icon-${size}.png
          DESTINATION ${orvalin_theme_dir}/${size}x${size}/apps RENAME orvalin.png)
endforeach()

# Man pages: scdoc source in docs/man, the version filled in, the Linux parts kept
# (cmake/manual_for_platform.py), roff gzipped as Debian wants.
find_program(SCDOC scdoc REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
file(GLOB man_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/*.scd)
set(man_pages)
foreach(source ${man_sources})
  get_filename_component(page ${source} NAME_WE)
  set(configured ${CMAKE_BINARY_DIR}/man/${page}.scd)
  set(linux ${CMAKE_BINARY_DIR}/man/${page}.linux.scd)
  set(roff ${CMAKE_BINARY_DIR}/man/${page}.1)
  configure_file(${source} ${configured} @ONLY)
  add_custom_command(
    OUTPUT ${roff}.gz
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/manual_for_platform.py linux
            ${configured} ${linux}
    COMMAND ${SCDOC} < ${linux} > ${roff}
    COMMAND gzip -9nf ${roff}
    DEPENDS ${configured} ${PROJECT_SOURCE_DIR}/cmake/manual_for_platform.py
    COMMENT "Man page ${page}(1)"
    VERBATIM)
  list(APPEND man_pages ${roff}.gz)
endforeach()
add_custom_target(orvalin_man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

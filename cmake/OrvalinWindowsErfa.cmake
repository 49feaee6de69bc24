# ERFA for the Windows build, compiled with mingw-w64 from Debian's own erfa source package
# (the version of the installed liberfa-dev, so that both builds compute with the same
# code). scripts/fetch-erfa-source fetches and unpacks it through apt into build/sources;
# scripts/setup runs it, and configuring runs it too where it has not been run. Upstream
# builds with autotools from a git checkout (the source package has no configure script);
# here its library sources are listed from its own Makefile.am, so nothing of ERFA is kept in
# this tree. The target carries the name the Linux build's pkg-config gives it.
set(ORVALIN_ERFA_SOURCES_ROOT ${PROJECT_SOURCE_DIR}/build/sources
    CACHE PATH "Where scripts/fetch-erfa-source unpacks Debian's erfa source package")
execute_process(
  COMMAND dpkg-query -W -f=\${source:Version} liberfa-dev
  OUTPUT_VARIABLE erfa_debian_version RESULT_VARIABLE erfa_query ERROR_QUIET)
if(NOT erfa_query EQUAL 0 OR erfa_debian_version STREQUAL "")
  message(FATAL_ERROR "liberfa-dev is not installed (scripts/setup installs it)")
endif()
string(REGEX REPLACE "^([0-9]+:)?([^-]+)-.*$" "\\2" erfa_version "${erfa_debian_version}")
set(erfa_dir ${ORVALIN_ERFA_SOURCES_ROOT}/erfa-${erfa_version})
if(NOT EXISTS ${erfa_dir}/src/Makefile.am)
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/fetch-erfa-source
                          ${ORVALIN_ERFA_SOURCES_ROOT}
                  RESULT_VARIABLE erfa_fetch)
  if(NOT erfa_fetch EQUAL 0 OR NOT EXISTS ${erfa_dir}/src/Makefile.am)
    message(FATAL_ERROR "Debian's erfa ${erfa_debian_version} source package could not be "
                        "fetched into ${ORVALIN_ERFA_SOURCES_ROOT} (scripts/fetch-erfa-source)")
  endif()
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${erfa_dir}/src/Makefile.am)

# The library's sources as upstream's automake lists them (liberfa_la_SOURCES).
file(READ ${erfa_dir}/src/Makefile.am erfa_makefile)
string(REPLACE "\\\n" " " erfa_makefile "${erfa_makefile}")
string(REGEX MATCH "liberfa_la_SOURCES[ \t]*=[^\n]*" erfa_list "${erfa_makefile}")
string(REGEX REPLACE "^liberfa_la_SOURCES[ \t]*=" "" erfa_list "${erfa_list}")
separate_arguments(erfa_list UNIX_COMMAND "${erfa_list}")
list(TRANSFORM erfa_list PREPEND ${erfa_dir}/src/)
list(LENGTH erfa_list erfa_count)
if(erfa_count LESS 100)
  message(FATAL_ERROR "Could not read ERFA's source list from ${erfa_dir}/src/Makefile.am")
endif()

# What upstream's configure defines for erfaversion.c.
file(STRINGS ${erfa_dir}/configure.ac erfa_sofa_line REGEX "SOFA_VERSION")
string(REGEX MATCH "\\[\"([0-9]+)\"\\]" erfa_sofa_match "${erfa_sofa_line}")
set(erfa_sofa_version ${CMAKE_MATCH_1})
string(REPLACE "." ";" erfa_parts ${erfa_version})
list(GET erfa_parts 0 erfa_major)
list(GET erfa_parts 1 erfa_minor)
list(GET erfa_parts 2 erfa_micro)

add_library(orvalin_erfa STATIC ${erfa_list})
target_include_directories(orvalin_erfa SYSTEM PUBLIC ${erfa_dir}/src)
target_compile_definitions(orvalin_erfa PRIVATE
  PACKAGE_VERSION="${erfa_version}" PACKAGE_VERSION_MAJOR=${erfa_major}
  PACKAGE_VERSION_MINOR=${erfa_minor} PACKAGE_VERSION_MICRO=${erfa_micro}
  SOFA_VERSION="${erfa_sofa_version}")
add_library(PkgConfig::ERFA ALIAS orvalin_erfa)

# Its licence goes with the programs.
install(FILES ${erfa_dir}/LICENSE DESTINATION . RENAME erfa-licence.txt)

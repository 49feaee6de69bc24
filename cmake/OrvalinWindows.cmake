# The Windows build: GoogleTest compiled from the sources of Debian's googletest package, and
# the Wine session the tests run in (one prefix under the build tree, started once by the
# wine_session fixture and ended by its clean-up).
set(ORVALIN_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build")
if(NOT EXISTS ${ORVALIN_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${ORVALIN_GOOGLETEST_SOURCE} "
                      "(Debian package googletest; scripts/setup installs it)")
endif()
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${ORVALIN_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL
                 SYSTEM)

# Where every test's Wine runs: a prefix of this build, quiet, without the Mono and Gecko
# installers (nothing here needs .NET or a browser engine).
set(ORVALIN_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(ORVALIN_WINE_ENV "WINEPREFIX=${ORVALIN_WINEPREFIX}" "WINEDEBUG=-all"
                     "WINEDLLOVERRIDES=mscoree,mshtml=")

include(OrvalinWindowsErfa)

# Unit tests that drive the program or the files through POSIX calls of their own (fork,
# pseudo-terminals, file modes).
set(ORVALIN_POSIX_ONLY_TESTS orvalin_moon_tool_test sntp_tool_test)

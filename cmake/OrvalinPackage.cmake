# The Debian package (cpack -G DEB, see scripts/package) and the two files Debian wants in
# /usr/share/doc/orvalin: the copyright and a gzipped changelog.Debian.
if(ORVALIN_FUZZ)
  return()
endif()

set(ORVALIN_MAINTAINER "Orvalin maintainers <orvalin@q7zrv.invalid>"
    CACHE STRING "Maintainer named in the Debian package and its changelog")
# Debian revision of the packaging; back to 1 with each new upstream version.
set(orvalin_deb_release 1)
set(orvalin_deb_version ${PROJECT_VERSION}-${orvalin_deb_release})

# One entry per upstream version; the date honours SOURCE_DATE_EPOCH.
string(TIMESTAMP orvalin_deb_date "%a, %d %b %Y 00:00:00 +0000" UTC)
set(changelog ${CMAKE_BINARY_DIR}/debian/changelog.Debian)
file(CONFIGURE OUTPUT ${changelog} CONTENT "orvalin (${orvalin_deb_version}) unstable; urgency=medium

  * Orvalin ${PROJECT_VERSION}.

 -- ${ORVALIN_MAINTAINER}  ${orvalin_deb_date}
")
add_custom_command(
  OUTPUT ${changelog}.gz
  COMMAND gzip -9nkf ${changelog}
  DEPENDS ${changelog}
  VERBATIM)
add_custom_target(orvalin_debian_changelog ALL DEPENDS ${changelog}.gz)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${changelog}.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The package is not meant for the Debian archive, so it closes no ITP bug.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME orvalin)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvalin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Earth-Moon-Earth operating aid for the K3 transceiver")
# Debian shows these lines indented by one space on 80-column terminals.
set(CPACK_PACKAGE_DESCRIPTION
    "Orvalin is a small desktop operating aid for Earth-Moon-Earth (moonbounce)
stations that run a K3 transceiver over its CAT serial link. It shows the
Moon's two-way Doppler shift at the working frequency and steps the receive
frequency to follow the echo, sets the transceiver up for split, sends the CW,
SSB and WSJT set-ups and the stored CW messages, plays a recorded CQ with the
transmitter keyed, and can keep the computer's clock set from the NTP pool.

Also included: orvalin-moon (Moon position and Doppler tables), orvalin-sntp
(one time query) and orvalin-k3sim (a simulated K3 on a pseudo-terminal).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${orvalin_deb_release})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ORVALIN_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# setcap, for the one command that lets the program set the clock; the package itself
# grants nothing.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libcap2-bin)
# The DE405 file the precise Moon reads by default (/usr/share/wsjtx/JPLEPH).
set(CPACK_DEBIAN_PACKAGE_SUGGESTS wsjtx-data)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# What the package holds and nothing more, for scripts/package: the tests and benchmarks
# take most of a full build, and cpack (Ninja) installs without building anything.
add_custom_target(orvalin_packaged)
foreach(packaged orvalin orvalin-moon orvalin-sntp orvalin-k3sim orvalin_man_pages
                 orvalin_debian_changelog)
  if(TARGET ${packaged})
    add_dependencies(orvalin_packaged ${packaged})
  endif()
endforeach()

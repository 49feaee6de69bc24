# The precise Moon: DE4xx reader, time scales, the ephemeris with its fallback, mmap.
if(NOT ORVALIN_FUZZ)
  orvalin_add_test(NAME jpl_ephemeris_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/jpl_ephemeris_test.cpp
    LIBS orvalin_jpl_ephemeris orvalin_platform_posix)

  orvalin_add_test(NAME mapped_file_posix_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/mapped_file_posix_test.cpp
    LIBS orvalin_platform_posix)
endif()

orvalin_add_fuzzer(NAME jpl_file_fuzz
  SOURCE ${CMAKE_CURRENT_LIST_DIR}/jpl_file_fuzz.cpp
  LIBS orvalin_jpl_ephemeris
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/jpl_file)

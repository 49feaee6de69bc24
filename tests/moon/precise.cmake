# The precise Moon: DE4xx reader, time scales, the ephemeris with its fallback, mmap.
if(NOT ORVALIN_FUZZ)
  orvalin_add_test(NAME jpl_ephemeris_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/jpl_ephemeris_test.cpp
    LIBS orvalin_jpl_ephemeris orvalin_platform_posix)

  orvalin_add_test(NAME time_scales_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/time_scales_test.cpp
    LIBS orvalin_precise_moon PkgConfig::ERFA)

  orvalin_add_test(NAME precise_moon_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/precise_moon_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/allocation_counter.cpp
    LIBS orvalin_precise_moon orvalin_platform_posix)
  target_compile_definitions(precise_moon_test PRIVATE
    ORVALIN_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")

  orvalin_add_test(NAME moon_model_selector_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/moon_model_selector_test.cpp
    LIBS orvalin_precise_moon)

  orvalin_add_test(NAME analytic_moon_model_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/analytic_moon_model_test.cpp
    LIBS orvalin_precise_moon orvalin_moon orvalin_platform_posix)

  orvalin_add_test(NAME mapped_file_posix_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/mapped_file_posix_test.cpp
    LIBS orvalin_platform_posix)
endif()

orvalin_add_fuzzer(NAME jpl_file_fuzz
  SOURCE ${CMAKE_CURRENT_LIST_DIR}/jpl_file_fuzz.cpp
  LIBS orvalin_jpl_ephemeris
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/jpl_file)

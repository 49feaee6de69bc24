# orvalin_add_test(NAME name SOURCES a.cpp ... LIBS lib ... [LABELS l ...] [ENV K=V ...])
# One GoogleTest executable registered as one CTest test (its cases run in one process,
# so fixtures with pseudo-terminals or servers are set up once per file).
function(orvalin_add_test)
  if(ORVALIN_FUZZ)
    return()
  endif()
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  # A test of a layer this platform does not build (Qt, ALSA, POSIX, the simulator on a
  # pseudo-terminal) is left out where that layer is.
  foreach(lib ${T_LIBS})
    if((lib MATCHES "^orvalin_" OR lib MATCHES "::") AND NOT TARGET ${lib})
      return()
    endif()
  endforeach()
  if(WIN32 AND T_NAME IN_LIST ORVALIN_POSIX_ONLY_TESTS)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} orvalin_fakes GTest::gtest GTest::gmock
                                          GTest::gtest_main orvalin_warnings)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}"
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${T_ENV}")
  if(WIN32)
    orvalin_run_in_wine_session(${T_NAME})
  endif()
endfunction()

# orvalin_run_in_wine_session(test ...)
# The tests run in the build's Wine prefix, in the one wineserver session that the
# wine_session fixture starts and ends.
function(orvalin_run_in_wine_session)
  foreach(test ${ARGN})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT ${ORVALIN_WINE_ENV})
    set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED wine_session)
  endforeach()
endfunction()

# orvalin_add_fuzzer(NAME name SOURCE file.cpp LIBS lib ... CORPUS dir)
# With ORVALIN_FUZZ a libFuzzer binary; otherwise a replay executable that runs every
# file of the corpus through the target, registered as a test.
function(orvalin_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;SOURCE;CORPUS" "LIBS" ${ARGN})
  if(WIN32)
    return()
  endif()
  if(ORVALIN_FUZZ)
    add_executable(${F_NAME} ${F_SOURCE})
    target_link_libraries(${F_NAME} PRIVATE ${F_LIBS} orvalin_warnings)
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzzers ${F_NAME})
    set_property(GLOBAL APPEND PROPERTY ORVALIN_FUZZERS "${F_NAME}|${F_CORPUS}")
  else()
    add_executable(${F_NAME}_replay ${F_SOURCE} ${PROJECT_SOURCE_DIR}/tests/fuzz/replay_main.cpp)
    target_link_libraries(${F_NAME}_replay PRIVATE ${F_LIBS} orvalin_warnings)
    add_test(NAME ${F_NAME}_replay COMMAND ${F_NAME}_replay ${F_CORPUS})
    set_tests_properties(${F_NAME}_replay PROPERTIES TIMEOUT 120 LABELS fuzz)
  endif()
endfunction()

if(ORVALIN_FUZZ)
  add_custom_target(fuzzers)
endif()

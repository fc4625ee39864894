# Run once a GoogleTest program is built (cmake -P): lists its tests and
# writes the CTest entries for them into OUTPUT, one quillon_test_entry()
# call each (cmake/quillon_test_costs.cmake gives the slots when ctest reads
# them).
#   PROGRAM            the program
#   OUTPUT             the file written
#   WORKING_DIRECTORY  where its tests run
#   TIMEOUT            seconds for one test
#   CORES              the cores an unmeasured suite of it takes
#   PER_SUITE          true: one entry for each suite, named by the suite and
#                      run as one process (so that a fixture's SetUpTestSuite
#                      boots its units once for all the suite's tests); else
#                      one entry for each test, named Suite.Test
#   ENVIRONMENT        variables for the tests (a list)
cmake_policy(VERSION 3.25)
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests WORKING_DIRECTORY "${WORKING_DIRECTORY}"
  TIMEOUT 30 RESULT_VARIABLE result OUTPUT_VARIABLE listed ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}): ${errors}")
endif()

# A listing's lines: "Suite." and "  Test", each perhaps followed by
# "  # GetParam() = ..." or "  # TypeParam = ...", whose text may hold
# anything, semicolons among them.
string(REPLACE ";" "," listed "${listed}")
string(REPLACE "\n" ";" lines "${listed}")
set(suites)
set(suite "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "  #.*" "" line "${line}")
  if(line MATCHES "^([^ ]+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set("tests_of_${suite}")
  elseif(line MATCHES "^  ([^ ]+)$" AND NOT suite STREQUAL "")
    list(APPEND "tests_of_${suite}" "${CMAKE_MATCH_1}")
  endif()
endforeach()

set(text "# Written from ${PROGRAM} --gtest_list_tests.\n")
foreach(suite IN LISTS suites)
  list(LENGTH "tests_of_${suite}" count)
  if(PER_SUITE)
    math(EXPR limit "${TIMEOUT} * ${count}")
    string(APPEND text "quillon_test_entry([==[${suite}]==] [==[${suite}]==] [==[${suite}.*]==] ${count} ${CORES} "
      "${limit} [==[${PROGRAM}]==] [==[${WORKING_DIRECTORY}]==] [==[${ENVIRONMENT}]==])\n")
    continue()
  endif()
  foreach(test IN LISTS "tests_of_${suite}")
    if(suite MATCHES "^DISABLED_" OR test MATCHES "^DISABLED_")
      continue()
    endif()
    string(APPEND text "quillon_test_entry([==[${suite}.${test}]==] [==[${suite}]==] [==[${suite}.${test}]==] 1 "
      "${CORES} ${TIMEOUT} [==[${PROGRAM}]==] [==[${WORKING_DIRECTORY}]==] [==[${ENVIRONMENT}]==])\n")
  endforeach()
endforeach()
file(WRITE "${OUTPUT}" "${text}")

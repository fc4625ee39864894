# Read by ctest when it lists the tests (the build's tests/quillon_tests.cmake
# includes it before the programs' entries): what each entry costs.
#   QUILLON_COSTS_FILE        tests/costs.json, written by tools/measure-test-costs:
#                             per suite its measured share of a core and its
#                             memory at most
#   QUILLON_WHOLE_CORES_FILE  the suites whose checks are timing-sensitive: they
#                             keep their program's whole cores however little
#                             they use
#   QUILLON_MEMORY_MB         the "memory" resource this machine offers
#                             (build/tests/resources.json)
# A suite not measured takes its program's cores, and a suite of booted units
# QUILLON_UNIT_MEMORY_MB of the memory, until it is measured.
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/quillon_test_slots.cmake)
set(QUILLON_UNIT_MEMORY_MB 512)

# The file holds one suite a line (tools/measure-test-costs writes it so):
# each line's record is parsed alone, since string(JSON) parses the whole
# text it is given at every call and the file's 1,000 suites, read as one
# text, would cost the listing a minute. The whole file is parsed once, to
# check that it is JSON and that every suite was on a line of its own.
file(READ "${QUILLON_COSTS_FILE}" quillon_costs)
string(JSON quillon_count ERROR_VARIABLE quillon_costs_error LENGTH "${quillon_costs}" suites)
set(quillon_costs_suites)
if(quillon_costs_error)
  message(WARNING "${QUILLON_COSTS_FILE}: ${quillon_costs_error}; every suite takes its program's slots")
else()
  file(STRINGS "${QUILLON_COSTS_FILE}" quillon_cost_lines REGEX "^  \"[^\"]+\": {")
  foreach(line IN LISTS quillon_cost_lines)
    if(NOT line MATCHES "^  \"([^\"]+)\": ({.*}),?$")
      continue()
    endif()
    set(suite "${CMAKE_MATCH_1}")
    set(record "${CMAKE_MATCH_2}")
    foreach(field cpu_share memory_mb wall_s entries)
      string(JSON value ERROR_VARIABLE bad GET "${record}" ${field})
      if(bad)
        set(value "")
      endif()
      set("quillon_${field}_${suite}" "${value}")
    endforeach()
    list(APPEND quillon_costs_suites "${suite}")
  endforeach()
  list(LENGTH quillon_costs_suites quillon_read)
  if(NOT quillon_read EQUAL quillon_count)
    message(WARNING "${QUILLON_COSTS_FILE}: ${quillon_read} of its ${quillon_count} suites are on a line "
      "of their own; tools/measure-test-costs writes the file so")
  endif()
endif()

file(STRINGS "${QUILLON_WHOLE_CORES_FILE}" quillon_whole_lines REGEX "^[^#]")
foreach(line IN LISTS quillon_whole_lines)
  string(REGEX MATCH "^[^ \t]+" suite "${line}")
  set("quillon_whole_${suite}" TRUE)
endforeach()

# One CTest entry: `name` runs `program --gtest_filter=filter`, `count` tests
# of `suite`, each given `timeout` seconds; `cores` are its program's.
function(quillon_test_entry name suite filter count cores timeout program directory environment)
  add_test("${name}" "${program}" "--gtest_filter=${filter}")
  math(EXPR slots "${cores} * ${QUILLON_SLOTS_PER_CORE}")
  if(NOT "${quillon_whole_${suite}}")
    quillon_test_slots("${quillon_cpu_share_${suite}}" measured)
    if(measured)
      set(slots ${measured})
    endif()
  endif()
  set(memory "${quillon_memory_mb_${suite}}")
  if(memory STREQUAL "" AND name STREQUAL suite)
    set(memory ${QUILLON_UNIT_MEMORY_MB})
  endif()
  set(resources)
  if(memory MATCHES "^[0-9]+$" AND memory GREATER 0)
    if(memory GREATER QUILLON_MEMORY_MB)
      set(memory ${QUILLON_MEMORY_MB})
    endif()
    set(resources RESOURCE_GROUPS "memory:${memory}")
  endif()
  # A run whose tests all skipped ends with SKIP_RETURN_CODE (test_support's
  # listener): one skipped test among passing ones leaves the entry passed.
  set_tests_properties("${name}" PROPERTIES WORKING_DIRECTORY "${directory}" TIMEOUT ${timeout}
    PROCESSORS ${slots} SKIP_RETURN_CODE 77 ${resources})
  # The measured wall time as the entry's COST, so that even a build with no
  # earlier ctest run starts its longest entries first.
  set(wall "${quillon_wall_s_${suite}}")
  set(entries "${quillon_entries_${suite}}")
  string(REGEX MATCH "^[0-9]+" seconds "${wall}")
  if(NOT seconds STREQUAL "" AND entries MATCHES "^[1-9][0-9]*$")
    math(EXPR cost "${seconds} / ${entries}")
    set_tests_properties("${name}" PROPERTIES COST ${cost})
  endif()
  if(NOT environment STREQUAL "")
    set_tests_properties("${name}" PROPERTIES ENVIRONMENT "${environment}")
  endif()
  set_property(GLOBAL APPEND PROPERTY quillon_suites_seen "${suite}")
endfunction()

# After every program's entries: the measured suites that no entry ran.
function(quillon_test_costs_check)
  get_property(seen GLOBAL PROPERTY quillon_suites_seen)
  set(stale ${quillon_costs_suites})
  if(seen)
    list(REMOVE_ITEM stale ${seen})
  endif()
  if(stale)
    list(LENGTH stale count)
    string(REPLACE ";" " " names "${stale}")
    message(WARNING "${QUILLON_COSTS_FILE}: ${count} measured suites have no test in this build "
      "(a program not built, or the suite gone); their entries are ignored: ${names}")
  endif()
endfunction()

set(QUILLON_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

# quillon_module(NAME DIR PREFIXES p1 [p2 ...] [DEPS lib ...])
# An object library made of the .cpp files of DIR whose names start with one
# of the prefixes; each module builds apart, and an image's static library
# gathers the objects of its modules.
function(quillon_module name)
  cmake_parse_arguments(M "" "DIR" "PREFIXES;DEPS" ${ARGN})
  set(sources)
  foreach(prefix IN LISTS M_PREFIXES)
    file(GLOB found CONFIGURE_DEPENDS "${M_DIR}/${prefix}*.cpp")
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} OBJECT ${sources})
    target_include_directories(${name} PUBLIC ${M_DIR})
    if(M_DEPS)
      target_link_libraries(${name} PUBLIC ${M_DEPS})
    endif()
  else()
    # Headers only so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${M_DIR})
    if(M_DEPS)
      target_link_libraries(${name} INTERFACE ${M_DEPS})
    endif()
  endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/quillon_test_slots.cmake)

# Test programs compile their own sources for speed of building: little
# optimisation and line tables only (full debug information with
# QUILLON_TEST_FULL_DEBUG). The code under test, in the libraries they link,
# keeps the images' options.
option(QUILLON_TEST_FULL_DEBUG "Compile the test programs' own sources with full debug information" OFF)
function(quillon_test_options name)
  if(QUILLON_TEST_FULL_DEBUG)
    target_compile_options(${name} PRIVATE -Og -g)
  else()
    target_compile_options(${name} PRIVATE -Og -g1)
  endif()
endfunction()

# quillon_test(NAME DIR GLOBS g1 [g2 ...] LIBS lib ... [TIMEOUT s] [PROCESSORS n])
# One GoogleTest program from the matching test sources, registered with
# CTest (quillon_test_register). A program that links the application links
# it as the shared library application_shared, the framework with it.
# TIMEOUT: seconds for each test (60). PROCESSORS: the cores each of its
# suites takes until the suite is measured (1); more than one marks a program
# of booted-unit tests, each of whose suites runs as one process.
function(quillon_test name)
  cmake_parse_arguments(T "" "DIR;TIMEOUT;PROCESSORS" "GLOBS;LIBS" ${ARGN})
  set(sources)
  foreach(pattern IN LISTS T_GLOBS)
    file(GLOB found CONFIGURE_DEPENDS "${T_DIR}/${pattern}")
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 60)
  endif()
  if(NOT T_PROCESSORS)
    set(T_PROCESSORS 1)
  endif()
  set(libs ${T_LIBS})
  if("application" IN_LIST libs)
    list(REMOVE_ITEM libs application framework)
    list(PREPEND libs application_shared)
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${libs} test_support test_main)
  quillon_test_options(${name})
  set(per_suite)
  if(T_PROCESSORS GREATER 1)
    set(per_suite PER_SUITE)
  endif()
  quillon_test_register(${name} TIMEOUT ${T_TIMEOUT} CORES ${T_PROCESSORS} ${per_suite})
endfunction()

# quillon_test_register(NAME TIMEOUT s CORES n [PER_SUITE] [ENVIRONMENT var=value ...])
# Lists GoogleTest program NAME's tests once it is built
# (cmake/quillon_test_list.cmake) into entries that ctest reads through
# quillon_test_finish's file: one entry a test, or with PER_SUITE one a
# suite, the suite's tests then sharing what its SetUpTestSuite starts. An
# entry takes the slots of its suite's measured share of a core
# (tests/costs.json), or CORES whole cores until it is measured.
function(quillon_test_register name)
  cmake_parse_arguments(R "PER_SUITE" "TIMEOUT;CORES" "ENVIRONMENT" ${ARGN})
  set(entries ${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.cmake)
  string(REPLACE ";" "$<SEMICOLON>" environment "${R_ENVIRONMENT}")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${name}> -DOUTPUT=${entries}
      -DWORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR} -DTIMEOUT=${R_TIMEOUT} -DCORES=${R_CORES}
      -DPER_SUITE=${R_PER_SUITE} "-DENVIRONMENT=${environment}"
      -P ${QUILLON_CMAKE_DIR}/quillon_test_list.cmake
    BYPRODUCTS ${entries} VERBATIM)
  set_property(GLOBAL APPEND PROPERTY QUILLON_TEST_PROGRAMS ${name})
  set_property(GLOBAL PROPERTY QUILLON_TEST_ENTRIES_${name} ${entries})
endfunction()

# quillon_test_finish(COSTS file WHOLE_CORES file MEMORY_MB n)
# Once every program is registered: the file ctest includes for this folder,
# which reads the costs and then every built program's entries (a program not
# built yet shows as a failing NAME_NOT_BUILT entry).
function(quillon_test_finish)
  cmake_parse_arguments(F "" "COSTS;WHOLE_CORES;MEMORY_MB" "" ${ARGN})
  get_property(programs GLOBAL PROPERTY QUILLON_TEST_PROGRAMS)
  set(text "set(QUILLON_COSTS_FILE [==[${F_COSTS}]==])\n")
  string(APPEND text "set(QUILLON_WHOLE_CORES_FILE [==[${F_WHOLE_CORES}]==])\n")
  string(APPEND text "set(QUILLON_MEMORY_MB ${F_MEMORY_MB})\n")
  string(APPEND text "include([==[${QUILLON_CMAKE_DIR}/quillon_test_costs.cmake]==])\n")
  foreach(program IN LISTS programs)
    get_property(entries GLOBAL PROPERTY QUILLON_TEST_ENTRIES_${program})
    string(APPEND text "if(EXISTS [==[${entries}]==])\n  include([==[${entries}]==])\n"
      "else()\n  add_test(${program}_NOT_BUILT ${program}_NOT_BUILT)\nendif()\n")
  endforeach()
  string(APPEND text "quillon_test_costs_check()\n")
  set(file ${CMAKE_CURRENT_BINARY_DIR}/quillon_tests.cmake)
  file(WRITE ${file} "${text}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()

# quillon_test_built(NAME program ...)
# The programs of this build that test program NAME starts, each as a macro
# of its name (quillon-files: QUILLON_FILES_PATH); a name that is no target
# is a file of the build's top folder (quillon.pkg: QUILLON_PKG_PATH). Each
# macro holds the path from NAME's folder, made absolute when the test runs
# (tests/support/test_built.h): no build folder is compiled in, so a clone
# in another folder still hits the compiler cache.
function(quillon_test_built name)
  foreach(program IN LISTS ARGN)
    if(TARGET ${program})
      set(file "$<TARGET_FILE:${program}>")
    else()
      set(file "${CMAKE_BINARY_DIR}/${program}")
    endif()
    string(TOUPPER "${program}_PATH" macro)
    string(REGEX REPLACE "[-.]" "_" macro "${macro}")
    target_compile_definitions(${name} PRIVATE
      "${macro}=testBuiltPath(\"$<PATH:RELATIVE_PATH,${file},$<TARGET_FILE_DIR:${name}>>\")")
  endforeach()
  target_compile_options(${name} PRIVATE -include test_built.h)
endfunction()

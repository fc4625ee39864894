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

# quillon_test(NAME DIR GLOBS g1 [g2 ...] LIBS lib ... [TIMEOUT s] [PROCESSORS n]
#              [IDLE_SUITES suite ...])
# One GoogleTest program from the matching test sources, registered with CTest.
function(quillon_test name)
  cmake_parse_arguments(T "" "DIR;TIMEOUT;PROCESSORS" "GLOBS;LIBS;IDLE_SUITES" ${ARGN})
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
  # PROCESSORS: the ctest slots each test takes (a test that boots a whole
  # unit runs several busy processes). A program with more than one is a
  # program of booted-unit tests: each of its tests also takes one slot of
  # the "units" resource (tests/CMakeLists.txt), which caps the units booted
  # at once to about half the cores whatever the slots allow.
  if(NOT T_PROCESSORS)
    set(T_PROCESSORS 1)
  endif()
  set(units)
  if(T_PROCESSORS GREATER 1)
    set(units RESOURCE_GROUPS units:1)
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${T_LIBS} test_support GTest::gtest_main)
  if(NOT T_IDLE_SUITES)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30
      PROPERTIES TIMEOUT ${T_TIMEOUT} PROCESSORS ${T_PROCESSORS} ${units})
    return()
  endif()
  # IDLE_SUITES: suites whose booted units mostly wait on their timers take
  # one slot, so two of them share two cores; the program's other suites
  # (and any new one until it is measured) keep the PROCESSORS slots.
  list(TRANSFORM T_IDLE_SUITES APPEND ".*" OUTPUT_VARIABLE idle)
  list(JOIN idle ":" filter)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30 TEST_FILTER "${filter}"
    PROPERTIES TIMEOUT ${T_TIMEOUT} PROCESSORS 1 ${units})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30 TEST_FILTER "-${filter}"
    PROPERTIES TIMEOUT ${T_TIMEOUT} PROCESSORS ${T_PROCESSORS} ${units})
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

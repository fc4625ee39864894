# CTest slots: ./test runs ctest with QUILLON_SLOTS_PER_CORE slots for each
# core, and a test takes as many slots as the share of a core it keeps busy,
# so that tests that mostly wait on their units' timers run several to a core
# while a busy one keeps whole cores.
set(QUILLON_SLOTS_PER_CORE 4)

# The slots for a share of a core given as a decimal ("0.137", "2"):
# ceil(QUILLON_SLOTS_PER_CORE x share), at least 1; "" when it is no decimal.
function(quillon_test_slots share out)
  if(NOT share MATCHES "^([0-9]+)(\\.([0-9]*))?$")
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  set(whole ${CMAKE_MATCH_1})
  string(SUBSTRING "${CMAKE_MATCH_3}000" 0 3 thousandths)
  math(EXPR milli "${whole} * 1000 + 1${thousandths} - 1000")
  math(EXPR slots "(${milli} * ${QUILLON_SLOTS_PER_CORE} + 999) / 1000")
  if(slots LESS 1)
    set(slots 1)
  endif()
  set(${out} ${slots} PARENT_SCOPE)
endfunction()

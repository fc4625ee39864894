// The system-call protocol on the unit's socket "quillon.<unit>.syscall":
// one call per connection, every word big-endian. Call: AddressSpace,
// request, which words are present (bit 0 the argument, bit 1 the further
// word), argument, further word. Answer: the handler's result, its status,
// then the argument and further word as the handler left them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "os.h"

inline constexpr char OS_SYSTEM_CALL_SOCKET_NAME[] = "syscall";
inline constexpr size_t OS_SYSTEM_CALL_SIZE = 20;
inline constexpr size_t OS_SYSTEM_CALL_ANSWER_SIZE = 16;
inline constexpr uint32_t OS_SYSTEM_CALL_HAS_ARGUMENT = 0x1;
inline constexpr uint32_t OS_SYSTEM_CALL_HAS_FURTHER = 0x2;

// One system call made for `addressSpace` (OsSystemCall passes the caller's
// own; the handler's side answers OS_SYSTEM_CALL_NOT_OWN_ADDRESS_SPACE when
// it is not the connecting process). argument and further are single words
// or nullptr.
osErrorT OsSystemCallFor(uint32_t addressSpace, uint32_t request, osErrorT *status,
                         uint32_t *argument, uint32_t *further);

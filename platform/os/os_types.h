// Scalar types of the operating-system layer, shared by everything above it.
#pragma once

#include <cstdint>

using BOOL = int32_t;
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// An object number of the calling AddressSpace: tasks, semaphores, clocks,
// activities, connection ends, IODevices and links. 0 names no object.
using osObjectT = uint32_t;

// The operating system's error values: -1 and 0..223 (os_error.h names them).
using osErrorT = int32_t;

// A time value: signed seconds and an unsigned fraction in 2^-32 s units.
struct osTimeT {
    int32_t seconds;
    uint32_t fraction;
};

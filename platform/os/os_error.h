// Error values of the operating-system layer and their names.
#pragma once

#include "os_types.h"

// Values that the framework and its peers rely on keep these numbers; the
// other values up to 223 name the layer's own errors (see os_error.cpp).
enum : osErrorT {
    Preempted = -1,
    Success = 0,
    Failure = 1,
    IllegalObjectNumber = 2,
    NotEnoughMemory = 5,
    IllegalParameter = 6,
    IllegalObjectType = 7,
    ConnectionClosed = 10,
    WouldBlock = 11,
    PermissionDenied = 12,
    TimedOut = 13,
    NotEnoughBuffers = 56,
    ResourceNotAvailable = 138,
    ResourceAlreadyExists = 139,
    AddressSpaceContainsResources = 223,
};

inline constexpr osErrorT OS_ERROR_FIRST = -1;
inline constexpr osErrorT OS_ERROR_LAST = 223;

// The name of an error value, or nullptr for a value outside -1..223.
const char *OsErrorName(osErrorT error);

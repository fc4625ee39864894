// Basic types of the framework.
#pragma once

#include <cstddef>
#include <cstdint>

#include "os_types.h"

// A 32-bit value as carried in framework messages.
using valueT = uint32_t;

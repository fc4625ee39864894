// Waits for exceptions that the OS layer recorded.
#pragma once

#include <cstdint>
#include <vector>

#include "os.h"

// The recorded exceptions, oldest first.
std::vector<osExceptionT> ExceptionHistory();
// Waits up to timeoutMs until an exception with `code` is recorded.
bool WaitForException(uint32_t code, osExceptionT *found = nullptr, int timeoutMs = 5000);

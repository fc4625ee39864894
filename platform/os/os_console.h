// Serial port 0 of the unit: the terminal that started the process
// (its standard error) until the UART service serves the ports.
#pragma once

#include <cstddef>

#include "os_types.h"

// Writes all bytes to serial port 0; Failure when the port refuses them.
osErrorT OsConsoleWrite(const char *text, size_t length);

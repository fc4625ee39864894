// The log's commands and displays: their message texts (module 57) and
// the configuration writer.
#pragma once

#include <cstdint>

// Prints message `number` of the Log module (common messages below 256,
// the log's own 256 to 301 above) with its severity to `handle`.
void logCmdMsg(uint32_t handle, uint32_t severity, uint32_t number, ...);
// Installs the Log module's message texts (the Log module's initialiser
// and tests that print its messages call it).
void logMessagesInstall();

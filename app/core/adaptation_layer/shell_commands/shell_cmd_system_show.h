// The parts of SHOW SYSTEM kept in files of their own.
#pragma once

#include <cstdint>

// A rule line is this many '-'.
inline constexpr uint32_t SYS_RULE_WIDTH = 79;

// "Installed Software" with its heading and rows.
void sysSoftwareShow(uint32_t handle);
// The up time of a tick count (10 ms): "[D days, ]HH:MM:SS (ticks)\r\n".
void sysUpTimePrint(uint32_t handle, uint32_t ticks);

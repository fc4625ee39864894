// "switch.ini" and the enhanced operating mode it holds.
#pragma once

#include <cstdint>

struct utlIniT;

// The keyword of a mode (0 NONE, 1 QOSCOUNTERS, 2 NEXTHOP); nullptr for others.
const char *switchEnhancedModeGetCmdValString(uint32_t mode);
// The mode of a keyword (any case); -1 for none.
int32_t switchEnhancedModeKeyStringToVal(const char *text);
int32_t switchIniOpenFileForWrite(utlIniT **handle);
int32_t switchIniFileSaveAndClose(utlIniT **handle);
// Writes the mode for the next start and tells the terminal of `handle`;
// the running mode stays. 0, -198 for a bad mode, -200.
int32_t switchEnhancedModeSet(uint32_t mode, uint32_t handle);
int32_t switchIniCallbackProcessEnhancedModeOptions(utlIniT *handle);

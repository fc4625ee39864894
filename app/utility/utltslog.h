// The timestamp log: numbered events with microsecond times, 256 at most a
// minute, printed when it restarts.
#pragma once

#include <cstdint>

#include "utlprint.h"

inline constexpr uint32_t UTL_TIMESTAMP_LOG_ENTRIES = 256;
inline constexpr uint32_t UTL_TIMESTAMP_CODES = 123;  // event codes 0..122 have names

// Empties the log and sets its defaults (the next restart only resets,
// automatic printing on, output handle 16).
void utlTimestampLogReset();
// Appends (code, value, microseconds since the log's base time); a full log
// or one older than a minute restarts first, printing itself when due.
void utlTimestampLogAdd(uint16_t code, uint16_t value);
// Prints the log.
void utlTimestampLogDump(utlPrintHandleT handle);
// Prints the log to its handle when automatic printing is on.
void utlTimestampLogAutoDump();
// Prints the log to its handle.
void utlTimestampLogDumpDefault();
// The name of an event code, nullptr for a code of 123 or more.
const char *utlTimestampCodeName(uint32_t code);

// The start-up messages: the start-up log message with the running release,
// and the console's completion lines.
#pragma once

#include <cstdint>

#include "utldate.h"

// The software information of the start-up message: the running release's
// version, type (0 "A", 1 "B", else no letter), number and build date.
struct shoReleaseT {
    uint32_t major;
    uint16_t minor;
    uint16_t patch;
    uint32_t type;
    uint32_t number;
    utlDateTimeT built;
};
// The start-up log message: asks the software manager for the running
// release and the thread monitor for the restart cause, then logs with
// shoStartupLogGenerate. Called once by the application start after the boot
// configuration run.
void shoStartupLog();
// Logs the start-up message of the release (nullptr when the software
// information could not be had) with the clock's time and date; subtype
// CRASH after an abnormal restart (`crashed` TRUE), else NORM.
void shoStartupLogGenerate(const shoReleaseT *release, bool crashed);
// The start-up messages on the console: the host-id line when this unit has
// a stack host id, then " Switch startup complete". Called once by the main
// loop before its first pass.
void shoStartupComplete();

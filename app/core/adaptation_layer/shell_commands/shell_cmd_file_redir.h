// Output redirection to files: the list of open redirections and what SHOW
// FILE PERMANENTREDIRECT shows of it.
#pragma once

#include <cstdint>

#include "utlcmd.h"

// Creates the empty redirection list and the timer queue of its records'
// close timers; the File module's initialiser calls it once.
void redirInit();

// Shows the open redirections whose file name matches the filter (any case;
// nullptr or "" matches all), or "Nothing to display". TRUE when one was
// shown.
bool redirShow(uint32_t handle, const char *filter);

// CREATE FILE and ADD FILE run a command line or a script into a text file;
// RESET FILE ends redirections.
extern const utlCmdRecordT redirCreateRecord_g;
extern const utlCmdRecordT redirAddRecord_g;
extern const utlCmdRecordT redirResetRecord_g;

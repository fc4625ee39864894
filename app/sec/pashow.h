// The SHOW PORTAUTH keyword of the command tree (module 118).
#pragma once

#include "utlcmd.h"

// SHOW PORTAUTH: the selector (PORTAUTH[=8021X|MACBASED]), then the system
// display alone, or PORT, TIMER, COUNTER or MULTISUPPLICANT with the ports.
extern const utlCmdValueTableT paCmdShowValues_g;

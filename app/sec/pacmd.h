// The PORTAUTH keyword of the verbs (module 118): what the verb table names.
#pragma once

#include "utlcmd.h"

// Each verb's PORTAUTH: the selector (PORTAUTH[=8021X|MACBASED]), then its commands.
extern const utlCmdValueTableT paCmdActivateValues_g;
extern const utlCmdValueTableT paCmdDisableValues_g;
extern const utlCmdValueTableT paCmdEnableValues_g;
extern const utlCmdValueTableT paCmdPurgeValues_g;
extern const utlCmdValueTableT paCmdResetValues_g;
extern const utlCmdValueTableT paCmdSetValues_g;

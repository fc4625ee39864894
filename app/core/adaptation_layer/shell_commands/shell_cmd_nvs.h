// CLEAR NVS TOTALLY: erases the whole "nvs" device by formatting it
// through the file service, after the security-officer check.
#pragma once

#include "utlcmd.h"

// CLEAR NVS TOTALLY.
extern const utlCmdRecordT nvsClearRecord_g;

// Replaces the query the command asks whether the board has NVS storage
// (nullptr puts nvsIsPresent back): boards without NVS are told apart only
// here, before anything is erased.
void nvsCmdPresenceSet(bool (*present)());

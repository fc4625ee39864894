// The IP filter commands: ADD, SET, DELETE and SHOW IP FILTER, with a
// parameter block of their own, and the records the IP command tables point to.
#pragma once

#include <cstdint>

#include "ipgfilt.h"
#include "utlcmd.h"

extern const utlCmdRecordT ipFilterAddRecord_g;
extern const utlCmdRecordT ipFilterSetRecord_g;
extern const utlCmdRecordT ipFilterDeleteRecord_g;
extern const utlCmdRecordT ipFilterShowRecord_g;

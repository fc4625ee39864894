// CREATE CLASSIFIER, the operator's way to make a classifier rule (by
// destination MAC address and VLAN), and the module's configuration
// lines that make the rules again at start-up.
#pragma once

#include <cstdint>

#include "class.h"
#include "utlcmd.h"

extern const utlCmdRecordT classCmdCreateRecord_g;
// Module 100's initialiser.
void classInit();
// Module 100's configuration writer: one CREATE CLASSIFIER line per rule.
void classConfigWrite(uint16_t handle, uint8_t pass);

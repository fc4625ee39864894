// The classifier's commands (CREATE, SET, DESTROY and SHOW CLASSIFIER) and
// the module table's entries of module 100: its initialiser, its
// configuration writer and its GUI page.
#pragma once

#include <cstdint>

#include "class.h"
#include "utlcmd.h"

extern const utlCmdRecordT classCmdCreateRecord_g;
extern const utlCmdRecordT classCmdSetRecord_g;
extern const utlCmdRecordT classCmdDestroyRecord_g;
extern const utlCmdRecordT classCmdShowRecord_g;

// The handlers of the four commands.
int32_t classCmdCreate(cmdContextT *context, const utlCmdRecordT *record);
int32_t classCmdSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t classCmdDestroy(cmdContextT *context, const utlCmdRecordT *record);
int32_t classCmdShow(cmdContextT *context, const utlCmdRecordT *record);

// Module 100's initialiser.
void classInit();
// Module 100's configuration writer: one CREATE CLASSIFIER line per operator rule.
void classConfigWrite(uint16_t handle, uint8_t pass);
// Module 100's GUI page: request 1 builds the rule list (1), any other 0.
uint32_t classGuiPage(uint8_t request);
// One GUI object of type 100 per rule, in list order.
uint32_t classGuiRulesBuild();

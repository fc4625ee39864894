// The ETH commands' records and the module's configuration writer.
#pragma once

#include <cstdint>

#include "eth.h"
#include "utlcmd.h"

extern const utlCmdRecordT ethResetRecord_g;
extern const utlCmdRecordT ethSetRecord_g;
extern const utlCmdRecordT ethCreateRecord_g;
extern const utlCmdRecordT ethDestroyRecord_g;
extern const utlCmdRecordT ethShowRecord_g;

// Installs the module's numbered messages (the module's start-up).
void ethCmdMessagesInstall();
// The configuration writer of module 23: the non-default "set eth" lines.
void ethConfigWrite(uint16_t handle, uint8_t pass);
// 1 when the speed mode is taken (the driver's setSpeed, or the fixed mode).
uint32_t ethSpeedModeSet(ethInstanceT *eth, uint32_t mode);
// The transmit bandwidth limit in kbps; 0 switches it off.
void ethShapeRateSet(ethInstanceT *eth, uint32_t kbps);
// The GUI slot of module 23: builds the objects of kind 1 to 4; 1, or 0 for
// any other kind.
uint32_t ethGuiPageGet(uint8_t kind);
// Registers the module's MIB objects (the dot3 tables and the private table).
void ethMibRegister();

// Ping polling of module Ping: up to 250 devices watched with one-packet
// pings, moving between Up and Down and raising DEVICEUP and DEVICEDOWN.
#pragma once

#include <cstdint>

#include "utlcmd.h"

constexpr uint32_t PING_POLL_MAX = 250;

// Clears the poll table and creates the record free list (module start).
void pingPollInit();
// Registers module 58 with the shell's debug registry (disable-all, show).
void pingPollDebugRegister();
// Disables every poll and its debug output; the instances stay (PURGE PING TOTALLY).
void pingPollDisableAll();
// The "add ping poll" and "enable ping poll" configuration lines.
void pingPollConfigWrite(uint16_t handle);
// Module table slot 4: trigger deleted, event name, show and configuration texts.
uint32_t pingTriggerHandler(uint32_t operation, ...);
// Module table slot 5: the poll GUI object lists 1, 2 and 3; 0 for other pages.
uint32_t pingGuiPage(uint8_t page);

// The poll commands: "<verb> PING POLL=n ..." records, their parameters
// beginning with POLL. The verb tables take ADD, DELETE, ENABLE, DISABLE and
// RESET PING straight to them; SET PING and SHOW PING hand over to them when
// the line names POLL.
extern const utlCmdRecordT pingPollAddRecord_g;
extern const utlCmdRecordT pingPollSetRecord_g;
extern const utlCmdRecordT pingPollDeleteRecord_g;
extern const utlCmdRecordT pingPollEnableRecord_g;
extern const utlCmdRecordT pingPollDisableRecord_g;
extern const utlCmdRecordT pingPollResetRecord_g;
extern const utlCmdRecordT pingPollShowRecord_g;

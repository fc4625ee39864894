// Ping polling of module Ping: up to 250 devices watched with one-packet
// pings, moving between Up and Down and raising DEVICEUP and DEVICEDOWN.
#pragma once

#include <cstdint>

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

// The command side of module Ping: PING, TRACE, SET, STOP, SHOW and PURGE,
// and the module's configuration writer.
#pragma once

#include <cstdint>

// Module table slot 2: the SET PING, SET TRACE and ping poll lines.
void pingConfigWrite(uint16_t handle, uint8_t pass);
// PURGE PING: with totally, defaults back, polls disabled, every session freed
// (owners other than the caller told); caller 0xffffffff means none. Returns
// a status: 0 success.
uint32_t pingPurge(uint32_t caller, uint32_t totally);
// Module table slot 3: PURGE with TOTALLY and no caller.
void pingPurgeAll();
// Installs the texts of module Ping's numbered messages (module start; the engine's pingInit calls it).
void pingMessagesInstall();

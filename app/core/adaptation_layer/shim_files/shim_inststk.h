// The boot configuration and install queries of the configuration
// synchronisation, in their single-unit form: each is one request to the
// software manager, which keeps the names across restarts.
#pragma once

#include <cstdint>

// The longest configuration name the queries return (with the NUL).
inline constexpr uint32_t INST_STK_NAME_SIZE = 260;

// The boot configuration name held in "config.ins" (empty for none) into
// buffer of size bytes; TRUE on success.
bool instStkBootScriptNameGet(char *buffer, uint32_t size);
// The configuration the running system started with (empty for none);
// always TRUE, an unreadable name reads as empty.
bool instStkBootScriptNameGet2(char *buffer, uint32_t size);
// Makes `name` (empty clears it) the boot configuration; TRUE on success.
bool instStkBootScriptApply(const char *name);
// The running install numbered from 1 (1 temporary, 2 preferred,
// 3 fallback); 0 when it cannot be read.
uint32_t instStkInstallKindGet();

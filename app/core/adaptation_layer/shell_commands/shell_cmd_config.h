// The configuration output: every module's configuration writer called in
// the configuration order, and SHOW CONFIG with the boot and current
// configuration names.
#pragma once

#include <cstdint>
#include <span>

#include "os.h"
#include "sysmod.h"
#include "utlcmd.h"

// The System module's messages of the configuration commands.
inline constexpr uint32_t CONFIG_MSG_OPEN_FAILED = 305;
inline constexpr uint32_t CONFIG_MSG_WRITTEN = 350;

// One pass counter per module id (8 bits each, indexed by id).
inline constexpr uint32_t SHELL_CONFIG_PASS_COUNTERS = 256;
using shellConfigPassCountersT = std::span<uint8_t, SHELL_CONFIG_PASS_COUNTERS>;

// The stack configuration output handle: while stacking, every writer's text
// goes there instead of to the session.
inline constexpr uint16_t SHELL_CONFIG_STACK_HANDLE = 253;
// The pass a single module's writer is called with when it is asked alone.
inline constexpr uint8_t SHELL_CONFIG_PASS_ALONE = 0;

// Writes the complete configuration to `handle`: clears the counters, then
// calls each writer of the configuration order with its pass (1 on the
// module's first appearance, 2 on its second), bracketed by the
// "STARTOFMODULE" / "ENDOFMODULE" lines while stacking, and yields the
// command processor's thread to the main loop after each module.
void shellConfigDynamicWrite(uint16_t handle, shellConfigPassCountersT counters);

// Where the writers come from and how the thread yields; the unit's own are
// the module table and threadYieldCurrent.
struct shellConfigWriteOpsT {
    const moduleEntryT *table;  // MODULE_COUNT entries by module id
    BOOL (*yield)();            // hands the thread back to the main loop
};
extern const shellConfigWriteOpsT shellConfigWriteOpsUnit_g;
// Replaces the writers and the yield (nullptr puts the unit's own back).
void shellConfigWriteOpsSet(const shellConfigWriteOpsT *ops);
// The writer of one module id from the current table, nullptr when it has
// none or the id is beyond the table.
moduleConfigWriterT shellConfigWriterGet(uint32_t module);

// The longest configuration name asked for.
inline constexpr uint32_t SHELL_CONFIG_NAME_SIZE = 260;

// Where the configuration names come from: each name request answers FALSE
// when it failed.
struct shellConfigBootOpsT {
    bool (*bootNameGet)(char *buffer, uint32_t size);     // the script run at the next start
    bool (*currentNameGet)(char *buffer, uint32_t size);  // the script that configured the running system
    bool (*fileExists)(const char *name);
};
// The software manager and the file shim.
extern const shellConfigBootOpsT shellConfigBootOpsUnit_g;
// Replaces the name sources (nullptr puts the unit's own back).
void shellConfigBootOpsSet(const shellConfigBootOpsT *ops);

// Prints the boot configuration line (the name and whether the file exists,
// or None) and the current configuration line.
void shellConfigBootShow(uint16_t handle);

// Handler of SHOW CONFIG [DYNAMIC[=module]]; 1 when the command succeeded.
int32_t shellConfigShowCmd(cmdContextT *context, const utlCmdRecordT *record);
// SHOW CONFIG.
extern const utlCmdRecordT shellConfigShowRecord_g;

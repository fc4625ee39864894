// The configuration output: every module's configuration writer called in
// the configuration order, and SHOW CONFIG with the boot and current
// configuration names.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "os.h"
#include "sysmod.h"
#include "utlcmd.h"

// The System module's messages of the configuration commands (the bad file
// name is the help file's HELP_MSG_BAD_FILE_NAME, 286).
inline constexpr uint32_t CONFIG_MSG_OPEN_FAILED = 305;
inline constexpr uint32_t CONFIG_MSG_WRITTEN = 350;

// The file types a configuration script may have: cfg and scp.
inline constexpr uint32_t SHELL_CONFIG_TYPE_CFG = 6;
inline constexpr uint32_t SHELL_CONFIG_TYPE_SCP = 36;
// The lengths of CONFIG= (CREATE CONFIG needs one more than SET CONFIG,
// whose shortest value is NONE).
inline constexpr uint32_t SHELL_CONFIG_CREATE_NAME_MIN = 5;
inline constexpr uint32_t SHELL_CONFIG_SET_NAME_MIN = 4;
inline constexpr uint32_t SHELL_CONFIG_NAME_MAX = 39;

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
// The module loop of a complete configuration on `handle` as it is:
// clears the counters, calls each writer with its pass, with the marker
// lines when `markers` is set, and yields after each module.
void shellConfigModulesWrite(uint16_t handle, shellConfigPassCountersT counters, bool markers);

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
    bool (*bootNameApply)(const char *name);              // sets the script of the next start ("" none)
};
// The software manager and the file shim.
extern const shellConfigBootOpsT shellConfigBootOpsUnit_g;
// Replaces the name sources (nullptr puts the unit's own back).
void shellConfigBootOpsSet(const shellConfigBootOpsT *ops);

// Prints the boot configuration line (the name and whether the file exists,
// or None) and the current configuration line.
void shellConfigBootShow(uint16_t handle);

// Sets the boot configuration name (empty for none) and reports to
// `handle`: INSTALL's "Operation successful" unless stacking, or Script 257
// on failure. TRUE on success.
bool shellConfigBootSet(uint16_t handle, const char *name);
// NONE (any case) clears the boot configuration; any other name must be a
// valid name of an existing cfg or scp file (a missing file is accepted
// while stacking, as the stack members are writing it), then
// shellConfigBootSet. Refusals are reported to `handle`. TRUE on success.
bool shellConfigBootSetChecked(const char *name, uint16_t handle);

// The outcome of writing the configuration into a file.
enum shellConfigFileResultT : uint32_t {
    SHELL_CONFIG_FILE_WRITTEN,
    SHELL_CONFIG_FILE_NOT_OPENED,   // the file could not be opened (or the slot is taken)
    SHELL_CONFIG_FILE_RESERVED,     // the name is one the device reserves ("con.cfg")
    SHELL_CONFIG_FILE_NOT_WRITTEN,  // a write, the close or the rename failed
    SHELL_CONFIG_FILE_DEVICE_FULL,  // the file was written whole and kept, but the device is full
};

// Writes the complete configuration of this unit into the file `name`
// through the configuration-file slot, on behalf of the output handle
// `owner`: into a temporary file beside it first, which then replaces the
// file. When a write, the close or the rename fails the older file is
// kept and the temporary one deleted; a device left without room (its free
// space cannot be read, or is zero) is reported after the file is kept.
shellConfigFileResultT shellConfigFileWrite(const char *name, uint16_t owner,
                                            shellConfigPassCountersT counters);
// Writes text (a stack's merged configuration) into the file `name` the
// same way: a temporary file first, which replaces the file only when whole.
shellConfigFileResultT shellConfigTextWrite(const char *name, uint32_t owner, const std::string &text);
// Reports a result other than SHELL_CONFIG_FILE_WRITTEN to handle as
// CREATE CONFIG does; TRUE when the file was written.
bool shellConfigFileReport(uint32_t handle, const char *name, shellConfigFileResultT result);

// TRUE when the configuration pointer files go to NVS, FALSE when to
// flash: the boards that keep them on flash say so by their type code,
// every other board uses NVS when it has one.
bool shellConfigNvsUsable();

// Handler of SHOW CONFIG [DYNAMIC[=module]]; 1 when the command succeeded.
int32_t shellConfigShowCmd(cmdContextT *context, const utlCmdRecordT *record);
// SHOW CONFIG.
extern const utlCmdRecordT shellConfigShowRecord_g;

// Handlers of CREATE CONFIG=name [SET] and SET CONFIG=name|NONE; 1 when
// the command succeeded (SET CONFIG also when it waits for an answer).
int32_t shellConfigCreateCmd(cmdContextT *context, const utlCmdRecordT *record);
int32_t shellConfigSetCmd(cmdContextT *context, const utlCmdRecordT *record);
// SET CONFIG's steps for `name` (kept by the caller's parameter block) on
// the command's session, behind the security-command password prompt:
// the security officer check, in secure mode the question whether to go
// on (not asked of the web GUI), then shellConfigBootSetChecked.
int32_t shellConfigSetRun(cmdContextT *context, char *name);
// CREATE CONFIG and SET CONFIG.
extern const utlCmdRecordT shellConfigCreateRecord_g;
extern const utlCmdRecordT shellConfigSetRecord_g;

// The SSH commands: the verb tables' SSH entries, the records, their
// default-filling routine and checkers, the actions, and the displays of
// SHOW SSH.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "ssh_cmd.h"
#include "utlcmd.h"

// Display selectors of SESSION and COUNTER.
inline constexpr uint32_t SSH_SHOW_ALL = 0;
inline constexpr uint32_t SSH_SHOW_SSH = 1;
inline constexpr uint32_t SSH_SHOW_SCP = 2;

// The block of the line being parsed or run.
sshCmdParamsT *sshCmdParams(cmdContextT *context);
// The default-filling routine of every SSH record: the current settings.
int32_t sshCmdDefaults(cmdContextT *context, const utlCmdRecordT *record);
// The checker of every SSH record: a parameter typed twice, a name with a
// blank, PASSWORD with KEYID, MASK before IPADDRESS or refused with it,
// SESSION with too many items; each value converted into the block.
int32_t sshCmdStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                    uint32_t size, uint32_t op);

// The value parser of DELETE SSH SESSION's SESSION: ALL, or at most 16
// numbers and ranges (pairs low, high in the block); 0 after a message.
int32_t sshCmdSessionParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                           utlCmdItemT *item);

// The actions: 1 the command succeeded, 0 it failed (after its message).
int32_t sshCmdAdd(cmdContextT *context, const utlCmdRecordT *record);
int32_t sshCmdDelete(cmdContextT *context, const utlCmdRecordT *record);
int32_t sshCmdEnable(cmdContextT *context, const utlCmdRecordT *record);
int32_t sshCmdDisable(cmdContextT *context, const utlCmdRecordT *record);
int32_t sshCmdSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t sshCmdShow(cmdContextT *context, const utlCmdRecordT *record);

// The user commands (after the security officer's check).
int32_t sshCmdUserAdd(cmdContextT *context);
int32_t sshCmdUserSet(cmdContextT *context);
int32_t sshCmdUserDelete(cmdContextT *context);
int32_t sshCmdUserSwitch(cmdContextT *context, bool enable);
// DELETE SSH SESSION.
int32_t sshCmdSessionDelete(cmdContextT *context);

// The displays of SHOW SSH.
void sshShowConfig(uint32_t handle);
void sshShowCounters(uint32_t handle, uint32_t selector);
void sshShowSessions(uint32_t handle, uint32_t selector);
void sshShowUsers(uint32_t handle);
// One user's details; 0 when no user has the name (nothing printed).
uint32_t sshShowUser(uint32_t handle, const char *name);

// Prints one of the module's numbered messages or a common one.
void sshCmdMessage(const cmdContextT *context, uint32_t severity, uint32_t number, ...);

// The records of the verb tables' SSH entries.
extern const utlCmdRecordT sshCmdAddRecord_g;
extern const utlCmdRecordT sshCmdDeleteRecord_g;
extern const utlCmdRecordT sshCmdDisableRecord_g;
extern const utlCmdRecordT sshCmdEnableRecord_g;
extern const utlCmdRecordT sshCmdSetRecord_g;
extern const utlCmdRecordT sshCmdShowRecord_g;
extern const utlCmdRecordT sshCmdClientRecord_g;

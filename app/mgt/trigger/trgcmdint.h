// Inside the trigger commands: their message numbers, the records the
// handlers share and the print helpers every handler uses.
#pragma once

#include <cstdint>

#include "trg.h"
#include "trgcmd.h"

// Messages of module 53 the commands print (texts in the module's table,
// numbers below 256 in the common table).
inline constexpr uint32_t TRG_MSG_TWICE = 0;
inline constexpr uint32_t TRG_MSG_VALUE_NOT_ALLOWED = 11;
inline constexpr uint32_t TRG_MSG_REQUIRED = 256;
inline constexpr uint32_t TRG_MSG_NOT_EXIST = 258;
inline constexpr uint32_t TRG_MSG_ALREADY_DEFINED = 259;
inline constexpr uint32_t TRG_MSG_INTERNAL = 260;
inline constexpr uint32_t TRG_MSG_DELETED = 261;
inline constexpr uint32_t TRG_MSG_ADDED = 262;
inline constexpr uint32_t TRG_MSG_ONE_TYPE = 263;
inline constexpr uint32_t TRG_MSG_ACTIVATED = 264;
inline constexpr uint32_t TRG_MSG_MODULE_NOT_ENABLED = 265;
inline constexpr uint32_t TRG_MSG_MODULE_ALREADY_ENABLED = 266;
inline constexpr uint32_t TRG_MSG_MODULE_ALREADY_DISABLED = 267;
inline constexpr uint32_t TRG_MSG_MODULE_ENABLED = 268;
inline constexpr uint32_t TRG_MSG_MODULE_DISABLED = 269;
inline constexpr uint32_t TRG_MSG_ALREADY_ENABLED = 270;
inline constexpr uint32_t TRG_MSG_ALREADY_DISABLED = 271;
inline constexpr uint32_t TRG_MSG_UPDATED = 272;
inline constexpr uint32_t TRG_MSG_SCRIPTS_EXCEEDED = 273;
inline constexpr uint32_t TRG_MSG_TYPE_FIXED = 274;
inline constexpr uint32_t TRG_MSG_BAD_FILENAME = 275;
inline constexpr uint32_t TRG_MSG_BAD_POSITION = 276;
inline constexpr uint32_t TRG_MSG_NO_SETTINGS = 277;
inline constexpr uint32_t TRG_MSG_INVALID = 279;
inline constexpr uint32_t TRG_MSG_NONE_FOUND = 283;
inline constexpr uint32_t TRG_MSG_DAYS_AND_DATE = 287;

// The highest number of the module's table.
inline constexpr uint32_t TRG_MSG_LAST = TRG_MSG_DAYS_AND_DATE;

// The SCRIPT value's file types: "cfg" and "scp".
inline constexpr uint32_t TRG_FILE_TYPE_CFG = 6;
inline constexpr uint32_t TRG_FILE_TYPE_SCP = 36;

// The check of a SCRIPT value: true for a plain file name (no wildcard) of
// type cfg or scp, which the file server decides. Tests without a file
// server put their own in place; nullptr restores the file server's.
using trgCmdScriptNameCheckT = bool (*)(const char *name);
void trgCmdScriptNameCheckSet(trgCmdScriptNameCheckT check);

// The position NUMBER means when it is absent from ADD TRIGGER: append.
inline constexpr uint32_t TRG_CMD_POSITION_END = 0x7FFFFFFF;

// The type parameters of the module's own trigger types.
inline constexpr uint32_t TRG_CMD_TYPE_PARAMS[] = {
    TRG_PARAM_CPU, TRG_PARAM_INTERFACE, TRG_PARAM_MEMORY, TRG_PARAM_PERIODIC, TRG_PARAM_REBOOT, TRG_PARAM_TIME,
};

// The interface kind of an interface id (bits 8-15).
constexpr uint32_t trgIfKindGet(uint32_t ifId) { return ifId >> 8 & 0xFF; }
inline constexpr uint32_t TRG_IF_KIND_FR = 0x04;
inline constexpr uint32_t TRG_IF_KIND_PPP = 0x08;
inline constexpr uint32_t TRG_IF_KIND_X25 = 0x20;

// Prints message number of module 53 to the context's TTY: Error, or Info.
void trgCmdError(cmdContextT *context, uint32_t number, ...);
void trgCmdInfo(cmdContextT *context, uint32_t number, ...);

// 1 when the parameter id was given on the line, else 0; the same for given with a value.
uint32_t trgCmdSeen(const trgCmdParamsT *params, uint32_t id);
uint32_t trgCmdValued(const trgCmdParamsT *params, uint32_t id);

// The `days` word of a DATE value.
uint32_t trgCmdDateWord(const utlDateTimeT *date);

// Copies a SCRIPT reference into a record's script entry, NUL-terminated.
void trgCmdScriptCopy(char (&entry)[TRG_SCRIPT_NAME_SIZE], const trgCmdScriptRefT *ref);

// Points entry 1 of trgSetTypeTable at the SET record of a trigger type,
// or for a Module trigger makes it MODULE= leading to the module list: 1,
// or 0 for a type SET TRIGGER cannot change.
uint32_t trgCmdSetTypeTablePrepare(uint32_t type);

// The three rebuilds that follow every change of a record in place.
void trgCmdRebuild();

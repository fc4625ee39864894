// Module triggers: triggers of type Module that other modules (Ping,
// layer-3 switch, VRRP, BGP) own. A module hangs its CREATE and SET TRIGGER
// tables under MODULE=<its keyword>, parses its own parameters into the
// parameter record's module area, and creates and changes its triggers with
// the two operations below; the trigger module calls back into it through
// its trigger handler to name events and to show and save their parameters.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "trg.h"
#include "utlcmd.h"

// The owning modules.
inline constexpr uint32_t TRG_OWNER_PING = 58;
inline constexpr uint32_t TRG_OWNER_SWITCH = 87;
inline constexpr uint32_t TRG_OWNER_VRRP = 88;
inline constexpr uint32_t TRG_OWNER_BGP = 103;

// A module's trigger handler (its module table slot 4) and its operations:
//   REMOVED     (event, n): trigger n was removed;
//   EVENT_NAME  (event, n, char *buffer, uint32_t size): the event's name;
//   SHOW_PARAMS (utlPrintHandleT out, event, n): prints its own lines of
//               the full details;
//   WRITE_PARAMS (utlPrintHandleT out, event, n): prints its own
//               configuration items, each "keyword=value ".
// Each gives 1 when done, 0 when it could not.
using trgModuleHandlerT = uint32_t (*)(uint32_t operation, ...);
inline constexpr uint32_t TRG_HANDLER_REMOVED = 0;
inline constexpr uint32_t TRG_HANDLER_EVENT_NAME = 1;
inline constexpr uint32_t TRG_HANDLER_SHOW_PARAMS = 2;
inline constexpr uint32_t TRG_HANDLER_WRITE_PARAMS = 3;
// Room for an event name.
inline constexpr size_t TRG_EVENT_NAME_SIZE = 32;

// What a module's trigger handler answers, for trgModuleHandlerAnswer: the
// names of its events by number, and its own parts of REMOVED (called for
// a known event only; 1 done) and of SHOW_PARAMS and WRITE_PARAMS (given
// the operation).
struct trgModuleAnswersT {
    const char *const *eventNames;
    uint32_t eventCount;
    uint32_t (*removed)(uint32_t event, uint32_t n);
    uint32_t (*params)(utlPrintHandleT out, uint32_t operation, uint32_t event, uint32_t n);
};
// A module's trigger handler in one call: takes the operation's arguments
// from the list and answers it; EVENT_NAME writes the event's name, 0 for
// an event beyond the names.
uint32_t trgModuleHandlerAnswer(const trgModuleAnswersT *answers, uint32_t operation, va_list arguments);

// The module lists under CREATE TRIGGER=n MODULE= and SET TRIGGER=n
// MODULE=: one entry per owning module, each leading to that module's
// table once the module has registered it (until then the entry is hidden
// and its keyword refused as an unknown value). CREATE's type table and
// the SET type table's MODULE entry (kind 7) point here.
extern utlCmdEntryT trgModuleCreateList_g[];
extern utlCmdEntryT trgModuleSetList_g[];

// An owning module hands over its CREATE and SET tables and its trigger
// handler (nullptr: its module table slot 4 is used). 1, or 0 for a module
// that has no entry in the lists.
uint32_t trgModuleRegister(uint32_t moduleId, const utlCmdEntryT *createTable, const utlCmdEntryT *setTable,
                           trgModuleHandlerT handler);
// Forgets every registration (start-up and tests).
void trgModuleRegistrationsClear();
// The command keyword of an owning module, or nullptr.
const char *trgModuleKeywordGet(uint32_t moduleId);

// Calls into the owning module; each gives the handler's answer, 0 when
// the module has no handler.
uint32_t trgModuleEventNameGet(uint32_t moduleId, uint32_t event, uint32_t n, char *buffer, size_t size);
uint32_t trgModuleParamsShow(utlPrintHandleT out, uint32_t moduleId, uint32_t event, uint32_t n);
uint32_t trgModuleParamsWrite(utlPrintHandleT out, uint32_t moduleId, uint32_t event, uint32_t n);

// The common parameters (DATE, DAYS, AFTER, BEFORE, SCRIPT, NAME, REPEAT,
// STATE, TEST; SET without SCRIPT and STATE) with which a module's CREATE
// and SET records end, after the module's own.
inline constexpr size_t TRG_MODULE_CREATE_COMMON = 9;
inline constexpr size_t TRG_MODULE_SET_COMMON = 7;
extern const utlCmdParamT trgModuleCreateCommon_g[TRG_MODULE_CREATE_COMMON];
extern const utlCmdParamT trgModuleSetCommon_g[TRG_MODULE_SET_COMMON];

// The owning module's CREATE handler, after its own checks and with
// moduleIdValue set: adds trigger triggerNumber from the collected common
// parameters. 1 created; 0 refused, with message 259 or 260 printed.
uint32_t trgModuleTriggerCreate(cmdContextT *context);
// The owning module's SET handler: applies the common parameters given
// (REPEAT, TEST, DATE, DAYS, AFTER, BEFORE, NAME) to trigger
// triggerNumber. 1 applied or nothing to apply; 0 with message 258 when the
// trigger does not exist. Module and event never change.
uint32_t trgModuleTriggerSet(cmdContextT *context);

// The trigger module's commands: the parameter record every trigger
// command collects its values into, the parameters' identifiers, and the
// handlers of the ten TRIGGER commands.
#pragma once

#include <cstdint>

#include "utlcmd.h"
#include "utldate.h"

struct cmdContextT;

// Parameter identifiers: they index the counts of trgCmdParamsT.
inline constexpr uint32_t TRG_PARAM_AFTER = 1;
inline constexpr uint32_t TRG_PARAM_BEFORE = 2;
inline constexpr uint32_t TRG_PARAM_CIRCUIT = 5;
inline constexpr uint32_t TRG_PARAM_COUNTER = 7;
inline constexpr uint32_t TRG_PARAM_CP = 8;
inline constexpr uint32_t TRG_PARAM_DAYS = 9;
inline constexpr uint32_t TRG_PARAM_DLCI = 11;
inline constexpr uint32_t TRG_PARAM_EVENT = 13;
inline constexpr uint32_t TRG_PARAM_FULL = 14;
inline constexpr uint32_t TRG_PARAM_INTERFACE = 15;
inline constexpr uint32_t TRG_PARAM_NAME = 19;
inline constexpr uint32_t TRG_PARAM_NUMBER = 20;
inline constexpr uint32_t TRG_PARAM_PERIODIC = 23;
inline constexpr uint32_t TRG_PARAM_REBOOT = 24;
inline constexpr uint32_t TRG_PARAM_REPEAT = 25;
inline constexpr uint32_t TRG_PARAM_SCRIPT = 26;
inline constexpr uint32_t TRG_PARAM_STATE = 27;
inline constexpr uint32_t TRG_PARAM_STATUS = 28;
inline constexpr uint32_t TRG_PARAM_SUMMARY = 29;
inline constexpr uint32_t TRG_PARAM_TEST = 30;
inline constexpr uint32_t TRG_PARAM_TIME = 32;
inline constexpr uint32_t TRG_PARAM_TRIGGER = 33;
inline constexpr uint32_t TRG_PARAM_CPU = 35;
inline constexpr uint32_t TRG_PARAM_MEMORY = 36;
inline constexpr uint32_t TRG_PARAM_DIRECTION = 37;
inline constexpr uint32_t TRG_PARAM_DATE = 38;
inline constexpr uint32_t TRG_PARAM_MODULE_EVENT = 45;
inline constexpr uint32_t TRG_PARAM_COUNT = 49;

// SHOW TRIGGER=ALL and REPEAT for ever.
inline constexpr uint32_t TRG_CMD_ALL = 0xFFFFFFFF;
inline constexpr uint32_t TRG_CMD_SCRIPTS_MAX = 5;
inline constexpr uint32_t TRG_CMD_NAME_SIZE = 41;
inline constexpr uint32_t TRG_CMD_CIRCUIT_SIZE = 16;
// Room the owning module of a module trigger has for its own values.
inline constexpr uint32_t TRG_CMD_MODULE_AREA_SIZE = 256;

// A SCRIPT value: where it lies in the command line, which stays in place
// until the handler has run.
struct trgCmdScriptRefT {
    const char *text;
    uint32_t length;
};

// The values one trigger command collected. Only the two count arrays and
// `typeGiven` are cleared before a command; a value is meaningful only when
// its identifier's count says it was given.
struct trgCmdParamsT {
    uint8_t seenCount[TRG_PARAM_COUNT];
    uint8_t valueCount[TRG_PARAM_COUNT];
    char nameText[TRG_CMD_NAME_SIZE];
    uint32_t afterValue;
    uint32_t beforeValue;
    trgCmdScriptRefT scriptRefs[TRG_CMD_SCRIPTS_MAX];
    uint32_t daysValue;
    uint32_t positionValue;
    uint32_t intervalValue;
    uint32_t rebootValue;
    uint32_t repeatValue;
    uint32_t stateValue;
    uint32_t testValue;
    uint32_t timeValue;
    uint32_t triggerNumber;
    uint32_t typeValue;
    uint32_t typeGiven;
    uint32_t dlciValue;
    uint32_t cpValue;
    uint32_t eventValue;
    uint32_t ifIdValue;  // the interface as the parser's interface value gives it
    char circuitText[TRG_CMD_CIRCUIT_SIZE];
    uint32_t cpuValue;
    uint32_t memoryValue;
    uint32_t directionValue;
    utlDateTimeT dateValue;
    uint32_t moduleIdValue;
    uint32_t moduleEventValue;
    uint8_t moduleArea[TRG_CMD_MODULE_AREA_SIZE];
};

// The parameter record of the command being run (the context's value area).
trgCmdParamsT *trgCmdParamsGet(cmdContextT *context);

// Begin and store callbacks of every trigger record.
int32_t trgCmdParamsBegin(cmdContextT *context, const utlCmdRecordT *record);
int32_t trgCmdParameterCheck(cmdContextT *context, const utlCmdParamT *param, int32_t valueGiven,
                             const void *value, uint32_t size, uint32_t unused);

// Handlers: CREATE and SET TRIGGER; the maintenance commands and SHOW.
int32_t trgCmdCreate(cmdContextT *context, const utlCmdRecordT *record);
int32_t trgCmdSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t trgCmdActivate(cmdContextT *context, const utlCmdRecordT *record);
int32_t trgCmdAddScript(cmdContextT *context, const utlCmdRecordT *record);
int32_t trgCmdDeleteScript(cmdContextT *context, const utlCmdRecordT *record);
int32_t trgCmdDestroy(cmdContextT *context, const utlCmdRecordT *record);
int32_t trgCmdDisable(cmdContextT *context, const utlCmdRecordT *record);
int32_t trgCmdEnable(cmdContextT *context, const utlCmdRecordT *record);
int32_t trgCmdShow(cmdContextT *context, const utlCmdRecordT *record);


// First-parameter callbacks of CREATE TRIGGER (clears, stores TRIGGER) and
// SET TRIGGER (also finds the trigger and points trgSetTypeTable at the SET
// record of its type; 0 with message 258 or 274).
int32_t trgCmdCreateFirstParam(cmdContextT *context, const utlCmdParamT *param, int32_t valueGiven,
                               const void *value, uint32_t size, uint32_t unused);
int32_t trgCmdSetFirstParam(cmdContextT *context, const utlCmdParamT *param, int32_t valueGiven,
                            const void *value, uint32_t size, uint32_t unused);

// The table SET TRIGGER continues in, rewritten by every SET TRIGGER: one
// catch-all entry leading to the SET record of the trigger's type (for a
// Module trigger MODULE= and the module list), and the end.
extern utlCmdEntryT trgSetTypeTable[2];
// The type keywords CREATE TRIGGER continues in (CPU, INTERFACE, MEMORY,
// PERIODIC, REBOOT, TIME).
extern const utlCmdEntryT trgCmdCreateTypeTable_g[];

// What the TRIGGER entries of the verbs' tables lead to: CREATE and SET
// (keyword with a value, then a further table), the plain records, and
// PURGE TRIGGER (a handler that takes no parameters).
extern const utlCmdValueTableT trgCmdCreateValues_g;
extern const utlCmdValueTableT trgCmdSetValues_g;
extern const utlCmdRecordT trgCmdActivateRecord_g;
extern const utlCmdRecordT trgCmdAddRecord_g;
extern const utlCmdRecordT trgCmdDeleteRecord_g;
extern const utlCmdRecordT trgCmdDestroyRecord_g;
extern const utlCmdRecordT trgCmdDisableRecord_g;
extern const utlCmdRecordT trgCmdEnableRecord_g;
extern const utlCmdRecordT trgCmdShowRecord_g;
// PURGE TRIGGER: the security-officer check, then trgConfigErase.
int32_t trgCmdPurge(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);

// The PPP control protocols by keyword (CP=); the displays name them from it.
extern const utlKeywordT trgCpKeywords_g[];

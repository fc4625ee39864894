// The GUI commands: DISABLE, ENABLE, RESET, SET and SHOW GUI. One record per
// verb; every record keeps its parsed parameters in the same block, one slot
// per parameter number.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "utlcmd.h"

// Parameter numbers: the descriptors' ids and the slots of the block.
inline constexpr uint32_t GUI_PARAM_GUI = 0;
inline constexpr uint32_t GUI_PARAM_DEBUG = 1;
inline constexpr uint32_t GUI_PARAM_VARIABLE = 3;
inline constexpr uint32_t GUI_PARAM_FILE = 4;
inline constexpr uint32_t GUI_PARAM_PAGE = 5;
inline constexpr uint32_t GUI_PARAM_ELEMENT = 6;
inline constexpr uint32_t GUI_PARAM_ALL = 7;
inline constexpr uint32_t GUI_PARAM_FULL = 8;
inline constexpr uint32_t GUI_PARAM_VALUE = 12;
inline constexpr uint32_t GUI_PARAM_STATS = 13;
inline constexpr uint32_t GUI_PARAM_TEXT = 14;
inline constexpr uint32_t GUI_PARAM_SLOTS = 15;

// The room of the kept texts, NUL included; the descriptors refuse longer
// values with the parser's own message.
inline constexpr uint32_t GUI_CMD_PAGE_SIZE = 50;
inline constexpr uint32_t GUI_CMD_VARIABLE_SIZE = 22;
inline constexpr uint32_t GUI_CMD_VALUE_SIZE = 100;

struct guiCmdSlotT {
    uint32_t value;      // DEBUG: the option bits
    uint8_t present;     // typed on the line
    uint8_t valueGiven;  // typed with a value
};

// The parameter block of one GUI command line. `count` counts the
// parameters that select what a command does (all but GUI and VALUE).
struct guiCmdParamsT {
    uint32_t count;
    char pageName[GUI_CMD_PAGE_SIZE];
    char variableName[GUI_CMD_VARIABLE_SIZE];
    char value[GUI_CMD_VALUE_SIZE];
    guiCmdSlotT slots[GUI_PARAM_SLOTS];
};

// The block of the line being parsed or run.
guiCmdParamsT *guiCmdParams(cmdContextT *context);
bool guiCmdGiven(const guiCmdParamsT *params, uint32_t number);
bool guiCmdValued(const guiCmdParamsT *params, uint32_t number);

// Every record's defaults: nothing given. 1.
int32_t guiCmdParamsClear(cmdContextT *context, const utlCmdRecordT *record);
// Every record's parameter callback: a parameter given twice is refused
// (common message 0), a number no GUI parameter has is an internal error
// (common message 1); otherwise its value is kept. 1 accept, 0 reject.
int32_t guiCmdParamCollect(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                           uint32_t size, uint32_t op);

// The handlers: 1 success, 0 failure after its message.
int32_t guiCmdDisable(cmdContextT *context, const utlCmdRecordT *record);
int32_t guiCmdEnable(cmdContextT *context, const utlCmdRecordT *record);
int32_t guiCmdReset(cmdContextT *context, const utlCmdRecordT *record);
int32_t guiCmdSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t guiCmdShow(cmdContextT *context, const utlCmdRecordT *record);

// The records of the verb tables' GUI entries.
extern const utlCmdRecordT guiCmdDisableRecord_g;
extern const utlCmdRecordT guiCmdEnableRecord_g;
extern const utlCmdRecordT guiCmdResetRecord_g;
extern const utlCmdRecordT guiCmdSetRecord_g;
extern const utlCmdRecordT guiCmdShowRecord_g;

// The GUI module's messages the commands print (module 93).
inline constexpr uint32_t GUI_MSG_PAGE_NO_VARIABLES = 0x102;
inline constexpr uint32_t GUI_MSG_PAGE_NOT_FOUND = 0x103;
inline constexpr uint32_t GUI_MSG_NO_PAGES = 0x104;
inline constexpr uint32_t GUI_MSG_VALUE_TOO_LONG = 0x105;
inline constexpr uint32_t GUI_MSG_VARIABLE_NOT_FOUND = 0x106;
inline constexpr uint32_t GUI_MSG_VARIABLE_LIST_OR_FILE = 0x107;
inline constexpr uint32_t GUI_MSG_NO_GLOBALS = 0x108;
inline constexpr uint32_t GUI_MSG_NO_FILES = 0x109;
inline constexpr uint32_t GUI_MSG_NO_ELEMENTS = 0x10A;
inline constexpr uint32_t GUI_MSG_LOW_MEMORY = 0x11B;
// The common messages they print.
inline constexpr uint32_t GUI_CMD_MSG_INTERNAL = 1;
inline constexpr uint32_t GUI_CMD_MSG_SUCCESS = 3;
inline constexpr uint32_t GUI_CMD_MSG_MISSING = 7;
inline constexpr uint32_t GUI_CMD_MSG_TOO_MANY = 8;
inline constexpr uint32_t GUI_CMD_MSG_NEEDS_VALUE = 10;
inline constexpr uint32_t GUI_CMD_MSG_REQUIRED = 59;

// Prints message `number` of module 93 (a common one below 256) to the
// entering session.
void guiCmdMessage(const cmdContextT *context, uint32_t severity, uint32_t number, ...);
// "Operation successful": 1.
int32_t guiCmdSuccess(const cmdContextT *context);
// Common message 10 naming the parameter's keyword: 0.
int32_t guiCmdNeedsValue(const cmdContextT *context, const char *keyword);
// The message of a resource status (1 to 9) as an Error: 0.
int32_t guiCmdResourceError(const cmdContextT *context, uint32_t status);

// What the GARP command files share: the work record one command line
// fills, its item numbers, the selection of applications, the message
// helpers and the handlers the command tables name.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "garpint.h"
#include "swi.h"
#include "utlcmd.h"

// Items of the work record, numbered as the descriptors file them.
enum : uint8_t {
    GARP_ITEM_GARP = 0,
    GARP_ITEM_STP = 1,
    GARP_ITEM_JOINTIME = 4,
    GARP_ITEM_LEAVETIME = 5,
    GARP_ITEM_LEAVEALLTIME = 6,
    GARP_ITEM_PORT = 7,
    GARP_ITEM_MODE = 8,
    GARP_ITEM_SHOWDEBUG = 9,
    GARP_ITEM_TIMER = 10,
    GARP_ITEM_COUNTER = 11,
    GARP_ITEM_DEBUG = 12,
    GARP_ITEM_OUTPUT = 13,
    GARP_ITEM_TIMEOUT = 14,
    GARP_ITEM_GIP = 15,
    GARP_ITEM_PCTEST = 16,
    GARP_ITEM_V = 17,
    GARP_ITEM_P = 18,
    GARP_ITEM_E = 19,
    GARP_ITEM_GMRP = 20,
    GARP_ITEM_ATTACH = 21,
    GARP_ITEM_DEFAULT = 22,
};
inline constexpr uint32_t GARP_CMD_ITEMS = 23;

// The value of GARP=GVRP, the only application kind the commands name.
inline constexpr uint32_t GARP_CMD_GVRP = GARP_KIND_GVRP;
// The event word of E: up to 34 characters.
inline constexpr uint32_t GARP_CMD_EVENT_SIZE = 35;
// Values of SHOWDEBUG and the ALL value of DEBUG.
inline constexpr uint32_t GARP_CMD_SHOWDEBUG_ON = 1;
inline constexpr uint32_t GARP_CMD_SHOWDEBUG_OFF = 0;
inline constexpr uint32_t GARP_CMD_DEBUG_ALL = GARP_DEBUG_MSG | GARP_DEBUG_PKT | GARP_DEBUG_STATE;

// One item: its value and whether the line gave it.
struct garpCmdItemT {
    uint32_t value;
    uint8_t given;
};

// The work record of one command line.
struct garpCmdParamsT {
    char stpName[GARP_STP_NAME_SIZE];
    char event[GARP_CMD_EVENT_SIZE];
    switchPortMapT ports;
    uint8_t allPorts;
    garpCmdItemT item[GARP_CMD_ITEMS];
};

// The record of the line being run (the command's value area).
garpCmdParamsT *garpCmdParams(cmdContextT *context);
inline bool garpCmdGiven(const garpCmdParamsT *params, uint32_t item) { return params->item[item].given != 0; }
inline uint32_t garpCmdValue(const garpCmdParamsT *params, uint32_t item) { return params->item[item].value; }

// The module's own messages the commands print (272 to 275, 283 and 284
// are printed by the application operations).
enum : uint32_t {
    GARP_MSG_TOO_LONG = 256,
    GARP_MSG_NO_STP = 261,
    GARP_MSG_STP_NEEDS_GVRP = 266,
    GARP_MSG_MORE_PARAMETERS = 268,
    GARP_MSG_NOT_MEMBER = 269,
    GARP_MSG_TIMER_CRITERION = 270,
    GARP_MSG_NO_APPLICATION = 278,
    GARP_MSG_NO_PORTS_SET = 281,
    GARP_MSG_NO_PORTS_ANY = 282,
    GARP_MSG_MSTP_MODE = 285,
    GARP_MSG_VLAN_ASSIGNMENT = 286,
    GARP_MSG_RING_PORT = 287,
};
// Common messages the commands print.
inline constexpr uint32_t GARP_CMSG_TWICE = 0;
inline constexpr uint32_t GARP_CMSG_SUCCESS = 3;

// Prints an error (returns 0, so a failing handler can end with it) or an
// information message to the command's session.
int32_t garpCmdError(const cmdContextT *context, uint32_t number, ...);
void garpCmdInfo(const cmdContextT *context, uint32_t number, ...);
int32_t garpCmdSuccess(const cmdContextT *context);

// The applications a command acts on, in list order: every one for no STP
// or STP=ALL, else the one named (false after message 278 when none has
// the name).
bool garpCmdApps(const cmdContextT *context, const garpCmdParamsT *params, garpAppSetT *apps);

// Record callbacks: the first resets the record to the defaults of every
// item (the GARP value store calls it), the second keeps what GARP= stored.
int32_t garpCmdParamsInit(cmdContextT *context, const utlCmdRecordT *record);
int32_t garpCmdParamsKeepGarp(cmdContextT *context, const utlCmdRecordT *record);
int32_t garpCmdItemHandler(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                           uint32_t size, uint32_t op);
int32_t garpCmdGarpStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                         uint32_t size, uint32_t op);

// The parameters of SHOW GARP PCTEST (PCTEST, V, P, E, GMRP, ATTACH),
// filed by garpCmdItemHandler under their items; the self-test row names
// them with garpCmdParamsKeepGarp as its first callback.
extern const utlCmdParamT garpCmdPctestParams_g[];

// Handlers (record execute callbacks).
int32_t garpCmdEnable(cmdContextT *context, const utlCmdRecordT *record);
int32_t garpCmdEnableGip(cmdContextT *context, const utlCmdRecordT *record);
int32_t garpCmdEnableDebug(cmdContextT *context, const utlCmdRecordT *record);
int32_t garpCmdDisable(cmdContextT *context, const utlCmdRecordT *record);
int32_t garpCmdDisableGip(cmdContextT *context, const utlCmdRecordT *record);
int32_t garpCmdDisableDebug(cmdContextT *context, const utlCmdRecordT *record);
int32_t garpCmdReset(cmdContextT *context, const utlCmdRecordT *record);
int32_t garpCmdSetPort(cmdContextT *context, const utlCmdRecordT *record);
int32_t garpCmdSetTimer(cmdContextT *context, const utlCmdRecordT *record);
int32_t garpCmdSetTimerDefault(cmdContextT *context, const utlCmdRecordT *record);
int32_t garpCmdShow(cmdContextT *context, const utlCmdRecordT *record);
int32_t garpCmdShowStp(cmdContextT *context, const utlCmdRecordT *record);
int32_t garpCmdShowCounter(cmdContextT *context, const utlCmdRecordT *record);
int32_t garpCmdShowDebug(cmdContextT *context, const utlCmdRecordT *record);
int32_t garpCmdShowDb(cmdContextT *context, const utlCmdRecordT *record);
int32_t garpCmdShowMachine(cmdContextT *context, const utlCmdRecordT *record);
int32_t garpCmdShowGip(cmdContextT *context, const utlCmdRecordT *record);

// One application's block of SHOW GARP (also printed by SHOW GARP PCTEST GMRP).
void garpShowApplication(const garpApplicationT *app, uint32_t out);

// The displays (garpshow.cpp), each to the output handle. The GVRP
// database and values are called directly rather than through the
// application's callbacks: only the GVRP kind has them.
void garpShowPortModes(const garpApplicationT *app, uint32_t out);
void garpShowGidStates(const garpApplicationT *app, uint32_t out);
void garpShowConnectedRing(const garpApplicationT *app, uint32_t out);
void garpGvrShowDatabase(const garpApplicationT *app, uint32_t out);
void garpGvrShowValues(const garpApplicationT *app, uint32_t out);
// A port's name ("%P" of its display number) padded with blanks to the
// width (after it when left-aligned, else before); a longer name keeps its
// last width characters.
void garpPortNameFormat(absPortNumT port, uint32_t width, bool leftAlign, uint32_t out);


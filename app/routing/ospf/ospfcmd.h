// The OSPF commands: the tables under ADD, DELETE, DISABLE, ENABLE, PURGE,
// RESET, SET and SHOW OSPF, the parameter record the parser fills, the pause
// that brackets every change a command makes to OSPF data, the handlers of
// the general, interface, MD5 key, neighbour, debug, log and module
// commands, and module 50's numbered messages.
#pragma once

#include <cstdint>

#include "utlcmd.h"

struct cmdContextT;
struct ospfCfgGeneralT;
struct ospfAreaCfgT;
struct ospfRangeCfgT;
struct ospfIfCfgT;
struct ospfNbrCfgT;
struct ospfHostCfgT;
struct ospfSummaryAddrCfgT;
struct ospfRedistDefT;

inline constexpr uint8_t OSPF_MODULE_ID = 50;

// ---------------------------------------------------------------------------
// Parameter IDs: the descriptors' identifier byte, indexing the presence flags.

inline constexpr uint8_t OSPF_CMD_P_AREA = 1;
inline constexpr uint8_t OSPF_CMD_P_ASEXTERNAL = 2;
inline constexpr uint8_t OSPF_CMD_P_AREA_AUTHENTICATION = 3;
inline constexpr uint8_t OSPF_CMD_P_COUNTER = 4;
inline constexpr uint8_t OSPF_CMD_P_DEADINTERVAL = 5;
inline constexpr uint8_t OSPF_CMD_P_DEBUG = 6;
inline constexpr uint8_t OSPF_CMD_P_DEMAND = 7;
inline constexpr uint8_t OSPF_CMD_P_EFFECT = 8;
inline constexpr uint8_t OSPF_CMD_P_FULL = 9;
inline constexpr uint8_t OSPF_CMD_P_HELLOINTERVAL = 10;
inline constexpr uint8_t OSPF_CMD_P_HOST = 11;  // HOST and STUB
inline constexpr uint8_t OSPF_CMD_P_INTERFACE = 12;
inline constexpr uint8_t OSPF_CMD_P_IPADDRESS = 13;
inline constexpr uint8_t OSPF_CMD_P_LOG = 14;
inline constexpr uint8_t OSPF_CMD_P_LSA = 15;
inline constexpr uint8_t OSPF_CMD_P_MASK = 16;  // MASK and NETMASK
inline constexpr uint8_t OSPF_CMD_P_METRIC = 17;
inline constexpr uint8_t OSPF_CMD_P_NEIGHBOUR = 18;
inline constexpr uint8_t OSPF_CMD_P_NETWORK = 19;
inline constexpr uint8_t OSPF_CMD_P_PASSWORD = 20;
inline constexpr uint8_t OSPF_CMD_P_POLLINTERVAL = 21;
inline constexpr uint8_t OSPF_CMD_P_PRIORITY = 22;
inline constexpr uint8_t OSPF_CMD_P_RANGE = 23;
inline constexpr uint8_t OSPF_CMD_P_RIP = 24;
inline constexpr uint8_t OSPF_CMD_P_ROUTERID = 25;
inline constexpr uint8_t OSPF_CMD_P_RXMTINTERVAL = 26;
inline constexpr uint8_t OSPF_CMD_P_STUBAREA = 27;
inline constexpr uint8_t OSPF_CMD_P_STUBMETRIC = 28;
inline constexpr uint8_t OSPF_CMD_P_SUMMARY = 29;
inline constexpr uint8_t OSPF_CMD_P_TRANSITDELAY = 31;
inline constexpr uint8_t OSPF_CMD_P_TYPE = 32;
inline constexpr uint8_t OSPF_CMD_P_VIRTUALLINK = 33;
inline constexpr uint8_t OSPF_CMD_P_ROUTE = 34;
inline constexpr uint8_t OSPF_CMD_P_ROUTE_TYPE = 35;
inline constexpr uint8_t OSPF_CMD_P_DYNINTERFACE = 36;
inline constexpr uint8_t OSPF_CMD_P_DEFROUTE = 37;
inline constexpr uint8_t OSPF_CMD_P_GENERAL_TYPE = 38;
inline constexpr uint8_t OSPF_CMD_P_PTPSTUB = 39;
inline constexpr uint8_t OSPF_CMD_P_BOOST1 = 40;
inline constexpr uint8_t OSPF_CMD_P_STATICEXPORT = 41;
inline constexpr uint8_t OSPF_CMD_P_DETAIL = 42;
inline constexpr uint8_t OSPF_CMD_P_SHOW_DEBUG = 43;
inline constexpr uint8_t OSPF_CMD_P_BGPIMPORT = 44;
inline constexpr uint8_t OSPF_CMD_P_BGPFILTER = 45;
inline constexpr uint8_t OSPF_CMD_P_BGPLIMIT = 46;
inline constexpr uint8_t OSPF_CMD_P_IF_AUTHENTICATION = 47;
inline constexpr uint8_t OSPF_CMD_P_TIMEOUT = 48;
inline constexpr uint8_t OSPF_CMD_P_SPF = 49;
inline constexpr uint8_t OSPF_CMD_P_SPF_DEBUG = 50;
inline constexpr uint8_t OSPF_CMD_P_ID = 51;
inline constexpr uint8_t OSPF_CMD_P_MD5KEY = 52;
inline constexpr uint8_t OSPF_CMD_P_FORCE = 53;
inline constexpr uint8_t OSPF_CMD_P_AUTOCOST = 54;
inline constexpr uint8_t OSPF_CMD_P_REFBANDWIDTH = 55;
inline constexpr uint8_t OSPF_CMD_P_REDISTRIBUTE = 56;
inline constexpr uint8_t OSPF_CMD_P_PROTOCOL = 57;
inline constexpr uint8_t OSPF_CMD_P_SUBNET = 58;
inline constexpr uint8_t OSPF_CMD_P_TAG = 59;
inline constexpr uint8_t OSPF_CMD_P_SUMMARYADDRESS = 61;
inline constexpr uint8_t OSPF_CMD_P_ADVERTISE = 62;
inline constexpr uint8_t OSPF_CMD_P_ROUTEMAP = 63;
inline constexpr uint8_t OSPF_CMD_P_PASSIVE = 64;
inline constexpr uint8_t OSPF_CMD_P_PASSIVEINTERFACEDEFAULT = 65;
inline constexpr uint8_t OSPF_CMD_P_INROUTEMAP = 66;
inline constexpr uint8_t OSPF_CMD_P_NSSATRANSLATOR = 67;
inline constexpr uint8_t OSPF_CMD_P_NSSASTABILITY = 68;
inline constexpr uint8_t OSPF_CMD_P_LIMIT = 69;
inline constexpr uint32_t OSPF_CMD_P_COUNT = 75;

// ---------------------------------------------------------------------------
// Module 50's numbered messages (256..311) and the common ones the handlers print.

inline constexpr uint32_t OSPF_MSG_DOES_NOT_EXIST = 257;        // "%s - does not exist"
inline constexpr uint32_t OSPF_MSG_CANNOT_SHUTDOWN = 258;       // "%s - cannot be shutdown"
inline constexpr uint32_t OSPF_MSG_DID_NOT_START = 260;         // "%s - did not start up"
inline constexpr uint32_t OSPF_MSG_ALREADY_DISABLED = 261;      // "%s - already disabled"
inline constexpr uint32_t OSPF_MSG_ALREADY_ENABLED = 262;       // "%s - already enabled"
inline constexpr uint32_t OSPF_MSG_CANNOT_RESET = 263;          // "%s - disabled - it cannot be reset"
inline constexpr uint32_t OSPF_MSG_IF_NOT_SUPPORTED = 264;
inline constexpr uint32_t OSPF_MSG_IF_NOT_IP = 265;
inline constexpr uint32_t OSPF_MSG_IF_NO_AREA = 266;
inline constexpr uint32_t OSPF_MSG_IF_OUTSIDE_RANGES = 267;
inline constexpr uint32_t OSPF_MSG_IF_NO_TRANSIT_AREA = 268;
inline constexpr uint32_t OSPF_MSG_IF_POLL_NOT_LARGER = 269;
inline constexpr uint32_t OSPF_MSG_IF_DEAD_TOO_SHORT = 270;
inline constexpr uint32_t OSPF_MSG_NBR_NOT_COVERED = 271;
inline constexpr uint32_t OSPF_MSG_NBR_NOT_NBMA = 272;
inline constexpr uint32_t OSPF_MSG_TOS_RANGE = 273;             // "%s - TOS - must be in the range 0 to 30"
inline constexpr uint32_t OSPF_MSG_STUB_OUTSIDE_RANGES = 274;
inline constexpr uint32_t OSPF_MSG_RANGE_BAD_ADDRESS = 275;
inline constexpr uint32_t OSPF_MSG_RANGE_BAD_MASK = 276;
inline constexpr uint32_t OSPF_MSG_RANGE_NO_AREA = 277;
inline constexpr uint32_t OSPF_MSG_RANGE_OVERLAP = 278;
inline constexpr uint32_t OSPF_MSG_IP_NOT_ENABLED = 279;
inline constexpr uint32_t OSPF_MSG_CANNOT_START = 280;
inline constexpr uint32_t OSPF_MSG_CANNOT_STOP = 281;
inline constexpr uint32_t OSPF_MSG_MODULE_ALREADY_DISABLED = 282;
inline constexpr uint32_t OSPF_MSG_MODULE_ALREADY_ENABLED = 283;
inline constexpr uint32_t OSPF_MSG_MODULE_CANNOT_RESET = 284;
inline constexpr uint32_t OSPF_MSG_BACKBONE_NOT_STUB = 285;
inline constexpr uint32_t OSPF_MSG_ALREADY_EXISTS = 286;        // "%s - already exists"
inline constexpr uint32_t OSPF_MSG_OUT_OF_MEMORY = 287;
inline constexpr uint32_t OSPF_MSG_NOT_GIVEN = 288;             // "%s - %s not given - please specify %s"
inline constexpr uint32_t OSPF_MSG_IF_PRIORITY_MULTI = 289;
inline constexpr uint32_t OSPF_MSG_IF_POLL_NBMA = 290;
inline constexpr uint32_t OSPF_MSG_NOT_FOUND = 291;             // "%s - not found"
inline constexpr uint32_t OSPF_MSG_NONE_FOUND = 292;            // "%s - none found"
inline constexpr uint32_t OSPF_MSG_RANGE_BASE_MASK = 293;
inline constexpr uint32_t OSPF_MSG_IF_VIRTUAL_ONLY = 294;
inline constexpr uint32_t OSPF_MSG_ADDRESS_ASSIGNED = 295;      // "%s - IP address %W already assigned by IP"
inline constexpr uint32_t OSPF_MSG_IF_BAD_TRANSIT_AREA = 296;
inline constexpr uint32_t OSPF_MSG_BAD_ROUTERID = 297;
inline constexpr uint32_t OSPF_MSG_STUB_BAD_MASK = 298;
inline constexpr uint32_t OSPF_MSG_IF_SAME_SUBNET = 299;
inline constexpr uint32_t OSPF_MSG_IF_DEMAND_VIRTUAL = 300;
inline constexpr uint32_t OSPF_MSG_IF_NO_BACKBONE = 301;
inline constexpr uint32_t OSPF_MSG_AREA_NO_ROOM = 302;
inline constexpr uint32_t OSPF_MSG_MD5_KEY_ACTIVE = 303;
inline constexpr uint32_t OSPF_MSG_NSSA_SUMMARY_SEND = 304;
inline constexpr uint32_t OSPF_MSG_AUTOCOST_NO_EFFECT = 305;
inline constexpr uint32_t OSPF_MSG_VIRTUAL_NOT_PASSIVE = 306;
inline constexpr uint32_t OSPF_MSG_IF_NETWORK_BROADCAST = 307;
inline constexpr uint32_t OSPF_MSG_AREA_MAXIMUM = 308;
inline constexpr uint32_t OSPF_MSG_NSSA_ONLY = 309;

// Common messages (numbers below 128 print the shared table's texts).
inline constexpr uint32_t OSPF_CMSG_TWICE = 0;           // "Parameter %s was incorrectly entered twice ..."
inline constexpr uint32_t OSPF_CMSG_INTERNAL_ERROR = 1;  // "Internal error"
inline constexpr uint32_t OSPF_CMSG_SUCCESS = 3;         // "Operation successful"
inline constexpr uint32_t OSPF_CMSG_MISSING = 7;         // "One or more parameters may be missing"
inline constexpr uint32_t OSPF_CMSG_TOO_MANY = 8;        // "More parameters were found ... than expected"
inline constexpr uint32_t OSPF_CMSG_NOT_RECOGNISED = 12; // "The string \"%W\" was not recognised ..."
inline constexpr uint32_t OSPF_CMSG_NEEDS = 47;          // "Parameter %s was present ..., but requires ..."
inline constexpr uint32_t OSPF_CMSG_NONE_AVAILABLE = 58; // "No %s currently available or configured"
inline constexpr uint32_t OSPF_CMSG_NOT_FOUND = 61;      // "%s not found"
inline constexpr uint32_t OSPF_CMSG_EXISTS = 63;         // "%s already exists"

// Installs module 50's message texts (called once by the module's initialiser).
void ospfCmdMsgInit();
// Prints numbered message `number` of module 50 (below 128: a common message)
// at the severity (UTL_MSG_SEVERITY_*) to the output handle, and logs it.
void ospfCmdMsg(uint32_t output, uint32_t severity, uint32_t number, ...);
// A command refused: message `number` at error severity to the command's
// output (`what` fills its %s, when it has one). Returns 0.
int32_t ospfCmdError(const cmdContextT *context, uint32_t number, const char *what = nullptr);
// A command done: common message 3 "Operation successful". Returns 1.
int32_t ospfCmdSuccess(const cmdContextT *context);

// ---------------------------------------------------------------------------
// DEBUG= values of ENABLE/DISABLE OSPF DEBUG that are not debug bits of their
// own (the others are the debug bits: ospfmain.h, ospfnbr.h; DETAIL= values
// are the packet dump's detail bits, ospfpkt.h), and the SHOW OSPF DEBUG
// selection bits.

inline constexpr uint32_t OSPF_CMD_DEBUG_STATE = 0x4;   // both state options (OSPF_DEBUG_STATE)
inline constexpr uint32_t OSPF_CMD_DEBUG_ALL = 0x10;    // every option (OSPF_DEBUG_ALL)

inline constexpr uint32_t OSPF_SHOW_DEBUG_TIMER = 0x1;
inline constexpr uint32_t OSPF_SHOW_DEBUG_SPF = 0x2;
inline constexpr uint32_t OSPF_SHOW_DEBUG_ALL = 15;

// ---------------------------------------------------------------------------
// The command parameter record: one per command, initialised before the line
// is parsed, filled by the parser, read by the handler. The templates are the
// owners' records (filled with their defaults, mode 0); the record points at
// storage of its own for each.

inline constexpr uint32_t OSPF_CMD_MD5_KEY_MAX = 16;

struct ospfCmdParamsT {
    uint32_t present[OSPF_CMD_P_COUNT];  // 1 when the parameter was given
    uint32_t valued[OSPF_CMD_P_COUNT];   // 1 when it was given with a value
    // Change masks of the templates: one bit per stored field.
    uint32_t generalMask;
    uint32_t areaMask;
    uint32_t rangeMask;
    uint32_t ifMask;
    uint32_t nbrMask;
    uint32_t hostMask;
    uint32_t summaryAddrMask;
    uint32_t redistMask;
    ospfCfgGeneralT *general;
    ospfAreaCfgT *area;
    ospfRangeCfgT *range;
    ospfIfCfgT *intf;
    ospfNbrCfgT *nbr;
    ospfHostCfgT *host;
    ospfSummaryAddrCfgT *summaryAddr;
    ospfRedistDefT *redist;
    // Display and debug selections.
    uint32_t lsaId;          // SHOW OSPF LSA=
    uint32_t lsaType;        // SHOW OSPF LSA TYPE=
    uint32_t ipAddress;      // IPADDRESS= (SHOW OSPF INTERFACE)
    uint32_t showDebug;      // SHOW OSPF DEBUG= (15 by default)
    uint32_t debugTimeout;   // ENABLE OSPF DEBUG TIMEOUT= (seconds, 0 NONE)
    uint32_t routeId;        // SHOW OSPF ROUTE=
    uint32_t routeType;      // SHOW OSPF ROUTE TYPE= (5 AB, 6 ASBR)
    uint32_t debugBits;      // DEBUG= values ORed
    uint32_t detailBits;     // DETAIL= values ORed
    uint32_t md5KeyId;       // ID=
    char md5Key[OSPF_CMD_MD5_KEY_MAX + 1];  // MD5KEY= (ADD), NUL-terminated
    // The interface named by INTERFACE= (also kept for the displays).
    uint32_t ifId;
    uint32_t ifLogical;
};
extern ospfCmdParamsT ospfCmdParams_g;

// True when the parameter was given on the line.
inline bool ospfCmdParamPresent(uint32_t id) { return id < OSPF_CMD_P_COUNT && ospfCmdParams_g.present[id] != 0; }

// Clears the presence flags, values and masks, fills every template with its
// defaults and sets the display selections. Returns 1.
int32_t ospfCmdParamsInit(cmdContextT *context, const utlCmdRecordT *record);
// The parser's store for one parameter: refuses a repeated parameter (common
// message 0), records presence and stores the value in the template the line's
// object parameter selects. Returns 1, or 0 after a message.
int32_t ospfCmdParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                          uint32_t size, uint32_t op);

// The OSPF pause: sets the pause flag and waits (yielding) until the OSPF task
// is not busy; skipped while the boot configuration runs.
void ospfCmdPause();
// Ends the pause: clears the pause flag.
void ospfCmdResume();

// The debug display registered with the shell: the enabled debug options;
// prints nothing while no debug bit is set.
void ospfCmdDebugShow(uint32_t output);
// Switches OSPF debugging off: clears the debug bits, sends the debug output
// to handle 16 and cancels the debug time-out event.
void ospfCmdDebugOff();

// ---------------------------------------------------------------------------
// The handlers this module owns (record execute functions): 1 on success, 0
// after a message (ADD OSPF INTERFACE's poll-interval check returns 4).

int32_t ospfCmdGeneralSet(cmdContextT *context, const utlCmdRecordT *record);      // SET OSPF <general>
int32_t ospfCmdEnable(cmdContextT *context, const utlCmdRecordT *record);          // ENABLE OSPF
int32_t ospfCmdDisable(cmdContextT *context, const utlCmdRecordT *record);         // DISABLE OSPF
int32_t ospfCmdReset(cmdContextT *context, const utlCmdRecordT *record);           // RESET OSPF
int32_t ospfCmdPurge(cmdContextT *context, const utlCmdRecordT *record);           // PURGE OSPF
int32_t ospfCmdCounterReset(cmdContextT *context, const utlCmdRecordT *record);    // RESET OSPF COUNTER
int32_t ospfCmdLogEnable(cmdContextT *context, const utlCmdRecordT *record);       // ENABLE OSPF LOG
int32_t ospfCmdLogDisable(cmdContextT *context, const utlCmdRecordT *record);      // DISABLE OSPF LOG
int32_t ospfCmdDebugEnable(cmdContextT *context, const utlCmdRecordT *record);     // ENABLE OSPF DEBUG
int32_t ospfCmdDebugDisable(cmdContextT *context, const utlCmdRecordT *record);    // DISABLE OSPF DEBUG
int32_t ospfCmdIfAdd(cmdContextT *context, const utlCmdRecordT *record);           // ADD OSPF INTERFACE
int32_t ospfCmdIfSet(cmdContextT *context, const utlCmdRecordT *record);           // SET OSPF INTERFACE
int32_t ospfCmdIfDelete(cmdContextT *context, const utlCmdRecordT *record);        // DELETE OSPF INTERFACE
int32_t ospfCmdIfEnable(cmdContextT *context, const utlCmdRecordT *record);     // ENABLE OSPF INTERFACE
int32_t ospfCmdIfDisable(cmdContextT *context, const utlCmdRecordT *record);    // DISABLE OSPF INTERFACE
int32_t ospfCmdIfReset(cmdContextT *context, const utlCmdRecordT *record);      // RESET OSPF INTERFACE
int32_t ospfCmdMd5KeyAdd(cmdContextT *context, const utlCmdRecordT *record);       // ADD OSPF MD5KEY
int32_t ospfCmdMd5KeyDelete(cmdContextT *context, const utlCmdRecordT *record);    // DELETE OSPF MD5KEY
int32_t ospfCmdNbrAdd(cmdContextT *context, const utlCmdRecordT *record);          // ADD OSPF NEIGHBOUR
int32_t ospfCmdNbrSet(cmdContextT *context, const utlCmdRecordT *record);          // SET OSPF NEIGHBOUR
int32_t ospfCmdNbrDelete(cmdContextT *context, const utlCmdRecordT *record);       // DELETE OSPF NEIGHBOUR

// ---------------------------------------------------------------------------
// The tables under each verb's "OSPF" keyword (app/utility/utlcmdverb.cpp).

extern const utlCmdEntryT ospfAddTable_g[];
extern const utlCmdEntryT ospfDeleteTable_g[];
extern const utlCmdEntryT ospfDisableTable_g[];
extern const utlCmdEntryT ospfEnableTable_g[];
extern const utlCmdEntryT ospfPurgeTable_g[];
extern const utlCmdEntryT ospfResetTable_g[];
extern const utlCmdEntryT ospfSetTable_g[];
extern const utlCmdEntryT ospfShowTable_g[];

// The BGP commands: the tables under ADD, DELETE, DISABLE, ENABLE, RESET and
// SET BGP, the parameter block every BGP command fills, the checks the
// command files share, and module 103's numbered messages.
#pragma once

#include <cstdint>

#include "bgp.h"
#include "utlcmd.h"

struct cmdContextT;

// ---------------------------------------------------------------------------
// Parameter ids: the descriptors' id byte, indexing the seen flags.

inline constexpr uint8_t BGP_CMD_P_PEER = 0;
inline constexpr uint8_t BGP_CMD_P_AGGREGATE = 1;
inline constexpr uint8_t BGP_CMD_P_SUMMARY = 2;
inline constexpr uint8_t BGP_CMD_P_IMPORT = 3;
inline constexpr uint8_t BGP_CMD_P_NETWORK = 4;
inline constexpr uint8_t BGP_CMD_P_ROUTEMAP = 5;
inline constexpr uint8_t BGP_CMD_P_AUTHENTICATION = 6;
inline constexpr uint8_t BGP_CMD_P_CONNECTRETRY = 7;
inline constexpr uint8_t BGP_CMD_P_DESCRIPTION = 8;
inline constexpr uint8_t BGP_CMD_P_EHOPS = 9;
inline constexpr uint8_t BGP_CMD_P_HOLDTIME = 10;
inline constexpr uint8_t BGP_CMD_P_INFILTER = 11;
inline constexpr uint8_t BGP_CMD_P_INPATHFILTER = 12;
inline constexpr uint8_t BGP_CMD_P_INROUTEMAP = 13;
inline constexpr uint8_t BGP_CMD_P_KEEPALIVE = 14;
inline constexpr uint8_t BGP_CMD_P_MAXPREFIX = 15;
inline constexpr uint8_t BGP_CMD_P_MAXPREFIXACTION = 16;
inline constexpr uint8_t BGP_CMD_P_MINASORIGINATED = 17;
inline constexpr uint8_t BGP_CMD_P_MINROUTEADVERT = 18;
inline constexpr uint8_t BGP_CMD_P_NEXTHOPSELF = 19;
inline constexpr uint8_t BGP_CMD_P_OUTFILTER = 20;
inline constexpr uint8_t BGP_CMD_P_OUTPATHFILTER = 21;
inline constexpr uint8_t BGP_CMD_P_OUTROUTEMAP = 22;
inline constexpr uint8_t BGP_CMD_P_PASSWORD = 23;
inline constexpr uint8_t BGP_CMD_P_REMOTEAS = 24;
inline constexpr uint8_t BGP_CMD_P_SENDCOMMUNITY = 25;
inline constexpr uint8_t BGP_CMD_P_DEBUG = 26;
inline constexpr uint8_t BGP_CMD_P_LOCALPREF = 27;
inline constexpr uint8_t BGP_CMD_P_MED = 28;
inline constexpr uint8_t BGP_CMD_P_PREFEXT = 29;
inline constexpr uint8_t BGP_CMD_P_PREFINT = 30;
inline constexpr uint8_t BGP_CMD_P_TABLEMAP = 31;
inline constexpr uint8_t BGP_CMD_P_ROUTE = 32;
inline constexpr uint8_t BGP_CMD_P_COMMUNITY = 33;
inline constexpr uint8_t BGP_CMD_P_REGEXP = 34;
inline constexpr uint8_t BGP_CMD_P_BGP = 35;
inline constexpr uint8_t BGP_CMD_P_MASK = 36;
inline constexpr uint8_t BGP_CMD_P_CONFEDERATIONPEER = 37;
inline constexpr uint8_t BGP_CMD_P_CONFEDERATIONID = 38;
inline constexpr uint8_t BGP_CMD_P_COUNTERS = 39;
inline constexpr uint8_t BGP_CMD_P_RIB = 40;
inline constexpr uint8_t BGP_CMD_P_SELECTION_TIMER = 41;
inline constexpr uint8_t BGP_CMD_P_SOFT = 42;
inline constexpr uint8_t BGP_CMD_P_PROCESSES = 43;
inline constexpr uint8_t BGP_CMD_P_LOCAL = 44;
inline constexpr uint8_t BGP_CMD_P_ROUTERID = 45;
inline constexpr uint8_t BGP_CMD_P_BACKOFF = 46;
inline constexpr uint8_t BGP_CMD_P_MEMLIMIT = 47;
inline constexpr uint8_t BGP_CMD_P_CONSECUTIVE = 48;
inline constexpr uint8_t BGP_CMD_P_MULTIPLIER = 49;
inline constexpr uint8_t BGP_CMD_P_BASETIME = 50;
inline constexpr uint8_t BGP_CMD_P_TOTALLIMIT = 51;
inline constexpr uint8_t BGP_CMD_P_STEP = 52;
inline constexpr uint8_t BGP_CMD_P_SCAN = 54;
inline constexpr uint8_t BGP_CMD_P_DAMPING = 55;
inline constexpr uint8_t BGP_CMD_P_PARAMETERSET = 56;
inline constexpr uint8_t BGP_CMD_P_SUPPRESSION = 57;
inline constexpr uint8_t BGP_CMD_P_REUSE = 58;
inline constexpr uint8_t BGP_CMD_P_HALFLIFE = 59;
inline constexpr uint8_t BGP_CMD_P_MAXHOLD = 60;
inline constexpr uint8_t BGP_CMD_P_TRACE = 61;
inline constexpr uint8_t BGP_CMD_P_PEERTEMPLATE = 62;  // and POLICYTEMPLATE
inline constexpr uint8_t BGP_CMD_P_TEMPLATE_DESCRIPTION = 63;
inline constexpr uint8_t BGP_CMD_P_FASTFALLOVER = 64;
inline constexpr uint8_t BGP_CMD_P_CLIENT = 65;
inline constexpr uint8_t BGP_CMD_P_CLUSTER = 66;
inline constexpr uint8_t BGP_CMD_P_PRIVATEASFILTER = 67;
inline constexpr uint8_t BGP_CMD_P_DEFAULTORIGINATE = 68;
inline constexpr uint8_t BGP_CMD_P_CAPABILITYMATCHING = 69;
inline constexpr uint8_t BGP_CMD_P_LOW = 70;
inline constexpr uint32_t BGP_CMD_P_COUNT = 76;

// The peer address's "not given", also the value of the keyword ALL.
inline constexpr uint32_t BGP_CMD_PEER_ALL = 0xFFFFFFFF;
inline constexpr uint32_t BGP_CMD_PREFIX_LENGTH_NONE = 255;

// The store modes of the peer and template records.
inline constexpr uint32_t BGP_CMD_MODE_OTHER = 0;
inline constexpr uint32_t BGP_CMD_MODE_PEER_ADD = 1;
inline constexpr uint32_t BGP_CMD_MODE_PEER_SET = 2;
inline constexpr uint32_t BGP_CMD_MODE_TEMPLATE_ADD = 3;
inline constexpr uint32_t BGP_CMD_MODE_TEMPLATE_SET = 4;

// SOFT's values.
inline constexpr uint32_t BGP_CMD_SOFT_IN = 1;
inline constexpr uint32_t BGP_CMD_SOFT_OUT = 2;
inline constexpr uint32_t BGP_CMD_SOFT_ALL = 3;

// EXTENDED of DEBUG: a mode of its own, not a bit of the option word.
inline constexpr uint32_t BGP_DEBUG_EXTENDED = 0x200;

// The parameter block of one BGP command, reset by bgpCmdParamsInit.
struct bgpCmdParamsT {
    uint8_t seen[BGP_CMD_P_COUNT];
    uint32_t mode;  // BGP_CMD_MODE_*
    uint32_t peer;  // BGP_CMD_PEER_ALL: not given, or ALL
    uint32_t wellKnownCommunity;
    uint32_t community;
    uint32_t aggregate;
    uint32_t network;
    uint32_t route;
    uint32_t mask;          // all ones: not given
    uint32_t prefixLength;  // BGP_CMD_PREFIX_LENGTH_NONE: not given
    uint32_t confedPeer;
    uint32_t aggregateChanges;
    uint32_t counters;
    uint32_t rib;
    uint32_t debugOptions;
    uint32_t confedId;
    uint32_t localPref;
    uint32_t prefExternal;
    uint32_t prefInternal;
    uint32_t med;
    uint32_t selectionTimer;
    uint32_t summary;
    uint32_t importType;
    uint32_t processes;
    uint32_t soft;  // BGP_CMD_SOFT_*; 0 none
    uint32_t clusterId;
    uint32_t routerId;
    uint32_t memLimit;
    uint32_t templateNumber;  // PEERTEMPLATE / POLICYTEMPLATE; 0 none
    char templateText[4];     // DELETE BGP PEERTEMPLATE's value
    char regExp[64];
    char tableMap[BGP_NAME_SIZE];
    char traceText[65];
    // The damping commands' set (BGP_DAMP_SET_ALL for ALL) and values.
    uint32_t dampSet;
    uint32_t dampSuppression;
    uint32_t dampReuse;
    uint32_t dampHalfLife;
    uint32_t dampMaxHold;
    char dampDescription[64];
    // The pending peer: its configuration block (whose PASSWORD is the MD5
    // key: never printed or traced) and policy; policyInUse points at the
    // policy the command works on.
    bgpPeerConfigT config;
    bgpPeerPolicyT policy;
    bgpPeerPolicyT *policyInUse;
    bgpBackOffT backOff;
};
extern bgpCmdParamsT bgpCmdParams_g;

// 1 when the parameter was on the command line.
inline bool bgpCmdSeen(uint32_t id) { return id < BGP_CMD_P_COUNT && bgpCmdParams_g.seen[id] != 0; }

// ---------------------------------------------------------------------------
// Records' callbacks and shared checks.

// Resets the parameter block; returns 1.
int32_t bgpCmdParamsInit(cmdContextT *context, const utlCmdRecordT *record);
// The store callback of the records other than the peer and template ones.
int32_t bgpCmdParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                         uint32_t size, uint32_t op);
// Sets the parameter's seen flag: 0 after common message 0 (given twice)
// or 9 (an id no BGP record has), else 1.
uint32_t bgpCmdParamFirstSeen(const cmdContextT *context, const utlCmdParamT *param);
// The store callbacks of ADD BGP PEER, SET BGP PEER, ADD BGP PEERTEMPLATE and
// SET BGP PEERTEMPLATE.
int32_t bgpCmdPeerAddStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                           uint32_t size, uint32_t op);
int32_t bgpCmdPeerSetStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                           uint32_t size, uint32_t op);
int32_t bgpCmdTemplateAddStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                               const void *value, uint32_t size, uint32_t op);
int32_t bgpCmdTemplateSetStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                               const void *value, uint32_t size, uint32_t op);
// The end callback of ADD and SET BGP PEER: the pending MD5 key is wiped
// once the command is done, so no later reader of the block finds it.
void bgpCmdPeerParamsEnd(cmdContextT *context);

// 1 when every character is a letter, a digit or '_' (empty passes).
uint32_t bgpCmdNameCharsCheck(const char *text);
// 1 when every character is printable and none is '"' or '?'.
uint32_t bgpCmdDescriptionCharsCheck(const char *text);
// 1 when each of the first length characters is a digit, space or ^ $ * + .
uint32_t bgpCmdRegExpCharsCheck(const char *text, uint32_t length);
// Word n of a value a parser passes to a store (an address and its
// "/length" come as two); 0 when the value is shorter.
uint32_t bgpCmdValueWordAt(const void *value, uint32_t size, uint32_t n);
// Prefix helpers of the network, aggregate and route commands.
void bgpCmdPrefixLenToMask(uint32_t *length);
uint32_t bgpCmdMaskCheck(uint32_t handle, uint32_t mask);
uint32_t bgpCmdPrefixMaskResolve(uint32_t handle, uint32_t address, uint32_t lengthMask, uint32_t *mask);

// The checks of a whole peer command and of the pending policy: 1 passes.
uint32_t bgpCmdPeerCheck(cmdContextT *context);
uint32_t bgpCmdPeerPolicyCheck(cmdContextT *context);
// The refused debug options of a request, printed with the message: 1 none.
uint32_t bgpCmdDebugOptionsCheck(uint32_t handle, uint32_t current, uint32_t requested, uint32_t number,
                                 uint32_t disabling);

// The confederation peer list: add 0 done, 2 listed, 3 the local AS, 4 the
// confederation id, 5 no local AS, 6 no confederation id, 7 the remote AS
// of an enabled peer; delete 0 done, 2 not listed, 7 in use.
uint32_t bgpConfedPeerAdd(uint32_t as);
uint32_t bgpConfedPeerDelete(uint32_t as);

// BGP's section of the system debug display (0 when it printed nothing),
// switching all BGP debugging off, and their registration with the shell,
// which the module's start-up calls.
uint32_t bgpDebugShow(uint32_t handle);
void bgpDebugDisableAll();
void bgpCmdDebugRegister();

// Handlers.
int32_t bgpCmdSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t bgpCmdSetBackOff(cmdContextT *context, const utlCmdRecordT *record);
int32_t bgpCmdConfedPeerAdd(cmdContextT *context, const utlCmdRecordT *record);
int32_t bgpCmdConfedPeerDelete(cmdContextT *context, const utlCmdRecordT *record);
int32_t bgpCmdAutoSummaryEnable(cmdContextT *context, const utlCmdRecordT *record);
int32_t bgpCmdAutoSummaryDisable(cmdContextT *context, const utlCmdRecordT *record);
int32_t bgpCmdDefaultOriginateEnable(cmdContextT *context, const utlCmdRecordT *record);
int32_t bgpCmdDefaultOriginateDisable(cmdContextT *context, const utlCmdRecordT *record);
int32_t bgpCmdAutoSoftUpdateEnable(cmdContextT *context, const utlCmdRecordT *record);
int32_t bgpCmdAutoSoftUpdateDisable(cmdContextT *context, const utlCmdRecordT *record);
int32_t bgpCmdBackOffEnable(cmdContextT *context, const utlCmdRecordT *record);
int32_t bgpCmdBackOffDisable(cmdContextT *context, const utlCmdRecordT *record);
int32_t bgpCmdPeerAdd(cmdContextT *context, const utlCmdRecordT *record);
int32_t bgpCmdPeerSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t bgpCmdPeerDelete(cmdContextT *context, const utlCmdRecordT *record);
int32_t bgpCmdPeerEnable(cmdContextT *context, const utlCmdRecordT *record);
int32_t bgpCmdPeerDisable(cmdContextT *context, const utlCmdRecordT *record);
int32_t bgpCmdPeerReset(cmdContextT *context, const utlCmdRecordT *record);
int32_t bgpCmdTemplateAdd(cmdContextT *context, const utlCmdRecordT *record);
int32_t bgpCmdTemplateSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t bgpCmdTemplateDelete(cmdContextT *context, const utlCmdRecordT *record);
int32_t bgpCmdDebugEnable(cmdContextT *context, const utlCmdRecordT *record);
int32_t bgpCmdDebugDisable(cmdContextT *context, const utlCmdRecordT *record);
// The network and import commands: their store callbacks and handlers.
int32_t bgpCmdNetworkStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                           uint32_t size, uint32_t op);
int32_t bgpCmdImportStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                          uint32_t size, uint32_t op);
int32_t bgpCmdNetworkAdd(cmdContextT *context, const utlCmdRecordT *record);
int32_t bgpCmdNetworkDelete(cmdContextT *context, const utlCmdRecordT *record);
int32_t bgpCmdImportAdd(cmdContextT *context, const utlCmdRecordT *record);
int32_t bgpCmdImportSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t bgpCmdImportDelete(cmdContextT *context, const utlCmdRecordT *record);

// The damping commands: PARAMETERSET's value parser (ALL gives 101), their
// store callback and handlers.
int32_t bgpCmdParamSetParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                            utlCmdItemT *item);
int32_t bgpCmdDampStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                        uint32_t size, uint32_t op);
int32_t bgpCmdDampCreate(cmdContextT *context, const utlCmdRecordT *record);
int32_t bgpCmdDampSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t bgpCmdDampDestroy(cmdContextT *context, const utlCmdRecordT *record);
int32_t bgpCmdDampEnable(cmdContextT *context, const utlCmdRecordT *record);
int32_t bgpCmdDampDisable(cmdContextT *context, const utlCmdRecordT *record);
int32_t bgpCmdDampReset(cmdContextT *context, const utlCmdRecordT *record);
int32_t bgpCmdDampPurge(cmdContextT *context, const utlCmdRecordT *record);
// The records of ADD, SET and DELETE BGP AGGREGATE (bgpaggrcmd.cpp).
extern const utlCmdRecordT bgpCmdAggregateAddRec_g;
extern const utlCmdRecordT bgpCmdAggregateSetRec_g;
extern const utlCmdRecordT bgpCmdAggregateDeleteRec_g;

// The subtrees under each verb's "BGP" (SHOW BGP has its own).
extern const utlCmdEntryT bgpAddTable_g[];
extern const utlCmdEntryT bgpCreateTable_g[];
extern const utlCmdEntryT bgpDestroyTable_g[];
extern const utlCmdEntryT bgpPurgeTable_g[];
extern const utlCmdEntryT bgpDeleteTable_g[];
extern const utlCmdEntryT bgpDisableTable_g[];
extern const utlCmdEntryT bgpEnableTable_g[];
extern const utlCmdEntryT bgpResetTable_g[];
extern const utlCmdEntryT bgpSetTable_g[];

// ---------------------------------------------------------------------------
// Messages: module 103's own (from 256) and the common ones the commands print.

// The two plain texts of the debug commands, printed without a number.
extern const char *const bgpCmdTextPeerExtended_g;
extern const char *const bgpCmdTextTraceNeedsExtended_g;

// The places common message 9 "Internal error: %u" names.
inline constexpr uint32_t BGP_CMD_INTERNAL_UNKNOWN_ID = 1;
inline constexpr uint32_t BGP_CMD_INTERNAL_PROCESSES = 2;
inline constexpr uint32_t BGP_CMD_INTERNAL_CONFED_ADD = 3;
inline constexpr uint32_t BGP_CMD_INTERNAL_CONFED_DELETE = 4;
inline constexpr uint32_t BGP_CMD_INTERNAL_PEER_CREATE = 5;
inline constexpr uint32_t BGP_CMD_INTERNAL_MEMLIMIT = 6;
inline constexpr uint32_t BGP_CMD_INTERNAL_NETWORK = 10;
inline constexpr uint32_t BGP_CMD_INTERNAL_IMPORT = 11;

// Installs module 103's message table.
void bgpCmdMsgInit();
// Prints message number of module 103 with the severity to the handle.
void bgpCmdMsg(uint32_t handle, uint32_t severity, uint32_t number, ...);
// Prints the message as an Error and returns 0, or "Operation successful"
// and returns 1.
int32_t bgpCmdError(const cmdContextT *context, uint32_t number, ...);
int32_t bgpCmdSuccess(const cmdContextT *context);

inline constexpr uint32_t BGP_CMSG_TWICE = 0;
inline constexpr uint32_t BGP_CMSG_INTERNAL_ERROR = 1;
inline constexpr uint32_t BGP_CMSG_SUCCESS = 3;
inline constexpr uint32_t BGP_CMSG_MISSING = 7;
inline constexpr uint32_t BGP_CMSG_TOO_MANY = 8;
inline constexpr uint32_t BGP_CMSG_INTERNAL = 9;       // "Internal error: %u"
inline constexpr uint32_t BGP_CMSG_NOT_NUMBER = 33;    // "... well-known value or a decimal integer ..."
inline constexpr uint32_t BGP_CMSG_REQUIRED = 59;      // "Parameter %s was required ..."
inline constexpr uint32_t BGP_CMSG_ABSENT = 61;        // "%s not found"
inline constexpr uint32_t BGP_CMSG_NOT_FOUND = 62;     // "%s %s not found"
inline constexpr uint32_t BGP_CMSG_EXISTS = 63;        // "%s already exists"
inline constexpr uint32_t BGP_CMSG_VALUE_LOW = 16;     // "Parameter %s, value too low; minimum is %u"
inline constexpr uint32_t BGP_CMSG_VALUE_HIGH = 17;    // "Parameter %s, value too high; maximum is %u"
inline constexpr uint32_t BGP_CMSG_DISABLED = 56;      // "%s has been disabled"
inline constexpr uint32_t BGP_CMSG_ENABLED = 57;       // "%s has been enabled"

inline constexpr uint32_t BGP_MSG_DISABLE_FIRST = 257;
inline constexpr uint32_t BGP_MSG_IMPORTED = 261;
inline constexpr uint32_t BGP_MSG_HOLD_INVALID = 258;
inline constexpr uint32_t BGP_MSG_NO_PEERS = 259;
inline constexpr uint32_t BGP_MSG_LOW_MEMORY = 262;
inline constexpr uint32_t BGP_MSG_CONFED_PEER_EXISTS = 263;
inline constexpr uint32_t BGP_MSG_CONFED_PEER_NOT_FOUND = 264;
inline constexpr uint32_t BGP_MSG_INVALID_CHARS = 265;
inline constexpr uint32_t BGP_MSG_CIDR_MASK = 266;
inline constexpr uint32_t BGP_MSG_INVALID_MASK = 267;
inline constexpr uint32_t BGP_MSG_PEER_LIMIT = 269;
inline constexpr uint32_t BGP_MSG_NO_FILTER = 270;
inline constexpr uint32_t BGP_MSG_CONFED_IS_AS = 271;
inline constexpr uint32_t BGP_MSG_CONFED_IS_ID = 272;
inline constexpr uint32_t BGP_MSG_NO_LOCAL_AS = 273;
inline constexpr uint32_t BGP_MSG_NO_CONFED_ID = 274;
inline constexpr uint32_t BGP_MSG_NEEDS_PASSWORD = 275;
inline constexpr uint32_t BGP_MSG_PASSWORD_NOT_CLEARED = 276;
inline constexpr uint32_t BGP_MSG_NO_ROUTE_MAP = 277;
inline constexpr uint32_t BGP_MSG_EXISTS = 278;
inline constexpr uint32_t BGP_MSG_CONFED_ID_IS_PEER = 279;
inline constexpr uint32_t BGP_MSG_CONFED_ID_NONE = 280;
inline constexpr uint32_t BGP_MSG_IMPORT_MAP_USED = 281;
inline constexpr uint32_t BGP_MSG_HOLD_ZERO = 282;
inline constexpr uint32_t BGP_MSG_ALREADY_ENABLED = 283;
inline constexpr uint32_t BGP_MSG_ALREADY_DISABLED = 284;
inline constexpr uint32_t BGP_MSG_DEBUG_ENABLED = 285;
inline constexpr uint32_t BGP_MSG_DEBUG_NOT_ENABLED = 286;
inline constexpr uint32_t BGP_MSG_NO_PEERS_DEFINED = 287;
inline constexpr uint32_t BGP_MSG_INCONSISTENT = 288;
// Route flap damping's messages.
inline constexpr uint32_t BGP_MSG_DAMP_MUST_DISABLE = 293;
inline constexpr uint32_t BGP_MSG_DAMP_REUSE_ABOVE = 294;
inline constexpr uint32_t BGP_MSG_DAMP_ALREADY_ENABLED = 295;
inline constexpr uint32_t BGP_MSG_DAMP_ALREADY_DISABLED = 296;
inline constexpr uint32_t BGP_MSG_DAMP_DISABLE_ERROR = 297;
inline constexpr uint32_t BGP_MSG_DAMP_ENABLE_ERROR = 298;
inline constexpr uint32_t BGP_MSG_DAMP_SET_DEFINED = 299;
inline constexpr uint32_t BGP_MSG_DAMP_SET_MISSING = 300;
inline constexpr uint32_t BGP_MSG_DAMP_NO_SETS = 301;
inline constexpr uint32_t BGP_MSG_DAMP_INDEX_HIGH = 302;
inline constexpr uint32_t BGP_MSG_DAMP_SET_ALREADY_ENABLED = 303;
inline constexpr uint32_t BGP_MSG_DAMP_SET_ALREADY_DISABLED = 304;
inline constexpr uint32_t BGP_MSG_DAMP_SET_DISABLE_ERROR = 305;
inline constexpr uint32_t BGP_MSG_DAMP_SET_ENABLE_ERROR = 306;
inline constexpr uint32_t BGP_MSG_DAMP_SET_RESET_ERROR = 307;
inline constexpr uint32_t BGP_MSG_DAMP_SET_RESET = 308;
inline constexpr uint32_t BGP_MSG_DAMP_SET_ENABLED = 309;
inline constexpr uint32_t BGP_MSG_SET_DAMPING = 310;
inline constexpr uint32_t BGP_MSG_DAMP_SET_NOT_ENABLED = 311;
inline constexpr uint32_t BGP_MSG_DAMP_MUST_ENABLE = 312;
inline constexpr uint32_t BGP_MSG_DAMP_NOT_STARTED = 333;
inline constexpr uint32_t BGP_MSG_CLIENT_AS = 313;
inline constexpr uint32_t BGP_MSG_THROUGH_TEMPLATE = 314;
inline constexpr uint32_t BGP_MSG_SWITCH_ENABLED = 315;
inline constexpr uint32_t BGP_MSG_SWITCH_DISABLED = 316;
inline constexpr uint32_t BGP_MSG_NO_LOCAL_INTERFACE = 317;
inline constexpr uint32_t BGP_MSG_OWN_ADDRESS = 322;
inline constexpr uint32_t BGP_MSG_PRIVATE_AS_IBGP = 323;
inline constexpr uint32_t BGP_MSG_PRIVATE_AS_GLOBAL = 324;
inline constexpr uint32_t BGP_MSG_REMOTE_AS_IN_USE = 326;
inline constexpr uint32_t BGP_MSG_THRESHOLD = 327;
inline constexpr uint32_t BGP_MSG_BACKOFF_DISABLED = 328;
inline constexpr uint32_t BGP_MSG_BACKOFF_ENABLED = 330;
inline constexpr uint32_t BGP_MSG_THRESHOLD_FAILED = 331;
inline constexpr uint32_t BGP_MSG_BACKOFF_TOO_LOW = 332;

// ---------------------------------------------------------------------------
// The flag of a peer's soft-inbound request, as bgppeersoft.cpp reads it:
// a changed inbound policy sets it.
inline constexpr uint16_t BGP_CMD_SOFT_INBOUND_MARK = 0x1;

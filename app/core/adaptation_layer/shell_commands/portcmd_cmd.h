// The Asyn commands' shared parts: the parameter ids and tables, the
// parameter block one command line fills, its start and parameter
// callbacks, and the checks the commands share on the issuing session.
#pragma once

#include <cstdint>

#include "portcmd_int.h"
#include "shim_asyn.h"
#include "utlmsg.h"

struct cmdContextT;

// Parameter ids (the parser files each value under its id).
enum : uint8_t {
    ASYN_PARAM_ATTENTION = 2,
    ASYN_PARAM_CDCONTROL = 3,
    ASYN_PARAM_COUNTERS = 5,
    ASYN_PARAM_DATABITS = 6,
    ASYN_PARAM_DTRCONTROL = 7,
    ASYN_PARAM_ECHO = 8,
    ASYN_PARAM_FLOW = 9,
    ASYN_PARAM_HISTORY = 10,
    ASYN_PARAM_MANAGER = 13,
    ASYN_PARAM_NAME = 14,
    ASYN_PARAM_PAGE = 15,
    ASYN_PARAM_PARITY = 17,
    ASYN_PARAM_ASYN = 18,
    ASYN_PARAM_PROMPT = 19,
    ASYN_PARAM_SERVICE = 21,
    ASYN_PARAM_SPEED = 22,
    ASYN_PARAM_STOPBITS = 23,
    ASYN_PARAM_SUMMARY = 24,
    ASYN_PARAM_TYPE = 26,
    ASYN_PARAM_IPADDRESS = 30,
    ASYN_PARAM_IPXNETWORK = 31,
    ASYN_PARAM_SECURE = 32,
    ASYN_PARAM_MTU = 33,
    ASYN_PARAM_MAXOQLEN = 34,
    ASYN_PARAM_DEFAULTSERV = 36,
    ASYN_PARAM_INFLOW = 37,
    ASYN_PARAM_OUTFLOW = 38,
    ASYN_PARAM_LOGIN = 39,
    ASYN_PARAM_ENABLE = 40,
    ASYN_PARAM_TIMEOUT = 41,
    ASYN_PARAM_IDLETIMEOUT = 42,
    ASYN_PARAM_SHELLSERVER = 43,
    ASYN_PARAM_COUNT = 44,
};

constexpr uint64_t asynParamBit(uint32_t id) { return uint64_t{1} << id; }

// The ATTENTION value of a control character: 0x100 + its code (^A 1 .. ^[ 27).
inline constexpr uint32_t ASYN_ATTENTION_CONTROL = 0x100;

// The parameters of one command line.
struct asynCmdBlockT {
    uint32_t port;      // ASYN=n, or ASYN_PORT_ALL
    uint8_t portGiven;  // ASYN came with a value
    uint64_t given;     // asynParamBit of every parameter given
    uint64_t accepted;  // the ids the command takes
    uint8_t seen[ASYN_PARAM_COUNT];
    uint32_t attention;  // NONE 0, BREAK 1, or ASYN_ATTENTION_CONTROL + code
    uint8_t cdControl;
    uint8_t dataBits;
    uint8_t dtrControl;
    uint8_t echo;
    uint8_t flow;     // FLOW
    uint8_t inFlow;   // INFLOW
    uint8_t outFlow;  // OUTFLOW, 0..2
    uint8_t history;
    uint32_t page;
    uint8_t parity;
    uint8_t promptMode;
    uint8_t speed;
    uint8_t stopBits;
    uint8_t terminalType;
    uint8_t secure;
    uint8_t defaultService;
    uint8_t login;
    uint8_t enableMode;
    uint16_t counters;  // COUNTERS selection
    char name[ASYN_TEXT_SIZE];
    char prompt[ASYN_TEXT_SIZE];
    char service[ASYN_TEXT_SIZE];
    uint32_t ipAddress;
    uint32_t ipxNetwork;
    uint32_t mtu;
    uint32_t txQueueLimit;
    uint32_t enableTimeout;
    uint32_t idleTimeout;
    uint32_t shellServer;
};

// SET ASYN's parameters; those of ENABLE, DISABLE, PURGE, RESET and SHOW
// ASYN; those of SET and SHOW MANAGER ASYN.
extern const utlCmdParamT asynSetParams_g[];
extern const utlCmdParamT asynCmdParams_g[];
extern const utlCmdParamT asynManagerParams_g[];

asynCmdBlockT *asynCmdBlockGet(cmdContextT *context);
// Start callback: clears the block, remembers the module and the issuer.
int32_t asynCmdBegin(cmdContextT *context, const utlCmdRecordT *record);
// Parameter callback: a repeated parameter gets common message 0, an id the
// command does not take common message 1.
int32_t asynCmdStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                     const void *value, uint32_t size, uint32_t op);

// True when exactly these parameters (and no others) were given.
inline bool asynCmdGivenOnly(const asynCmdBlockT *block, uint64_t allowed)
{
    return (block->given & ~allowed) == 0;
}
inline bool asynCmdGiven(const asynCmdBlockT *block, uint32_t id) { return block->seen[id] != 0; }

// The issuer's privilege (the command processor's word for the line).
bool asynCmdPrivileged(const cmdContextT *context);
// The asyn port of the issuing session when it is an asyn-port session
// (true), else false.
bool asynCmdIssuerPort(uint32_t handle, uint32_t *port);
// True when the issuer is the port's own terminal-server session.
bool asynCmdOwnPort(uint32_t handle, uint32_t port);
// The port's terminal session, 0 when it has none.
uint32_t asynCmdPortTty(uint32_t port);

// A session assigned to a service (session state 2).
inline constexpr uint32_t ASYN_SESSION_ASSIGNED = 2;
// The common messages the commands print.
inline constexpr uint32_t ASYN_MSG_COMMON_INTERNAL = 1;
inline constexpr uint32_t ASYN_MSG_COMMON_OK = 3;
inline constexpr uint32_t ASYN_MSG_COMMON_MISSING = 7;

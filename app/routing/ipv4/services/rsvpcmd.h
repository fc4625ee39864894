// The RSVP commands: the parameter block every RSVP command record fills
// through its callbacks, the value parsers of the interface and proxy
// parameters, the module's messages, the handlers and the records the
// verbs' RSVP entries point at.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "rsvpint.h"
#include "utlcmd.h"
#include "utlmsg.h"

// Parameter numbers (the descriptors' ids and the block's slots).
enum : uint8_t {
    RSVP_P_RSVP = 0,  // the RSVP keyword of every record
    RSVP_P_DEBUG = 1,
    RSVP_P_INTERFACE = 2,
    RSVP_P_PROXY = 3,
    RSVP_P_ENCAPSULATION = 4,
    RSVP_P_MAXBANDWIDTH = 5,
    RSVP_P_TYPE = 6,
    RSVP_P_SESSION = 7,
    RSVP_P_SMASK = 8,
    RSVP_P_PATH = 9,
    RSVP_P_PMASK = 10,
    RSVP_P_TSPEC = 11,
    RSVP_P_TIMEOUT = 12,
    RSVP_P_STYLE = 13,
    RSVP_P_FLOWSPEC = 14,
    RSVP_P_COUNTER = 15,
    RSVP_P_RESV = 16,  // SHOW RSVP RESV and RESERVATION
};
inline constexpr uint32_t RSVP_CMD_SLOTS = 17;

// An INTERFACE value: the MIB interface index the RSVP records are found by
// (RSVP_IF_DYNAMIC for DYNAMIC), and for an IP interface its index,
// interface id and logical number.
struct rsvpCmdInterfaceT {
    uint32_t mibIfIndex;
    uint32_t ipIntIndex;
    interfaceIdT ifId;
    uint32_t logical;
};

// A SESSION value: protocol, address and destination port range.
struct rsvpCmdSessionT {
    uint32_t protocol;
    uint32_t address;
    uint32_t portLow;
    uint32_t portHigh;
};

// A PATH value: sender address and source port range.
struct rsvpCmdSenderT {
    uint32_t address;
    uint32_t portLow;
    uint32_t portHigh;
};

// A TSPEC or FLOWSPEC value: the service (FLOWSPEC only) and r, b, p, m, M.
struct rsvpCmdBucketT {
    uint32_t service;
    uint32_t values[5];
};

// One RSVP command line's parameters, cleared by the record's begin callback.
struct rsvpCmdParamsT {
    uint8_t given[RSVP_CMD_SLOTS];   // by parameter number
    uint8_t valued[RSVP_CMD_SLOTS];  // a value came with the keyword
    uint32_t creating;               // CREATE RSVP: PROXY names a new entry
    uint32_t debug;                  // DEBUG option bits (ALL without a value)
    rsvpCmdInterfaceT interface;
    char proxy[RSVP_PROXY_NAME_MAX + 1];
    rsvpProxyEntryT *entry;          // the existing entry PROXY names
    uint32_t encapUdp;
    uint32_t maxBandwidth;
    uint32_t type;
    rsvpCmdSessionT session;
    uint32_t sessionMask;
    rsvpCmdSenderT sender;
    uint32_t senderMask;
    rsvpCmdBucketT tspec;
    uint32_t timeout;
    uint32_t style;
    rsvpCmdBucketT flowspec;
};

// The parameter block of the line the context runs.
rsvpCmdParamsT *rsvpCmdParams(cmdContextT *context);
// Begin callbacks: the block cleared (CREATE's also marks the line as
// naming a new proxy entry); 1.
int32_t rsvpCmdParamsInit(cmdContextT *context, const utlCmdRecordT *record);
int32_t rsvpCmdParamsInitCreate(cmdContextT *context, const utlCmdRecordT *record);
// The store callback of every RSVP record: 1, or 0 after the message of a
// parameter given twice, a value COUNTER does not take, or a PROXY name
// without an entry.
int32_t rsvpCmdParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                          uint32_t size, uint32_t op);
bool rsvpCmdGiven(const rsvpCmdParamsT *params, uint32_t number);
bool rsvpCmdValued(const rsvpCmdParamsT *params, uint32_t number);

// The custom value parsers (descriptor type 10): each reports "Parameter %s
// has been entered with incorrect syntax" on a value it cannot read, the
// interface parser "Invalid interface" for a name that is no IP interface
// (and gives an IP interface without an RSVP record one).
int32_t rsvpCmdInterfaceParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                              utlCmdItemT *item);
int32_t rsvpCmdSessionParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                            utlCmdItemT *item);
int32_t rsvpCmdSenderParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                           utlCmdItemT *item);
int32_t rsvpCmdTspecParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                          utlCmdItemT *item);
int32_t rsvpCmdFlowspecParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                             utlCmdItemT *item);

// Common message numbers the commands print.
inline constexpr uint32_t RSVP_CMSG_INTERNAL = 1;
inline constexpr uint32_t RSVP_CMSG_SUCCESS = 3;
inline constexpr uint32_t RSVP_CMSG_INVALID_INTERFACE = 4;
inline constexpr uint32_t RSVP_CMSG_NO_VALUES = 5;         // %s
inline constexpr uint32_t RSVP_CMSG_MISSING = 7;
inline constexpr uint32_t RSVP_CMSG_VALUE_REQUIRED = 10;   // %s
inline constexpr uint32_t RSVP_CMSG_EXCLUSIVE = 46;        // %s
inline constexpr uint32_t RSVP_CMSG_NEEDS = 47;            // %s, %s
inline constexpr uint32_t RSVP_CMSG_ALREADY_ENABLED = 54;  // %m
inline constexpr uint32_t RSVP_CMSG_ALREADY_DISABLED = 55; // %m
inline constexpr uint32_t RSVP_CMSG_NONE = 58;             // %s
inline constexpr uint32_t RSVP_CMSG_REQUIRED = 59;         // %s
inline constexpr uint32_t RSVP_CMSG_NOT_FOUND = 61;        // %s
inline constexpr uint32_t RSVP_CMSG_EXISTS = 63;           // %s
inline constexpr uint32_t RSVP_CMSG_SYNTAX = 66;           // %s
inline constexpr uint32_t RSVP_CMSG_EXCLUSIVE_PAIR = 93;   // %s, %s
// The module's own messages.
inline constexpr uint32_t RSVP_MSG_PROXY_TYPE = 256;       // %s, %s

// The texts the messages take as their argument.
inline constexpr char RSVP_TEXT_PROXY_ENTRY[] = "RSVP proxy entry";

// A message of module 76 (common below 256) with the severity its number
// has, to the command's output.
void rsvpCmdMessage(const cmdContextT *context, uint32_t number, ...);
// Common message 3; 1.
int32_t rsvpCmdDone(const cmdContextT *context);
// The RSVP interface record of the line's INTERFACE (the template for
// DYNAMIC); nullptr after message 10 when INTERFACE came without a value.
rsvpInterfaceT *rsvpCmdInterfaceRecord(const cmdContextT *context, const rsvpCmdParamsT *params);

// The handlers of the records: 1 when done, 0 after the message of a refusal.
int32_t rsvpCmdEnable(cmdContextT *context, const utlCmdRecordT *record);
int32_t rsvpCmdDisable(cmdContextT *context, const utlCmdRecordT *record);
int32_t rsvpCmdSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t rsvpCmdCreate(cmdContextT *context, const utlCmdRecordT *record);
int32_t rsvpCmdDestroy(cmdContextT *context, const utlCmdRecordT *record);
int32_t rsvpCmdReset(cmdContextT *context, const utlCmdRecordT *record);
int32_t rsvpCmdShow(cmdContextT *context, const utlCmdRecordT *record);
// The proxy forms of ENABLE, DISABLE and SET RSVP (PROXY given).
int32_t rsvpCmdProxyEnable(cmdContextT *context, const rsvpCmdParamsT *params, uint32_t on);
int32_t rsvpCmdProxySet(cmdContextT *context, const rsvpCmdParamsT *params);

// The displays of SHOW RSVP, to the handle.
void rsvpShowGlobal(utlPrintHandleT out);
void rsvpShowCounters(utlPrintHandleT out);
// One interface's row (the template's for DYNAMIC), or every row; 0 when
// there was nothing to show.
uint32_t rsvpShowInterfaces(utlPrintHandleT out, const rsvpInterfaceT *only);
// 0 when there was no state to show.
uint32_t rsvpShowPaths(utlPrintHandleT out);
uint32_t rsvpShowResvs(utlPrintHandleT out);
// Every entry, or the one given.
void rsvpShowProxy(utlPrintHandleT out, const rsvpProxyEntryT *only);
void rsvpShowProxyCounters(utlPrintHandleT out);

// Texts the displays, the debug lines and the configuration share.
// The session column text padded to 27 characters, or 27 blanks.
void rsvpShowSessionColumn(utlPrintHandleT out, const rsvpSessionT *session, bool blank);
// "[t,r,b,p,m,M]" of a TSPEC (zeros for none, or a body too short).
void rsvpShowTspec(utlPrintHandleT out, const rsvpTspecT *tspec);
// "[cl,r,b,p,m,M]" of a flowspec, with "Inf" for an infinite peak rate
// and R and S for the Guaranteed service (zeros for none).
void rsvpShowFlowspec(utlPrintHandleT out, const rsvpFlowspecT *flowspec);
// A filter list as "a.b.c.d:port, ...", "None" when empty.
void rsvpShowFilters(utlPrintHandleT out, utlListT filters);
// "WF", "FF", "SE", or two blanks.
const char *rsvpStyleName(uint32_t style);
// A proxy entry's session "TCP,a.b.c.d/p-q" with its full port range, or
// with the ports the configuration writes (none for TCP and UDP over
// 0..65535, none for other protocols over 0..0).
void rsvpShowProxySession(utlPrintHandleT out, const rsvpProxyEntryT *entry, bool full);
// A RESV entry's flowspec "[cl,r,b,p,m,M]" ("??" for a service other
// than Controlled-Load).
void rsvpShowProxyFlowspec(utlPrintHandleT out, const rsvpProxyEntryT *entry);

// A 32-bit word of an object body (network order), and a single float of
// it as a whole number: truncated, negative and not-a-number as 0, at or
// above 2^32 (infinity too) as 2^32 - 1.
uint32_t rsvpBodyWord(const uint8_t *at);
uint32_t rsvpBodyFloatWord(const uint8_t *at);

// The handle of the debug port while a global option of the category is
// on, else RSVP_DEBUG_HANDLE_NONE.
uint32_t rsvpDebugOut(uint32_t category);

// The records under the verbs' RSVP entries.
extern const utlCmdRecordT rsvpCmdCreateRecord_g;
extern const utlCmdRecordT rsvpCmdDestroyRecord_g;
extern const utlCmdRecordT rsvpCmdDisableRecord_g;
extern const utlCmdRecordT rsvpCmdEnableRecord_g;
extern const utlCmdRecordT rsvpCmdResetRecord_g;
extern const utlCmdRecordT rsvpCmdSetRecord_g;
extern const utlCmdRecordT rsvpCmdShowRecord_g;

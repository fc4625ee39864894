// The IP filter commands' private face: their parameter block, the value
// tables the parser and the configuration writer share, the port and ICMP
// name tables and the handlers of ADD, SET, DELETE and SHOW IP FILTER.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "ipgfilt.h"
#include "utlcmd.h"

// Parameter ids; the flags word of the block has bit (1 << id) for each.
enum : uint8_t {
    IP_FILT_P_FILTER = 0,
    IP_FILT_P_TYPE,
    IP_FILT_P_SOURCE,
    IP_FILT_P_DESTINATION,
    IP_FILT_P_SMASK,
    IP_FILT_P_DMASK,
    IP_FILT_P_ACTION,
    IP_FILT_P_POLICY,
    IP_FILT_P_PRIORITY,
    IP_FILT_P_ENTRY,
    IP_FILT_P_SPORT,
    IP_FILT_P_DPORT,
    IP_FILT_P_PROTOCOL,
    IP_FILT_P_SESSION,
    IP_FILT_P_LOG,
    IP_FILT_P_ICMPTYPE,
    IP_FILT_P_ICMPCODE,
    IP_FILT_P_OPTIONS,
    IP_FILT_P_SIZE,
    IP_FILT_P_IDS,
};

constexpr uint32_t ipFilterCmdFlag(uint32_t id) { return 1u << id; }

inline constexpr uint32_t IP_FILT_F_FILTER = ipFilterCmdFlag(IP_FILT_P_FILTER);
inline constexpr uint32_t IP_FILT_F_TYPE = ipFilterCmdFlag(IP_FILT_P_TYPE);
inline constexpr uint32_t IP_FILT_F_SOURCE = ipFilterCmdFlag(IP_FILT_P_SOURCE);
inline constexpr uint32_t IP_FILT_F_DESTINATION = ipFilterCmdFlag(IP_FILT_P_DESTINATION);
inline constexpr uint32_t IP_FILT_F_SMASK = ipFilterCmdFlag(IP_FILT_P_SMASK);
inline constexpr uint32_t IP_FILT_F_DMASK = ipFilterCmdFlag(IP_FILT_P_DMASK);
inline constexpr uint32_t IP_FILT_F_ACTION = ipFilterCmdFlag(IP_FILT_P_ACTION);
inline constexpr uint32_t IP_FILT_F_POLICY = ipFilterCmdFlag(IP_FILT_P_POLICY);
inline constexpr uint32_t IP_FILT_F_PRIORITY = ipFilterCmdFlag(IP_FILT_P_PRIORITY);
inline constexpr uint32_t IP_FILT_F_ENTRY = ipFilterCmdFlag(IP_FILT_P_ENTRY);
inline constexpr uint32_t IP_FILT_F_SPORT = ipFilterCmdFlag(IP_FILT_P_SPORT);
inline constexpr uint32_t IP_FILT_F_DPORT = ipFilterCmdFlag(IP_FILT_P_DPORT);
inline constexpr uint32_t IP_FILT_F_PROTOCOL = ipFilterCmdFlag(IP_FILT_P_PROTOCOL);
inline constexpr uint32_t IP_FILT_F_SESSION = ipFilterCmdFlag(IP_FILT_P_SESSION);
inline constexpr uint32_t IP_FILT_F_LOG = ipFilterCmdFlag(IP_FILT_P_LOG);
inline constexpr uint32_t IP_FILT_F_ICMPTYPE = ipFilterCmdFlag(IP_FILT_P_ICMPTYPE);
inline constexpr uint32_t IP_FILT_F_ICMPCODE = ipFilterCmdFlag(IP_FILT_P_ICMPCODE);
inline constexpr uint32_t IP_FILT_F_OPTIONS = ipFilterCmdFlag(IP_FILT_P_OPTIONS);
inline constexpr uint32_t IP_FILT_F_SIZE = ipFilterCmdFlag(IP_FILT_P_SIZE);
// ACTION, POLICY and PRIORITY share the entry's action byte.
inline constexpr uint32_t IP_FILT_F_ACTIONS = IP_FILT_F_ACTION | IP_FILT_F_POLICY | IP_FILT_F_PRIORITY;
// What a routing filter's entry may name (TYPE only on ADD).
inline constexpr uint32_t IP_FILT_F_ROUTING =
    IP_FILT_F_FILTER | IP_FILT_F_TYPE | IP_FILT_F_SOURCE | IP_FILT_F_SMASK | IP_FILT_F_ENTRY | IP_FILT_F_ACTION;

// Limits of the values.
inline constexpr uint32_t IP_FILT_NUMBER_MAX = IP_FILTER_COUNT - 1;
inline constexpr uint32_t IP_FILT_ENTRY_NUMBER_MAX = 0xFFFFFFFE;
inline constexpr uint32_t IP_FILT_ENTRY_ALL = 0xFFFFFFFF;      // DELETE's ENTRY=ALL
inline constexpr uint32_t IP_FILT_POLICY_MAX = 15;
inline constexpr uint32_t IP_FILT_LOG_BYTES_MIN = 4;
inline constexpr uint32_t IP_FILT_LOG_BYTES_MAX = 1600;
inline constexpr uint32_t IP_FILT_SIZE_MAX = 65535;
inline constexpr uint32_t IP_FILT_ICMP_MAX = 255;
inline constexpr uint32_t IP_FILT_PORT_MAX = 65535;
inline constexpr uint32_t IP_FILT_PROTOCOL_MAX = 65534;
inline constexpr uint32_t IP_FILT_PROTOCOL_ICMP = 1;
inline constexpr uint32_t IP_FILT_PROTOCOL_TCP = 6;
inline constexpr uint32_t IP_FILT_PROTOCOL_UDP = 17;

// One command line's parameters: which ids were given, their flags, and the
// entry they describe.
struct ipFilterCmdParamsT {
    uint8_t seen[IP_FILT_P_IDS];
    uint32_t flags;              // ipFilterCmdFlag(id) for each id given with a value
    uint16_t filter;
    uint8_t filterGiven;
    uint32_t type;               // IP_FILTER_TYPE_*
    uint32_t entryNumber;        // IP_FILTER_ENTRY_APPEND when not given; ALL on DELETE
    ipFilterEntryT entry;        // the template (links null)
    uint8_t portKeyword;         // SPORT or DPORT was given as a port name
};

// The block of the command being parsed.
ipFilterCmdParamsT *ipFilterCmdParams(cmdContextT *context);
inline bool ipFilterCmdGiven(const ipFilterCmdParamsT *params, uint32_t flags)
{
    return (params->flags & flags) != 0;
}

// The value tables, shared with the configuration writer.
extern const utlKeywordT ipFilterTypeValues_g[];
extern const utlKeywordT ipFilterActionValues_g[];
extern const utlKeywordT ipFilterProtocolValues_g[];
extern const utlKeywordT ipFilterSessionValues_g[];
extern const utlKeywordT ipFilterPriorityValues_g[];
extern const utlKeywordT ipFilterIcmpTypeValues_g[];
extern const utlKeywordT ipFilterIcmpCodeValues_g[];

// SPORT and DPORT: a range lo:hi (or one number) of digits, or a port name
// for that one port; stores the pair {low, high}.
int32_t ipFilterPortParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                          utlCmdItemT *item);
// The name of a well-known port (upper case), or nullptr.
const char *ipFilterPortName(uint32_t port);

// The handlers.
int32_t ipFilterCmdAdd(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipFilterCmdSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipFilterCmdDelete(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipFilterCmdShow(cmdContextT *context, const utlCmdRecordT *record);

// Rules shared by ADD and SET, each false after its message: the protocol's
// rules for ports, session and ICMP type and code of the entry (portsMessage
// is ADD's 311 or SET's 310), and the pattern check of both address parts.
bool ipFilterCmdProtocolRules(const cmdContextT *context, ipFilterEntryT *entry, uint32_t portsMessage);
bool ipFilterCmdPatternsCheck(const cmdContextT *context, ipFilterEntryT *entry, uint32_t routing);
// After a change of a filter's entries: the flows that used it are released,
// the route table learns whether filters are in use, and BGP re-reads a
// routing filter.
void ipFilterCmdChanged(uint32_t filter);
// The default mask of an address part given without its mask.
constexpr uint32_t ipFilterCmdDefaultMask(uint32_t address) { return address != 0 ? 0xFFFFFFFF : 0; }
// A port range meaning any port.
constexpr bool ipFilterCmdPortsAny(uint32_t low, uint32_t high)
{
    return low == IP_FILTER_PORT_ANY && high == IP_FILTER_PORT_ANY;
}

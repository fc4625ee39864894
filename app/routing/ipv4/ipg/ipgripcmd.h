// The RIP commands' own parameter block, filled by the parser for ADD, SET,
// DELETE and SHOW IP RIP and SET and SHOW IP RIPTIMER, and the records the
// IP command tables point to.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "ipgripint.h"
#include "ipgroutemap.h"
#include "utlcmd.h"

// Parameter ids.
enum : uint8_t {
    IP_RIP_P_RIP = 0,
    IP_RIP_P_REDISTRIBUTE,
    IP_RIP_P_INTERFACE,
    IP_RIP_P_IPADDRESS,
    IP_RIP_P_NEWIPADDRESS,
    IP_RIP_P_SEND,
    IP_RIP_P_RECEIVE,
    IP_RIP_P_DEMAND,
    IP_RIP_P_AUTHENTICATION,
    IP_RIP_P_PASSWORD,
    IP_RIP_P_STATICEXPORT,
    IP_RIP_P_NEXTHOP,
    IP_RIP_P_POISONREVERSE,
    IP_RIP_P_PROTOCOL,
    IP_RIP_P_ROUTEMAP,
    IP_RIP_P_LIMIT,
    IP_RIP_P_METRIC,
    IP_RIP_P_SUBNET,
    IP_RIP_P_COUNTER,
    IP_RIP_P_RIPTIMER,
    IP_RIP_P_UPDATE,
    IP_RIP_P_INVALID,
    IP_RIP_P_HOLDDOWN,
    IP_RIP_P_FLUSH,
    IP_RIP_P_IDS,
};

// The longest password read from the line (the rest is not looked at);
// IP_RIP_PASSWORD_MAX characters of it are kept.
inline constexpr uint32_t IP_RIP_CMD_PASSWORD_READ = 64;
// Message arguments shared by the commands and the show.
inline constexpr const char *IP_RIP_TEXT_NEIGHBOUR = "RIP neighbour";
inline constexpr const char *IP_RIP_TEXT_INTERFACE = "INTERFACE";

// COUNTER's values.
inline constexpr uint32_t IP_RIP_COUNTER_DETAIL = 1;
inline constexpr uint32_t IP_RIP_COUNTER_SUMMARY = 2;

struct ipRipCmdParamsT {
    uint8_t seen[IP_RIP_P_IDS];
    uint8_t valued[IP_RIP_P_IDS];
    uint32_t ifId, logNumber;     // logNumber all ones when the name has none
    uint32_t address, newAddress, nextHop;
    uint32_t send, receive, demand, auth, staticExport, poison;
    char password[IP_RIP_PASSWORD_MAX + 1];  // the first 16 characters
    uint32_t passwordLength;                     // as typed (up to the read limit)
    uint32_t protocol;
    char routeMap[IP_ROUTE_MAP_NAME_MAX + 1];
    uint32_t limit, metric, subnet;
    uint32_t counter;
    uint32_t update, invalid, holddown, flush;
};
extern ipRipCmdParamsT ipRipCmd_g;

inline bool ipRipCmdSeen(uint32_t id) { return id < IP_RIP_P_IDS && ipRipCmd_g.seen[id] != 0; }
inline bool ipRipCmdValued(uint32_t id) { return id < IP_RIP_P_IDS && ipRipCmd_g.valued[id] != 0; }

// The records of the IP command tables' RIP and RIPTIMER rows.
extern const utlCmdRecordT ipRipAddRecord_g;
extern const utlCmdRecordT ipRipSetRecord_g;
extern const utlCmdRecordT ipRipDeleteRecord_g;
extern const utlCmdRecordT ipRipShowRecord_g;
extern const utlCmdRecordT ipRipTimerSetRecord_g;
extern const utlCmdRecordT ipRipTimerShowRecord_g;

// Prints an IP module message to the session of the command.
void ipRipCmdMsg(const cmdContextT *context, uint32_t severity, uint32_t number, ...);

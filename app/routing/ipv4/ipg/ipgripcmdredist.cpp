// ADD, SET and DELETE IP RIP REDISTRIBUTE: the protocols whose routes RIP
// advertises (only BGP), each with its route map, metric, subnet rule and
// per-update limit.
#include <cstring>
#include <new>

#include "ipg.h"
#include "ipgripcmd.h"
#include "ipgripint.h"
#include "ipgroutemap.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t ERROR_f = UTL_MSG_SEVERITY_ERROR;
constexpr uint32_t INFO_f = UTL_MSG_SEVERITY_INFO;
constexpr uint32_t MSG_MUST_SPECIFY_f = 257;
constexpr uint32_t MSG_EXISTS_f = 264;
constexpr uint32_t MSG_NOT_FOUND_f = 266;
constexpr uint32_t MSG_DELETED_f = 272;
constexpr uint32_t MSG_ADDED_f = 275;
constexpr uint32_t MSG_UPDATED_f = 282;

constexpr const char *NEED_PROTOCOL_f = "PROTOCOL";
constexpr const char *ENTRY_f = "RIP redistribute";
constexpr const char *ADDED_f = "RIP redistribution";
constexpr const char *ROUTEMAP_f = "Specified ROUTEMAP";

// PROTOCOL given with a value; 0 after the message.
uint32_t protocolGiven_f(const cmdContextT *context)
{
    if (!ipRipCmdValued(IP_RIP_P_PROTOCOL)) {
        ipRipCmdMsg(context, ERROR_f, MSG_MUST_SPECIFY_f, NEED_PROTOCOL_f);
        return 0;
    }
    return 1;
}

// A ROUTEMAP given with a name names an existing route map; 0 after the message.
uint32_t routeMapKnown_f(const cmdContextT *context)
{
    if (ipRipCmdValued(IP_RIP_P_ROUTEMAP) && ipRouteMapExists(ipRipCmd_g.routeMap) == 0) {
        ipRipCmdMsg(context, ERROR_f, MSG_NOT_FOUND_f, ROUTEMAP_f);
        return 0;
    }
    return 1;
}

void routeMapSet_f(ipRipRedistT *entry, const char *name)
{
    std::memset(entry->routeMap, 0, sizeof entry->routeMap);
    std::memcpy(entry->routeMap, name, strnlen(name, sizeof entry->routeMap - 1));
}

void append_f(ipRipRedistT *entry)
{
    entry->next = nullptr;
    entry->prev = ipRip_g.redistLast;
    if (ipRip_g.redistLast != nullptr)
        ipRip_g.redistLast->next = entry;
    else
        ipRip_g.redistFirst = entry;
    ipRip_g.redistLast = entry;
}

void unlink_f(ipRipRedistT *entry)
{
    (entry->prev != nullptr ? entry->prev->next : ipRip_g.redistFirst) = entry->next;
    (entry->next != nullptr ? entry->next->prev : ipRip_g.redistLast) = entry->prev;
    entry->next = entry->prev = nullptr;
}

}  // namespace

int32_t ipRipRedistAddCommand(cmdContextT *context, const utlCmdRecordT *)
{
    const ipRipCmdParamsT &p = ipRipCmd_g;
    if (protocolGiven_f(context) == 0)
        return 0;
    if (ipRipRedistFind(p.protocol) != nullptr) {
        ipRipCmdMsg(context, ERROR_f, MSG_EXISTS_f, ENTRY_f);
        return 0;
    }
    if (routeMapKnown_f(context) == 0)
        return 0;
    auto *entry = new (std::nothrow) ipRipRedistT{};
    if (entry == nullptr)
        return 0;
    entry->protocol = p.protocol;
    entry->metric = ipRipCmdValued(IP_RIP_P_METRIC) ? p.metric : IP_RIP_REDIST_METRIC_OWN;
    entry->subnet = ipRipCmdValued(IP_RIP_P_SUBNET) ? p.subnet : 1;
    entry->limit = ipRipCmdValued(IP_RIP_P_LIMIT) ? p.limit : IP_RIP_REDIST_LIMIT_DEFAULT;
    routeMapSet_f(entry, ipRipCmdValued(IP_RIP_P_ROUTEMAP) ? p.routeMap : "");
    append_f(entry);
    ipRipTriggerUpdate();
    ipRipCmdMsg(context, INFO_f, MSG_ADDED_f, ADDED_f);
    return 1;
}

int32_t ipRipRedistSetCommand(cmdContextT *context, const utlCmdRecordT *)
{
    const ipRipCmdParamsT &p = ipRipCmd_g;
    if (protocolGiven_f(context) == 0 || routeMapKnown_f(context) == 0)
        return 0;
    ipRipRedistT *entry = ipRipRedistFind(p.protocol);
    if (entry == nullptr) {
        ipRipCmdMsg(context, ERROR_f, MSG_NOT_FOUND_f, ENTRY_f);
        return 0;
    }
    if (ipRipCmdSeen(IP_RIP_P_METRIC))
        entry->metric = ipRipCmdValued(IP_RIP_P_METRIC) ? p.metric : IP_RIP_REDIST_METRIC_OWN;
    if (ipRipCmdValued(IP_RIP_P_SUBNET))
        entry->subnet = p.subnet;
    if (ipRipCmdValued(IP_RIP_P_LIMIT))
        entry->limit = p.limit;
    if (ipRipCmdSeen(IP_RIP_P_ROUTEMAP))
        routeMapSet_f(entry, ipRipCmdValued(IP_RIP_P_ROUTEMAP) ? p.routeMap : "");
    entry->limitReported = 0;
    ipRipTriggerUpdate();
    ipRipCmdMsg(context, INFO_f, MSG_UPDATED_f, ENTRY_f);
    return 1;
}

int32_t ipRipRedistDeleteCommand(cmdContextT *context, const utlCmdRecordT *)
{
    if (protocolGiven_f(context) == 0)
        return 0;
    ipRipRedistT *entry = ipRipRedistFind(ipRipCmd_g.protocol);
    if (entry == nullptr) {
        ipRipCmdMsg(context, ERROR_f, MSG_NOT_FOUND_f, ENTRY_f);
        return 0;
    }
    unlink_f(entry);
    delete entry;
    ipRipTriggerUpdate();
    ipRipCmdMsg(context, INFO_f, MSG_DELETED_f, ENTRY_f);
    return 1;
}

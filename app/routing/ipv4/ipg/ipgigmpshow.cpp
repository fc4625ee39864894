// SHOW IP IGMP and SHOW IP IGMP COUNTER: the settings, each interface's
// querier state, proxy role, query timeout and groups with their ports, and
// the counters.
#include "ipgigmpint.h"
#include "ipgip.h"
#include "utllayout.h"

namespace {

constexpr uint32_t RULE_f = 80;
constexpr uint32_t ROUTER_GAP_f = 15;
constexpr const char *PROXY_NAMES_f[] = {"Off", "Upstream", "Downstream"};

// A group filter: address and mask, mask 0 for none.
struct filterT {
    uint32_t group;
    uint32_t mask;
    bool wants(uint32_t address) const { return (address & mask) == group; }
    bool given() const { return mask != 0; }
};

void ports_f(utlPrintHandleT out, const char *label, const switchPortMapT *map)
{
    char text[SWITCH_PORT_STRING_LIMIT];
    switchMakePortString(map, text, sizeof text);
    utlPrint(out, "%s%s\r\n", label, text);
}

void settings_f(utlPrintHandleT out)
{
    const igmpSettingsT &s = igmpSettings_g;
    utlPrint(out, "Default Query Interval ........... %u secs\r\n", s.queryInterval);
    utlPrint(out, "Default Timeout Interval ......... %u secs\r\n\r\n", igmpMembershipTimeoutGet());
    utlPrint(out, "Last Member Query Interval ....... %u (1/10secs)\r\n", s.lastMemberQueryInterval);
    utlPrint(out, "Last Member Query Count .......... %u \r\n", s.lastMemberQueryCount);
    utlPrint(out, "Robustness Variable .............. %u \r\n", s.robustness);
    utlPrint(out, "Query Response Interval .......... %u (1/10secs)\r\n", s.queryResponseInterval);
    utlPrint(out, "Disabled All-groups ports ........ ");
    char text[SWITCH_PORT_STRING_LIMIT];
    switchMakePortString(&igmpAllGroupsDisabled_g, text, sizeof text);
    utlPrint(out, "%s\r\n\r\n", text);
}

// One group of the interface's list with its ports.
void groupShow_f(utlPrintHandleT out, const ipIntT *ipInt, const igmpGroupT *entry)
{
    const bool isStatic = entry->remaining == IGMP_TIME_INFINITE;
    if (isStatic)
        utlPrint(out, "  Group. %I    Static association           Refresh time Infinity\r\n", entry->group, 1u);
    else
        utlPrint(out, "  Group. %I    Last Adv. %I    Refresh time %u secs\r\n", entry->group, 1u,
                 entry->lastReporter, 1u, entry->remaining);
    if (igmpVidOf(ipInt) == 0)
        return;
    if (entry->snoopGroup != nullptr) {
        ports_f(out, "  Ports  ", &entry->snoopGroup->portMap);
        if (isStatic) {
            switchPortMapT statics{};
            igmpStaticPortsGet(&statics, ipInt->ifId, entry->group, IGMP_FILTER_NONE);
            ports_f(out, "  Static Ports  ", &statics);
        }
        utlPrint(out, "\r\n");
    } else if (isStatic) {
        utlPrint(out, igmpSnoopEnabled() != 0 ? "  Static Ports  None\r\n\r\n"
                                              : "  Static Ports  All VLAN member ports\r\n\r\n");
    }
}

void staticsShow_f(utlPrintHandleT out, const ipIntT *ipInt, const filterT &filter)
{
    utlPrint(out, "  User-created static IGMP associations:\r\n");
    utlPrint(out, "  --------------------------------------\r\n");
    for (const igmpStaticT *record = igmpStaticNext(nullptr); record != nullptr; record = igmpStaticNext(record)) {
        if (record->ifId != ipInt->ifId || !filter.wants(record->group))
            continue;
        utlPrint(out, "  Group. %I    Static association           Refresh time Infinity\r\n", record->group, 1u);
        ports_f(out, "  Static Ports  ", &record->ports);
        utlPrint(out, "\r\n");
    }
}

void interfaceShow_f(utlPrintHandleT out, const ipIntT *ipInt, const filterT &filter)
{
    const igmpInterfaceT *record = ipInt->igmp;
    utlPrint(out, "Interface Name ..................... %i%s\r\n", ipInt->ifId, 0, record->querier != 0 ? "(DR)" : "");
    utlPrint(out, "IGMP Status ........................ %s\r\n", ipInt->igmpActive != 0 ? "Enabled" : "Disabled");
    if (record->querier == 0)
        utlPrint(out, "Other Querier timeout .............. %u secs\r\n",
                 utlTimerRemainingGet(&record->otherQuerierTimer));
    utlPrint(out, "IGMP Proxy ......................... %s\r\n",
             PROXY_NAMES_f[ipInt->igmpProxy <= IGMP_PROXY_DOWNSTREAM ? ipInt->igmpProxy : 0]);
    if (ipInt->igmpQueryTimeout == 0)
        utlPrint(out, "General Query Reception Timeout .... None\r\n");
    else
        utlPrint(out, "General Query Reception Timeout .... %u secs\r\n", ipInt->igmpQueryTimeout);
    utlPrint(out, "Group List ......................... \r\n\r\n");
    uint32_t listed = 0;
    const igmpGroupT *routers = nullptr;
    for (const utlQueueT *at = record->groups.next; at != &record->groups; at = at->next) {
        const auto *entry = reinterpret_cast<const igmpGroupT *>(at);
        if (!filter.wants(entry->group))
            continue;
        if (entry->group == IGMP_ALL_ROUTERS) {
            routers = entry;
            continue;
        }
        groupShow_f(out, ipInt, entry);
        ++listed;
    }
    if (routers != nullptr) {
        utlPrint(out, "  All Groups%r Last Adv. %I    Refresh time %u secs\r\n", ' ', ROUTER_GAP_f,
                 routers->lastReporter, 1u, routers->remaining);
        const switchPortMapT *ports = igmpGroupPortMapGet(ipInt->index, IGMP_ALL_ROUTERS);
        if (ports != nullptr && switchPortMapIsEmpty(ports) == 0) {
            ports_f(out, "  Ports  ", ports);
            utlPrint(out, "\r\n");
        }
        ++listed;
    }
    if (listed == 0)
        utlPrint(out, filter.given() ? "  No matching group memberships.\r\n" : "  No group memberships.\r\n");
    if (igmpDebugHandle_g != 0)
        staticsShow_f(out, ipInt, filter);
    utlPrint(out, "\r\n");
}

void noInformation_f(utlPrintHandleT out, const ipIntT *ipInt)
{
    utlPrint(out, "Interface Name .......... %i\r\n\r\n No IGMP information to display\r\n", ipInt->ifId, 0);
}

struct counterRowT {
    uint32_t igmpCountersT::*counter;
    const char *label;
    uint32_t column;
    bool debugOnly;
};
constexpr counterRowT COUNTERS_f[] = {
    {&igmpCountersT::inQuery, "inQuery", 1, false},         {&igmpCountersT::outQuery, "outQuery", 2, false},
    {&igmpCountersT::inV1Report, "inV1Report", 1, false},   {&igmpCountersT::inV2Report, "inV2Report", 1, false},
    {&igmpCountersT::inLeave, "inLeave", 1, false},         {&igmpCountersT::inTotal, "inTotal", 1, false},
    {&igmpCountersT::outTotal, "outTotal", 2, false},
};
constexpr counterRowT BAD_f[] = {
    {&igmpCountersT::badQuery, "badQuery", 1, false},         {&igmpCountersT::badV1Report, "badV1Report", 1, false},
    {&igmpCountersT::badV2Report, "badV2Report", 1, false},   {&igmpCountersT::badLeave, "badLeave", 1, false},
    {&igmpCountersT::badLength, "badLength", 1, true},        {&igmpCountersT::badChecksum, "badChecksum", 1, true},
    {&igmpCountersT::badType, "badType", 1, true},            {&igmpCountersT::badDest, "badDest", 1, true},
    {&igmpCountersT::badNoReceiver, "badNoReceiver", 1, true}, {&igmpCountersT::badTotal, "badTotal", 1, false},
};

void countersRows_f(utlPrintHandleT out, const igmpCountersT &counters, const counterRowT *rows, uint32_t count)
{
    for (uint32_t n = 0; n < count; ++n)
        if (!rows[n].debugOnly || igmpDebugHandle_g != 0)
            printCounterVar(out, rows[n].column, 1, nullptr, rows[n].label, "%u", counters.*rows[n].counter);
}

void countersOf_f(utlPrintHandleT out, const ipIntT *ipInt)
{
    const igmpCountersT &counters = ipInt->igmp->counters;
    utlPrint(out, "Interface Name: %i\r\n", ipInt->ifId, 0);
    countersRows_f(out, counters, COUNTERS_f, sizeof COUNTERS_f / sizeof COUNTERS_f[0]);
    utlPrint(out, "\r\n");
    countersRows_f(out, counters, BAD_f, sizeof BAD_f / sizeof BAD_f[0]);
    utlPrint(out, "\r\n\r\n");
}

bool anyMatching_f(const ipIntT *ipInt, const filterT &filter)
{
    if (!filter.given())
        return true;
    const utlQueueT *head = &ipInt->igmp->groups;
    for (const utlQueueT *at = head->next; at != head; at = at->next)
        if (filter.wants(reinterpret_cast<const igmpGroupT *>(at)->group))
            return true;
    return false;
}

}  // namespace

void igmpShow(utlPrintHandleT out, const ipIntT *ipInt, uint32_t group, uint32_t mask)
{
    const filterT filter{group & mask, mask};
    utlPrint(out, "IGMP Protocol\r\n%r\r\n", '-', RULE_f);
    const char *status = igmpIsEnabled() != 0 ? "Enabled" : "Disabled";
    if (ipInt != nullptr) {
        utlPrint(out, "Status ........................... %s\r\n\r\n", status);
        if (ipInt->igmp != nullptr)
            interfaceShow_f(out, ipInt, filter);
        else
            noInformation_f(out, ipInt);
        utlPrint(out, "%r\r\n", '-', RULE_f);
        return;
    }
    utlPrint(out, "Status ........................... %s\r\n", status);
    settings_f(out);
    for (uint32_t index = 1; index <= IP_INT_INDEX_MAX; ++index)
        if (const ipIntT *each = ipIntGet(index); each != nullptr && each->igmp != nullptr)
            interfaceShow_f(out, each, filter);
    utlPrint(out, "%r\r\n", '-', RULE_f);
}

void igmpCountersShow(utlPrintHandleT out, const ipIntT *ipInt, uint32_t group, uint32_t mask)
{
    const filterT filter{group & mask, mask};
    utlPrint(out, "IGMP Counters\r\n%r\r\n\r\n", '-', RULE_f);
    if (ipInt != nullptr) {
        if (ipInt->igmp != nullptr && ipInt->igmpActive != 0)
            countersOf_f(out, ipInt);
        else
            noInformation_f(out, ipInt);
        utlPrint(out, "%r\r\n", '-', RULE_f);
        return;
    }
    for (uint32_t index = 1; index <= IP_INT_INDEX_MAX; ++index) {
        const ipIntT *each = ipIntGet(index);
        if (each != nullptr && each->igmp != nullptr && each->igmpActive != 0 && anyMatching_f(each, filter))
            countersOf_f(out, each);
    }
    utlPrint(out, "%r\r\n", '-', RULE_f);
}

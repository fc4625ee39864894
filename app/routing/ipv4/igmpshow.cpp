// IGMP's displays: the settings with the group table and the static
// associations, or the counters, of every IP interface or of one; and the
// debug options.
#include "igmp.h"
#include "igmp_switch.h"
#include "ipgip.h"
#include "utlsprint.h"

namespace {

constexpr const char *RULE_f =
    "--------------------------------------------------------------------------------\r\n";
constexpr uint32_t NAME_WIDTH_f = 12;
constexpr uint32_t ADDRESS_WIDTH_f = 17;
constexpr uint32_t NAME_BUFFER_f = 64;

utlPrintHandleT debugOut_f = 0;
uint32_t debugOn_f = 0;

void nameOf_f(char *text, interfaceIdT ifId) { utlSprint(text, "%i", ifId, 0); }

void addressOf_f(char *text, uint32_t address) { utlSprint(text, "%I", address, 0u); }

bool groupWanted_f(uint32_t group, uint32_t wanted) { return wanted == IGMP_FILTER_NONE || group == wanted; }

bool interfaceShown_f(const ipIntT *ipInt) { return ipInt->igmpEnabled != 0 || ipInt->igmpState != nullptr; }

void settingsShow_f(utlPrintHandleT out)
{
    const igmpSettingsT &s = igmpSettings_g;
    switchPortMapT excluded{};
    igmpStaticExclusionMapGet(&excluded);
    char ports[SWITCH_PORT_STRING_LIMIT];
    switchMakePortString(&excluded, ports, sizeof ports);
    utlPrint(out, "\r\nIGMP Protocol\r\n%s", RULE_f);
    utlPrint(out, "Status ............................. %s\r\n", s.enabled != 0 ? "ENABLED" : "DISABLED");
    utlPrint(out, "Default Query Interval ............. %u secs\r\n", s.queryInterval);
    utlPrint(out, "Default Timeout Interval ........... %u secs\r\n", s.timeout);
    utlPrint(out, "Last Member Query Interval ......... %u (1/10 secs)\r\n", s.lastMemberQueryInterval);
    utlPrint(out, "Robustness ......................... %u\r\n", s.robustness);
    utlPrint(out, "Last Member Query Count ............ %u\r\n", s.lastMemberQueryCount);
    utlPrint(out, "Query Response Interval ............ %u (1/10 secs)\r\n", s.queryResponseInterval);
    utlPrint(out, "Ports excluded from all groups ..... %s\r\n", ports);
}

void interfaceGroupsShow_f(utlPrintHandleT out, const ipIntT *ipInt, uint32_t group)
{
    char name[NAME_BUFFER_f];
    nameOf_f(name, ipInt->ifId);
    utlPrint(out, "\r\nInterface: %s   IGMP: %s   Query timeout: ", name,
             ipInt->igmpEnabled != 0 ? "Enabled" : "Disabled");
    if (ipInt->igmpQueryTimeout == 0)
        utlPrint(out, "None\r\n");
    else
        utlPrint(out, "%u secs\r\n", ipInt->igmpQueryTimeout);
    const igmpIntT *record = igmpIpIntRecord(ipInt);
    uint32_t shown = 0;
    for (uint32_t n = 0; record != nullptr && n < record->groupCount; ++n) {
        const igmpGroupT &entry = record->groups[n];
        if (!groupWanted_f(entry.group, group))
            continue;
        if (shown++ == 0)
            utlPrint(out, "  Group            Last Reporter\r\n");
        char address[NAME_BUFFER_f];
        char reporter[NAME_BUFFER_f];
        addressOf_f(address, entry.group);
        addressOf_f(reporter, entry.lastReporter);
        utlPrint(out, "  %w%s\r\n", address, ADDRESS_WIDTH_f, reporter);
    }
    if (shown == 0)
        utlPrint(out, "  No groups\r\n");
}

void staticShow_f(utlPrintHandleT out, uint32_t ipIntIndex, uint32_t group)
{
    uint32_t shown = 0;
    for (uint32_t n = 0; n < igmpStaticAssocList_g.count; ++n) {
        const igmpStaticAssocT &entry = igmpStaticAssocList_g.entries[n];
        if (!groupWanted_f(entry.group, group))
            continue;
        if (ipIntIndex != 0 && ipIntGetIndexByIfId(entry.ifId) != ipIntIndex)
            continue;
        if (shown++ == 0)
            utlPrint(out, "\r\nStatic Group Associations\r\n%sInterface   Group            Ports\r\n", RULE_f);
        char name[NAME_BUFFER_f];
        char address[NAME_BUFFER_f];
        char ports[SWITCH_PORT_STRING_LIMIT];
        nameOf_f(name, entry.ifId);
        addressOf_f(address, entry.group);
        if (ipIfIdType(entry.ifId) == IP_IF_TYPE_VLAN)
            switchMakePortString(&entry.ports, ports, sizeof ports);
        else
            utlSprint(ports, "-");
        utlPrint(out, "%w%w%s\r\n", name, NAME_WIDTH_f, address, ADDRESS_WIDTH_f, ports);
    }
}

void groupTable_f(utlPrintHandleT out, uint32_t ipIntIndex, uint32_t group)
{
    settingsShow_f(out);
    for (uint32_t index = 1; index <= IP_INT_INDEX_MAX; ++index) {
        const ipIntT *ipInt = ipIntGet(index);
        if (ipInt != nullptr && (ipIntIndex == 0 || index == ipIntIndex) && interfaceShown_f(ipInt))
            interfaceGroupsShow_f(out, ipInt, group);
    }
    staticShow_f(out, ipIntIndex, group);
    utlPrint(out, "\r\n");
}

void counters_f(utlPrintHandleT out, uint32_t ipIntIndex, uint32_t group)
{
    utlPrint(out, "\r\nIGMP Counters\r\n%s", RULE_f);
    uint32_t shown = 0;
    for (uint32_t index = 1; index <= IP_INT_INDEX_MAX; ++index) {
        const ipIntT *ipInt = ipIntGet(index);
        if (ipInt == nullptr || (ipIntIndex != 0 && index != ipIntIndex) || !interfaceShown_f(ipInt))
            continue;
        const igmpIntT *record = igmpIpIntRecord(ipInt);
        const igmpCountersT counters = record != nullptr ? record->counters : igmpCountersT{};
        uint32_t groups = 0;
        for (uint32_t n = 0; record != nullptr && n < record->groupCount; ++n)
            groups += groupWanted_f(record->groups[n].group, group) ? 1 : 0;
        char name[NAME_BUFFER_f];
        nameOf_f(name, ipInt->ifId);
        utlPrint(out, "Interface %s\r\n", name);
        utlPrint(out, "  Queries in ........ %u   Queries out ....... %u\r\n", counters.queriesIn,
                 counters.queriesOut);
        utlPrint(out, "  Reports in ........ %u   Leaves in ......... %u\r\n", counters.reportsIn, counters.leavesIn);
        utlPrint(out, "  Bad packets in .... %u   Query timeouts .... %u\r\n", counters.badIn,
                 counters.queryTimeouts);
        utlPrint(out, "  Groups ............ %u\r\n", groups);
        ++shown;
    }
    if (shown == 0)
        utlPrint(out, "No interfaces run IGMP\r\n");
    utlPrint(out, "\r\n");
}

}  // namespace

void igmpGroupTableShow(utlPrintHandleT out, uint32_t group, uint32_t) { groupTable_f(out, 0, group); }

void igmpGroupTableShowIpInt(utlPrintHandleT out, uint32_t ipIntIndex, uint32_t group, uint32_t)
{
    groupTable_f(out, ipIntIndex, group);
}

void igmpCountersShow(utlPrintHandleT out, uint32_t group, uint32_t) { counters_f(out, 0, group); }

void igmpCountersShowIpInt(utlPrintHandleT out, uint32_t ipIntIndex, uint32_t group, uint32_t)
{
    counters_f(out, ipIntIndex, group);
}

void igmpDebugSet(utlPrintHandleT out)
{
    debugOut_f = out;
    debugOn_f = out != 0 ? 1 : 0;
}

uint32_t igmpDebugIsOn() { return debugOn_f; }

void igmpDebugDisable()
{
    igmpDebugSet(0);
    igmpDebugGroupFilter = IGMP_FILTER_NONE;
    igmpDebugSourceFilter = IGMP_FILTER_NONE;
}

uint32_t igmpDebugShow(utlPrintHandleT out)
{
    if (debugOn_f == 0)
        return 0;
    utlPrint(out, "\r\n  IP IGMP\r\n");
    utlPrint(out, "    Output to handle %u\r\n", debugOut_f);
    if (igmpDebugGroupFilter != IGMP_FILTER_NONE)
        utlPrint(out, "    Group %I\r\n", igmpDebugGroupFilter, 0u);
    if (igmpDebugSourceFilter != IGMP_FILTER_NONE)
        utlPrint(out, "    Source %I\r\n", igmpDebugSourceFilter, 0u);
    return 1;
}

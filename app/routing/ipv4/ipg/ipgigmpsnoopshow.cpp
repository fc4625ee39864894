// SHOW IGMPSNOOPING: the groups and router ports of each VLAN, the VLANs'
// counters and the router-address table.
#include "ipgigmpsnoopint.h"
#include "utllayout.h"
#include "vlan.h"

namespace {

constexpr int32_t RULE_f = 80;
constexpr int32_t ROUTER_RULE_f = 70;
constexpr int32_t ADDRESS_RULE_f = 56;
constexpr int32_t ALL_GROUPS_GAP_f = 32;
constexpr int32_t DEBUG_GAP_f = 37;
constexpr uint32_t COLUMNS_f = 4;
constexpr uint32_t PAD_f = 1;
constexpr uint32_t INDENT_f = 0;

void ports_f(utlPrintHandleT out, const char *format, const switchPortMapT &map)
{
    char text[512];
    switchMakePortString(&map, text, sizeof text);
    utlPrint(out, format, text);
}

void vlanBlock_f(utlPrintHandleT out, const vlanRecordT *vlan)
{
    utlPrint(out, "Vlan Name (vlan id) ..... %s (%u)\r\n", vlan->name, vlan->vid);
    utlPrint(out, "Fast Leave .............. %s\r\n", vlan->igmpFastLeave != 0 ? "On" : "Off");
    utlPrint(out, "Group List .............. \r\n\r\n");
    const igmpSnoopVlanT *record = vlan->igmpSnoop;
    bool any = false;
    const igmpSnoopGroupT *routers = nullptr;
    for (const utlQueueT *link = record->groups.next; link != &record->groups; link = link->next) {
        const auto *group = reinterpret_cast<const igmpSnoopGroupT *>(link);
        any = true;
        if (group->group == IGMP_ALL_ROUTERS) {
            routers = group;
            continue;
        }
        if (group->remaining == IGMP_TIME_INFINITE)
            utlPrint(out, "  Group. %I                    Entry timeout Infinity\r\n", group->group, PAD_f);
        else
            utlPrint(out, "  Group. %I                    Entry timeout %u secs\r\n", group->group, PAD_f,
                     group->remaining);
        ports_f(out, "  Ports  %s\r\n\r\n", group->portMap);
    }
    if (routers != nullptr) {
        utlPrint(out, "  All Groups%rEntry timeout %u secs\r\n", ' ', ALL_GROUPS_GAP_f, routers->remaining);
        if (switchPortMapIsEmpty(&routers->portMap) == 0)
            ports_f(out, "  Ports  %s\r\n\r\n", routers->portMap);
    }
    if (!any)
        utlPrint(out, "  No group memberships.\r\n");
    utlPrint(out, "\r\n");
}

void counters_f(utlPrintHandleT out, const igmpSnoopCountersT &c)
{
    const auto pair = [&](const char *left, uint32_t a, const char *right, uint32_t b) {
        printCounterCol1(out, INDENT_f, nullptr, left, a);
        printCounterCol2(out, INDENT_f, nullptr, right, b);
    };
    pair("inQuery", c.inQuery, "badQuery", c.badQuery);
    pair("inV1Report", c.inV1Report, "badV1Report", c.badV1Report);
    pair("inV2Report", c.inV2Report, "badV2Report", c.badV2Report);
    pair("inLeave", c.inLeave, "badLeave", c.badLeave);
    pair("inRouterMsg", c.inRouterMsg, "badRouterMsg", c.badRouterMsg);
    printCounterCol1(out, INDENT_f, nullptr, "inTotal", c.inTotal);
    if (igmpDebugHandle_g != 0) {
        const struct {
            const char *label;
            uint32_t value;
        } extra[] = {{"badLength", c.badLength},
                     {"badChecksum", c.badChecksum},
                     {"badType", c.badType},
                     {"badDest", c.badDest},
                     {"badNoReceiver", c.badNoReceiver}};
        for (const auto &each : extra) {
            printCounterCol2(out, INDENT_f, nullptr, each.label, each.value);
            utlPrint(out, "\r\n%r", ' ', DEBUG_GAP_f);
        }
    }
    printCounterCol2(out, INDENT_f, nullptr, "badTotal", c.badTotal);
    utlPrint(out, "\r\n\r\n");
}

}  // namespace

void igmpSnoopShow(utlPrintHandleT out, const vlanRecordT *vlan)
{
    utlPrint(out, "IGMP Snooping\r\n%r\r\n", '-', RULE_f);
    const char *status = igmpSnoopEnabled() != 0 ? "Enabled" : "Disabled";
    if (vlan != nullptr) {
        utlPrint(out, "Status ........................... %s\r\n\r\n", status);
        if (vlan->igmpSnoop != nullptr)
            vlanBlock_f(out, vlan);
        else
            utlPrint(out, "Vlan Name (vlan id) ..... %s (%u)\r\n No IGMP snooping information to display\r\n",
                     vlan->name, vlan->vid);
        utlPrint(out, "%r\r\n", '-', RULE_f);
        return;
    }
    utlPrint(out, "Status ........................... %s\r\n", status);
    utlPrint(out, "Disabled All-groups ports ........ ");
    ports_f(out, "%s\r\n\r\n", igmpAllGroupsDisabled_g);
    for (const vlanRecordT *each = vlanListFirst(); each != nullptr; each = each->listNext) {
        if (each->igmpSnoop != nullptr)
            vlanBlock_f(out, each);
    }
    utlPrint(out, "%r\r\n", '-', RULE_f);
}

void igmpSnoopCountersShow(utlPrintHandleT out, const vlanRecordT *vlan)
{
    utlPrint(out, "IGMP Snooping Counters\r\n%r\r\n\r\n", '-', RULE_f);
    if (vlan != nullptr && vlan->igmpSnoop == nullptr) {
        utlPrint(out, "Vlan Name ............... %s\r\n\r\n No IGMP snooping information to display\r\n", vlan->name);
    } else {
        for (const vlanRecordT *each = vlan != nullptr ? vlan : vlanListFirst(); each != nullptr;
             each = vlan != nullptr ? nullptr : each->listNext) {
            if (each->igmpSnoop == nullptr)
                continue;
            utlPrint(out, "Vlan Name=%s (Vlan Id=%u):\r\n", each->name, each->vid);
            counters_f(out, each->igmpSnoop->counters);
        }
    }
    utlPrint(out, "%r\r\n", '-', RULE_f);
}

void igmpSnoopRouterAddressShow(utlPrintHandleT out)
{
    static const char *const MODES[] = {"all", "default", "multicastrouter", "none", "ip"};
    const char *mode = igmpRouterMode_g < sizeof MODES / sizeof MODES[0] ? MODES[igmpRouterMode_g] : "invalid";
    utlPrint(out, "\r\nIGMP Snooping Router Address\r\n");
    utlPrint(out, "%r\r\n", '-', ROUTER_RULE_f);
    utlPrint(out, "IGMP Snooping Router Mode ......... %s\r\n\r\n", mode);
    utlPrint(out, "Router Address List\r\n");
    utlPrint(out, "%r\r\n", '-', ADDRESS_RULE_f);
    uint32_t addresses[256];
    uint32_t count = 0;
    for (uint32_t last = 0; last < 256; ++last) {
        if (igmpRouterAddress_g[last] == (IGMP_LINK_LOCAL_FIRST | last) && igmpRouterAddress_g[last] != 0)
            addresses[count++] = igmpRouterAddress_g[last];
    }
    if (count == 0)
        utlPrint(out, "No reserved multicast addresses configured\r\n");
    // Filled column by column: row r holds entries r, r + rows, ...
    const uint32_t rows = (count + COLUMNS_f - 1) / COLUMNS_f;
    for (uint32_t row = 0; row < rows; ++row) {
        for (uint32_t at = row; at < count; at += rows)
            utlPrint(out, "%I", addresses[at], PAD_f);
        utlPrint(out, "\r\n");
    }
    utlPrint(out, "\r\n%r\r\n", '-', ROUTER_RULE_f);
}

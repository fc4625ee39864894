// GUI object types 9, 10, 11 and 17: IGMP's settings, its interface
// records, their group lists and the static group associations. The walks
// hold their place by key (IP interface index and group, association
// interface and group) and look the row up again after each yield; where
// the row left meanwhile, the walk goes on at the place it stood.
#include <vector>

#include "gui.h"
#include "ipg.h"
#include "ipgigmp.h"
#include "ipggui.h"
#include "ipgguiint.h"
#include "swi.h"
#include "swiprim.h"

namespace {

// Groups of the local network control block that a page shows together in
// one summary row.
const uint32_t reservedGroups_f[] = {
    0xE0000001, 0xE0000002, 0xE0000004, 0xE0000005, 0xE0000006,
    0xE0000009, 0xE000000D, 0xE000000F, 0xE0000012,
};

bool reserved_f(uint32_t group)
{
    for (const uint32_t each : reservedGroups_f)
        if (each == group)
            return true;
    return false;
}

uint32_t indexTake_f(ipIntT *ipInt, uintptr_t indexes, uintptr_t, uintptr_t)
{
    if (ipInt->igmp != nullptr)
        reinterpret_cast<std::vector<uint32_t> *>(indexes)->push_back(ipInt->index);
    return 0;
}

// The IP interfaces that have an IGMP record, in list order.
std::vector<uint32_t> recordIndexes_f()
{
    std::vector<uint32_t> indexes;
    ipIntTraverseSum(indexTake_f, reinterpret_cast<uintptr_t>(&indexes), 0, 0);
    return indexes;
}

// The ports on which the switch knows the group's multicast MAC in the VLAN.
switchPortMapT groupPorts_f(uint32_t vid, uint32_t group)
{
    switchPortMapT map{};
    uint8_t mac[6];
    igmpGroupMacGet(mac, group);
    switchL2MulticastGetPortMap(mac, static_cast<uint16_t>(vid), &map);
    return map;
}

// The group at a place of the interface's queue, or null past its end.
const igmpGroupT *groupAt_f(const igmpInterfaceT *record, uint32_t place)
{
    const utlQueueT *at = record->groups.next;
    for (uint32_t n = 0; at != &record->groups && n < place; ++n)
        at = at->next;
    return at != &record->groups ? reinterpret_cast<const igmpGroupT *>(at) : nullptr;
}

// Where the walk goes on after the group it showed last, which stood at
// `place`: after that group where it is now, or at `place` when it left the
// queue during the yield (the groups behind it moved up).
uint32_t placeAfter_f(const igmpInterfaceT *record, uint32_t lastGroup, uint32_t place)
{
    uint32_t n = 0;
    for (const utlQueueT *at = record->groups.next; at != &record->groups; at = at->next, ++n)
        if (reinterpret_cast<const igmpGroupT *>(at)->group == lastGroup)
            return n + 1;
    return place;
}

void portsText_f(uint32_t field, const switchPortMapT *map)
{
    char text[SWITCH_PORT_STRING_LIMIT];
    switchMakePortString(map, text, sizeof text);
    guiAddText(field, text);
}

// The groups of one interface: one object per group, then the summary of the
// reserved ones. The interface's record is looked up again for each group.
void interfaceGroupsBuild_f(uint32_t index)
{
    uint32_t row = 0;
    uint32_t lastGroup = 0;
    uint32_t firstReporter = 0;
    bool anyReserved = false;
    switchPortMapT reservedPorts{};
    uint32_t place = 0;
    for (bool shown = false;; shown = true) {
        const ipIntT *ipInt = ipIntGet(index);
        const igmpInterfaceT *record = ipInt != nullptr ? ipInt->igmp : nullptr;
        if (record == nullptr)
            break;
        if (shown)
            place = placeAfter_f(record, lastGroup, place);
        const igmpGroupT *entry = groupAt_f(record, place);
        if (entry == nullptr)
            break;
        const igmpGroupT group = *entry;
        lastGroup = group.group;
        const switchPortMapT ports = record->vid != 0 ? groupPorts_f(record->vid, group.group) : switchPortMapT{};
        guiStartObject(IP_MODULE_ID, IP_GUI_IGMP_GROUPS);
        ipGuiRow(++row);
        ipGuiTextf(41, "%i", ipInt->ifId, 0);
        if (reserved_f(group.group)) {
            if (!anyReserved)
                firstReporter = group.lastReporter;
            anyReserved = true;
            switchPortMapOr(&reservedPorts, &ports, &reservedPorts);
        } else {
            ipGuiAddressOctets(43, group.group, 10);
            ipGuiAddressOctets(173, group.lastReporter, 174);
            if (record->vid != 0 && switchPortMapIsEmpty(&ports) == 0)
                portsText_f(178, &ports);
        }
        guiEndObject();
        guiYieldCheck();
    }
    if (!anyReserved)
        return;
    guiStartObject(IP_MODULE_ID, IP_GUI_IGMP_GROUPS);
    ipGuiRow(++row);
    guiAddText(43, "All");
    ipGuiAddressOctets(173, firstReporter, 174);
    if (switchPortMapIsEmpty(&reservedPorts) == 0)
        portsText_f(178, &reservedPorts);
    guiEndObject();
}

void assocBuild_f(uint32_t row, const igmpStaticT *assoc)
{
    guiStartObject(IP_MODULE_ID, IP_GUI_IGMP_STATIC);
    ipGuiRow(row);
    guiAddAddress(43, assoc->group);
    ipGuiTextf(41, "%i", assoc->ifId, 0);
    const char *typeName = ipGuiIfTypeName(assoc->ifId);
    guiAddText(55, typeName != nullptr ? typeName : "");
    if (ipIfIdType(assoc->ifId) == IP_IF_TYPE_VLAN) {
        switchPortMapT members{};
        ipGuiVlanMembers(ipIfIdNumber(assoc->ifId), &members);
        switchPortMapT others = members;
        switchPortMapSubtract(&assoc->ports, &others);
        ipGuiPortValues(178, &assoc->ports, &others, 9);
        portsText_f(28, &assoc->ports);
    } else {
        ipGuiPortValues(178, nullptr, nullptr, 9);
        guiAddText(28, "");
    }
    guiEndObject();
}

}  // namespace

uint32_t ipGuiIgmpEnabled()
{
    return igmpIsEnabled() != 0 ? 1 : 0;
}

uint32_t ipGuiIgmpIntEnabled(const ipIntT *ipInt)
{
    return igmpInterfaceIsEnabled(ipInt) != 0 ? 1 : 0;
}

void ipGuiIgmpSettingsBuild()
{
    guiStartObject(IP_MODULE_ID, IP_GUI_IGMP_SETTINGS);
    ipGuiRow(1);
    guiAddFlag(179, igmpSettings_g.configured != 0);
    guiAddNumber(171, igmpSettings_g.queryInterval);
    guiAddNumber(170, igmpSettings_g.timeout);
    guiEndObject();
}

void ipGuiIgmpInterfacesBuild()
{
    for (const uint32_t index : recordIndexes_f()) {
        const ipIntT *ipInt = ipIntGet(index);
        const igmpInterfaceT *record = ipInt != nullptr ? ipInt->igmp : nullptr;
        if (record == nullptr)
            continue;
        const uint32_t enabled = igmpInterfaceIsEnabled(ipInt) != 0 ? 1 : 0;
        const uint32_t second = record->querier != 0 ? 1 : 0;
        guiStartObject(IP_MODULE_ID, IP_GUI_IGMP_INTERFACES);
        ipGuiRow(1);
        ipGuiTextf(41, "%i", ipInt->ifId, 0);
        guiAddFlag(179, enabled);
        guiAddText(191, enabled != 0 ? "Enabled" : "Disabled");
        guiAddFlag(172, second);
        guiAddText(200, second != 0 ? "Enabled" : "Disabled");
        guiEndObject();
        guiYieldCheck();
    }
}

void ipGuiIgmpGroupsBuild()
{
    for (const uint32_t index : recordIndexes_f())
        interfaceGroupsBuild_f(index);
}

void ipGuiIgmpStaticBuild()
{
    uint32_t row = 0;
    uint32_t ifId = 0;
    uint32_t group = 0;
    const igmpStaticT *assoc = igmpStaticNext(nullptr);
    while (assoc != nullptr) {
        ifId = assoc->ifId;
        group = assoc->group;
        assocBuild_f(++row, assoc);
        guiYieldCheck();
        // After the yield: the one after the association shown, or the one
        // that took its place when it went.
        const igmpStaticT *shown = igmpStaticFind(ifId, group, IGMP_FILTER_NONE);
        if (shown != nullptr) {
            assoc = igmpStaticNext(shown);
            continue;
        }
        assoc = igmpStaticNext(nullptr);
        for (uint32_t n = 1; assoc != nullptr && n < row; ++n)
            assoc = igmpStaticNext(assoc);
    }
}

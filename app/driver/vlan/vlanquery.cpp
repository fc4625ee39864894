// The look-ups other modules read: VLAN records by VID, key, name and
// ifIndex, their port maps, the VLANs of a port, and the label and MAC
// helpers. A VID outside the table answers "none" everywhere.
#include <cstdio>
#include <cstring>

#include "utlstr.h"
#include "vlanint.h"

namespace {

// Range A (0..4094; entry 0 is always empty).
vlanRecordT *byVid_f(uint32_t vid)
{
    return vid < VLAN_VID_LIMIT ? vlanTable_g[vid] : nullptr;
}

uint32_t mapOrClear_f(const vlanRecordT *vlan, const switchPortMapT *source, switchPortMapT *map)
{
    if (vlan == nullptr) {
        switchPortMapClear(map);
        return 0;
    }
    switchPortMapCopy(source, map);
    return 1;
}

}  // namespace

switchPortMapT vlanMembers(const vlanRecordT *vlan)
{
    switchPortMapT members{};
    switchPortMapOr(&vlan->untaggedPorts, &vlan->taggedPorts, &members);
    return members;
}

uint32_t vlanMapAnyPortUp(const switchPortMapT *map)
{
    uint32_t up = 0;
    vlanForEachPort(map, [&](absPortNumT port) {
        if (switchPortGetOperStatus(port) == IF_STATUS_UP)
            up = 1;
    });
    return up;
}

vlanRecordT *vlanGetVlanPt(uint32_t vid)
{
    return byVid_f(vid);
}

vlanRecordT *vlanGetValidVlanPt(uint32_t vid)
{
    return vid >= 1 ? byVid_f(vid) : nullptr;
}

vlanRecordT *vlanGetVlanPtByKey(const vlanKeyT *key)
{
    return vlanGetValidVlanPt(key->vid);
}

uint32_t vlanIsValidVid(uint32_t vid)
{
    return byVid_f(vid) != nullptr ? 1 : 0;
}

uint32_t vlanExists(const vlanKeyT *key)
{
    return vlanListFind(key) != nullptr ? 1 : 0;
}

uint32_t vlanIsStatic(const vlanKeyT *key)
{
    const vlanRecordT *vlan = vlanListFind(key);
    return vlan != nullptr ? vlan->isStatic : 0;
}

uint32_t vlanGetIfIndex(uint32_t vid, uint32_t *ifIndex)
{
    const vlanRecordT *vlan = byVid_f(vid);
    if (vlan == nullptr || vlan->ifEntry == nullptr)
        return 0;
    *ifIndex = vlan->ifEntry->ifIndex;
    return 1;
}

uint32_t vlanGetStpIndex(uint32_t vid)
{
    const vlanRecordT *vlan = byVid_f(vid);
    return vlan != nullptr ? vlan->stpIndex : VLAN_STP_INDEX_NONE;
}

uint32_t vlanGetUntaggedPortMap(uint32_t vid, switchPortMapT *map)
{
    const vlanRecordT *vlan = byVid_f(vid);
    return mapOrClear_f(vlan, vlan != nullptr ? &vlan->untaggedPorts : nullptr, map);
}

uint32_t vlanIsPortUntagged(uint32_t vid, absPortNumT port)
{
    const vlanRecordT *vlan = byVid_f(vid);
    return vlan != nullptr ? switchPortMapIsMember(&vlan->untaggedPorts, port) : 0;
}

uint32_t vlanIsPortTagged(uint32_t vid, absPortNumT port)
{
    const vlanRecordT *vlan = byVid_f(vid);
    return vlan != nullptr ? switchPortMapIsMember(&vlan->taggedPorts, port) : 0;
}

uint32_t vlanGetUntaggedPorts(const vlanKeyT *key, switchPortMapT *map)
{
    const vlanRecordT *vlan = byVid_f(key->vid);
    return mapOrClear_f(vlan, vlan != nullptr ? &vlan->untaggedPorts : nullptr, map);
}

uint32_t vlanGetTaggedPorts(const vlanKeyT *key, switchPortMapT *map)
{
    const vlanRecordT *vlan = byVid_f(key->vid);
    return mapOrClear_f(vlan, vlan != nullptr ? &vlan->taggedPorts : nullptr, map);
}

uint32_t vlanGetAllPorts(const vlanKeyT *key, switchPortMapT *map)
{
    const vlanRecordT *vlan = byVid_f(key->vid);
    if (vlan == nullptr)
        return mapOrClear_f(nullptr, nullptr, map);
    *map = vlanMembers(vlan);
    return 1;
}

uint32_t vlanHasPortInMap(const vlanKeyT *key, const switchPortMapT *ports)
{
    const vlanRecordT *vlan = vlanListFind(key);
    if (vlan == nullptr)
        return 0;
    const switchPortMapT members = vlanMembers(vlan);
    return switchPortMapIntersects(&members, ports) != 0 ? 1 : 0;
}

uint32_t vlanHasModuleAttached(const vlanKeyT *key, uint32_t moduleId)
{
    const vlanRecordT *vlan = byVid_f(key->vid);
    if (vlan == nullptr)
        return 0;
    for (const vlanAttachmentT *attachment : vlan->protocolSlots) {
        if (attachment != nullptr && attachment->moduleId == moduleId)
            return 1;
    }
    return 0;
}

uint32_t vlanHasAssocRules(const vlanKeyT *key, uint32_t kind)
{
    const vlanRecordT *vlan = byVid_f(key->vid);
    if (vlan == nullptr)
        return 0;
    if (kind == VLAN_TYPE_PORT)
        return 1;
    if (kind == VLAN_TYPE_SUBNET)
        return vlan->subnetRules != nullptr ? 1 : 0;
    if (kind == VLAN_TYPE_PROTOCOL)
        return vlan->protocolRules != nullptr ? 1 : 0;
    return 0;
}

uint32_t vlanIsAnyPortUp(const vlanKeyT *key)
{
    const vlanRecordT *vlan = byVid_f(key->vid);
    if (vlan == nullptr)
        return 0;
    const switchPortMapT members = vlanMembers(vlan);
    return vlanMapAnyPortUp(&members);
}

uint32_t vlanGetVidByName(const char *name)
{
    if (name == nullptr || std::strlen(name) > VLAN_NAME_MAX)
        return 0;
    for (const vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext) {
        if (utlStringCaseCompare(vlan->name, name) == 0)
            return vlan->vid;
    }
    return 0;
}

uint32_t vlanGetVidByNameOrId(const char *text)
{
    if (text == nullptr || text[0] == '\0')
        return 0;
    uint32_t vid = 0;
    const char *c = text;
    for (; *c >= '0' && *c <= '9'; ++c) {
        vid = vid * 10 + static_cast<uint32_t>(*c - '0');
        if (vid > VLAN_VID_MAX)
            vid = VLAN_VID_LIMIT;
    }
    if (*c != '\0')
        return vlanGetVidByName(text);
    return vid != 0 && vlanGetValidVlanPt(vid) != nullptr ? vid : 0;
}

uint32_t vlanGetVidByIfIndex(uint32_t ifIndex, uint32_t *vid)
{
    for (const vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext) {
        if (vlan->ifEntry != nullptr && vlan->ifEntry->ifIndex == ifIndex) {
            *vid = vlan->vid;
            return 1;
        }
    }
    return 0;
}

namespace {

template <typename Take>
uint32_t collect_f(uint32_t *vids, Take take)
{
    uint32_t count = 0;
    for (const vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext) {
        if (!take(vlan))
            continue;
        if (vids != nullptr)
            vids[count] = vlan->vid;
        ++count;
    }
    return count;
}

}  // namespace

uint32_t vlanGetVidsOfPort(absPortNumT port, uint32_t *vids)
{
    return collect_f(vids, [port](const vlanRecordT *vlan) {
        return switchPortMapIsMember(&vlan->untaggedPorts, port) != 0 ||
               switchPortMapIsMember(&vlan->taggedPorts, port) != 0;
    });
}

uint32_t vlanGetTaggedVidsOfPort(absPortNumT port, uint32_t *vids)
{
    return collect_f(vids, [port](const vlanRecordT *vlan) {
        return switchPortMapIsMember(&vlan->taggedPorts, port) != 0;
    });
}

uint32_t vlanCountVlansOfPort(absPortNumT port)
{
    return vlanGetVidsOfPort(port, nullptr);
}

uint32_t vlanGetPortUntaggedVid(absPortNumT port, uint32_t *vid)
{
    *vid = 0;
    for (const vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext) {
        if (switchPortMapIsMember(&vlan->untaggedPorts, port) == 0)
            continue;
        if (vlanHwClassifyReady_g != 0 && switchPortMapIsMember(vlan->portAssocMap, port) == 0)
            continue;
        *vid = vlan->vid;
        return 1;
    }
    return 0;
}

uint32_t vlanGetAllVids(uint32_t *vids)
{
    return collect_f(vids, [](const vlanRecordT *) { return true; });
}

uint32_t vlanRulesNamePort(const vlanRecordT *vlan, absPortNumT port)
{
    for (const vlanSubnetRuleT *rule = vlan->subnetRules; rule != nullptr; rule = rule->next) {
        if (rule->rule.portMap != nullptr && switchPortMapIsMember(rule->rule.portMap, port) != 0)
            return 1;
    }
    for (const vlanProtocolRuleT *rule = vlan->protocolRules; rule != nullptr; rule = rule->next) {
        if (rule->rule.portMap != nullptr && switchPortMapIsMember(rule->rule.portMap, port) != 0)
            return 1;
    }
    return 0;
}

uint32_t vlanPortIsDefaultOnly(absPortNumT port)
{
    for (const vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext) {
        if (vlan->vid == VLAN_DEFAULT_VID)
            continue;
        if (switchPortMapIsMember(&vlan->untaggedPorts, port) != 0 || switchPortMapIsMember(&vlan->taggedPorts, port) != 0)
            return 0;
    }
    const vlanRecordT *vlan = byVid_f(VLAN_DEFAULT_VID);
    if (vlan == nullptr || vlanRulesNamePort(vlan, port) != 0)
        return 0;
    return switchPortMapIsMember(vlan->portAssocMap, port) != 0 || switchPortMapIsMember(&vlan->taggedPorts, port) != 0
               ? 1
               : 0;
}

void vlanNameFormat(uint32_t vid, uint32_t width, char *out)
{
    out[0] = '\0';
    const vlanRecordT *vlan = byVid_f(vid);
    const char *name = vlan != nullptr ? vlan->name : "";
    char full[VLAN_NAME_SIZE + 16];
    const uint32_t fullLength = static_cast<uint32_t>(std::snprintf(full, sizeof(full), "%s (%u) ", name, vid));
    if (fullLength <= width) {
        std::memcpy(out, full, fullLength);
        std::memset(out + fullLength, '.', width - fullLength);
        out[width] = '\0';
        return;
    }
    char shortLabel[16];
    const uint32_t shortLength = static_cast<uint32_t>(std::snprintf(shortLabel, sizeof(shortLabel), "(%u)", vid));
    if (width < shortLength + 1)
        return;
    if (width == shortLength + 1) {
        std::snprintf(out, width + 1, "%s ", shortLabel);
        return;
    }
    const uint32_t cut = width - shortLength - 2;
    std::snprintf(out, width + 1, "%.*s %s ", static_cast<int>(cut), name, shortLabel);
}

void vlanMacIncrement(const uint8_t *mac, uint8_t *out)
{
    std::memcpy(out, mac, 6);
    vlanMacIncrementInPlace(out);
}

void vlanMacIncrementInPlace(uint8_t *mac)
{
    for (uint32_t i = 6; i-- > 0;) {
        if (++mac[i] != 0)
            return;
    }
}

uint32_t vlanTableIsFull()
{
    return vlanListCount() == switchVlanGetMaxNumVlans() ? 1 : 0;
}

void vlanSetStp(const char *stpName, const vlanKeyT *key, uint32_t stpIndex)
{
    vlanRecordT *vlan = vlanListFind(key);
    if (vlan == nullptr)
        return;
    std::snprintf(vlan->stpName, sizeof(vlan->stpName), "%s", stpName);
    vlan->stpIndex = stpIndex;
    switchVlanSetStp(vlan->vid, stpIndex);
}

void vlanAssocListCreate(const vlanKeyT *key, uint32_t kind)
{
    vlanRecordT *vlan = byVid_f(key->vid);
    if (vlan == nullptr || (kind != VLAN_TYPE_PROTOCOL && kind != VLAN_TYPE_SUBNET))
        return;
    // The rule lists themselves are made by the rule commands when their
    // first rule comes; the kind is marked present here.
    vlan->assocPresent[kind] = 1;
}

uint32_t vlanPortInOtherStp(const char *stpName, const switchPortMapT *ports, uint32_t countDefault,
                            absPortNumT *port)
{
    for (const vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext) {
        if (utlStringCaseCompare(vlan->stpName, stpName) == 0)
            continue;
        switchPortMapT counted = vlan->taggedPorts;
        if (vlan->vid != VLAN_DEFAULT_VID || countDefault != 0)
            switchPortMapMerge(&vlan->untaggedPorts, &counted);
        bool found = false;
        vlanForEachPort(ports, [&](absPortNumT p) {
            if (!found && switchPortMapIsMember(&counted, p) != 0) {
                *port = p;
                found = true;
            }
        });
        if (found)
            return 1;
    }
    return 0;
}

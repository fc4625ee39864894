// Protocol and subnet classification: the device's twelve entries shared
// by both kinds, the per-port switches of each kind, the port bindings to
// the rules' VLANs, the NetBIOS partner entry and the association check.
#include <array>
#include <bit>

#include "swmxvlan.h"
#include "switchkit_class.h"
#include "utlmsg.h"
#include "utlsprint.h"

namespace {

using encapT = std::array<uint32_t, 3>;

constexpr uint16_t NETBIOS = 0xF0F0;
constexpr uint16_t NETBIOS_PARTNER = 0xF0F1;
constexpr uint32_t RULE_TEXT_SIZE = 64;

uint8_t device_f(const swmxDynT *dyn)
{
    return static_cast<uint8_t>(dyn->devNum);
}

kitEncapFlagsT kitEncap_f(const encapT &encap)
{
    return kitEncapFlagsT{encap};
}

bool encapOverlap_f(const encapT &a, const encapT &b)
{
    for (uint32_t k = 0; k < a.size(); ++k)
        if (a[k] != 0 && b[k] != 0)
            return true;
    return false;
}

uint32_t totalEntries_f(const swmxDynT *dyn)
{
    return dyn->protocolEntryCount + dyn->subnetEntryCount;
}

bool entryFree_f(const swmxDynT *dyn, uint32_t i)
{
    return dyn->protocolEntries[i].inUse == 0 && dyn->subnetEntries[i].inUse == 0;
}

// The first index neither kind uses, other than `except`.
uint32_t freeEntry_f(const swmxDynT *dyn, uint32_t except)
{
    for (uint32_t i = 0; i < SWMX_CLASS_ENTRIES; ++i)
        if (i != except && entryFree_f(dyn, i))
            return i;
    return SWMX_ENTRY_NONE;
}

// The protocol entry that already classifies this value and encapsulation.
uint32_t protocolShared_f(const swmxDynT *dyn, uint16_t ethType, const encapT &encap)
{
    for (uint32_t i = 0; i < SWMX_CLASS_ENTRIES; ++i) {
        const swmxProtocolEntryT &entry = dyn->protocolEntries[i];
        if (entry.inUse != 0 && entry.ethType == ethType && encapOverlap_f(entry.encap, encap))
            return i;
    }
    return SWMX_ENTRY_NONE;
}

uint32_t subnetShared_f(const swmxDynT *dyn, uint32_t subnet)
{
    for (uint32_t i = 0; i < SWMX_CLASS_ENTRIES; ++i)
        if (dyn->subnetEntries[i].inUse != 0 && dyn->subnetEntries[i].subnet == subnet)
            return i;
    return SWMX_ENTRY_NONE;
}

// Calls visit(record) for each record of the table until it answers true.
template <typename visitT>
bool tableAny_f(const swmxDynT *dyn, visitT visit)
{
    utlListCursorSet(dyn->assocRuleTable, UTL_LIST_CURSOR_FIRST);
    for (uintptr_t item = utlListGetNext(dyn->assocRuleTable); item != 0;
         item = utlListGetNext(dyn->assocRuleTable))
        if (visit(*reinterpret_cast<const swmxVlanAssocRuleT *>(item)))
            return true;
    return false;
}

bool otherHasPort_f(const swmxDynT *dyn, uint32_t type, absPortNumT port)
{
    return tableAny_f(dyn, [&](const swmxVlanAssocRuleT &other) {
        return other.type == type && switchPortMapIsMember(&other.rulePortMap, port) != 0;
    });
}

bool onInstance_f(const swmxDynT *dyn, const switchPortT &port)
{
    return port.switchInstPt == dyn->switchInstPt;
}

uint32_t prefixLength_f(uint32_t mask)
{
    return static_cast<uint32_t>(std::popcount(mask)) & 0xFF;
}

void limitError_f(const swmxDynT *dyn)
{
    switchTraceError("(%u) swmxVlanAddAssoc - protocol(%u) or subnet(%u) rules exceeded max of %u", 1,
                     dyn->protocolEntryCount, dyn->subnetEntryCount, SWMX_CLASS_ENTRIES);
}

void noIndexError_f()
{
    switchTraceError("(%u) swmxVlanAddAssoc(%u) - Entry %u is greater than max rules", 1, __LINE__,
                     SWMX_CLASS_ENTRIES);
}

// Binds the ports of the map on this instance to the VID under one protocol value.
int32_t protocolPortsBind_f(const switchInstanceT *instance, const swmxDynT *dyn, const switchPortMapT &map,
                            uint16_t ethType, const encapT &encap, uint32_t vid)
{
    return swmxVlanDevicePortWalk(instance, dyn, "swmxVlanAddAssoc", [&](uint32_t, switchPortT &port) {
        if (!onInstance_f(dyn, port) || switchPortMapIsMember(&map, port.absPort) == 0)
            return SWITCH_OK;
        const kitClassBindingT binding{swmxPortWord(dyn, port.portOnDevice), static_cast<uint16_t>(vid)};
        if (gbrgAddProtClassPort(device_f(dyn), ethType, kitEncap_f(encap), binding) != GT_OK) {
            switchTraceError("(%u) swmxVlanAddAssoc - gbrgAddProtClassPort() failed, line %u", 1, __LINE__);
            return SWITCH_ERR_BAD_CONFIG;
        }
        return SWITCH_OK;
    });
}

int32_t netbiosPartner_f(const switchInstanceT *instance, swmxDynT *dyn, const swmxVlanAssocRuleT *record,
                         bool isNew)
{
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxVlanAddAssoc - Workaround for netbeui/netbios");
    swmxProtocolEntryT &entry = dyn->protocolEntries[record->partnerEntry];
    entry = swmxProtocolEntryT{1, static_cast<uint16_t>(record->vid), NETBIOS_PARTNER, record->encap};
    if (isNew && gbrgAddProtClassEntry(record->partnerEntry, device_f(dyn), NETBIOS_PARTNER,
                                       kitEncap_f(record->encap), 0, 0) != GT_OK) {
        switchTraceError("(%u) swmxVlanAddAssoc - gbrgAddProtClassEntry() failed, line %u", 1, __LINE__);
        return SWITCH_ERR_BAD_CONFIG;
    }
    return protocolPortsBind_f(instance, dyn, record->rulePortMap, NETBIOS_PARTNER, record->encap, record->vid);
}

// Gives a subnet entry's hardware entry a new prefix length: the entry is
// written again and the ports of the rules sharing it bound again.
int32_t subnetPrefixRewrite_f(const switchInstanceT *instance, swmxDynT *dyn, const swmxVlanAssocRuleT *record)
{
    const swmxSubnetEntryT &entry = dyn->subnetEntries[record->entryIndex];
    if (gbrgPerPortAddSubnetClassEntry(record->entryIndex, device_f(dyn), entry.subnet, entry.prefixLength, 0, 0) !=
        GT_OK) {
        switchTraceError("(%u) swmxVlanAddAssoc - gbrgPerPortAddSubnetClassEntry() failed, line %u", 1, __LINE__);
        return SWITCH_ERR_BAD_CONFIG;
    }
    int32_t result = SWITCH_OK;
    tableAny_f(dyn, [&](const swmxVlanAssocRuleT &other) {
        if (&other == record || other.type != VLAN_TYPE_SUBNET || other.entryIndex != record->entryIndex)
            return false;
        result = swmxVlanDevicePortWalk(instance, dyn, "swmxVlanAddAssoc", [&](uint32_t, switchPortT &port) {
            if (!onInstance_f(dyn, port) || switchPortMapIsMember(&other.rulePortMap, port.absPort) == 0)
                return SWITCH_OK;
            const kitClassBindingT binding{swmxPortWord(dyn, port.portOnDevice), static_cast<uint16_t>(other.vid)};
            return gbrgPerPortAddSubnetPort(device_f(dyn), entry.subnet, entry.prefixLength, binding) == GT_OK
                       ? SWITCH_OK
                       : SWITCH_ERR_BAD_CONFIG;
        });
        return result != SWITCH_OK;
    });
    return result;
}

}  // namespace

int32_t swmxVlanAssocSetEthertype(const vlanAssocT *rule, uint16_t *ethType, encapT *encap)
{
    if (rule == nullptr) {
        switchTraceError("(%u) swmxVlanAssocSetEthertype(%u) - vlanAssocPt is invalid.", 1, __LINE__);
        return SWMX_ERR_INVALID;
    }
    if (rule->type != VLAN_TYPE_PROTOCOL)
        return SWMX_NOT_INITIALISED;
    const auto *data = static_cast<const vlanAssocProtocolT *>(rule->data);
    if (data == nullptr || data->encapsulation > VLAN_ENCAP_NETWARERAW) {
        switchTraceError("(%u) swmxVlanAssocSetEthertype(%u) - invalid protocol format", 1, __LINE__);
        return SWITCH_ERR_BAD_CONFIG;
    }
    const uint8_t *v = data->value;
    uint16_t value = 0;
    encapT flags{};
    switch (data->encapsulation) {
    case VLAN_ENCAP_ETHII:
        value = static_cast<uint16_t>(v[0] << 8 | v[1]);
        flags[0] = 1;
        break;
    case VLAN_ENCAP_SAP:
        value = static_cast<uint16_t>(v[0] << 8 | v[0]);
        flags[1] = 1;
        break;
    case VLAN_ENCAP_SNAP:
        value = static_cast<uint16_t>(v[3] << 8 | v[4]);
        flags[2] = 1;
        break;
    default:
        value = static_cast<uint16_t>(v[0] << 8 | v[1]);
        flags[1] = 1;
        break;
    }
    if (ethType != nullptr)
        *ethType = value;
    if (encap != nullptr)
        *encap = flags;
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxVlanAssocSetEthertype - calculated etherType 0x%x\r\n", value, 4);
    return SWITCH_OK;
}

int32_t swmxVlanProtocolAdd(switchInstanceT *instance, swmxDynT *dyn, const vlanAssocT *rule,
                            swmxVlanAssocRuleT *record, const swmxVlanAssocRuleT *previous, bool *joined)
{
    *joined = false;
    uint16_t ethType = 0;
    encapT encap{};
    const int32_t derived = swmxVlanAssocSetEthertype(rule, &ethType, &encap);
    if (derived < 0) {
        switchTraceError("(%u) swmxVlanAddAssoc - Failed to configure ethertype or encapsulation for protocol, line %u",
                         static_cast<uint32_t>(-derived), __LINE__);
        return derived;
    }
    const auto *data = static_cast<const vlanAssocProtocolT *>(rule->data);
    record->encapsulation = data->encapsulation;
    record->ethType = ethType;
    record->encap = encap;
    record->rulePortMap = *data->portMap;
    record->sortKey = SWMX_SORT_PROTOCOL;
    const bool netbios = data->encapsulation == VLAN_ENCAP_SAP && ethType == NETBIOS;
    // The entries: the previous version's, one that classifies the same
    // value already, or a free one, which only then counts against the twelve.
    uint32_t entry = SWMX_ENTRY_NONE;
    uint32_t partner = SWMX_ENTRY_NONE;
    if (previous != nullptr && previous->type == VLAN_TYPE_PROTOCOL && previous->ethType == ethType) {
        entry = previous->entryIndex;
        partner = previous->partnerEntry;
    } else {
        entry = protocolShared_f(dyn, ethType, encap);
    }
    const bool newEntry = entry == SWMX_ENTRY_NONE;
    if (newEntry) {
        if (totalEntries_f(dyn) >= SWMX_CLASS_ENTRIES) {
            limitError_f(dyn);
            return SWITCH_ERR_BAD_CONFIG;
        }
        entry = freeEntry_f(dyn, SWMX_ENTRY_NONE);
    }
    if (netbios && partner == SWMX_ENTRY_NONE)
        partner = protocolShared_f(dyn, NETBIOS_PARTNER, encap);
    const bool newPartner = netbios && partner == SWMX_ENTRY_NONE;
    if (newPartner)
        partner = freeEntry_f(dyn, entry);
    if (entry == SWMX_ENTRY_NONE || (netbios && partner == SWMX_ENTRY_NONE)) {
        noIndexError_f();
        return SWITCH_ERR_BAD_CONFIG;
    }
    record->entryIndex = entry;
    record->partnerEntry = netbios ? partner : SWMX_ENTRY_NONE;
    dyn->vlanTable[record->vid].lastEntry = static_cast<uint8_t>(entry);
    utlListAdd(dyn->assocRuleTable, reinterpret_cast<uintptr_t>(record));
    *joined = true;
    if (newEntry) {
        ++dyn->protocolEntryCount;
        switchTraceLine(SWMX_MAIN_SOURCE, "swmxVlanAddAssoc - Adding new protocol Entry\r\n  total rules: %u",
                        totalEntries_f(dyn));
    }
    if (netbios) {
        if (newPartner)
            ++dyn->protocolEntryCount;
        const int32_t result = netbiosPartner_f(instance, dyn, record, newPartner);
        if (result != SWITCH_OK)
            return result;
    }
    dyn->protocolEntries[entry] = swmxProtocolEntryT{1, static_cast<uint16_t>(record->vid), ethType, encap};
    if (newEntry) {
        switchTraceLine(SWMX_MAIN_SOURCE, "swmxVlanAddAssoc - Adding protocol entry\r\n  entry: %u, ethType: %u", entry,
                        ethType);
        if (gbrgAddProtClassEntry(entry, device_f(dyn), ethType, kitEncap_f(encap), 0, 0) != GT_OK) {
            switchTraceError("(%u) swmxVlanAddAssoc - gbrgAddProtClassEntry() failed, line %u", 1, __LINE__);
            return SWITCH_ERR_BAD_CONFIG;
        }
    }
    return swmxVlanDevicePortWalk(instance, dyn, "swmxVlanAddAssoc", [&](uint32_t k, switchPortT &port) {
        if (!onInstance_f(dyn, port) || switchPortMapIsMember(&record->rulePortMap, port.absPort) == 0)
            return SWITCH_OK;
        uint32_t status = 0;
        if (coreClassPerPortDbGetPerPortProtocolClassStatus(device_f(dyn), static_cast<uint8_t>(k), &status) !=
            GT_OK) {
            switchTraceError("(%u) %s - coreClassPerPortDbGetPerPortProtocolClassStatus() failed, line %u", 1,
                             "swmxVlanAddAssoc", __LINE__);
            return SWITCH_ERR_GENERAL;
        }
        const uint32_t word = swmxPortWord(dyn, port.portOnDevice);
        const uint32_t display = switchPortGetDisplayNum(port.absPort);
        if (status == 0) {
            switchTraceLine(SWMX_MAIN_SOURCE, "swmxVlanAddAssoc - Enabling protocol checking for port\r\n  port: %u",
                            display);
            if (gbrgProtoClassPortEnable(word, 1) != GT_OK) {
                switchTraceError("(%u) swmxVlanAddAssoc - gbrgProtoClassPortEnable() failed, line %u", 1, __LINE__);
                return SWITCH_ERR_BAD_CONFIG;
            }
        }
        switchTraceLine(SWMX_MAIN_SOURCE, "swmxVlanAddAssoc - Adding protocol to port\r\n  port: %u, ethType: %u",
                        display, ethType);
        const kitClassBindingT binding{word, static_cast<uint16_t>(record->vid)};
        if (gbrgAddProtClassPort(device_f(dyn), ethType, kitEncap_f(encap), binding) != GT_OK) {
            switchTraceError("(%u) swmxVlanAddAssoc - gbrgAddProtClassPort() failed, line %u", 1, __LINE__);
            return SWITCH_ERR_BAD_CONFIG;
        }
        return SWITCH_OK;
    });
}

int32_t swmxVlanSubnetAdd(switchInstanceT *instance, swmxDynT *dyn, const vlanAssocT *rule,
                          swmxVlanAssocRuleT *record, const swmxVlanAssocRuleT *previous, bool *joined)
{
    *joined = false;
    const auto *data = static_cast<const vlanAssocSubnetT *>(rule->data);
    record->subnet = data->subnet;
    record->mask = data->mask;
    record->rulePortMap = *data->portMap;
    const uint32_t prefix = prefixLength_f(data->mask);
    record->sortKey = SWMX_SORT_SUBNET + prefix;
    uint32_t entry = SWMX_ENTRY_NONE;
    if (previous != nullptr && previous->type == VLAN_TYPE_SUBNET && previous->subnet == data->subnet)
        entry = previous->entryIndex;
    else
        entry = subnetShared_f(dyn, data->subnet);
    const bool newEntry = entry == SWMX_ENTRY_NONE;
    if (newEntry) {
        if (dyn->subnetEntryCount >= SWMX_CLASS_ENTRIES) {
            limitError_f(dyn);
            return SWITCH_ERR_BAD_CONFIG;
        }
        entry = freeEntry_f(dyn, SWMX_ENTRY_NONE);
        if (entry == SWMX_ENTRY_NONE) {
            noIndexError_f();
            return SWITCH_ERR_BAD_CONFIG;
        }
    }
    record->entryIndex = entry;
    utlListAdd(dyn->assocRuleTable, reinterpret_cast<uintptr_t>(record));
    *joined = true;
    swmxSubnetEntryT &slot = dyn->subnetEntries[entry];
    const bool prefixChanged = !newEntry && slot.prefixLength != prefix;
    slot = swmxSubnetEntryT{1, static_cast<uint16_t>(record->vid), 0, static_cast<uint8_t>(prefix), data->subnet};
    dyn->vlanTable[record->vid].lastEntry = static_cast<uint8_t>(entry);
    if (newEntry) {
        ++dyn->subnetEntryCount;
        switchTraceLine(SWMX_MAIN_SOURCE, "swmxVlanAddAssoc - Adding new subnet Entry\r\n  total rules: %u",
                        totalEntries_f(dyn));
        switchTraceLine(SWMX_MAIN_SOURCE, "swmxVlanAddAssoc - Adding subnet entry\r\n  entry: %u, mask: %u, subnet: %I",
                        entry, prefix, data->subnet);
        if (gbrgPerPortAddSubnetClassEntry(entry, device_f(dyn), data->subnet, prefix, 0, 0) != GT_OK) {
            switchTraceError("(%u) swmxVlanAddAssoc - gbrgPerPortAddSubnetClassEntry() failed, line %u", 1, __LINE__);
            return SWITCH_ERR_BAD_CONFIG;
        }
    } else if (prefixChanged) {
        const int32_t result = subnetPrefixRewrite_f(instance, dyn, record);
        if (result != SWITCH_OK)
            return result;
    }
    return swmxVlanDevicePortWalk(instance, dyn, "swmxVlanAddAssoc", [&](uint32_t k, switchPortT &port) {
        if (!onInstance_f(dyn, port) || switchPortMapIsMember(&record->rulePortMap, port.absPort) == 0)
            return SWITCH_OK;
        uint32_t status = 0;
        if (coreClassPerPortDbGetPerPortSubnetClassStatus(device_f(dyn), static_cast<uint8_t>(k), &status) != GT_OK) {
            switchTraceError("(%u) swmxVlanAddAssoc - coreClassPerPortDbGetPerPortSubnetClassStatus() failed, line %u",
                             1, __LINE__);
            return SWITCH_ERR_BAD_CONFIG;
        }
        const uint32_t word = swmxPortWord(dyn, port.portOnDevice);
        const uint32_t display = switchPortGetDisplayNum(port.absPort);
        if (status == 0) {
            switchTraceLine(SWMX_MAIN_SOURCE, "swmxVlanAddAssoc - Enabling subnet checking for port\r\n  port: %u",
                            display);
            if (gbrgPerPortSubnetClassPortEnable(word, 1) != GT_OK) {
                switchTraceError("(%u) swmxVlanAddAssoc - gbrgPerPortSubnetClassPortEnable() failed, line %u", 1,
                                 __LINE__);
                return SWITCH_ERR_BAD_CONFIG;
            }
        }
        switchTraceLine(SWMX_MAIN_SOURCE, "swmxVlanAddAssoc - Adding subnet to port\r\n  port: %u, mask: %u, subnet: %I",
                        display, prefix, data->subnet);
        const kitClassBindingT binding{word, static_cast<uint16_t>(record->vid)};
        if (gbrgPerPortAddSubnetPort(device_f(dyn), data->subnet, prefix, binding) != GT_OK) {
            switchTraceError("(%u) swmxVlanAddAssoc - gbrgPerPortAddSubnetPort() failed, line %u", 1, __LINE__);
            return SWITCH_ERR_BAD_CONFIG;
        }
        return SWITCH_OK;
    });
}

int32_t swmxVlanProtocolDelete(switchInstanceT *instance, swmxDynT *dyn, const vlanAssocT *rule,
                               const swmxVlanAssocRuleT *record)
{
    uint16_t ethType = 0;
    encapT encap{};
    const int32_t derived = swmxVlanAssocSetEthertype(rule, &ethType, &encap);
    if (derived < 0) {
        switchTraceError(
            "(%u) swmxVlanDeleteAssoc - Failed to configure ethertype or encapsulation for protocol, line %u",
            static_cast<uint32_t>(-derived), __LINE__);
        return derived;
    }
    const switchPortMapT *map = swmxVlanRulePortMap(rule);
    const int32_t walked =
        swmxVlanDevicePortWalk(instance, dyn, "swmxVlanDeleteAssoc", [&](uint32_t k, switchPortT &port) {
            uint32_t status = 0;
            if (coreClassPerPortDbGetPerPortProtocolClassStatus(device_f(dyn), static_cast<uint8_t>(k), &status) !=
                GT_OK) {
                switchTraceError("(%u) %s - coreClassPerPortDbGetPerPortProtocolClassStatus() failed, line %u", 1,
                                 "swmxVlanDeleteAssoc", __LINE__);
                return SWITCH_ERR_GENERAL;
            }
            const uint32_t word = swmxPortWord(dyn, port.portOnDevice);
            const uint32_t display = switchPortGetDisplayNum(port.absPort);
            if (status != 0 && !otherHasPort_f(dyn, VLAN_TYPE_PROTOCOL, port.absPort)) {
                switchTraceLine(SWMX_MAIN_SOURCE,
                                "swmxVlanDeleteAssoc - Disabling protocol checking on port\r\n  port: %u", display);
                if (gbrgProtoClassPortEnable(word, 0) != GT_OK)
                    switchTraceError("(%u) swmxVlanDeleteAssoc - gbrgProtoClassPortEnable() failed, line %u", 1,
                                     __LINE__);
            }
            if (map == nullptr || switchPortMapIsMember(map, port.absPort) == 0)
                return SWITCH_OK;
            switchTraceLine(SWMX_MAIN_SOURCE,
                            "swmxVlanDeleteAssoc - Deleting protocol entry for port\r\n  port: %u, ethType: %u",
                            display, ethType);
            if (gbrgPerPortDelProtClassPort(device_f(dyn), ethType, kitEncap_f(encap), word) != GT_OK ||
                (record->partnerEntry != SWMX_ENTRY_NONE &&
                 gbrgPerPortDelProtClassPort(device_f(dyn), NETBIOS_PARTNER, kitEncap_f(encap), word) != GT_OK)) {
                switchTraceError("(%u) swmxVlanDeleteAssoc - gbrgPerPortDelProtClassPort() failed, line %u", 1,
                                 __LINE__);
                return SWITCH_ERR_GENERAL;
            }
            return SWITCH_OK;
        });
    if (walked != SWITCH_OK)
        return walked;
    const bool shared = tableAny_f(dyn, [&](const swmxVlanAssocRuleT &other) {
        return other.type == VLAN_TYPE_PROTOCOL && other.ethType == ethType && encapOverlap_f(other.encap, encap) &&
               switchPortMapIsEmpty(&other.rulePortMap) == 0;
    });
    if (shared)
        return SWITCH_OK;
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxVlanDeleteAssoc - Deleting protocol entry\r\n  ethType: %u", ethType);
    if (gbrgPerPortDelProtClassEntry(device_f(dyn), ethType, kitEncap_f(encap)) != GT_OK) {
        switchTraceError("(%u) swmxVlanDeleteAssoc - gbrgPerPortDelProtClassEntry() failed, line %u", 1, __LINE__);
        return SWITCH_ERR_GENERAL;
    }
    dyn->protocolEntries[record->entryIndex] = swmxProtocolEntryT{};
    --dyn->protocolEntryCount;
    if (record->partnerEntry == SWMX_ENTRY_NONE)
        return SWITCH_OK;
    if (gbrgPerPortDelProtClassEntry(device_f(dyn), NETBIOS_PARTNER, kitEncap_f(encap)) != GT_OK) {
        switchTraceError("(%u) swmxVlanDeleteAssoc - gbrgPerPortDelProtClassEntry() failed, line %u", 1, __LINE__);
        return SWITCH_ERR_GENERAL;
    }
    dyn->protocolEntries[record->partnerEntry] = swmxProtocolEntryT{};
    --dyn->protocolEntryCount;
    return SWITCH_OK;
}

int32_t swmxVlanSubnetDelete(switchInstanceT *instance, swmxDynT *dyn, const vlanAssocT *rule,
                             const swmxVlanAssocRuleT *record)
{
    // The hardware entry holds the prefix length the entry table shows.
    const swmxSubnetEntryT &slot = dyn->subnetEntries[record->entryIndex];
    const uint32_t prefix = slot.inUse != 0 ? slot.prefixLength : prefixLength_f(record->mask);
    const uint32_t subnet = record->subnet;
    const switchPortMapT *map = swmxVlanRulePortMap(rule);
    const int32_t walked =
        swmxVlanDevicePortWalk(instance, dyn, "swmxVlanDeleteAssoc", [&](uint32_t k, switchPortT &port) {
            uint32_t status = 0;
            if (coreClassPerPortDbGetPerPortSubnetClassStatus(device_f(dyn), static_cast<uint8_t>(k), &status) !=
                GT_OK) {
                switchTraceError("(%u) %s - coreClassPerPortDbGetPerPortSubnetClassStatus() failed, line %u", 1,
                                 "swmxVlanDeleteAssoc", __LINE__);
                return SWITCH_ERR_GENERAL;
            }
            if (status == 0)
                return SWITCH_OK;
            const uint32_t word = swmxPortWord(dyn, port.portOnDevice);
            const uint32_t display = switchPortGetDisplayNum(port.absPort);
            if (map != nullptr && switchPortMapIsMember(map, port.absPort) != 0) {
                switchTraceLine(SWMX_MAIN_SOURCE,
                                "swmxVlanDeleteAssoc - Deleting subnet entry for port\r\n  port: %u, mask: %u, subnet: %I",
                                display, prefix, subnet);
                if (gbrgPerPortDelSubnetPort(device_f(dyn), subnet, prefix, word) != GT_OK) {
                    switchTraceError("(%u) swmxVlanDeleteAssoc - gbrgPerPortDelSubnetPort() failed, line %u", 1,
                                     __LINE__);
                    return SWITCH_ERR_GENERAL;
                }
            }
            if (otherHasPort_f(dyn, VLAN_TYPE_SUBNET, port.absPort))
                return SWITCH_OK;
            switchTraceLine(SWMX_MAIN_SOURCE, "swmxVlanDeleteAssoc - Disabling subnet checking for port\r\n  port: %u",
                            display);
            return gbrgPerPortSubnetClassPortEnable(word, 0) == GT_OK ? SWITCH_OK : SWITCH_ERR_GENERAL;
        });
    if (walked != SWITCH_OK)
        return walked;
    // Another rule of the same subnet keeps the entry.
    const bool shared = tableAny_f(dyn, [&](const swmxVlanAssocRuleT &other) {
        return other.type == VLAN_TYPE_SUBNET && other.subnet == subnet &&
               switchPortMapIsEmpty(&other.rulePortMap) == 0;
    });
    if (shared)
        return SWITCH_OK;
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxVlanDeleteAssoc - Deleting subnet entry\r\n  mask: %u, subnet: %I", prefix,
                    subnet);
    if (gbrgPerPortDelSubnetClassEntry(device_f(dyn), subnet, prefix) != GT_OK) {
        switchTraceError("(%u) swmxVlanDeleteAssoc - gbrgPerPortDelSubnetClassEntry() failed, line %u", 1, __LINE__);
        return SWITCH_ERR_GENERAL;
    }
    dyn->subnetEntries[record->entryIndex] = swmxSubnetEntryT{};
    --dyn->subnetEntryCount;
    return SWITCH_OK;
}

int32_t swmxVlanCheckAddAssoc(switchInstanceT *instance, const vlanAssocT *rule, absPortNumT port)
{
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxVlanCheckAddAssoc [dev %u] %x", instance != nullptr ? instance->index : 0,
                    static_cast<uint32_t>(reinterpret_cast<uintptr_t>(rule)), 8);
    if (instance == nullptr || rule == nullptr || port > switchGetLastPortNum()) {
        switchTraceError("(%u) swmxVlanCheckAddAssoc(), %u - Invalid parameter", 1, __LINE__);
        return SWMX_ERR_INVALID;
    }
    const swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr) {
        switchTraceError("(%u) swmxVlanCheckAddAssoc(), %u - Could not get mxDynPt", 1, __LINE__);
        return SWITCH_ERR_BAD_CONFIG;
    }
    uint16_t ethType = 0;
    const int32_t derived = swmxVlanAssocSetEthertype(rule, &ethType, nullptr);
    if (derived < 0) {
        switchTraceError(
            "(%u) swmxVlanCheckAddAssoc - Failed to configure ethertype or encapsulation for protocol, line %u",
            static_cast<uint32_t>(-derived), __LINE__);
        return derived;
    }
    uint32_t needed = 1;
    switch (rule->type) {
    case VLAN_TYPE_PORT:
    case VLAN_TYPE_LIMITED_PROTOCOL:
    case VLAN_TYPE_MAC:
    case VLAN_TYPE_MULTIPLE:
        return SWMX_NOT_INITIALISED;
    case VLAN_TYPE_PROTOCOL: {
        const auto *data = static_cast<const vlanAssocProtocolT *>(rule->data);
        needed = data->encapsulation == VLAN_ENCAP_SAP && ethType == NETBIOS ? 2 : 1;
        break;
    }
    case VLAN_TYPE_SUBNET:
        break;
    default:
        switchTraceError("(%u) swmxVlanCheckAddAssoc() - %u, unknown rule type %u", 1, __LINE__, rule->type);
        return SWITCH_ERR_GENERAL;
    }
    if (rule->data == nullptr)
        return SWMX_ERR_INVALID;
    std::array<char, RULE_TEXT_SIZE> text{};
    int32_t found = 1;
    tableAny_f(dyn, [&](const swmxVlanAssocRuleT &other) {
        if (other.type != rule->type)
            return false;
        if (rule->type == VLAN_TYPE_PROTOCOL) {
            const auto *data = static_cast<const vlanAssocProtocolT *>(rule->data);
            if (other.encapsulation != data->encapsulation || other.ethType != ethType)
                return false;
            utlSnprint(text.data(), text.size(), "%s=%s", "PROTOCOL", data->name);
        } else {
            const auto *data = static_cast<const vlanAssocSubnetT *>(rule->data);
            if (other.subnet != data->subnet)
                return false;
            utlSnprint(text.data(), text.size(), "%s=%I", "SUBNET", data->subnet);
        }
        if (switchPortMapIsMember(&other.rulePortMap, port) != 0) {
            utlMsgPrint(instance->debugHandle,
                        utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, VLAN_MODULE_ID, VLAN_MSG_PORT_ASSOCIATED),
                        switchPortGetDisplayNum(port), text.data());
            found = SWMX_ERR_PRESENT;
            return true;
        }
        if (switchPortMapIsEmpty(&other.rulePortMap) == 0) {
            found = SWITCH_OK;
            return true;
        }
        return false;
    });
    if (found != 1)
        return found;
    return totalEntries_f(dyn) + needed > SWMX_CLASS_ENTRIES ? SWMX_ERR_CLASS_FULL : SWITCH_OK;
}

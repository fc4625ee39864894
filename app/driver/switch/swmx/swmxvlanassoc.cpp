// VLAN association rules: the instance's rule table, the rule add and
// delete of every kind, and the port-based rules, which make the VLAN the
// default VLAN of their ports. Protocol and subnet rules go on to the
// classification entries.
#include <new>

#include "swmxvlan.h"
#include "switchkit_vlan.h"
#include "utlstr.h"

namespace {

constexpr char DEFAULT_VLAN_NAME[] = "default";
constexpr uint32_t DEFAULT_VID = 1;

uint32_t ruleMatch_f(uintptr_t key, uintptr_t item)
{
    return reinterpret_cast<const swmxVlanAssocRuleT *>(item)->ruleIndex == key ? UTL_LIST_MATCH : 4;
}

// Descending sort key; port-based rules by ascending VID; at key 64
// protocol rules before subnet rules and subnets by ascending address; a
// new record goes before the records it equals.
uint32_t ruleOrder_f(uintptr_t key, uintptr_t item)
{
    const auto *a = reinterpret_cast<const swmxVlanAssocRuleT *>(key);
    const auto *b = reinterpret_cast<const swmxVlanAssocRuleT *>(item);
    if (a->sortKey != b->sortKey)
        return a->sortKey < b->sortKey ? UTL_LIST_ORDER_AFTER : UTL_LIST_ORDER_BEFORE;
    if (a->type == VLAN_TYPE_PORT && b->type == VLAN_TYPE_PORT && a->vid != b->vid)
        return a->vid > b->vid ? UTL_LIST_ORDER_AFTER : UTL_LIST_ORDER_BEFORE;
    if (a->sortKey == SWMX_SORT_PROTOCOL && a->type != b->type)
        return a->type == VLAN_TYPE_PROTOCOL ? UTL_LIST_ORDER_BEFORE : UTL_LIST_ORDER_AFTER;
    if (a->sortKey == SWMX_SORT_PROTOCOL && a->type == VLAN_TYPE_SUBNET && a->subnet != b->subnet)
        return a->subnet > b->subnet ? UTL_LIST_ORDER_AFTER : UTL_LIST_ORDER_BEFORE;
    return UTL_LIST_ORDER_EQUAL;
}

uint32_t ruleIndexOf_f(const vlanAssocT *rule)
{
    switch (rule->type) {
    case VLAN_TYPE_PORT:
        return static_cast<const vlanAssocPortT *>(rule->data)->ruleIndex;
    case VLAN_TYPE_PROTOCOL:
        return static_cast<const vlanAssocProtocolT *>(rule->data)->ruleIndex;
    default:
        return static_cast<const vlanAssocSubnetT *>(rule->data)->ruleIndex;
    }
}

bool typeHandled_f(uint32_t type)
{
    return type == VLAN_TYPE_PORT || type == VLAN_TYPE_PROTOCOL || type == VLAN_TYPE_SUBNET;
}

bool isDefaultVlan_f(const vlanKeyT *key)
{
    return key->vid == DEFAULT_VID && utlStringCaseCompare(key->name, DEFAULT_VLAN_NAME) == 0;
}

int32_t portAdd_f(switchInstanceT *instance, swmxDynT *dyn, const vlanKeyT *key, const switchPortMapT *map,
                  swmxVlanAssocRuleT *record)
{
    record->portMap = *map;
    record->sortKey = SWMX_SORT_PORT;
    utlListAdd(dyn->assocRuleTable, reinterpret_cast<uintptr_t>(record));
    swmxVlanEntryT &entry = dyn->vlanTable[key->vid];
    if (entry.valid == 0) {
        switchTraceError("(%u) swmxVlanAddAssoc [%u] VID:%u vlan not valid", 1, instance->index, key->vid);
        return SWITCH_ERR_BAD_CONFIG;
    }
    entry.kitFlags.noMembers = 1;
    swmxVlanKitFlagsSet(&entry);
    return swmxVlanDevicePortWalk(instance, dyn, "swmxVlanAddAssoc", [&](uint32_t, switchPortT &port) {
        if (switchPortMapIsMember(map, port.absPort) == 0)
            return SWITCH_OK;
        if (gvlnSetPvid(swmxPortWord(dyn, port.portOnDevice), static_cast<uint16_t>(key->vid)) != GT_OK) {
            switchTraceError("(%u) %s - gvlnSetPvid() failed, line %u", 1, "swmxVlanAddAssoc", __LINE__);
            return SWITCH_ERR_GENERAL;
        }
        return SWITCH_OK;
    });
}

int32_t portDelete_f(switchInstanceT *instance, swmxDynT *dyn, const vlanKeyT *key, const switchPortMapT *map,
                     swmxVlanAssocRuleT *record)
{
    record->portMap = *map;
    swmxVlanEntryT &entry = dyn->vlanTable[key->vid];
    if (entry.valid == 0) {
        switchTraceError("(%u) swmxVlanDeleteAssoc [%u] VID:%u vlan not valid", 1, instance->index, key->vid);
        return SWMX_ERR_VLAN_STATE;
    }
    entry.kitFlags.noMembers = 1;
    swmxVlanKitFlagsSet(&entry);
    uint16_t stpId = 0;
    const bool stpKnown = coreGetVlanStpId(static_cast<uint16_t>(record->vid), &stpId) == GT_OK;
    if (!stpKnown)
        switchTraceError("(%u) swmxVlanDeleteAssoc: %u\r\n  coreGetVlanStpId failed for vlan %u\r\n", 1, __LINE__,
                         record->vid);
    const int32_t walked =
        swmxVlanDevicePortWalk(instance, dyn, "swmxVlanDeleteAssoc", [&](uint32_t, switchPortT &port) {
            if (switchPortMapIsMember(map, port.absPort) != 0 &&
                gvlnSetPvid(swmxPortWord(dyn, port.portOnDevice), 0) != GT_OK)
                switchTraceError("(%u) swmxVlanDeleteAssoc: %u\r\n  gvlnSetPvid failed for port %P\r\n", 1,
                                 __LINE__, switchPortGetDisplayNum(port.absPort));
            return SWITCH_OK;
        });
    if (walked != SWITCH_OK)
        return walked;
    // Without a spanning-tree instance read the VLAN keeps its binding.
    if (stpKnown) {
        const int32_t bound = swmxVlanSetStp(instance, record->vid, stpId);
        if (bound < 0)
            switchTraceError("(%u) swmxVlanDeleteAssoc: %u\r\n  swmxVlanSetStp failed for vlan %u, stp %u\r\n",
                             static_cast<uint32_t>(-bound), __LINE__, record->vid, stpId);
    }
    return SWITCH_OK;
}

}  // namespace

int32_t swmxVlanDeviceInitialise(swmxDynT *dyn)
{
    dyn->protocolEntryCount = 0;
    dyn->subnetEntryCount = 0;
    dyn->assocRuleTable = utlListCreate(UTL_LIST_SORTED, ruleMatch_f, ruleOrder_f);
    return dyn->assocRuleTable == nullptr ? SWITCH_ERR_GENERAL : SWITCH_OK;
}

const switchPortMapT *swmxVlanRulePortMap(const vlanAssocT *rule)
{
    if (rule == nullptr || rule->data == nullptr)
        return nullptr;
    switch (rule->type) {
    case VLAN_TYPE_PORT:
        return static_cast<const vlanAssocPortT *>(rule->data)->portMap;
    case VLAN_TYPE_PROTOCOL:
        return static_cast<const vlanAssocProtocolT *>(rule->data)->portMap;
    case VLAN_TYPE_SUBNET:
        return static_cast<const vlanAssocSubnetT *>(rule->data)->portMap;
    default:
        return nullptr;
    }
}

int32_t swmxVlanAddAssoc(switchInstanceT *instance, const vlanKeyT *key, const vlanAssocT *rule)
{
    const uint32_t type = rule != nullptr ? rule->type : 0;
    const uint32_t vid = key != nullptr ? key->vid : 0;
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxVlanAddAssoc [dev %u] VID:%u RULE:%u",
                    instance != nullptr ? instance->index : 0, vid, type);
    if (instance == nullptr) {
        switchTraceError("(%u) swmxVlanAddAssoc(%u) - Invalid switch instance", 1, __LINE__);
        return SWITCH_ERR_NO_PORT;
    }
    swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr) {
        switchTraceError("(%u) swmxVlanAddAssoc(%u) - Invalid device instance", 1, __LINE__);
        return SWITCH_ERR_BAD_CONFIG;
    }
    if (rule == nullptr || key == nullptr || vid >= SWMX_VLAN_ENTRIES)
        return SWITCH_ERR_BAD_CONFIG;
    if (!typeHandled_f(type)) {
        switchTraceError("(%u) swmxVlanAddAssoc(%u) - Unknown rule type %u", 1, __LINE__, type);
        return SWITCH_ERR_BAD_CONFIG;
    }
    const switchPortMapT *map = swmxVlanRulePortMap(rule);
    if (map == nullptr || switchPortMapIsEmpty(map) != 0) {
        switchTraceLine(SWMX_MAIN_SOURCE, "swmxVlanAddAssoc No Ports [%u] VID:%u RULE:%u", instance->index, vid,
                        type);
        if (type != VLAN_TYPE_PORT && isDefaultVlan_f(key)) {
            swmxVlanLayer_g.setType(VLAN_TYPE_MULTIPLE);
            swmxVlanLayer_g.assocListCreate(key, VLAN_TYPE_SUBNET);
            swmxVlanLayer_g.assocListCreate(key, VLAN_TYPE_PROTOCOL);
            return SWITCH_OK;
        }
        switchTraceError("(%u) swmxVlanAddAssoc(%u) - VLAN is not default or non port-based", 1, __LINE__);
        return SWITCH_ERR_BAD_CONFIG;
    }
    auto *record = new (std::nothrow) swmxVlanAssocRuleT{};
    if (record == nullptr)
        return SWITCH_ERR_GENERAL;
    record->vid = vid;
    record->type = type;
    record->ruleIndex = ruleIndexOf_f(rule);
    record->entryIndex = SWMX_ENTRY_NONE;
    record->partnerEntry = SWMX_ENTRY_NONE;
    // The previous version of the rule leaves the table; the protocol and
    // subnet steps put it back when they fail before the new record joins.
    auto *previous = reinterpret_cast<swmxVlanAssocRuleT *>(
        utlListFindMatch(dyn->assocRuleTable, record->ruleIndex) != 0 ? utlListRemoveCurrent(dyn->assocRuleTable)
                                                                      : 0);
    bool joined = true;
    int32_t result = SWITCH_OK;
    if (type == VLAN_TYPE_PORT)
        result = portAdd_f(instance, dyn, key, map, record);
    else if (type == VLAN_TYPE_PROTOCOL)
        result = swmxVlanProtocolAdd(instance, dyn, rule, record, previous, &joined);
    else
        result = swmxVlanSubnetAdd(instance, dyn, rule, record, previous, &joined);
    if (joined) {
        delete previous;
        return result;
    }
    // Refused before anything reached the hardware: the rule stays as it was.
    delete record;
    if (previous != nullptr)
        utlListAdd(dyn->assocRuleTable, reinterpret_cast<uintptr_t>(previous));
    return result;
}

int32_t swmxVlanDeleteAssoc(switchInstanceT *instance, const vlanKeyT *key, const vlanAssocT *rule)
{
    const uint32_t type = rule != nullptr ? rule->type : 0;
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxVlanDeleteAssoc [dev %u] VID:%u RULE:%u",
                    instance != nullptr ? instance->index : 0, key != nullptr ? key->vid : 0, type);
    if (instance == nullptr)
        return SWITCH_ERR_NO_PORT;
    swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr || rule == nullptr || key == nullptr || rule->data == nullptr || !typeHandled_f(type) ||
        key->vid >= SWMX_VLAN_ENTRIES)
        return SWITCH_ERR_BAD_CONFIG;
    const uint32_t ruleIndex = ruleIndexOf_f(rule);
    if (utlListFindMatch(dyn->assocRuleTable, ruleIndex) == 0) {
        switchTraceInfo(SWMX_MAIN_SOURCE, "swmxVlanDeleteAssoc - Unable to find rule (index:%u)", ruleIndex);
        return SWMX_ERR_NOT_FOUND;
    }
    auto *record = reinterpret_cast<swmxVlanAssocRuleT *>(utlListRemoveCurrent(dyn->assocRuleTable));
    const switchPortMapT *map = swmxVlanRulePortMap(rule);
    const switchPortMapT none{};
    if (map == nullptr)
        map = &none;
    int32_t result = SWITCH_OK;
    if (type == VLAN_TYPE_PORT)
        result = portDelete_f(instance, dyn, key, map, record);
    else if (type == VLAN_TYPE_PROTOCOL)
        result = swmxVlanProtocolDelete(instance, dyn, rule, record);
    else
        result = swmxVlanSubnetDelete(instance, dyn, rule, record);
    delete record;
    return result;
}

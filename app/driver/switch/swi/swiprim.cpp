// The VLAN primitives: each walks the active instances in index order and
// calls the chip layer's slot with the instance first.
#include "swiprim.h"

#include "swiint.h"
#include "swiportvlan.h"
#include "swiprimwalk.h"
#include "swistatic.h"
#include "swistaticlist.h"
#include "swmxthrashport.h"
#include "utlmsg.h"
#include "vlan.h"

namespace {

// Calls the slot of every active instance that has it; 1 when none failed.
template <typename FnT, typename Call>
uint32_t walkAll_f(FnT switchDriverFuncsT::*slot, Call call)
{
    uint32_t ok = 1;
    for (uint32_t index = 0; index <= switchLastInstIndex_g && index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchInstActiveGet(index);
        if (instance == nullptr || instance->rtn.*slot == nullptr)
            continue;
        if (call(instance, instance->rtn.*slot) < 0)
            ok = 0;
    }
    return ok;
}

// 1 when the rule's port map has a port of the instance (a rule without a
// map concerns every instance).
bool ruleConcerns_f(const vlanAssocT *rule, uint32_t index)
{
    if (rule->data == nullptr)
        return true;
    const switchPortMapT *ports = nullptr;
    if (rule->type == VLAN_TYPE_PORT)
        ports = static_cast<const vlanAssocPortT *>(rule->data)->portMap;
    else if (rule->type == VLAN_TYPE_PROTOCOL)
        ports = static_cast<const vlanAssocProtocolT *>(rule->data)->portMap;
    else if (rule->type == VLAN_TYPE_SUBNET)
        ports = static_cast<const vlanAssocSubnetT *>(rule->data)->portMap;
    if (ports == nullptr)
        return true;
    return ports->word[2 * index] != 0 || ports->word[2 * index + 1] != 0;
}

}  // namespace

int32_t switchVlanCreate(const vlanKeyT *key, uint32_t type)
{
    for (uint32_t index = 0; index <= switchLastInstIndex_g && index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchInstActiveGet(index);
        if (instance == nullptr)
            continue;
        if (instance->rtn.vlanCreate == nullptr)
            continue;
        const int32_t result = instance->rtn.vlanCreate(instance, key, type, 0);
        if (result >= 0)
            continue;
        // Undo the instances already done.
        for (uint32_t done = 0; done < index; ++done) {
            switchInstanceT *earlier = switchInstActiveGet(done);
            if (earlier == nullptr)
                continue;
            if (earlier->rtn.vlanDestroy != nullptr)
                earlier->rtn.vlanDestroy(earlier, key, type);
        }
        return result;
    }
    return 0;
}

int32_t switchVlanDestroy(const vlanKeyT *key, uint32_t type)
{
    const uint32_t ok = walkAll_f(&switchDriverFuncsT::vlanDestroy,
                                  [&](switchInstanceT *instance, auto f) { return f(instance, key, type); });
    return ok != 0 ? 0 : VLAN_ERR_HW_REFUSED;
}

uint32_t switchVlanSetStp(uint32_t vid, uint32_t stpIndex)
{
    for (uint32_t index = 0; index <= switchLastInstIndex_g && index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchInstActiveGet(index);
        if (instance == nullptr)
            continue;
        if (instance->rtn.vlanSetStp != nullptr && instance->rtn.vlanSetStp(instance, vid, stpIndex) < 0)
            return 0;
    }
    return 1;
}

uint32_t switchVlanSetPortMap(const vlanKeyT *key, const switchPortMapT *untagged, const switchPortMapT *tagged)
{
    switchPortMapT untaggedCopy = *untagged;
    switchPortMapT taggedCopy = *tagged;
    if (const switchPortMapT *takenOut = switchVlanDisabledMapGet(key->vid); takenOut != nullptr) {
        switchPortMapSubtract(takenOut, &untaggedCopy);
        switchPortMapSubtract(takenOut, &taggedCopy);
    }
    return walkAll_f(&switchDriverFuncsT::vlanSetPortMap, [&](switchInstanceT *instance, auto f) {
        return f(instance, key, &untaggedCopy, &taggedCopy);
    });
}

uint32_t switchVlanAddAssoc(const vlanKeyT *key, const vlanAssocT *rule)
{
    if (rule->type > VLAN_TYPE_SUBNET)
        return 0;
    for (uint32_t index = 0; index <= switchLastInstIndex_g && index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchInstActiveGet(index);
        if (instance == nullptr || !ruleConcerns_f(rule, index))
            continue;
        if (instance->rtn.vlanAddAssoc == nullptr || instance->rtn.vlanAddAssoc(instance, key, rule) >= 0)
            continue;
        for (uint32_t done = 0; done < index; ++done) {
            switchInstanceT *earlier = switchInstActiveGet(done);
            if (earlier == nullptr)
                continue;
            if (earlier->rtn.vlanDeleteAssoc != nullptr)
                earlier->rtn.vlanDeleteAssoc(earlier, key, rule);
        }
        return 0;
    }
    return 1;
}

uint32_t switchVlanDeleteAssoc(const vlanKeyT *key, const vlanAssocT *rule)
{
    if (rule->type > VLAN_TYPE_SUBNET)
        return 0;
    for (uint32_t index = 0; index <= switchLastInstIndex_g && index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchInstActiveGet(index);
        if (instance == nullptr || !ruleConcerns_f(rule, index))
            continue;
        if (instance->rtn.vlanDeleteAssoc != nullptr && instance->rtn.vlanDeleteAssoc(instance, key, rule) < 0)
            return 0;
    }
    return 1;
}

namespace {

uint32_t firstCount_f(int32_t (*switchDriverFuncsT::*slot)(switchInstanceT *))
{
    for (uint32_t index = 0; index <= switchLastInstIndex_g && index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchInstActiveGet(index);
        if (instance != nullptr && instance->rtn.*slot != nullptr)
            return static_cast<uint32_t>((instance->rtn.*slot)(instance));
    }
    return 0;
}

}  // namespace

uint32_t switchVlanGetMaxNumVlans()
{
    return firstCount_f(&switchDriverFuncsT::vlanGetMaxNumVlans);
}

uint32_t switchVlanGetHighestVlanId()
{
    return firstCount_f(&switchDriverFuncsT::vlanGetHighestVlanId);
}

uint32_t switchVlanPrivateSetPorts(const switchPortMapT *privatePorts, const switchPortMapT *uplinkPorts,
                                   uint32_t add, uint32_t)
{
    for (uint32_t index = 0; index <= switchLastInstIndex_g && index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchInstActiveGet(index);
        if (instance == nullptr)
            continue;
        if (instance->rtn.vlanPrivateSetPorts != nullptr &&
            instance->rtn.vlanPrivateSetPorts(instance, privatePorts, uplinkPorts, add) != 0)
            return 0;
    }
    return 1;
}

void switchVlanPortsLeave(const vlanKeyT *key, const switchPortMapT *ports, uint32_t out)
{
    switchVlanRemovePorts(key->vid, ports, out);
}

void switchVlanRemovePorts(uint32_t vid, const switchPortMapT *map, uint32_t handle)
{
    // Ports out of the VLAN are no longer taken out of it, by the
    // administrator or for any other reason; with that, ingress filtering
    // may go off where nothing else holds it on.
    for (switchPortMapT *takenOut : {switchVlanUserDisabledMapGet(vid), switchVlanDisabledMapGet(vid)})
        if (takenOut != nullptr)
            switchPortMapSubtract(map, takenOut);
    switchPortMapIngressFilterDisable(map, handle);
    bool flushed[SWITCH_INST_MAX] = {};
    switchMapPortsEach(map, [&](absPortNumT port, switchPortT *record, switchInstanceT *instance) {
        if (instance == nullptr || instance->index >= SWITCH_INST_MAX)
            return true;
        constexpr uint32_t VID_BITS = 0x0FFF;
        uint8_t flags[SWITCH_STATIC_FLAGS] = {};
        bool flagged = false;
        for (const switchStaticAddrT *entry = record->staticList; entry != nullptr; entry = entry->next) {
            if ((entry->vid & VID_BITS) == vid && entry->index < SWITCH_STATIC_FLAGS) {
                flags[entry->index] = 1;
                flagged = true;
            }
        }
        if (flagged)
            switchStaticMacDeleteFlagged(flags, port);
        // One flush of the learned addresses per instance. Static entries
        // stay: those of this VLAN went above, those of other VLANs must
        // survive.
        if (!flushed[instance->index]) {
            flushed[instance->index] = true;
            if (instance->rtn.macDeleteAllByPortMapSwitch != nullptr)
                instance->rtn.macDeleteAllByPortMapSwitch(instance, &map->word[2 * instance->index], 0);
        }
        if (auto slot = switchSlotOf<switchIp4ByValueFnT>(instance, SWITCH_SLOT_IP4_ROUTE_DELETE_ALL_BY_PORT))
            slot(instance, port);
        swmxThrashVlanStateClear(record, vid, 0);
        return true;
    });
}

void switchVlanPortSetTagging(uint32_t value, const switchPortMapT *map, uint32_t value2)
{
    switchMapPortsEach(map, [&](absPortNumT port, switchPortT *, switchInstanceT *instance) {
        if (instance != nullptr && instance->rtn.vlanPortSetTagging != nullptr)
            instance->rtn.vlanPortSetTagging(instance, value, port, value2);
        return true;
    });
}

int32_t switchVlanCheckAddAssoc(const vlanAssocT *rule, absPortNumT port)
{
    constexpr int32_t REFUSED_REPORTED = -193;
    constexpr int32_t RULES_FULL = -449;
    constexpr uint32_t MSG_RULES_FULL = 382;
    const switchPortT *record = switchPortGet(port);
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchWalkInstance(index);
        if (instance == nullptr || record == nullptr || record->switchInstPt != instance ||
            instance->rtn.vlanCheckAddAssoc == nullptr)
            continue;
        const int32_t result = instance->rtn.vlanCheckAddAssoc(instance, rule, port);
        if (result >= 0)
            continue;
        const auto handle = static_cast<utlPrintHandleT>(instance->debugHandle);
        if (result == RULES_FULL)
            utlMsgPrint(handle, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, VLAN_MODULE_ID, MSG_RULES_FULL),
                        "protocol or subnet");
        else if (result != REFUSED_REPORTED)
            utlMsgPrint(handle, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, SWITCH_MODULE_ID, SWITCH_MSG_INTERNAL));
        return REFUSED_REPORTED;
    }
    return SWITCH_OK;
}

int32_t switchMacAdd(const uint8_t *mac, uint32_t vid, absPortNumT port, uint32_t isStatic, uint32_t discard,
                     uint32_t sourceCommand)
{
    const uint32_t ok = walkAll_f(&switchDriverFuncsT::macAdd, [&](switchInstanceT *instance, auto f) {
        return f(instance, mac, vid, port, isStatic, discard, sourceCommand);
    });
    return ok != 0 ? 0 : SWITCH_ERR_GENERAL;
}

int32_t switchMacDelete(const uint8_t *mac, uint32_t vid)
{
    int32_t result = 0;
    for (uint32_t index = SWITCH_INST_MAX; index-- > 0;) {
        if (index > switchLastInstIndex_g)
            continue;
        switchInstanceT *instance = switchInstActiveGet(index);
        if (instance != nullptr && instance->rtn.macDelete != nullptr && instance->rtn.macDelete(instance, mac, vid) < 0)
            result = SWITCH_ERR_GENERAL;
    }
    return result;
}

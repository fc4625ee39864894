// Ingress filtering, acceptable frames in the chips, and VLAN disable and
// enable of ports and trunks.
#include "swiportvlan.h"

#include <cstdio>

#include "ipgarp.h"
#include "layer2.h"
#include "swiint.h"
#include "swiip4.h"
#include "swimib.h"
#include "swiportop.h"
#include "swiprim.h"
#include "switrunk.h"
#include "swmxqsp.h"
#include "swmxthrashport.h"
#include "vlan.h"

namespace {

constexpr uint32_t THRASH_VLANDISABLE = 3;
constexpr uint32_t NESTED_CORE = 1;
constexpr uint32_t SLOT_ACCEPTABLE = 35;
constexpr uint32_t SLOT_IN_FILTERING = 36;
constexpr uint32_t MSG_FILTER_ON = 401;
constexpr uint32_t MSG_FILTER_MAP = 426;
constexpr uint32_t MSG_CANNOT_FILTER_OFF = 429;
constexpr uint32_t MSG_TRUNK_VLAN = 430;
constexpr uint32_t MSG_RING_BLOCKED = 433;
constexpr uint32_t COMMON_INTERNAL_ERROR = 1;

using portValueFnT = int32_t (*)(switchInstanceT *instance, uint32_t devicePort, uint32_t value);

void slotCall_f(const switchPortT *record, uint32_t n, uint32_t value)
{
    switchInstanceT *instance = record->switchInstPt;
    if (instance == nullptr)
        return;
    if (auto f = reinterpret_cast<portValueFnT>(switchDriverSlotGet(instance, n)); f != nullptr)
        f(instance, record->portOnDevice, value);
}

// The VLAN's members into the chips, the disabled ports left out.
void reprogram_f(const vlanRecordT *vlan)
{
    switchPortMapT members = vlan->untaggedPorts;
    switchPortMapMerge(&vlan->taggedPorts, &members);
    switchPortMapMerge(&vlan->dynUntaggedPorts, &members);
    switchPortMapMerge(&vlan->dynTaggedPorts, &members);
    const vlanKeyT key = vlanKeyOf(vlan);
    switchVlanSetPortMap(&key, &vlan->untaggedPorts, &members);
}

bool inVlan_f(const vlanRecordT *vlan, const switchPortT *record)
{
    switchPortMapT members = vlan->untaggedPorts;
    switchPortMapMerge(&vlan->taggedPorts, &members);
    switchPortMapMerge(&vlan->dynUntaggedPorts, &members);
    switchPortMapMerge(&vlan->dynTaggedPorts, &members);
    return switchPortMapIntersects(&members, &record->ownMap) != 0;
}

void refuse_f(uint32_t handle, const char *reason, uint32_t display)
{
    if (handle == 0)
        return;
    char text[96];
    std::snprintf(text, sizeof text, reason, display);
    switchMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_CANNOT_FILTER_OFF, text);
}

template <typename CallT>
void forEachIn_f(const switchPortMapT *map, uint32_t scope, CallT call)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(scope, &cursor, &port) != 0)
        if (switchPortMapIsMember(map, port) != 0)
            call(port);
}

void mapFilter_f(const switchPortMapT *map, uint32_t handle, uint32_t on)
{
    switchPortMapT changed{};
    forEachIn_f(map, SWITCH_SCOPE_PLAIN, [&](absPortNumT port) {
        const switchPortT *record = switchPortGet(port);
        if (record == nullptr || (record->ingressFilter != 0) == (on != 0))
            return;
        if (on == 0 && switchPortIngressFilterCanDisable(port, 0, 0) == 0)
            return;
        switchPortSetIngressFilter(port, on, 0, 0);
        switchPortMapAddPort(&changed, port);
    });
    if (switchPortMapIsEmpty(&changed) != 0 || handle == 0)
        return;
    char text[SWITCH_PORT_STRING_LIMIT];
    switchMakePortString(&changed, text, sizeof text);
    switchMsg(handle, UTL_MSG_SEVERITY_INFO, MSG_FILTER_MAP, on != 0 ? "on" : "off", text);
}

}  // namespace

void switchPortSetIngressFilter(absPortNumT port, uint32_t mode, uint32_t report, uint32_t user)
{
    switchPortT *record = switchPortGet(port);
    if (record == nullptr)
        return;
    record->ingressFilter = mode;
    if (user != 0)
        record->ingressFilterUser = mode == 1 ? 1 : 0;
    slotCall_f(record, SLOT_IN_FILTERING, mode);
    if (mode != 0 && report != 0)
        switchMsg(record->debugHandle, UTL_MSG_SEVERITY_INFO, MSG_FILTER_ON, record->displayNum);
}

void switchPortMapIngressFilterEnable(const switchPortMapT *map, uint32_t handle)
{
    mapFilter_f(map, handle, 1);
}

void switchPortMapIngressFilterDisable(const switchPortMapT *map, uint32_t handle)
{
    mapFilter_f(map, handle, 0);
}

uint32_t switchPortIngressFilterCanDisable(absPortNumT port, uint32_t handle, uint32_t force)
{
    const switchPortT *record = switchPortGet(port);
    if (record == nullptr || (force == 0 && record->ingressFilterUser == 1))
        return 0;
    const uint32_t display = record->displayNum;
    uint32_t vids[SWITCH_VID_COUNT];
    const uint32_t count = vlanGetVidsOfPort(port, vids);
    for (uint32_t i = 0; i < count && i < SWITCH_VID_COUNT; ++i) {
        if (switchPortIsVlanDisabled(port, vids[i]) != 0) {
            refuse_f(handle, "Port %u is disabled for a VLAN", display);
            return 0;
        }
    }
    if (swmxQspPortIsDisabledByVlan(port, 0) != 0)
        return 0;
    if (record->thrashAction[0] == THRASH_VLANDISABLE || record->thrashAction[1] == THRASH_VLANDISABLE) {
        refuse_f(handle, "Port %u has thrashaction of vlandisable", display);
        return 0;
    }
    if (record->trunkMember != 0 && record->trunk != nullptr &&
        static_cast<const switchTrunkT *>(record->trunk)->thrashAction == THRASH_VLANDISABLE) {
        refuse_f(handle, "Port %u is in a trunk that has a thrashaction of vlandisable", display);
        return 0;
    }
    if (lacpApiLacpEnabledGet() != 0 && lacpApiPortManagedByLacpGet(record) != 0 &&
        lacpApiThrashActionGet() == THRASH_VLANDISABLE) {
        refuse_f(handle, "Port %u is managed by LACP and LACP has a thrashaction of vlandisable", display);
        return 0;
    }
    uint32_t nested = 0;
    if (switchPortGetNestedType(port, &nested) != SWITCH_OK) {
        if (handle != 0)
            utlMsgPrint(static_cast<utlPrintHandleT>(handle),
                        utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, SWITCH_MODULE_ID, COMMON_INTERNAL_ERROR));
        return 0;
    }
    if (vlanPortIsNestedMember(port) != 0 && nested == NESTED_CORE) {
        refuse_f(handle, "Port %u is in a nested VLAN with a core type", display);
        return 0;
    }
    if (zoltApiIsRingPort(port) != 0) {
        refuse_f(handle, "Port %u is in an ZOLT instance", display);
        return 0;
    }
    return 1;
}

void switchPortSetAcceptableHw(absPortNumT port, uint32_t mode)
{
    switchPortT *record = switchPortGet(port);
    if (record == nullptr)
        return;
    record->acceptable = mode;
    slotCall_f(record, SLOT_ACCEPTABLE, mode);
}

uint32_t switchPortVlanEnableAllowed(absPortNumT port, uint32_t vid, uint32_t reason, uint32_t handle,
                                     uint32_t severity)
{
    if (switchPortIsVlanDisabled(port, vid) == 0)
        return 1;
    const switchPortMapT *user = switchVlanUserDisabledMapGet(vid);
    if (reason != SWITCH_VLAN_REASON_ADMIN && user != nullptr && switchPortMapIsMember(user, port) != 0)
        return 0;
    if (reason == SWITCH_VLAN_REASON_RING)
        return 1;
    absPortNumT ringPort = port;
    switchPortGetTrunkFirstPort(port, &ringPort);
    if (zoltApiIsPortVlanBlocked(ringPort, vid) != 0) {
        if (handle != 0)
            utlMsgPrint(static_cast<utlPrintHandleT>(handle),
                        utlMsgCodeMake(severity, SWITCH_MODULE_ID, MSG_RING_BLOCKED), switchPortGetDisplayNum(port),
                        vid);
        return 0;
    }
    return 1;
}

void switchPortVlanDisable(absPortNumT port, uint32_t vid, uint32_t reason, uint32_t handle)
{
    const vlanRecordT *vlan = vlanGetVlanPt(vid);
    switchPortT *record = switchPortGet(port);
    switchPortMapT *disabled = switchVlanDisabledMapGet(vid);
    if (vlan == nullptr || record == nullptr || disabled == nullptr || !inVlan_f(vlan, record))
        return;
    switchPortMapT taken{};
    if (record->trunkMember != 0 && record->trunk != nullptr) {
        const auto *trunk = static_cast<const switchTrunkT *>(record->trunk);
        taken = trunk->memberMap;
        switchPortMapSubtract(disabled, &taken);
        if (switchPortMapIsEmpty(&taken) != 0) {
            if (reason != SWITCH_VLAN_REASON_STORM)
                forEachIn_f(&trunk->memberMap, SWITCH_SCOPE_ALL,
                            [vid](absPortNumT member) { swmxQspStateClearState(member, 0, vid); });
            return;
        }
        switchPortMapMerge(&taken, disabled);
        if (handle != 0)
            switchMsg(handle, UTL_MSG_SEVERITY_INFO, MSG_TRUNK_VLAN, trunk->name, "disabled", vlan->name);
    } else {
        switchPortMapAddPort(disabled, port);
        taken = record->ownMap;
    }
    reprogram_f(vlan);
    forEachIn_f(&taken, SWITCH_SCOPE_ALL, [vid](absPortNumT member) {
        ipArpQueueDeleteBySwitchPortAndVlan(member, vid, 0);
        const switchPortT *one = switchPortGet(member);
        switchInstanceT *instance = one != nullptr ? one->switchInstPt : nullptr;
        if (instance != nullptr && instance->rtn.macDeleteAllByVlanAndPort != nullptr)
            instance->rtn.macDeleteAllByVlanAndPort(instance, vid, member, 0);
    });
    forEachIn_f(&taken, SWITCH_SCOPE_PLAIN, [vid, reason](absPortNumT member) {
        switchPortT *one = switchPortGet(member);
        if (reason != SWITCH_VLAN_REASON_THRASH)
            swmxThrashVlanStateClear(one, vid, 0);
        if (reason != SWITCH_VLAN_REASON_STORM)
            swmxQspStateClearState(member, 0, vid);
    });
    if (record->vlanStatusTrap != 0)
        switchMibPortVlanStatusTrap(port, vid, 0);
}

uint32_t switchPortVlanEnable(absPortNumT port, uint32_t vid, uint32_t reason, uint32_t handle)
{
    const vlanRecordT *vlan = vlanGetVlanPt(vid);
    switchPortT *record = switchPortGet(port);
    switchPortMapT *disabled = switchVlanDisabledMapGet(vid);
    if (vlan == nullptr || record == nullptr || disabled == nullptr || !inVlan_f(vlan, record) ||
        switchPortVlanEnableAllowed(port, vid, reason, 0, 0) == 0)
        return 0;
    switchPortMapT given{};
    if (record->trunkMember != 0 && record->trunk != nullptr) {
        const auto *trunk = static_cast<const switchTrunkT *>(record->trunk);
        switchPortMapAnd(disabled, &trunk->memberMap, &given);
        if (switchPortMapIsEmpty(&given) != 0)
            return 1;
        switchPortMapSubtract(&given, disabled);
        if (handle != 0)
            switchMsg(handle, UTL_MSG_SEVERITY_INFO, MSG_TRUNK_VLAN, trunk->name, "enabled", vlan->name);
    } else {
        switchPortMapRemovePort(disabled, port);
        given = record->ownMap;
    }
    reprogram_f(vlan);
    forEachIn_f(&given, SWITCH_SCOPE_PLAIN, [vid](absPortNumT member) {
        swmxThrashVlanStateClear(switchPortGet(member), vid, 1);
        swmxQspStateClearState(member, 1, vid);
    });
    if (record->vlanStatusTrap != 0)
        switchMibPortVlanStatusTrap(port, vid, 1);
    return 1;
}

// Trunk members: the checks ports pass before they join, joining and
// leaving in the records and the hardware groups, the active members, the
// master, spanning tree's view and the trunk speed.
#include <cstdarg>
#include <cstring>
#include <iterator>
#include <strings.h>

#include "if_table.h"
#include "ipgigmp.h"
#include "ipgmrout.h"
#include "ipv6trunk.h"
#include "layer2.h"
#include "pa.h"
#include "qos.h"
#include "stp.h"
#include "swiint.h"
#include "swiportop.h"
#include "swiportvlan.h"
#include "swiprim.h"
#include "switrace.h"
#include "switrunk.h"
#include "swmxqsp.h"
#include "swmxtrunkupd.h"
#include "utlprint.h"
#include "vlan.h"

namespace {

constexpr uint32_t GROUP_CREATE = 1;
constexpr uint32_t GROUP_DESTROY = 2;
constexpr uint32_t GROUP_SPEED = 3;
constexpr uint32_t PORT_ADD = 5;
constexpr uint32_t PORT_DELETE = 6;
constexpr uint32_t PORT_ENABLE = 7;
constexpr uint32_t PORT_DISABLE = 8;
constexpr uint32_t SPEED_BITS = 0xAA;
constexpr uint32_t SPEED_BIT[] = {0, 0x2, 0x8, 0x20, 0x80};

constexpr uint32_t MSG_OTHER_TRUNK = 265;
constexpr uint32_t MSG_THIS_TRUNK = 266;
constexpr uint32_t MSG_MIRROR = 267;
constexpr uint32_t MSG_SPEED_TRUNK = 268;
constexpr uint32_t MSG_SPEED_OTHERS = 269;
constexpr uint32_t MSG_TOO_MANY = 271;
constexpr uint32_t MSG_VLAN_CONFIG = 291;
constexpr uint32_t MSG_DEVICE_CLASS = 315;
constexpr uint32_t MSG_EGRESS_LIMIT = 358;
constexpr uint32_t MSG_PORT_AUTH = 364;
constexpr uint32_t MSG_SAME_CONFIG = 371;
constexpr uint32_t MSG_UPLINK = 398;
constexpr uint32_t MSG_QOS_GROUP = 425;
constexpr uint32_t MSG_RING_PORT = 432;

void debug_f(const char *format, ...)
{
    if (switchTrunkDebug_g == 0)
        return;
    va_list arguments;
    va_start(arguments, format);
    utlPrintV(SWITCH_CONSOLE, format, arguments);
    va_end(arguments);
}

bool mayCarry_f(absPortNumT port)
{
    return switchPortIsLinkUp(port) != 0 && switchPortIsEnabled(port) != 0 && lacpApiPortCollectingGet(port) != 0;
}

void activeAdd_f(switchTrunkT *trunk, absPortNumT port)
{
    uint32_t at = 0;
    while (at < SWITCH_TRUNK_PORTS_MAX && trunk->activeMembers[at] != SWITCH_PORT_NONE_1 &&
           trunk->activeMembers[at] < port)
        ++at;
    if (at == SWITCH_TRUNK_PORTS_MAX || trunk->activeMembers[at] == port ||
        trunk->activeMembers[SWITCH_TRUNK_PORTS_MAX - 1] != SWITCH_PORT_NONE_1)
        return;
    for (uint32_t i = SWITCH_TRUNK_PORTS_MAX - 1; i > at; --i)
        trunk->activeMembers[i] = trunk->activeMembers[i - 1];
    trunk->activeMembers[at] = port;
    ++trunk->activeCount;
}


template <typename CallT>
void forEachHw_f(switchTrunkT *trunk, CallT call)
{
    for (switchInstanceT *instance : trunk->hwInstances)
        if (instance != nullptr)
            call(instance);
}

void memberOp_f(switchTrunkT *trunk, absPortNumT port, uint32_t operation)
{
    forEachHw_f(trunk, [&](switchInstanceT *instance) {
        if (instance->rtn.trunkPort != nullptr)
            instance->rtn.trunkPort(instance, trunk, port, operation);
    });
}

void hwAddPort_f(switchTrunkT *trunk, absPortNumT port)
{
    const switchPortT *record = switchPortGet(port);
    if (trunk->hwInstances[0] == nullptr && record != nullptr && record->switchInstPt != nullptr) {
        uint32_t place = 0;
        for (uint32_t index = 0; index < SWITCH_INST_MAX && place < SWITCH_INST_MAX; ++index) {
            switchInstanceT *instance = switchInstActiveGet(index);
            if (instance == nullptr || instance->deviceClass != record->switchInstPt->deviceClass)
                continue;
            trunk->hwInstances[place++] = instance;
            if (instance->rtn.trunkGroup != nullptr)
                instance->rtn.trunkGroup(instance, trunk, GROUP_CREATE, &trunk->groupId, 0);
        }
    }
    ++trunk->hwMemberCount;
    memberOp_f(trunk, port, PORT_ADD);
    if (mayCarry_f(port)) {
        memberOp_f(trunk, port, PORT_ENABLE);
        activeAdd_f(trunk, port);
    } else {
        memberOp_f(trunk, port, PORT_DISABLE);
        switchTrunkActiveMemberRemove(trunk, port);
    }
}

void hwDeletePort_f(switchTrunkT *trunk, absPortNumT port)
{
    if (trunk->hwMemberCount != 0)
        --trunk->hwMemberCount;
    if (mayCarry_f(port))
        memberOp_f(trunk, port, PORT_DISABLE);
    switchTrunkActiveMemberRemove(trunk, port);
    memberOp_f(trunk, port, PORT_DELETE);
    if (trunk->hwMemberCount == 0) {
        if (trunk->speedByCommand == 0)
            trunk->speed = 0;
        for (switchInstanceT *&instance : trunk->hwInstances) {
            if (instance != nullptr && instance->rtn.trunkGroup != nullptr)
                instance->rtn.trunkGroup(instance, trunk, GROUP_DESTROY, &trunk->groupId, 0);
            instance = nullptr;
        }
    }
    if (switchPortT *record = switchPortGet(port); record != nullptr) {
        record->trunkMember = 0;
        record->trunkName[0] = '\0';
        record->trunk = nullptr;
    }
    debug_f("\r\nDeleteTrunkPort: calling stpTrunkingDeletePort( Port %P )", switchPortGetDisplayNum(port));
    stpTrunkingDeletePort(port);
}

// The interface stacking of a member under the trunk.
void stack_f(const switchTrunkT *trunk, const switchPortT *record, bool add)
{
    if (trunk->ifEntry == nullptr || record->ifEntry == nullptr) {
        debug_f(add ? "ifEntry NULL line %u\r\n" : "switchTrunkDeletePorts: NULL ifEntry\r\n", __LINE__);
        return;
    }
    if (add)
        ifStackAdd(trunk->ifEntry->ifIndex, record->ifEntry->ifIndex);
    else
        ifStackRemove(trunk->ifEntry->ifIndex, record->ifEntry->ifIndex);
}

// A member's leaving: out of the hardware groups and the records.
void memberLeave_f(switchTrunkT *trunk, absPortNumT port)
{
    switchPortT *record = switchPortGet(port);
    if (record == nullptr)
        return;
    stack_f(trunk, record, false);
    switchTrunkMemberSnapshotRelease(trunk, record->ifEntry);
    hwDeletePort_f(trunk, port);
    if (trunk->numPorts != 0)
        --trunk->numPorts;
}

void multicastHandover_f(switchTrunkT *trunk, absPortNumT port, uint32_t active)
{
    absPortNumT master = 0;
    if (switchPortGetTrunkMasterPort(port, &master) == 0)
        return;
    switchPortMapT handed{};
    if (active != 0) {
        handed = trunk->memberMap;
        if (port == master)
            switchPortMapRemovePort(&handed, master);
    } else {
        switchPortMapAddPort(&handed, port);
    }
    if (!mayCarry_f(master))
        return;
    switchPortMapT withMaster = trunk->memberMap;
    switchPortMapAddPort(&withMaster, master);
    ipMRouteTrunkMasterChange(&withMaster, master);
    uint32_t vids[SWITCH_VID_COUNT];
    const uint32_t count = vlanGetVidsOfPort(port, vids);
    for (uint32_t i = 0; i < count && i < SWITCH_VID_COUNT; ++i) {
        igmpSnoopTrunkChange(port, master, vids[i]);
        mldSnoopTrunkMasterUpdate(vids[i], &handed, master);
    }
}

// The first port of scope 2 in the map; false for an empty map.
bool firstPort_f(const switchPortMapT *map, uint32_t scope, absPortNumT *first)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(scope, &cursor, &port) != 0) {
        if (switchPortMapIsMember(map, port) != 0) {
            *first = port;
            return true;
        }
    }
    return false;
}

// The first uplink port of a private VLAN among the ports, with its VID.
bool uplinkFind_f(const switchPortMapT *ports, absPortNumT *port, uint32_t *vid)
{
    for (const vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext) {
        switchPortMapT both{};
        switchPortMapAnd(&vlan->uplinkPorts, ports, &both);
        if (firstPort_f(&both, SWITCH_SCOPE_ALL, port)) {
            *vid = vlan->vid;
            return true;
        }
    }
    return false;
}

}  // namespace

void switchTrunkActiveMemberRemove(switchTrunkT *trunk, absPortNumT port)
{
    for (uint32_t at = 0; at < SWITCH_TRUNK_PORTS_MAX; ++at) {
        if (trunk->activeMembers[at] != port)
            continue;
        for (uint32_t i = at; i + 1 < SWITCH_TRUNK_PORTS_MAX; ++i)
            trunk->activeMembers[i] = trunk->activeMembers[i + 1];
        trunk->activeMembers[SWITCH_TRUNK_PORTS_MAX - 1] = SWITCH_PORT_NONE_1;
        --trunk->activeCount;
        return;
    }
}

uint32_t switchTrunkHasUplinkPort(const switchTrunkT *trunk)
{
    absPortNumT port = 0;
    uint32_t vid = 0;
    return trunk != nullptr && uplinkFind_f(&trunk->memberMap, &port, &vid) ? 1 : 0;
}

switchTrunkJoinCallsT switchTrunkJoinCalls_g{qosTrunkPortChange, swmxQspUpdateTrunkAddPort};

uint32_t switchTrunkCheckPorts(const switchPortMapT *map, uint32_t handle, const switchPortMapT *members,
                               uint32_t hwMemberCount, uint32_t speed, const char *name)
{
    const uint32_t maxPorts = switchTrunkMaxPortsGet();
    uint32_t seen = 0;
    uint32_t referenceBits = 0;
    uint32_t referenceClass = 0;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &port) != 0) {
        if (switchPortMapIsMember(map, port) == 0)
            continue;
        const switchPortT *record = switchPortGet(port);
        const uint32_t display = switchPortGetDisplayNum(port);
        uint32_t group = 0;
        uint32_t ifIndex = 0;
        if (qosPortGroupOfPort(port, &group) == 0) {
            switchMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_QOS_GROUP, display);
            return 0;
        }
        if (switchPortGetIfIndex(port, &ifIndex) != 0 && paPortAuthConfigured(ifIndex, 0) != 0) {
            switchMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_PORT_AUTH, display);
            return 0;
        }
        if (++seen + hwMemberCount > maxPorts) {
            switchMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_TOO_MANY, maxPorts);
            return 0;
        }
        if (record->trunkMember != 0) {
            if (strcasecmp(record->trunkName, name) == 0) {
                switchMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_THIS_TRUNK, display);
                return 0;
            }
            if (switchTrunkIsLacp(record->trunkName) == 0) {
                switchMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_OTHER_TRUNK, display);
                return 0;
            }
        }
        if (record->mirrorPortFlag != 0) {
            switchMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_MIRROR, display);
            return 0;
        }
        const uint32_t deviceClass = record->switchInstPt != nullptr ? record->switchInstPt->deviceClass : 0;
        if (speed == 0) {
            if (seen == 1) {
                referenceBits = record->capability & SPEED_BITS;
                referenceClass = deviceClass;
            } else if ((record->capability & referenceBits) == 0) {
                switchMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_SPEED_OTHERS, display);
                return 0;
            } else if (deviceClass != referenceClass) {
                switchMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_DEVICE_CLASS, display);
                return 0;
            }
        } else if (speed >= std::size(SPEED_BIT) || (record->capability & SPEED_BIT[speed]) == 0) {
            switchMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_SPEED_TRUNK, display);
            return 0;
        }
        if (record->egressRateLimit != 0)
            switchMsg(handle, UTL_MSG_SEVERITY_WARNING, MSG_EGRESS_LIMIT, display);
    }
    switchPortMapT all = *map;
    if (members != nullptr)
        switchPortMapMerge(members, &all);
    if (vlanPortsHaveSameConfig(&all) == 0) {
        switchMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_VLAN_CONFIG);
        return 0;
    }
    uint32_t vid = 0;
    if (uplinkFind_f(&all, &port, &vid)) {
        switchMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_UPLINK, switchPortGetDisplayNum(port), vid);
        return 0;
    }
    if (stpPortMapSettingsMatch(&all) == 0) {
        switchMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_SAME_CONFIG, "STP");
        return 0;
    }
    cursor = SWITCH_PORT_START;
    while (switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &port) != 0) {
        if (switchPortMapIsMember(map, port) != 0 && zoltApiIsRingPort(port) != 0) {
            switchMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_RING_PORT, switchPortGetDisplayNum(port));
            return 0;
        }
    }
    return 1;
}

uint32_t switchTrunkPortsOnOneInstance(const switchPortMapT *map, const switchTrunkT *trunk)
{
    absPortNumT reference = 0;
    const switchPortMapT *from = trunk->hwMemberCount != 0 ? &trunk->memberMap : map;
    if (!firstPort_f(from, SWITCH_SCOPE_ALL, &reference))
        return 1;
    const switchPortT *first = switchPortGet(reference);
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &port) != 0) {
        if (switchPortMapIsMember(map, port) != 0 && switchPortGet(port)->instIndex != first->instIndex)
            return 0;
    }
    return 1;
}

uint32_t switchTrunkAddPorts(const switchPortMapT *map, switchTrunkT *trunk)
{
    absPortNumT first = 0;
    if (trunk->speed == 0 && firstPort_f(map, SWITCH_SCOPE_ALL, &first)) {
        const switchPortT *record = switchPortGet(first);
        trunk->speed = record->tenGigCapable != 0 ? SWITCH_SPEED_10000
                       : record->gigCapable != 0  ? SWITCH_SPEED_1000
                                                  : SWITCH_SPEED_100;
    }
    switchPortMapT added{};
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    bool failed = false;
    while (!failed && switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &port) != 0) {
        if (switchPortMapIsMember(map, port) == 0)
            continue;
        switchPortT *record = switchPortGet(port);
        if (switchTrunkJoinCalls_g.policyUpdate(port, QOS_TRUNK_LEAVE) < 0) {
            switchTraceError("switchTrunkAddPorts - Failed to update policy for port prior to trunk add");
            failed = true;
            break;
        }
        hwAddPort_f(trunk, port);
        record->trunkMember = 1;
        std::snprintf(record->trunkName, sizeof record->trunkName, "%s", trunk->name);
        record->trunk = trunk;
        ++trunk->numPorts;
        switchPortMapAddPort(&added, port);
        switchTrunkMemberSnapshotTake(trunk, record->ifEntry);
        stack_f(trunk, record, true);
        if (switchTrunkJoinCalls_g.policyUpdate(port, QOS_TRUNK_JOIN) < 0) {
            switchTraceError("switchTrunkAddPorts - Failed to update policy for trunk");
            failed = true;
        } else if (switchTrunkJoinCalls_g.queueProfileAdd(port, &trunk->memberMap) < 0) {
            switchTraceError("switchTrunkAddPorts: (%u)\r\n  Failed to update QSP with newly added trunk port %P\r\n",
                             __LINE__, switchPortGetDisplayNum(port));
            failed = true;
        }
    }
    if (failed) {
        // The ports of this call leave again: the trunk stays as it was.
        cursor = SWITCH_PORT_START;
        while (switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &port) != 0) {
            if (switchPortMapIsMember(&added, port) == 0)
                continue;
            memberLeave_f(trunk, port);
            switchTrunkJoinCalls_g.policyUpdate(port, QOS_TRUNK_LEAVE);
        }
        return 0;
    }
    // A port that had another member beside it takes over its VLAN states.
    switchPortMapT others = trunk->memberMap;
    switchPortMapSubtract(map, &others);
    switchPortMapMerge(map, &trunk->memberMap);
    if (firstPort_f(&others, SWITCH_SCOPE_PLAIN, &first)) {
        uint32_t vids[SWITCH_VID_COUNT];
        const uint32_t count = vlanGetVidsOfPort(first, vids);
        for (uint32_t i = 0; i < count && i < SWITCH_VID_COUNT; ++i) {
            if (switchPortIsVlanDisabled(first, vids[i]) == 0)
                continue;
            cursor = SWITCH_PORT_START;
            while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0)
                if (switchPortMapIsMember(map, port) != 0)
                    switchPortVlanDisable(port, vids[i], SWITCH_VLAN_REASON_ADMIN, 0);
        }
        switchPortMapIngressFilterEnable(map, SWITCH_CONSOLE);
    }
    swmxTrunkPortsUpdate(map, trunk, 1);
    switchTrunkIfOperStatusUpdate(trunk);
    debug_f("\r\nswitchTrunkAddPorts: calling switchTrunkUpdateStp() ...\r\n");
    switchTrunkUpdateStp(trunk);
    return 1;
}

void switchTrunkDeletePorts(const switchPortMapT *map, switchTrunkT *trunk)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (switchPortMapIsMember(map, port) == 0 || switchPortGet(port) == nullptr)
            continue;
        if (qosTrunkPortChange(port, QOS_TRUNK_LEAVE) < 0)
            switchTraceError("switchTrunkDeletePorts - Failed to update policy for trunk");
        if (swmxQspUpdateTrunkDeletePort(port, &trunk->memberMap) < 0) {
            switchTraceError("switchTrunkDeletePorts: (%u)\r\n", __LINE__);
            switchTraceError("  Failed to update QSP with newly deleted trunk port %P\r\n",
                             switchPortGetDisplayNum(port));
        }
        memberLeave_f(trunk, port);
    }
    switchPortMapSubtract(map, &trunk->memberMap);
    cursor = SWITCH_PORT_START;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        const switchPortT *record = switchPortGet(port);
        if (switchPortMapIsMember(map, port) != 0 && record != nullptr)
            switchPortSetSpeedMode(port, record->autoneg, record->cfgSpeed, record->cfgDuplex, record->autonegAtSpeed);
    }
    swmxTrunkPortsUpdate(map, trunk, 0);
    switchTrunkIfOperStatusUpdate(trunk);
    debug_f("\r\nswitchTrunkDelete: calling switchTrunkUpdateStp() ...\r\n");
    switchTrunkUpdateStp(trunk);
}

uint32_t switchTrunkSetSpeed(switchTrunkT *trunk, uint32_t speed)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        const switchPortT *record = switchPortGet(port);
        if (record == nullptr || record->trunk != trunk || (record->capability & SWITCH_KIND_10000) != 0)
            continue;
        if (speed >= std::size(SPEED_BIT) || SPEED_BIT[speed] == 0 || (record->capability & SPEED_BIT[speed]) == 0)
            return 0;
    }
    uint32_t result = 1;
    forEachHw_f(trunk, [&](switchInstanceT *instance) {
        if (instance->rtn.trunkGroup == nullptr ||
            instance->rtn.trunkGroup(instance, trunk, GROUP_SPEED, &trunk->groupId, speed) < 0)
            result = 0;
    });
    return result;
}

void switchTrunkPortSetActive(absPortNumT port, uint32_t active)
{
    switchTrunkT *trunk = switchPortGetTrunk(port);
    if (trunk == nullptr)
        return;
    memberOp_f(trunk, port, active != 0 ? PORT_ENABLE : PORT_DISABLE);
    if (active != 0)
        activeAdd_f(trunk, port);
    else
        switchTrunkActiveMemberRemove(trunk, port);
    switchTrunkIfOperStatusUpdate(trunk);
    multicastHandover_f(trunk, port, active);
}

uint32_t switchPortGetTrunkMasterPort(absPortNumT port, absPortNumT *master)
{
    if (switchPortInTrunk(port) == 0)
        return 0;
    switchTrunkT *trunk = switchPortGetTrunk(port);
    if (trunk == nullptr)
        return 0;
    if (trunk->activeCount == 0) {
        *master = port;
        return 1;
    }
    switchInstanceT *instance = switchPortGet(port)->switchInstPt;
    if (instance == nullptr || instance->rtn.trunkGetMasterPort == nullptr)
        return 0;
    absPortNumT chosen = 0;
    if (instance->rtn.trunkGetMasterPort(instance, trunk, &chosen) != SWITCH_OK)
        return 0;
    *master = chosen;
    return 1;
}

void switchTrunkUpdateStp(switchTrunkT *trunk)
{
    absPortNumT master = SWITCH_PORT_NONE_1;
    uint32_t found = 0;
    uint32_t allDown = 1;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (switchPortMapIsMember(&trunk->memberMap, port) == 0)
            continue;
        if (found == 0) {
            if (switchPortGetTrunkMasterPort(port, &master) != 0)
                found = 1;
            else if (mayCarry_f(port))
                allDown = 0;
        }
        debug_f("\r\nswitchTrunkUpdateStp: Port %P, Master %P, found %u, allDown %u, NumPorts %u",
                switchPortGetDisplayNum(port), switchPortGetDisplayNum(master), found, allDown, trunk->activeCount);
        stpTrunkingUpdatePort(port, port == master ? 1 : 0);
    }
    if (found == 0 && allDown == 0)
        utlPrint(SWITCH_CONSOLE, "switchTrunkUpdateStp: error trying to get Master port for trunk %s\r\n",
                 trunk->name);
}

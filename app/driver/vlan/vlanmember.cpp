// The membership engine: ports join and leave VLANs as tagged or untagged
// members, and everything that follows membership is kept in step: the
// port counts and acceptable frames, the port association, the hardware,
// the default VLAN, spanning tree, GARP, snooping, ARP, LACP and the VLAN
// interface's state.
#include "cmd.h"
#include "dvmrp.h"
#include "ipgarp.h"
#include "trg.h"
#include "pa.h"
#include "pim.h"
#include "sys.h"
#include "utlstr.h"
#include "vlanint.h"
#include "zolt.h"

#include "mono_app_main.h"

namespace {

void stamp_f(vlanRecordT *vlan)
{
    vlan->lastChangeTime = sysUptimeTicksGet();
}

bool taggedNowhereUntagged_f(absPortNumT port)
{
    uint8_t tagged = 0;
    uint8_t untagged = 0;
    if (switchPortIsTagged(port, &tagged) < 0 || switchPortIsUntagged(port, &untagged) < 0)
        return false;
    return tagged != 0 && untagged == 0;
}

// Switches off LACP's trunking ability of the map's ports whose LACP trunk
// is not wholly in the change; the ports switched off are collected.
void lacpHold_f(const switchPortMapT *ports, switchPortMapT *held)
{
    switchPortMapClear(held);
    if (lacpApiLacpEnabledGet() == 0)
        return;
    vlanForEachPort(ports, [&](absPortNumT port) {
        char name[sizeof(switchPortT::trunkName)] = "";
        if (switchPortGetTrunkName(port, name, sizeof(name)) == 0 || utlStrNCaseCmp(name, "lacp", 4) != 0)
            return;
        switchPortMapT trunk{};
        if (switchPortGetTrunkPortMap(port, &trunk) == 0)
            return;
        switchPortMapT inChange{};
        switchPortMapAnd(&trunk, ports, &inChange);
        if (switchPortMapEqual(&inChange, &trunk) != 0)
            return;
        lacpApiDisablePortTrunkingAbility(port);
        switchPortMapAddPort(held, port);
    });
}

void lacpRelease_f(const switchPortMapT *held)
{
    vlanForEachPort(held, [](absPortNumT port) { lacpApiEnablePortTrunkingAbility(port); });
}

uint32_t operStatus_f(const vlanRecordT *vlan)
{
    return vlan->ifEntry != nullptr ? vlan->ifEntry->ifOperStatus : IF_STATUS_DOWN;
}

void program_f(const vlanRecordT *vlan)
{
    const vlanKeyT key = vlanKeyOf(vlan);
    switchVlanSetPortMap(&key, &vlan->untaggedPorts, &vlan->taggedPorts);
}

}  // namespace

void vlanInterfaceStateSet(vlanRecordT *vlan, uint32_t state)
{
    if (vlan->ifEntry != nullptr)
        ifOperStatusSet(vlan->ifEntry->ifIndex, state);
    trgInterfaceEventRaise(vlanInterfaceId(vlan->vid), state);
    vlanProtocolsLinkNotify(vlan, state);
}

void vlanProtocolsLinkNotify(vlanRecordT *vlan, uint32_t state)
{
    for (const vlanAttachmentT *attachment : vlan->protocolSlots) {
        if (attachment != nullptr && attachment->linkChange != nullptr)
            attachment->linkChange(attachment->userData, state);
    }
}

void vlanProtocolsMembershipNotify(vlanRecordT *vlan, uint32_t joined)
{
    for (const vlanAttachmentT *attachment : vlan->protocolSlots) {
        if (attachment != nullptr && attachment->membershipChange != nullptr)
            attachment->membershipChange(attachment->userData, 0, joined);
    }
}

void vlanPortsInsert(vlanRecordT *vlan, const switchPortMapT *map, uint32_t tagged, uint32_t uplink, uint32_t out)
{
    const uint32_t wasStatus = operStatus_f(vlan);
    switchPortMapT held{};
    lacpHold_f(map, &held);
    if (tagged != 0) {
        switchPortMapMerge(map, &vlan->taggedPorts);
        stamp_f(vlan);
        if (vlan->isStatic != 0)
            vlanForEachPort(map, [](absPortNumT port) { switchPortTaggedVlanCountUpdate(port, 1); });
    } else {
        vlanForEachPort(map, [&](absPortNumT port) {
            // A port a rule already made a member counts once.
            if (switchPortMapIsMember(&vlan->untaggedPorts, port) != 0)
                return;
            if (taggedNowhereUntagged_f(port))
                switchPortSetAcceptable(port, SWITCH_ACCEPT_ALL, out);
            switchPortMapAddPort(&vlan->untaggedPorts, port);
            stamp_f(vlan);
            switchPortUntaggedVlanCountUpdate(port, 1);
        });
    }
    if (vlan->isPrivate != 0) {
        if (uplink != 0) {
            vlan->uplinkPorts = *map;
        } else {
            switchPortMapMerge(map, &vlan->privatePorts);
            switchVlanPrivateSetPorts(map, &vlan->uplinkPorts, 1, out);
        }
    }
    program_f(vlan);
    const switchPortMapT members = vlanMembers(vlan);
    if (monoAppMainLoopStarted_g != 0 && wasStatus == IF_STATUS_DOWN && vlanMapAnyPortUp(&members) != 0)
        vlanInterfaceStateSet(vlan, IF_STATUS_UP);
    lacpRelease_f(&held);
}

void vlanPortsRemove(vlanRecordT *vlan, const switchPortMapT *map, uint32_t out, uint32_t notifyGarp)
{
    if (notifyGarp != 0)
        garpVlanDeregisterAttribute(vlan->vid, vlan->stpName, map);
    switchPortMapT held{};
    lacpHold_f(map, &held);
    const uint32_t wasStatus = operStatus_f(vlan);
    vlanForEachPort(map, [&](absPortNumT port) {
        if (switchPortMapIsMember(&vlan->untaggedPorts, port) != 0) {
            switchPortMapRemovePort(&vlan->untaggedPorts, port);
            stamp_f(vlan);
            switchPortUntaggedVlanCountUpdate(port, 0);
            if (taggedNowhereUntagged_f(port))
                switchPortSetAcceptable(port, SWITCH_ACCEPT_TAGGED, out);
        } else {
            switchPortMapRemovePort(&vlan->taggedPorts, port);
            stamp_f(vlan);
            if (vlan->isStatic != 0)
                switchPortTaggedVlanCountUpdate(port, 0);
        }
    });
    if (vlan->isPrivate != 0) {
        switchPortMapT rest{};
        switchPortMapAnd(map, &vlan->privatePorts, &rest);
        for (const vlanRecordT *other = vlanListFirst(); other != nullptr; other = other->listNext) {
            if (other != vlan && other->isPrivate != 0)
                switchPortMapSubtract(&other->privatePorts, &rest);
        }
        if (switchPortMapIsEmpty(&rest) == 0)
            switchVlanPrivateSetPorts(&rest, &vlan->uplinkPorts, 0, out);
        switchPortMapSubtract(map, &vlan->uplinkPorts);
        switchPortMapSubtract(map, &vlan->privatePorts);
    }
    const vlanKeyT key = vlanKeyOf(vlan);
    switchVlanPortsLeave(&key, map, out);
    program_f(vlan);
    switchPortMapArpDelete(vlan->vid, map);
    const switchPortMapT members = vlanMembers(vlan);
    if (wasStatus == IF_STATUS_UP && vlanMapAnyPortUp(&members) == 0)
        vlanInterfaceStateSet(vlan, IF_STATUS_DOWN);
    lacpRelease_f(&held);
}

namespace {

void portsChangeNotify_f(uint32_t vid, const switchPortMapT *ports, uint32_t joined)
{
    vlanForEachPort(ports, [&](absPortNumT port) {
        ipArpVlanPortChange(vid, port, joined);
        vlanPortAcceptableFramesUpdate(port);
        if (lacpApiLacpEnabledGet() != 0)
            lacpApiKeyChanged(port);
    });
    paPortLinkChange(0, 1);
}

}  // namespace

namespace {

// IGMP snooping, PIM and DVMRP hear of the ports leaving the VLAN while
// each is active.
void snoopLeave_f(uint32_t vid, const switchPortMapT *ports)
{
    const bool igmp = igmpSnoopEnabled() != 0;
    const bool pim = pim4Enabled_g != 0;
    const bool dvmrp = dvmrpEnabled_g != 0;
    if (!igmp && !pim && !dvmrp)
        return;
    vlanForEachPort(ports, [&](absPortNumT port) {
        if (igmp)
            igmpSnoopPortDelete(vid, port);
        if (pim)
            pim4PortNbrsDelete(vid, port);
        if (dvmrp)
            dvmrpNeighbourPortDown(vid, port);
    });
}

}  // namespace

// Spanning tree and GARP after a change of membership.
void vlanStpGarpUpdate(vlanRecordT *vlan, const switchPortMapT *m, const switchPortMapT &d0, const switchPortMapT &d1,
                     const switchPortMapT &v0, const switchPortMapT &v1, bool add, uint32_t notifyGarp)
{
    switchPortMapT x = add ? d0 : d1;
    switchPortMapSubtract(add ? &d1 : &d0, &x);
    switchPortMapT y = add ? v1 : v0;
    switchPortMapSubtract(add ? &v0 : &v1, &y);
    const vlanKeyT key = vlanKeyOf(vlan);
    const bool xEmpty = switchPortMapIsEmpty(&x) != 0;
    const bool yEmpty = switchPortMapIsEmpty(&y) != 0;
    if (!yEmpty) {
        if (xEmpty && add && vlan->isNested == 0)
            stpVlanPortsJoin(key.name, vlan->stpName, &y, 1);
        else if (xEmpty && !add)
            stpVlanPortsLeave(key.name, vlan->stpName, &y);
        else
            stpVlanMove(vlan->vid, vlan->stpName, &y, add ? 1 : 0);
    }
    if (notifyGarp == 0)
        return;
    const vlanRecordT *defaultVlan = vlanGetVlanPt(VLAN_DEFAULT_VID);
    const char *defaultStp = defaultVlan != nullptr ? defaultVlan->stpName : "default";
    if (add) {
        if (!xEmpty)
            garpDeleteVlanPorts(VLAN_DEFAULT_VID, defaultStp, &x);
        if (!yEmpty)
            garpAddVlanPorts(vlan->vid, vlan->stpName, m, 1);
    } else {
        if (!yEmpty)
            garpDeleteVlanPorts(vlan->vid, vlan->stpName, m);
        if (!xEmpty)
            garpAddVlanPorts(VLAN_DEFAULT_VID, defaultStp, &x, 1);
    }
}

switchPortMapT vlanMembersOf(uint32_t vid)
{
    const vlanRecordT *vlan = vlanGetVlanPt(vid);
    return vlan != nullptr ? vlanMembers(vlan) : switchPortMapT{};
}

uint32_t vlanDefaultPortsReturn(vlanRecordT *vlan, const switchPortMapT *untaggedRemoved,
                              const switchPortMapT *taggedRemoved, uint32_t out)
{
    if (vlan->isNested != 0 || vlan->vid == VLAN_DEFAULT_VID)
        return 1;
    switchPortMapT candidates = *untaggedRemoved;
    if (vlan->isPrivate != 0)
        switchPortMapMerge(taggedRemoved, &candidates);
    if (switchPortMapIsEmpty(&candidates) != 0)
        return 1;
    vlanRecordT *defaultVlan = vlanGetVlanPt(VLAN_DEFAULT_VID);
    if (defaultVlan == nullptr)
        return 0;
    switchPortMapT returning{};
    vlanForEachPort(&candidates, [&](absPortNumT port) {
        uint8_t tagged = 0;
        uint8_t untagged = 0;
        if (switchPortIsTagged(port, &tagged) < 0 || switchPortIsUntagged(port, &untagged) < 0)
            return;
        if (untagged != 0 || tagged == 0)
            switchPortMapAddPort(&returning, port);
    });
    if (switchPortMapIsEmpty(&returning) != 0)
        return 1;
    if (switchPortMapIntersects(&returning, &defaultVlan->taggedPorts) != 0) {
        vlanInternalError(out, "returning port is a tagged member of the default VLAN");
        return 0;
    }
    vlanPortsInsert(defaultVlan, &returning, 0, 0, out);
    return vlanPortAssocAdd(defaultVlan, &returning, out);
}


int32_t vlanPortAcceptableFramesUpdate(absPortNumT port)
{
    if (port > switchGetLastPortNum())
        return VLAN_ERR_PARAMETER;
    uint8_t tagged = 0;
    uint8_t untagged = 0;
    if (switchPortIsTagged(port, &tagged) < 0 || switchPortIsUntagged(port, &untagged) < 0)
        return VLAN_ERR_FAILED;
    // The change is reported to the terminal of the command that made it: a
    // boot configuration's output handle keeps it off the console. Without
    // a command (a dynamic change) it goes to the console.
    const uint32_t tty = cmdCurrentTtyGet();
    switchPortSetAcceptable(port, tagged != 0 && untagged == 0 ? SWITCH_ACCEPT_TAGGED : SWITCH_ACCEPT_ALL,
                            tty != 0 ? tty : VLAN_CONSOLE);
    return VLAN_OK;
}

uint32_t vlanPortAssocAdd(vlanRecordT *vlan, const switchPortMapT *ports, uint32_t out)
{
    if (switchPortMapIntersects(vlan->portAssocMap, ports) != 0) {
        vlanInternalError(out, "resultPortMap is not empty");
        return 0;
    }
    switchPortMapMerge(ports, vlan->portAssocMap);
    const vlanKeyT key = vlanKeyOf(vlan);
    vlanAssocPortT rule{vlan->portAssocMap, vlan->portAssocRuleId};
    const vlanAssocT assoc{VLAN_TYPE_PORT, &rule};
    if (switchVlanAddAssoc(&key, &assoc) == 0) {
        vlanInternalError(out, "SWITCH module add association fault");
        return 0;
    }
    return 1;
}

uint32_t vlanUntaggedPortsRemove(vlanRecordT *vlan, const switchPortMapT *ports, uint32_t out,
                                 uint32_t notifyGarp, uint32_t alsoMembership)
{
    switchPortMapT inside{};
    switchPortMapAnd(ports, vlan->portAssocMap, &inside);
    if (switchPortMapEqual(&inside, ports) == 0) {
        vlanInternalError(out, "portMap not equal to resultPortMap");
        return 0;
    }
    const vlanKeyT key = vlanKeyOf(vlan);
    switchPortMapT leaving = *ports;
    vlanAssocPortT rule{&leaving, vlan->portAssocRuleId};
    const vlanAssocT assoc{VLAN_TYPE_PORT, &rule};
    if (switchVlanDeleteAssoc(&key, &assoc) == 0) {
        vlanInternalError(out, "SWITCH module delete association fault");
        return 0;
    }
    switchPortMapSubtract(ports, vlan->portAssocMap);
    if (switchPortMapIsEmpty(vlan->portAssocMap) == 0) {
        vlanAssocPortT remaining{vlan->portAssocMap, vlan->portAssocRuleId};
        const vlanAssocT again{VLAN_TYPE_PORT, &remaining};
        if (switchVlanAddAssoc(&key, &again) == 0) {
            vlanInternalError(out, "SWITCH module add association fault");
            return 0;
        }
    }
    if (alsoMembership != 0) {
        switchPortMapT unclassified{};
        vlanForEachPort(ports, [&](absPortNumT port) {
            if (vlanHwClassifyReady_g == 0 || vlanRulesNamePort(vlan, port) == 0)
                switchPortMapAddPort(&unclassified, port);
        });
        if (switchPortMapIsEmpty(&unclassified) == 0)
            vlanPortsRemove(vlan, &unclassified, out, notifyGarp);
    }
    return 1;
}

uint32_t vlanAddPorts(vlanRecordT *vlan, const switchPortMapT *ports, uint32_t tagged, uint32_t uplink,
                      uint32_t out, uint32_t notifyGarp, uint32_t skipAssignCheck)
{
    switchPortMapT m = *ports;
    if (skipAssignCheck == 0) {
        vlanAssignPortConfigure(vlan->vid, &m, out);
        if (switchPortMapIsEmpty(&m) != 0)
            return 1;
    }
    const switchPortMapT d0 = vlanMembersOf(VLAN_DEFAULT_VID);
    const switchPortMapT v0 = vlanMembers(vlan);
    vlanRecordT *defaultVlan = vlanGetVlanPt(VLAN_DEFAULT_VID);
    if (vlan->isPrivate != 0) {
        if (vlanPrivateNestedLeaveDefault(vlan, &m, skipAssignCheck, out) < 0)
            return 0;
        if (skipAssignCheck == 0)
            vlanAssignPortConfigure(vlan->vid, &m, out);
    } else if (tagged == 0 && defaultVlan != nullptr && defaultVlan != vlan) {
        switchPortMapT leaving{};
        switchPortMapAnd(&m, defaultVlan->portAssocMap, &leaving);
        if (switchPortMapIsEmpty(&leaving) == 0 &&
            vlanUntaggedPortsRemove(defaultVlan, &leaving, out, notifyGarp, 1) == 0)
            return 0;
    }
    snoopLeave_f(VLAN_DEFAULT_VID, &m);
    vlanPortsInsert(vlan, &m, tagged, uplink, out);
    if (tagged == 0 && vlanPortAssocAdd(vlan, &m, out) == 0)
        return 0;
    igmpTimerStart();
    const switchPortMapT d1 = vlanMembersOf(VLAN_DEFAULT_VID);
    const switchPortMapT v1 = vlanMembers(vlan);
    vlanStpGarpUpdate(vlan, &m, d0, d1, v0, v1, true, notifyGarp);
    // A ring port that ring protection holds blocked in the VLAN stays out.
    zoltApiVlanPortsAdded(vlan->vid, &m);
    portsChangeNotify_f(vlan->vid, &m, 1);
    mldSnoopVlanPortsChanged(vlan);
    vlanClassifiedPortsRefresh();
    vlanProtocolsMembershipNotify(vlan, 1);
    return 1;
}

uint32_t vlanDeletePorts(vlanRecordT *vlan, const switchPortMapT *ports, uint32_t out, uint32_t notifyGarp,
                         uint32_t skipAssignCheck)
{
    switchPortMapT m = *ports;
    if (skipAssignCheck == 0) {
        vlanAssignPortConfigure(VLAN_DEFAULT_VID, &m, out);
        if (switchPortMapIsEmpty(&m) != 0)
            return 1;
    }
    snoopLeave_f(vlan->vid, &m);
    const switchPortMapT d0 = vlanMembersOf(VLAN_DEFAULT_VID);
    const switchPortMapT v0 = vlanMembers(vlan);
    switchPortMapT u{};
    switchPortMapT t{};
    switchPortMapAnd(&m, &vlan->untaggedPorts, &u);
    switchPortMapAnd(&m, &vlan->taggedPorts, &t);
    switchPortMapT members{};
    switchPortMapOr(&u, &t, &members);
    if (switchPortMapEqual(&members, &m) == 0) {
        vlanInternalError(out, "port is not a member of the VLAN");
        return 0;
    }
    if (switchPortMapIsEmpty(&t) == 0)
        vlanPortsRemove(vlan, &t, out, notifyGarp);
    if (switchPortMapIsEmpty(&u) == 0) {
        // Ports held only by a classification rule are not in the association.
        switchPortMapT associated{};
        switchPortMapAnd(&u, vlan->portAssocMap, &associated);
        switchPortMapT byRule = u;
        switchPortMapSubtract(&associated, &byRule);
        if (switchPortMapIsEmpty(&associated) == 0 &&
            vlanUntaggedPortsRemove(vlan, &associated, out, notifyGarp, 1) == 0)
            return 0;
        if (switchPortMapIsEmpty(&byRule) == 0)
            vlanPortsRemove(vlan, &byRule, out, notifyGarp);
    }
    if (vlanDefaultPortsReturn(vlan, &u, &t, out) == 0)
        return 0;
    igmpTimerStart();
    const switchPortMapT d1 = vlanMembersOf(VLAN_DEFAULT_VID);
    const switchPortMapT v1 = vlanMembers(vlan);
    vlanStpGarpUpdate(vlan, &m, d0, d1, v0, v1, false, notifyGarp);
    portsChangeNotify_f(vlan->vid, &m, 0);
    mldSnoopVlanPortsChanged(vlan);
    vlanClassifiedPortsRefresh();
    if (vlan->isNested != 0)
        vlanNestedPortsClear(vlan, &m, out);
    vlanProtocolsMembershipNotify(vlan, 0);
    return 1;
}

void vlanClassifiedPortsRefresh()
{
    for (const vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext) {
        bool classified = false;
        const switchPortMapT members = vlanMembers(vlan);
        vlanForEachPort(&members, [&](absPortNumT port) {
            const switchPortT *record = switchPortGet(port);
            if (record != nullptr && vlanRulesNamePort(vlan, port) != 0)
                classified = true;
        });
        if (classified)
            program_f(vlan);
    }
    igmpTimerStart();
}

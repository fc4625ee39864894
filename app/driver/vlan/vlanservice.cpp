// The VLAN operations other modules call: GVRP's port registrations, the
// classification type of the default VLAN, the mirror port's moves in and
// out of the default VLAN, tagging changes of members, and the checks that
// ports are configured alike.
#include <cstring>

#include "sys.h"
#include "utlprint.h"
#include "utlstr.h"
#include "vlanint.h"
#include "vlanrule.h"

namespace {

void stamp_f(vlanRecordT *vlan)
{
    vlan->lastChangeTime = sysUptimeTicksGet();
}

void program_f(const vlanRecordT *vlan)
{
    const vlanKeyT key = vlanKeyOf(vlan);
    switchVlanSetPortMap(&key, &vlan->untaggedPorts, &vlan->taggedPorts);
}

}  // namespace

uint32_t vlanExternalAddPort(const vlanKeyT *key, absPortNumT port, uint32_t tagged, uint32_t dynamic,
                             uint32_t verbose, uint32_t output)
{
    vlanRecordT *vlan = vlanGetVlanPtByKey(key);
    if (vlan == nullptr || vlanIsPortUntagged(vlan->vid, port) != 0 || vlanIsPortTagged(vlan->vid, port) != 0)
        return 0;
    switchPortMapT ports{};
    switchPortMapAddPort(&ports, port);
    absPortNumT offending = 0;
    if (switchStpLimitEnabledGet() == 0 && vlanPortInOtherStp(vlan->stpName, &ports, 0, &offending) != 0) {
        if (verbose != 0)
            utlPrint(output, "vlanExternalAddPort: Port %P would be in 2 STPs!!!\r\n", port);
        return 0;
    }
    if (vlan->isPrivate != 0 || vlan->isNested != 0)
        return 0;
    if (vlanAddPorts(vlan, &ports, tagged, 0, output, dynamic != 0 ? 0 : 1, 0) == 0)
        return 0;
    if (dynamic != 0)
        switchPortMapAddPort(tagged != 0 ? &vlan->dynTaggedPorts : &vlan->dynUntaggedPorts, port);
    return 1;
}

uint32_t vlanExternalDeletePort(const vlanKeyT *key, absPortNumT port, uint32_t flag, uint32_t output)
{
    vlanRecordT *vlan = vlanGetVlanPtByKey(key);
    if (vlan == nullptr || (vlanIsPortUntagged(vlan->vid, port) == 0 && vlanIsPortTagged(vlan->vid, port) == 0))
        return 0;
    switchPortMapT ports{};
    switchPortMapAddPort(&ports, port);
    if (vlanDeletePorts(vlan, &ports, output, flag, 0) == 0)
        return 0;
    if (switchPortMapIsMember(&vlan->dynUntaggedPorts, port) != 0)
        switchPortMapRemovePort(&vlan->dynUntaggedPorts, port);
    else
        switchPortMapRemovePort(&vlan->dynTaggedPorts, port);
    return 1;
}

void vlanAssocRulesClear(const vlanKeyT *key, uint32_t kind)
{
    vlanRecordT *vlan = vlanGetVlanPtByKey(key);
    if (vlan == nullptr || (kind != VLAN_TYPE_SUBNET && kind != VLAN_TYPE_PROTOCOL))
        return;
    vlanRulesFree(vlan, kind);
    vlan->assocPresent[kind] = 0;
}

void vlanSetType(uint32_t type)
{
    vlanRecordT *vlan = vlanGetVlanPt(VLAN_DEFAULT_VID);
    if (vlanHwClassifyReady_g == 0 || vlan == nullptr || vlan->type == type)
        return;
    if (vlan->protocolRules != nullptr) {
        utlPrint(VLAN_CONSOLE, "vlanSetType: Error, default VLAN still contains protocol rules\r\n");
        return;
    }
    if (vlan->subnetRules != nullptr) {
        utlPrint(VLAN_CONSOLE, "vlanSetType: Error, default VLAN still contains IP subnet rules\r\n");
        return;
    }
    const vlanKeyT key = vlanKeyOf(vlan);
    vlanAssocRulesClear(&key, VLAN_TYPE_SUBNET);
    vlanAssocRulesClear(&key, VLAN_TYPE_PROTOCOL);
    vlan->type = type;
}

void vlanDefaultVlanPortSwap(absPortNumT leaving, absPortNumT joining)
{
    constexpr absPortNumT NO_PORT = 0xFF;
    vlanRecordT *vlan = vlanGetVlanPt(VLAN_DEFAULT_VID);
    if (vlan == nullptr)
        return;
    if (joining != NO_PORT) {
        switchPortMapT ports{};
        switchPortMapAddPort(&ports, joining);
        vlanPortAssocAdd(vlan, &ports, VLAN_CONSOLE);
        switchPortMapAddPort(&vlan->untaggedPorts, joining);
        stamp_f(vlan);
        switchPortUntaggedVlanCountUpdate(joining, 1);
        const switchPortMapT members = vlanMembers(vlan);
        const vlanKeyT key = vlanKeyOf(vlan);
        switchVlanSetPortMap(&key, &vlan->untaggedPorts, &members);
        vlanPortLinkStateChange(joining, switchPortIsLinkUp(joining) != 0 ? IF_STATUS_UP : IF_STATUS_DOWN);
    }
    if (leaving != NO_PORT) {
        switchPortMapT ports{};
        switchPortMapAddPort(&ports, leaving);
        if (switchPortMapIsMember(&vlan->untaggedPorts, leaving) != 0) {
            if (switchPortMapIsMember(vlan->portAssocMap, leaving) != 0)
                vlanUntaggedPortsRemove(vlan, &ports, VLAN_CONSOLE, 1, 1);
            if (switchPortMapIsMember(&vlan->untaggedPorts, leaving) != 0) {
                switchPortMapRemovePort(&vlan->untaggedPorts, leaving);
                switchPortUntaggedVlanCountUpdate(leaving, 0);
            }
        } else if (switchPortMapIsMember(&vlan->taggedPorts, leaving) != 0) {
            switchPortMapRemovePort(&vlan->taggedPorts, leaving);
            switchPortTaggedVlanCountUpdate(leaving, 0);
        }
        stamp_f(vlan);
        program_f(vlan);
    }
}

void vlanPortsTaggingChange(vlanRecordT *vlan, const switchPortMapT *ports, uint32_t toTagged, uint32_t out)
{
    vlanForEachPort(ports, [&](absPortNumT port) {
        switchPortMapT one{};
        switchPortMapAddPort(&one, port);
        if (toTagged == 0) {
            switchPortSetAcceptable(port, SWITCH_ACCEPT_ALL, out);
            switchPortMapRemovePort(&vlan->taggedPorts, port);
            if (vlan->isStatic != 0)
                switchPortTaggedVlanCountUpdate(port, 0);
            switchPortMapAddPort(&vlan->untaggedPorts, port);
            stamp_f(vlan);
            switchPortUntaggedVlanCountUpdate(port, 1);
            vlanPortAssocAdd(vlan, &one, out);
        } else {
            switchPortSetAcceptable(port, SWITCH_ACCEPT_TAGGED, out);
            if (switchPortMapIsMember(vlan->portAssocMap, port) != 0)
                vlanUntaggedPortsRemove(vlan, &one, out, 1, 0);
            switchPortMapRemovePort(&vlan->untaggedPorts, port);
            switchPortUntaggedVlanCountUpdate(port, 0);
            switchPortMapAddPort(&vlan->taggedPorts, port);
            stamp_f(vlan);
            if (vlan->isStatic != 0)
                switchPortTaggedVlanCountUpdate(port, 1);
        }
    });
    program_f(vlan);
    mldSnoopVlanPortsChanged(vlan);
    vlanClassifiedPortsRefresh();
}

uint32_t vlanDefaultPortAssocGet(const switchPortMapT *ports, switchPortMapT *result)
{
    switchPortMapClear(result);
    const vlanRecordT *vlan = vlanGetVlanPt(VLAN_DEFAULT_VID);
    if (vlan == nullptr)
        return 0;
    switchPortMapAnd(ports, vlan->portAssocMap, result);
    return switchPortMapIsEmpty(result) == 0 ? 1 : 0;
}

uint32_t vlanPortsNestedRoleConsistent(const switchPortMapT *ports)
{
    bool customer = false;
    bool core = false;
    for (const vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext) {
        if (vlan->isNested == 0)
            continue;
        customer = customer || switchPortMapIntersects(&vlan->customerPorts, ports) != 0;
        core = core || switchPortMapIntersects(&vlan->corePorts, ports) != 0;
    }
    return customer && core ? 0 : 1;
}

uint32_t vlanPortsHaveSameConfig(const switchPortMapT *ports)
{
    // A map holds all of the ports or none of them.
    auto alike = [ports](const switchPortMapT *map) {
        switchPortMapT common{};
        switchPortMapAnd(map, ports, &common);
        return switchPortMapIsEmpty(&common) != 0 || switchPortMapEqual(&common, ports) != 0;
    };
    for (const vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext) {
        if (!alike(&vlan->untaggedPorts) || !alike(&vlan->taggedPorts))
            return 0;
        for (const vlanSubnetRuleT *rule = vlan->subnetRules; rule != nullptr; rule = rule->next) {
            if (rule->rule.portMap != nullptr && !alike(rule->rule.portMap))
                return 0;
        }
    }
    return vlanPortsNestedRoleConsistent(ports);
}

void vlanShowPortVlans(absPortNumT port, uint32_t output)
{
    static const char *const TYPE_NAMES[VLAN_TYPE_COUNT] = {"Port-based",     "Limited protocol-based",
                                                             "MAC address-based", "Protocol-based",
                                                             "IP subnet-based", "Multiple Type"};
    utlPrint(output, "   VLANs:\r\n");
    utlPrint(output, "   VLAN Name          VLAN Id.   Type                   Unt     Tag\r\n");
    utlPrint(output, "   %r\r\n", '-', 64);
    for (const vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext) {
        const bool untagged = switchPortMapIsMember(&vlan->untaggedPorts, port) != 0;
        const bool tagged = switchPortMapIsMember(&vlan->taggedPorts, port) != 0;
        if (!untagged && !tagged)
            continue;
        utlPrint(output, "   %w    %U       %w %w %w\r\n", vlan->name, 15, vlan->vid, 4,
                 TYPE_NAMES[vlan->type < VLAN_TYPE_COUNT ? vlan->type : VLAN_TYPE_PORT], 22, untagged ? "Yes" : "-", 7,
                 tagged ? "Yes" : "-", 7);
    }
    utlPrint(output, "   %r\r\n", '-', 64);
}

// Private and nested VLANs as the membership engine meets them.
#include "utlprint.h"
#include "vlanint.h"

uint32_t vlanPortIsNestedMember(absPortNumT port)
{
    for (const vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext) {
        if (vlan->isNested != 0 && (switchPortMapIsMember(&vlan->corePorts, port) != 0 ||
                                    switchPortMapIsMember(&vlan->customerPorts, port) != 0))
            return 1;
    }
    return 0;
}

uint32_t vlanPortIsPrivateMember(absPortNumT port)
{
    for (const vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext) {
        if (vlan->isPrivate != 0 && (switchPortMapIsMember(&vlan->privatePorts, port) != 0 ||
                                     switchPortMapIsMember(&vlan->uplinkPorts, port) != 0))
            return 1;
    }
    return 0;
}

int32_t vlanPrivateNestedLeaveDefault(vlanRecordT *vlan, const switchPortMapT *ports, uint32_t skipAssignCheck,
                                      uint32_t out)
{
    if (vlan->isPrivate == 0 && vlan->isNested == 0)
        return VLAN_OK;
    vlanRecordT *defaultVlan = vlanGetVlanPt(VLAN_DEFAULT_VID);
    if (defaultVlan == nullptr)
        return VLAN_ERR_NOT_FOUND;
    switchPortMapT leaving{};
    switchPortMapAnd(ports, defaultVlan->portAssocMap, &leaving);
    if (switchPortMapIsEmpty(&leaving) != 0)
        return VLAN_OK;
    return vlanDeletePorts(defaultVlan, &leaving, out, 1, skipAssignCheck) != 0 ? VLAN_OK : VLAN_ERR_FAILED;
}

namespace {

// Takes the map's ports out of one role map, resetting each in the hardware;
// those in no nested VLAN any more are collected. False when a reset failed.
bool nestedRoleLeave_f(switchPortMapT *role, const switchPortMapT *ports, switchPortMapT *collected, uint32_t out)
{
    bool ok = true;
    vlanForEachPort(ports, [&](absPortNumT port) {
        if (!ok || switchPortMapIsMember(role, port) == 0)
            return;
        switchPortMapRemovePort(role, port);
        if (vlanNestedPortReset(port, out) == 0) {
            utlPrint(VLAN_CONSOLE, "ERROR: Hardware error!\r\n");
            ok = false;
            return;
        }
        if (vlanPortIsNestedMember(port) == 0)
            switchPortMapAddPort(collected, port);
    });
    return ok;
}

}  // namespace

void vlanNestedPortsClear(vlanRecordT *vlan, const switchPortMapT *ports, uint32_t out)
{
    // The ports leave their roles and the hardware's nested handling; those
    // in no nested VLAN any more go back to the default VLAN untagged. A
    // failed reset ends the clean-up there.
    switchPortMapT collected{};
    if (!nestedRoleLeave_f(&vlan->corePorts, ports, &collected, out) ||
        !nestedRoleLeave_f(&vlan->customerPorts, ports, &collected, out))
        return;
    vlanRecordT *defaultVlan = vlanGetVlanPt(VLAN_DEFAULT_VID);
    if (defaultVlan != nullptr && switchPortMapIsEmpty(&collected) == 0)
        vlanAddPorts(defaultVlan, &collected, 0, 0, out, 1, 0);
}

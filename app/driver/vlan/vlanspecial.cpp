// Private and nested VLANs as the membership engine meets them.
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

void vlanNestedPortsClear(vlanRecordT *vlan, const switchPortMapT *ports, uint32_t out)
{
    // Nested handling in hardware is reset by the nested-VLAN commands; here
    // the ports leave the roles, and those in no nested VLAN any more go
    // back to the default VLAN.
    switchPortMapT collected{};
    vlanForEachPort(ports, [&](absPortNumT port) {
        const bool wasCore = switchPortMapIsMember(&vlan->corePorts, port) != 0;
        const bool wasCustomer = switchPortMapIsMember(&vlan->customerPorts, port) != 0;
        if (!wasCore && !wasCustomer)
            return;
        switchPortMapRemovePort(&vlan->corePorts, port);
        switchPortMapRemovePort(&vlan->customerPorts, port);
        if (vlanPortIsNestedMember(port) == 0)
            switchPortMapAddPort(&collected, port);
    });
    vlanRecordT *defaultVlan = vlanGetVlanPt(VLAN_DEFAULT_VID);
    if (defaultVlan != nullptr && switchPortMapIsEmpty(&collected) == 0)
        vlanAddPorts(defaultVlan, &collected, 0, 0, out, 1, 0);
}

// Private VLANs (each private port sent to its uplink port or trunk only)
// and nested VLANs (the system-wide mode, the device's tag ether type and
// each port's role).
#include "swmxvlan.h"
#include "switchkit_bridge.h"
#include "switchkit_reg.h"
#include "switchkit_regaddr.h"
#include "switrunk.h"

namespace {

constexpr GT_STATUS NESTED_REFUSED = GT_HW_ERROR;
constexpr uint32_t TAG_SELECTOR = 2;
constexpr uint32_t NESTED_ROLE_CORE = 1;
constexpr uint32_t PORT_CONTROL_NESTED_FIRST = 23;
constexpr uint32_t PORT_CONTROL_NESTED_SECOND = 25;

// The device of a port's own instance; false when it has no chip data.
bool portDevice_f(const switchPortT *port, uint8_t *device)
{
    const swmxDynT *dyn = swmxDynGet(port->switchInstPt);
    if (dyn == nullptr)
        return false;
    *device = static_cast<uint8_t>(dyn->devNum);
    return true;
}

int32_t nestedResult_f(GT_STATUS status)
{
    if (status == GT_OK)
        return SWITCH_OK;
    return status == NESTED_REFUSED ? SWMX_ERR_VLAN_KIT : SWITCH_ERR_GENERAL;
}

}  // namespace

int32_t swmxVlanPrivateSetPrivatePort(const switchPortT *privatePort, const switchPortT *uplink, uint32_t enable)
{
    if (privatePort == nullptr) {
        switchTraceError("(%u) swmxVlanPrivateSetPrivatePort(): Private port instance pointer passed in is NULL\r\n", 1);
        return SWITCH_ERR_NO_PORT;
    }
    if (enable == 1 && uplink == nullptr) {
        switchTraceError("(%u) swmxVlanPrivateSetPrivatePort(): Enable is TRUE and Uplink port instance pointer passed "
                         "in is NULL\r\n",
                         1);
        return SWITCH_ERR_NO_PORT;
    }
    const auto *trunk = uplink != nullptr && uplink->trunkMember != 0 ? static_cast<const switchTrunkT *>(uplink->trunk)
                                                                       : nullptr;
    if (enable == 1) {
        switchTraceLine(SWMX_MAIN_SOURCE,
                        "swmxVlanPrivateSetPrivatePort(): Enable\r\nprivate port = %P, uplink port = %P\r\n",
                        privatePort->displayNum, uplink->displayNum);
        if (trunk != nullptr)
            switchTraceLine(SWMX_MAIN_SOURCE,
                            "swmxVlanPrivateSetPrivatePort(): Enable\r\nuplink is in trunk, uplink portOnDevice = %u, "
                            "uplink trunk groupId = %u\r\n",
                            uplink->portOnDevice, trunk->groupId);
        else
            switchTraceLine(SWMX_MAIN_SOURCE,
                            "swmxVlanPrivateSetPrivatePort(): Enable\r\nuplink is not in trunk, uplink portOnDevice = "
                            "%u\r\n",
                            uplink->portOnDevice);
    } else {
        switchTraceLine(SWMX_MAIN_SOURCE, "swmxVlanPrivateSetPrivatePort(): Disable\r\nprivate port = %P\r\n",
                        privatePort->displayNum);
    }
    if (privatePort == uplink) {
        switchTraceError("(%u) swmxVlanPrivateSetPrivatePort(): Private port and uplink port are the same\r\n", 1);
        return SWITCH_ERR_NO_PORT;
    }
    uint8_t device = 0;
    uint8_t uplinkDevice = 0;
    if (!portDevice_f(privatePort, &device) || (enable == 1 && !portDevice_f(uplink, &uplinkDevice)))
        return SWITCH_ERR_NO_PORT;
    const auto port = static_cast<uint8_t>(privatePort->portOnDevice);
    GT_STATUS status = GT_OK;
    if (enable != 1)
        status = corePrvEdgeVlanPortEnable(0, port, device, port, device, 0);
    else if (trunk != nullptr)
        status = corePrvEdgeVlanPortEnable(1, port, device, trunk->groupId & 0xFF, uplinkDevice, uplink->trunkMember);
    else
        status = corePrvEdgeVlanPortEnable(1, port, device, uplink->portOnDevice & 0xFF, uplinkDevice, 0);
    switch (status) {
    case GT_OK:
        switchTraceLine(SWMX_MAIN_SOURCE,
                        "swmxVlanPrivateSetPrivatePort(): corePrvEdgeVlanPortEnable() returned GT_OK\r\n");
        return SWITCH_OK;
    case GT_NOT_SUPPORTED:
        switchTraceLine(SWMX_MAIN_SOURCE,
                        "swmxVlanPrivateSetPrivatePort(): corePrvEdgeVlanPortEnable() returned GT_NOT_SUPPORTED\r\n");
        return SWMX_ERR_PRIVATE_EDGE;
    case GT_FAIL:
        switchTraceLine(SWMX_MAIN_SOURCE,
                        "swmxVlanPrivateSetPrivatePort(): corePrvEdgeVlanPortEnable() returned GT_FAIL\r\n");
        return SWMX_ERR_PRIVATE_EDGE;
    default:
        switchTraceLine(SWMX_MAIN_SOURCE,
                        "swmxVlanPrivateSetPrivatePort(): corePrvEdgeVlanPortEnable() returned %u\r\n", status);
        return SWITCH_ERR_GENERAL;
    }
}

int32_t swmxVlanPrivateSetPorts(switchInstanceT *instance, const switchPortMapT *privateMap,
                                const switchPortMapT *uplinkMap, uint32_t enable)
{
    if (instance == nullptr) {
        switchTraceError("(%u) swmxVlanPrivateSetPorts(): switchInstPt passed in is NULL\r\n", 1);
        return SWITCH_ERR_NO_PORT;
    }
    if (privateMap == nullptr || uplinkMap == nullptr) {
        switchTraceError("(%u) swmxVlanPrivateSetPorts(): Private or uplink port map pointer passed in is NULL\r\n", 1);
        return SWITCH_ERR_NO_PORT;
    }
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxVlanPrivateSetPorts(): switchInstPt = %u, enable = %u\r\n",
                    instance->index, enable);
    const switchPortT *uplink = nullptr;
    if (enable == 1) {
        absPortNumT cursor = SWITCH_PORT_START;
        if (switchPortMapGetNextPort(uplinkMap, &cursor) == 0) {
            uplink = switchPortGet(cursor);
            if (uplink == nullptr) {
                switchTraceError(
                    "(%u) swmxVlanPrivateSetPorts(): uplinkPortInst for first port in uplinkPortMap is NULL\r\n", 1);
                return SWITCH_ERR_NO_PORT;
            }
        }
    }
    int32_t result = SWITCH_ERR_GENERAL;
    absPortNumT cursor = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(privateMap, &cursor) == 0) {
        result = swmxVlanPrivateSetPrivatePort(switchPortGet(cursor), uplink, enable);
        if (result != SWITCH_OK)
            return result;
    }
    return result;
}

int32_t swmxVlanNestedEnable(switchInstanceT *instance, uint32_t on)
{
    const swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr)
        return SWITCH_ERR_NO_PORT;
    if (dyn->devInitialised == 0)
        return SWMX_NOT_INITIALISED;
    return nestedResult_f(coreNestedVlanEnable(on != 0 ? 1 : 0));
}

int32_t swmxVlanSetEtherType(switchInstanceT *instance, uint32_t etherType)
{
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxVlanSetEtherType [%u], etherType: %x",
                    instance != nullptr ? instance->index : 0, etherType, 8);
    const swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr)
        return SWITCH_ERR_NO_PORT;
    const GT_STATUS status =
        coreTagEtherTypeSet(static_cast<uint8_t>(dyn->devNum), TAG_SELECTOR, etherType, SWMX_MAX_VLANS);
    if (status == GT_OK)
        return SWITCH_OK;
    return status == GT_BAD_PARAM ? SWMX_ERR_VLAN_KIT : SWITCH_ERR_GENERAL;
}

int32_t swmxVlanAddNestedPort(switchInstanceT *instance, switchPortT *port, uint32_t role)
{
    if (instance == nullptr || port == nullptr)
        return SWITCH_ERR_NO_PORT;
    if (port->switchInstPt != instance)
        return SWMX_NOT_INITIALISED;
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxVlanAddNestedPort [%u], Port: %u, State: %u", instance->index,
                    port->portOnDevice, role);
    const swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr)
        return SWITCH_ERR_NO_PORT;
    if (role > NESTED_ROLE_CORE)
        return SWITCH_ERR_GENERAL;
    return nestedResult_f(coreNestedVlanPortRoleSet(swmxPortWord(dyn, port->portOnDevice), role));
}

int32_t swmxVlanDeleteNestedPort(switchInstanceT *instance, switchPortT *port)
{
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxVlanDeleteNestedPort [%u], PortNum: %u, PortOnDevice: %u",
                    instance != nullptr ? instance->index : 0, port != nullptr ? port->absPort : 0,
                    port != nullptr ? port->portOnDevice : 0);
    const swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr || port == nullptr)
        return SWITCH_ERR_NO_PORT;
    return nestedResult_f(swmxVlanNestedPortReset(dyn, port->portOnDevice & 0xFF));
}

uint32_t swmxVlanNestedPortReset(const swmxDynT *dyn, uint32_t portOnDevice)
{
    if (dyn == nullptr || portOnDevice >= swmxDevPortCount(dyn))
        return 1;
    const auto device = static_cast<uint8_t>(dyn->devNum);
    const switchKitRegAddrT *db = coreRegAddrGet(device);
    if (db == nullptr)
        return 1;
    const uint32_t address = db->ports[portOnDevice].portControl;
    const GT_STATUS first = hwPpSetRegField(device, address, PORT_CONTROL_NESTED_FIRST, 1, 0);
    const GT_STATUS second = hwPpSetRegField(device, address, PORT_CONTROL_NESTED_SECOND, 1, 0);
    return first != GT_OK ? first : second;
}

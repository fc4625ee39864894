// The module's private port tables: 87.1.1, the ports' bandwidth words, and
// 87.4.1, each port's status in each of its VLANs, which a manager may
// change; and the port VLAN status trap.
#include <algorithm>

#include "swimibint.h"
#include "swiportop.h"
#include "swiportvlan.h"
#include "swiprim.h"
#include "snmp_trap.h"
#include "vlan.h"

namespace {

constexpr uint32_t MODULE_ID = 87;
constexpr uint32_t VLAN_STATUS_TRAP = 1;
constexpr uint32_t ENABLED = 1;
constexpr uint32_t DISABLED = 2;
constexpr uint32_t ERR_INCONSISTENT_VALUE = 12;
constexpr uint32_t SEVERITY_CHECK = 3;
constexpr uint32_t SEVERITY_APPLY = 1;

enum : uint32_t {
    EXT_PORT = 6010100,
    EXT_FIRST_BANDWIDTH = 6012000,
    EXT_SECOND_BANDWIDTH = 6012100,
    VLAN_PORT = 7010100,
    VLAN_VID = 7010200,
    VLAN_STATUS = 7010300,
};

// The VIDs of the port's VLANs in ascending order; how many.
uint32_t vids_f[SWITCH_VID_COUNT];
uint32_t portVids_f(absPortNumT port)
{
    const uint32_t count = std::min(vlanGetVidsOfPort(port, nullptr), SWITCH_VID_COUNT);
    if (count == 0)
        return 0;
    vlanGetVidsOfPort(port, vids_f);
    std::sort(vids_f, vids_f + count);
    return count;
}

// The port's smallest VID above `after`; 0 when none.
uint32_t vidAfter_f(absPortNumT port, uint32_t after)
{
    const uint32_t count = portVids_f(port);
    for (uint32_t i = 0; i < count; ++i)
        if (vids_f[i] > after)
            return vids_f[i];
    return 0;
}

bool portHasVid_f(absPortNumT port, uint32_t vid)
{
    const uint32_t count = portVids_f(port);
    return std::binary_search(vids_f, vids_f + count, vid);
}

// The port a display number names, not above the switch's last port; SWITCH_PORT_NONE else.
absPortNumT displayPort_f(uint32_t shown)
{
    const absPortNumT port = switchPortGetAbsPortNum(shown);
    if (port == SWITCH_PORT_NONE || switchPortGet(port) == nullptr ||
        shown > switchPortGetDisplayNum(switchGetLastPortNum()))
        return SWITCH_PORT_NONE;
    return port;
}

// The (port, VID) row after the given one, ports of scope 3 in iterator order.
bool vlanRowNext_f(uint32_t shown, uint32_t vid, absPortNumT *port, uint32_t *rowVid)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT candidate = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &candidate) != 0) {
        const uint32_t number = switchPortGetDisplayNum(candidate);
        if (number < shown)
            continue;
        const uint32_t next = vidAfter_f(candidate, number == shown ? vid : 0);
        if (next != 0) {
            *port = candidate;
            *rowVid = next;
            return true;
        }
    }
    return false;
}

uint32_t vlanStatusOf_f(absPortNumT port, uint32_t vid)
{
    return switchPortIsVlanDisabled(port, vid) != 0 ? DISABLED : ENABLED;
}

bool vlanRowOf_f(const snmpVarBindT *binding, const snmpMibObjectT *descriptor, absPortNumT *port, uint32_t *vid)
{
    mibInstanceT index{};
    mibInstanceGet(descriptor, binding, &index);
    if (index.count != 2 || index.subIds[1] == 0 || index.subIds[1] > VLAN_VID_MAX)
        return false;
    *port = displayPort_f(index.subIds[0]);
    *vid = index.subIds[1];
    return *port != SWITCH_PORT_NONE && portHasVid_f(*port, *vid);
}

}  // namespace

uint32_t switchMibPortExt(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                          snmpValueT *value)
{
    absPortNumT port = SWITCH_PORT_NONE;
    uint32_t result = 0;
    if (!switchMibPortRowAnswer(descriptor, binding, pduType, mode, &port, &result))
        return result;
    const switchPortT *record = switchPortGet(port);
    switch (descriptor->tag) {
    case EXT_PORT:
        mibValueInteger(value, SNMP_TYPE_INTEGER, switchPortGetMibPortByAbsPortNum(port));
        break;
    case EXT_FIRST_BANDWIDTH:
        mibValueInteger(value, SNMP_TYPE_INTEGER, record->bandwidth[0]);
        break;
    default:
        mibValueInteger(value, SNMP_TYPE_INTEGER, record->bandwidth[1]);
        break;
    }
    return SNMP_HANDLER_OK;
}

uint32_t switchMibPortExtSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, const snmpValueT *value,
                             uint32_t phase)
{
    if (phase == SNMP_SET_CHECK) {
        if (value->type != descriptor->type)
            return SNMP_ERR_WRONG_TYPE;
        return descriptor->tag == EXT_FIRST_BANDWIDTH || descriptor->tag == EXT_SECOND_BANDWIDTH ? SNMP_ERR_NONE
                                                                                                 : SNMP_ERR_GEN;
    }
    if (phase == SNMP_SET_FINISH)
        return SNMP_ERR_NONE;
    mibInstanceT index{};
    mibInstanceGet(descriptor, binding, &index);
    const absPortNumT port =
        index.count == 1 && index.subIds[0] != 0 ? switchMibPortToAbsPortNum(index.subIds[0]) : SWITCH_PORT_NONE;
    switchPortT *record = port != SWITCH_PORT_NONE ? switchPortGet(port) : nullptr;
    if (record == nullptr)
        return SNMP_ERR_GEN;
    if (phase != SNMP_SET_COMMIT)
        return SNMP_ERR_NONE;
    if (descriptor->tag == EXT_FIRST_BANDWIDTH)
        return SNMP_ERR_NOT_WRITABLE;
    if (switchPortSetMaxBandwidth(port, 0, record->bandwidth[0], static_cast<uint32_t>(value->u.integer)) < 0)
        return SNMP_ERR_GEN;
    return SNMP_ERR_NONE;
}

uint32_t switchMibPortVlanStatus(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                                 uint32_t mode, snmpValueT *value)
{
    absPortNumT port = SWITCH_PORT_NONE;
    uint32_t vid = 0;
    if (mode == SNMP_MODE_EXACT) {
        if (!vlanRowOf_f(binding, descriptor, &port, &vid))
            return SNMP_HANDLER_BAD_INDEX;
    } else {
        mibInstanceT index{};
        if (mode == SNMP_MODE_NEXT)
            mibInstanceGet(descriptor, binding, &index);
        const uint32_t shown = index.count > 0 ? index.subIds[0] : 0;
        const uint32_t after = index.count > 1 ? std::min(index.subIds[1], VLAN_VID_MAX) : 0;
        if (!vlanRowNext_f(shown, after, &port, &vid))
            return switchMibMissing(pduType);
    }
    if (pduType == SNMP_PDU_SET)
        return mibSetAccess(descriptor);
    const uint32_t shown = switchPortGetDisplayNum(port);
    const uint32_t row[2] = {shown, vid};
    if (mode != SNMP_MODE_EXACT)
        mibBindingNameSet(descriptor, binding, row, 2);
    const uint32_t number = descriptor->tag == VLAN_PORT ? shown
                            : descriptor->tag == VLAN_VID ? vid
                                                          : vlanStatusOf_f(port, vid);
    mibValueInteger(value, SNMP_TYPE_INTEGER, number);
    return SNMP_HANDLER_OK;
}

uint32_t switchMibPortVlanStatusSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, const snmpValueT *value,
                                    uint32_t phase)
{
    if (phase != SNMP_SET_CHECK && phase != SNMP_SET_COMMIT)
        return SNMP_ERR_NONE;
    if (descriptor->tag != VLAN_STATUS)
        return SNMP_ERR_GEN;
    if (value->type != descriptor->type)
        return SNMP_ERR_WRONG_TYPE;
    absPortNumT port = SWITCH_PORT_NONE;
    uint32_t vid = 0;
    if (!vlanRowOf_f(binding, descriptor, &port, &vid))
        return SNMP_ERR_NO_CREATION;
    switchPortMapT *userDisabled = switchVlanUserDisabledMapGet(vid);
    const int32_t wanted = value->u.integer;
    if (phase == SNMP_SET_CHECK) {
        if (wanted == static_cast<int32_t>(DISABLED))
            return SNMP_ERR_NONE;
        if (wanted != static_cast<int32_t>(ENABLED))
            return SNMP_ERR_WRONG_VALUE;
        const bool byUser = userDisabled != nullptr && switchPortMapIsMember(userDisabled, port) != 0;
        return byUser || switchPortVlanEnableAllowed(port, vid, 0, 0, SEVERITY_CHECK) != 0 ? SNMP_ERR_NONE
                                                                                           : ERR_INCONSISTENT_VALUE;
    }
    switchPortMapT one{};
    switchPortMapAddPort(&one, port);
    if (wanted == static_cast<int32_t>(ENABLED)) {
        if (switchPortVlanEnableAllowed(port, vid, 0, 0, SEVERITY_APPLY) != 0) {
            switchPortVlanEnable(port, vid, 0, 0);
            switchPortMapIngressFilterDisable(&one, 0);
        }
        if (userDisabled != nullptr)
            switchPortMapRemovePort(userDisabled, port);
    } else {
        switchPortVlanDisable(port, vid, 0, 0);
        if (userDisabled != nullptr)
            switchPortMapAddPort(userDisabled, port);
        switchPortMapIngressFilterEnable(&one, 0);
    }
    return SNMP_ERR_NONE;
}

void switchMibPortVlanStatusTrap(absPortNumT port, uint32_t vid, uint32_t enabled)
{
    static constexpr uint32_t COLUMNS = 3;
    snmpVarBindListT list{};
    if (snmpVarBindListAlloc(&list, COLUMNS) == 0)
        return;
    const uint32_t shown = switchPortGetDisplayNum(port);
    const uint32_t values[COLUMNS] = {shown, vid, enabled != 0 ? ENABLED : DISABLED};
    for (uint32_t column = 0; column < COLUMNS; ++column) {
        snmpNotifyBindT &binding = *list.bindings[column];
        const uint32_t tail[] = {4, 1, column + 1, shown, vid};
        snmpOidSet(&binding.name, SWITCH_MIB_PRIVATE, SWITCH_MIB_PRIVATE_LENGTH);
        snmpOidAppend(&binding.name, tail, 5);
        binding.value.type = SNMP_TYPE_INTEGER;
        binding.value.u.integer = static_cast<int32_t>(values[column]);
    }
    snmpEnterpriseTrapSend(MODULE_ID, VLAN_STATUS_TRAP, &list);
    snmpVarBindListFree(&list);
}

// The VLAN objects of the Q-BRIDGE MIB the agent serves: the number of
// VLANs, and each port's PVID, whose set moves the port untagged into
// another VLAN after the same checks the membership commands make.
#include <algorithm>

#include "mib_ii_int.h"
#include "snmp_mib.h"
#include "vlancmdint.h"
#include "vlanmib.h"

namespace {

constexpr uint32_t ERR_BAD_VALUE = 3;
constexpr uint32_t ERR_INCONSISTENT_VALUE = 12;

#define QBRIDGE 1, 3, 6, 1, 2, 1, 17, 7, 1

constexpr snmpMibObjectT object_f(std::initializer_list<uint32_t> oid, uint8_t type, uint8_t access, uint8_t column,
                                  snmpMibHandlerT handler, snmpMibSetFunctionT setFunction)
{
    snmpMibObjectT object{};
    uint8_t length = 0;
    for (uint32_t sub : oid)
        object.oid[length++] = sub;
    object.oidLength = length;
    object.type = type;
    object.access = access;
    object.column = column;
    object.handler = handler;
    object.setFunction = setFunction;
    return object;
}

uint32_t numVlans_f(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                    snmpValueT *value)
{
    const uint32_t status = mibScalarInstance(descriptor, binding, mode);
    if (status != SNMP_HANDLER_OK)
        return status;
    if (pduType == SNMP_PDU_SET)
        return mibSetAccess(descriptor);
    mibValueInteger(value, SNMP_TYPE_GAUGE32, vlanListCount());
    return SNMP_HANDLER_OK;
}

// The port a bridge port number names (its display number), or SWITCH_PORT_NONE.
absPortNumT portOf_f(uint32_t number)
{
    const absPortNumT port = switchPortGetAbsPortNum(number);
    return port != SWITCH_PORT_NONE && switchPortIsValid(port) != 0 ? port : SWITCH_PORT_NONE;
}

// The first port whose number is above `after`.
absPortNumT portAfter_f(uint32_t after)
{
    absPortNumT best = SWITCH_PORT_NONE;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        const uint32_t shown = switchPortGetDisplayNum(port);
        if (shown > after && (best == SWITCH_PORT_NONE || shown < switchPortGetDisplayNum(best)))
            best = port;
    }
    return best;
}

uint32_t portVlan_f(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                    snmpValueT *value)
{
    mibInstanceT instance{};
    mibInstanceGet(descriptor, binding, &instance);
    absPortNumT port = SWITCH_PORT_NONE;
    if (mode == SNMP_MODE_EXACT) {
        if (instance.count != 1)
            return pduType == SNMP_PDU_SET ? SNMP_HANDLER_NO_CREATION : SNMP_HANDLER_NO_INSTANCE;
        port = portOf_f(instance.subIds[0]);
    } else {
        port = portAfter_f(mode == SNMP_MODE_FIRST || instance.count == 0 ? 0 : instance.subIds[0]);
    }
    if (port == SWITCH_PORT_NONE)
        return pduType == SNMP_PDU_GETNEXT ? SNMP_HANDLER_END
                                           : pduType == SNMP_PDU_SET ? SNMP_HANDLER_NO_CREATION
                                                                     : SNMP_HANDLER_NO_INSTANCE;
    if (pduType == SNMP_PDU_SET)
        return mibSetAccess(descriptor);
    const uint32_t number = switchPortGetDisplayNum(port);
    if (mode != SNMP_MODE_EXACT)
        mibBindingNameSet(descriptor, binding, &number, 1);
    uint32_t vid = 0;
    vlanGetPortUntaggedVid(port, &vid);
    mibValueInteger(value, SNMP_TYPE_GAUGE32, vid);
    return SNMP_HANDLER_OK;
}

uint32_t pvidSet_f(const snmpMibObjectT *descriptor, snmpVarBindT *binding, const snmpValueT *value, uint32_t phase)
{
    if (phase == SNMP_SET_FINISH)
        return SNMP_ERR_NONE;
    if (value->type != SNMP_TYPE_GAUGE32)
        return SNMP_ERR_WRONG_TYPE;
    const uint32_t vid = value->u.unsigned32;
    if (vid < 1 || vid > VLAN_VID_MAX)
        return SNMP_ERR_WRONG_VALUE;
    mibInstanceT instance{};
    mibInstanceGet(descriptor, binding, &instance);
    const absPortNumT port = instance.count == 1 ? portOf_f(instance.subIds[0]) : SWITCH_PORT_NONE;
    if (port == SWITCH_PORT_NONE)
        return SNMP_ERR_GEN;
    return vlanMibPvidSet(port, vid, phase);
}

const snmpMibObjectT objects_f[] = {
    object_f({QBRIDGE, 1, 4, 0}, SNMP_TYPE_GAUGE32, SNMP_ACCESS_READ, 0, numVlans_f, nullptr),
    object_f({QBRIDGE, 4, 5, 1, 1}, SNMP_TYPE_GAUGE32, SNMP_ACCESS_READ_WRITE, 1, portVlan_f, pvidSet_f),
    snmpMibObjectT{},
};

#undef QBRIDGE

// The ancestors of the objects that the tree does not hold yet, as bare nodes.
constexpr uint32_t ANCESTORS_MAX = 2 * SNMP_MIB_OID_MAX;
snmpMibObjectT ancestors_f[ANCESTORS_MAX + 1];

void ancestorsAdd_f(const snmpMibObjectT &object, uint32_t *used)
{
    for (uint8_t depth = 1; depth < object.oidLength && *used < ANCESTORS_MAX; ++depth) {
        snmpMibNodeT *node = nullptr;
        snmpMibNodeT *previous = nullptr;
        if (snmpMibLookup(object.oid, depth, &node, &previous) == SNMP_LOOKUP_EXACT)
            continue;
        bool listed = false;
        for (uint32_t i = 0; i < *used; ++i)
            listed = listed || (ancestors_f[i].oidLength == depth && std::equal(object.oid, object.oid + depth, ancestors_f[i].oid));
        if (listed)
            continue;
        snmpMibObjectT &ancestor = ancestors_f[(*used)++];
        ancestor = snmpMibObjectT{};
        std::copy_n(object.oid, depth, ancestor.oid);
        ancestor.oidLength = depth;
    }
}

}  // namespace

uint32_t vlanMibPvidSet(absPortNumT port, uint32_t vid, uint32_t phase)
{
    uint32_t current = 0;
    vlanGetPortUntaggedVid(port, &current);
    // The PVID it has already: nothing to check and nothing to change.
    if (current == vid)
        return SNMP_ERR_NONE;
    vlanRecordT *from = current != VLAN_DEFAULT_VID ? vlanGetVlanPt(current) : nullptr;
    vlanRecordT *to = vid != VLAN_DEFAULT_VID ? vlanGetVlanPt(vid) : nullptr;
    switchPortMapT ports{};
    switchPortMapAddPort(&ports, port);
    if (phase == SNMP_SET_CHECK) {
        // What the membership commands would refuse, refused here before anything changes.
        if (from != nullptr && vlanCmdPortDeleteCheck(from, &ports, VLAN_TYPE_PORT, nullptr, VLAN_SILENT) == 0)
            return ERR_INCONSISTENT_VALUE;
        if (to != nullptr && vlanCmdPortAddCheck(to, &ports, 0, 0, VLAN_TYPE_PORT, nullptr, VLAN_SILENT) == 0)
            return ERR_INCONSISTENT_VALUE;
        return SNMP_ERR_NONE;
    }
    if (phase != SNMP_SET_COMMIT)
        return SNMP_ERR_NONE;
    if (vid != VLAN_DEFAULT_VID && to == nullptr)
        return ERR_BAD_VALUE;
    if (from != nullptr && vlanDeletePorts(from, &ports, VLAN_CONSOLE, 1, 0) == 0)
        return SNMP_ERR_COMMIT_FAILED;
    if (to != nullptr && vlanAddPorts(to, &ports, 0, 0, VLAN_CONSOLE, 1, 0) == 0)
        return SNMP_ERR_COMMIT_FAILED;
    return SNMP_ERR_NONE;
}

void vlanMibRegister()
{
    uint32_t used = 0;
    for (const snmpMibObjectT *object = objects_f; object->oidLength != 0; ++object)
        ancestorsAdd_f(*object, &used);
    ancestors_f[used] = snmpMibObjectT{};
    if (used != 0)
        snmpMibObjectsRegister(ancestors_f);
    snmpMibObjectsRegister(objects_f);
}

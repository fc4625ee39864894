// The DHCP MIB objects: their descriptors, registration and read
// handlers. Nothing here is writable.
#include "dhcpmib.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr uint32_t TABLE_f = 1;
constexpr uint32_t ENTRY_f = 1;
constexpr uint32_t TRAP_OBJECTS_f = 2;
constexpr uint32_t INSTANCE_f = 0;

constexpr snmpMibObjectT node_f(std::initializer_list<uint32_t> tail)
{
    return snmpMibObjectMake(DHCP_MIB_BRANCH, DHCP_MIB_BRANCH_LENGTH, tail, 0, SNMP_ACCESS_NONE, 0, 0, nullptr,
                             nullptr);
}

constexpr snmpMibObjectT column_f(uint32_t column, uint8_t type)
{
    return snmpMibObjectMake(DHCP_MIB_BRANCH, DHCP_MIB_BRANCH_LENGTH, {TABLE_f, ENTRY_f, column}, type,
                             SNMP_ACCESS_READ, static_cast<uint8_t>(column), column, dhcpMibRangeGet, nullptr);
}

constexpr snmpMibObjectT scalar_f(uint32_t n)
{
    return snmpMibObjectMake(DHCP_MIB_BRANCH, DHCP_MIB_BRANCH_LENGTH, {TRAP_OBJECTS_f, n, INSTANCE_f},
                             SNMP_TYPE_IP_ADDRESS, SNMP_ACCESS_READ, 0, n, dhcpMibTrapObjectGet, nullptr);
}

const snmpMibObjectT objects_f[] = {
    node_f({}),
    node_f({TABLE_f}),
    node_f({TABLE_f, ENTRY_f}),
    column_f(DHCP_MIB_COLUMN_INDEX, SNMP_TYPE_INTEGER),
    column_f(DHCP_MIB_COLUMN_NAME, SNMP_TYPE_OCTET_STRING),
    column_f(DHCP_MIB_COLUMN_FIRST, SNMP_TYPE_IP_ADDRESS),
    column_f(DHCP_MIB_COLUMN_SIZE, SNMP_TYPE_INTEGER),
    column_f(DHCP_MIB_COLUMN_GATEWAY, SNMP_TYPE_IP_ADDRESS),
    node_f({TRAP_OBJECTS_f}),
    node_f({TRAP_OBJECTS_f, DHCP_MIB_TRAP_RELAY}),
    scalar_f(DHCP_MIB_TRAP_RELAY),
    node_f({TRAP_OBJECTS_f, DHCP_MIB_TRAP_INTERFACE}),
    scalar_f(DHCP_MIB_TRAP_INTERFACE),
    {},
};

// The range at the 1-based position in the range list; nullptr when the
// list is shorter.
const dhcpRangeT *rangeAt_f(uint64_t position)
{
    uint64_t at = 0;
    utlListIterT iterator;
    utlListIterInit(&iterator, dhcp_g.ranges);
    while (const auto *range = reinterpret_cast<const dhcpRangeT *>(utlListIterNext(&iterator))) {
        if (++at == position)
            return range;
    }
    return nullptr;
}

uint32_t missing_f(uint32_t pduType)
{
    switch (pduType) {
    case SNMP_PDU_GET:
        return SNMP_HANDLER_NO_INSTANCE;
    case SNMP_PDU_GETNEXT:
        return SNMP_HANDLER_END;
    default:
        // A set of a row that is not there is refused by the agent: the
        // columns have no set function.
        return SNMP_HANDLER_OK;
    }
}

void columnValue_f(uint32_t column, uint64_t position, const dhcpRangeT *range, snmpValueT *value)
{
    switch (column) {
    case DHCP_MIB_COLUMN_INDEX:
        value->u.integer = static_cast<int32_t>(position);
        break;
    case DHCP_MIB_COLUMN_NAME:
        value->u.string.octets = reinterpret_cast<const uint8_t *>(range->name);
        value->u.string.length = static_cast<uint32_t>(strnlen(range->name, DHCP_NAME_SIZE));
        break;
    case DHCP_MIB_COLUMN_FIRST:
        dhcpMibAddressValue(range->firstAddress, value);
        break;
    case DHCP_MIB_COLUMN_SIZE:
        value->u.integer = static_cast<int32_t>(range->lastAddress - range->firstAddress + 1);
        break;
    default:
        dhcpMibAddressValue(range->gateway, value);
        break;
    }
}

}  // namespace

void dhcpMibRegister()
{
    snmpMibObjectsRegister(objects_f);
}

uint32_t dhcpMibRangeGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                         snmpValueT *value)
{
    const uint32_t prefix = descriptor->oidLength;
    const uint32_t given = binding->name.count > prefix ? binding->name.count - prefix : 0;
    const uint32_t *index = binding->name.subIds + prefix;
    uint64_t position = 1;
    switch (mode) {
    case SNMP_MODE_EXACT:
        if (given != 1 || index[0] == 0)
            return SNMP_HANDLER_BAD_INDEX;
        position = index[0];
        break;
    case SNMP_MODE_NEXT:
        // Further sub-identifiers of a longer index are ignored.
        position = (given != 0 ? uint64_t{index[0]} : 0) + 1;
        break;
    case SNMP_MODE_FIRST:
        break;
    default:
        return SNMP_HANDLER_BAD_INDEX;
    }
    const dhcpRangeT *range = rangeAt_f(position);
    if (range == nullptr)
        return missing_f(pduType);
    if (pduType == SNMP_PDU_SET)
        return SNMP_HANDLER_NOT_WRITABLE;
    if (mode != SNMP_MODE_EXACT) {
        const auto row = static_cast<uint32_t>(position);
        snmpOidSet(&binding->name, descriptor->oid, prefix);
        snmpOidAppend(&binding->name, &row, 1);
    }
    value->type = descriptor->type;
    columnValue_f(descriptor->tag, position, range, value);
    return SNMP_HANDLER_OK;
}

uint32_t dhcpMibTrapObjectGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                              uint32_t mode, snmpValueT *value)
{
    if (mode != SNMP_MODE_EXACT || snmpOidEqual(&binding->name, descriptor->oid, descriptor->oidLength) == 0)
        return SNMP_HANDLER_BAD_INDEX;
    if (pduType == SNMP_PDU_SET)
        return SNMP_HANDLER_NOT_WRITABLE;
    dhcpMibAddressValue(descriptor->tag == DHCP_MIB_TRAP_RELAY ? dhcp_g.trapRelayAddress : dhcp_g.trapInterfaceAddress,
                        value);
    return SNMP_HANDLER_OK;
}

void dhcpMibTrapObjectName(uint32_t n, snmpOidT *name)
{
    const uint32_t tail[] = {TRAP_OBJECTS_f, n, INSTANCE_f};
    snmpOidSet(name, DHCP_MIB_BRANCH, DHCP_MIB_BRANCH_LENGTH);
    snmpOidAppend(name, tail, 3);
}

void dhcpMibAddressValue(uint32_t address, snmpValueT *value)
{
    value->type = SNMP_TYPE_IP_ADDRESS;
    for (uint32_t n = 0; n < 4; ++n)
        value->u.address[n] = static_cast<uint8_t>(address >> (24 - 8 * n));
}

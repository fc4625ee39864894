// Instance handling shared by the MIB-II, interface-extension and MAU
// handlers.
#include <algorithm>
#include <cstring>

#include "mib_ii_int.h"

void mibInstanceGet(const snmpMibObjectT *descriptor, const snmpVarBindT *binding,
                    mibInstanceT *instance)
{
    *instance = {};
    const uint32_t prefix = descriptor->oidLength;
    if (binding->name.count <= prefix)
        return;
    instance->count = binding->name.count - prefix;
    const uint32_t kept = std::min(instance->count, MIB_INSTANCE_MAX);
    std::copy_n(binding->name.subIds + prefix, kept, instance->subIds);
}

void mibBindingNameSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                       const uint32_t *instance, uint32_t count)
{
    snmpOidSet(&binding->name, descriptor->oid, descriptor->oidLength);
    snmpOidAppend(&binding->name, instance, count);
}

uint32_t mibScalarInstance(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t mode)
{
    if (descriptor->column == 0) {
        const bool same = snmpOidEqual(&binding->name, descriptor->oid, descriptor->oidLength) != 0;
        return mode == SNMP_MODE_EXACT && same ? SNMP_HANDLER_OK : SNMP_HANDLER_BAD_INDEX;
    }
    mibInstanceT instance{};
    mibInstanceGet(descriptor, binding, &instance);
    static constexpr uint32_t ZERO[] = {0};
    switch (mode) {
    case SNMP_MODE_EXACT:
        return instance.count == 1 && instance.subIds[0] == 0 ? SNMP_HANDLER_OK
                                                              : SNMP_HANDLER_BAD_INDEX;
    case SNMP_MODE_FIRST:
        mibBindingNameSet(descriptor, binding, ZERO, 1);
        return SNMP_HANDLER_OK;
    case SNMP_MODE_NEXT:
        if (instance.count != 0)
            return SNMP_HANDLER_END;
        mibBindingNameSet(descriptor, binding, ZERO, 1);
        return SNMP_HANDLER_OK;
    default:
        return SNMP_HANDLER_BAD_INDEX;
    }
}

uint32_t mibSetAccess(const snmpMibObjectT *descriptor)
{
    return (descriptor->access & SNMP_ACCESS_READ_WRITE) == SNMP_ACCESS_READ_WRITE
               ? SNMP_HANDLER_OK
               : SNMP_HANDLER_NOT_WRITABLE;
}

ifRecordT *mibIfRecordFrom(uint32_t ifIndex)
{
    for (uint32_t i = std::max<uint32_t>(ifIndex, 1); i <= IF_INDEX_MAX; ++i) {
        if (ifTable[i] != nullptr)
            return ifTable[i];
    }
    return nullptr;
}

uint32_t mibIfRecordFind(const mibInstanceT *instance, uint32_t pduType, uint32_t mode,
                         ifRecordT **record)
{
    *record = nullptr;
    if (mode == SNMP_MODE_EXACT) {
        if (instance->count != 1 || instance->subIds[0] < 1 || instance->subIds[0] > IF_INDEX_MAX)
            return SNMP_HANDLER_BAD_INDEX;
        *record = ifTable[instance->subIds[0]];
    } else if (mode == SNMP_MODE_FIRST || instance->count == 0) {
        *record = mibIfRecordFrom(1);
    } else if (instance->subIds[0] < IF_INDEX_MAX) {
        *record = mibIfRecordFrom(instance->subIds[0] + 1);
    }
    if (*record != nullptr)
        return SNMP_HANDLER_OK;
    if (pduType == SNMP_PDU_SET)
        return SNMP_HANDLER_NO_CREATION;
    return pduType == SNMP_PDU_GETNEXT ? SNMP_HANDLER_END : SNMP_HANDLER_NO_INSTANCE;
}

void mibValueInteger(snmpValueT *value, uint32_t type, uint32_t number)
{
    value->type = type;
    if (type == SNMP_TYPE_INTEGER)
        value->u.integer = static_cast<int32_t>(number);
    else
        value->u.unsigned32 = number;
}

void mibValueOctets(snmpValueT *value, const void *octets, uint32_t length)
{
    value->type = SNMP_TYPE_OCTET_STRING;
    value->u.string.octets = static_cast<const uint8_t *>(octets);
    value->u.string.length = length;
}

void mibValueOid(snmpValueT *value, const uint32_t *subIds, uint32_t count)
{
    value->type = SNMP_TYPE_OID;
    snmpOidSet(&value->u.oid, subIds, count);
}

// The answers and value checks both port-authentication MIB handler files use.
#include "pamibint.h"

uint32_t paMibMissing(uint32_t pduType)
{
    switch (pduType) {
    case SNMP_PDU_GET:
        return SNMP_HANDLER_NO_INSTANCE;
    case SNMP_PDU_GETNEXT:
        return SNMP_HANDLER_END;
    default:
        return SNMP_HANDLER_OK;
    }
}

uint32_t paMibSetAccess(const snmpMibObjectT *descriptor)
{
    return (descriptor->access & SNMP_ACCESS_READ_WRITE) == SNMP_ACCESS_READ_WRITE ? SNMP_HANDLER_OK
                                                                                   : SNMP_HANDLER_NOT_WRITABLE;
}

uint32_t paMibValueNumber(const snmpValueT *value)
{
    if (value->type == SNMP_TYPE_INTEGER)
        return value->u.integer < 0 ? 0 : static_cast<uint32_t>(value->u.integer);
    return value->u.unsigned32;
}

uint32_t paMibValueCheck(const snmpMibObjectT *descriptor, const snmpValueT *value, const paMibRangeT *ranges,
                         uint32_t count, uint32_t *number)
{
    if (value->type != descriptor->type)
        return SNMP_ERR_WRONG_TYPE;
    for (uint32_t i = 0; i < count; ++i) {
        if (ranges[i].tag != descriptor->tag)
            continue;
        // A negative INTEGER lies below every range.
        if (value->type == SNMP_TYPE_INTEGER && value->u.integer < 0)
            return SNMP_ERR_WRONG_VALUE;
        *number = paMibValueNumber(value);
        return *number < ranges[i].min || *number > ranges[i].max ? SNMP_ERR_WRONG_VALUE : SNMP_ERR_NONE;
    }
    return SNMP_ERR_GEN;
}

// PENDING (mib): not-yet-built operations answer failure until their
// owner replaces this file with the real definitions.
#include "qosmib.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

void qosMibRegister()
{}

uint32_t qosMibPortPolicyGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode, snmpValueT *value)
{
    return SNMP_HANDLER_NO_INSTANCE;
}

uint32_t qosMibPolicyGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode, snmpValueT *value)
{
    return SNMP_HANDLER_NO_INSTANCE;
}

uint32_t qosMibTrafficClassGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode, snmpValueT *value)
{
    return SNMP_HANDLER_NO_INSTANCE;
}

uint32_t qosMibPortCounterGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode, snmpValueT *value)
{
    return SNMP_HANDLER_NO_INSTANCE;
}

uint32_t qosMibTcCounterGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode, snmpValueT *value)
{
    return SNMP_HANDLER_NO_INSTANCE;
}

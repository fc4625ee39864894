// The notification senders of SNMPv3 and SNMPv2c: places the trap entry
// points call, sending nothing until those senders are built.
#include "snmp_notify.h"

void snmpV3NotifySend(const snmpOidT *, uint32_t, const snmpVarBindListT *)
{
}

void snmpV2cNotifySend(const snmpOidT *, uint32_t, const snmpVarBindListT *)
{
}

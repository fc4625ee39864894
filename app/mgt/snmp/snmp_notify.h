// The SNMPv3 and SNMPv2c notification senders every trap also goes to.
#pragma once

#include <cstdint>

#include "snmp_varbind.h"

// To the SNMPv3 notification targets. The agent has none yet: nothing sent.
void snmpV3NotifySend(const snmpOidT *trap, uint32_t number, const snmpVarBindListT *list);
// As SNMPv2-Trap PDUs to the SNMPv2c trap hosts of the communities. Not
// built yet: nothing sent.
void snmpV2cNotifySend(const snmpOidT *trap, uint32_t number, const snmpVarBindListT *list);

// SNMP between the units of a stack: which unit answers the stack's
// requests and sends its traps.
#pragma once

#include <cstdint>

// 1 when this unit answers SNMP itself. Every unit answers for itself until
// requests are forwarded between stacked units.
uint32_t snmpStkIsSnmpHost();

// A unit joined: unless a host was configured, the lowest valid host id
// becomes the SNMP host again.
void snmpStkReElectDefaultSnmpHost();
// A unit left: when it was the SNMP host another is chosen (also when it
// had been configured, since it is gone).
void snmpStkHostDeleted(uint32_t host);
// Configures a valid host as the SNMP host: 1, or 0 for a host that is not
// a member of the stack.
uint32_t snmpStkSetSnmpHost(uint32_t host);

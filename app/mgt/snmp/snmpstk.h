// SNMP between the units of a stack: which unit answers the stack's
// requests and sends its traps.
#pragma once

#include <cstdint>

// 1 when this unit answers SNMP itself. Every unit answers for itself until
// requests are forwarded between stacked units.
uint32_t snmpStkIsSnmpHost();

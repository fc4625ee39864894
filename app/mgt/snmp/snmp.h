// The SNMP agent as the main loop drives it.
#pragma once

#include <cstdint>

extern volatile uint32_t snmpWork_g;
void snmpService();

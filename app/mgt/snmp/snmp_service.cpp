// The SNMP agent as the main loop drives it.
#include "snmp.h"

volatile uint32_t snmpWork_g = 0;

void snmpService()
{
    snmpWork_g = 0;
}

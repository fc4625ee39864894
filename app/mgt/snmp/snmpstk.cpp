// SNMP between the units of a stack.
#include "snmpstk.h"

uint32_t snmpStkIsSnmpHost()
{
    return 1;
}

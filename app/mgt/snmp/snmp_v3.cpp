// The SNMPv3 message processing's places in the request pipeline. The agent
// does not speak SNMPv3 yet: nothing is decoded or let through, and every
// SNMPv3 request is freed by its stage.
#include "snmp_stages.h"

uint32_t snmpV3GlobalDataDecode(snmpRequestT *)
{
    return 0;
}

uint32_t snmpV3SecurityParametersDecode(snmpRequestT *)
{
    return 0;
}

uint32_t snmpV3MessageSecurityCheck(snmpRequestT *)
{
    return 0;
}

uint32_t snmpV3ScopedPduDecode(snmpRequestT *)
{
    return 0;
}

uint32_t snmpV3RequestProcess(snmpRequestT *)
{
    return 0;
}

uint32_t snmpV3MessageBuild(snmpRequestT *)
{
    return 0;
}

// The snmp group's counters.
#include "snmp_stats.h"

snmpCountersT snmpCounters_g{};

void snmpCountersInit()
{
    snmpCounters_g = snmpCountersT{};
    snmpCounters_g.snmpEnableAuthenTraps = SNMP_AUTHEN_TRAPS_DISABLED;
}

void snmpCountersClear()
{
    const uint32_t authenTraps = snmpCounters_g.snmpEnableAuthenTraps;
    snmpCounters_g = snmpCountersT{};
    snmpCounters_g.snmpEnableAuthenTraps = authenTraps;
}

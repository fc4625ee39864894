// The SNMP module's web GUI page dispatcher (module 59's GUI slot).
#pragma once

#include <cstdint>

// Builds the objects of the object type: 1 the agent, 2 the communities,
// 3 the counters, 4 the SNMPv1 trap hosts, 5 the managers, 6 the access
// entries, 7 the users, 8 the view names, 9 the view families, 10 the
// predefined MIB names, 11 the target addresses, 12 the target
// parameters, 13 the group names. 1 for those, 0 (nothing built) otherwise.
uint32_t snmpGuiObjectsGet(uint8_t type);

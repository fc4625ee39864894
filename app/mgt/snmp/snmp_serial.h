// snmpSetSerialNo, the TestAndIncr spin lock managers use to coordinate
// their sets.
#pragma once

#include <cstdint>

// Seeds the value from the random pool (top bit clear). Called at SNMP start.
void snmpSetSerialNoInit();
// Adds 1; after 2147483647 the value becomes 0. Returns the new value.
uint32_t snmpSetSerialNoIncrement();
uint32_t snmpSetSerialNoGet();

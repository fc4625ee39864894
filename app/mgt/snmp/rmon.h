// The RMON module: the Ethernet statistics, history, alarm and event groups
// for the switch's Ethernet ports, the EntryStatus protocol of their rows
// and the default entries that ENABLE SNMP makes.
#pragma once

#include <cstdint>

#include "snmp_mib.h"

inline constexpr uint32_t RMON_MODULE_ID = 86;

// The module start: empty tables, the sampling timer queue on the 100-ms
// tick queue, no default entries.
void rmonInit();
// For every Ethernet interface n (ascending interface index): etherStats row
// n and history rows 2n-1 (30 s) and 2n (1800 s), owner "monitor", valid.
void rmonDefaultEntriesCreate();
// Stops every RMON timer, empties every table (buckets and log entries
// included) and clears the default-entries flag.
void rmonEntriesDeleteAll();
// 1 while the default entries are present.
uint32_t rmonDefaultEntriesPresent();

// The descriptors of 1.3.6.1.2.1.16, registered after the snmp group.
extern const snmpMibObjectT rmonMibObjects_g[];

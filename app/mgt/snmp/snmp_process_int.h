// What the SNMPv1 and SNMPv2c processing files share.
#pragma once

#include <cstdint>

#include "snmp_request.h"

struct snmpSetResultT {
    uint32_t errorIndex;   // 1-based; 0 with no failure
    uint32_t errorStatus;  // as the version answers it
};

// Runs the four set phases over the request's bindings (in message order):
// the first failure fixes the result, later bindings and phases are
// skipped except phase 3, which visits every binding.
snmpSetResultT snmpSetPhasesRun(snmpRequestT *request);
// Counts an accepted SetRequest of n bindings.
void snmpSetCount(uint32_t n);

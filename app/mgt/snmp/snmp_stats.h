// The agent's counters: the MIB-II snmp group, 30 words in the group's
// order, served read-only except snmpEnableAuthenTraps.
#pragma once

#include <cstdint>

struct snmpCountersT {
    uint32_t snmpInPkts;
    uint32_t snmpOutPkts;
    uint32_t snmpInBadVersions;
    uint32_t snmpInBadCommunityNames;
    uint32_t snmpInBadCommunityUses;
    uint32_t snmpInASNParseErrs;
    uint32_t snmpInTooBigs;
    uint32_t snmpInNoSuchNames;
    uint32_t snmpInBadValues;
    uint32_t snmpInReadOnlys;
    uint32_t snmpInGenErrs;
    uint32_t snmpInTotalReqVars;
    uint32_t snmpInTotalSetVars;
    uint32_t snmpInGetRequests;
    uint32_t snmpInGetNexts;
    uint32_t snmpInSetRequests;
    uint32_t snmpInGetResponses;
    uint32_t snmpInTraps;
    uint32_t snmpOutTooBigs;
    uint32_t snmpOutNoSuchNames;
    uint32_t snmpOutBadValues;
    uint32_t snmpOutGenErrs;
    uint32_t snmpOutGetRequests;
    uint32_t snmpOutGetNexts;
    uint32_t snmpOutSetRequests;
    uint32_t snmpOutGetResponses;
    uint32_t snmpOutTraps;
    uint32_t snmpEnableAuthenTraps;  // 1 enabled, 2 disabled
    uint32_t snmpSilentDrops;
    uint32_t snmpProxyDrops;
};
static_assert(sizeof(snmpCountersT) == 30 * sizeof(uint32_t));

inline constexpr uint32_t SNMP_AUTHEN_TRAPS_ENABLED = 1;
inline constexpr uint32_t SNMP_AUTHEN_TRAPS_DISABLED = 2;

extern snmpCountersT snmpCounters_g;

// Every counter 0, snmpEnableAuthenTraps disabled.
void snmpCountersInit();
// Every counter 0 except snmpEnableAuthenTraps.
void snmpCountersClear();
// "SNMP counters" and the in- and out-counters in two columns: what SHOW
// SNMP and the IP module's counter display print.
void snmpCountersShow(uint32_t handle);

struct snmpMibObjectT;
struct snmpVarBindT;
struct snmpValueT;
// The set function of snmpEnableAuthenTraps: the check wants an INTEGER of
// 1 or 2 (wrongType, wrongValue; genErr for any other descriptor), the
// commit stores it.
uint32_t snmpEnableAuthenTrapsSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                                  const snmpValueT *value, uint32_t phase);

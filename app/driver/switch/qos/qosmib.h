// The QoS MIB: the port policy, policy and traffic class tables and the
// port and traffic class counter tables, read-only, in the QoS branch of
// the private subtree (QOS_MIB_BRANCH).
#pragma once

#include <cstdint>

#include "snmp_mib.h"
#include "sys_product.h"

inline constexpr uint32_t QOS_MIB_BRANCH[] = {1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E1, 8, 4, 4, 4, 99};
inline constexpr uint8_t QOS_MIB_BRANCH_LENGTH = sizeof(QOS_MIB_BRANCH) / sizeof(QOS_MIB_BRANCH[0]);

// Hands the QoS branch and its tables to the agent's registry.
void qosMibRegister();

// The tables' handlers (SNMP_HANDLER_* results).
uint32_t qosMibPortPolicyGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                             uint32_t mode, snmpValueT *value);
uint32_t qosMibPolicyGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                         snmpValueT *value);
uint32_t qosMibTrafficClassGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                               uint32_t mode, snmpValueT *value);
uint32_t qosMibPortCounterGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                              uint32_t mode, snmpValueT *value);
uint32_t qosMibTcCounterGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                            uint32_t mode, snmpValueT *value);

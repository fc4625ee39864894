// The handlers and set functions of the RMON tables, which the descriptor
// table names.
#pragma once

#include "snmp_mib.h"

uint32_t rmonEtherStatsHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                               uint32_t mode, snmpValueT *value);
uint32_t rmonEtherStatsSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, const snmpValueT *value,
                           uint32_t phase);
uint32_t rmonHistoryControlHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                                   uint32_t mode, snmpValueT *value);
uint32_t rmonHistoryControlSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, const snmpValueT *value,
                               uint32_t phase);
uint32_t rmonEtherHistoryHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                                 uint32_t mode, snmpValueT *value);
uint32_t rmonAlarmHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                          snmpValueT *value);
uint32_t rmonAlarmSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, const snmpValueT *value,
                      uint32_t phase);
uint32_t rmonEventHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                          snmpValueT *value);
uint32_t rmonEventSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, const snmpValueT *value,
                      uint32_t phase);
uint32_t rmonLogHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                        snmpValueT *value);

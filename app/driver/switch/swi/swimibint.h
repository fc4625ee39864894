// What the bridge MIB handlers share: the index of a request, the answers
// for missing rows, the port-table row search and the value writers.
#pragma once

#include <cstdint>

#include "mib_ii_int.h"
#include "swimib.h"
#include "sys_product.h"

// The module's private branch: the maker's first enterprise, the module
// group 8.4.4.4, then the module id.
inline constexpr uint32_t SWITCH_MIB_PRIVATE[] = {1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E1, 8, 4, 4, 4, 87};
inline constexpr uint32_t SWITCH_MIB_PRIVATE_LENGTH = 12;

inline constexpr uint32_t SWITCH_MIB_MAC_SIZE = 6;
// A MAC index, and the static table's MAC and receive port.
inline constexpr uint32_t SWITCH_MIB_FDB_INDEX = 6;
inline constexpr uint32_t SWITCH_MIB_STATIC_INDEX = 7;

// GET 1, GETNEXT 3, SET 5.
uint32_t switchMibMissing(uint32_t pduType);
// The scalar rule: exact mode on the descriptor's own OID, else 4; a set
// request then answers 0 for a writable object, else 2. SNMP_HANDLER_OK to
// fill the value.
uint32_t switchMibScalarCheck(const snmpMibObjectT *descriptor, const snmpVarBindT *binding, uint32_t mode,
                              uint32_t pduType, bool *answered);
// The port of a port-table request by MIB port (modes 1, 0, 2):
// SNMP_HANDLER_OK and the port, or the result to give.
uint32_t switchMibPortRowFind(const snmpMibObjectT *descriptor, const snmpVarBindT *binding, uint32_t pduType,
                              uint32_t mode, absPortNumT *port);
// Names the row (modes 0 and 2) by the port's MIB port.
void switchMibPortRowName(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t mode, absPortNumT port);
// The whole row step of a port table: the port found, a set request
// answered by the access, the row named. true and the port when the
// value is to be filled; else false and *result is the answer.
bool switchMibPortRowAnswer(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                            uint32_t mode, absPortNumT *port, uint32_t *result);
// The six octets of a MAC index; false when one is above 255.
bool switchMibMacIndexRead(const uint32_t *subIds, uint8_t *mac);
// A MAC key of a get-next: the given octets (each above 255 carried into the
// one before), completed as the greatest key below the next value, so that
// a search for a greater key finds the given prefix itself. false when no
// key can follow.
bool switchMibMacKeyNext(const mibInstanceT &instance, uint8_t *key);
// An octet-string value of the six octets (kept in the module's buffer).
void switchMibMacValue(snmpValueT *value, const uint8_t *mac);

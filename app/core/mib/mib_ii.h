// The MIB-II system group block and the entry points of the MIB-II,
// interface-extension, MAU and host-resources scalars served from it and
// from the interface table.
#pragma once

#include <cstdint>

#include "utl_types.h"

inline constexpr uint32_t SYS_GROUP_TEXT_MAX = 256;
inline constexpr uint32_t SYS_OBJECT_ID_MAX = 16;

// A text of the block: up to 255 characters, always NUL-terminated, and
// its length (0 = not set).
struct sysGroupTextT {
    char text[SYS_GROUP_TEXT_MAX];
    uint32_t length;
};

// The system group block: filled at start-up; the texts are set by the
// System module's commands and by SNMP writes.
struct sysGroupT {
    sysGroupTextT sysDescr;
    uint32_t sysObjectID[SYS_OBJECT_ID_MAX];
    uint32_t sysObjectIDLength;
    uint32_t sysUpTime;  // refreshed from the up-time counter when read
    sysGroupTextT sysContact;
    sysGroupTextT sysName;
    sysGroupTextT sysLocation;
    uint32_t sysServices;
};
extern sysGroupT sysGroup_g;

// Empties sysContact, sysName and sysLocation and the up time, sets
// sysServices and fills sysDescr and sysObjectID from the running install
// (through the software manager; version 0.0.0 when it cannot tell) and the
// base board's product.
void sysGroupInit();
// The system location text (sysLocation), empty when not set.
const char *sysLocationGet();
// Stores a text of the block (cut to 255 characters).
void sysGroupTextSet(sysGroupTextT *field, const char *text, uint32_t length);
// Empties the receive-address table and puts its one row back; called by
// the interface table's initialisation.
void mibIfRcvAddressTableInit();
// The physical address of the first Ethernet interface (ifIndex ascending)
// with one, into address (IF_PHYS_ADDRESS_MAX bytes) and its length; FALSE when none.
BOOL ifFirstEthernetAddressGet(uint8_t *address, uint32_t *length);

struct snmpMibObjectT;
struct snmpVarBindT;
struct snmpValueT;

// Handlers of the agent's MIB registry (handler contract of snmp_mib.h):
// the system group, ifTable / ifXTable / the private interface rate table,
// ifStackTable, ifRcvAddressTable, the MAU and jack tables, and the two
// host-resources scalars hrSystemDate (read) and hrSystemInitialLoadParameters.
// The scalars answer instance 0 whether the descriptor's OID ends in the
// instance (column 0) or names the object (column non-zero).
uint32_t mibSystemGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                      uint32_t mode, snmpValueT *value);
uint32_t mibSystemSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                      const snmpValueT *value, uint32_t phase);
uint32_t mibIfGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                  uint32_t mode, snmpValueT *value);
uint32_t mibIfSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                  const snmpValueT *value, uint32_t phase);
uint32_t mibIfStackGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                       uint32_t mode, snmpValueT *value);
uint32_t mibIfRcvAddressGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                            uint32_t pduType, uint32_t mode, snmpValueT *value);
uint32_t mibMauGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                   uint32_t mode, snmpValueT *value);
uint32_t mibJackGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                    uint32_t mode, snmpValueT *value);
// hrSystemDate (1.3.6.1.2.1.25.1.2): 8 octets from the clock; a SET request
// answers 0 when the descriptor is writable (the write is the host
// resources' set function), else 2.
uint32_t mibHrSystemDateGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                            uint32_t pduType, uint32_t mode, snmpValueT *value);
// hrSystemInitialLoadParameters (1.3.6.1.2.1.25.1.4): the name of the
// configuration the software manager chose for this start when a
// configuration pointer file exists, else empty.
uint32_t mibHrInitialLoadGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                             uint32_t pduType, uint32_t mode, snmpValueT *value);

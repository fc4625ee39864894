// The names the SNMP displays and GUI objects give to the values of the
// community table and the SNMPv3 tables.
#pragma once

#include <cstdint>

struct usmUserT;

// "no-access", "read-only", "write-only", "read-write".
const char *snmpAccessName(uint32_t access);
// "active", "not in service", "not ready".
const char *snmpRowStatusName(uint32_t status);
// "include", "exclude".
const char *snmpViewTypeName(uint32_t type);
// "NONE", "MD5", "SHA"; "NONE", "DES".
const char *snmpAuthProtocolName(uint32_t protocol);
const char *snmpPrivProtocolName(uint32_t protocol);
// A name as shown: "-" for an empty one.
const char *snmpNameShown(const char *name);
// The group of the user's USM security-to-group entry, "-" when none.
const char *snmpUserGroupName(const usmUserT *user);

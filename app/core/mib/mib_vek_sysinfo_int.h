// Internals of the system-information objects shared by their files.
#pragma once

#include <initializer_list>

#include "mib_vek_sysinfo.h"
#include "mib_vek_sysinfo_index.h"
#include "sys_product.h"

inline constexpr std::initializer_list<uint32_t> SYSINFO_E1 = {1, 3, 6, 1, 4, 1,
                                                               SYS_ENTERPRISE_E1};
inline constexpr std::initializer_list<uint32_t> SYSINFO_E2 = {1, 3, 6, 1, 4, 1,
                                                               SYS_ENTERPRISE_E2};
inline constexpr std::initializer_list<uint32_t> SYSINFO_E3 = {1, 3, 6, 1, 4, 1,
                                                               SYS_ENTERPRISE_E3};

// A handler's answer when what it reads cannot be had: the agent answers
// the object as missing.
inline constexpr uint32_t SYSINFO_HANDLER_FAILED = 6;

// A scalar's request: SNMP_HANDLER_OK when the binding names the scalar and
// the request may go on (a set of a writable scalar included), else the
// handler's answer.
uint32_t sysinfoScalarCheck(const snmpMibObjectT *descriptor, const snmpVarBindT *binding,
                            uint32_t pduType, uint32_t mode);
// A read handler's answer to a set request of a table column: 0 for a
// writable column, else not writable.
uint32_t sysinfoColumnSetCheck(const snmpMibObjectT *descriptor);

// The tables registered by sysinfoMibRegister, each ending with its end mark.
extern const snmpMibObjectT sysinfoBoardObjects_g[];     // E1.8.4.4.5.3 and .4
extern const snmpMibObjectT *const sysinfoFileObjectsE1_g;  // E1.8.4.4.4.49 and .56
extern const snmpMibObjectT *const sysinfoFileObjectsE2_g;  // E2.2.4.49 and .56
extern const snmpMibObjectT *const sysinfoFileObjectsE3_g;  // E3.2.4.49 and .56

// The MIB tree at start-up: the interior nodes every later table hangs
// from, then the modules' tables in their fixed order. A node is placed only
// below one of the depth above it, so the order matters: a table whose
// parent is missing loses its objects.
#include <initializer_list>

#include "rmon.h"
#include "snmp_branding.h"
#include "snmp_mib.h"
#include "snmp_mib_tables.h"
#include "sys_product.h"
#include "utlprint.h"

namespace {

constexpr uint32_t E1 = SYS_ENTERPRISE_E1;
constexpr uint32_t E2 = SYS_ENTERPRISE_E2;
constexpr uint32_t E3 = SYS_ENTERPRISE_E3;

// A node that carries no value and has no handler.
constexpr snmpMibObjectT node_f(std::initializer_list<uint32_t> oid)
{
    snmpMibObjectT descriptor{};
    uint8_t length = 0;
    for (uint32_t subId : oid)
        descriptor.oid[length++] = subId;
    descriptor.oidLength = length;
    return descriptor;
}

// The first table: the way down to MIB-II, to the experimental MIBs and to
// the private objects of the maker's three enterprises.
const snmpMibObjectT interiorNodes_f[] = {
    node_f({1}),
    node_f({1, 3}),
    node_f({1, 3, 6}),
    node_f({1, 3, 6, 1}),
    node_f({1, 3, 6, 1, 2}),
    node_f({1, 3, 6, 1, 2, 1}),
    node_f({1, 3, 6, 1, 3}),
    node_f({1, 3, 6, 1, 4}),
    node_f({1, 3, 6, 1, 4, 1}),
    node_f({1, 3, 6, 1, 4, 1, E1}),
    node_f({1, 3, 6, 1, 4, 1, E1, 8}),
    node_f({1, 3, 6, 1, 4, 1, E1, 8, 4}),
    node_f({1, 3, 6, 1, 4, 1, E1, 8, 4, 4}),
    node_f({1, 3, 6, 1, 4, 1, E1, 8, 4, 4, 3}),
    node_f({1, 3, 6, 1, 4, 1, E1, 8, 4, 4, 4}),
    node_f({1, 3, 6, 1, 4, 1, E1, 8, 4, 4, 5}),
    node_f({1, 3, 6, 1, 4, 1, E2}),
    node_f({1, 3, 6, 1, 4, 1, E2, 2}),
    node_f({1, 3, 6, 1, 4, 1, E2, 2, 4}),
    node_f({1, 3, 6, 1, 4, 1, E3}),
    node_f({1, 3, 6, 1, 4, 1, E3, 2}),
    node_f({1, 3, 6, 1, 4, 1, E3, 2, 4}),
    {},
};

// Which boards register a table.
enum class brandingT : uint8_t { ALL, FAMILY_A };

struct registrationT {
    const snmpMibObjectT *table;
    brandingT branding;
    const char *failure;  // printed on the console when the table cannot be placed whole
};

// The registration order; the tables of modules this build does not hold
// have no place here.
const registrationT registrations_f[] = {
    {interiorNodes_f, brandingT::ALL},
    {mibSystemObjects_g, brandingT::ALL},
    {mibInterfacesObjects_g, brandingT::ALL},
    {mibSnmpObjects_g, brandingT::ALL},
    {mibSnmpV3Objects_g, brandingT::ALL},
    {mibUsmUserObjects_g, brandingT::ALL},
    {mibTargetObjects_g, brandingT::ALL},
    {mibVacmObjects_g, brandingT::ALL},
    {rmonMibObjects_g, brandingT::ALL},
    {mibHostObjects_g, brandingT::ALL},
    {mibMauObjects_g, brandingT::ALL},
    {mibMauJackObjects_g, brandingT::ALL},
    {mibMauAutoNegObjects_g, brandingT::ALL},
    {mibIfXObjects_g, brandingT::ALL},
    {mibIfXMoreObjects_g, brandingT::ALL},
    {mibSysinfoObjects_g, brandingT::ALL},
    {mibSysinfoRestartObjects_g, brandingT::FAMILY_A},
    {mibSysinfoSystemObjects_g, brandingT::FAMILY_A},
    {mibIfRateObjects_g, brandingT::FAMILY_A},
    {mibSysinfoHostObjects_g, brandingT::ALL},
    {mibSysinfoEnvObjects_g, brandingT::ALL},
    {mibStackObjects_g, brandingT::ALL, "error adding Stacking MIB\r\n"},
};

}  // namespace

void snmpMibInit()
{
    snmpMibTreeCreate();
    const bool familyA = sysBrandingIsFamilyA() != 0;
    for (const registrationT &registration : registrations_f) {
        if (registration.branding == brandingT::FAMILY_A && !familyA)
            continue;
        // A table that cannot be placed whole keeps the objects before the
        // fault; at start-up nothing more than saying so can be done.
        if (snmpMibObjectsRegister(registration.table) != SNMP_REGISTER_OK && registration.failure != nullptr)
            utlPrint(UTL_PRINT_HANDLE_CONSOLE, registration.failure);
    }
}

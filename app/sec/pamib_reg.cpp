// The object descriptors of the PAE MIB and of the private 802.1X tables,
// and their registration with the agent's MIB tree.
#include <initializer_list>

#include "pamacint.h"
#include "pamib.h"

namespace {

constexpr uint8_t RO_f = SNMP_ACCESS_READ;
constexpr uint8_t RW_f = SNMP_ACCESS_READ_WRITE;
constexpr uint8_t INT_f = SNMP_TYPE_INTEGER;
constexpr uint8_t STR_f = SNMP_TYPE_OCTET_STRING;
constexpr uint8_t GAUGE_f = SNMP_TYPE_GAUGE32;
constexpr uint8_t COUNTER_f = SNMP_TYPE_COUNTER32;

constexpr snmpMibObjectT node_f(const uint32_t *prefix, uint8_t length, std::initializer_list<uint32_t> tail)
{
    return snmpMibObjectMake(prefix, length, tail, 0, SNMP_ACCESS_NONE, 0, 0, nullptr, nullptr);
}

// A standard column: entry {group, table, 1} below dot1xPaeMIBObjects.
constexpr snmpMibObjectT pae_f(uint32_t group, uint32_t table, uint32_t column, uint32_t base, uint8_t type,
                               uint8_t access)
{
    return snmpMibObjectMake(PA_MIB_PAE_OBJECTS, PA_MIB_PAE_OBJECTS_LENGTH, {group, table, 1, column}, type, access,
                             static_cast<uint8_t>(column), base + column, paMibPaeGet,
                             access == RW_f ? paMibPaeSet : nullptr);
}

constexpr snmpMibObjectT pae_f(std::initializer_list<uint32_t> tail)
{
    return node_f(PA_MIB_PAE_OBJECTS, PA_MIB_PAE_OBJECTS_LENGTH, tail);
}

// A private column: entry {table, group, 1} below the branch.
constexpr snmpMibObjectT own_f(uint32_t table, uint32_t group, uint32_t column, uint32_t base, uint8_t type,
                               uint8_t access)
{
    return snmpMibObjectMake(PA_MIB_BRANCH, PA_MIB_BRANCH_LENGTH, {table, group, 1, column}, type, access,
                             static_cast<uint8_t>(column), base + column, paMibGet, access == RW_f ? paMibSet : nullptr);
}

constexpr snmpMibObjectT own_f(std::initializer_list<uint32_t> tail)
{
    return node_f(PA_MIB_BRANCH, PA_MIB_BRANCH_LENGTH, tail);
}

constexpr uint32_t ROOT_f[] = {1};

snmpMibObjectT systemAuthControl_f()
{
    snmpMibObjectT object = snmpMibObjectMake(PA_MIB_PAE_OBJECTS, PA_MIB_PAE_OBJECTS_LENGTH, {1, 1, 0}, INT_f, RW_f, 0,
                                              PA_MIB_SYSTEM_AUTH_CONTROL, snmpScalarHandler,
                                              paMibSystemAuthControlSet);
    object.data = &paModule_g.systemAuthControl;
    return object;
}

const snmpMibObjectT objects_f[] = {
    // The way down to dot1xPaeMIBObjects.
    node_f(ROOT_f, 1, {0}),
    node_f(ROOT_f, 1, {0, 8802}),
    node_f(ROOT_f, 1, {0, 8802, 1}),
    node_f(ROOT_f, 1, {0, 8802, 1, 1}),
    node_f(ROOT_f, 1, {0, 8802, 1, 1, 1}),
    pae_f({}),
    // dot1xPaeSystem: the authentication control and the port table.
    pae_f({1}),
    pae_f({1, 1}),
    systemAuthControl_f(),
    pae_f({1, 2}),
    pae_f({1, 2, 1}),
    pae_f(1, 2, 2, 0, GAUGE_f, RO_f),
    pae_f(1, 2, 3, 0, STR_f, RO_f),
    pae_f(1, 2, 4, 0, INT_f, RW_f),
    pae_f(1, 2, 5, 0, INT_f, RW_f),
    // dot1xPaeAuthenticator: configuration and statistics.
    pae_f({2}),
    pae_f({2, 1}),
    pae_f({2, 1, 1}),
    pae_f(2, 1, 1, 100, INT_f, RO_f),
    pae_f(2, 1, 2, 100, INT_f, RO_f),
    pae_f(2, 1, 3, 100, INT_f, RO_f),
    pae_f(2, 1, 4, 100, INT_f, RO_f),
    pae_f(2, 1, 5, 100, INT_f, RO_f),
    pae_f(2, 1, 6, 100, INT_f, RW_f),
    pae_f(2, 1, 7, 100, GAUGE_f, RW_f),
    pae_f(2, 1, 8, 100, GAUGE_f, RW_f),
    pae_f(2, 1, 9, 100, GAUGE_f, RW_f),
    pae_f(2, 1, 10, 100, GAUGE_f, RW_f),
    pae_f(2, 1, 11, 100, GAUGE_f, RW_f),
    pae_f(2, 1, 12, 100, GAUGE_f, RW_f),
    pae_f(2, 1, 13, 100, INT_f, RW_f),
    pae_f(2, 1, 14, 100, INT_f, RO_f),
    pae_f({2, 2}),
    pae_f({2, 2, 1}),
    pae_f(2, 2, 1, 200, COUNTER_f, RO_f),
    pae_f(2, 2, 2, 200, COUNTER_f, RO_f),
    pae_f(2, 2, 3, 200, COUNTER_f, RO_f),
    pae_f(2, 2, 4, 200, COUNTER_f, RO_f),
    pae_f(2, 2, 5, 200, COUNTER_f, RO_f),
    pae_f(2, 2, 6, 200, COUNTER_f, RO_f),
    pae_f(2, 2, 7, 200, COUNTER_f, RO_f),
    pae_f(2, 2, 8, 200, COUNTER_f, RO_f),
    pae_f(2, 2, 9, 200, COUNTER_f, RO_f),
    pae_f(2, 2, 10, 200, COUNTER_f, RO_f),
    pae_f(2, 2, 11, 200, GAUGE_f, RO_f),
    pae_f(2, 2, 12, 200, STR_f, RO_f),
    // dot1xPaeSupplicant: configuration and statistics.
    pae_f({3}),
    pae_f({3, 1}),
    pae_f({3, 1, 1}),
    pae_f(3, 1, 1, 300, INT_f, RO_f),
    pae_f(3, 1, 2, 300, GAUGE_f, RW_f),
    pae_f(3, 1, 3, 300, GAUGE_f, RW_f),
    pae_f(3, 1, 4, 300, GAUGE_f, RW_f),
    pae_f(3, 1, 5, 300, GAUGE_f, RW_f),
    pae_f({3, 2}),
    pae_f({3, 2, 1}),
    pae_f(3, 2, 1, 400, COUNTER_f, RO_f),
    pae_f(3, 2, 2, 400, COUNTER_f, RO_f),
    pae_f(3, 2, 3, 400, COUNTER_f, RO_f),
    pae_f(3, 2, 4, 400, COUNTER_f, RO_f),
    pae_f(3, 2, 5, 400, COUNTER_f, RO_f),
    pae_f(3, 2, 6, 400, COUNTER_f, RO_f),
    pae_f(3, 2, 7, 400, COUNTER_f, RO_f),
    pae_f(3, 2, 8, 400, COUNTER_f, RO_f),
    pae_f(3, 2, 9, 400, COUNTER_f, RO_f),
    pae_f(3, 2, 10, 400, COUNTER_f, RO_f),
    pae_f(3, 2, 11, 400, GAUGE_f, RO_f),
    pae_f(3, 2, 12, 400, STR_f, RO_f),
    {},
};

// The branch below the maker's port-authentication group (whose node the
// agent's start-up tables hold) and the private 802.1X tables.
const snmpMibObjectT private_f[] = {
    node_f(PA_MIB_BRANCH, PA_MIB_BRANCH_LENGTH - 2, {}),
    node_f(PA_MIB_BRANCH, PA_MIB_BRANCH_LENGTH - 1, {}),
    own_f({}),
    own_f({1}),
    own_f({1, 2}),
    own_f({1, 2, 1}),
    own_f(1, 2, 2, 0, GAUGE_f, RO_f),
    own_f(1, 2, 3, 0, STR_f, RO_f),
    own_f(1, 2, 4, 0, INT_f, RW_f),
    own_f(1, 2, 5, 0, INT_f, RW_f),
    own_f(1, 2, 6, 0, STR_f, RO_f),
    own_f({2}),
    own_f({2, 1}),
    own_f({2, 1, 1}),
    own_f(2, 1, 1, 100, INT_f, RO_f),
    own_f(2, 1, 2, 100, INT_f, RO_f),
    own_f(2, 1, 3, 100, INT_f, RO_f),
    own_f(2, 1, 4, 100, INT_f, RO_f),
    own_f(2, 1, 5, 100, INT_f, RO_f),
    own_f(2, 1, 6, 100, INT_f, RW_f),
    own_f(2, 1, 7, 100, GAUGE_f, RW_f),
    own_f(2, 1, 8, 100, GAUGE_f, RW_f),
    own_f(2, 1, 9, 100, GAUGE_f, RW_f),
    own_f(2, 1, 10, 100, GAUGE_f, RW_f),
    own_f(2, 1, 11, 100, GAUGE_f, RW_f),
    own_f(2, 1, 12, 100, GAUGE_f, RW_f),
    own_f(2, 1, 13, 100, INT_f, RW_f),
    own_f(2, 1, 14, 100, INT_f, RO_f),
    own_f(2, 1, 15, 100, STR_f, RO_f),
    own_f(2, 1, 16, 100, STR_f, RO_f),
    own_f(2, 1, 17, 100, INT_f, RO_f),
    own_f(2, 1, 18, 100, INT_f, RW_f),
    own_f(2, 1, 19, 100, INT_f, RW_f),
    own_f(2, 1, 20, 100, STR_f, RW_f),
    own_f(2, 1, 21, 100, INT_f, RW_f),
    own_f(2, 1, 22, 100, INT_f, RW_f),
    own_f({2, 2}),
    own_f({2, 2, 1}),
    own_f(2, 2, 1, 200, COUNTER_f, RO_f),
    own_f(2, 2, 2, 200, COUNTER_f, RO_f),
    own_f(2, 2, 3, 200, COUNTER_f, RO_f),
    own_f(2, 2, 4, 200, COUNTER_f, RO_f),
    own_f(2, 2, 5, 200, COUNTER_f, RO_f),
    own_f(2, 2, 6, 200, COUNTER_f, RO_f),
    own_f(2, 2, 7, 200, COUNTER_f, RO_f),
    own_f(2, 2, 8, 200, COUNTER_f, RO_f),
    own_f(2, 2, 9, 200, COUNTER_f, RO_f),
    own_f(2, 2, 10, 200, COUNTER_f, RO_f),
    own_f(2, 2, 11, 200, GAUGE_f, RO_f),
    {},
};

}  // namespace

void paMibRegister()
{
    snmpMibObjectsRegister(objects_f);
    snmpMibObjectsRegister(private_f);
    pamacMibRegister();
}

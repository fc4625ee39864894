// The object descriptors of the MAC-based tables below the
// port-authentication branch, and their registration.
#include <initializer_list>

#include "pamacint.h"
#include "pamib.h"

namespace {

constexpr uint8_t RO_f = SNMP_ACCESS_READ;
constexpr uint8_t RW_f = SNMP_ACCESS_READ_WRITE;
constexpr uint8_t INT_f = SNMP_TYPE_INTEGER;
constexpr uint8_t STR_f = SNMP_TYPE_OCTET_STRING;
constexpr uint8_t GAUGE_f = SNMP_TYPE_GAUGE32;

constexpr snmpMibObjectT node_f(std::initializer_list<uint32_t> tail)
{
    return snmpMibObjectMake(PA_MIB_BRANCH, PA_MIB_BRANCH_LENGTH, tail, 0, SNMP_ACCESS_NONE, 0, 0, nullptr, nullptr);
}

// A column of entry {table, 1, 1}; its handler number is base + column.
constexpr snmpMibObjectT column_f(uint32_t table, uint32_t column, uint32_t base, uint8_t type, uint8_t access)
{
    return snmpMibObjectMake(PA_MIB_BRANCH, PA_MIB_BRANCH_LENGTH, {table, 1, 1, column}, type, access,
                             static_cast<uint8_t>(column), base + column, pamacMibGet,
                             access == RW_f ? pamacMibSet : nullptr);
}

const snmpMibObjectT objects_f[] = {
    node_f({4}),
    node_f({4, 1}),
    node_f({4, 1, 1}),
    column_f(4, 2, 1000, INT_f, RW_f),
    column_f(4, 3, 1000, INT_f, RW_f),
    column_f(4, 4, 1000, STR_f, RO_f),
    node_f({5}),
    node_f({5, 1}),
    node_f({5, 1, 1}),
    column_f(5, 1, 1100, INT_f, RO_f),
    column_f(5, 2, 1100, INT_f, RO_f),
    column_f(5, 3, 1100, INT_f, RO_f),
    column_f(5, 4, 1100, INT_f, RW_f),
    column_f(5, 5, 1100, GAUGE_f, RW_f),
    column_f(5, 6, 1100, GAUGE_f, RW_f),
    column_f(5, 7, 1100, INT_f, RW_f),
    column_f(5, 8, 1100, STR_f, RO_f),
    column_f(5, 9, 1100, STR_f, RO_f),
    column_f(5, 10, 1100, INT_f, RO_f),
    column_f(5, 11, 1100, INT_f, RW_f),
    column_f(5, 12, 1100, INT_f, RW_f),
    column_f(5, 13, 1100, INT_f, RW_f),
    column_f(5, 14, 1100, INT_f, RW_f),
    {},
};

}  // namespace

void pamacMibRegister()
{
    snmpMibObjectsRegister(objects_f);
}

// The bridge MIB's and the private tables' object descriptors, registered
// with the agent at the module's start.
#include <initializer_list>

#include "swimibint.h"

namespace {

constexpr uint32_t BRIDGE[] = {1, 3, 6, 1, 2, 1, 17};
constexpr uint8_t BRIDGE_LENGTH = 7;

constexpr snmpMibObjectT object_f(const uint32_t *prefix, uint8_t prefixLength, std::initializer_list<uint32_t> tail,
                                  uint8_t type, uint8_t access, uint8_t column, uint32_t tag,
                                  snmpMibHandlerT handler, snmpMibSetFunctionT set)
{
    return snmpMibObjectMake(prefix, prefixLength, tail, type, access, column, tag, handler, set);
}

// A node without a value under the bridge MIB or the private branch.
constexpr snmpMibObjectT node_f(std::initializer_list<uint32_t> tail)
{
    return object_f(BRIDGE, BRIDGE_LENGTH, tail, 0, SNMP_ACCESS_NONE, 0, 0, nullptr, nullptr);
}
constexpr snmpMibObjectT privateNode_f(std::initializer_list<uint32_t> tail)
{
    return object_f(SWITCH_MIB_PRIVATE, SWITCH_MIB_PRIVATE_LENGTH, tail, 0, SNMP_ACCESS_NONE, 0, 0, nullptr,
                    nullptr);
}

constexpr uint8_t INT = SNMP_TYPE_INTEGER;
constexpr uint8_t OCTETS = SNMP_TYPE_OCTET_STRING;
constexpr uint8_t COUNTER = SNMP_TYPE_COUNTER32;
constexpr uint8_t RO = SNMP_ACCESS_READ;
constexpr uint8_t RW = SNMP_ACCESS_READ_WRITE;

// A scalar (its OID ends in the instance 0) and a column of the bridge MIB.
constexpr snmpMibObjectT scalar_f(std::initializer_list<uint32_t> tail, uint8_t type, uint8_t access, uint32_t tag,
                                  snmpMibHandlerT handler, snmpMibSetFunctionT set = nullptr)
{
    return object_f(BRIDGE, BRIDGE_LENGTH, tail, type, access, 0, tag, handler, set);
}
constexpr snmpMibObjectT column_f(std::initializer_list<uint32_t> tail, uint8_t type, uint8_t access, uint32_t tag,
                                  snmpMibHandlerT handler, snmpMibSetFunctionT set = nullptr)
{
    return object_f(BRIDGE, BRIDGE_LENGTH, tail, type, access, static_cast<uint8_t>(*(tail.end() - 1)), tag,
                    handler, set);
}
constexpr snmpMibObjectT privateColumn_f(std::initializer_list<uint32_t> tail, uint8_t access, uint32_t tag,
                                         snmpMibHandlerT handler, snmpMibSetFunctionT set = nullptr)
{
    return object_f(SWITCH_MIB_PRIVATE, SWITCH_MIB_PRIVATE_LENGTH, tail, INT, access,
                    static_cast<uint8_t>(*(tail.end() - 1)), tag, handler, set);
}

const snmpMibObjectT objects_f[] = {
    node_f({}),
    node_f({1}),
    node_f({1, 1}),
    scalar_f({1, 1, 0}, OCTETS, RO, 1010000, switchMibBRGBase),
    node_f({1, 2}),
    scalar_f({1, 2, 0}, INT, RO, 1020000, switchMibBRGBase),
    node_f({1, 3}),
    scalar_f({1, 3, 0}, INT, RO, 1030000, switchMibBRGBase),
    node_f({1, 4}),
    node_f({1, 4, 1}),
    column_f({1, 4, 1, 1}, INT, RO, 1040101, switchMibBRGBasePort),
    column_f({1, 4, 1, 2}, INT, RO, 1040102, switchMibBRGBasePort),
    column_f({1, 4, 1, 3}, SNMP_TYPE_OID, RO, 1040103, switchMibBRGBasePort),
    column_f({1, 4, 1, 4}, COUNTER, RO, 1040104, switchMibBRGBasePort),
    column_f({1, 4, 1, 5}, COUNTER, RO, 1040105, switchMibBRGBasePort),
    node_f({2}),
    node_f({2, 1}),
    scalar_f({2, 1, 0}, INT, RO, 2010000, switchMibBRGStp),
    node_f({2, 2}),
    scalar_f({2, 2, 0}, INT, RW, 2020000, switchMibBRGStp, switchMibBRGStpSet),
    node_f({2, 3}),
    scalar_f({2, 3, 0}, SNMP_TYPE_TIMETICKS, RO, 2030000, switchMibBRGStp),
    node_f({2, 4}),
    scalar_f({2, 4, 0}, COUNTER, RO, 2040000, switchMibBRGStp),
    node_f({2, 5}),
    scalar_f({2, 5, 0}, OCTETS, RO, 2050000, switchMibBRGStp),
    node_f({2, 6}),
    scalar_f({2, 6, 0}, INT, RO, 2060000, switchMibBRGStp),
    node_f({2, 7}),
    scalar_f({2, 7, 0}, INT, RO, 2070000, switchMibBRGStp),
    node_f({2, 8}),
    scalar_f({2, 8, 0}, INT, RO, 2080000, switchMibBRGStp),
    node_f({2, 9}),
    scalar_f({2, 9, 0}, INT, RO, 2090000, switchMibBRGStp),
    node_f({2, 10}),
    scalar_f({2, 10, 0}, INT, RO, 2100000, switchMibBRGStp),
    node_f({2, 11}),
    scalar_f({2, 11, 0}, INT, RO, 2110000, switchMibBRGStp),
    node_f({2, 12}),
    scalar_f({2, 12, 0}, INT, RW, 2120000, switchMibBRGStp, switchMibBRGStpSet),
    node_f({2, 13}),
    scalar_f({2, 13, 0}, INT, RW, 2130000, switchMibBRGStp, switchMibBRGStpSet),
    node_f({2, 14}),
    scalar_f({2, 14, 0}, INT, RW, 2140000, switchMibBRGStp, switchMibBRGStpSet),
    node_f({2, 15}),
    node_f({2, 15, 1}),
    column_f({2, 15, 1, 1}, INT, RO, 2150101, switchMibBRGStpPort),
    column_f({2, 15, 1, 2}, INT, RW, 2150102, switchMibBRGStpPort, switchMibBRGStpPortSet),
    column_f({2, 15, 1, 3}, INT, RO, 2150103, switchMibBRGStpPort),
    column_f({2, 15, 1, 4}, INT, RW, 2150104, switchMibBRGStpPort, switchMibBRGStpPortSet),
    column_f({2, 15, 1, 5}, INT, RW, 2150105, switchMibBRGStpPort, switchMibBRGStpPortSet),
    column_f({2, 15, 1, 6}, OCTETS, RO, 2150106, switchMibBRGStpPort),
    column_f({2, 15, 1, 7}, INT, RO, 2150107, switchMibBRGStpPort),
    column_f({2, 15, 1, 8}, OCTETS, RO, 2150108, switchMibBRGStpPort),
    column_f({2, 15, 1, 9}, OCTETS, RO, 2150109, switchMibBRGStpPort),
    column_f({2, 15, 1, 10}, COUNTER, RO, 2150110, switchMibBRGStpPort),
    node_f({4}),
    node_f({4, 1}),
    scalar_f({4, 1, 0}, COUNTER, RO, 4010000, switchMibBRGTp),
    node_f({4, 2}),
    scalar_f({4, 2, 0}, INT, RW, 4020000, switchMibBRGTp, switchMibBRGTpSet),
    node_f({4, 3}),
    node_f({4, 3, 1}),
    column_f({4, 3, 1, 1}, OCTETS, RO, 4030101, switchMibBRGTpFdb),
    column_f({4, 3, 1, 2}, INT, RO, 4030102, switchMibBRGTpFdb),
    column_f({4, 3, 1, 3}, INT, RO, 4030103, switchMibBRGTpFdb),
    node_f({4, 4}),
    node_f({4, 4, 1}),
    column_f({4, 4, 1, 1}, INT, RO, 4040101, switchMibBRGTpPort),
    column_f({4, 4, 1, 2}, INT, RO, 4040102, switchMibBRGTpPort),
    column_f({4, 4, 1, 3}, COUNTER, RO, 4040103, switchMibBRGTpPort),
    column_f({4, 4, 1, 4}, COUNTER, RO, 4040104, switchMibBRGTpPort),
    column_f({4, 4, 1, 5}, COUNTER, RO, 4040105, switchMibBRGTpPort),
    node_f({5}),
    node_f({5, 1}),
    node_f({5, 1, 1}),
    column_f({5, 1, 1, 1}, OCTETS, RW, 5010101, switchMibBRGStatic, switchMibBRGStaticSet),
    column_f({5, 1, 1, 2}, INT, RW, 5010102, switchMibBRGStatic, switchMibBRGStaticSet),
    column_f({5, 1, 1, 3}, OCTETS, RW, 5010103, switchMibBRGStatic, switchMibBRGStaticSet),
    column_f({5, 1, 1, 4}, INT, RW, 5010104, switchMibBRGStatic, switchMibBRGStaticSet),
    privateNode_f({}),
    privateNode_f({1}),
    privateNode_f({1, 1}),
    privateColumn_f({1, 1, 1}, RO, 6010100, switchMibPortExt),
    privateColumn_f({1, 1, 20}, RW, 6012000, switchMibPortExt, switchMibPortExtSet),
    privateColumn_f({1, 1, 21}, RW, 6012100, switchMibPortExt, switchMibPortExtSet),
    privateNode_f({4}),
    privateNode_f({4, 1}),
    privateColumn_f({4, 1, 1}, RO, 7010100, switchMibPortVlanStatus),
    privateColumn_f({4, 1, 2}, RO, 7010200, switchMibPortVlanStatus),
    privateColumn_f({4, 1, 3}, RW, 7010300, switchMibPortVlanStatus, switchMibPortVlanStatusSet),
    {},
};

}  // namespace

void switchMibRegister()
{
    snmpMibObjectsRegister(objects_f);
}

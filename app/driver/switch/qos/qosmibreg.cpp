// The QoS MIB's object descriptors: the branch node, the object tables
// (port policy, policy, traffic class) and the counter tables (port,
// traffic class), registered with the agent at the module's start. Index
// columns are not readable; nothing is writable.
#include <initializer_list>

#include "qosmibint.h"

namespace {

constexpr uint8_t INT = SNMP_TYPE_INTEGER;
constexpr uint8_t OCTETS = SNMP_TYPE_OCTET_STRING;
constexpr uint8_t COUNTER64 = SNMP_TYPE_COUNTER64;

// A node below the branch (the branch itself for an empty tail).
constexpr snmpMibObjectT node_f(std::initializer_list<uint32_t> tail)
{
    return snmpMibObjectMake(QOS_MIB_BRANCH, QOS_MIB_BRANCH_LENGTH, tail, 0, SNMP_ACCESS_NONE, 0, 0, nullptr,
                             nullptr);
}
// A column: the entry's tail and the column number.
constexpr snmpMibObjectT column_f(std::initializer_list<uint32_t> entry, uint32_t column, uint8_t type,
                                  snmpMibHandlerT handler, uint8_t access = SNMP_ACCESS_READ)
{
    snmpMibObjectT object =
        snmpMibObjectMake(QOS_MIB_BRANCH, QOS_MIB_BRANCH_LENGTH, entry, type, access,
                          static_cast<uint8_t>(column), column, handler, nullptr);
    object.oid[object.oidLength++] = column;
    return object;
}
constexpr snmpMibObjectT index_f(std::initializer_list<uint32_t> entry, uint32_t column, snmpMibHandlerT handler)
{
    return column_f(entry, column, INT, handler, SNMP_ACCESS_NONE);
}

const snmpMibObjectT branch_f[] = {
    node_f({}),
    {},
};

// Port policy .1.1, policy .1.2, traffic class .1.3.
constexpr std::initializer_list<uint32_t> PORT_POLICY = {1, 1, 1};
constexpr std::initializer_list<uint32_t> POLICY = {1, 2, 1};
constexpr std::initializer_list<uint32_t> TRAFFIC_CLASS = {1, 3, 1};
const snmpMibObjectT objects_f[] = {
    node_f({1}),
    node_f({1, 1}),
    node_f(PORT_POLICY),
    index_f(PORT_POLICY, 1, qosMibPortPolicyGet),
    column_f(PORT_POLICY, 2, INT, qosMibPortPolicyGet),
    node_f({1, 2}),
    node_f(POLICY),
    index_f(POLICY, 1, qosMibPolicyGet),
    column_f(POLICY, 2, OCTETS, qosMibPolicyGet),
    column_f(POLICY, 3, INT, qosMibPolicyGet),
    column_f(POLICY, 4, INT, qosMibPolicyGet),
    column_f(POLICY, 5, INT, qosMibPolicyGet),
    column_f(POLICY, 6, INT, qosMibPolicyGet),
    column_f(POLICY, 7, INT, qosMibPolicyGet),
    column_f(POLICY, 8, INT, qosMibPolicyGet),
    column_f(POLICY, 9, INT, qosMibPolicyGet),
    column_f(POLICY, 10, INT, qosMibPolicyGet),
    column_f(POLICY, 11, INT, qosMibPolicyGet),
    column_f(POLICY, 12, INT, qosMibPolicyGet),
    column_f(POLICY, 13, INT, qosMibPolicyGet),
    column_f(POLICY, 14, INT, qosMibPolicyGet),
    node_f({1, 3}),
    node_f(TRAFFIC_CLASS),
    index_f(TRAFFIC_CLASS, 1, qosMibTrafficClassGet),
    column_f(TRAFFIC_CLASS, 2, INT, qosMibTrafficClassGet),
    column_f(TRAFFIC_CLASS, 3, OCTETS, qosMibTrafficClassGet),
    column_f(TRAFFIC_CLASS, 4, INT, qosMibTrafficClassGet),
    column_f(TRAFFIC_CLASS, 5, INT, qosMibTrafficClassGet),
    column_f(TRAFFIC_CLASS, 6, INT, qosMibTrafficClassGet),
    column_f(TRAFFIC_CLASS, 7, INT, qosMibTrafficClassGet),
    column_f(TRAFFIC_CLASS, 8, INT, qosMibTrafficClassGet),
    column_f(TRAFFIC_CLASS, 9, INT, qosMibTrafficClassGet),
    column_f(TRAFFIC_CLASS, 10, INT, qosMibTrafficClassGet),
    column_f(TRAFFIC_CLASS, 11, INT, qosMibTrafficClassGet),
    column_f(TRAFFIC_CLASS, 12, INT, qosMibTrafficClassGet),
    column_f(TRAFFIC_CLASS, 13, INT, qosMibTrafficClassGet),
    column_f(TRAFFIC_CLASS, 14, INT, qosMibTrafficClassGet),
    column_f(TRAFFIC_CLASS, 15, INT, qosMibTrafficClassGet),
    {},
};

// Port counters .1.4.1, traffic class counters .1.4.2.
constexpr std::initializer_list<uint32_t> PORT_COUNTERS = {1, 4, 1, 1};
constexpr std::initializer_list<uint32_t> TC_COUNTERS = {1, 4, 2, 1};
const snmpMibObjectT counters_f[] = {
    node_f({1, 4}),
    node_f({1, 4, 1}),
    node_f(PORT_COUNTERS),
    column_f(PORT_COUNTERS, 1, COUNTER64, qosMibPortCounterGet),
    column_f(PORT_COUNTERS, 2, COUNTER64, qosMibPortCounterGet),
    column_f(PORT_COUNTERS, 3, COUNTER64, qosMibPortCounterGet),
    column_f(PORT_COUNTERS, 4, COUNTER64, qosMibPortCounterGet),
    column_f(PORT_COUNTERS, 5, COUNTER64, qosMibPortCounterGet),
    column_f(PORT_COUNTERS, 6, INT, qosMibPortCounterGet),
    column_f(PORT_COUNTERS, 7, INT, qosMibPortCounterGet),
    column_f(PORT_COUNTERS, 8, INT, qosMibPortCounterGet),
    column_f(PORT_COUNTERS, 9, INT, qosMibPortCounterGet),
    column_f(PORT_COUNTERS, 10, INT, qosMibPortCounterGet),
    column_f(PORT_COUNTERS, 11, INT, qosMibPortCounterGet),
    column_f(PORT_COUNTERS, 12, INT, qosMibPortCounterGet),
    column_f(PORT_COUNTERS, 13, INT, qosMibPortCounterGet),
    column_f(PORT_COUNTERS, 14, INT, qosMibPortCounterGet),
    node_f({1, 4, 2}),
    node_f(TC_COUNTERS),
    index_f(TC_COUNTERS, 1, qosMibTcCounterGet),
    index_f(TC_COUNTERS, 2, qosMibTcCounterGet),
    index_f(TC_COUNTERS, 3, qosMibTcCounterGet),
    column_f(TC_COUNTERS, 4, COUNTER64, qosMibTcCounterGet),
    column_f(TC_COUNTERS, 5, COUNTER64, qosMibTcCounterGet),
    column_f(TC_COUNTERS, 6, COUNTER64, qosMibTcCounterGet),
    column_f(TC_COUNTERS, 7, COUNTER64, qosMibTcCounterGet),
    column_f(TC_COUNTERS, 8, COUNTER64, qosMibTcCounterGet),
    {},
};

}  // namespace

void qosMibRegister()
{
    snmpMibObjectsRegister(branch_f);
    snmpMibObjectsRegister(objects_f);
    snmpMibObjectsRegister(counters_f);
}

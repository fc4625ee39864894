// The object descriptors of the IEEE 802.3ad link aggregation MIB
// (IEEE8023-LAG-MIB, 1.2.840.10006.300.43), registered with the agent in
// four tables: the path down to the MIB's objects, the aggregator and port
// list tables, the port tables, and dot3adTablesLastChanged.
#include <initializer_list>

#include "lacpmibint.h"

namespace {

constexpr uint32_t LAG_MIB[] = {1, 2, 840, 10006, 300, 43};
constexpr uint8_t LAG_MIB_LENGTH = 6;

constexpr uint8_t INT = SNMP_TYPE_INTEGER;
constexpr uint8_t OCTETS = SNMP_TYPE_OCTET_STRING;
constexpr uint8_t COUNTER = SNMP_TYPE_COUNTER32;
constexpr uint8_t TICKS = SNMP_TYPE_TIMETICKS;
constexpr uint8_t RO = SNMP_ACCESS_READ;
constexpr uint8_t RW = SNMP_ACCESS_READ_WRITE;

// A node without a value, from the root or below the MIB's OID.
constexpr snmpMibObjectT path_f(std::initializer_list<uint32_t> oid)
{
    return snmpMibObjectMake(oid.begin(), static_cast<uint8_t>(oid.size()), {}, 0, SNMP_ACCESS_NONE, 0, 0, nullptr,
                             nullptr);
}
constexpr snmpMibObjectT node_f(std::initializer_list<uint32_t> tail)
{
    return snmpMibObjectMake(LAG_MIB, LAG_MIB_LENGTH, tail, 0, SNMP_ACCESS_NONE, 0, 0, nullptr, nullptr);
}
// A column of a table: its OID ends in the column number. Every column of
// a table with writable ones has the table's set function, which refuses
// the others.
constexpr snmpMibObjectT column_f(std::initializer_list<uint32_t> tail, uint8_t type, uint8_t access,
                                  snmpMibHandlerT handler, snmpMibSetFunctionT set = nullptr)
{
    return snmpMibObjectMake(LAG_MIB, LAG_MIB_LENGTH, tail, type, access, static_cast<uint8_t>(*(tail.end() - 1)), 0,
                             handler, set);
}

const snmpMibObjectT path_t[] = {
    path_f({1, 2}),
    path_f({1, 2, 840}),
    path_f({1, 2, 840, 10006}),
    path_f({1, 2, 840, 10006, 300}),
    path_f({1, 2, 840, 10006, 300, 43}),
    node_f({1}),
    {},
};

constexpr snmpMibHandlerT AGG = lacpMibAggTableGet;
constexpr snmpMibSetFunctionT AGG_SET = lacpMibAggTableSet;
const snmpMibObjectT aggregators_t[] = {
    node_f({1, 1}),
    node_f({1, 1, 1}),
    node_f({1, 1, 1, 1}),
    column_f({1, 1, 1, 1, 1}, INT, RO, AGG, AGG_SET),
    column_f({1, 1, 1, 1, 2}, OCTETS, RO, AGG, AGG_SET),
    column_f({1, 1, 1, 1, 3}, INT, RW, AGG, AGG_SET),
    column_f({1, 1, 1, 1, 4}, OCTETS, RO, AGG, AGG_SET),
    column_f({1, 1, 1, 1, 5}, INT, RO, AGG, AGG_SET),
    column_f({1, 1, 1, 1, 6}, INT, RW, AGG, AGG_SET),
    column_f({1, 1, 1, 1, 7}, INT, RO, AGG, AGG_SET),
    column_f({1, 1, 1, 1, 8}, OCTETS, RO, AGG, AGG_SET),
    column_f({1, 1, 1, 1, 9}, INT, RO, AGG, AGG_SET),
    column_f({1, 1, 1, 1, 10}, INT, RO, AGG, AGG_SET),
    column_f({1, 1, 1, 1, 11}, INT, RO, AGG, AGG_SET),
    node_f({1, 1, 2}),
    node_f({1, 1, 2, 1}),
    column_f({1, 1, 2, 1, 1}, OCTETS, RO, lacpMibPortListTableGet),
    {},
};

constexpr snmpMibHandlerT PORT = lacpMibPortTableGet;
constexpr snmpMibSetFunctionT PORT_SET = lacpMibPortTableSet;
constexpr snmpMibHandlerT STATS = lacpMibPortStatsTableGet;
constexpr snmpMibHandlerT DEBUG = lacpMibPortDebugTableGet;
const snmpMibObjectT ports_t[] = {
    node_f({1, 2}),
    node_f({1, 2, 1}),
    node_f({1, 2, 1, 1}),
    column_f({1, 2, 1, 1, 1}, INT, RO, PORT, PORT_SET),
    column_f({1, 2, 1, 1, 2}, INT, RW, PORT, PORT_SET),
    column_f({1, 2, 1, 1, 3}, OCTETS, RO, PORT, PORT_SET),
    column_f({1, 2, 1, 1, 4}, INT, RW, PORT, PORT_SET),
    column_f({1, 2, 1, 1, 5}, INT, RO, PORT, PORT_SET),
    column_f({1, 2, 1, 1, 6}, INT, RO, PORT, PORT_SET),
    column_f({1, 2, 1, 1, 7}, INT, RO, PORT, PORT_SET),
    column_f({1, 2, 1, 1, 8}, OCTETS, RO, PORT, PORT_SET),
    column_f({1, 2, 1, 1, 9}, OCTETS, RO, PORT, PORT_SET),
    column_f({1, 2, 1, 1, 10}, INT, RO, PORT, PORT_SET),
    column_f({1, 2, 1, 1, 11}, INT, RO, PORT, PORT_SET),
    column_f({1, 2, 1, 1, 12}, INT, RO, PORT, PORT_SET),
    column_f({1, 2, 1, 1, 13}, INT, RO, PORT, PORT_SET),
    column_f({1, 2, 1, 1, 14}, INT, RO, PORT, PORT_SET),
    column_f({1, 2, 1, 1, 15}, INT, RW, PORT, PORT_SET),
    column_f({1, 2, 1, 1, 16}, INT, RO, PORT, PORT_SET),
    column_f({1, 2, 1, 1, 17}, INT, RO, PORT, PORT_SET),
    column_f({1, 2, 1, 1, 18}, INT, RO, PORT, PORT_SET),
    column_f({1, 2, 1, 1, 19}, INT, RO, PORT, PORT_SET),
    column_f({1, 2, 1, 1, 20}, OCTETS, RO, PORT, PORT_SET),
    column_f({1, 2, 1, 1, 21}, OCTETS, RO, PORT, PORT_SET),
    column_f({1, 2, 1, 1, 22}, OCTETS, RO, PORT, PORT_SET),
    column_f({1, 2, 1, 1, 23}, OCTETS, RO, PORT, PORT_SET),
    column_f({1, 2, 1, 1, 24}, INT, RO, PORT, PORT_SET),
    node_f({1, 2, 2}),
    node_f({1, 2, 2, 1}),
    column_f({1, 2, 2, 1, 1}, COUNTER, RO, STATS),
    column_f({1, 2, 2, 1, 2}, COUNTER, RO, STATS),
    column_f({1, 2, 2, 1, 3}, COUNTER, RO, STATS),
    column_f({1, 2, 2, 1, 4}, COUNTER, RO, STATS),
    column_f({1, 2, 2, 1, 5}, COUNTER, RO, STATS),
    column_f({1, 2, 2, 1, 6}, COUNTER, RO, STATS),
    column_f({1, 2, 2, 1, 7}, COUNTER, RO, STATS),
    column_f({1, 2, 2, 1, 8}, COUNTER, RO, STATS),
    node_f({1, 2, 3}),
    node_f({1, 2, 3, 1}),
    column_f({1, 2, 3, 1, 1}, INT, RO, DEBUG),
    column_f({1, 2, 3, 1, 2}, TICKS, RO, DEBUG),
    column_f({1, 2, 3, 1, 3}, INT, RO, DEBUG),
    column_f({1, 2, 3, 1, 4}, OCTETS, RO, DEBUG),
    column_f({1, 2, 3, 1, 5}, INT, RO, DEBUG),
    column_f({1, 2, 3, 1, 6}, INT, RO, DEBUG),
    column_f({1, 2, 3, 1, 7}, COUNTER, RO, DEBUG),
    column_f({1, 2, 3, 1, 8}, COUNTER, RO, DEBUG),
    column_f({1, 2, 3, 1, 9}, COUNTER, RO, DEBUG),
    column_f({1, 2, 3, 1, 10}, COUNTER, RO, DEBUG),
    column_f({1, 2, 3, 1, 11}, COUNTER, RO, DEBUG),
    column_f({1, 2, 3, 1, 12}, COUNTER, RO, DEBUG),
    {},
};

// The scalar's OID ends in its instance 0.
const snmpMibObjectT lastChanged_t[] = {
    node_f({1, 3}),
    snmpMibObjectMake(LAG_MIB, LAG_MIB_LENGTH, {1, 3, 0}, TICKS, RO, 0, 0, lacpMibAggTableLastChangedGet, nullptr),
    {},
};

}  // namespace

void lacpMibInitialise()
{
    for (const snmpMibObjectT *table : {path_t, aggregators_t, ports_t, lastChanged_t})
        snmpMibObjectsRegister(table);
    lacpMibTablesChanged();
}

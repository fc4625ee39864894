// The descriptors of the RMON tables under 1.3.6.1.2.1.16: etherStats,
// history control and buckets, alarms, events and the log.
#include <initializer_list>

#include "rmon.h"
#include "rmon_mib.h"

namespace {

constexpr uint32_t RMON_OID_f[] = {1, 3, 6, 1, 2, 1, 16};
constexpr uint32_t PREFIX_f = 7;
constexpr uint8_t INT_f = SNMP_TYPE_INTEGER;
constexpr uint8_t OID_f = SNMP_TYPE_OID;
constexpr uint8_t COUNTER_f = SNMP_TYPE_COUNTER32;
constexpr uint8_t TICKS_f = SNMP_TYPE_TIMETICKS;
constexpr uint8_t STRING_f = SNMP_TYPE_OCTET_STRING;
constexpr uint8_t R_f = SNMP_ACCESS_READ;
constexpr uint8_t RW_f = SNMP_ACCESS_READ_WRITE;

constexpr snmpMibObjectT node_f(std::initializer_list<uint32_t> tail)
{
    return snmpMibObjectMake(RMON_OID_f, PREFIX_f, tail, 0, 0, 0, 0, nullptr, nullptr);
}

// Column n of the entry at group.table.1.
constexpr snmpMibObjectT column_f(uint32_t group, uint32_t table, uint32_t n, uint8_t type, uint8_t access,
                                  snmpMibHandlerT handler, snmpMibSetFunctionT set)
{
    snmpMibObjectT object = node_f({group, table, 1, n});
    object.type = type;
    object.access = access;
    object.column = static_cast<uint8_t>(n);
    object.tag = n;
    object.handler = handler;
    object.setFunction = access == RW_f ? set : nullptr;
    return object;
}

constexpr snmpMibObjectT stats_f(uint32_t n, uint8_t type, uint8_t access)
{
    return column_f(1, 1, n, type, access, rmonEtherStatsHandler, rmonEtherStatsSet);
}
constexpr snmpMibObjectT control_f(uint32_t n, uint8_t type, uint8_t access)
{
    return column_f(2, 1, n, type, access, rmonHistoryControlHandler, rmonHistoryControlSet);
}
constexpr snmpMibObjectT bucket_f(uint32_t n, uint8_t type)
{
    return column_f(2, 2, n, type, R_f, rmonEtherHistoryHandler, nullptr);
}
constexpr snmpMibObjectT alarm_f(uint32_t n, uint8_t type, uint8_t access)
{
    return column_f(3, 1, n, type, access, rmonAlarmHandler, rmonAlarmSet);
}
constexpr snmpMibObjectT event_f(uint32_t n, uint8_t type, uint8_t access)
{
    return column_f(9, 1, n, type, access, rmonEventHandler, rmonEventSet);
}
constexpr snmpMibObjectT log_f(uint32_t n, uint8_t type)
{
    return column_f(9, 2, n, type, R_f, rmonLogHandler, nullptr);
}

}  // namespace

const snmpMibObjectT rmonMibObjects_g[] = {
    node_f({}),
    node_f({1}),
    node_f({1, 1}),
    node_f({1, 1, 1}),
    stats_f(1, INT_f, R_f),
    stats_f(2, OID_f, RW_f),
    stats_f(3, COUNTER_f, R_f),
    stats_f(4, COUNTER_f, R_f),
    stats_f(5, COUNTER_f, R_f),
    stats_f(6, COUNTER_f, R_f),
    stats_f(7, COUNTER_f, R_f),
    stats_f(8, COUNTER_f, R_f),
    stats_f(9, COUNTER_f, R_f),
    stats_f(10, COUNTER_f, R_f),
    stats_f(11, COUNTER_f, R_f),
    stats_f(12, COUNTER_f, R_f),
    stats_f(13, COUNTER_f, R_f),
    stats_f(14, COUNTER_f, R_f),
    stats_f(15, COUNTER_f, R_f),
    stats_f(16, COUNTER_f, R_f),
    stats_f(17, COUNTER_f, R_f),
    stats_f(18, COUNTER_f, R_f),
    stats_f(19, COUNTER_f, R_f),
    stats_f(20, STRING_f, RW_f),
    stats_f(21, INT_f, RW_f),
    node_f({2}),
    node_f({2, 1}),
    node_f({2, 1, 1}),
    control_f(1, INT_f, R_f),
    control_f(2, OID_f, RW_f),
    control_f(3, INT_f, RW_f),
    control_f(4, INT_f, R_f),
    control_f(5, INT_f, RW_f),
    control_f(6, STRING_f, RW_f),
    control_f(7, INT_f, RW_f),
    node_f({2, 2}),
    node_f({2, 2, 1}),
    bucket_f(1, INT_f),
    bucket_f(2, INT_f),
    bucket_f(3, TICKS_f),
    bucket_f(4, COUNTER_f),
    bucket_f(5, COUNTER_f),
    bucket_f(6, COUNTER_f),
    bucket_f(7, COUNTER_f),
    bucket_f(8, COUNTER_f),
    bucket_f(9, COUNTER_f),
    bucket_f(10, COUNTER_f),
    bucket_f(11, COUNTER_f),
    bucket_f(12, COUNTER_f),
    bucket_f(13, COUNTER_f),
    bucket_f(14, COUNTER_f),
    bucket_f(15, INT_f),
    node_f({3}),
    node_f({3, 1}),
    node_f({3, 1, 1}),
    alarm_f(1, INT_f, R_f),
    alarm_f(2, INT_f, RW_f),
    alarm_f(3, OID_f, RW_f),
    alarm_f(4, INT_f, RW_f),
    alarm_f(5, INT_f, R_f),
    alarm_f(6, INT_f, RW_f),
    alarm_f(7, INT_f, RW_f),
    alarm_f(8, INT_f, RW_f),
    alarm_f(9, INT_f, RW_f),
    alarm_f(10, INT_f, RW_f),
    alarm_f(11, STRING_f, RW_f),
    alarm_f(12, INT_f, RW_f),
    node_f({9}),
    node_f({9, 1}),
    node_f({9, 1, 1}),
    event_f(1, INT_f, R_f),
    event_f(2, STRING_f, RW_f),
    event_f(3, INT_f, RW_f),
    event_f(4, STRING_f, RW_f),
    event_f(5, TICKS_f, R_f),
    event_f(6, STRING_f, RW_f),
    event_f(7, INT_f, RW_f),
    node_f({9, 2}),
    node_f({9, 2, 1}),
    log_f(1, INT_f),
    log_f(2, INT_f),
    log_f(3, TICKS_f),
    log_f(4, STRING_f),
    {},
};

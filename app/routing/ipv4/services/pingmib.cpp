// The ping MIB's records, its object table and its registration with the
// agent at module start.
#include <initializer_list>

#include "pingmibint.h"

pingSessionT pingMibRow_g;
uint16_t pingMibTrapFlags_g[PING_MIB_ROWS];
pingProbeT *pingMibProbe_g;
pingMibPendingT pingMibPending_g[PING_MIB_ROWS];

namespace {

// Row 2's result record: the latest run's counters, active while it runs.
pingResultT rowResult_f;

constexpr uint8_t INTEGER = SNMP_TYPE_INTEGER;
constexpr uint8_t OCTETS = SNMP_TYPE_OCTET_STRING;
constexpr uint8_t GAUGE = SNMP_TYPE_GAUGE32;

constexpr snmpMibObjectT node_f(std::initializer_list<uint32_t> tail)
{
    return snmpMibObjectMake(PING_MIB_BRANCH, PING_MIB_BRANCH_LENGTH, tail, 0, SNMP_ACCESS_NONE, 0, 0, nullptr,
                             nullptr);
}

constexpr snmpMibObjectT column_f(uint32_t column, uint8_t type)
{
    const bool writable = column != PING_MIB_COL_INDEX;
    return snmpMibObjectMake(PING_MIB_BRANCH, PING_MIB_BRANCH_LENGTH, {1, 1, column}, type,
                             writable ? SNMP_ACCESS_READ_WRITE : SNMP_ACCESS_READ, static_cast<uint8_t>(column),
                             column, pingMibSettingsGet, writable ? pingMibSettingsSet : nullptr);
}

constexpr snmpMibObjectT result_f(uint32_t n)
{
    return snmpMibObjectMake(PING_MIB_BRANCH, PING_MIB_BRANCH_LENGTH, {PING_MIB_RESULTS, n, 0}, INTEGER,
                             SNMP_ACCESS_READ, 0, n, pingMibResultGet, nullptr);
}

const snmpMibObjectT objects_f[] = {
    node_f({}),
    node_f({1}),
    node_f({1, 1}),
    column_f(PING_MIB_COL_INDEX, INTEGER),
    column_f(PING_MIB_COL_TYPE, INTEGER),
    column_f(PING_MIB_COL_DESTINATION, OCTETS),
    column_f(PING_MIB_COL_NUMBER, INTEGER),
    column_f(PING_MIB_COL_LENGTH, INTEGER),
    column_f(PING_MIB_COL_TIMEOUT, INTEGER),
    column_f(PING_MIB_COL_DELAY, INTEGER),
    column_f(PING_MIB_COL_TRAP, INTEGER),
    column_f(PING_MIB_COL_TOS, INTEGER),
    column_f(PING_MIB_COL_PATTERN, GAUGE),
    node_f({PING_MIB_CONTROL}),
    snmpMibObjectMake(PING_MIB_BRANCH, PING_MIB_BRANCH_LENGTH, {PING_MIB_CONTROL, 0}, INTEGER,
                      SNMP_ACCESS_READ_WRITE, 0, PING_MIB_CONTROL, pingMibControlGet, pingMibControlSet),
    node_f({PING_MIB_RESULTS}),
    node_f({PING_MIB_RESULTS, PING_MIB_RES_SENT}),
    result_f(PING_MIB_RES_SENT),
    node_f({PING_MIB_RESULTS, PING_MIB_RES_RECEIVED}),
    result_f(PING_MIB_RES_RECEIVED),
    node_f({PING_MIB_RESULTS, PING_MIB_RES_RTT_MIN}),
    result_f(PING_MIB_RES_RTT_MIN),
    node_f({PING_MIB_RESULTS, PING_MIB_RES_RTT_AVERAGE}),
    result_f(PING_MIB_RES_RTT_AVERAGE),
    node_f({PING_MIB_RESULTS, PING_MIB_RES_RTT_MAX}),
    result_f(PING_MIB_RES_RTT_MAX),
    {},
};

}  // namespace

void pingMibInit()
{
    snmpMibObjectsRegister(objects_f);
    rowResult_f = pingResultT{};
    rowResult_f.rttMinimum = PING_RTT_NONE;
    pingMibRow_g = pingSessionT{};
    pingSettingsCopy(&pingMibRow_g, &pingDefaults_g);
    pingMibRow_g.owner = PING_OWNER_SNMP;
    pingMibRow_g.result = &rowResult_f;
    for (uint16_t &flag : pingMibTrapFlags_g)
        flag = 0;
    pingMibProbe_g = nullptr;
    pingMibPendingClear();
}

void pingMibPendingClear()
{
    for (pingMibPendingT &pending : pingMibPending_g)
        pending = pingMibPendingT{};
}

uint32_t pingMibIsRunning()
{
    return pingMibRow_g.result != nullptr && pingMibRow_g.result->active != 0 ? 1 : 0;
}

pingSessionT *pingMibRowGet(uint32_t row)
{
    switch (row) {
    case PING_MIB_ROW_DEFAULTS:
        return &pingDefaults_g;
    case PING_MIB_ROW_SNMP:
        return &pingMibRow_g;
    default:
        return nullptr;
    }
}

uint32_t pingMibAddressLengthCheck(pingAddrTypeT type, uint32_t length)
{
    switch (type) {
    case PING_ADDR_APPLETALK:
        return length >= 2 && length <= 3 ? 1 : 0;
    case PING_ADDR_IP:
        return length == 4 ? 1 : 0;
    case PING_ADDR_IPX:
        return length >= 4 && length <= 10 ? 1 : 0;
    case PING_ADDR_OSI:
        return length >= 4 && length <= 20 ? 1 : 0;
    default:
        return 0;
    }
}

uint32_t pingMibRowHasDestination()
{
    const pingMibPendingT &pending = pingMibPending_g[PING_MIB_ROW_SNMP - 1];
    if (pending.destinationWritten != 0)
        return 1;
    return pending.typeWritten == 0 && pingMibRow_g.destinationSet != 0 ? 1 : 0;
}

// The QoS MIB's counter tables: per port that carries a policy, the
// default traffic class's conditioner counters and the egress queue
// lengths; per port and traffic class of its policy, the class's
// conditioner counters. Each request asks the chip afresh: nothing is
// kept between requests.
#include <algorithm>

#include "qosact.h"
#include "qosdata.h"
#include "qosmibint.h"
#include "qosmsg.h"
#include "swmxtrfc.h"

namespace {

constexpr uint32_t PID_POLICY_COUNTERS = 29;
constexpr uint32_t PID_TRAFFIC_CLASS_COUNTERS = 126;
constexpr uint32_t COUNTERS = 5;
// Port counter table: columns 1 to 5 the counters, 6 the port's queue
// length, 7 to 14 the lengths of queues 0 to 7.
constexpr uint32_t PORT_LENGTH_COLUMN = 6;
constexpr uint32_t PORT_LAST_COLUMN = PORT_LENGTH_COLUMN + QOS_QUEUES;
// Traffic class counter table: three index columns, then the counters.
constexpr uint32_t TC_INDEX_PARTS = 3;
constexpr uint32_t TC_FIRST_COUNTER = 4;
constexpr uint32_t TC_LAST_COUNTER = TC_FIRST_COUNTER + COUNTERS - 1;

// The counters of the conditioner record, in column order.
constexpr uint64_t swmxTrfCondCountersT::*COUNTER_FIELDS[COUNTERS] = {
    &swmxTrfCondCountersT::aggregate, &swmxTrfCondCountersT::green, &swmxTrfCondCountersT::yellow,
    &swmxTrfCondCountersT::red, &swmxTrfCondCountersT::dropped};

// The nth counter of the port's default traffic class or of one of its
// policy's traffic classes; a failed query leaves it 0.
uint64_t policyCounter_f(const qosPortLinkT &link, uint32_t nth)
{
    swmxTrfCondCountersT record{};
    record.status = 1;
    qosPolicyPortQuery(0, link.port, link.policy, PID_POLICY_COUNTERS, reinterpret_cast<uintptr_t>(&record));
    return record.*COUNTER_FIELDS[nth];
}

uint64_t trafficClassCounter_f(const qosPortLinkT &link, uint32_t trafficClassKey, uint32_t nth)
{
    swmxTrfCondCountersT record{};
    record.status = 1;
    qosTrafficClassPortQuery(0, link.port, trafficClassKey, PID_TRAFFIC_CLASS_COUNTERS,
                             reinterpret_cast<uintptr_t>(&record));
    return record.*COUNTER_FIELDS[nth];
}

// Column 6 the port's queue length, 7 to 14 the queues'; 1 when the
// query fails.
uint32_t queueLength_f(const qosPortLinkT &link, uint32_t column, snmpValueT *value)
{
    swmxQosPortQueueLengthsT lengths{};
    for (swmxQosQueueStateT &queue : lengths.queues)
        queue.wanted = 1;
    if (qosPortEgressQueueCountersGet(0, qosNumber(link.port), &lengths) != 0)
        return SNMP_HANDLER_NO_INSTANCE;
    qosMibInteger(value, column == PORT_LENGTH_COLUMN ? lengths.portLength
                                                      : lengths.queues[column - PORT_LENGTH_COLUMN - 1].length);
    return SNMP_HANDLER_OK;
}

// The lowest traffic class index (number + 1) of the policy above the
// given one; 0 when none.
uint32_t trafficClassAfter_f(uint32_t policyKey, uint32_t after)
{
    uint32_t lowest = 0;
    for (const qosTrafficClassT *tc = qosTrafficClassGetFirst(); tc != nullptr; tc = qosTrafficClassGetNext(tc)) {
        const uint32_t row = qosMibRow(tc->p.number);
        if (tc->policy == policyKey && row > after && (lowest == 0 || row < lowest))
            lowest = row;
    }
    return lowest;
}

// The row after the index, by port, then policy, then traffic class.
const qosPortLinkT *tcRowAfter_f(const qosMibIndexT &index, uint32_t *row)
{
    const uint32_t port = index.parts[0];
    uint32_t after = port == 0 ? 0 : port - 1;  // the given port itself first
    uint32_t display = 0;
    for (const qosPortLinkT *link; (link = qosMibPortLinkAfter(after, &display)) != nullptr; after = display) {
        const uint32_t policy = qosMibRow(link->policy);
        uint32_t classAfter = 0;
        if (display == port && policy < index.parts[1])
            continue;
        if (display == port && policy == index.parts[1])
            classAfter = index.parts[2];
        if (const uint32_t trafficClass = trafficClassAfter_f(link->policy, classAfter); trafficClass != 0) {
            row[0] = display;
            row[1] = policy;
            row[2] = trafficClass;
            return link;
        }
    }
    return nullptr;
}

// The exact row: the port carries the given policy, and the traffic class
// exists and belongs to it.
uint32_t tcRowAt_f(const qosMibIndexT &index, const qosPortLinkT **found, uint32_t *row)
{
    const qosPortLinkT *link = nullptr;
    uint32_t display = 0;
    *found = nullptr;
    if (const uint32_t bad = qosMibPortRowFind(index, &link, &display); bad != SNMP_HANDLER_OK)
        return bad;
    const uint32_t trafficClass = index.parts[2];
    if (link == nullptr || qosMibRow(link->policy) != index.parts[1] || trafficClass == 0 ||
        trafficClass - 1 > QOS_TRAFFIC_CLASS_MAX)
        return SNMP_HANDLER_OK;
    const qosTrafficClassT *record = qosTrafficClassFind(qosKey(trafficClass - 1));
    if (record != nullptr && record->policy == link->policy) {
        *found = link;
        std::copy_n(index.parts, TC_INDEX_PARTS, row);
    }
    return SNMP_HANDLER_OK;
}

}  // namespace

uint32_t qosMibPortCounterGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                              uint32_t mode, snmpValueT *value)
{
    const qosPortLinkT *link = nullptr;
    if (const uint32_t result = qosMibPortRowAnswer(descriptor, binding, pduType, mode, &link);
        result != SNMP_HANDLER_OK)
        return result;
    const uint32_t column = descriptor->column;
    if (column >= 1 && column <= COUNTERS) {
        qosMibCounter64(value, policyCounter_f(*link, column - 1));
        return SNMP_HANDLER_OK;
    }
    if (column >= PORT_LENGTH_COLUMN && column <= PORT_LAST_COLUMN)
        return queueLength_f(*link, column, value);
    return SNMP_HANDLER_NO_INSTANCE;
}

uint32_t qosMibTcCounterGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                            uint32_t mode, snmpValueT *value)
{
    qosMibIndexT index{};
    if (const uint32_t bad = qosMibIndexRead(descriptor, binding, mode, TC_INDEX_PARTS, &index);
        bad != SNMP_HANDLER_OK)
        return bad;
    const qosPortLinkT *link = nullptr;
    uint32_t row[TC_INDEX_PARTS] = {};
    if (index.exact) {
        if (const uint32_t bad = tcRowAt_f(index, &link, row); bad != SNMP_HANDLER_OK)
            return bad;
    } else {
        link = tcRowAfter_f(index, row);
    }
    const uint32_t result =
        qosMibRowAnswer(descriptor, binding, pduType, mode, link != nullptr, row, TC_INDEX_PARTS);
    if (result != SNMP_HANDLER_OK)
        return result;
    const uint32_t column = descriptor->column;
    if (column < TC_FIRST_COUNTER || column > TC_LAST_COUNTER)
        return SNMP_HANDLER_NO_INSTANCE;
    qosMibCounter64(value, trafficClassCounter_f(*link, qosKey(row[2] - 1), column - TC_FIRST_COUNTER));
    return SNMP_HANDLER_OK;
}

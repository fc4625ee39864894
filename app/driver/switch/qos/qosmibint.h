// What the QoS MIB's handlers share: the index a request asks about, the
// answer once its row is found or not, the walk of the port-indexed rows
// and the value writers.
#pragma once

#include <cstdint>

#include "qos.h"
#include "qosmib.h"

// The most index parts a table has (the traffic class counter table's
// port, policy and traffic class).
inline constexpr uint32_t QOS_MIB_INDEX_MAX = 3;

// The index of a request: exact, as many parts as the table has; else the
// index the answer must lie after (missing parts 0, extra parts dropped;
// all 0 for the first row, every index being at least 1).
struct qosMibIndexT {
    uint32_t parts[QOS_MIB_INDEX_MAX];
    bool exact;
};
// SNMP_HANDLER_OK and the index, or SNMP_HANDLER_BAD_INDEX for an exact
// request with more or fewer parts than the table's count.
uint32_t qosMibIndexRead(const snmpMibObjectT *descriptor, const snmpVarBindT *binding, uint32_t mode,
                         uint32_t count, qosMibIndexT *index);

// The answer once the row search is done. No row: GET 1, GETNEXT 3, SET 5.
// A row: SET 2 (nothing here is writable); otherwise SNMP_HANDLER_OK, the
// binding named by the row's index unless the request was exact, and the
// caller fills the value.
uint32_t qosMibRowAnswer(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                         bool found, const uint32_t *row, uint32_t count);

// The row of a table indexed by port display number: the ports that carry
// a policy. Exact: SNMP_HANDLER_BAD_INDEX for 0, a number beyond the last
// port's or one no port has; else OK and the port's link record (null
// without a policy). Otherwise OK and the first such port after the index
// (null when none up to the last port). *display is the row's number.
uint32_t qosMibPortRowFind(const qosMibIndexT &index, const qosPortLinkT **link, uint32_t *display);
// The whole row step of a table indexed by port display number alone:
// the index read, the row found and answered as qosMibRowAnswer does.
// SNMP_HANDLER_OK and the row's link record when the value is to be
// filled; else the result to give.
uint32_t qosMibPortRowAnswer(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                             uint32_t mode, const qosPortLinkT **link);
// The first port after that display number, up to the last port, that
// carries a policy: its link record and display number; null when none.
const qosPortLinkT *qosMibPortLinkAfter(uint32_t after, uint32_t *display);

// The words the policy table shows of its default traffic class and the
// traffic class table of a class, in the order of their columns from the
// description on.
struct qosMibClassT {
    const char *description;
    uint32_t dropBwClass3;
    uint32_t ignoreBwClass;
    uint32_t markValue;
    uint32_t maxBandwidth;
    uint32_t maxBurstSize;
    uint32_t minBandwidth;
    uint32_t minBurstSize;
    uint32_t premarking;
    uint32_t remarking;
    const qosActionT *action;
};
// The value of the nth of those columns (0 the description ... 12 the
// action's port): SNMP_HANDLER_OK, or SNMP_HANDLER_NO_INSTANCE past them.
uint32_t qosMibClassValue(const qosMibClassT &shown, uint32_t nth, snmpValueT *value);

// The action as the MIB numbers it: the OR of 1 FORWARD, 2 DISCARD,
// 4 SENDMIRROR and 8 SENDVLANPORT; 1 when none of them is set.
uint32_t qosMibActionValue(uint32_t flags);

// The index of an object's row: its number + 1.
constexpr uint32_t qosMibRow(uint32_t key)
{
    return qosNumber(key) + 1;
}

void qosMibInteger(snmpValueT *value, uint32_t number);
void qosMibCounter64(snmpValueT *value, uint64_t number);

// The QoS MIB's object tables: the port policy table (by port display
// number), the policy table and the traffic class table (by object
// number + 1, in number order whatever the lists' order).
#include "qosmibint.h"

namespace {

constexpr uint32_t PORT_POLICY_COLUMN = 2;
// The first column of the shown words: the policy's description, the
// traffic class's after its policy column.
constexpr uint32_t POLICY_SHOWN_FROM = 2;
constexpr uint32_t TRAFFIC_CLASS_POLICY_COLUMN = 2;
constexpr uint32_t TRAFFIC_CLASS_SHOWN_FROM = 3;

// The record an exact index names (number + 1 up to the kind's highest
// number), or the one of the lowest index after it.
template <typename recordT>
const recordT *objectRow_f(const qosMibIndexT &index, uint32_t highest, recordT *(*find)(uint32_t),
                           recordT *(*first)(), recordT *(*next)(const recordT *))
{
    const uint32_t asked = index.parts[0];
    if (index.exact)
        return asked != 0 && asked - 1 <= highest ? find(qosKey(asked - 1)) : nullptr;
    const recordT *lowest = nullptr;
    for (const recordT *record = first(); record != nullptr; record = next(record)) {
        const uint32_t row = qosMibRow(record->p.number);
        if (row > asked && (lowest == nullptr || row < qosMibRow(lowest->p.number)))
            lowest = record;
    }
    return lowest;
}

uint32_t policyValue_f(const qosPolicyT &policy, uint32_t column, snmpValueT *value)
{
    if (column < POLICY_SHOWN_FROM)
        return SNMP_HANDLER_NO_INSTANCE;
    const qosPolicyParamsT &p = policy.p;
    const qosMibClassT shown{p.description,     p.dtcDropBwClass3, p.dtcIgnoreBwClass, p.markValue,
                             p.dtcMaxBandwidth, p.dtcMaxBurstSize, p.dtcMinBandwidth,  p.dtcMinBurstSize,
                             p.dtcPremarking,   p.dtcRemarking,    &p.dtcAction};
    return qosMibClassValue(shown, column - POLICY_SHOWN_FROM, value);
}

uint32_t trafficClassValue_f(const qosTrafficClassT &trafficClass, uint32_t column, snmpValueT *value)
{
    if (column == TRAFFIC_CLASS_POLICY_COLUMN) {
        const uint32_t policy = trafficClass.policy;
        qosMibInteger(value, policy == QOS_NOT_SET || policy == QOS_NONE ? 0 : qosMibRow(policy));
        return SNMP_HANDLER_OK;
    }
    if (column < TRAFFIC_CLASS_SHOWN_FROM)
        return SNMP_HANDLER_NO_INSTANCE;
    const qosTrafficClassParamsT &p = trafficClass.p;
    const qosMibClassT shown{p.description,  p.dropBwClass3, p.ignoreBwClass3, p.markValue,
                             p.maxBandwidth, p.maxBurstSize, p.minBandwidth,   p.minBurstSize,
                             p.premarking,   p.remarking,    &p.action};
    return qosMibClassValue(shown, column - TRAFFIC_CLASS_SHOWN_FROM, value);
}

}  // namespace

uint32_t qosMibPortPolicyGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                             uint32_t mode, snmpValueT *value)
{
    const qosPortLinkT *link = nullptr;
    if (const uint32_t result = qosMibPortRowAnswer(descriptor, binding, pduType, mode, &link);
        result != SNMP_HANDLER_OK)
        return result;
    if (descriptor->column != PORT_POLICY_COLUMN)
        return SNMP_HANDLER_NO_INSTANCE;
    qosMibInteger(value, qosMibRow(link->policy));
    return SNMP_HANDLER_OK;
}

uint32_t qosMibPolicyGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                         snmpValueT *value)
{
    qosMibIndexT index{};
    if (const uint32_t bad = qosMibIndexRead(descriptor, binding, mode, 1, &index); bad != SNMP_HANDLER_OK)
        return bad;
    const qosPolicyT *policy =
        objectRow_f<qosPolicyT>(index, QOS_POLICY_MAX, qosPolicyFind, qosPolicyGetFirst, qosPolicyGetNext);
    const uint32_t row = policy != nullptr ? qosMibRow(policy->p.number) : 0;
    const uint32_t result = qosMibRowAnswer(descriptor, binding, pduType, mode, policy != nullptr, &row, 1);
    if (result != SNMP_HANDLER_OK)
        return result;
    return policyValue_f(*policy, descriptor->column, value);
}

uint32_t qosMibTrafficClassGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                               uint32_t mode, snmpValueT *value)
{
    qosMibIndexT index{};
    if (const uint32_t bad = qosMibIndexRead(descriptor, binding, mode, 1, &index); bad != SNMP_HANDLER_OK)
        return bad;
    const qosTrafficClassT *trafficClass = objectRow_f<qosTrafficClassT>(
        index, QOS_TRAFFIC_CLASS_MAX, qosTrafficClassFind, qosTrafficClassGetFirst, qosTrafficClassGetNext);
    const uint32_t row = trafficClass != nullptr ? qosMibRow(trafficClass->p.number) : 0;
    const uint32_t result = qosMibRowAnswer(descriptor, binding, pduType, mode, trafficClass != nullptr, &row, 1);
    if (result != SNMP_HANDLER_OK)
        return result;
    return trafficClassValue_f(*trafficClass, descriptor->column, value);
}

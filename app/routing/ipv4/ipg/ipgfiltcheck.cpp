// The filter engines: traffic (pass or drop), policy, priority and routing
// filters, with their counters and what a flow half keeps of the result.
#include "ipgfilt.h"

#include "ipgfiltint.h"
#include "ipgflow.h"

namespace {

constexpr uint32_t PROTO_ICMP_f = 1;
constexpr uint32_t PROTO_TCP_f = 6;
constexpr uint32_t PROTO_UDP_f = 17;
constexpr uint32_t POLICY_NONE_f = 0;
constexpr uint32_t PRIORITY_NONE_f = 2;

bool AddressMatch(const ipFilterAddrPatternT &part, uint32_t address)
{
    return (address & part.mask) == (part.address & part.mask);
}

// A port range matches only a TCP or UDP datagram whose header was read.
bool PortMatch(const ipFilterAddrPatternT &part, const ipFilterFieldsT *fields, uint32_t port)
{
    if (part.portAny != 0)
        return true;
    if (fields->l4Known == 0 || (fields->protocol != PROTO_TCP_f && fields->protocol != PROTO_UDP_f))
        return false;
    return port >= part.portLow && port <= part.portHigh;
}

bool IcmpMatch(int16_t wanted, const ipFilterFieldsT *fields, uint32_t value)
{
    if (wanted == IP_FILTER_ICMP_ANY)
        return true;
    return fields->l4Known != 0 && fields->protocol == PROTO_ICMP_f && value == static_cast<uint32_t>(wanted);
}

bool PerPacket(const ipFlowHalfT *half)
{
    return half != nullptr && (half->sessionFilter & IP_FLOW_SESSION_FILTER) != 0;
}

// An entry whose match depends on more than the flow's key: once a packet
// of the flow meets its key, every later packet is evaluated again.
void PreTest(const ipFilterEntryT *entry, const ipFilterFieldsT *fields, ipFlowHalfT *half)
{
    if (entry->attributes == 0 || half == nullptr || PerPacket(half))
        return;
    if (entry->attributes == IP_FILTER_ATTR_SESSION && fields->protocol != PROTO_TCP_f)
        return;
    if (ipFilterKeyMatch(entry, fields) != 0)
        half->sessionFilter |= IP_FLOW_SESSION_FILTER;
}

bool FullMatch(const ipFilterEntryT *entry, const ipFilterFieldsT *fields)
{
    if (ipFilterKeyMatch(entry, fields) == 0)
        return false;
    if (entry->session != IP_FILTER_SESSION_ANY && entry->session != fields->session)
        return false;
    if (entry->size != IP_FILTER_SIZE_ANY && fields->size > entry->size)
        return false;
    return entry->options == IP_FILTER_OPTIONS_ANY || entry->options == fields->options;
}

// The first entry that matches, with the pre-test on the way.
ipFilterEntryT *FirstMatch(const ipFilterT *filter, const ipFilterFieldsT *fields, ipFlowHalfT *half)
{
    for (ipFilterEntryT *entry = filter->first; entry != nullptr; entry = entry->next) {
        if (ipFilterProtocolMatch(entry, fields) == 0)
            continue;
        PreTest(entry, fields, half);
        if (FullMatch(entry, fields))
            return entry;
    }
    return nullptr;
}

// Policy and priority: the first match's value, or the no-match value.
uint32_t ValueCheck(ipFilterT *filter, const ipFilterFieldsT *fields, ipFlowHalfT *half, uint32_t none,
                    ipFilterEntryT **entryOut)
{
    ++filter->requests;
    ipFilterEntryT *entry = FirstMatch(filter, fields, half);
    *entryOut = entry;
    if (entry == nullptr) {
        ++filter->fails;
        return none;
    }
    ++entry->matches;
    ++filter->passes;
    return entry->action;
}

}  // namespace

uint32_t ipFilterProtocolMatch(const ipFilterEntryT *entry, const ipFilterFieldsT *fields)
{
    return entry->protocolAny != 0 || entry->protocol == fields->protocol ? 1 : 0;
}

uint32_t ipFilterKeyMatch(const ipFilterEntryT *entry, const ipFilterFieldsT *fields)
{
    if (!AddressMatch(entry->source, fields->source) || !AddressMatch(entry->destination, fields->destination))
        return 0;
    if (!PortMatch(entry->source, fields, fields->sourcePort) ||
        !PortMatch(entry->destination, fields, fields->destinationPort))
        return 0;
    return IcmpMatch(entry->icmpType, fields, fields->icmpType) && IcmpMatch(entry->icmpCode, fields, fields->icmpCode)
               ? 1
               : 0;
}

uint32_t ipTrafficFilterCheck(uint32_t number, const ipFilterFieldsT *fields, ipFlowHalfT *half)
{
    ipFilterT *filter = ipFilterGet(number);
    if (filter == nullptr || fields == nullptr)
        return 0;
    ++filter->requests;
    if (half != nullptr) {
        half->trafficFilter = filter;
        half->trafficEntry = nullptr;
    }
    if (filter->first == nullptr) {
        ++filter->passes;
        return 1;
    }
    ipFilterEntryT *entry = FirstMatch(filter, fields, half);
    const uint32_t decision = PerPacket(half) ? IP_FLOW_DECISION_FILTER_AGAIN : IP_FLOW_DECISION_FILTER_FAIL;
    if (entry == nullptr) {
        ++filter->fails;
        if (half != nullptr)
            half->decision = decision;
        return 0;
    }
    ++entry->matches;
    if (half != nullptr)
        half->trafficEntry = entry;
    const uint32_t pass = entry->action == IP_FILTER_ACTION_EXCLUDE ? 0 : 1;
    if (pass != 0) {
        ++filter->passes;
    } else {
        ++filter->fails;
        if (half != nullptr) {
            half->dropCached = 1;
            half->decision = decision;
        }
    }
    if (entry->logging != IP_FILTER_LOG_OFF)
        ipFilterLog(number, entry, fields, pass);
    return pass;
}

uint32_t ipPolicyFilterCheck(uint32_t number, const ipFilterFieldsT *fields, ipFlowHalfT *half)
{
    ipFilterT *filter = ipFilterGet(number);
    if (filter == nullptr || fields == nullptr)
        return POLICY_NONE_f;
    ipFilterEntryT *entry = nullptr;
    const uint32_t policy = ValueCheck(filter, fields, half, POLICY_NONE_f, &entry);
    if (half != nullptr) {
        half->policy = policy;
        half->policyEntry = entry;
        half->policyFilter = filter;
    }
    return policy;
}

uint32_t ipPriorityFilterCheck(uint32_t number, const ipFilterFieldsT *fields, ipFlowHalfT *half)
{
    ipFilterT *filter = ipFilterGet(number);
    if (filter == nullptr || fields == nullptr)
        return PRIORITY_NONE_f;
    ipFilterEntryT *entry = nullptr;
    const uint32_t priority = ValueCheck(filter, fields, half, PRIORITY_NONE_f, &entry);
    if (half != nullptr) {
        half->txPriority = priority;
        half->priorityEntry = entry;
        half->priorityFilter = filter;
    }
    return priority;
}

uint32_t ipFilterCheck(const uint8_t *ip, uint32_t available, uint32_t number, ipFlowHalfT *half)
{
    const uint32_t type = ipFilterTypeGet(number);
    if (type == IP_FILTER_TYPE_NONE || type == IP_FILTER_TYPE_ROUTING)
        return 0;
    ipFilterFieldsT fields{};
    const bool read = ipPacketFieldsGet(ip, available, &fields) != 0;
    switch (type) {
    case IP_FILTER_TYPE_TRAFFIC:
        // Without a whole IP header there is nothing to judge: drop.
        return read ? ipTrafficFilterCheck(number, &fields, half) : 0;
    case IP_FILTER_TYPE_POLICY:
        return read ? ipPolicyFilterCheck(number, &fields, half) : POLICY_NONE_f;
    case IP_FILTER_TYPE_PRIORITY:
        return read ? ipPriorityFilterCheck(number, &fields, half) : PRIORITY_NONE_f;
    default:
        return 0;
    }
}

uint32_t ipRoutingFilterCheck(uint32_t number, uint32_t address)
{
    ipFilterT *filter = ipFilterGet(number);
    if (filter == nullptr)
        return IP_FILTER_ACTION_INCLUDE;
    ++filter->requests;
    if (filter->first == nullptr) {
        ++filter->passes;
        return IP_FILTER_ACTION_INCLUDE;
    }
    for (ipFilterEntryT *entry = filter->first; entry != nullptr; entry = entry->next) {
        if (AddressMatch(entry->source, address)) {
            ++entry->matches;
            ++filter->passes;
            return entry->action;
        }
    }
    ++filter->fails;
    return IP_FILTER_ACTION_EXCLUDE;
}

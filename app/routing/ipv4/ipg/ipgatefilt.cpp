// The IP filters on the packet path: the arrival interface's traffic and
// policy filters, the output interface's priority filter, and the counting
// of what a flow half cached of them when its later packets take the fast
// path without evaluating the filters again.
#include "ipgbytes.h"
#include "ipgfilt.h"
#include "ipgflow.h"
#include "ipgip.h"
#include "ipgrx.h"
#include "ipgutl.h"

namespace {

// Policies above this are no policy at all.
constexpr uint32_t POLICY_MAX_f = 15;
// Policies from this up also rewrite the header's type of service.
constexpr uint32_t POLICY_REWRITE_f = 8;
constexpr uint8_t TOS_BITS_f = 0x1C;

bool Applies(uint32_t filter, uint32_t type)
{
    return filter != IP_FILTER_NONE && ipFilterTypeGet(filter) == type;
}

// A cached filter met again: a request, and a pass with its entry's match
// when an entry matched, else a fail.
void CachedCount(ipFilterT *filter, ipFilterEntryT *entry)
{
    if (filter == nullptr)
        return;
    ++filter->requests;
    if (entry != nullptr) {
        ++entry->matches;
        ++filter->passes;
    } else {
        ++filter->fails;
    }
}

}  // namespace

void ipgTosRewrite(uint8_t *ip, uint32_t tos)
{
    ip[1] = static_cast<uint8_t>((ip[1] & ~TOS_BITS_f) | ((tos & 7) << 2));
    ip[10] = ip[11] = 0;
    ipPut16(ip + 10, ipChecksum(ip, ipHdrLength(ip)));
}

uint32_t ipgTrafficFilterPass(switchPktT *packet, const ipLogIntT *arrival, ipFlowHalfT *half)
{
    // The router's own and re-injected datagrams are not filtered.
    if (arrival == nullptr || (ipPktInfo(packet)->flags & IP_PKT_OWN) != 0)
        return 1;
    if (Applies(arrival->filter, IP_FILTER_TYPE_TRAFFIC) &&
        ipFilterCheck(packet->data, packet->length, arrival->filter, half) == 0)
        return 0;
    // A datagram for a local interface meets that interface's traffic filter
    // too, afresh each time: such datagrams never take the cached path, and
    // nothing of the local interface's filter stays in the flow.
    const ipLogIntT *local = ipLocalIntOfAddress(ipHdrDestination(packet->data));
    if (local == nullptr || local == arrival || !Applies(local->filter, IP_FILTER_TYPE_TRAFFIC))
        return 1;
    return ipFilterCheck(packet->data, packet->length, local->filter, nullptr) != 0 ? 1 : 0;
}

uint32_t ipgPolicyFilterApply(switchPktT *packet, const ipLogIntT *arrival, ipFlowHalfT *half)
{
    if (arrival == nullptr || !Applies(arrival->policyFilter, IP_FILTER_TYPE_POLICY))
        return 0;
    ipPktInfoT *info = ipPktInfo(packet);
    if ((info->flags & IP_PKT_POLICY_DONE) != 0) {
        // A half that met the filter itself keeps its policy (8 to 15 tell
        // the fast path to rewrite the header too).
        if (half != nullptr && half->policyFilter == nullptr)
            half->policy = info->priority;
        return info->priority % 8;
    }
    info->flags |= IP_PKT_POLICY_DONE;
    const uint32_t policy = ipFilterCheck(packet->data, packet->length, arrival->policyFilter, half);
    if (policy > POLICY_MAX_f) {
        // No policy: the type of service 0, also when the packet meets the
        // filter again on its way out.
        info->priority = 0;
        if (half != nullptr)
            half->policy = 0;
        return 0;
    }
    if (half != nullptr)
        half->policy = policy;
    if (policy >= POLICY_REWRITE_f)
        ipgTosRewrite(packet->data, policy % 8);
    info->priority = policy % 8;
    return info->priority;
}

void ipgPriorityFilterApply(switchPktT *packet, const ipLogIntT *out, ipFlowHalfT *half)
{
    ipPktInfoT *info = ipPktInfo(packet);
    if (out == nullptr || (info->flags & IP_PKT_PRIORITY_DONE) != 0 ||
        !Applies(out->priorityFilter, IP_FILTER_TYPE_PRIORITY))
        return;
    info->flags |= IP_PKT_PRIORITY_DONE;
    info->priority = ipFilterCheck(packet->data, packet->length, out->priorityFilter, half);
    if (half != nullptr)
        half->txPriority = info->priority;
}

void ipgFlowTrafficCount(ipFlowHalfT *half, uint32_t passed)
{
    if (half->trafficEntry != nullptr)
        ++half->trafficEntry->matches;
    if (half->trafficFilter == nullptr)
        return;
    ++half->trafficFilter->requests;
    ++(passed != 0 ? half->trafficFilter->passes : half->trafficFilter->fails);
}

void ipgFlowPolicyPriorityCount(ipFlowHalfT *half, uint8_t *ip)
{
    CachedCount(half->policyFilter, half->policyEntry);
    if (half->policyFilter != nullptr && half->policy >= POLICY_REWRITE_f && half->policy <= POLICY_MAX_f)
        ipgTosRewrite(ip, half->policy % 8);
    CachedCount(half->priorityFilter, half->priorityEntry);
}

// The IP flow table: a fixed population of flows in least-recently-used
// order, a hash of 2048 buckets, the routes' back-references to the flows
// that cached them, the no-route list and the invalidations.
#include <array>
#include <new>

#include "ipgflow.h"
#include "ipgip.h"
#include "ipgroute.h"
#include "sys.h"

namespace {

constexpr uint32_t LRU_MOVE_EVERY_f = 64;

std::array<ipFlowT *, IP_FLOW_BUCKETS> buckets_f{};
ipFlowT lru_f{};                 // sentinel of the circular flow list
ipFlowT *noRouteFirst_f = nullptr;
uint32_t maximum_f = 0;
uint32_t population_f = 0;
uint32_t routeRefs_f = 0;

// The flow list is empty (its sentinel pointing at itself) before the first set-up.
void sentinel_f()
{
    if (lru_f.lruNext == nullptr)
        lru_f.lruNext = lru_f.lruPrev = &lru_f;
}

uint32_t hashOf_f(uint32_t a, uint32_t b, uint32_t protocol, uint32_t portA, uint32_t portB)
{
    return a + b + protocol + portA + portB;
}

void lruUnlink_f(ipFlowT *flow)
{
    flow->lruPrev->lruNext = flow->lruNext;
    flow->lruNext->lruPrev = flow->lruPrev;
}

void lruPushHead_f(ipFlowT *flow)
{
    flow->lruNext = lru_f.lruNext;
    flow->lruPrev = &lru_f;
    lru_f.lruNext->lruPrev = flow;
    lru_f.lruNext = flow;
}

void lruPushTail_f(ipFlowT *flow)
{
    flow->lruPrev = lru_f.lruPrev;
    flow->lruNext = &lru_f;
    lru_f.lruPrev->lruNext = flow;
    lru_f.lruPrev = flow;
}

void bucketUnlink_f(ipFlowT *flow)
{
    if (flow->hashPrev != nullptr)
        flow->hashPrev->hashNext = flow->hashNext;
    else if (buckets_f[flow->hash % IP_FLOW_BUCKETS] == flow)
        buckets_f[flow->hash % IP_FLOW_BUCKETS] = flow->hashNext;
    if (flow->hashNext != nullptr)
        flow->hashNext->hashPrev = flow->hashPrev;
}

void noRouteAdd_f(ipFlowT *flow)
{
    if (flow->onNoRouteList)
        return;
    flow->noRoutePrev = nullptr;
    flow->noRouteNext = noRouteFirst_f;
    if (noRouteFirst_f != nullptr)
        noRouteFirst_f->noRoutePrev = flow;
    noRouteFirst_f = flow;
    flow->onNoRouteList = true;
}

void noRouteRemove_f(ipFlowT *flow)
{
    if (!flow->onNoRouteList)
        return;
    if (flow->noRoutePrev != nullptr)
        flow->noRoutePrev->noRouteNext = flow->noRouteNext;
    else
        noRouteFirst_f = flow->noRouteNext;
    if (flow->noRouteNext != nullptr)
        flow->noRouteNext->noRoutePrev = flow->noRoutePrev;
    flow->noRouteNext = flow->noRoutePrev = nullptr;
    flow->onNoRouteList = false;
}

// Takes a route's reference to a flow off the route's list and frees it.
void refUnlink_f(ipFlowRefT *ref)
{
    (ref->prev != nullptr ? ref->prev->next : ref->route->flowRefs) = ref->next;
    if (ref->next != nullptr)
        ref->next->prev = ref->prev;
    delete ref;
    --routeRefs_f;
}

bool inUse_f(const ipFlowT *flow) { return flow->state != IP_FLOW_UNUSED && flow->state != IP_FLOW_RELEASED; }

template <typename matchT>
void releaseMatching_f(matchT match)
{
    sentinel_f();
    for (ipFlowT *flow = lru_f.lruNext; flow != &lru_f; flow = flow->lruNext) {
        if (inUse_f(flow) && match(flow))
            ipFlowRelease(flow, 1, 1);
    }
}

ipFlowT *flowCreate_f()
{
    auto *flow = new (std::nothrow) ipFlowT{};
    if (flow != nullptr)
        ipFlowReset(flow);
    return flow;
}

}  // namespace

void ipFlowReset(ipFlowT *flow)
{
    ipFlowT *lruNext = flow->lruNext;
    ipFlowT *lruPrev = flow->lruPrev;
    ipFlowT *hashNext = flow->hashNext;
    ipFlowT *hashPrev = flow->hashPrev;
    const uint32_t state = flow->state;
    const uint32_t lastLog[2] = {flow->half[0].lastLogTime, flow->half[1].lastLogTime};
    const uint32_t packets[2] = {flow->half[0].packets, flow->half[1].packets};
    *flow = ipFlowT{};
    flow->lruNext = lruNext;
    flow->lruPrev = lruPrev;
    flow->hashNext = hashNext;
    flow->hashPrev = hashPrev;
    flow->state = state;
    for (uint32_t h = 0; h < 2; ++h) {
        flow->half[h].lastLogTime = lastLog[h];
        flow->half[h].packets = packets[h];
        flow->half[h].txPriority = 2;
        flow->half[h].inIpIntIndex = 0xFFFFFFFF;
    }
}

void ipFlowRouteLinkAdd(ipFlowT *flow, uint32_t half, ipRouteT *route)
{
    if (half < 1 || half > 2)
        return;
    auto *ref = new (std::nothrow) ipFlowRefT{};
    if (ref == nullptr)
        return;
    ref->flow = flow;
    ref->halfIndex = half;
    ref->route = route;
    ref->next = route->flowRefs;
    if (route->flowRefs != nullptr)
        route->flowRefs->prev = ref;
    route->flowRefs = ref;
    ++routeRefs_f;
    // A half refers to one route: an earlier reference goes.
    ipFlowHalfT &target = flow->half[half - 1];
    if (target.routeRef != nullptr)
        refUnlink_f(target.routeRef);
    target.routeRef = ref;
}

uint32_t ipFlowRouteRefCount() { return routeRefs_f; }

// Each half holds its reference: taking it off its route's list is quick
// however many flows share the route.
void ipFlowRouteLinkRemove(ipFlowT *flow)
{
    for (ipFlowHalfT &half : flow->half) {
        if (half.routeRef != nullptr)
            refUnlink_f(half.routeRef);
        half.routeRef = nullptr;
        half.route = nullptr;
    }
}

void ipFlowRelease(ipFlowT *flow, uint32_t unlink, uint32_t clearLinks)
{
    flow->state = IP_FLOW_RELEASED;
    if (unlink != 0) {
        bucketUnlink_f(flow);
        if (clearLinks != 0)
            flow->hashNext = flow->hashPrev = nullptr;
    }
    for (ipFlowHalfT &half : flow->half) {
        half.packets = 0;
        half.lastLogTime = sysUptimeTicksGet();
    }
    noRouteRemove_f(flow);
    ipFlowRouteLinkRemove(flow);
    ipFlowReset(flow);
    flow->state = IP_FLOW_RELEASED;
}

void ipFlowTableInit()
{
    // A table made again gives its flows back first.
    sentinel_f();
    while (population_f > 0) {
        ipFlowT *flow = lru_f.lruPrev;
        ipFlowRelease(flow, 1, 1);
        lruUnlink_f(flow);
        delete flow;
        --population_f;
    }
    buckets_f.fill(nullptr);
    lru_f.lruNext = lru_f.lruPrev = &lru_f;
    noRouteFirst_f = nullptr;
    maximum_f = 0;
    ipFlowTableResize(IP_FLOW_DEFAULT_MAX);
}

void ipFlowTableResize(uint32_t maximum)
{
    sentinel_f();
    while (population_f > maximum) {
        ipFlowT *flow = lru_f.lruPrev;
        // Every reference to the flow goes with it: bucket, routes, no-route list.
        ipFlowRelease(flow, 1, 1);
        lruUnlink_f(flow);
        delete flow;
        --population_f;
    }
    while (population_f < maximum) {
        ipFlowT *flow = flowCreate_f();
        if (flow == nullptr)
            break;
        lruPushTail_f(flow);
        ++population_f;
    }
    maximum_f = maximum;
}

uint32_t ipFlowTableMax() { return maximum_f; }

uint32_t ipFlowInUseCount()
{
    sentinel_f();
    uint32_t count = 0;
    for (const ipFlowT *flow = lru_f.lruNext; flow != nullptr && flow != &lru_f; flow = flow->lruNext)
        count += inUse_f(flow) ? 1 : 0;
    return count;
}

const ipFlowT *ipFlowNext(const ipFlowT *flow)
{
    sentinel_f();
    const ipFlowT *next = flow == nullptr ? lru_f.lruNext : flow->lruNext;
    return next == nullptr || next == &lru_f ? nullptr : next;
}

void ipFlowPortsOf(const uint8_t *ip, uint32_t *sourcePort, uint32_t *destinationPort)
{
    *sourcePort = *destinationPort = 0;
    const uint32_t header = (ip[0] & 0x0Fu) * 4;
    const uint32_t total = static_cast<uint32_t>(ip[2] << 8 | ip[3]);
    if ((((ip[6] & 0x1F) << 8) | ip[7]) != 0 || total < header)
        return;
    const uint32_t payload = total - header;
    const uint8_t *l4 = ip + header;
    switch (ip[9]) {
    case 1:
        if (payload >= 4) {
            *sourcePort = l4[0];
            *destinationPort = l4[1];
        }
        return;
    case 6:
        if (payload < 20 || (l4[12] >> 4) < 5 || (l4[12] >> 4) * 4u > payload)
            return;
        break;
    case 17:
        if (payload < 8)
            return;
        break;
    default:
        return;
    }
    *sourcePort = static_cast<uint32_t>(l4[0] << 8 | l4[1]);
    *destinationPort = static_cast<uint32_t>(l4[2] << 8 | l4[3]);
}

uint32_t ipFlowHalfValid(const ipFlowT *flow, uint32_t half)
{
    return inUse_f(flow) && (flow->state & (half == 1 ? IP_FLOW_HALF1 : IP_FLOW_HALF2)) != 0 ? 1 : 0;
}

void ipFlowHalfStart(ipFlowT *flow, uint32_t half, uint32_t inIpIntIndex)
{
    flow->state |= half == 1 ? IP_FLOW_HALF1 : IP_FLOW_HALF2;
    flow->half[half - 1].inIpIntIndex = inIpIntIndex;
}

ipFlowT *ipFlowFind(uint32_t source, uint32_t destination, uint32_t protocol, uint32_t sourcePort,
                    uint32_t destinationPort, uint32_t inIpIntIndex, uint32_t *half)
{
    const uint32_t hash = hashOf_f(source, destination, protocol, sourcePort, destinationPort);
    for (ipFlowT *flow = buckets_f[hash % IP_FLOW_BUCKETS]; flow != nullptr; flow = flow->hashNext) {
        if (flow->state == IP_FLOW_RELEASED || flow->hash != hash || flow->protocol != protocol)
            continue;
        const bool noPorts = sourcePort == 0 && destinationPort == 0;
        for (uint32_t h = 0; h < 2; ++h) {
            const bool forward = h == 0;
            const uint32_t a = forward ? source : destination;
            const uint32_t b = forward ? destination : source;
            const uint32_t pa = forward ? sourcePort : destinationPort;
            const uint32_t pb = forward ? destinationPort : sourcePort;
            if (flow->addrA != a || flow->addrB != b)
                continue;
            if (!noPorts && (flow->portA != pa || flow->portB != pb))
                continue;
            // Port-less traffic too: a half set up on one interface never
            // answers for packets of another, which must meet the checks.
            const uint32_t in = flow->half[h].inIpIntIndex;
            if (in != 0xFFFFFFFF && in != inIpIntIndex)
                continue;
            if (half != nullptr)
                *half = h + 1;
            if (++flow->hits % LRU_MOVE_EVERY_f == 0) {
                lruUnlink_f(flow);
                lruPushHead_f(flow);
            }
            return flow;
        }
    }
    return nullptr;
}

ipFlowT *ipFlowCreate(uint32_t source, uint32_t destination, uint32_t protocol, uint32_t sourcePort,
                      uint32_t destinationPort)
{
    sentinel_f();
    ipFlowT *flow = lru_f.lruPrev;
    if (flow == &lru_f)
        return nullptr;
    if (flow->state != IP_FLOW_UNUSED)
        ipFlowRelease(flow, 1, 1);
    flow->hash = hashOf_f(source, destination, protocol, sourcePort, destinationPort);
    flow->state = IP_FLOW_HALF1;
    flow->addrA = source;
    flow->addrB = destination;
    flow->portA = sourcePort;
    flow->portB = destinationPort;
    flow->protocol = protocol;
    ipFlowT *&bucket = buckets_f[flow->hash % IP_FLOW_BUCKETS];
    flow->hashPrev = nullptr;
    flow->hashNext = bucket;
    if (bucket != nullptr)
        bucket->hashPrev = flow;
    bucket = flow;
    lruUnlink_f(flow);
    lruPushHead_f(flow);
    return flow;
}

void ipFlowRouteSet(ipFlowT *flow, uint32_t half, ipRouteT *route)
{
    if (half < 1 || half > 2)
        return;
    ipFlowHalfT &target = flow->half[half - 1];
    flow->state |= half == 1 ? IP_FLOW_HALF1 : IP_FLOW_HALF2;
    if (route == nullptr) {
        target.decision = IP_FLOW_DECISION_NO_ROUTE;
        noRouteAdd_f(flow);
        return;
    }
    target.route = route;
    ipFlowRouteLinkAdd(flow, half, route);
}

void ipFlowFlushAll()
{
    sentinel_f();
    for (ipFlowT *flow = lru_f.lruNext; flow != nullptr && flow != &lru_f; flow = flow->lruNext) {
        if (inUse_f(flow))
            ipFlowRelease(flow, 0, 0);
        flow->hashNext = flow->hashPrev = nullptr;
    }
    buckets_f.fill(nullptr);
}

void ipFlowFlushByRoute(ipRouteT *route)
{
    while (route->flowRefs != nullptr)
        ipFlowRelease(route->flowRefs->flow, 1, 1);
}

void ipFlowFlushNoRoute()
{
    while (noRouteFirst_f != nullptr) {
        ipFlowT *flow = noRouteFirst_f;
        flow->half[0].dropCached = flow->half[1].dropCached = 0;
        ipFlowRelease(flow, 1, 1);
    }
}

void ipFlowFlushByIpInt(uint32_t index)
{
    releaseMatching_f([index](const ipFlowT *flow) {
        for (const ipFlowHalfT &half : flow->half) {
            if (half.inIpIntIndex == index ||
                (half.outLogInt != nullptr && half.outLogInt->ipInt != nullptr && half.outLogInt->ipInt->index == index))
                return true;
        }
        return false;
    });
}

void ipFlowFlushByLogInt(const ipLogIntT *logInt)
{
    releaseMatching_f([logInt](const ipFlowT *flow) {
        for (const ipFlowHalfT &half : flow->half) {
            if (half.inLogInt == logInt || half.outLogInt == logInt)
                return true;
        }
        return false;
    });
}

void ipFlowFlushByFilter(uint32_t filter)
{
    releaseMatching_f([filter](const ipFlowT *flow) {
        for (const ipFlowHalfT &half : flow->half) {
            for (const ipLogIntT *logInt : {half.inLogInt, half.outLogInt}) {
                if (logInt != nullptr && (logInt->filter == filter || logInt->policyFilter == filter ||
                                          logInt->priorityFilter == filter))
                    return true;
            }
        }
        return false;
    });
}

void ipFlowFlushRpfFail()
{
    releaseMatching_f([](const ipFlowT *flow) {
        return flow->half[0].decision == IP_FLOW_DECISION_RPF_FAIL ||
               flow->half[1].decision == IP_FLOW_DECISION_RPF_FAIL;
    });
}

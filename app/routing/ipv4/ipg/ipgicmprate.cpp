// The ICMP error rate limit: a flood of datagrams that each draw an error
// (closed ports, expiring TTLs, oversized datagrams) draws a few errors per
// destination and a bounded number in all, so the flood costs the sender
// more than it costs the router.
#include <algorithm>
#include <iterator>

#include "ipgrx.h"
#include "sys.h"

namespace {

constexpr uint32_t TICKS_PER_SECOND_f = 100;
// A destination's bucket holds time: one error costs a second of it, and it
// fills to a burst's worth.
constexpr uint32_t HOST_COST_f = TICKS_PER_SECOND_f;
constexpr uint32_t HOST_FULL_f = IP_ICMP_HOST_BURST * HOST_COST_f;
constexpr uint32_t ALL_PER_TICK_f = IP_ICMP_ALL_PER_SECOND / TICKS_PER_SECOND_f;
static_assert(ALL_PER_TICK_f >= 1, "a tick brings at least one error's token");
// The destinations kept; one that finds its slot taken by another starts
// with a full bucket, which the bucket of all destinations still bounds.
constexpr uint32_t HOSTS_f = 64;
constexpr uint32_t HOST_SLOT_SHIFT_f = 26;
static_assert(HOSTS_f == 1u << (32 - HOST_SLOT_SHIFT_f), "a slot is the hash's top bits");

struct hostBucketT {
    uint32_t destination;
    uint32_t tokens;  // ticks
    uint32_t last;    // tick of the last refill
    bool used;
};

struct allBucketT {
    uint32_t tokens;  // errors
    uint32_t last;
};

hostBucketT hosts_f[HOSTS_f];
allBucketT all_f;

// Ticks since `last`, no more than `cap` (the clock may be far ahead).
uint32_t Elapsed(uint32_t now, uint32_t last, uint32_t cap)
{
    return std::min(now - last, cap);
}

void AllRefill(uint32_t now)
{
    // As many ticks as a tick's token each fills the bucket from empty.
    const uint32_t ticks = Elapsed(now, all_f.last, IP_ICMP_ALL_BURST);
    all_f.tokens = std::min(IP_ICMP_ALL_BURST, all_f.tokens + ticks * ALL_PER_TICK_f);
    all_f.last = now;
}

hostBucketT &HostRefilled(uint32_t destination, uint32_t now)
{
    hostBucketT &host = hosts_f[(destination * 2654435761u) >> HOST_SLOT_SHIFT_f];
    if (!host.used || host.destination != destination) {
        host = hostBucketT{destination, HOST_FULL_f, now, true};
        return host;
    }
    host.tokens = std::min(HOST_FULL_f, host.tokens + Elapsed(now, host.last, HOST_FULL_f));
    host.last = now;
    return host;
}

}  // namespace

void ipIcmpRateLimitInit()
{
    std::fill(std::begin(hosts_f), std::end(hosts_f), hostBucketT{});
    all_f = allBucketT{IP_ICMP_ALL_BURST, sysUptimeTicksGet()};
}

uint32_t ipIcmpRateLimitTake(uint32_t destination)
{
    const uint32_t now = sysUptimeTicksGet();
    AllRefill(now);
    if (all_f.tokens == 0) {
        ++ipIcmpCounters_g.outRateLimitAll;
        return 0;
    }
    hostBucketT &host = HostRefilled(destination, now);
    if (host.tokens < HOST_COST_f) {
        ++ipIcmpCounters_g.outRateLimitHost;
        return 0;
    }
    host.tokens -= HOST_COST_f;
    --all_f.tokens;
    return 1;
}

// What RSVP's data classifier costs the IPv4 forwarding path in process,
// ns per datagram: pre-built 64-byte UDP frames through ipRxLinkInput and
// ipService to the link output (a sink that frees the packet), as
// rx_path_bench does, out of VLAN 2 where RSVP is enabled. RSVP holds 1,000
// sessions (UDP to 198.19.0.1 .. 198.19.3.232, port 5000), each with an FF
// reservation on VLAN 2 for one sender whose flow stays within its rate.
// Two kinds of traffic:
//   - the 1,000 reserved flows, established (the flow cache's fast path;
//     each datagram is classified again and prioritised);
//   - 65,000 flows to as many far hosts, every datagram a flow's first:
//     the classifier's lookup runs on a full evaluation, and 1 in 65
//     finds its session.
// Each kind runs with RSVP disabled first; the enabled run carries
// "vs_rsvp_disabled", its time per datagram over the disabled one. Two
// more runs of the established flows have the proxy agent enabled:
//   - with 255 RESV entries and no PATH entry, so that no datagram has a
//     proxy session or could make one;
//   - with a PATH entry that every reserved flow matches, so that each
//     has a PATH proxy session (made by its first datagram, before the
//     clock starts) that each further datagram keeps alive, among the
//     path state and timers of 1,000 proxied senders.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "ip_rx_rig.h"
#include "ipgflow.h"
#include "rsvpint.h"

namespace {

constexpr uint32_t SESSIONS_f = 1000;
constexpr uint32_t SPREAD_FLOWS_f = 65000;
constexpr uint16_t SESSION_PORT_f = 5000;
constexpr uint16_t SENDER_PORT_f = 4000;
constexpr float RATE_f = 1e12f;  // bytes per second no run reaches

double disabledNs_f[2] = {0, 0};

uint32_t senderOf_f(uint32_t i)
{
    return 0xC6120100 | (2 + i % 250);
}

// RSVP enabled on VLAN 2 with one reservation per session; false when a
// record could not be made.
bool rsvpStart_f()
{
    rsvpInit();
    const ipIntT *out = ipIntGet(ipIntGetIndexByIfId(ipIfIdVlan(2)));
    rsvpInterfaceAdd(out->index, out->ifId, 0);
    const rsvpIfCodeT code = rsvpIfCode(out->index, 0, 0);
    rsvpInterfaceGet(code)->enabled = 1;
    if (rsvpEnable() != 0)
        return false;
    const rsvpTokenBucketT bucket{RATE_f, 1e6f, RATE_f, 64, 1500};
    for (uint32_t i = 0; i < SESSIONS_f; ++i) {
        rsvpSessionT *session = rsvpSessionCreate(IP_RX_RIG_FAR | (1 + i), 17, SESSION_PORT_f);
        rsvpTcStateT *tc = session != nullptr ? rsvpTcStateCreate(session, code, RSVP_STYLE_FF) : nullptr;
        if (tc == nullptr || rsvpFilterListAdd(tc->filterList, senderOf_f(i), SENDER_PORT_f) == nullptr)
            return false;
        rsvpFlowspecBuild(tc->flowspec, &bucket);
        // Only admitted reservations are policed; the rate is past what
        // admission grants, so the record is marked as admission would.
        tc->admitted = 1;
    }
    return true;
}

// RESV entries for sessions none of the flows belong to, leaving room for
// the PATH entry.
bool resvEntriesMake_f()
{
    for (uint32_t i = 0; i + 1 < RSVP_PROXY_ENTRY_MAX; ++i) {
        rsvpProxyEntryT entry{};
        std::snprintf(entry.name, sizeof entry.name, "r%03u", i);
        entry.type = RSVP_PROXY_TYPE_RESV;
        entry.sessionProtocol = 17;
        entry.sessionAddress = 0xC6140000 | i;  // 198.20.0.0/16: no flow's
        entry.sessionMask = 0xFFFFFFFF;
        entry.sessionPortLow = entry.sessionPortHigh = SESSION_PORT_f;
        entry.style = RSVP_STYLE_FF;
        entry.flowService = RSVP_SERVICE_CONTROLLED_LOAD;
        if (rsvpProxyEntryCreate(&entry) != 0)
            return false;
    }
    return true;
}

// A PATH entry every reserved flow matches, with the default timeout.
bool pathEntryMake_f()
{
    rsvpProxyEntryT entry{};
    std::snprintf(entry.name, sizeof entry.name, "path");
    entry.type = RSVP_PROXY_TYPE_PATH;
    entry.sessionProtocol = 17;
    entry.sessionAddress = IP_RX_RIG_FAR;
    entry.sessionMask = 0xFFFF0000;
    entry.sessionPortLow = entry.sessionPortHigh = SESSION_PORT_f;
    entry.senderMask = 0;
    entry.senderPortHigh = 0xFFFF;
    const uint32_t tspec[5] = {1000, 2000, 1000, 64, 1500};
    for (uint32_t i = 0; i < 5; ++i)
        entry.tspec[i] = tspec[i];
    entry.timeout = RSVP_PROXY_TIMEOUT_DEFAULT;
    return rsvpProxyEntryCreate(&entry) == 0;
}

std::vector<std::vector<uint8_t>> frames_f(uint32_t established)
{
    std::vector<std::vector<uint8_t>> frames;
    const uint32_t count = established != 0 ? SESSIONS_f : SPREAD_FLOWS_f;
    for (uint32_t i = 0; i < count; ++i)
        frames.push_back(IpRxRigFrame(senderOf_f(i), IP_RX_RIG_FAR | (1 + i)));
    return frames;
}

// range(0): 0 RSVP disabled, 1 enabled, 2 enabled with the proxy agent and
// RESV entries only, 3 the same with a PATH entry for every reserved flow
// (2 and 3 on established flows); range(1): 0 every datagram a flow's
// first, 1 established flows.
void BM_ForwardThroughClassifier(benchmark::State &state)
{
    const uint32_t mode = static_cast<uint32_t>(state.range(0));
    const uint32_t enabled = mode != 0 ? 1 : 0;
    const uint32_t established = static_cast<uint32_t>(state.range(1));
    rsvpEnabled_g = enabled;
    if (mode >= 2) {
        if (utlListCountGet(rsvpProxyList_g) == 0 && !resvEntriesMake_f()) {
            state.SkipWithError("no proxy entry could be made");
            return;
        }
        if (mode == 3 && rsvpProxyEntryFind("path") == nullptr && !pathEntryMake_f()) {
            state.SkipWithError("no PATH entry could be made");
            return;
        }
        rsvpProxyEnable();
    }
    ipFlowFlushAll();
    rsvpFlowBytes_g[0] = rsvpFlowBytes_g[1] = rsvpFlowBytes_g[2] = 0;
    const double ns = IpRxRigRun(state, frames_f(established));
    if (enabled == 0)
        disabledNs_f[established] = ns;
    else if (disabledNs_f[established] > 0)
        state.counters["vs_rsvp_disabled"] = ns / disabledNs_f[established];
    state.counters["ns_per_datagram"] = ns;
    if (ipRxRigSent_g != static_cast<uint64_t>(state.iterations()))
        state.SkipWithError("a datagram did not leave");
    // The reserved flows' datagrams are counted as conforming, the others as other traffic.
    if (enabled != 0 && (established != 0 ? rsvpFlowBytes_g[0] : rsvpFlowBytes_g[2]) == 0)
        state.SkipWithError("nothing was classified");
    if (mode == 3 && rsvpProxyCounters_g.currentPath != SESSIONS_f)
        state.SkipWithError("not every flow has its proxy session");
    if (mode == 3)
        state.counters["proxy_sessions"] = rsvpProxyCounters_g.currentPath;
}

BENCHMARK(BM_ForwardThroughClassifier)
    ->ArgNames({"rsvp", "established"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({3, 1});

}  // namespace

int main(int argc, char **argv)
{
    IpRxRigStart();
    if (!rsvpStart_f())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

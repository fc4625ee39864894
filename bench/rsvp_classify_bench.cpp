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
// "vs_rsvp_disabled", its time per datagram over the disabled one.
#include <benchmark/benchmark.h>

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

std::vector<std::vector<uint8_t>> frames_f(uint32_t established)
{
    std::vector<std::vector<uint8_t>> frames;
    const uint32_t count = established != 0 ? SESSIONS_f : SPREAD_FLOWS_f;
    for (uint32_t i = 0; i < count; ++i)
        frames.push_back(IpRxRigFrame(senderOf_f(i), IP_RX_RIG_FAR | (1 + i)));
    return frames;
}

// range(0): 0 RSVP disabled, 1 enabled; range(1): 0 every datagram a flow's first, 1 established flows.
void BM_ForwardThroughClassifier(benchmark::State &state)
{
    const uint32_t enabled = static_cast<uint32_t>(state.range(0));
    const uint32_t established = static_cast<uint32_t>(state.range(1));
    rsvpEnabled_g = enabled;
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
}

BENCHMARK(BM_ForwardThroughClassifier)
    ->ArgNames({"rsvp", "established"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1});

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

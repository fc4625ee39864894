// The cost of a traffic filter on the IPv4 receive path in process, ns per
// datagram: pre-built 64-byte UDP frames through ipRxLinkInput and
// ipService to the link output, whose transmit is a sink that frees the
// packet, as rx_path_bench does. The arrival interface has no filter, a
// 20-entry or a 255-entry traffic filter whose last entry (include all) is
// the one that matches; the others exclude sources that never send. Two
// kinds of traffic: every datagram a flow's first (the filter evaluated
// for each) and one established flow (the decision cached in the flow,
// only counted). Each run carries "vs_no_filter": its time per datagram
// over the same traffic without a filter (run first).
//
// With --side-by-side (as root) it runs instead the unit's filtered CPU
// path against Linux with nftables on forward_bench's rig (ip_filter_side.cpp).
//
//   ip_filter_bench [benchmark options] | --side-by-side
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ip_filter_side.h"
#include "ip_rx_rig.h"
#include "ipgfilt.h"
#include "ipgflow.h"

namespace {

constexpr uint32_t SILENT_f = 0xC6128000;   // 198.18.128.0/17: the excluded sources
constexpr uint32_t FILTER_f = 150;

// ns per datagram without a filter, by kind of traffic (0 first packets, 1 established).
double unfilteredNs_f[2] = {0, 0};

ipFilterEntryT entry_f(uint32_t source, uint32_t mask, uint8_t action)
{
    ipFilterEntryT e{};
    e.source = {source, mask, 0, 0, 0, 1};
    e.destination = {0, 0, 0, 0, 0, 1};
    e.protocolAny = 1;
    e.protocol = IP_FILTER_PROTOCOL_ANY;
    e.action = action;
    e.options = IP_FILTER_OPTIONS_ANY;
    e.size = IP_FILTER_SIZE_ANY;
    e.icmpType = e.icmpCode = IP_FILTER_ICMP_ANY;
    e.number = IP_FILTER_ENTRY_APPEND;
    ipFilterPatternsCheck(&e, 0);
    return e;
}

// The arrival's filter: `entries` of them, the last including everything;
// 0 takes the filter away.
bool filterSet_f(uint32_t entries)
{
    ipFilterDeleteAll();
    ipRxRigArrival_g->filter = IP_FILTER_NONE;
    if (entries != 0) {
        ipFilterTypeSet(FILTER_f, IP_FILTER_TYPE_TRAFFIC);
        for (uint32_t i = 0; i + 1 < entries; ++i) {
            const ipFilterEntryT excluded = entry_f(SILENT_f | (i << 4), 0xFFFFFFF0, IP_FILTER_ACTION_EXCLUDE);
            if (ipFilterEntryAdd(&excluded, FILTER_f, IP_FILTER_ENTRY_APPEND) == 0)
                return false;
        }
        const ipFilterEntryT all = entry_f(0, 0, IP_FILTER_ACTION_INCLUDE);
        if (ipFilterEntryAdd(&all, FILTER_f, IP_FILTER_ENTRY_APPEND) == 0)
            return false;
        ipRxRigArrival_g->filter = FILTER_f;
    }
    ipFlowFlushAll();
    ipFilterUseUpdate();
    return ipFilterEntryCount(FILTER_f) == entries;
}

// range(0): entries (0 none); range(1): 0 every datagram a flow's first, 1 one established flow.
void BM_ReceiveThroughFilter(benchmark::State &state)
{
    const uint32_t entries = static_cast<uint32_t>(state.range(0));
    const uint32_t established = static_cast<uint32_t>(state.range(1));
    if (!filterSet_f(entries)) {
        state.SkipWithError("the filter could not be made");
        return;
    }
    const std::vector<std::vector<uint8_t>> frames = IpRxRigSpread(established != 0 ? 1 : 65000);
    const double ns = IpRxRigRun(state, frames);
    if (entries == 0)
        unfilteredNs_f[established] = ns;
    else if (unfilteredNs_f[established] > 0)
        state.counters["vs_no_filter"] = ns / unfilteredNs_f[established];
    state.counters["ns_per_datagram"] = ns;
    if (ipRxRigSent_g != static_cast<uint64_t>(state.iterations()))
        state.SkipWithError("a datagram did not leave");
    filterSet_f(0);
}

BENCHMARK(BM_ReceiveThroughFilter)
    ->ArgNames({"entries", "established"})
    ->Args({0, 0})
    ->Args({20, 0})
    ->Args({255, 0})
    ->Args({0, 1})
    ->Args({20, 1})
    ->Args({255, 1});

}  // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::string(argv[1]) == "--side-by-side")
        return IpFilterSideBySide();
    IpRxRigStart();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

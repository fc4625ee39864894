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

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "ip.h"
#include "ipg.h"
#include "ipgfilt.h"
#include "ipgflow.h"
#include "ipgip.h"
#include "ipgipint.h"
#include "ipgoutput.h"
#include "ipgroute.h"
#include "ipgrx.h"
#include "ip_filter_side.h"
#include "mono.h"
#include "sys.h"

namespace {

constexpr uint32_t OWN1_f = 0xC6120101;     // 198.18.1.1/24 on VLAN 1
constexpr uint32_t OWN2_f = 0xC6120201;     // 198.18.2.1/24 on VLAN 2
constexpr uint32_t NEXT_HOP_f = 0xC612020A; // 198.18.2.10
constexpr uint32_t FAR_f = 0xC6130000;      // 198.19.0.0/16 through it
constexpr uint32_t SILENT_f = 0xC6128000;   // 198.18.128.0/17: the excluded sources
constexpr uint32_t MASK24_f = 0xFFFFFF00;
constexpr uint32_t FILTER_f = 150;
constexpr uint8_t UNICAST_MAC_f[6] = {0x02, 0, 0, 0, 0, 1};

uint64_t sent_f = 0;
// ns per datagram without a filter, by kind of traffic (0 first packets, 1 established).
double unfilteredNs_f[2] = {0, 0};
ipLogIntT *arrival_f = nullptr;

void sink_f(switchPktT *packet, const ipLogIntT *, uint32_t)
{
    ++sent_f;
    monoAppBufferChainFree(packet);
}

ipLogIntT *vlanLogInt_f(uint32_t vid, uint32_t address)
{
    const interfaceIdT ifId = ipIfIdVlan(vid);
    const uint32_t index = ipIntIndexFind(ifId);
    auto *ipInt = new ipIntT{};
    ipInt->index = index;
    ipInt->ifId = ifId;
    ipInt->origin = IP_INT_ORIGIN_CONFIG;
    ipInt->linkUp = 1;
    ipInt->attached = 1;
    ipInt->logIntMax = IP_LOG_INT_MAX;
    ipgIp_g.table[index] = ipInt;
    ipgIntListAppend(ipInt);
    ++ipgIp_g.count;
    auto *logInt = new ipLogIntT{};
    logInt->ipInt = ipInt;
    logInt->enabled = 1;
    logInt->origin = IP_INT_ORIGIN_CONFIG;
    logInt->address = address;
    logInt->mask = MASK24_f;
    logInt->broadcastOnes = 1;
    logInt->filter = logInt->policyFilter = logInt->priorityFilter = IP_FILTER_NONE;
    ipInt->logInts[0] = logInt;
    ++ipInt->logIntCount;
    ipgLogListAppend(logInt);
    ipLogIntBroadcastRecompute(logInt);
    ipLogIntAddressTablesEnter(logInt);
    ipLogIntPrimaryUpdate(index);
    ipRouteAdd(address & MASK24_f, MASK24_f, 0, 1, IP_METRIC_NONE, index, 0, IP_PROTO_INTERFACE, 0, 0xFFFFFFFF, 0,
               IP_ROUTE_DIRECT, 0, 0, 0);
    return logInt;
}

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
    arrival_f->filter = IP_FILTER_NONE;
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
        arrival_f->filter = FILTER_f;
    }
    ipFlowFlushAll();
    ipFilterUseUpdate();
    return ipFilterEntryCount(FILTER_f) == entries;
}

std::vector<uint8_t> frame_f(uint32_t source, uint32_t destination)
{
    std::vector<uint8_t> bytes(64);
    ipHeaderBuild(bytes.data(), 64, 17, source, destination, 0, 0);
    ipPut16(&bytes[20], 4000);
    ipPut16(&bytes[22], 5000);
    ipPut16(&bytes[24], 44);
    return bytes;
}

void receive_f(const std::vector<uint8_t> &bytes)
{
    switchPktT *packet = ipPktNew(100);
    std::memcpy(packet->data, bytes.data(), bytes.size());
    packet->length = static_cast<uint16_t>(bytes.size());
    packet->totalLength = static_cast<uint32_t>(bytes.size());
    ipRxLinkInput(packet, arrival_f->ipInt->index, 3, UNICAST_MAC_f);
    ipService();
}

// `count` flows from distinct sources to distinct far hosts.
std::vector<std::vector<uint8_t>> spread_f(uint32_t count)
{
    std::vector<std::vector<uint8_t>> frames;
    for (uint32_t i = 0; i < count; ++i)
        frames.push_back(frame_f(0xC6120100 | (2 + i % 250), FAR_f | (1 + i)));
    return frames;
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
    const std::vector<std::vector<uint8_t>> frames = spread_f(established != 0 ? 1 : 65000);
    for (const std::vector<uint8_t> &frame : frames)
        receive_f(frame);  // the flows set up before the clock starts
    sent_f = 0;
    size_t at = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        receive_f(frames[at]);
        at = at + 1 == frames.size() ? 0 : at + 1;
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    if (entries == 0)
        unfilteredNs_f[established] = ns;
    else if (unfilteredNs_f[established] > 0)
        state.counters["vs_no_filter"] = ns / unfilteredNs_f[established];
    state.counters["ns_per_datagram"] = ns;
    if (sent_f != static_cast<uint64_t>(state.iterations()))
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
    monoAppBufferPoolCreate(4000);
    sysUtilitiesInitialise();
    ipgModuleInit();
    ipEnabledSet(1);
    arrival_f = vlanLogInt_f(1, OWN1_f);
    const ipLogIntT *out = vlanLogInt_f(2, OWN2_f);
    ipRouteAdd(FAR_f, 0xFFFF0000, NEXT_HOP_f, 1, IP_METRIC_NONE, out->ipInt->index, 0, IP_PROTO_STATIC, 0,
               0xFFFFFFFF, 0, IP_ROUTE_INDIRECT, IP_PREFERENCE_DEFAULT, 0, 0);
    ipLinkSinkSet(sink_f);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

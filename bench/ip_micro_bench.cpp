// The IPv4 core's inner steps against plain loops over the same bytes, in
// one run: the header checksum of a 20-byte header against a plain 16-bit
// word sum; the checksum adjusted for a TTL decrement against the header
// summed again; a UDP datagram checked and dispatched through the port
// registry (128 ports registered) against a copy and a scan of a port
// array; a datagram reassembled from 2 and from 8 fragments against the
// fragments' bytes copied into one buffer. Each IPv4 run carries
// "vs_plain": its time per operation over the plain loop's (the plain runs
// come first).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ip.h"
#include "ipg.h"
#include "ipgoutput.h"
#include "ipgrx.h"
#include "ipgutl.h"
#include "mono.h"
#include "sys.h"

namespace {

std::map<std::string, double> plainNs_f;

void ratio_f(benchmark::State &state, const std::string &name, double ns)
{
    const auto plain = plainNs_f.find(name);
    if (plain != plainNs_f.end() && plain->second > 0)
        state.counters["vs_plain"] = ns / plain->second;
}

double nsPer_f(std::chrono::steady_clock::time_point start, int64_t operations)
{
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    return operations > 0 ? ns / static_cast<double>(operations) : 0;
}

constexpr uint32_t SOURCE_f = 0xC612010A;
constexpr uint32_t DESTINATION_f = 0xC6120101;
constexpr uint16_t PORT_f = 5127;  // the last of the 128 registered

std::vector<uint8_t> datagram_f(uint32_t protocol, uint32_t dataLength)
{
    std::vector<uint8_t> bytes(20 + dataLength);
    for (size_t i = 20; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    ipHeaderBuild(bytes.data(), static_cast<uint32_t>(bytes.size()), protocol, SOURCE_f, DESTINATION_f, 0, 0);
    return bytes;
}

uint32_t wordSum_f(const uint8_t *bytes, uint32_t length)
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i + 1 < length; i += 2)
        sum += static_cast<uint32_t>(bytes[i]) << 8 | bytes[i + 1];
    return sum;
}

void BM_PlainHeaderSum(benchmark::State &state)
{
    const std::vector<uint8_t> bytes = datagram_f(17, 8);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(wordSum_f(bytes.data(), 20));
    plainNs_f["header"] = nsPer_f(start, state.iterations());
}

void BM_IpHeaderChecksum(benchmark::State &state)
{
    const std::vector<uint8_t> bytes = datagram_f(17, 8);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(ipChecksum(bytes.data(), 20));
    ratio_f(state, "header", nsPer_f(start, state.iterations()));
}

void BM_PlainTtlResum(benchmark::State &state)
{
    std::vector<uint8_t> bytes = datagram_f(17, 8);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        --bytes[8];
        bytes[10] = bytes[11] = 0;
        const uint16_t sum = ipChecksum(bytes.data(), 20);
        bytes[10] = static_cast<uint8_t>(sum >> 8);
        bytes[11] = static_cast<uint8_t>(sum);
        benchmark::DoNotOptimize(bytes.data());
    }
    plainNs_f["ttl"] = nsPer_f(start, state.iterations());
}

void BM_IpChecksumAdjust(benchmark::State &state)
{
    std::vector<uint8_t> bytes = datagram_f(17, 8);
    uint16_t field = static_cast<uint16_t>(bytes[10] << 8 | bytes[11]);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        --bytes[8];
        ipChecksumAdjust(&field, 0x0100);
        benchmark::DoNotOptimize(field);
    }
    ratio_f(state, "ttl", nsPer_f(start, state.iterations()));
}

// A UDP datagram of 64 data bytes to PORT_f, checksum 0.
std::vector<uint8_t> udpDatagram_f()
{
    std::vector<uint8_t> bytes = datagram_f(17, 8 + 64);
    ipPut16(&bytes[20], 4000);
    ipPut16(&bytes[22], PORT_f);
    ipPut16(&bytes[24], 8 + 64);
    ipPut16(&bytes[26], 0);
    return bytes;
}

uint32_t taken_f = 0;
uint32_t take_f(const uint8_t *ip, uint32_t, uint32_t, void *)
{
    taken_f += ipUdpDatagramOf(ip).length;
    return 1;
}

void BM_PlainPortScan(benchmark::State &state)
{
    const std::vector<uint8_t> bytes = udpDatagram_f();
    std::array<uint16_t, IP_UDP_REGISTRATION_MAX> ports{};
    for (uint32_t i = 0; i < ports.size(); ++i)
        ports[i] = static_cast<uint16_t>(PORT_f - IP_UDP_REGISTRATION_MAX + 1 + i);
    std::vector<uint8_t> copy(bytes.size());
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        const uint16_t port = ipGet16(&copy[22]);
        uint32_t found = 0;
        for (uint16_t each : ports)
            found += each == port ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    plainNs_f["udp"] = nsPer_f(start, state.iterations());
}

void BM_UdpDispatch(benchmark::State &state)
{
    const std::vector<uint8_t> bytes = udpDatagram_f();
    std::vector<ipUdpPortT *> opened;
    for (uint32_t i = 0; i < IP_UDP_REGISTRATION_MAX; ++i)
        opened.push_back(ipUdpOpen(take_f, 0, static_cast<uint16_t>(PORT_f - IP_UDP_REGISTRATION_MAX + 1 + i), "BENCH"));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        switchPktT *packet = ipPktFromData(bytes.data(), static_cast<uint32_t>(bytes.size()));
        ipUdpReceive(packet, 1, 0, nullptr, 1, nullptr);
    }
    ratio_f(state, "udp", nsPer_f(start, state.iterations()));
    for (ipUdpPortT *port : opened)
        ipUdpClose(port);
    benchmark::DoNotOptimize(taken_f);
}

// The fragments of a datagram of 8 * 184 data bytes cut into `count` pieces.
std::vector<std::vector<uint8_t>> fragments_f(uint32_t count, uint16_t identification)
{
    const std::vector<uint8_t> whole = datagram_f(17, 8 * 184);
    const uint32_t piece = (8 * 184) / count;
    std::vector<std::vector<uint8_t>> pieces;
    for (uint32_t k = 0; k < count; ++k) {
        std::vector<uint8_t> f(whole.begin(), whole.begin() + 20);
        f.insert(f.end(), whole.begin() + 20 + k * piece, whole.begin() + 20 + (k + 1) * piece);
        ipPut16(&f[2], static_cast<uint32_t>(f.size()));
        ipPut16(&f[4], identification);
        ipPut16(&f[6], (k + 1 < count ? 0x2000 : 0) | (k * piece) / 8);
        f[10] = f[11] = 0;
        ipPut16(&f[10], ipChecksum(f.data(), 20));
        pieces.push_back(f);
    }
    return pieces;
}

void plainReassembly_f(benchmark::State &state, uint32_t count)
{
    const std::vector<std::vector<uint8_t>> pieces = fragments_f(count, 1);
    std::vector<uint8_t> whole(20 + 8 * 184);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        uint32_t at = 20;
        for (const std::vector<uint8_t> &f : pieces) {
            std::memcpy(whole.data() + at, f.data() + 20, f.size() - 20);
            at += static_cast<uint32_t>(f.size() - 20);
        }
        benchmark::DoNotOptimize(whole.data());
    }
    plainNs_f["reasm" + std::to_string(count)] = nsPer_f(start, state.iterations());
}

void ipReassembly_f(benchmark::State &state, uint32_t count)
{
    std::vector<std::vector<std::vector<uint8_t>>> sets;
    for (uint16_t id = 0; id < 64; ++id)
        sets.push_back(fragments_f(count, id));
    uint32_t which = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (const std::vector<uint8_t> &f : sets[which]) {
            switchPktT *whole = ipReasmAdd(ipPktFromData(f.data(), static_cast<uint32_t>(f.size())));
            if (whole != nullptr)
                monoAppBufferChainFree(whole);
        }
        which = (which + 1) % sets.size();
    }
    ratio_f(state, "reasm" + std::to_string(count), nsPer_f(start, state.iterations()));
}

void BM_PlainReassembly2(benchmark::State &state) { plainReassembly_f(state, 2); }
void BM_PlainReassembly8(benchmark::State &state) { plainReassembly_f(state, 8); }
void BM_IpReassembly2(benchmark::State &state) { ipReassembly_f(state, 2); }
void BM_IpReassembly8(benchmark::State &state) { ipReassembly_f(state, 8); }

BENCHMARK(BM_PlainHeaderSum);
BENCHMARK(BM_IpHeaderChecksum);
BENCHMARK(BM_PlainTtlResum);
BENCHMARK(BM_IpChecksumAdjust);
BENCHMARK(BM_PlainPortScan);
BENCHMARK(BM_UdpDispatch);
BENCHMARK(BM_PlainReassembly2);
BENCHMARK(BM_IpReassembly2);
BENCHMARK(BM_PlainReassembly8);
BENCHMARK(BM_IpReassembly8);

}  // namespace

int main(int argc, char **argv)
{
    monoAppBufferPoolCreate(4000);
    sysUtilitiesInitialise();
    ipgModuleInit();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

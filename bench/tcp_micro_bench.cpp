// TCP's two inner loops against plain loops doing the same work, in one
// run: the checksum of a 1460-byte segment with its pseudo-header against a
// plain 16-bit word sum of the same bytes, and one tick of the delta timer
// list holding a timer of each of 1500 TCBs (one of them restarted each
// tick with 1 to 3000 ticks, expiries handled as output events) against a
// countdown array of 1500 entries decremented every tick with the same
// restarts. Each TCP run carries "vs_plain": its time per operation over the
// plain loop's (the plain runs come first).
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "ipgoutput.h"
#include "mono.h"
#include "snmp_mib.h"
#include "sys.h"
#include "tcpint.h"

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

std::vector<uint8_t> segment_f()
{
    constexpr uint32_t DATA = 1460;
    std::vector<uint8_t> bytes(20 + 20 + DATA);
    ipHeaderBuild(bytes.data(), static_cast<uint32_t>(bytes.size()), IP_PROTOCOL_TCP, 0xC6120101, 0xC612010A, 0, 0);
    for (size_t i = 40; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    bytes[32] = 5 << 4;
    return bytes;
}

void BM_PlainWordSum(benchmark::State &state)
{
    const std::vector<uint8_t> bytes = segment_f();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        uint32_t sum = 0;
        for (size_t i = 20; i + 1 < bytes.size(); i += 2)
            sum += static_cast<uint32_t>(bytes[i]) << 8 | bytes[i + 1];
        benchmark::DoNotOptimize(sum);
    }
    plainNs_f["checksum"] = nsPer_f(start, state.iterations());
}

void BM_TcpChecksum(benchmark::State &state)
{
    const std::vector<uint8_t> bytes = segment_f();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(tcpChecksum(bytes.data()));
    ratio_f(state, "checksum", nsPer_f(start, state.iterations()));
}

void BM_PlainCountdowns(benchmark::State &state)
{
    std::vector<int32_t> left(TCP_TCB_MAX);
    for (uint32_t i = 0; i < TCP_TCB_MAX; ++i)
        left[i] = static_cast<int32_t>(1 + sysRandomGet(2999));
    uint32_t expired = 0;
    int64_t ticks = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int32_t &entry : left)
            if (entry > 0 && --entry == 0)
                ++expired;
        left[static_cast<size_t>(ticks) % TCP_TCB_MAX] = static_cast<int32_t>(1 + sysRandomGet(2999));
        ++ticks;
    }
    benchmark::DoNotOptimize(expired);
    plainNs_f["timers"] = nsPer_f(start, ticks);
}

void BM_TcpTimerList(benchmark::State &state)
{
    std::vector<tcpTcbT *> tcbs;
    for (uint32_t port = 1; port <= TCP_TCB_MAX; ++port) {
        uint32_t local = 0;
        uint32_t remote = 0;
        tcbs.push_back(TCP_Open(port, &local, 0, &remote, 1024, 0, nullptr, nullptr, nullptr, nullptr, 0));
        // A listener's PERSIST event changes nothing: it measures the list alone.
        tcpTimerStart(tcbs.back(), TCP_EV_PERSIST, 1 + sysRandomGet(2999));
    }
    int64_t ticks = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        tcpWork_g = tcpWork_g | TCP_WORK_TICK;
        tcpService();
        while (tcpWork_g != 0)
            tcpService();
        tcpTimerStart(tcbs[static_cast<size_t>(ticks) % TCP_TCB_MAX], TCP_EV_PERSIST, 1 + sysRandomGet(2999));
        ++ticks;
    }
    ratio_f(state, "timers", nsPer_f(start, ticks));
    tcpInit();
}

BENCHMARK(BM_PlainWordSum);
BENCHMARK(BM_TcpChecksum);
BENCHMARK(BM_PlainCountdowns);
BENCHMARK(BM_TcpTimerList);

}  // namespace

int main(int argc, char **argv)
{
    monoAppBufferPoolCreate(4000);
    sysUtilitiesInitialise();
    snmpMibInit();
    tcpInit();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

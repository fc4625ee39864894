// TCP talking to itself through its loopback delivery: an active open to
// one of the router's own addresses and the listener's connection, 8 MB
// sent one way with buffer sizes 1024 (stream user) and 5840, 10000 and
// 17520 (packet users). Each run reports MB/s, main-loop passes per MB and
// "vs_iperf3": Linux loopback's MB/s (iperf3 -c 127.0.0.1 -w <same size>,
// run in the same benchmark) over TCP's. No ticks pass: nothing is lost.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ipgip.h"
#include "ipgpktinfo.h"
#include "mono.h"
#include "snmp_mib.h"
#include "sys.h"
#include "tcpint.h"

namespace {

constexpr uint32_t OWN_f = 0xC6120101;
constexpr uint32_t TOTAL_f = 8 * 1024 * 1024;
constexpr uint32_t PORT_f = 5001;
uint64_t received_f = 0;

void serverData_f(tcpTcbT *tcb)
{
    if ((tcb->openFlags & TCP_FLAG_PACKET) != 0) {
        uint32_t length = 0;
        while (switchPktT *chain = TCP_ReceivePacket(tcb, &length)) {
            received_f += length;
            monoAppBufferChainFree(chain);
        }
        return;
    }
    uint8_t buffer[TCP_STREAM_BUFFER_MAX];
    uint32_t urgent = 0;
    for (int32_t n = TCP_ReceiveData(tcb, buffer, sizeof buffer, &urgent); n > 0;
         n = TCP_ReceiveData(tcb, buffer, sizeof buffer, &urgent))
        received_f += static_cast<uint32_t>(n);
}

// One piece of the client's data: stream bytes, or a packet of up to one
// buffer's worth.
void clientSend_f(tcpTcbT *tcb, uint64_t *sent)
{
    static uint8_t data[1400] = {};
    while (*sent < TOTAL_f && tcpTcbValid(tcb) && tcb->tcpConnState == TCP_STATE_ESTABLISHED) {
        const uint32_t space = TCP_SendSpaceGet(tcb);
        if ((tcb->openFlags & TCP_FLAG_PACKET) == 0) {
            const int32_t n = TCP_SendData(tcb, data, space < sizeof data ? space : sizeof data, 0);
            if (n <= 0)
                return;
            *sent += static_cast<uint32_t>(n);
            continue;
        }
        const uint32_t size = space < sizeof data ? space : sizeof data;
        if (size == 0)
            return;
        switchPktT *packet = ipPktNew(64);
        packet->length = static_cast<uint16_t>(size);
        if (TCP_SendPacket(tcb, packet) <= 0) {
            monoAppBufferFree(packet);
            return;
        }
        *sent += size;
    }
}

// Linux loopback's MB/s for the window size, 0 when iperf3 cannot be run.
double iperf3_f(uint32_t window)
{
    char command[256];
    std::snprintf(command, sizeof command,
                  "iperf3 -s -1 -p %u >/dev/null 2>&1 & sleep 0.3; iperf3 -c 127.0.0.1 -p %u -w %u -n %u -J 2>/dev/null",
                  PORT_f, PORT_f, window, TOTAL_f);
    FILE *pipe = popen(command, "r");
    if (pipe == nullptr)
        return 0;
    std::string output;
    char chunk[4096];
    while (size_t n = std::fread(chunk, 1, sizeof chunk, pipe))
        output.append(chunk, n);
    pclose(pipe);
    const size_t at = output.find("\"sum_received\"");
    const size_t bits = at == std::string::npos ? at : output.find("\"bits_per_second\":", at);
    if (bits == std::string::npos)
        return 0;
    return std::strtod(output.c_str() + bits + 18, nullptr) / 8 / (1024 * 1024);
}

void BM_TcpLoopback(benchmark::State &state)
{
    const auto size = static_cast<uint32_t>(state.range(0));
    const uint32_t flags = size > TCP_STREAM_BUFFER_MAX ? TCP_FLAG_PACKET : 0;
    double seconds = 0;
    uint64_t passes = 0;
    for (auto _ : state) {
        tcpInit();
        uint32_t local = 0;
        uint32_t remote = 0;
        TCP_Open(PORT_f, &local, 0, &remote, size, 0, serverData_f, nullptr, nullptr, nullptr, flags);
        remote = OWN_f;
        tcpTcbT *client = TCP_Open(0, &local, PORT_f, &remote, size, 0, nullptr, nullptr, nullptr, nullptr, flags);
        while (tcpWork_g != 0 && client->tcpConnState != TCP_STATE_ESTABLISHED)
            tcpService();
        received_f = 0;
        uint64_t sent = 0;
        const auto start = std::chrono::steady_clock::now();
        while (received_f < TOTAL_f && tcpTcbValid(client)) {
            clientSend_f(client, &sent);
            if (tcpWork_g == 0)
                break;
            tcpService();
            ++passes;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (received_f < TOTAL_f)
            state.SkipWithError("the transfer stalled");
    }
    const double megabytes = static_cast<double>(TOTAL_f) / (1024 * 1024) * static_cast<double>(state.iterations());
    const double rate = seconds > 0 ? megabytes / seconds : 0;
    state.counters["MB_per_s"] = rate;
    state.counters["passes_per_MB"] = megabytes > 0 ? static_cast<double>(passes) / megabytes : 0;
    const double linux = iperf3_f(size);
    if (linux > 0 && rate > 0)
        state.counters["vs_iperf3"] = linux / rate;
}

BENCHMARK(BM_TcpLoopback)->Arg(1024)->Arg(5840)->Arg(10000)->Arg(17520)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    monoAppBufferPoolCreate(4000);
    sysUtilitiesInitialise();
    snmpMibInit();
    ipgipInit();
    ipIntConfigT config = ipIntConfigDefault(IP_IF_ID_LOCAL, 1);
    config.address = OWN_f;
    config.mask = 0xFFFFFFFF;
    ipLogIntAdd(&config, IP_INT_ORIGIN_CONFIG, nullptr);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

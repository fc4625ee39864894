// The hand-off between Main and an application thread against a plain
// semaphore ping-pong between two threads, measured in one run. One
// iteration is a round trip: Main resumes "CLI_Shell", which yields straight
// back. The references pass the turn the same way with the operating
// system layer's semaphores and with std::binary_semaphore. The shim run
// carries the counters "vs_os_sem" and "vs_std_sem": its time per round trip
// over that of each reference (the references run first).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <semaphore>
#include <string>
#include <thread>

#include "os.h"
#include "shim_thread.h"

namespace {

using clockT = std::chrono::steady_clock;

// The references' time per round trip, by counter name.
std::map<std::string, double> referenceNs_f;

double NsPerIteration(const benchmark::State &state, clockT::time_point start)
{
    const double ns = std::chrono::duration<double, std::nano>(clockT::now() - start).count();
    return ns / static_cast<double>(state.iterations());
}

// ---------------------------------------------------------------- references

// Two operating-system semaphores, the same kind the shim uses: Main
// releases `ping` and waits on `pong`; the peer does the reverse.
void BM_RoundTrip_OsSemaphore(benchmark::State &state)
{
    osObjectT ping = 0;
    osObjectT pong = 0;
    if (OsSemaphoreCreateCounting(0, &ping) != Success ||
        OsSemaphoreCreateCounting(0, &pong) != Success) {
        state.SkipWithError("no semaphore");
        return;
    }
    std::atomic<bool> stop{false};
    std::thread peer([&] {
        for (;;) {
            OsSemaphoreWait(ping);
            if (stop)
                return;
            OsSemaphoreRelease(pong);
        }
    });
    const clockT::time_point start = clockT::now();
    for (auto _ : state) {
        OsSemaphoreRelease(ping);
        OsSemaphoreWait(pong);
    }
    referenceNs_f["vs_os_sem"] = NsPerIteration(state, start);
    stop = true;
    OsSemaphoreRelease(ping);
    peer.join();
}

void BM_RoundTrip_StdSemaphore(benchmark::State &state)
{
    std::binary_semaphore ping{0};
    std::binary_semaphore pong{0};
    std::atomic<bool> stop{false};
    std::thread peer([&] {
        for (;;) {
            ping.acquire();
            if (stop)
                return;
            pong.release();
        }
    });
    const clockT::time_point start = clockT::now();
    for (auto _ : state) {
        ping.release();
        pong.acquire();
    }
    referenceNs_f["vs_std_sem"] = NsPerIteration(state, start);
    stop = true;
    ping.release();
    peer.join();
}

// ---------------------------------------------------------------- shim

// The thread yields back at once each time Main resumes it.
void YieldingEntry(uintptr_t argument)
{
    auto *record = reinterpret_cast<threadRecordT *>(argument);
    threadStartWait(record);
    for (;;)
        threadYield(record);
}

// "CLI_Shell", created once with the benchmark's thread as Main. The thread
// never ends: it stays parked in its yield when the program exits.
threadRecordT *CliThread()
{
    static threadRecordT *const record = [] {
        threadRecordT *made = nullptr;
        if (monoAppMainTaskSet() == FALSE)
            return made;
        threadCreate(THREAD_MODULE_CLI, YieldingEntry, THREAD_STACK_CLI, &made);
        return made;
    }();
    return record;
}

void BM_RoundTrip_Shim(benchmark::State &state)
{
    threadRecordT *record = CliThread();
    if (record == nullptr) {
        state.SkipWithError("no Main semaphores");
        return;
    }
    const clockT::time_point start = clockT::now();
    for (auto _ : state)
        threadResume(record);
    const double ns = NsPerIteration(state, start);
    for (const auto &[counter, referenceNs] : referenceNs_f)
        if (referenceNs > 0)
            state.counters[counter] = ns / referenceNs;
}

}  // namespace

// The references first: the shim run reads their times.
BENCHMARK(BM_RoundTrip_OsSemaphore)->UseRealTime();
BENCHMARK(BM_RoundTrip_StdSemaphore)->UseRealTime();
BENCHMARK(BM_RoundTrip_Shim)->UseRealTime();

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

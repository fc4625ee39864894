// The main loop's costs when nothing happens, measured in one run:
//   - an idle pass over 19 work rows, no framework event, no "CLI_Shell"
//     work, no 100 ms step owed, and an idle sleep that returns at once;
//   - the wake-up: Main asleep in monoAppIdleWait, woken by another task
//     calling monoAppIdleWake under the interrupt lock, timed from the call
//     to Main running again, against a wake through an eventfd watched by
//     epoll between two threads.
// The wake runs carry p50 and p99 (ns) as counters; the shim's also carries
// "vs_epoll", its mean over the reference's (the reference runs first).
#include <benchmark/benchmark.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "mono.h"
#include "mono_app_main.h"
#include "shim_thread.h"

namespace {

using clockT = std::chrono::steady_clock;

constexpr size_t workRows = 19;
// How long the waker lets Main settle into its sleep after it announced it,
// so that each wake finds Main really blocked.
constexpr auto settle = std::chrono::microseconds(20);
// A wake-up that has not come by then is not coming.
constexpr int wakeTimeoutMs = 1000;

// ---------------------------------------------------------------- idle pass

constexpr monoAppWorkRowT idleRow_f = {[] { return false; }, [] {}};

constexpr auto idleRows_f = [] {
    std::array<monoAppWorkRowT, workRows> rows{};
    rows.fill(idleRow_f);
    return rows;
}();

const monoAppLoopT idleLoop_f = {
    idleRows_f,
    [] { return false; },
    [] { return false; },
    [] {},
    [] { return false; },
    [] {},
    [] { return false; },
};

void BM_IdlePass(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(monoAppMainLoopPass(idleLoop_f));
}

// ---------------------------------------------------------------- wake-up

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               clockT::now().time_since_epoch())
        .count();
}

void Settle()
{
    const clockT::time_point until = clockT::now() + settle;
    while (clockT::now() < until) {
    }
}

// The latencies of one run: mean as the manual time, percentiles as counters.
class LatenciesT {
public:
    void Add(benchmark::State &state, int64_t ns)
    {
        samples_.push_back(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
    }
    double Mean() const
    {
        double sum = 0;
        for (const int64_t ns : samples_)
            sum += static_cast<double>(ns);
        return samples_.empty() ? 0 : sum / static_cast<double>(samples_.size());
    }
    void Report(benchmark::State &state)
    {
        if (samples_.empty())
            return;
        std::sort(samples_.begin(), samples_.end());
        state.counters["p50_ns"] = static_cast<double>(Percentile(50));
        state.counters["p99_ns"] = static_cast<double>(Percentile(99));
    }

private:
    int64_t Percentile(size_t percent) const
    {
        return samples_[(samples_.size() - 1) * percent / 100];
    }

    std::vector<int64_t> samples_;
};

double epollMeanNs_f = 0;

// The reference: Main announces it sleeps, then blocks in epoll_wait on an
// eventfd; the waker writes the eventfd.
void BM_Wake_Epoll(benchmark::State &state)
{
    const int event = eventfd(0, EFD_NONBLOCK);
    const int poll = epoll_create1(0);
    epoll_event watched{};
    watched.events = EPOLLIN;
    if (event < 0 || poll < 0 || epoll_ctl(poll, EPOLL_CTL_ADD, event, &watched) != 0) {
        state.SkipWithError("no eventfd or epoll");
        return;
    }
    std::atomic<bool> stop{false};
    std::atomic<uint32_t> waiting{0};
    std::atomic<int64_t> wokenAt{0};
    std::thread waker([&] {
        while (!stop) {
            if (waiting.load() == 0)
                continue;
            Settle();
            waiting = 0;
            wokenAt = NowNs();
            const uint64_t one = 1;
            if (write(event, &one, sizeof one) != sizeof one)
                return;
        }
    });
    LatenciesT latencies;
    for (auto _ : state) {
        waiting = 1;
        epoll_event ready{};
        if (epoll_wait(poll, &ready, 1, wakeTimeoutMs) != 1) {
            state.SkipWithError("no wake-up");
            break;
        }
        const int64_t running = NowNs();
        uint64_t count = 0;
        if (read(event, &count, sizeof count) != sizeof count) {
            state.SkipWithError("eventfd read");
            break;
        }
        latencies.Add(state, running - wokenAt.load());
    }
    stop = true;
    waker.join();
    close(poll);
    close(event);
    epollMeanNs_f = latencies.Mean();
    latencies.Report(state);
}

// Main sleeps in monoAppIdleWait; the waker, as the interrupt task does,
// takes the interrupt lock and calls monoAppIdleWake once Main waits.
void BM_Wake_Shim(benchmark::State &state)
{
    if (monoAppMainTaskSet() == FALSE) {
        state.SkipWithError("no Main semaphores");
        return;
    }
    std::atomic<bool> stop{false};
    std::atomic<int64_t> wokenAt{0};
    std::thread waker([&] {
        while (!stop) {
            if (monoAppWaitingWordGet() == 0)
                continue;
            Settle();
            monoAppIntLock();
            wokenAt = NowNs();
            monoAppIdleWake();
            monoAppIntUnlock();
        }
    });
    LatenciesT latencies;
    int64_t missed = 0;
    for (auto _ : state) {
        // A waker held up between seeing Main announce its sleep and Main's
        // last look at the idle word makes Main skip the sleep, as it must;
        // such a pass is not a wake-up, so Main sleeps again.
        for (;;) {
            monoAppIdleWordSet(1);
            if (monoAppIdleWait() != FALSE)
                break;
            ++missed;
        }
        latencies.Add(state, NowNs() - wokenAt.load());
    }
    stop = true;
    waker.join();
    state.counters["missed"] = static_cast<double>(missed);
    if (epollMeanNs_f > 0)
        state.counters["vs_epoll"] = latencies.Mean() / epollMeanNs_f;
    latencies.Report(state);
}

}  // namespace

BENCHMARK(BM_IdlePass);
// The reference first: the shim run reads its mean.
BENCHMARK(BM_Wake_Epoll)->UseManualTime();
BENCHMARK(BM_Wake_Shim)->UseManualTime();

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

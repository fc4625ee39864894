// Framework timers against libevent's timer heap, measured in one run:
// starting and stopping one timer while N others run, and expiring N due
// timers. The closing table gives framework time / libevent time.
#include <benchmark/benchmark.h>
#include <event2/event.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "svr_context.h"
#include "svr_event.h"
#include "svr_timer.h"

namespace {

constexpr uint64_t farAwayMs = 3'600'000;  // running timers that never fire here

uint64_t expired_f = 0;

void FrameworkFired(svrHandleT, uintptr_t) { ++expired_f; }
void LibeventFired(evutil_socket_t, short, void *) { ++expired_f; }

timeval ToTimeval(uint64_t ms)
{
    return {static_cast<time_t>(ms / 1000), static_cast<suseconds_t>(ms % 1000 * 1000)};
}

// A spread of periods for N timers, far in the future, latest first (the
// framework inserts an earliest timer at once, so setting up stays cheap).
uint64_t PeriodOf(int64_t index, int64_t count) { return farAwayMs + (count - index) * 7; }

// ---------------------------------------------------------------- framework

std::vector<svrHandleT> FrameworkTimers(int64_t count, uint64_t periodMs)
{
    std::vector<svrHandleT> timers(static_cast<size_t>(count));
    for (svrHandleT &timer : timers)
        TimerCreate(periodMs, FALSE, FrameworkFired, 0, &timer);
    return timers;
}

void FrameworkDelete(const std::vector<svrHandleT> &timers)
{
    for (const svrHandleT timer : timers)
        TimerDelete(timer);
}

void BM_StartStop_Framework(benchmark::State &state)
{
    const int64_t running = state.range(0);
    std::vector<svrHandleT> timers = FrameworkTimers(running, 0);
    for (int64_t i = 0; i < running; ++i) {
        TimerPeriodSet(timers[i], PeriodOf(i, running));
        TimerStart(timers[i]);
    }
    // The extra timer lands in the middle of the running ones.
    svrHandleT extra = 0;
    TimerCreate(PeriodOf(running / 2, running), FALSE, FrameworkFired, 0, &extra);
    for (auto _ : state) {
        TimerStart(extra);
        TimerStop(extra);
    }
    FrameworkDelete(timers);
    TimerDelete(extra);
}

void BM_Expire_Framework(benchmark::State &state)
{
    const int64_t count = state.range(0);
    std::vector<svrHandleT> timers = FrameworkTimers(count, 0);
    for (auto _ : state) {
        state.PauseTiming();
        for (const svrHandleT timer : timers)
            TimerStart(timer);
        expired_f = 0;
        state.ResumeTiming();
        while (expired_f < static_cast<uint64_t>(count)) {
            uint32_t handled = 0;
            SvrEventRunOne(TRUE, &handled);
        }
    }
    FrameworkDelete(timers);
    state.SetItemsProcessed(state.iterations() * count);
}

// ---------------------------------------------------------------- libevent

struct LibeventTimers {
    event_base *base = event_base_new();
    std::vector<event *> events;

    explicit LibeventTimers(int64_t count)
    {
        for (int64_t i = 0; i < count; ++i)
            events.push_back(evtimer_new(base, LibeventFired, nullptr));
    }
    ~LibeventTimers()
    {
        for (event *ev : events)
            event_free(ev);
        event_base_free(base);
    }
};

void BM_StartStop_Libevent(benchmark::State &state)
{
    const int64_t running = state.range(0);
    LibeventTimers timers(running + 1);
    for (int64_t i = 0; i < running; ++i) {
        const timeval period = ToTimeval(PeriodOf(i, running));
        evtimer_add(timers.events[i], &period);
    }
    event *extra = timers.events.back();
    const timeval period = ToTimeval(PeriodOf(running / 2, running));
    for (auto _ : state) {
        evtimer_add(extra, &period);
        evtimer_del(extra);
    }
}

void BM_Expire_Libevent(benchmark::State &state)
{
    const int64_t count = state.range(0);
    LibeventTimers timers(count);
    const timeval now{0, 0};
    for (auto _ : state) {
        state.PauseTiming();
        for (event *ev : timers.events)
            evtimer_add(ev, &now);
        expired_f = 0;
        state.ResumeTiming();
        while (expired_f < static_cast<uint64_t>(count))
            event_base_loop(timers.base, EVLOOP_ONCE);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// Framework time over libevent time for each operation and size.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            std::string name = run.benchmark_name();
            const bool framework = Replace(name, "_Framework", "");
            if (framework || Replace(name, "_Libevent", ""))
                (framework ? framework_ : libevent_)[name] = run.GetAdjustedCPUTime();
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-28s %12s\n", "operation/timers", "fw/libevent");
        for (const auto &[name, time] : framework_) {
            const auto other = libevent_.find(name);
            if (other != libevent_.end() && other->second > 0)
                std::printf("%-28s %12.2f\n", name.c_str(), time / other->second);
        }
    }

private:
    static bool Replace(std::string &name, const std::string &part, const std::string &by)
    {
        const size_t at = name.find(part);
        if (at == std::string::npos)
            return false;
        name.replace(at, part.size(), by);
        return true;
    }

    std::map<std::string, double> framework_;
    std::map<std::string, double> libevent_;
};

}  // namespace

BENCHMARK(BM_StartStop_Framework)->RangeMultiplier(10)->Range(100, 100'000);
BENCHMARK(BM_StartStop_Libevent)->RangeMultiplier(10)->Range(100, 100'000);
BENCHMARK(BM_Expire_Framework)->RangeMultiplier(10)->Range(100, 10'000);
BENCHMARK(BM_Expire_Libevent)->RangeMultiplier(10)->Range(100, 10'000);

int main(int argc, char **argv)
{
    // The framework's timers belong to a framework thread: this one.
    if (SvrThreadAdopt(SVR_THREAD_KIND_FRAMEWORK) != SVR_STATUS_SUCCESS) {
        std::fprintf(stderr, "timer_bench: the thread cannot become a framework thread\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

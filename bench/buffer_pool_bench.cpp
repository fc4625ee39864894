// The buffer pool against the C heap, measured in one run: taking and
// giving back one buffer, the same while another task takes and releases
// the interrupt lock at about 50 Hz and at about 10 kHz (as the interrupt
// task does), and giving back a chain of 100 buffers. Each pool run carries
// the counter "vs_malloc": its time per operation over that of malloc/free
// of a 2080-byte block (the reference runs come first).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/prctl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "mono.h"

namespace {

using clockT = std::chrono::steady_clock;

constexpr uint32_t poolBuffers = 1000;
constexpr int64_t chainLength = 100;

// The reference runs' time per operation, by operation.
std::map<std::string, double> mallocNs_f;

double NsSince(clockT::time_point start)
{
    return std::chrono::duration<double, std::nano>(clockT::now() - start).count();
}

// Records a reference run's time per operation.
void ReferenceSet(const std::string &operation, double nsPerOperation)
{
    mallocNs_f[operation] = nsPerOperation;
}

// Sets the ratio counter of a pool run, when its reference has run.
void RatioSet(benchmark::State &state, const std::string &operation, double nsPerOperation)
{
    const auto reference = mallocNs_f.find(operation);
    if (reference != mallocNs_f.end() && reference->second > 0)
        state.counters["vs_malloc"] = nsPerOperation / reference->second;
}

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(clockT::now().time_since_epoch())
        .count();
}

void ChainLinkSet(void *buffer, const void *next)
{
    const auto link = reinterpret_cast<uintptr_t>(next);
    std::memcpy(static_cast<uint8_t *>(buffer) + MONO_APP_BUFFER_CHAIN_OFFSET, &link, sizeof link);
}

void *ChainLinkGet(const void *buffer)
{
    uintptr_t link = 0;
    std::memcpy(&link, static_cast<const uint8_t *>(buffer) + MONO_APP_BUFFER_CHAIN_OFFSET,
                sizeof link);
    return reinterpret_cast<void *>(link);
}

// A task that takes and releases the interrupt lock `hz` times a second
// until it is destroyed; it reports the rate it reached.
class LockContenderT {
public:
    explicit LockContenderT(int64_t hz) : period_(std::chrono::nanoseconds(1'000'000'000 / hz))
    {
        thread_ = std::thread([this] { Run(); });
    }
    ~LockContenderT()
    {
        stop_ = true;
        thread_.join();
    }
    // Takes per second between the first and the last one.
    double Hz() const
    {
        const uint64_t taken = taken_.load();
        const double seconds = static_cast<double>(lastNs_.load() - firstNs_.load()) / 1e9;
        return taken > 1 && seconds > 0 ? static_cast<double>(taken - 1) / seconds : 0;
    }

private:
    void Run()
    {
        // The default 50 us slack would cap the rate well below 10 kHz.
        prctl(PR_SET_TIMERSLACK, 1UL);
        clockT::time_point next = clockT::now();
        while (!stop_) {
            monoAppIntLock();
            monoAppIntUnlock();
            const int64_t now = NowNs();
            if (taken_.load() == 0)
                firstNs_ = now;
            lastNs_ = now;
            taken_.fetch_add(1);
            next += period_;
            std::this_thread::sleep_until(next);
        }
    }

    const clockT::duration period_;
    std::atomic<bool> stop_{false};
    std::atomic<int64_t> firstNs_{0};
    std::atomic<int64_t> lastNs_{0};
    std::atomic<uint64_t> taken_{0};
    std::thread thread_;
};

// ---------------------------------------------------------------- reference

void BM_TakeFree_Malloc(benchmark::State &state)
{
    const clockT::time_point start = clockT::now();
    for (auto _ : state) {
        void *block = std::malloc(MONO_APP_BUFFER_SIZE);
        benchmark::DoNotOptimize(block);
        std::free(block);
    }
    ReferenceSet("take_free", NsSince(start) / static_cast<double>(state.iterations()));
}

// Frees 100 blocks chained through the same word as pool buffers are.
void BM_ChainFree_Malloc(benchmark::State &state)
{
    double ns = 0;
    for (auto _ : state) {
        void *first = nullptr;
        for (int64_t i = 0; i < chainLength; ++i) {
            void *block = std::malloc(MONO_APP_BUFFER_SIZE);
            ChainLinkSet(block, first);
            first = block;
        }
        const clockT::time_point start = clockT::now();
        for (void *block = first; block != nullptr;) {
            void *next = ChainLinkGet(block);
            std::free(block);
            block = next;
        }
        const double elapsed = NsSince(start);
        state.SetIterationTime(elapsed / 1e9);
        ns += elapsed;
    }
    ReferenceSet("chain_free", ns / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * chainLength);
}

// ---------------------------------------------------------------- pool

// Take and give back one buffer; range(0) is the rate in Hz at which another
// task takes the interrupt lock meanwhile (0: none).
void BM_TakeFree_Pool(benchmark::State &state)
{
    const int64_t hz = state.range(0);
    std::unique_ptr<LockContenderT> contender;
    if (hz > 0)
        contender = std::make_unique<LockContenderT>(hz);
    const clockT::time_point start = clockT::now();
    for (auto _ : state) {
        void *buffer = monoAppBufferGet();
        benchmark::DoNotOptimize(buffer);
        monoAppBufferFree(buffer);
    }
    RatioSet(state, "take_free", NsSince(start) / static_cast<double>(state.iterations()));
    if (contender)
        state.counters["lock_hz"] = contender->Hz();
}

void BM_ChainFree_Pool(benchmark::State &state)
{
    double ns = 0;
    for (auto _ : state) {
        void *first = nullptr;
        for (int64_t i = 0; i < chainLength; ++i) {
            void *buffer = monoAppBufferGet();
            ChainLinkSet(buffer, first);
            first = buffer;
        }
        const clockT::time_point start = clockT::now();
        monoAppBufferChainFree(first);
        const double elapsed = NsSince(start);
        state.SetIterationTime(elapsed / 1e9);
        ns += elapsed;
    }
    RatioSet(state, "chain_free", ns / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * chainLength);
}

}  // namespace

// The references first: the pool runs read their times.
BENCHMARK(BM_TakeFree_Malloc)->UseRealTime();
BENCHMARK(BM_ChainFree_Malloc)->UseManualTime();
BENCHMARK(BM_TakeFree_Pool)->ArgName("lock_hz")->Arg(0)->Arg(50)->Arg(10'000)->UseRealTime();
BENCHMARK(BM_ChainFree_Pool)->UseManualTime();

int main(int argc, char **argv)
{
    if (!monoAppBufferPoolCreate(poolBuffers)) {
        std::fprintf(stderr, "buffer_pool_bench: no memory for a pool of %u buffers\n",
                     poolBuffers);
        return 1;
    }
    // The pool never gives memory back to the system; nor may the heap, or
    // freeing a chain at the top of the heap would time a trim of it.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

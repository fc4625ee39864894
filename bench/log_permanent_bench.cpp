// The log's stores in NVS through the file client and the file server in
// another process (which keeps the "nvs" volume on the board's NVS
// model), measured in one run:
//   - log_permanent: records dispatched to PERMANENT, each a slot and a
//     header written to its ring's block, set against pwrite of the same
//     268 bytes of a slot into a host file of the block's size;
//   - log_ring_delete: logStoreDelete of the record in the middle of a
//     user store's full NVS ring (the newer half moves up a slot) set
//     against deleting its oldest record (only the header changes).
// Records per second; the closing table gives the ratios.
//
//   log_permanent_bench [--benchmark_min_time=0.2]
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench_storage.h"
#include "bench_storage_servers.h"
#include "bench_support.h"
#include "log.h"
#include "logint.h"
#include "mono.h"
#include "svr_addrspace.h"
#include "sys.h"

// Both sides are AddressSpaces of their own, outside the unit's start-up counting.
const char *SvrGetAddressSpaceName() { return "Quillon"; }
BOOL SvrAddressSpaceInSystemImage() { return FALSE; }
BOOL SvrAddressSpaceCountsStartup() { return FALSE; }

namespace {

constexpr uint32_t ringStore_c = 4;  // the user definition number whose store the delete uses
constexpr uint32_t ringSlots_c = 20;
constexpr uint32_t ringMiddle_c = ringSlots_c / 2;
constexpr uint32_t deleteMiddle_c = 0;
constexpr uint32_t deleteOldest_c = 1;

std::filesystem::path root_f;
pid_t server_f = -1;

void OnTerminate(int signal)
{
    if (server_f > 0)
        kill(server_f, SIGKILL);
    _exit(128 + signal);
}

logRecordT benchRecord_f(uint32_t n)
{
    logRecordT record{};
    record.timeOfDay = 13 * 3600 + 42 * 60 + 7;
    record.device = 4;
    record.messageId = static_cast<uint16_t>(n);
    record.severity = 3;
    record.date = logDatePack(17, 12, 26);
    record.type = 2;
    record.subtype = 1;
    record.line = 120;
    record.module = LOG_MODULE_LOG;
    std::snprintf(record.sourceFile, sizeof record.sourceFile, "logpermanentbench.cpp");
    std::snprintf(record.reference, sizeof record.reference, "port1.0.4");
    std::snprintf(record.text, sizeof record.text, "Interface port1.0.4 changed state to up (%u)", n);
    return record;
}

// ---------------------------------------------------------------- the server child

bool MediaPrepare()
{
    return BenchMediaStart(root_f);
}

int FileServe(int ready)
{
    return BenchFileServe(MediaPrepare, ready);
}

// The file service, this process's application utilities and the log as
// at start on a board with NVS: PERMANENT has its ring.
bool Start()
{
    const char *failed = BenchFileServiceStart("quillon-log-permanent-bench", "logpermanentbench", nullptr,
                                               FileServe, &root_f, &server_f);
    if (failed == nullptr && !monoAppBufferPoolCreate(monoAppBufferPoolSizeGet()))
        failed = "no buffer pool";
    if (failed == nullptr) {
        sysUtilitiesInitialise();
        logModuleInit();
        uint32_t nvsMaximum = 0;
        if (logStoreCounts(LOG_OUTPUT_PERMANENT, nullptr, nullptr, nullptr, &nvsMaximum) == 0 ||
            nvsMaximum == 0)
            failed = "PERMANENT has no NVS ring";
    }
    if (failed != nullptr)
        std::fprintf(stderr, "log_permanent_bench: %s\n", failed);
    return failed == nullptr;
}

void Stop()
{
    BenchFileServiceStop(server_f, root_f);
}

// ---------------------------------------------------------------- log_permanent

void Permanent(benchmark::State &state)
{
    uint32_t n = 0;
    const uint32_t before = logOutputProcessedGet(LOG_OUTPUT_PERMANENT);
    for (auto _ : state) {
        const logRecordT record = benchRecord_f(++n);
        logRecordDispatch(&record);
    }
    uint32_t nvsCount = 0;
    logStoreCounts(LOG_OUTPUT_PERMANENT, nullptr, &nvsCount, nullptr, nullptr);
    if (logOutputProcessedGet(LOG_OUTPUT_PERMANENT) - before != n || nvsCount == 0)
        state.SkipWithError("PERMANENT did not store every record");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// One slot's bytes written where the ring would have them, in a host file
// as large as PERMANENT's block.
void SlotPwrite(benchmark::State &state)
{
    const std::filesystem::path path = root_f / "slots.bin";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ftruncate(fd, logStoreSlotOffset(ringSlots_c)) != 0) {
        state.SkipWithError("no host file");
        if (fd >= 0)
            close(fd);
        return;
    }
    std::array<uint8_t, LOG_STORE_SLOT_SIZE> slot{};
    uint32_t n = 0;
    for (auto _ : state) {
        const logRecordT record = benchRecord_f(++n);
        logRecordEncode(&record, std::span<uint8_t, LOG_RECORD_SIZE>(slot.data(), LOG_RECORD_SIZE));
        if (pwrite(fd, slot.data(), slot.size(), logStoreSlotOffset(n % ringSlots_c)) !=
            static_cast<ssize_t>(slot.size())) {
            state.SkipWithError("pwrite failed");
            break;
        }
    }
    close(fd);
    std::filesystem::remove(path);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// ---------------------------------------------------------------- log_ring_delete

// Fills the user store's ring: ringSlots_c records in NVS, none in RAM.
bool RingFill(uint32_t *added)
{
    if (logStoreSizeSet(ringStore_c, ringSlots_c, ringSlots_c) == 0 || logStoreClear(ringStore_c) == 0)
        return false;
    for (uint32_t k = 0; k < ringSlots_c; ++k) {
        const logRecordT record = benchRecord_f(++*added);
        if (logStoreAdd(ringStore_c, &record) == 0)
            return false;
    }
    return true;
}

// Each round deletes one record from the full ring, then (untimed) adds one
// so that the ring is full again.
void RingDelete(benchmark::State &state)
{
    const uint32_t k = state.range(0) == deleteOldest_c ? 1 : ringMiddle_c;
    uint32_t added = 0;
    if (!RingFill(&added)) {
        state.SkipWithError("the ring could not be filled");
        return;
    }
    logRecordT record{};
    for (auto _ : state) {
        state.PauseTiming();
        uint32_t sequence = 0;
        const bool found = logStoreGet(ringStore_c, k, &sequence, &record) != 0;
        state.ResumeTiming();
        if (!found || logStoreDelete(ringStore_c, sequence) == 0) {
            state.SkipWithError("the delete failed");
            break;
        }
        state.PauseTiming();
        record = benchRecord_f(++added);
        uint32_t ramCount = 0;
        const bool refilled = logStoreAdd(ringStore_c, &record) != 0 &&
                              logStoreCounts(ringStore_c, &ramCount, nullptr, nullptr, nullptr) != 0 &&
                              ramCount == 0;
        state.ResumeTiming();
        if (!refilled) {
            state.SkipWithError("the ring could not be refilled");
            break;
        }
    }
    logStoreDestroy(ringStore_c);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

}  // namespace

int main(int argc, char **argv)
{
    benchmark::RegisterBenchmark("log_permanent", Permanent)->UseRealTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("log_permanent/pwrite", SlotPwrite)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("log_ring_delete/middle", RingDelete)
        ->Arg(deleteMiddle_c)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("log_ring_delete/oldest", RingDelete)
        ->Arg(deleteOldest_c)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::signal(SIGINT, OnTerminate);
    std::signal(SIGTERM, OnTerminate);
    if (!Start()) {
        Stop();
        return 1;
    }
    BenchPairRatioReporter reporter("log in NVS", {
        {"permanent record / pwrite of a slot", "log_permanent/real_time", "log_permanent/pwrite/real_time"},
        {"ring delete middle / oldest", "log_ring_delete/middle/0/real_time", "log_ring_delete/oldest/1/real_time"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    Stop();
    return 0;
}

// Reading a 1 MB file from "flash" through the file client (exchanges of
// the piece the file server offers at the open, with the server in another
// process, which reads the FAT volume through the flash translation layer,
// the flash driver and the board's flash model) against mtools copying the
// same file out of a copy of the same flash image, measured in one run;
// mcopy is timed for its own work, less the same program's start on the
// image to look up the file's name (bench_tool.h). The closing table gives
// file client time / mcopy time.
//
//   file_client_bench [--benchmark_min_time=0.2]
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_storage.h"
#include "bench_storage_servers.h"
#include "bench_support.h"
#include "bench_tool.h"
#include "file_interface.h"
#include "svr_addrspace.h"
#include "svr_api.h"

// Both sides are AddressSpaces of their own, outside the unit's start-up counting.
const char *SvrGetAddressSpaceName() { return "Quillon"; }
BOOL SvrAddressSpaceInSystemImage() { return FALSE; }
BOOL SvrAddressSpaceCountsStartup() { return FALSE; }

namespace {

constexpr uint32_t fileSize_c = 1 << 20;
constexpr char clientName_c[] = "flash:/big.bin";
constexpr char kitName_c[] = "C:\\big.bin";
constexpr char imageName_c[] = "reference.img";

std::filesystem::path root_f;
pid_t server_f = -1;

void OnTerminate(int signal)
{
    if (server_f > 0)
        kill(server_f, SIGKILL);
    _exit(128 + signal);
}

// ---------------------------------------------------------------- the server child

// The unit's first boot on blank media (both volumes made), the 1 MB file
// written into the flash volume, and the flash image copied for mtools.
bool MediaPrepare()
{
    if (!BenchMediaStart(root_f))
        return false;
    if (!BenchVolumeFileWrite(kitName_c, BenchContent(fileSize_c)))
        return false;
    std::error_code error;
    std::filesystem::copy_file(root_f / BOARD_FLASH_FILE_NAME, root_f / imageName_c, error);
    return !error;
}

// The kernel's part of the unit and its file-system thread with the three
// storage servers the file client looks up.
int FileServe(int ready)
{
    return BenchFileServe(MediaPrepare, ready);
}

bool Start()
{
    const char *failed =
        BenchFileServiceStart("quillon-file-client-bench", "fileclientbench", nullptr, FileServe, &root_f, &server_f);
    if (failed != nullptr)
        std::fprintf(stderr, "file_client_bench: %s\n", failed);
    return failed == nullptr;
}

void Stop()
{
    BenchFileServiceStop(server_f, root_f);
}

// ---------------------------------------------------------------- the readers

void ClientRead(benchmark::State &state)
{
    std::vector<char> buffer(fileSize_c);
    for (auto _ : state) {
        uint32_t error = 0;
        const fileHandleT handle = FileIfaceOpen(clientName_c, FILE_MODE_READ, &error);
        if (FileIfaceHandleIsInvalid(handle)) {
            state.SkipWithError("open failed");
            break;
        }
        const uint32_t got = FileIfaceRead(handle, buffer.data(), fileSize_c, &error);
        if (!FileIfaceClose(handle, &error) || got != fileSize_c) {
            state.SkipWithError("read failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * fileSize_c);
}

// mcopy timed beyond mtools' start on the image: the look-up of the
// file's name in it.
void MtoolsRead(benchmark::State &state)
{
    const std::string image = (root_f / imageName_c).string();
    BenchToolTime(state,
                  "MTOOLS_SKIP_CHECK=1 mcopy -o -i " + image + " ::big.bin " + (root_f / "back.bin").string(),
                  "MTOOLS_SKIP_CHECK=1 mattrib -i " + image + " ::big.bin >/dev/null", fileSize_c);
}

}  // namespace

int main(int argc, char **argv)
{
    benchmark::RegisterBenchmark("read1MB/file_client", ClientRead)->UseRealTime();
    benchmark::RegisterBenchmark("read1MB/mcopy", MtoolsRead)->UseManualTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::signal(SIGINT, OnTerminate);
    std::signal(SIGTERM, OnTerminate);
    if (!Start()) {
        Stop();
        return 1;
    }
    BenchRatioReporter reporter("1 MB read from flash", "read1MB/file_client",
                                {{"file client / mcopy", "read1MB/mcopy"}}, 30);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    Stop();
    return 0;
}

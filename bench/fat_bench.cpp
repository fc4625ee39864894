// Writes then reads a 1 MB file on the flash volume through the FAT layer,
// the flash translation layer, the flash driver and the board's flash model
// (as the file server does on the unit), against mtools copying the same
// bytes into and out of a copy of the same image, timed for its own work
// (bench_tool.h).
//
//   fat_bench [--benchmark_min_time=0.2]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_storage.h"
#include "bench_support.h"
#include "bench_tool.h"
#include "fat.h"

namespace {

constexpr size_t fileSize_c = 1 << 20;
constexpr uint32_t chunk_c = 4096;

std::filesystem::path directory_f;
std::vector<uint8_t> content_f;

// The board directory with blank media, started as the unit's first boot
// does (both volumes formatted); the formatted flash image is copied for
// the reference.
bool Start()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "fat-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        return false;
    directory_f = pattern;
    if (!BenchMediaStart(directory_f))
        return false;
    content_f = BenchContent(fileSize_c);
    std::filesystem::copy_file(directory_f / BOARD_FLASH_FILE_NAME, directory_f / "reference.img");
    std::ofstream(directory_f / "content.bin", std::ios::binary)
        .write(reinterpret_cast<const char *>(content_f.data()),
               static_cast<std::streamsize>(content_f.size()));
    return true;
}

void Stop()
{
    if (!directory_f.empty())
        std::filesystem::remove_all(directory_f);
}

// One write and read back of the file through the unit's layers.
void LayerWriteRead(benchmark::State &state)
{
    std::vector<uint8_t> back(chunk_c);
    for (auto _ : state) {
        int32_t fd = fatOpen("C:\\bench.bin", FAT_O_CREAT | FAT_O_TRUNC | FAT_O_RDWR,
                             FAT_S_IREAD | FAT_S_IWRITE);
        for (size_t done = 0; fd >= 0 && done < content_f.size(); done += chunk_c)
            if (fatWrite(fd, content_f.data() + done, chunk_c) != static_cast<int32_t>(chunk_c))
                state.SkipWithError("write failed");
        if (fd < 0 || !fatClose(fd)) {
            state.SkipWithError("open or close failed");
            break;
        }
        fd = fatOpen("C:\\bench.bin", FAT_O_RDONLY, 0);
        for (size_t done = 0; fd >= 0 && done < content_f.size(); done += chunk_c)
            if (fatRead(fd, back.data(), chunk_c) != static_cast<int32_t>(chunk_c))
                state.SkipWithError("read failed");
        if (fd < 0 || !fatClose(fd)) {
            state.SkipWithError("reopen failed");
            break;
        }
        benchmark::DoNotOptimize(back.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * fileSize_c);
}

// The same bytes copied into and out of a copy of the image by mtools,
// timed beyond the two starts of mtools on the image (each to look up the
// file's name).
void MtoolsWriteRead(benchmark::State &state)
{
    const std::string image = (directory_f / "reference.img").string();
    const std::string content = (directory_f / "content.bin").string();
    const std::string back = (directory_f / "back.bin").string();
    const std::string copy = "MTOOLS_SKIP_CHECK=1 mcopy -o -i " + image + " " + content +
                             " ::bench.bin && MTOOLS_SKIP_CHECK=1 mcopy -o -i " + image +
                             " ::bench.bin " + back;
    const std::string lookUp = "MTOOLS_SKIP_CHECK=1 mattrib -i " + image + " ::bench.bin >/dev/null";
    BenchToolTime(state, copy, lookUp + " && " + lookUp, 2 * static_cast<int64_t>(fileSize_c));
}

}  // namespace

int main(int argc, char **argv)
{
    benchmark::RegisterBenchmark("rw1MB/fat_layer", LayerWriteRead)->UseRealTime();
    benchmark::RegisterBenchmark("rw1MB/mcopy", MtoolsWriteRead)->UseManualTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!Start()) {
        std::fprintf(stderr, "fat_bench: the board's media could not be started\n");
        Stop();
        return 1;
    }
    BenchRatioReporter reporter("1 MB write and read", "rw1MB/fat_layer",
                                {{"FAT layer / mcopy", "rw1MB/mcopy"}}, 30);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    Stop();
    return 0;
}

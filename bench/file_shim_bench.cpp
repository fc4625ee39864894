// The application's file shim over the file client and the file server in
// another process (which reads and writes the FAT volume through the flash
// translation layer, the flash driver and the board's flash model),
// measured in one run:
//   - a 256 KB text file of 4096 lines of 64 bytes written line by line
//     (fileOpen, fileWriteLine per line, fileClose) into a fresh file,
//     against mcopy of the same text into a copy of the flash image;
//   - the same file read back line by line (fileReadLine), against mtype of
//     it from the copy of the flash image;
//   the mtools commands timed for their own work: less the same program's
//   start on the image to look up a name (bench_tool.h);
//   - a directory walk (fileDirReadNext) over a pattern matching 100 files.
// Bytes per second for the file, entries per second for the walk. The
// closing table gives shim time / mtools time.
//
//   file_shim_bench [--benchmark_min_time=0.2]
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_storage.h"
#include "bench_storage_servers.h"
#include "bench_support.h"
#include "bench_tool.h"
#include "file_interface.h"
#include "shim_file.h"
#include "svr_addrspace.h"

// Both sides are AddressSpaces of their own, outside the unit's start-up counting.
const char *SvrGetAddressSpaceName() { return "Quillon"; }
BOOL SvrAddressSpaceInSystemImage() { return FALSE; }
BOOL SvrAddressSpaceCountsStartup() { return FALSE; }

namespace {

constexpr uint32_t lineBytes_c = 64;  // 62 characters, CR, LF
constexpr uint32_t lineCount_c = 4096;
constexpr uint32_t fileSize_c = lineBytes_c * lineCount_c;
constexpr uint32_t walkFiles_c = 100;
constexpr char readName_c[] = "flash:/lines.txt";
constexpr char readKitName_c[] = "C:\\lines.txt";
constexpr char writeName_c[] = "flash:/shim.txt";
constexpr char walkPattern_c[] = "flash:/w*.txt";
constexpr char imageName_c[] = "reference.img";
constexpr char hostTextName_c[] = "lines.txt";

std::filesystem::path root_f;
pid_t server_f = -1;

void OnTerminate(int signal)
{
    if (server_f > 0)
        kill(server_f, SIGKILL);
    _exit(128 + signal);
}

// Line n of the text without its line end: its number and a filler, 62
// characters.
std::string LineText(uint32_t n)
{
    char text[lineBytes_c + 1];
    std::snprintf(text, sizeof text, "line %06u %.*s", n, static_cast<int>(lineBytes_c - 14),
                  "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    return text;
}

// Line n of the text as the file holds it: with CR LF.
std::string Line(uint32_t n)
{
    return LineText(n) + "\r\n";
}

std::vector<uint8_t> Text()
{
    std::vector<uint8_t> text;
    for (uint32_t n = 0; n < lineCount_c; ++n) {
        const std::string line = Line(n);
        text.insert(text.end(), line.begin(), line.end());
    }
    return text;
}

// ---------------------------------------------------------------- the server child

// The unit's first boot on blank media, the text file to read and the
// files of the walk written into the flash volume.
bool MediaPrepare()
{
    if (!BenchMediaStart(root_f) || !BenchVolumeFileWrite(readKitName_c, Text()))
        return false;
    const std::vector<uint8_t> small = BenchContent(100);
    for (uint32_t n = 0; n < walkFiles_c; ++n) {
        char kitName[32];
        std::snprintf(kitName, sizeof kitName, "C:\\w%03u.txt", n);
        if (!BenchVolumeFileWrite(kitName, small))
            return false;
    }
    std::error_code error;
    std::filesystem::copy_file(root_f / BOARD_FLASH_FILE_NAME, root_f / imageName_c, error);
    return !error;
}

int FileServe(int ready)
{
    return BenchFileServe(MediaPrepare, ready);
}

// The text as a host file, for mcopy to copy in.
bool HostTextWrite(const std::filesystem::path &root)
{
    const std::vector<uint8_t> text = Text();
    std::ofstream out(root / hostTextName_c, std::ios::binary);
    out.write(reinterpret_cast<const char *>(text.data()), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(out);
}

bool Start()
{
    const char *failed = BenchFileServiceStart("quillon-file-shim-bench", "fileshimbench", HostTextWrite,
                                               FileServe, &root_f, &server_f);
    if (failed != nullptr)
        std::fprintf(stderr, "file_shim_bench: %s\n", failed);
    return failed == nullptr;
}

void Stop()
{
    BenchFileServiceStop(server_f, root_f);
}

// ---------------------------------------------------------------- the measurements

void WriteLines(benchmark::State &state)
{
    std::vector<std::string> lines;
    for (uint32_t n = 0; n < lineCount_c; ++n)
        lines.push_back(LineText(n));
    for (auto _ : state) {
        state.PauseTiming();
        fileDelete(writeName_c);
        state.ResumeTiming();
        fileDescT *file = nullptr;
        if (fileOpen(writeName_c, FILE_OPEN_WRITE_TEXT, &file, 0) != FILE_OK) {
            state.SkipWithError("open failed");
            break;
        }
        int32_t status = FILE_OK;
        for (const std::string &line : lines)
            if (status == FILE_OK)
                status = fileWriteLine(line.c_str(), file);
        if (fileClose(file) != FILE_OK || status != FILE_OK) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * fileSize_c);
}

void ReadLines(benchmark::State &state)
{
    char line[FILE_LINE_SIZE];
    for (auto _ : state) {
        fileDescT *file = nullptr;
        if (fileOpen(readName_c, FILE_OPEN_READ_TEXT, &file, 0) != FILE_OK) {
            state.SkipWithError("open failed");
            break;
        }
        uint32_t count = 0;
        while (fileReadLine(line, sizeof line, file) == FILE_OK)
            ++count;
        fileClose(file);
        if (count != lineCount_c) {
            state.SkipWithError("wrong line count");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * fileSize_c);
}

// An mtools command over the copy of the flash image, its output dropped.
std::string MtoolsCommand(const std::string &arguments)
{
    return "MTOOLS_SKIP_CHECK=1 " + arguments + " >/dev/null";
}

// The command timed beyond mtools' start on the image: the look-up of the
// text's name in it.
void Mtools(benchmark::State &state, const std::string &arguments)
{
    BenchToolTime(state, MtoolsCommand(arguments),
                  MtoolsCommand("mattrib -i " + (root_f / imageName_c).string() + " ::lines.txt"), fileSize_c);
}

void MtoolsWrite(benchmark::State &state)
{
    Mtools(state, "mcopy -o -i " + (root_f / imageName_c).string() + " " +
                      (root_f / hostTextName_c).string() + " ::shim.txt");
}

void MtoolsRead(benchmark::State &state)
{
    Mtools(state, "mtype -i " + (root_f / imageName_c).string() + " ::lines.txt");
}

void DirectoryWalk(benchmark::State &state)
{
    fileDirWalkT walk{};
    std::strcpy(walk.pattern, walkPattern_c);
    for (auto _ : state) {
        walk.state = 0;
        uint32_t entries = 0;
        int32_t status = 0;
        while ((status = fileDirReadNext(&walk)) == 0)
            ++entries;
        if (status != FILE_DIR_END || entries != walkFiles_c) {
            state.SkipWithError("walk failed");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * walkFiles_c);
}

}  // namespace

int main(int argc, char **argv)
{
    benchmark::RegisterBenchmark("text256KB/write_lines", WriteLines)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("text256KB/read_lines", ReadLines)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("text256KB/mcopy", MtoolsWrite)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("text256KB/mtype", MtoolsRead)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("walk100", DirectoryWalk)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::signal(SIGINT, OnTerminate);
    std::signal(SIGTERM, OnTerminate);
    if (!Start()) {
        Stop();
        return 1;
    }
    BenchPairRatioReporter reporter(
        "256 KB text", {{"write lines / mcopy", "text256KB/write_lines/real_time", "text256KB/mcopy/manual_time"},
                        {"read lines / mtype", "text256KB/read_lines/real_time", "text256KB/mtype/manual_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    Stop();
    return 0;
}

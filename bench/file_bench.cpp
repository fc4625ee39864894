// Reading a 10 MB file through the file client (one read transaction of
// 256-byte rounds from the file server in another process) against `cat` of
// the same host file and against a plain loop of 256-byte reads of it,
// measured in one run. The file server runs in a forked child that plays the
// kernel for the unit's broker; it dies with this process. Each benchmark
// reports bytes and rounds per second; the closing table gives file client
// time / cat time and file client time / read loop time.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "fallback_server.h"
#include "file_interface.h"
#include "file_server.h"
#include "hwdb_server.h"
#include "svr_addrspace.h"
#include "svr_api.h"
#include "svr_interface.h"

// Both sides are AddressSpaces of their own, outside the unit's start-up counting.
const char *SvrGetAddressSpaceName() { return "Quillon"; }
BOOL SvrAddressSpaceInSystemImage() { return FALSE; }
BOOL SvrAddressSpaceCountsStartup() { return FALSE; }

extern char **environ;

namespace {

constexpr uint32_t fileSize_c = 10 * 1024 * 1024;
constexpr uint32_t rounds_c = fileSize_c / FILE_CHUNK_SIZE;
constexpr char clientName_c[] = "flash:/big.bin";

std::filesystem::path root_f;
std::filesystem::path hostFile_f;
pid_t server_f = -1;

void OnTerminate(int signal)
{
    if (server_f > 0)
        kill(server_f, SIGKILL);
    _exit(128 + signal);
}

// ---------------------------------------------------------------- the server child

// The kernel's part of the unit and its file-system thread with the three
// storage servers the file client looks up.
int FileServe(int ready)
{
    if (!BenchKernelStart())
        return 1;
    uint32_t thread = 0;
    if (SvrThreadCreate("File_System_Service", 127, 0x4000, 60, 10, 50, &thread) != 0)
        return 1;
    struct serverT {
        const char *(*NameGet)();
        uint32_t (*VersionGet)();
        const svrRequiredInterfaceT *(*RequiredInterfaceGet)();
        svrStatusT (*HandleSet)(svrHandleT component);
    };
    const serverT servers[] = {
        {FileGetComponentName, FileGetVersion, FileGetRequiredInterface, FileComponentHandleSet},
        {FallbackGetComponentName, FallbackGetVersion, FallbackGetRequiredInterface,
         FallbackComponentHandleSet},
        {HwdbGetComponentName, HwdbGetVersion, HwdbGetRequiredInterface, HwdbComponentHandleSet},
    };
    for (const serverT &server : servers) {
        svrHandleT component = 0;
        if (SvrComponentCreate(thread, server.NameGet(), server.VersionGet(),
                               server.RequiredInterfaceGet(), &component) != 0 ||
            server.HandleSet(component) != 0)
            return 1;
    }
    if (SvrStartThreads() != 0 || !BenchReadySignal(ready))
        return 1;
    for (;;)
        pause();
}

bool Fail(const char *what)
{
    std::fprintf(stderr, "file_bench: %s\n", what);
    return false;
}

// The board directory with its 10 MB file, the server, then the client.
bool Start()
{
    char scratch[] = "/tmp/quillon-file-bench-XXXXXX";
    if (mkdtemp(scratch) == nullptr)
        return Fail("no scratch directory");
    root_f = scratch;
    std::filesystem::create_directories(root_f / "flash");
    hostFile_f = root_f / "flash" / "big.bin";
    std::vector<char> data(fileSize_c);
    for (uint32_t index = 0; index < fileSize_c; ++index)
        data[index] = static_cast<char>(index * 7 + 3);
    std::ofstream(hostFile_f, std::ios::binary).write(data.data(), data.size());
    setenv("QUILLON_BOARD_DIR", root_f.c_str(), 1);
    setenv("QUILLON_UNIT_ID", ("filebench" + std::to_string(getpid())).c_str(), 1);

    server_f = BenchServerStart(FileServe);
    if (server_f < 0)
        return Fail("the file server did not start");
    if (const char *failed = BenchClientStart(0, 0))
        return Fail(failed);
    if (!FileInterfaceInitialise())
        return Fail("file client start-up failed");
    return true;
}

void Stop()
{
    BenchServerStop(server_f);
    if (!root_f.empty())
        std::filesystem::remove_all(root_f);
}

// ---------------------------------------------------------------- the readers

bool ClientRead(std::vector<char> *buffer)
{
    uint32_t error = 0;
    const fileHandleT handle = FileIfaceOpen(clientName_c, FILE_MODE_READ, &error);
    if (FileIfaceHandleIsInvalid(handle))
        return false;
    const uint32_t got = FileIfaceRead(handle, buffer->data(), fileSize_c, &error);
    return FileIfaceClose(handle, &error) && got == fileSize_c;
}

bool CatRead(std::vector<char> *)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string path = hostFile_f.string();
    char *const argv[] = {const_cast<char *>("cat"), const_cast<char *>(path.c_str()), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "cat", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

bool LoopRead(std::vector<char> *buffer)
{
    const int descriptor = open(hostFile_f.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    uint32_t done = 0;
    for (ssize_t got = 1; got > 0 && done < fileSize_c; done += static_cast<uint32_t>(got))
        got = read(descriptor, buffer->data() + done, FILE_CHUNK_SIZE);
    close(descriptor);
    return done == fileSize_c;
}

void FileRead(benchmark::State &state, bool (*reader)(std::vector<char> *))
{
    std::vector<char> buffer(fileSize_c);
    for (auto _ : state) {
        if (!reader(&buffer)) {
            state.SkipWithError("read failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * fileSize_c);
    state.counters["rounds/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * rounds_c, benchmark::Counter::kIsRate);
}

}  // namespace

int main(int argc, char **argv)
{
    benchmark::RegisterBenchmark("read10MB/cat", FileRead, CatRead)->UseRealTime();
    benchmark::RegisterBenchmark("read10MB/read_loop", FileRead, LoopRead)->UseRealTime();
    benchmark::RegisterBenchmark("read10MB/file_client", FileRead, ClientRead)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::signal(SIGINT, OnTerminate);
    std::signal(SIGTERM, OnTerminate);
    if (!Start()) {
        Stop();
        return 1;
    }
    BenchRatioReporter reporter("10 MB read", "read10MB/file_client",
                                {{"file client / cat", "read10MB/cat"},
                                 {"file client / read loop", "read10MB/read_loop"}},
                                30);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    Stop();
    return 0;
}

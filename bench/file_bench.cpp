// Reading a 10 MB file through the file client (one read transaction of
// 256-byte rounds from the file server in another process) against `cat` of
// the same host file and against a plain loop of 256-byte reads of it,
// measured in one run. The file server runs in a forked child that plays the
// kernel for the unit's broker; it dies with this process. Each benchmark
// reports bytes and rounds per second; the closing table gives file client
// time / cat time and file client time / read loop time.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "fallback_interface.h"
#include "file_interface.h"
#include "file_server.h"
#include "hwdb_interface.h"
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
constexpr int readyTimeoutMs_c = 10000;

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

void NothingOnStartup(const void *) {}
constexpr svrRequiredInterfaceT placeholder_c = {NothingOnStartup, nullptr, nullptr, nullptr,
                                                 nullptr};

// The broker and the start-up semaphores, the file server, and stand-ins
// for the two servers the file client also looks up.
int FileServe(int ready)
{
    if (OsBrokerStart() != Success)
        return 1;
    for (const char *name :
         {"bPkgRegThrdCntSem", "bPkgInitThrdCntSem", "bPkgInitAddrSpaceCntSem"}) {
        osObjectT semaphore = 0;
        if (OsSemaphoreCreateCounting(0, &semaphore) != Success ||
            OsResourceRegisterLinkable(name, semaphore, nullptr) != Success)
            return 1;
    }
    if (!SvrInitialise(0))
        return 1;
    SvrIfaceInitialise();
    uint32_t thread = 0;
    svrHandleT component = 0;
    if (FileServerCreate() != 0 || SvrThreadCreate("Placeholders", 100, 0, 0, 0, 0, &thread) != 0 ||
        SvrComponentCreate(thread, FALLBACK_INTERFACE_NAME, 1, &placeholder_c, &component) != 0 ||
        SvrComponentCreate(thread, HWDB_INTERFACE_NAME, 1, &placeholder_c, &component) != 0 ||
        SvrStartThreads() != 0)
        return 1;
    const char byte = 1;
    if (write(ready, &byte, 1) != 1)
        return 1;
    close(ready);
    for (;;)
        pause();
}

// Forks the server; -1 when it did not get ready in time (it is reaped then).
pid_t ServerStart()
{
    int fds[2] = {};
    if (pipe(fds) != 0)
        return -1;
    const pid_t parent = getpid();
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
            _exit(1);
        _exit(FileServe(fds[1]));
    }
    close(fds[1]);
    char byte = 0;
    pollfd entry = {fds[0], POLLIN, 0};
    const bool ready =
        pid > 0 && poll(&entry, 1, readyTimeoutMs_c) == 1 && read(fds[0], &byte, 1) == 1;
    close(fds[0]);
    if (ready)
        return pid;
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    return -1;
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

    server_f = ServerStart();
    if (server_f < 0)
        return Fail("the file server did not start");
    if (!SvrInitialise(1))
        return Fail("framework start-up failed");
    SvrIfaceInitialise();
    if (SvrNonFrameworkThreadRegister(0, 0, 0, nullptr) != 0)
        return Fail("framework thread registration failed");
    SvrNonFrameworkThreadInitialised();
    if (!FileInterfaceInitialise())
        return Fail("file client start-up failed");
    return true;
}

void Stop()
{
    if (server_f > 0) {
        kill(server_f, SIGKILL);
        waitpid(server_f, nullptr, 0);
    }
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

// ---------------------------------------------------------------- ratios

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }

    void PrintRatios() const
    {
        const auto time = [this](const char *name) {
            const auto found = times_.find(name);
            return found != times_.end() ? found->second : 0.0;
        };
        const double client = time("read10MB/file_client");
        std::printf("\n%-30s %8s\n", "10 MB read", "ratio");
        for (const auto &[label, name] :
             {std::pair{"file client / cat", "read10MB/cat"},
              std::pair{"file client / read loop", "read10MB/read_loop"}}) {
            const double reference = time(name);
            if (client > 0 && reference > 0)
                std::printf("%-30s %8.2f\n", label, client / reference);
        }
    }

private:
    std::map<std::string, double> times_;
};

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
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    Stop();
    return 0;
}

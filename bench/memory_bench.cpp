// Memory of a unit at its console prompt. The launcher boots the unit in
// package mode with the build's release package, as ./run does, on a
// temporary board directory whose board description binds its one host
// forward (Telnet) to a free port; the unit's configuration is the
// factory's. Once the login prompt and both "start-up complete" lines have
// shown and the unit has settled for 5 seconds, the resident (RSS) and
// proportional (PSS) memory of each process of the unit is read from
// /proc, and quillon's resident memory by what holds it, from its mappings:
// the buffer pool's region, the program image, its static tables, the
// malloc heaps (the main heap, the thread arenas and the large blocks of
// 32 MB or more, which are the switch-chip model's devices), the shared
// libraries and the rest (stacks and small mappings). With --idle N the
// figures are read again after N seconds at the prompt. The goal, quillon
// at 60 MB at most, is reported, not checked. The unit is powered off with
// "boardctl power-off" and the board directory removed at the end (also on
// Ctrl-C); a boot that does not complete ends the run with status 1.
//
//   memory_bench [--idle N]
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_unit_boot.h"
#include "system_boardctl.h"
#include "system_unit.h"

namespace {

constexpr int IDLE_MAX = 3600;
constexpr auto SETTLE = std::chrono::seconds(5);
constexpr long GOAL_KB = 60 * 1024;
constexpr unsigned long LARGE_BLOCKS_KB = 32 * 1024;
constexpr unsigned long ARENA_ALIGNMENT = 64ul << 20;
constexpr char APPLICATION_NAME[] = "quillon";
constexpr char IMAGE_MAPPING[] = "/memfd:quillon";
constexpr char POOL_MAPPING[] = "/memfd:physical-region";
constexpr char BOARD_DESCRIPTION[] =
    R"({"ethernet": {"tsec1": {"attach": "slirp", "slirp": {"forwards": )"
    R"([{"proto": "tcp", "host_port": 0, "guest_port": 23}]}}}})";

// ---------------------------------------------------------------- /proc

// A field of smaps_rollup in kB; -1 when the process has gone.
long RollupKb(pid_t pid, const char *field)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(file, line)) {
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::atol(line.c_str() + length + 1);
    }
    return -1;
}

struct mappingT {
    unsigned long first = 0;
    unsigned long last = 0;  // one past
    std::string permissions;
    std::string name;
    long rssKb = 0;
};

std::vector<mappingT> Mappings(pid_t pid)
{
    std::vector<mappingT> mappings;
    std::ifstream file("/proc/" + std::to_string(pid) + "/smaps");
    std::string line;
    while (std::getline(file, line)) {
        unsigned long first = 0;
        unsigned long last = 0;
        char permissions[8] = {};
        int consumed = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx %7s %*s %*s %*s%n", &first, &last, permissions, &consumed) == 3) {
            mappingT mapping{first, last, permissions, "", 0};
            const size_t name = line.find_first_not_of(' ', static_cast<size_t>(consumed));
            if (name != std::string::npos)
                mapping.name = line.substr(name);
            mappings.push_back(mapping);
        } else if (!mappings.empty() && line.compare(0, 4, "Rss:") == 0) {
            mappings.back().rssKb = std::atol(line.c_str() + 4);
        }
    }
    return mappings;
}

// What holds each mapping's resident memory. The static tables are the
// anonymous mapping that follows the image's last one.
std::map<std::string, long> Causes(const std::vector<mappingT> &mappings)
{
    std::map<std::string, long> causes;
    const mappingT *previous = nullptr;
    for (const mappingT &mapping : mappings) {
        const bool anonymous = mapping.name.empty();
        const unsigned long sizeKb = (mapping.last - mapping.first) / 1024;
        const char *cause = "stacks and other mappings";
        if (mapping.name.find(POOL_MAPPING) == 0)
            cause = "buffer pool region";
        else if (mapping.name.find(IMAGE_MAPPING) == 0)
            cause = "program image";
        else if (anonymous && previous != nullptr && previous->name.find(IMAGE_MAPPING) == 0 &&
                 previous->last == mapping.first)
            cause = "static tables (.bss)";
        else if (mapping.name == "[heap]")
            cause = "malloc: main heap";
        else if (anonymous && mapping.permissions == "rw-p" && sizeKb >= LARGE_BLOCKS_KB)
            cause = "malloc: blocks of 32 MB or more";
        else if (anonymous && mapping.permissions == "rw-p" && mapping.first % ARENA_ALIGNMENT == 0)
            cause = "malloc: thread arenas";
        else if (mapping.name.find(".so") != std::string::npos)
            cause = "shared libraries";
        causes[cause] += mapping.rssKb;
        previous = &mapping;
    }
    return causes;
}

// ---------------------------------------------------------------- the report

// The report of one moment; "" when the application is not found.
std::string Report(const std::string &unit, const char *moment)
{
    std::ostringstream text;
    char line[160];
    std::snprintf(line, sizeof line, "%s:\n  %-16s %8s %10s %10s\n", moment, "process", "pid", "RSS kB",
                  "PSS kB");
    text << line;
    long totalPss = 0;
    pid_t application = 0;
    for (const pid_t pid : SystemUnitProcesses(unit)) {
        const std::string name = SystemProcessName(pid);
        const long rss = RollupKb(pid, "Rss");
        const long pss = RollupKb(pid, "Pss");
        if (rss < 0)
            continue;
        totalPss += pss;
        if (name == APPLICATION_NAME)
            application = pid;
        std::snprintf(line, sizeof line, "  %-16s %8d %10ld %10ld\n", name.c_str(), pid, rss, pss);
        text << line;
    }
    std::snprintf(line, sizeof line, "  %-16s %8s %10s %10ld\n", "unit", "", "", totalPss);
    text << line;
    if (application == 0)
        return "";
    const std::map<std::string, long> causes = Causes(Mappings(application));
    long rss = 0;
    text << "  quillon's resident memory by what holds it:\n";
    for (const auto &[cause, kb] : causes) {
        std::snprintf(line, sizeof line, "    %-40s %8ld kB\n", cause.c_str(), kb);
        text << line;
        rss += kb;
    }
    std::snprintf(line, sizeof line, "    %-40s %8ld kB (goal %ld kB: %s)\n", "total", rss, GOAL_KB,
                  rss <= GOAL_KB ? "met" : "not met");
    text << line;
    return text.str();
}

// The seconds of --idle from the arguments: 0 without it, -1 when wrong.
int IdleParse(int argc, char **argv)
{
    if (argc == 1)
        return 0;
    if (argc != 3 || std::strcmp(argv[1], "--idle") != 0)
        return -1;
    char *end = nullptr;
    const long seconds = std::strtol(argv[2], &end, 10);
    if (*end != '\0' || seconds < 1 || seconds > IDLE_MAX)
        return -1;
    return static_cast<int>(seconds);
}

}  // namespace

int main(int argc, char **argv)
{
    const int idle = IdleParse(argc, argv);
    if (idle < 0) {
        std::fprintf(stderr, "usage: memory_bench [--idle N]  (N from 1 to %d seconds)\n", IDLE_MAX);
        return 2;
    }
    BenchUnitStopOnSignals();

    const std::string board = BenchUnitBoardMake("memory_bench", BOARD_DESCRIPTION);
    if (board.empty())
        return 1;
    const std::string unit = "memory" + std::to_string(getpid());
    std::printf("memory_bench: unit %s, package %s, board %s\n", unit.c_str(), QUILLON_PKG_PATH,
                board.c_str());
    std::fflush(stdout);

    systemProcessT launcher;
    const bool booted = SystemProcessStart(&launcher,
                                           {VORNAK_PATH, "--unit", unit, "--board", board, "--package",
                                            QUILLON_PKG_PATH},
                                           unit, {"QUILLON_BOARD_DIR=" + board}) &&
                        BenchUnitBootWait(&launcher) && BenchUnitPause(SETTLE);
    std::string report;
    if (booted) {
        report = Report(unit, "at the prompt");
        if (!report.empty() && idle > 0 && BenchUnitPause(std::chrono::seconds(idle)))
            report += Report(unit, ("after " + std::to_string(idle) + " s at the prompt").c_str());
    }
    const std::string console = SystemOutputGet(&launcher);
    BenchUnitPowerOff(&launcher, unit, board);
    std::error_code error;
    std::filesystem::remove_all(board, error);
    if (report.empty()) {
        std::fprintf(stderr, "memory_bench: %s; the console:\n%s\n",
                     benchUnitStop_g ? "stopped" : "the boot did not complete", console.c_str());
        return 1;
    }
    std::fputs(report.c_str(), stdout);
    return 0;
}

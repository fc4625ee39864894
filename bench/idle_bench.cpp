// Idle CPU of a unit at its console prompt. The launcher boots the unit in
// package mode with the build's release package, as ./run does, on a
// temporary board directory whose board description puts every forward on
// a free host port (so runs side by side do not collide); once the login prompt and both "start-up
// complete" lines have shown and the unit has settled, the CPU time of each
// process of the unit and of each of its threads is read from /proc at the
// start and at the end of a window (30 s unless told) and reported as a
// share of one core. The goals, quillon under 1 % of a core and every other
// process under 0.5 %, are reported, not checked. The unit is powered off
// with "boardctl power-off" and the board directory removed at the end (also
// on Ctrl-C); a boot that does not complete ends the run with status 1.
//
//   idle_bench [--seconds N]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench_unit_boot.h"
#include "system_boardctl.h"
#include "system_forward.h"
#include "system_unit.h"

namespace {

using idleClockT = std::chrono::steady_clock;

constexpr int SECONDS_DEFAULT = 30;
constexpr int SECONDS_MIN = 5;
constexpr int SECONDS_MAX = 600;
constexpr auto SETTLE = std::chrono::seconds(5);
constexpr double APPLICATION_GOAL_PERCENT = 1.0;
constexpr double OTHER_GOAL_PERCENT = 0.5;
constexpr double THREAD_SHOWN_PERCENT = 0.05;
constexpr char APPLICATION_NAME[] = "quillon";

// ---------------------------------------------------------------- /proc

std::string FileText(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// User plus system clock ticks from a stat line; -1 when it cannot be read.
// The fields after the name count from its closing parenthesis, since the
// name may hold spaces.
long long StatTicks(const std::string &path)
{
    const std::string stat = FileText(path);
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    const char *at = stat.c_str() + close + 1;
    // utime and stime are the 12th and 13th fields after the name.
    for (int field = 0; field < 11; ++field) {
        at = std::strchr(at + 1, ' ');
        if (at == nullptr)
            return -1;
    }
    char *end = nullptr;
    const long long user = std::strtoll(at, &end, 10);
    const long long system = std::strtoll(end, nullptr, 10);
    return user + system;
}

std::string TaskName(const std::string &task)
{
    std::string name = FileText(task + "/comm");
    if (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

// The ticks of one process and of each of its threads at one moment.
struct processSampleT {
    std::string name;
    long long ticks = -1;
    std::map<pid_t, std::pair<std::string, long long>> threads;  // tid: name, ticks
};

using unitSampleT = std::map<pid_t, processSampleT>;

unitSampleT Sample(const std::string &unit)
{
    unitSampleT sample;
    for (const pid_t pid : SystemUnitProcesses(unit)) {
        const std::string proc = "/proc/" + std::to_string(pid);
        processSampleT &process = sample[pid];
        process.name = SystemProcessName(pid);
        process.ticks = StatTicks(proc + "/stat");
        std::error_code error;
        for (const auto &entry : std::filesystem::directory_iterator(proc + "/task", error)) {
            const pid_t tid = static_cast<pid_t>(std::atol(entry.path().filename().c_str()));
            const std::string task = entry.path().string();
            process.threads[tid] = {TaskName(task), StatTicks(task + "/stat")};
        }
    }
    return sample;
}

// ---------------------------------------------------------------- the report

double Percent(long long ticks, double seconds)
{
    return 100.0 * static_cast<double>(ticks) / (static_cast<double>(sysconf(_SC_CLK_TCK)) * seconds);
}

void Report(const unitSampleT &before, const unitSampleT &after, double seconds)
{
    std::printf("idle CPU over %.1f s, %% of one core:\n", seconds);
    std::printf("  %-16s %8s %8s %8s  %s\n", "process", "pid", "percent", "goal", "");
    bool allMet = true;
    for (const auto &[pid, end] : after) {
        const auto start = before.find(pid);
        if (start == before.end() || start->second.ticks < 0 || end.ticks < 0)
            continue;
        const double percent = Percent(end.ticks - start->second.ticks, seconds);
        const double goal =
            end.name == APPLICATION_NAME ? APPLICATION_GOAL_PERCENT : OTHER_GOAL_PERCENT;
        const bool met = percent < goal;
        allMet = allMet && met;
        std::printf("  %-16s %8d %8.3f %8.2f  %s\n", end.name.c_str(), pid, percent, goal,
                    met ? "met" : "not met");
        for (const auto &[tid, thread] : end.threads) {
            const auto first = start->second.threads.find(tid);
            if (first == start->second.threads.end() || first->second.second < 0 ||
                thread.second < 0)
                continue;
            const double share = Percent(thread.second - first->second.second, seconds);
            if (share >= THREAD_SHOWN_PERCENT)
                std::printf("      thread %-18s %8.3f\n", thread.first.c_str(), share);
        }
    }
    std::printf("\ngoals (quillon under %.1f %%, every other process under %.1f %%): %s\n",
                APPLICATION_GOAL_PERCENT, OTHER_GOAL_PERCENT, allMet ? "met" : "not met");
}

// The window's seconds from the arguments; 0 when they are wrong.
int SecondsParse(int argc, char **argv)
{
    if (argc == 1)
        return SECONDS_DEFAULT;
    if (argc != 3 || std::strcmp(argv[1], "--seconds") != 0)
        return 0;
    char *end = nullptr;
    const long seconds = std::strtol(argv[2], &end, 10);
    if (*end != '\0' || seconds < SECONDS_MIN || seconds > SECONDS_MAX)
        return 0;
    return static_cast<int>(seconds);
}

}  // namespace

int main(int argc, char **argv)
{
    const int seconds = SecondsParse(argc, argv);
    if (seconds == 0) {
        std::fprintf(stderr, "usage: idle_bench [--seconds N]  (N from %d to %d, default %d)\n",
                     SECONDS_MIN, SECONDS_MAX, SECONDS_DEFAULT);
        return 2;
    }
    BenchUnitStopOnSignals();

    const std::string board = BenchUnitBoardMake("idle_bench", SYSTEM_FORWARDS_DESCRIPTION);
    if (board.empty())
        return 1;
    const std::string unit = "idle" + std::to_string(getpid());
    std::printf("idle_bench: unit %s, package %s, board %s\n", unit.c_str(), QUILLON_PKG_PATH,
                board.c_str());
    std::fflush(stdout);

    systemProcessT launcher;
    bool booted = SystemProcessStart(&launcher,
                                     {VORNAK_PATH, "--unit", unit, "--board", board, "--package",
                                      QUILLON_PKG_PATH},
                                     unit, {"QUILLON_BOARD_DIR=" + board}) &&
                  BenchUnitBootWait(&launcher) && BenchUnitPause(SETTLE);
    unitSampleT before;
    unitSampleT after;
    double window = 0;
    if (booted) {
        before = Sample(unit);
        const auto start = idleClockT::now();
        booted = BenchUnitPause(std::chrono::seconds(seconds));
        after = Sample(unit);
        window = std::chrono::duration<double>(idleClockT::now() - start).count();
    }
    const std::string console = SystemOutputGet(&launcher);
    BenchUnitPowerOff(&launcher, unit, board);
    std::error_code error;
    std::filesystem::remove_all(board, error);
    if (!booted) {
        std::fprintf(stderr, "idle_bench: %s; the console:\n%s\n",
                     benchUnitStop_g ? "stopped" : "the boot did not complete", console.c_str());
        return 1;
    }
    Report(before, after, window);
    return 0;
}

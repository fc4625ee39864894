// Boot time of a unit in package mode, started as ./run starts it: the
// launcher on a board directory with the build's release package and its
// console on a terminal (a pseudo-terminal here). The first boot makes the
// new board (flash and NVS formatted, the application installed) and is a
// warm-up; each of the boots after it is timed from the launcher's start to
// the milestones on its console, the resident memory of each process of the
// unit is read at the login prompt, and the unit is powered off with
// "boardctl power-off". The board directory is temporary and removed at the
// end; its board description puts every forward on a free host port, so
// runs side by side do not collide. Figures are reported, not checked; a
// boot that does not complete or a power-off that fails ends the run with
// status 1.
//
// --config puts a boot configuration (flash:/boot.cfg) of --lines lines on
// the board after the warm-up: "good" ones (set system name=, location=,
// contact= in turn) or "failing" ones (show nothingN, each an error).
// --load starts that many busy loops of the bench's own for the timed
// boots, to see the boot on a busy machine.
//
//   boot_bench [--boots N] [--load N] [--config good|failing] [--lines N]
#include <poll.h>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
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

#include "bench_load.h"
#include "system_boardctl.h"
#include "system_forward.h"
#include "system_unit.h"

namespace {

using bootClockT = std::chrono::steady_clock;

constexpr int BOOTS_DEFAULT = 5;
constexpr int BOOTS_MAX = 100;
constexpr int LINES_DEFAULT = 10000;
constexpr int LINES_MAX = 100000;
constexpr auto BOOT_LIMIT = std::chrono::seconds(90);
constexpr auto POWER_OFF_LIMIT = std::chrono::seconds(15);
constexpr auto LEFTOVER_LIMIT = std::chrono::seconds(2);
constexpr auto LEFTOVER_STEP = std::chrono::milliseconds(20);
constexpr int CONSOLE_POLL_MS = 50;
constexpr auto REAP_STEP = std::chrono::milliseconds(5);
constexpr unsigned short CONSOLE_ROWS = 24;
constexpr unsigned short CONSOLE_COLUMNS = 80;
// The goals for a unit without a boot configuration: on a machine at low
// load, and with busy loops on eight cores.
constexpr double GOAL_SECONDS = 1.0;
constexpr double GOAL_LOADED_SECONDS = 1.5;
constexpr size_t CONSOLE_TAIL = 2000;  // console shown when a boot fails
constexpr char STARTUP_LINE[] = " Switch startup complete";
constexpr char BANNER_RULE[] = "----------------------------------------"
                               "---------------------------------------";  // 79 dashes

// What the console shows on the way up, each timed at its first appearance.
// The boot has ended once all of them are there.
struct milestoneT {
    const char *label;
    const char *text;
};
constexpr std::array<milestoneT, 5> MILESTONES = {{
    {"kernel banner", BANNER_RULE},
    {"\" Switch startup complete\"", STARTUP_LINE},
    {"login prompt", " login: "},
    {"system: start-up complete", "system: start-up complete"},
    {"Thread_Monitor: start-up complete", "Thread_Monitor: start-up complete"},
}};
constexpr size_t STARTUP_MILESTONE = 1;

// A process of the unit at the login prompt: its name and memory in kB.
struct processMemoryT {
    std::string name;
    long rss = -1;
    long pss = -1;
};

// One boot: the launcher, the master side of its console and what it showed.
struct bootT {
    pid_t launcher = -1;
    int console = -1;
    bool reaped = false;
    int status = 0;
    std::string text;
    bootClockT::time_point start;
    std::array<double, MILESTONES.size()> seconds{};  // -1 while not seen
    double powerOff = -1;
    std::vector<processMemoryT> memory;
};

std::atomic<bool> stopRequested_f{false};

void OnStop(int) { stopRequested_f = true; }

double SecondsSince(bootClockT::time_point start)
{
    return std::chrono::duration<double>(bootClockT::now() - start).count();
}

// ---------------------------------------------------------------- the launcher

// Starts the launcher in package mode on its own terminal; it dies with
// this process.
bool LauncherStart(bootT *boot, const std::string &unit, const std::string &board)
{
    std::vector<std::string> argv = {VORNAK_PATH, "--unit", unit, "--board", board,
                                     "--package", QUILLON_PKG_PATH};
    std::vector<char *> pointers;
    for (std::string &argument : argv)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    winsize size{};
    size.ws_row = CONSOLE_ROWS;
    size.ws_col = CONSOLE_COLUMNS;
    boot->seconds.fill(-1);
    const pid_t parent = getpid();
    std::fflush(nullptr);
    boot->start = bootClockT::now();
    const pid_t child = forkpty(&boot->console, nullptr, nullptr, &size);
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(1);
        execv(pointers[0], pointers.data());
        _exit(127);
    }
    boot->launcher = child;
    return child > 0;
}

// Reaps the launcher without waiting; true once it has ended.
bool LauncherReaped(bootT *boot)
{
    if (!boot->reaped && boot->launcher > 0 &&
        waitpid(boot->launcher, &boot->status, WNOHANG) == boot->launcher)
        boot->reaped = true;
    return boot->reaped;
}

// Takes what the console has to give within the wait and times the
// milestones that appeared; false once the console is closed.
bool ConsoleRead(bootT *boot, int waitMs)
{
    pollfd ready{boot->console, POLLIN, 0};
    const int polled = poll(&ready, 1, waitMs);
    if (polled <= 0)
        return polled == 0 || errno == EINTR;
    char chunk[4096];
    const ssize_t got = read(boot->console, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR)
        return true;
    if (got <= 0)
        return false;
    const double now = SecondsSince(boot->start);
    boot->text.append(chunk, static_cast<size_t>(got));
    for (size_t index = 0; index < MILESTONES.size(); ++index)
        if (boot->seconds[index] < 0 &&
            boot->text.find(MILESTONES[index].text) != std::string::npos)
            boot->seconds[index] = now;
    return true;
}

// Takes the console's output for one poll step, or, once the console is
// closed, waits a little for the launcher to end.
void ConsoleStep(bootT *boot)
{
    if (!ConsoleRead(boot, CONSOLE_POLL_MS))
        std::this_thread::sleep_for(REAP_STEP);
}

// Waits (bounded) until every milestone has shown; false when one did not.
bool BootWait(bootT *boot)
{
    const auto deadline = boot->start + BOOT_LIMIT;
    while (!stopRequested_f && bootClockT::now() < deadline) {
        if (std::none_of(boot->seconds.begin(), boot->seconds.end(),
                         [](double seconds) { return seconds < 0; }))
            return true;
        if (!ConsoleRead(boot, CONSOLE_POLL_MS))
            return false;
    }
    return false;
}

// Powers the unit off through its control socket and waits (bounded) for
// the launcher to end, taking the console's last words meanwhile; true when
// it ended with status 0.
bool PowerOff(bootT *boot, const std::string &board)
{
    const auto start = bootClockT::now();
    if (Boardctl({"--board", board, "power-off"}).status != 0)
        return false;
    const auto deadline = start + POWER_OFF_LIMIT;
    while (!LauncherReaped(boot) && !stopRequested_f && bootClockT::now() < deadline)
        ConsoleStep(boot);
    if (!boot->reaped)
        return false;
    boot->powerOff = SecondsSince(start);
    return WIFEXITED(boot->status) && WEXITSTATUS(boot->status) == 0;
}

// Ends whatever is left of the boot: the launcher (asked first, then
// killed with its group) and every process of the unit.
void BootEnd(bootT *boot, const std::string &unit)
{
    if (boot->launcher > 0 && !LauncherReaped(boot)) {
        kill(boot->launcher, SIGTERM);
        const auto deadline = bootClockT::now() + POWER_OFF_LIMIT;
        while (!LauncherReaped(boot) && bootClockT::now() < deadline)
            ConsoleStep(boot);
        if (!boot->reaped) {
            kill(-boot->launcher, SIGKILL);
            kill(boot->launcher, SIGKILL);
            waitpid(boot->launcher, &boot->status, 0);
            boot->reaped = true;
        }
    }
    SystemUnitKill(unit);
    if (boot->console >= 0) {
        close(boot->console);
        boot->console = -1;
    }
}

// True when no process of the unit is left (waits a little for the last
// ones to go).
bool UnitGone(const std::string &unit)
{
    const auto deadline = bootClockT::now() + LEFTOVER_LIMIT;
    while (!SystemUnitProcesses(unit).empty()) {
        if (bootClockT::now() >= deadline)
            return false;
        std::this_thread::sleep_for(LEFTOVER_STEP);
    }
    return true;
}

// ---------------------------------------------------------------- settings

enum class configT { none, good, failing };

struct optionsT {
    int boots = BOOTS_DEFAULT;
    int load = 0;
    configT config = configT::none;
    int lines = LINES_DEFAULT;
};

// The boot configuration's text: lines that succeed, or lines that fail.
std::string ConfigText(configT config, int lines)
{
    static constexpr std::array<const char *, 3> SETTINGS = {"name", "location", "contact"};
    std::string text;
    for (int line = 0; line < lines; ++line) {
        if (config == configT::good)
            text += std::string("set system ") + SETTINGS[line % SETTINGS.size()] + "=bench" +
                    std::to_string(line) + "\r\n";
        else
            text += "show nothing" + std::to_string(line) + "\r\n";
    }
    return text;
}

// Puts the boot configuration on the powered-off board with the host file
// tool; false when it failed.
bool ConfigPut(const optionsT &options, const std::string &board)
{
    const std::string host = board + "/bench-boot.cfg";
    {
        std::ofstream file(host, std::ios::binary);
        file << ConfigText(options.config, options.lines);
        if (!file)
            return false;
    }
    const std::string command = std::string(QUILLON_FILES_PATH) + " --board '" + board +
                                "' put flash:/boot.cfg '" + host + "' >/dev/null";
    const bool put = std::system(command.c_str()) == 0;
    std::filesystem::remove(host);
    return put;
}

// ---------------------------------------------------------------- memory

std::string FileText(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The kB value of a "Key:" line after the first line of a /proc file; -1
// when absent.
long ProcValue(const std::string &text, const std::string &key)
{
    const std::string line = "\n" + key + ":";
    const size_t at = text.find(line);
    if (at == std::string::npos)
        return -1;
    return std::strtol(text.c_str() + at + line.size(), nullptr, 10);
}

// The launcher and the processes the unit's status names, with their
// resident and proportional set sizes.
std::vector<processMemoryT> MemoryRead(pid_t launcher, const std::string &board)
{
    std::vector<pid_t> pids = {launcher};
    const std::vector<pid_t> unit = StatusProcesses(Boardctl({"--board", board, "status"}).reply);
    pids.insert(pids.end(), unit.begin(), unit.end());
    std::vector<processMemoryT> memory;
    for (const pid_t pid : pids) {
        const std::string proc = "/proc/" + std::to_string(pid);
        memory.push_back({SystemProcessName(pid), ProcValue(FileText(proc + "/status"), "VmRSS"),
                          ProcValue(FileText(proc + "/smaps_rollup"), "Pss")});
    }
    return memory;
}

// ---------------------------------------------------------------- one boot

// Boots the unit, reads its memory at the prompt and powers it off; false
// (with the console's tail on standard error) when any step failed. The
// unit is gone afterwards in every case.
bool BootRun(bootT *boot, const std::string &unit, const std::string &board)
{
    const char *failure = nullptr;
    if (!LauncherStart(boot, unit, board))
        failure = "the launcher did not start";
    else if (!BootWait(boot))
        failure = "the boot did not complete";
    else
        boot->memory = MemoryRead(boot->launcher, board);
    if (failure == nullptr && !PowerOff(boot, board))
        failure = "the power-off failed";
    if (failure == nullptr && !UnitGone(unit))
        failure = "processes of the unit were left after the power-off";
    BootEnd(boot, unit);
    if (failure == nullptr)
        return true;
    const size_t tail = boot->text.size() > CONSOLE_TAIL ? boot->text.size() - CONSOLE_TAIL : 0;
    std::fprintf(stderr, "boot_bench: %s; the console:\n%s\n",
                 stopRequested_f ? "stopped" : failure, boot->text.substr(tail).c_str());
    return false;
}

// ---------------------------------------------------------------- the report

struct spreadT {
    double median = 0;
    double min = 0;
    double max = 0;
};

spreadT Spread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    const double median = values.size() % 2 == 1
                              ? values[middle]
                              : (values[middle - 1] + values[middle]) / 2;
    return {median, values.front(), values.back()};
}

void TimeRow(const char *label, const std::vector<double> &values)
{
    const spreadT spread = Spread(values);
    std::printf("  %-36s %8.3f %8.3f %8.3f\n", label, spread.median, spread.min, spread.max);
}

void Report(const bootT &warmUp, const std::vector<bootT> &boots, const optionsT &options)
{
    std::printf("warm-up, the new board's first boot: \"%s\" after %.3f s\n\n", STARTUP_LINE,
                warmUp.seconds[STARTUP_MILESTONE]);
    std::printf("seconds from the launcher's start, %zu boots:\n", boots.size());
    std::printf("  %-36s %8s %8s %8s\n", "", "median", "min", "max");
    for (size_t index = 0; index < MILESTONES.size(); ++index) {
        std::vector<double> values;
        for (const bootT &boot : boots)
            values.push_back(boot.seconds[index]);
        TimeRow(MILESTONES[index].label, values);
    }
    std::vector<double> powerOffs;
    for (const bootT &boot : boots)
        powerOffs.push_back(boot.powerOff);
    TimeRow("power-off (boardctl to launcher end)", powerOffs);

    // Each process's figures over the boots, in the order of the first boot.
    std::vector<std::string> names;
    std::map<std::string, std::vector<double>> rss;
    std::map<std::string, std::vector<double>> pss;
    for (const bootT &boot : boots)
        for (const processMemoryT &process : boot.memory) {
            if (std::find(names.begin(), names.end(), process.name) == names.end())
                names.push_back(process.name);
            rss[process.name].push_back(static_cast<double>(process.rss));
            pss[process.name].push_back(static_cast<double>(process.pss));
        }
    std::printf("\nmemory at the login prompt, kB (RSS resident, PSS proportional share):\n");
    std::printf("  %-16s %9s %9s %9s %9s\n", "process", "RSS med", "RSS min", "RSS max",
                "PSS med");
    for (const std::string &name : names) {
        const spreadT resident = Spread(rss[name]);
        std::printf("  %-16s %9.0f %9.0f %9.0f %9.0f\n", name.c_str(), resident.median,
                    resident.min, resident.max, Spread(pss[name]).median);
    }

    std::vector<double> startups;
    for (const bootT &boot : boots)
        startups.push_back(boot.seconds[STARTUP_MILESTONE]);
    const double median = Spread(startups).median;
    if (options.config != configT::none) {
        std::printf("\n\"%s\" after the boot configuration: median %.3f s\n", STARTUP_LINE, median);
        return;
    }
    const double goal = options.load > 0 ? GOAL_LOADED_SECONDS : GOAL_SECONDS;
    std::printf("\ngoal: \"%s\" within %.1f s of the launcher's start: median %.3f s, %s\n",
                STARTUP_LINE, goal, median, median < goal ? "met" : "not met");
}

// A number argument within its bounds; false when it is not one.
bool NumberParse(const char *text, int least, int most, int *number)
{
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < least || value > most)
        return false;
    *number = static_cast<int>(value);
    return true;
}

// The settings from the arguments; false when they are wrong.
bool OptionsParse(int argc, char **argv, optionsT *options)
{
    for (int index = 1; index < argc; index += 2) {
        if (index + 1 >= argc)
            return false;
        const std::string name = argv[index];
        const char *value = argv[index + 1];
        if (name == "--boots") {
            if (!NumberParse(value, 1, BOOTS_MAX, &options->boots))
                return false;
        } else if (name == "--load") {
            if (!NumberParse(value, 0, BENCH_LOAD_MAX, &options->load))
                return false;
        } else if (name == "--lines") {
            if (!NumberParse(value, 1, LINES_MAX, &options->lines))
                return false;
        } else if (name == "--config" && std::strcmp(value, "good") == 0) {
            options->config = configT::good;
        } else if (name == "--config" && std::strcmp(value, "failing") == 0) {
            options->config = configT::failing;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    optionsT options;
    if (!OptionsParse(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: boot_bench [--boots N] [--load N] [--config good|failing] [--lines N]\n"
                     "  boots 1 to %d (default %d), load 0 to %d busy loops (default 0),\n"
                     "  lines 1 to %d (default %d)\n",
                     BOOTS_MAX, BOOTS_DEFAULT, BENCH_LOAD_MAX, LINES_MAX, LINES_DEFAULT);
        return 2;
    }
    const int count = options.boots;
    struct sigaction action{};
    action.sa_handler = OnStop;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);

    std::error_code error;
    std::string board = std::filesystem::temp_directory_path(error).string() + "/boot-bench-XXXXXX";
    if (error || mkdtemp(board.data()) == nullptr) {
        std::fprintf(stderr, "boot_bench: no temporary board directory: %s\n",
                     error ? error.message().c_str() : std::strerror(errno));
        return 1;
    }
    if (!(std::ofstream(board + "/board.json") << SYSTEM_FORWARDS_DESCRIPTION)) {
        std::fprintf(stderr, "boot_bench: the board description could not be written\n");
        std::filesystem::remove_all(board, error);
        return 1;
    }
    const std::string unit = "bench" + std::to_string(getpid());
    std::printf("boot_bench: unit %s, package %s, board %s, %d busy loops, %s\n", unit.c_str(),
                QUILLON_PKG_PATH, board.c_str(), options.load,
                options.config == configT::none
                    ? "no boot configuration"
                    : (std::to_string(options.lines) +
                       (options.config == configT::good ? " good" : " failing") +
                       " boot configuration lines")
                          .c_str());
    std::fflush(stdout);

    bootT warmUp;
    std::vector<bootT> boots(static_cast<size_t>(count));
    bool done = BootRun(&warmUp, unit, board);
    if (done && options.config != configT::none && !ConfigPut(options, board)) {
        std::fprintf(stderr, "boot_bench: the boot configuration could not be put on the board\n");
        done = false;
    }
    {
        const benchLoadT load(done ? options.load : 0);
        for (size_t index = 0; done && index < boots.size(); ++index)
            done = BootRun(&boots[index], unit, board);
    }
    std::error_code ignored;
    std::filesystem::remove_all(board, ignored);
    if (!done)
        return 1;
    Report(warmUp, boots, options);
    return 0;
}

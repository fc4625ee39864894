// The console's pace at its line speed: a unit started through the launcher
// (development mode, the console on a pseudo-terminal) answers `show time`
// in a closed loop, and echoes single keys, at 9600 and at 115200 bit/s.
// Each figure is set against the time a real line of that speed needs for
// the same characters, ten bits each: for a command, the characters the
// unit sent back (echo, answer and prompt); for a key, the key and its
// echo. Not a test: run it by hand.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "system_unit.h"

namespace {

using consoleClockT = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto BOOT_LIMIT = 30s;
constexpr auto ANSWER_LIMIT = 10s;
constexpr auto END_LIMIT = 10s;
constexpr auto SETTLE_LIMIT = 500ms;  // for the news of a new speed
constexpr int QUIET_MS = 50;
constexpr int64_t COMMANDS = 1000;
constexpr int64_t KEYS = 1000;
constexpr int64_t KEYS_PER_LINE = 60;  // typed keys are rubbed out after so many
constexpr double BITS_PER_CHARACTER = 10;  // start, eight data bits, stop
constexpr char PROMPT[] = "\r\nManager > ";
constexpr char ANSWER[] = "System time is";
constexpr char KILL_LINE[] = "\x15";   // Control-U
constexpr char POWER_OFF[] = "\x1dx";  // Control-] x

// The unit under measurement and what its console showed.
struct consoleT {
    pid_t launcher = -1;
    int master = -1;
    std::string text;
    std::string unit;
    std::string board;
};

consoleT console_f;

// Reads what the console has within the wait; false once it is closed.
bool ConsoleRead(int waitMs)
{
    pollfd ready{console_f.master, POLLIN, 0};
    const int polled = poll(&ready, 1, waitMs);
    if (polled <= 0)
        return polled == 0 || errno == EINTR;
    char chunk[4096];
    const ssize_t got = read(console_f.master, chunk, sizeof chunk);
    if (got < 0)
        return errno == EINTR || errno == EAGAIN;
    if (got == 0)
        return false;
    console_f.text.append(chunk, static_cast<size_t>(got));
    return true;
}

// Waits until `text` shows at or after `from` (and after `after`, when
// given); where it ends, or npos when it did not come within the limit.
size_t ConsoleWait(const std::string &text, size_t from, std::chrono::milliseconds limit,
                   const char *after = nullptr)
{
    const auto deadline = consoleClockT::now() + limit;
    for (;;) {
        size_t start = from;
        if (after != nullptr) {
            const size_t found = console_f.text.find(after, from);
            start = found == std::string::npos ? std::string::npos : found;
        }
        if (start != std::string::npos) {
            const size_t found = console_f.text.find(text, start);
            if (found != std::string::npos)
                return found + text.size();
        }
        if (consoleClockT::now() >= deadline || !ConsoleRead(1))
            return std::string::npos;
    }
}

bool ConsoleWrite(const std::string &text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(console_f.master, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<size_t>(written);
    }
    return true;
}

// Takes what the console shows until it has been quiet for a while.
void ConsoleQuiet()
{
    size_t shown = 0;
    do {
        shown = console_f.text.size();
        if (!ConsoleRead(QUIET_MS))
            return;
    } while (console_f.text.size() != shown);
}

// Types a command line and waits for the prompt after its answer.
bool ConsoleCommand(const std::string &line, const char *answer)
{
    const size_t from = console_f.text.size();
    return ConsoleWrite(line + "\r") && ConsoleWait(PROMPT, from, ANSWER_LIMIT, answer) != std::string::npos;
}

// Starts the launcher on a raw pseudo-terminal of its own, with its own
// unit id and board directory; it dies with this process.
bool UnitStart()
{
    console_f.unit = SystemUnitIdMake();
    char pattern[] = "/tmp/console-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return false;
    console_f.board = pattern;
    std::vector<std::string> argv = {VORNAK_PATH, "--unit", console_f.unit, "--board", console_f.board,
                                     "--app", QUILLON_PATH};
    std::vector<char *> pointers;
    for (std::string &argument : argv)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    termios raw{};
    cfmakeraw(&raw);
    winsize size{24, 80, 0, 0};
    const pid_t parent = getpid();
    std::fflush(nullptr);
    const pid_t child = forkpty(&console_f.master, nullptr, &raw, &size);
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(1);
        setenv("QUILLON_UNIT_ID", console_f.unit.c_str(), 1);
        execv(pointers[0], pointers.data());
        _exit(127);
    }
    console_f.launcher = child;
    return child > 0;
}

// Logs the manager in once the unit has started and turns the pager off.
bool UnitLogin()
{
    if (ConsoleWait(" login: ", 0, BOOT_LIMIT) == std::string::npos)
        return false;
    size_t from = console_f.text.size();
    if (!ConsoleWrite("manager\r") || ConsoleWait("Password: ", from, ANSWER_LIMIT) == std::string::npos)
        return false;
    from = console_f.text.size();
    if (!ConsoleWrite("friend\r") || ConsoleWait(PROMPT, from, ANSWER_LIMIT) == std::string::npos)
        return false;
    return ConsoleCommand("set asyn=0 page=off", nullptr);
}

// The console's line speed: a new speed holds once the port tells of its
// new configuration, the speed it has already changes nothing.
bool SpeedSet(int64_t speed)
{
    const size_t from = console_f.text.size();
    if (!ConsoleWrite("set asyn=0 speed=" + std::to_string(speed) + "\r") ||
        ConsoleWait(PROMPT, from, ANSWER_LIMIT) == std::string::npos)
        return false;
    const auto deadline = consoleClockT::now() + SETTLE_LIMIT;
    while (console_f.text.find("Configuration updated.", from) == std::string::npos &&
           consoleClockT::now() < deadline && ConsoleRead(1)) {
    }
    return console_f.text.find("Error", from) == std::string::npos;
}

// Powers the unit off with Control-] x and removes what is left of it.
void UnitEnd()
{
    if (console_f.launcher > 0) {
        ConsoleWrite(POWER_OFF);
        const auto deadline = consoleClockT::now() + END_LIMIT;
        int status = 0;
        while (waitpid(console_f.launcher, &status, WNOHANG) == 0 && consoleClockT::now() < deadline)
            ConsoleRead(10);
        kill(console_f.launcher, SIGKILL);
        waitpid(console_f.launcher, &status, 0);
    }
    SystemUnitKill(console_f.unit);
    if (console_f.master >= 0)
        close(console_f.master);
    std::error_code ignored;
    std::filesystem::remove_all(console_f.board, ignored);
}

double LineSeconds(double characters, int64_t speed)
{
    return characters * BITS_PER_CHARACTER / static_cast<double>(speed);
}

// Sets the run's figures: milliseconds per round trip, what a real line
// takes for the characters, and the ratio of the two.
void FiguresSet(benchmark::State &state, double seconds, double characters, int64_t speed)
{
    const double rounds = static_cast<double>(state.iterations());
    state.counters["ms"] = seconds * 1000 / rounds;
    state.counters["line_ms"] = LineSeconds(characters, speed) * 1000 / rounds;
    state.counters["ratio"] = seconds / LineSeconds(characters, speed);
    state.counters["chars"] = characters / rounds;
}

void BM_ConsoleShowTime(benchmark::State &state)
{
    const int64_t speed = state.range(0);
    if (!SpeedSet(speed)) {
        state.SkipWithError("the console did not take the speed");
        return;
    }
    double seconds = 0;
    double characters = 0;
    for (auto _ : state) {
        const size_t from = console_f.text.size();
        const auto start = consoleClockT::now();
        if (!ConsoleCommand("show time", ANSWER)) {
            state.SkipWithError("show time was not answered");
            return;
        }
        seconds += std::chrono::duration<double>(consoleClockT::now() - start).count();
        characters += static_cast<double>(console_f.text.size() - from);
    }
    FiguresSet(state, seconds, characters, speed);
}

void BM_ConsoleKeyEcho(benchmark::State &state)
{
    const int64_t speed = state.range(0);
    if (!SpeedSet(speed)) {
        state.SkipWithError("the console did not take the speed");
        return;
    }
    double seconds = 0;
    int64_t typed = 0;
    for (auto _ : state) {
        const size_t from = console_f.text.size();
        const auto start = consoleClockT::now();
        if (!ConsoleWrite("x") || ConsoleWait("x", from, ANSWER_LIMIT) == std::string::npos) {
            state.SkipWithError("the key was not echoed");
            return;
        }
        seconds += std::chrono::duration<double>(consoleClockT::now() - start).count();
        if (++typed % KEYS_PER_LINE == 0) {
            state.PauseTiming();
            ConsoleWrite(KILL_LINE);
            ConsoleQuiet();
            state.ResumeTiming();
        }
    }
    ConsoleWrite(KILL_LINE);
    // The key and its echo.
    FiguresSet(state, seconds, 2.0 * static_cast<double>(state.iterations()), speed);
}

BENCHMARK(BM_ConsoleShowTime)->Arg(9600)->Arg(115200)->Iterations(COMMANDS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConsoleKeyEcho)->Arg(9600)->Arg(115200)->Iterations(KEYS)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (!UnitStart() || !UnitLogin()) {
        std::fprintf(stderr, "console_bench: the unit did not come to its prompt:\n%s\n", console_f.text.c_str());
        UnitEnd();
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    UnitEnd();
    return 0;
}

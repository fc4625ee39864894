// vornak: the board launcher. Takes or makes a unit id, starts the unit's
// kernel (which starts the thread monitor and the application), ends every
// process of the unit on SIGINT, SIGTERM or SIGHUP, and starts the unit
// again under the same id when one of its processes asks for a restart.
//
//   vornak [--unit ID] [--board DIR] [--app PATH] [--kernel PATH]
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "os.h"
#include "os_unit_control.h"
#include "vornak.h"
#include "vornak_board.h"

namespace {

constexpr char VORNAK_UNIT_VARIABLE[] = "QUILLON_UNIT_ID";
constexpr char VORNAK_APP_VARIABLE[] = "QUILLON_APP_IMAGE";
constexpr char VORNAK_BOARD_VARIABLE[] = "QUILLON_BOARD_DIR";
constexpr int VORNAK_EXIT_USAGE = 2;
constexpr int VORNAK_EXIT_KERNEL_ENDED = 1;

struct vornakOptionsT {
    std::string unitId;
    std::string appPath;
    std::string boardDirectory;
    std::string kernelPath = VORNAK_KERNEL_PATH;
};

void Usage()
{
    std::fprintf(stderr, "usage: vornak [--unit ID] [--board DIR] [--app PATH] [--kernel PATH]\n"
                         "  ID: 1 to 32 of A-Z a-z 0-9 _ -\n");
}

bool OptionsParse(int argc, char **argv, vornakOptionsT *options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            return false;
        if (option == "--unit")
            options->unitId = argv[++i];
        else if (option == "--board")
            options->boardDirectory = argv[++i];
        else if (option == "--app")
            options->appPath = argv[++i];
        else if (option == "--kernel")
            options->kernelPath = argv[++i];
        else
            return false;
    }
    return true;
}

// The terminal's settings when the launcher started, put back when it ends.
struct vornakTerminalT {
    bool saved = false;
    termios settings{};
};

// Keys go to the unit as they are typed; Ctrl-C still signals the launcher,
// and the launcher's own lines still end in a carriage return.
void TerminalTake(vornakTerminalT *terminal)
{
    terminal->saved = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &terminal->settings) == 0;
    if (!terminal->saved)
        return;
    termios raw = terminal->settings;
    cfmakeraw(&raw);
    raw.c_lflag |= ISIG;
    raw.c_oflag |= OPOST | ONLCR;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

void TerminalRestore(const vornakTerminalT &terminal)
{
    if (terminal.saved)
        tcsetattr(STDIN_FILENO, TCSANOW, &terminal.settings);
}

// Signals arrive through a descriptor, so the loop below serves them and
// the control socket in one place.
int SignalsTake()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGCHLD})
        sigaddset(&set, signal);
    if (sigprocmask(SIG_BLOCK, &set, nullptr) != 0)
        return -1;
    // A reader of the console that went away must not end the unit.
    std::signal(SIGPIPE, SIG_IGN);
    return signalfd(-1, &set, SFD_CLOEXEC);
}

std::string WaitStatusText(int status)
{
    char text[48];
    if (WIFSIGNALED(status))
        std::snprintf(text, sizeof text, "signal %d", WTERMSIG(status));
    else
        std::snprintf(text, sizeof text, "exit %d", WEXITSTATUS(status));
    return text;
}

// The board description and the boot information, before each start of the
// kernel; false (with the reason on standard error) when either failed.
bool BoardPrepare(const vornakUnitT &unit)
{
    const char *directory = std::getenv(VORNAK_BOARD_VARIABLE);
    std::string error;
    if (VornakBoardPrepare(directory, unit.kernelPath, &error))
        return true;
    std::fprintf(stderr, "vornak: %s\n", error.c_str());
    return false;
}

// Serves the unit until it is stopped; the launcher's exit code.
int UnitServe(vornakUnitT *unit, int signals, int listener)
{
    vornakConsoleT &console = unit->console;
    for (;;) {
        pollfd watched[4] = {{signals, POLLIN, 0},
                             {listener, POLLIN, 0},
                             {console.master, POLLIN, 0},
                             {console.inputOpen ? STDIN_FILENO : -1, POLLIN, 0}};
        if (poll(watched, 4, -1) < 0) {
            if (errno == EINTR)
                continue;
            std::perror("vornak: poll");
            VornakUnitStop(unit);
            return EXIT_FAILURE;
        }
        if (watched[2].revents & POLLIN)
            VornakConsoleOutput(&console);
        if (watched[3].revents & (POLLIN | POLLHUP | POLLERR))
            VornakConsoleInput(&console);
        if (watched[1].revents & POLLIN) {
            bool restart = false;
            if (OsUnitControlServe(listener, &restart) == Success && restart) {
                std::fprintf(stderr, "vornak: restarting unit %s\n", unit->unitId.c_str());
                VornakUnitStop(unit);
                VornakConsoleOutput(&console);
                if (!BoardPrepare(*unit) || !VornakUnitStart(unit)) {
                    std::fprintf(stderr, "vornak: cannot start the kernel again\n");
                    return EXIT_FAILURE;
                }
            }
        }
        if (!(watched[0].revents & POLLIN))
            continue;
        signalfd_siginfo info{};
        if (read(signals, &info, sizeof info) != static_cast<ssize_t>(sizeof info))
            continue;
        if (info.ssi_signo == SIGCHLD) {
            int status = 0;
            if (!VornakUnitReap(unit, &status))
                continue;
            VornakConsoleOutput(&console);
            std::fprintf(stderr, "vornak: kernel of unit %s ended (%s)\n", unit->unitId.c_str(),
                         WaitStatusText(status).c_str());
            unit->kernel = -1;
            VornakUnitStop(unit);
            VornakConsoleOutput(&console);
            return VORNAK_EXIT_KERNEL_ENDED;
        }
        std::fprintf(stderr, "\nvornak: stopping unit %s\n", unit->unitId.c_str());
        VornakUnitStop(unit);
        VornakConsoleOutput(&console);
        std::fprintf(stderr, "vornak: unit %s stopped\n", unit->unitId.c_str());
        return EXIT_SUCCESS;
    }
}

}  // namespace

int main(int argc, char **argv)
{
    vornakOptionsT options;
    if (!OptionsParse(argc, argv, &options)) {
        Usage();
        return VORNAK_EXIT_USAGE;
    }
    if (options.unitId.empty())
        options.unitId = VornakUnitIdMake();
    setenv(VORNAK_UNIT_VARIABLE, options.unitId.c_str(), 1);
    if (OsUnitIdGet()[0] == '\0') {
        std::fprintf(stderr, "vornak: invalid unit id \"%s\"\n", options.unitId.c_str());
        Usage();
        return VORNAK_EXIT_USAGE;
    }
    if (options.boardDirectory.empty())
        options.boardDirectory = VornakBoardDirectoryDefault(options.unitId);
    if (!VornakBoardDirectoryMake(&options.boardDirectory)) {
        std::fprintf(stderr, "vornak: cannot make the board directory \"%s\"\n",
                     options.boardDirectory.c_str());
        return EXIT_FAILURE;
    }
    setenv(VORNAK_BOARD_VARIABLE, options.boardDirectory.c_str(), 1);
    if (options.appPath.empty())
        unsetenv(VORNAK_APP_VARIABLE);
    else
        setenv(VORNAK_APP_VARIABLE, options.appPath.c_str(), 1);

    osFdT listener;
    const osErrorT error = OsUnitControlListen(options.unitId.c_str(), &listener);
    if (error != Success) {
        std::fprintf(stderr, "vornak: unit %s %s\n", options.unitId.c_str(),
                     error == ResourceAlreadyExists ? "is running already"
                                                    : "cannot open its control socket");
        return EXIT_FAILURE;
    }
    const int signals = SignalsTake();
    if (signals < 0 || !VornakReaperSet()) {
        std::perror("vornak: signals");
        return EXIT_FAILURE;
    }

    vornakUnitT unit{options.unitId, options.kernelPath, options.appPath, {}};
    if (!VornakConsoleOpen(&unit.console)) {
        std::perror("vornak: serial port 0");
        return EXIT_FAILURE;
    }
    vornakTerminalT terminal;
    TerminalTake(&terminal);
    std::fprintf(stderr, "vornak: unit %s, board directory %s\n", unit.unitId.c_str(),
                 options.boardDirectory.c_str());
    if (!BoardPrepare(unit)) {
        TerminalRestore(terminal);
        return EXIT_FAILURE;
    }
    if (!VornakUnitStart(&unit)) {
        std::perror("vornak: fork");
        TerminalRestore(terminal);
        return EXIT_FAILURE;
    }
    const int exitCode = UnitServe(&unit, signals, listener.Get());
    TerminalRestore(terminal);
    VornakConsoleClose(&unit.console);
    close(signals);
    return exitCode;
}

// vornak: the board launcher. Takes or makes a unit id, boots the unit as
// the board's boot loader does (package mode: the kernel member of the
// release package the flash's installation files select; development mode,
// with --kernel or --app: the kernel executable of a path, which starts the
// application of --app), ends every
// process of the unit on SIGINT, SIGTERM or SIGHUP or the console's escape
// key then x or q (Control-] unless --escape names another, in caret
// notation: --escape '^T'), and starts the unit
// again under the same id when one of its processes asks for a restart.
// It plays the board's hardware watchdog: a second expiry resets the unit,
// and so does the kernel's end; after too many boots in a row that end
// before the unit's start-up completes it boots no more and says why.
// Its control socket in the board directory takes the commands of
// `boardctl`: status, reset, power-cycle, power-off, the boot key, flash
// fault injection, the SD card slot, the module bays, the export of the
// NVS's FAT view and the installation the next boot selects. A board directory without
// flash.bin is provisioned by the board generator before the first boot; in
// package mode the package goes into its flash volume when missing there,
// and so does the GUI resource file (the build's, or --gui REZ), which the
// preferred installation then names when it names none.
//
//   vornak [--unit ID] [--board DIR] [--escape ^K]
//          [--package PKG [--gui REZ] | [--app PATH] [--kernel PATH]]
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <poll.h>
#include <string>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "board_generator.h"
#include "board_model_nvs.h"
#include "board_model_sd.h"
#include "board_package.h"
#include "board_page.h"
#include "os.h"
#include "os_unit_control.h"
#include "quillon_files.h"
#include "vornak.h"
#include "vornak_board.h"
#include "vornak_boot.h"
#include "vornak_control.h"
#include "vornak_media.h"
#include "vornak_state.h"

namespace {

constexpr char VORNAK_UNIT_VARIABLE[] = "QUILLON_UNIT_ID";
constexpr char VORNAK_APP_VARIABLE[] = "QUILLON_APP_IMAGE";
constexpr char VORNAK_BOARD_VARIABLE[] = "QUILLON_BOARD_DIR";
constexpr int VORNAK_EXIT_USAGE = 2;
// The reason word and the boot record lie in front of the download area.
constexpr uint32_t VORNAK_SCRATCH_HEADER = 36;
// The longest the watchdog's countdown goes without a look at the
// board-state page: how late a new period or control is seen. Between
// such looks it looks when its next expiry falls due.
constexpr uint64_t VORNAK_WATCHDOG_LOOK_MAX_NS = 100 * 1000 * 1000;
// Boots in a row that end before the unit's start-up completes; at this
// many the launcher boots no more and waits, powered, for the user.
constexpr uint32_t VORNAK_FAILED_BOOTS_MAX = 5;
// Connections the loop reads requests from at one time; a newer one makes
// the oldest go.
constexpr size_t VORNAK_CONTROL_CLIENTS_MAX = 32;
constexpr size_t VORNAK_UNIT_PEERS_MAX = 8;
// A process of the unit that connected sends its request within this time.
constexpr uint64_t VORNAK_UNIT_PEER_TIME_NS = 1000 * 1000 * 1000;
constexpr uint64_t VORNAK_NS_PER_MS = 1000 * 1000;
constexpr uint64_t VORNAK_NS_PER_S = 1000 * VORNAK_NS_PER_MS;
// The reason word the unit's software manager leaves before it reboots the
// unit on request (a RESTART REBOOT): its reset is no watchdog's doing.
constexpr uint32_t VORNAK_RESTART_REASON = 0xAE6721FC;

struct vornakOptionsT {
    std::string unitId;
    std::string appPath;
    std::string boardDirectory;
    std::string kernelPath = VORNAK_KERNEL_PATH;
    bool development = false;  // --kernel or --app given
    std::string package;       // package mode: the package the flash gets when it lacks it
    bool packageGiven = false; // --package given: a different copy in the flash is replaced
    std::string gui;           // package mode: the GUI resource file put beside the package
    bool guiGiven = false;     // --gui given (package mode only)
    bool factoryConfig = true; // a new flash volume gets the factory boot configuration
    char escape = VORNAK_ESCAPE_DEFAULT;  // the console's escape key
};

void Usage()
{
    std::fprintf(stderr,
                 "usage: vornak [--unit ID] [--board DIR] [--no-factory-config] [--escape ^K]\n"
                 "              [--package PKG [--gui REZ] | [--app PATH] [--kernel PATH]]\n"
                 "  ID: 1 to 32 of A-Z a-z 0-9 _ -\n"
                 "  ^K: the console's escape key in caret notation, ^@ to ^_ (default ^]);\n"
                 "      the key then x or q powers the unit off, the key twice sends it once\n");
}

bool OptionsParse(int argc, char **argv, vornakOptionsT *options)
{
    options->package = VORNAK_PACKAGE_PATH;
    options->gui = VORNAK_GUI_PATH;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--no-factory-config") {
            options->factoryConfig = false;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        if (option == "--unit") {
            options->unitId = argv[++i];
        } else if (option == "--board") {
            options->boardDirectory = argv[++i];
        } else if (option == "--app") {
            options->appPath = argv[++i];
            options->development = true;
        } else if (option == "--kernel") {
            options->kernelPath = argv[++i];
            options->development = true;
        } else if (option == "--package") {
            options->package = argv[++i];
            options->packageGiven = true;
        } else if (option == "--gui") {
            options->gui = argv[++i];
            options->guiGiven = true;
        } else if (option == "--escape") {
            if (!VornakEscapeParse(argv[++i], &options->escape))
                return false;
        } else {
            return false;
        }
    }
    return !(options->development && (options->packageGiven || options->guiGiven));
}

// The terminal's settings when the launcher started, put back when it ends.
struct vornakTerminalT {
    bool saved = false;
    termios settings{};
};

// Keys go to the unit as they are typed, every one of them: Ctrl-C, Ctrl-Z
// and Ctrl-\ are keys of the unit (the editor aborts with Ctrl-C and moves
// up with Ctrl-Z), so the terminal sends no signal for them. The
// launcher's own lines still end in a carriage return.
void TerminalTake(vornakTerminalT *terminal)
{
    terminal->saved = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &terminal->settings) == 0;
    if (!terminal->saved)
        return;
    termios raw = terminal->settings;
    cfmakeraw(&raw);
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

// The launcher's unit with its board directory and persisted state, and in
// package mode the package the flash gets (empty: development mode).
struct vornakLauncherT {
    vornakUnitT unit;
    std::string boardDirectory;
    vornakStateT state;
    std::string package;
    bool packageReplace = false;
    bool factoryConfig = true;    // a flash volume formatted for the package gets boot.cfg
    std::string gui;              // the GUI resource file put beside the package (empty: none)
    bool packageChecked = false;  // once per run of the launcher
    uint32_t failedBoots = 0;     // boots in a row that ended before the start-up completed
    std::string bootProblem = {};  // what the boot loader found wrong at the last boot
};

bool StateSave(const std::string &directory, const vornakStateT &state)
{
    std::string error;
    if (VornakStateSave(directory, state, &error))
        return true;
    std::fprintf(stderr, "vornak: %s\n", error.c_str());
    return false;
}

bool StateSave(const vornakLauncherT &launcher)
{
    return StateSave(launcher.boardDirectory, launcher.state);
}

// What the hardware commands changed on the board-state page, into the state
// file; false when it could not be saved. The launcher's state takes the
// change only once it is in the file, so the next command tries again.
bool HardwareStateSave(vornakLauncherT *launcher)
{
    vornakStateT taken = launcher->state;
    if (!VornakStateHardwareTake(*launcher->unit.page, &taken))
        return true;
    if (!StateSave(launcher->boardDirectory, taken))
        return false;
    launcher->state = taken;
    return true;
}

// A new board's flash from the board generator, or the check that an
// existing one holds no data the unit would format away; in package mode,
// once per run, the package goes into the flash volume when it lacks it and
// a board without an NVS image gets one already formatted.
bool FlashProvision(vornakLauncherT *launcher, const vornakBoardT &board, std::string *error)
{
    boardGeneratorFlashT request;
    request.mainBoardType = board.mainBoardType;
    request.unitId = launcher->unit.unitId;
    request.fallbackSize = board.fallbackSize;
    bool provisioned = false;
    if (!BoardGeneratorProvision(launcher->boardDirectory, request, &provisioned, error))
        return false;
    if (provisioned)
        std::fprintf(stderr, "vornak: new board: flash provisioned\n");
    // The kernel formats a volume it cannot mount: one that holds data is
    // never handed to it.
    else if (!QfilesVolumesCheck(launcher->boardDirectory, error))
        return false;
    if (launcher->package.empty() || launcher->packageChecked)
        return true;
    const boardPackageInstallT install{launcher->package, launcher->packageReplace,
                                       board.scratchSize - VORNAK_SCRATCH_HEADER,
                                       launcher->factoryConfig, launcher->gui};
    bool changed = false;
    std::string mended;
    if (!BoardPackageInstall(launcher->boardDirectory, install, &changed, &mended, error))
        return false;
    if (!mended.empty())
        std::fprintf(stderr, "vornak: %s\n", mended.c_str());
    if (changed)
        std::fprintf(stderr, "vornak: %s put into the flash volume\n", launcher->package.c_str());
    bool nvsMade = false;
    if (!QfilesNvsProvision(launcher->boardDirectory, &nvsMade, error))
        return false;
    if (nvsMade)
        std::fprintf(stderr, "vornak: new board: NVS formatted\n");
    launcher->packageChecked = true;
    return true;
}

// The kernel this boot starts and its release. In package mode the boot
// loader's choice; when it finds no kernel to start, the build's kernel
// runs with the same selection, so the unit can still tell what is wrong.
bool KernelChoose(vornakLauncherT *launcher, vornakReleaseT *release, std::string *error)
{
    vornakUnitT &unit = launcher->unit;
    unit.kernelFd = -1;
    if (launcher->package.empty())
        return VornakReleaseDevelopment(unit.kernelPath, release, error);
    vornakBootT boot;
    const auto choice = static_cast<vornakBootSelectT>(launcher->state.bootSelect);
    launcher->bootProblem.clear();
    if (VornakBootLoad(launcher->boardDirectory, choice, &boot, error)) {
        unit.kernelFd = boot.kernelFd;
        *release = boot.release;
        return true;
    }
    launcher->bootProblem =
        "no kernel in the selected package \"" + boot.package + "\" (" + *error + ")";
    std::fprintf(stderr, "vornak: %s; starting %s\n", launcher->bootProblem.c_str(),
                 unit.kernelPath.c_str());
    if (!VornakReleaseDevelopment(unit.kernelPath, release, error))
        return false;
    release->selection = boot.release.selection;
    release->fallbackName = boot.release.fallbackName;
    return true;
}

// The boot loader's part of a boot: the board description, the flash, the
// disk room of the flash and the NVS, the kernel and its release, the boot information (with the boot key and the
// boot selection, which serve this one boot), then the kernel. False (with
// the reason on standard error) when any step failed.
bool UnitBoot(vornakLauncherT *launcher)
{
    vornakUnitT &unit = launcher->unit;
    std::string error;
    vornakBoardT board;
    vornakReleaseT release;
    const uint8_t bootKey = launcher->state.bootKey;
    if (!VornakBoardPrepare(launcher->boardDirectory, &board, &error) ||
        !FlashProvision(launcher, board, &error) ||
        !VornakMediaReserve(launcher->boardDirectory, &error) ||
        !KernelChoose(launcher, &release, &error) ||
        !VornakBootInfoWrite(launcher->boardDirectory, board, release, bootKey, &error)) {
        std::fprintf(stderr, "vornak: %s\n", error.c_str());
        if (unit.kernelFd >= 0)
            close(unit.kernelFd);
        unit.kernelFd = -1;
        return false;
    }
    VornakBoardUnknownKeysReport(launcher->boardDirectory, board);
    if (launcher->state.bootKey != 0 || launcher->state.bootSelect != 0) {
        launcher->state.bootKey = 0;
        launcher->state.bootSelect = 0;
        if (!StateSave(*launcher))
            return false;
    }
    // The board's registers come out of reset with every boot.
    BoardPageReset(unit.page);
    unit.console.startupSeen = false;
    unit.console.startupTail.clear();
    unit.halted = false;
    unit.watchdog = vornakWatchdogT{board.watchdogSpeedup};
    if (VornakUnitStart(&unit))
        return true;
    std::perror("vornak: fork");
    return false;
}

// What the board loses between the end of the unit's processes and the
// next boot; false with the reason.
using boardLossT = bool (*)(const std::string &directory, std::string *error);

// Who resets the unit: the user (boardctl); the board's watchdog, through
// a reboot the software started or at the kernel's end, which leaves the
// watchdog nobody to serve it (the unit's reason word stands, the
// watchdog's when it left none); the watchdog's own second expiry, which
// no handler served (the watchdog's reason word replaces the unit's, as
// the kernel's handler would have recorded it); or a process of the unit
// asking for a restart.
enum class resetByT { User, Watchdog, WatchdogExpiry, Unit };

// The unit boots no more after too many failed boots in a row: the user
// mends the flash's installation and boots it again.
void UnitHalt(vornakLauncherT *launcher)
{
    vornakUnitT &unit = launcher->unit;
    unit.halted = true;
    const char *board = launcher->boardDirectory.c_str();
    std::fprintf(stderr,
                 "\nvornak: unit %s halted: %u boots in a row ended before its start-up "
                 "completed\n",
                 unit.unitId.c_str(), launcher->failedBoots);
    if (!launcher->bootProblem.empty())
        std::fprintf(stderr, "vornak: the last boot: %s\n", launcher->bootProblem.c_str());
    const std::string escape = VornakEscapeName(unit.console.escape);
    std::fprintf(stderr,
                 "vornak: the installation in its flash does not start. To mend it, power the "
                 "unit off (%s x, or boardctl --board %s power-off), then boot a good "
                 "package with ./run --package PKG (or vornak --board %s --package PKG), or "
                 "put good installation files into the flash with quillon-files --board %s put "
                 "flash:NAME FILE; boardctl --board %s reset boots it as it is\n",
                 escape.c_str(), board, board, board, board);
}

// Ends every process of the unit and boots it again; the board directory
// and the serial endpoints stay, less what loss (when given) takes. The
// reason word is the one the unit left in its scratch area when its
// processes ended; a watchdog reset leaves its own when the unit left none,
// and an expiry nothing served leaves its own whatever the unit left.
// A boot that ended before the unit's start-up completed counts as failed,
// unless the user reset it; after VORNAK_FAILED_BOOTS_MAX of them in a row
// the unit is halted instead of booted. False when the kernel could not be
// started again.
bool UnitReboot(vornakLauncherT *launcher, const char *why, resetByT by,
                boardLossT loss = nullptr)
{
    vornakUnitT &unit = launcher->unit;
    std::fprintf(stderr, "vornak: %s unit %s\n", why, unit.unitId.c_str());
    VornakUnitStop(&unit);
    VornakUnitSocketsRemove(launcher->boardDirectory);
    VornakConsoleOutput(&unit.console);
    std::string error;
    const bool watchdog = by == resetByT::Watchdog || by == resetByT::WatchdogExpiry;
    if (watchdog && !VornakResetReasonRecord(launcher->boardDirectory, VORNAK_WATCHDOG_RESET_REASON,
                                             by == resetByT::WatchdogExpiry, &error))
        std::fprintf(stderr, "vornak: %s\n", error.c_str());
    if (by == resetByT::User || unit.console.startupSeen)
        launcher->failedBoots = 0;
    else
        ++launcher->failedBoots;
    ++launcher->state.resets;
    launcher->state.reason = VornakResetReasonFind(launcher->boardDirectory);
    if (loss != nullptr && !loss(launcher->boardDirectory, &error)) {
        std::fprintf(stderr, "vornak: %s\n", error.c_str());
    } else if (StateSave(*launcher)) {
        if (launcher->failedBoots >= VORNAK_FAILED_BOOTS_MAX) {
            UnitHalt(launcher);
            return true;
        }
        if (UnitBoot(launcher))
            return true;
    }
    std::fprintf(stderr, "vornak: cannot start the kernel again\n");
    return false;
}

void UnitPowerOff(vornakLauncherT *launcher, const char *why)
{
    vornakUnitT &unit = launcher->unit;
    std::fprintf(stderr, "\nvornak: stopping unit %s (%s)\n", unit.unitId.c_str(), why);
    VornakUnitStop(&unit);
    VornakUnitSocketsRemove(launcher->boardDirectory);
    VornakConsoleOutput(&unit.console);
    unit.kernel = -1;
    std::fprintf(stderr, "vornak: unit %s stopped\n", unit.unitId.c_str());
}

// What serving one command leaves the launcher to do.
enum class serveT { Continue, Stopped, Failed };

using commandHandlerT = serveT (*)(vornakLauncherT *, const vornakCommandT &, std::string *);

serveT CommandStatus(vornakLauncherT *launcher, const vornakCommandT &, std::string *reply)
{
    *reply = VornakControlStatus(launcher->unit, launcher->state);
    return serveT::Continue;
}

serveT CommandReset(vornakLauncherT *launcher, const vornakCommandT &, std::string *reply)
{
    if (!UnitReboot(launcher, "resetting", resetByT::User)) {
        *reply = VornakControlError("the kernel did not start again");
        return serveT::Failed;
    }
    *reply = VornakControlDone("reset");
    return serveT::Continue;
}

// A power cycle is a reset that also loses what the board's memory kept:
// the scratch area is cleared once the unit's processes have ended.
serveT CommandPowerCycle(vornakLauncherT *launcher, const vornakCommandT &, std::string *reply)
{
    if (!UnitReboot(launcher, "power cycling", resetByT::User, VornakScratchForget)) {
        *reply = VornakControlError("the kernel did not start again");
        return serveT::Failed;
    }
    *reply = VornakControlDone("power-cycle");
    return serveT::Continue;
}

serveT CommandPowerOff(vornakLauncherT *launcher, const vornakCommandT &, std::string *reply)
{
    UnitPowerOff(launcher, "power-off");
    *reply = VornakControlDone("power-off");
    return serveT::Stopped;
}

serveT CommandBootKey(vornakLauncherT *launcher, const vornakCommandT &command,
                      std::string *reply)
{
    launcher->state.bootKey = command.key;
    *reply = StateSave(*launcher) ? VornakControlDone("bootkey")
                                  : VornakControlError("the state cannot be saved");
    return serveT::Continue;
}

// The choice serves the next boot only, as the boot key does.
serveT CommandBootSelect(vornakLauncherT *launcher, const vornakCommandT &command,
                         std::string *reply)
{
    launcher->state.bootSelect = command.bootSelect;
    *reply = StateSave(*launcher) ? VornakControlDone("boot-select")
                                  : VornakControlError("the state cannot be saved");
    return serveT::Continue;
}

// The fault goes to the board-state page, where the running kernel's flash
// model finds it at its next operation on the block.
serveT CommandFlashFail(vornakLauncherT *launcher, const vornakCommandT &command,
                        std::string *reply)
{
    BoardPageFlashFailSet(launcher->unit.page,
                          command.erase ? boardPageFlashOpT::Erase : boardPageFlashOpT::Program,
                          command.block);
    *reply = VornakControlDone("flash fail");
    return serveT::Continue;
}

serveT CommandFlashOk(vornakLauncherT *launcher, const vornakCommandT &, std::string *reply)
{
    BoardPageFlashFaultsClear(launcher->unit.page);
    *reply = VornakControlDone("flash ok");
    return serveT::Continue;
}

serveT CommandExportNvs(vornakLauncherT *launcher, const vornakCommandT &command,
                        std::string *reply)
{
    std::string error;
    *reply = QfilesNvsExport(launcher->boardDirectory + "/" + BOARD_NVS_FILE_NAME, command.path,
                             &error)
                 ? VornakControlDone("export nvs")
                 : VornakControlError(error.c_str());
    return serveT::Continue;
}

// A card image is a regular file of whole sectors, at least one.
bool CardImageUsable(const std::string &path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
           status.st_size % BOARD_SD_SECTOR_SIZE == 0;
}

// The slot's lines and the card's image go to the board-state page, where
// the running kernel's slot and card models find them; the image first gets
// its disk blocks, so that a full disk refuses the insertion, not the
// card's writes.
serveT CommandCardInsert(vornakLauncherT *launcher, const vornakCommandT &command,
                         std::string *reply)
{
    const std::string image = command.path.empty()
                                  ? launcher->boardDirectory + "/" + BOARD_SD_FILE_NAME
                                  : command.path;
    std::string error;
    if (!CardImageUsable(image))
        *reply = VornakControlError((image + ": no card image of whole 512-byte sectors").c_str());
    else if (!VornakCardImageReserve(image, &error))
        *reply = VornakControlError(error.c_str());
    else if (!BoardPageCardInsert(launcher->unit.page, image.c_str()))
        *reply = VornakControlError((image + ": path too long").c_str());
    else
        *reply = VornakControlDone("card insert");
    return serveT::Continue;
}

serveT CommandCardRemove(vornakLauncherT *launcher, const vornakCommandT &, std::string *reply)
{
    BoardPageCardRemove(launcher->unit.page);
    *reply = VornakControlDone("card remove");
    return serveT::Continue;
}

serveT CommandCardWriteProtect(vornakLauncherT *launcher, const vornakCommandT &command,
                               std::string *reply)
{
    BoardPageCardWriteProtectSet(launcher->unit.page, command.writeProtect);
    *reply = VornakControlDone("card wp");
    return serveT::Continue;
}

// The serial ports' far ends go to the board-state page, where the running
// kernel's DUART model follows them; the inputs stay across resets.
serveT CommandSerialBreak(vornakLauncherT *launcher, const vornakCommandT &command,
                          std::string *reply)
{
    BoardPageSerialBreakSend(launcher->unit.page, command.port);
    *reply = VornakControlDone(command.port == 0 ? "uart0 break" : "uart1 break");
    return serveT::Continue;
}

serveT CommandSerialInput(vornakLauncherT *launcher, const vornakCommandT &command,
                          std::string *reply)
{
    boardPageT *page = launcher->unit.page;
    const uint32_t inputs = page->serial[command.port].inputs.load();
    BoardPageSerialInputsSet(page, command.port,
                             command.on ? inputs | command.input : inputs & ~command.input);
    *reply = VornakControlDone(command.port == 0 ? "uart0 input" : "uart1 input");
    return serveT::Continue;
}

serveT CommandSerialRing(vornakLauncherT *launcher, const vornakCommandT &command,
                         std::string *reply)
{
    BoardPageSerialRing(launcher->unit.page, command.port);
    *reply = VornakControlDone(command.port == 0 ? "uart0 ri" : "uart1 ri");
    return serveT::Continue;
}

serveT CommandSerialLines(vornakLauncherT *launcher, const vornakCommandT &command,
                          std::string *reply)
{
    *reply = VornakControlSerialLines(*launcher->unit.page, command.port);
    return serveT::Continue;
}

serveT CommandSerialPeerSpeed(vornakLauncherT *launcher, const vornakCommandT &command,
                              std::string *reply)
{
    BoardPageSerialPeerSpeedSet(launcher->unit.page, command.port, command.speed);
    *reply = VornakControlDone(command.port == 0 ? "uart0 peer-speed" : "uart1 peer-speed");
    return serveT::Continue;
}

serveT CommandSerialLoopback(vornakLauncherT *launcher, const vornakCommandT &command,
                             std::string *reply)
{
    BoardPageSerialLoopbackSet(launcher->unit.page, command.port, command.on);
    *reply = VornakControlDone("uart1 loopback");
    return serveT::Continue;
}

// Insert and pull: the module goes to the board-state page, where the
// running kernel's bay model finds it.
serveT CommandModule(vornakLauncherT *launcher, const vornakCommandT &command,
                     std::string *reply)
{
    *reply = VornakControlModuleServe(launcher->boardDirectory, launcher->unit.page, command);
    return serveT::Continue;
}

// The board hardware's commands, by their word. What they set that outlives
// the launcher goes to the state file at once.
serveT CommandHardware(vornakLauncherT *launcher, const vornakCommandT &command,
                       std::string *reply)
{
    using serveFunctionT = std::string (*)(const std::string &, boardPageT *, const std::string &);
    struct hardwareCommandT {
        const char *word;
        serveFunctionT serve;
    };
    static constexpr hardwareCommandT commands[] = {
        {"bay", VornakControlBayServe},   {"pprom", VornakControlPpromServe},
        {"i2c", VornakControlI2cServe},   {"pld", VornakControlPldServe},
        {"trace", VornakControlTraceServe}, {"sensor", VornakControlSensorServe},
        {"fan", VornakControlFanServe},     {"rtc", VornakControlRtcServe},
        {"pci", VornakControlPciServe},     {"led", VornakControlLedServe},
        {"xcvr", VornakControlXcvrServe},   {"memory", VornakControlMemoryServe},
    };
    for (const hardwareCommandT &entry : commands) {
        if (command.word == entry.word) {
            *reply = entry.serve(launcher->boardDirectory, launcher->unit.page, command.argument);
            if (!HardwareStateSave(launcher))
                *reply = VornakControlError("set, but the state cannot be saved");
            return serveT::Continue;
        }
    }
    *reply = VornakControlError("unknown command");
    return serveT::Continue;
}

// Indexed by vornakCommandKindT.
constexpr commandHandlerT commandHandlers_f[] = {
    CommandStatus,  CommandReset,     CommandPowerCycle, CommandPowerOff,
    CommandBootKey, CommandFlashFail, CommandFlashOk,    CommandExportNvs,
    CommandCardInsert, CommandCardRemove, CommandCardWriteProtect, CommandBootSelect,
    CommandSerialBreak, CommandSerialInput, CommandSerialRing, CommandSerialLines,
    CommandSerialPeerSpeed, CommandSerialLoopback, CommandModule, CommandModule, CommandHardware};
static_assert(std::size(commandHandlers_f) ==
              static_cast<size_t>(vornakCommandKindT::Hardware) + 1);

// A process of the unit that connected to the unit's control socket, until
// its request comes in.
struct unitPeerT {
    osFdT fd;
    uint64_t deadlineNs = 0;
};

// The connections the loop reads requests from: each is read only when its
// poll says so, and dropped once its time is up.
struct peersT {
    std::vector<unitPeerT> unit;
    std::vector<vornakControlClientT> control;
};

uint64_t MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

// Carries out one command and answers it; whether the launcher goes on.
serveT CommandServe(vornakLauncherT *launcher, vornakControlClientT *client,
                    const vornakCommandT &command)
{
    std::string reply;
    const serveT outcome =
        commandHandlers_f[static_cast<size_t>(command.kind)](launcher, command, &reply);
    VornakControlReply(client->fd.Release(), reply);
    return outcome;
}

// Takes every waiting connection of the control socket.
void ControlAccept(int control, std::vector<vornakControlClientT> *clients)
{
    for (;;) {
        vornakControlClientT client;
        const vornakControlAcceptT taken = VornakControlAccept(control, MonotonicNs(), &client);
        if (taken == vornakControlAcceptT::None)
            return;
        if (taken == vornakControlAcceptT::Refused)
            continue;
        if (clients->size() >= VORNAK_CONTROL_CLIENTS_MAX) {
            VornakControlBusy(&clients->front());
            clients->erase(clients->begin());
        }
        clients->push_back(std::move(client));
    }
}

// Reads the clients the poll found readable (ready[i] for clients[i]) and
// those whose time is up, serves the commands that came in and answers the
// clients whose time ran out; whether the launcher goes on.
serveT ControlServe(vornakLauncherT *launcher, std::vector<vornakControlClientT> *clients,
                    const std::vector<bool> &ready)
{
    const uint64_t now = MonotonicNs();
    std::vector<vornakControlClientT> waiting;
    serveT outcome = serveT::Continue;
    for (size_t index = 0; index < clients->size(); ++index) {
        vornakControlClientT &client = (*clients)[index];
        const bool overdue = now >= client.deadlineNs;
        if (outcome != serveT::Continue || (!ready[index] && !overdue)) {
            waiting.push_back(std::move(client));
            continue;
        }
        vornakCommandT command;
        switch (VornakControlRead(&client, &command)) {
        case vornakControlReadT::Command:
            outcome = CommandServe(launcher, &client, command);
            break;
        case vornakControlReadT::Waiting:
            if (overdue)
                VornakControlExpire(&client);
            else
                waiting.push_back(std::move(client));
            break;
        case vornakControlReadT::Refused:
            break;
        }
    }
    *clients = std::move(waiting);
    return outcome;
}

// Takes every waiting connection of the unit's control socket.
void UnitPeersAccept(int listener, std::vector<unitPeerT> *peers)
{
    for (;;) {
        unitPeerT peer;
        const osErrorT taken = OsUnitControlAccept(listener, &peer.fd);
        if (taken == WouldBlock || (taken != Success && taken != PermissionDenied))
            return;
        if (taken != Success)
            continue;
        peer.deadlineNs = MonotonicNs() + VORNAK_UNIT_PEER_TIME_NS;
        if (peers->size() >= VORNAK_UNIT_PEERS_MAX)
            peers->erase(peers->begin());
        peers->push_back(std::move(peer));
    }
}

// Answers the processes of the unit whose requests came in (ready[i] for
// peers[i]) and drops those whose time is up; whether one asked for a
// restart that was granted.
bool UnitPeersServe(std::vector<unitPeerT> *peers, const std::vector<bool> &ready)
{
    const uint64_t now = MonotonicNs();
    bool restart = false;
    std::vector<unitPeerT> waiting;
    for (size_t index = 0; index < peers->size(); ++index) {
        unitPeerT &peer = (*peers)[index];
        bool requested = false;
        const osErrorT answered = ready[index] || now >= peer.deadlineNs
                                      ? OsUnitControlAnswer(peer.fd.Get(), &requested)
                                      : WouldBlock;
        restart = restart || (answered == Success && requested);
        if (answered == WouldBlock && now < peer.deadlineNs)
            waiting.push_back(std::move(peer));
    }
    *peers = std::move(waiting);
    return restart;
}

// How long the poll may wait: until the first connection's time is up
// (rounded up to the next millisecond), or for ever.
int PollTimeout(const peersT &peers)
{
    uint64_t first = UINT64_MAX;
    for (const unitPeerT &peer : peers.unit)
        first = std::min(first, peer.deadlineNs);
    for (const vornakControlClientT &client : peers.control)
        first = std::min(first, client.deadlineNs);
    if (first == UINT64_MAX)
        return -1;
    const uint64_t now = MonotonicNs();
    return first <= now ? 0 : static_cast<int>((first - now + VORNAK_NS_PER_MS - 1) / VORNAK_NS_PER_MS);
}

int ExitCode(serveT outcome)
{
    return outcome == serveT::Stopped ? EXIT_SUCCESS : EXIT_FAILURE;
}

// Arms the watchdog's timer for its next look, at an absolute time; false
// when the host refused.
bool WatchdogArm(int timer, uint64_t atNs)
{
    // A zero time would disarm the timer.
    const uint64_t at = std::max<uint64_t>(atNs, 1);
    itimerspec once{};
    once.it_value.tv_sec = static_cast<time_t>(at / VORNAK_NS_PER_S);
    once.it_value.tv_nsec = static_cast<long>(at % VORNAK_NS_PER_S);
    return timerfd_settime(timer, TFD_TIMER_ABSTIME, &once, nullptr) == 0;
}

// The watchdog countdown's timer, armed for its first look; -1 when the
// host refused.
int WatchdogTimerOpen()
{
    const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    if (timer >= 0 && !WatchdogArm(timer, MonotonicNs() + VORNAK_WATCHDOG_LOOK_MAX_NS)) {
        close(timer);
        return -1;
    }
    return timer;
}

// The time of the watchdog's next look at the unit's page.
uint64_t WatchdogNextLook(const vornakUnitT &unit)
{
    const uint64_t now = MonotonicNs();
    if (unit.kernel <= 0 || unit.page == nullptr)
        return now + VORNAK_WATCHDOG_LOOK_MAX_NS;
    return VornakWatchdogNextLookNs(unit.watchdog, unit.page, now, VORNAK_WATCHDOG_LOOK_MAX_NS);
}

// One look of the watchdog at the board, and the timer armed for the next
// one; false when its reset could not start the unit again.
bool WatchdogServe(vornakLauncherT *launcher, int timer)
{
    uint64_t expirations = 0;
    if (read(timer, &expirations, sizeof expirations) != static_cast<ssize_t>(sizeof expirations))
        return true;
    vornakUnitT &unit = launcher->unit;
    bool served = true;
    if (unit.kernel > 0 && VornakWatchdogCheck(&unit.watchdog, unit.page, MonotonicNs()) ==
                               vornakWatchdogActionT::Reset) {
        // The unit reboots through its watchdog; when it asked for the
        // reboot it left its reason word saying so. A watchdog that
        // expired at its running period was served by no one: a stopped
        // kernel, or one that never took its interrupt.
        const bool requested =
            VornakResetReasonFind(launcher->boardDirectory) == VORNAK_RESTART_REASON;
        const bool rebooting = VornakWatchdogRebootStarted(unit.page->tcr.load());
        served = UnitReboot(launcher, requested ? "restart requested, rebooting" : "watchdog reset of",
                            rebooting ? resetByT::Watchdog : resetByT::WatchdogExpiry);
    }
    WatchdogArm(timer, WatchdogNextLook(unit));
    return served;
}

// The kernel's end leaves the board's watchdog unserved: the unit is reset
// as its second expiry would. False when it could not be started again.
bool KernelEndServe(vornakLauncherT *launcher)
{
    vornakUnitT &unit = launcher->unit;
    int status = 0;
    if (!VornakUnitReap(&unit, &status))
        return true;
    VornakConsoleOutput(&unit.console);
    std::fprintf(stderr, "vornak: kernel of unit %s ended (%s)\n", unit.unitId.c_str(),
                 WaitStatusText(status).c_str());
    unit.kernel = -1;
    return UnitReboot(launcher, "watchdog reset of", resetByT::Watchdog);
}

// The loop's fixed descriptors, in the order of the poll's entries.
enum watchedT : size_t { SIGNALS, LISTENER, CONSOLE, INPUT, CONTROL, TIMER, SERIAL };
constexpr size_t WATCHED_FIXED = SERIAL + VORNAK_SERIAL_WATCHED;

// Whether each of count entries from first on showed something to read.
std::vector<bool> Readable(const std::vector<pollfd> &watched, size_t first, size_t count)
{
    std::vector<bool> ready(count);
    for (size_t index = 0; index < count; ++index)
        ready[index] = (watched[first + index].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    return ready;
}

// The console's master is watched for room while input waits for it, and
// the launcher's input only while none waits: a paste is paced by the pty.
short ConsoleEvents(const vornakConsoleT &console)
{
    return static_cast<short>(POLLIN | (VornakConsoleInputHeld(console) ? POLLOUT : 0));
}

int InputWatched(const vornakConsoleT &console)
{
    return console.inputOpen && !VornakConsoleInputHeld(console) ? STDIN_FILENO : -1;
}

// Serves the unit until it is stopped; the launcher's exit code.
int UnitServe(vornakLauncherT *launcher, int signals, int listener, int control, int timer)
{
    vornakUnitT *unit = &launcher->unit;
    vornakConsoleT &console = unit->console;
    peersT peers;
    for (;;) {
        std::vector<pollfd> watched = {{signals, POLLIN, 0},
                                       {listener, POLLIN, 0},
                                       {console.master, ConsoleEvents(console), 0},
                                       {InputWatched(console), POLLIN, 0},
                                       {control, POLLIN, 0},
                                       {timer, POLLIN, 0}};
        watched.resize(WATCHED_FIXED);
        VornakSerialWatch(unit->serial, &watched[SERIAL]);
        for (const unitPeerT &peer : peers.unit)
            watched.push_back({peer.fd.Get(), POLLIN, 0});
        for (const vornakControlClientT &client : peers.control)
            watched.push_back({client.fd.Get(), POLLIN, 0});
        if (poll(watched.data(), watched.size(), PollTimeout(peers)) < 0) {
            if (errno == EINTR)
                continue;
            std::perror("vornak: poll");
            VornakUnitStop(unit);
            return EXIT_FAILURE;
        }
        if (watched[CONSOLE].revents & POLLIN)
            VornakConsoleOutput(&console);
        if (watched[CONSOLE].revents & POLLOUT)
            VornakConsoleInputFlush(&console);
        if ((watched[INPUT].revents & (POLLIN | POLLHUP | POLLERR)) &&
            VornakConsoleInput(&console) == vornakConsoleInputT::PowerOff) {
            UnitPowerOff(launcher, (VornakEscapeName(console.escape) + " x").c_str());
            return EXIT_SUCCESS;
        }
        VornakSerialServe(&unit->serial, &watched[SERIAL]);
        const size_t unitCount = peers.unit.size();
        const bool restart =
            UnitPeersServe(&peers.unit, Readable(watched, WATCHED_FIXED, unitCount));
        if (restart && !UnitReboot(launcher, "restarting", resetByT::Unit))
            return EXIT_FAILURE;
        const serveT outcome = ControlServe(
            launcher, &peers.control,
            Readable(watched, WATCHED_FIXED + unitCount, peers.control.size()));
        if (outcome != serveT::Continue)
            return ExitCode(outcome);
        if (watched[LISTENER].revents & POLLIN)
            UnitPeersAccept(listener, &peers.unit);
        if (watched[CONTROL].revents & POLLIN)
            ControlAccept(control, &peers.control);
        if ((watched[TIMER].revents & POLLIN) && !WatchdogServe(launcher, timer))
            return EXIT_FAILURE;
        if (!(watched[SIGNALS].revents & POLLIN))
            continue;
        signalfd_siginfo info{};
        if (read(signals, &info, sizeof info) != static_cast<ssize_t>(sizeof info))
            continue;
        if (info.ssi_signo == SIGCHLD) {
            if (!KernelEndServe(launcher))
                return EXIT_FAILURE;
            continue;
        }
        UnitPowerOff(launcher, strsignal(static_cast<int>(info.ssi_signo)));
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
    const int timer = WatchdogTimerOpen();
    boardPageT *page = nullptr;
    int pageFd = -1;
    if (timer < 0 || !BoardPageCreate(&page, &pageFd)) {
        std::perror("vornak: the watchdog's timer or the board-state page");
        return EXIT_FAILURE;
    }

    vornakLauncherT launcher{
        {options.unitId, options.kernelPath, options.appPath, -1, {}, -1, -1, page, pageFd, {}, {}},
        options.boardDirectory,
        {},
        options.development ? std::string() : options.package,
        options.packageGiven,
        options.factoryConfig,
        options.development ? std::string() : options.gui};
    vornakUnitT &unit = launcher.unit;
    unit.console.escape = options.escape;
    std::string reason;
    if (!VornakStateLoad(launcher.boardDirectory, &launcher.state, &reason)) {
        std::fprintf(stderr, "vornak: %s\n", reason.c_str());
        return EXIT_FAILURE;
    }
    // The hardware the user set before goes into the new page; a supply
    // whose memory is gone stays out, and the state follows the page.
    VornakStateHardwareRestore(launcher.boardDirectory, launcher.state, page);
    VornakStateHardwareTake(*page, &launcher.state);
    const int control = VornakControlListen(launcher.boardDirectory, &reason);
    if (control < 0) {
        std::fprintf(stderr, "vornak: %s\n", reason.c_str());
        return EXIT_FAILURE;
    }
    if (!VornakConsoleOpen(&unit.console) ||
        !VornakConsoleLogOpen(&unit.console, launcher.boardDirectory)) {
        std::perror("vornak: serial port 0");
        VornakControlClose(control, launcher.boardDirectory);
        return EXIT_FAILURE;
    }
    // How port 1 reaches the user comes from the board description; one
    // that cannot be read yet leaves the pty, and its boot reports why.
    vornakBoardT board;
    std::string ignored;
    const bool serialSocket =
        VornakBoardLoad(launcher.boardDirectory, &board, &ignored) && board.uart1Socket;
    if (!VornakSerialOpen(&unit.serial, launcher.boardDirectory, serialSocket, &reason)) {
        std::fprintf(stderr, "vornak: %s\n", reason.c_str());
        VornakControlClose(control, launcher.boardDirectory);
        VornakConsoleClose(&unit.console);
        return EXIT_FAILURE;
    }
    vornakTerminalT terminal;
    TerminalTake(&terminal);
    std::fprintf(stderr, "vornak: unit %s, board directory %s\n", unit.unitId.c_str(),
                 launcher.boardDirectory.c_str());
    const int exitCode = UnitBoot(&launcher)
                             ? UnitServe(&launcher, signals, listener.Get(), control, timer)
                             : EXIT_FAILURE;
    TerminalRestore(terminal);
    VornakControlClose(control, launcher.boardDirectory);
    VornakConsoleClose(&unit.console);
    VornakSerialClose(&unit.serial);
    close(signals);
    close(timer);
    return exitCode;
}

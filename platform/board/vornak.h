// The board launcher: starts the processes of one unit and ends them.
#pragma once

#include <string>
#include <sys/types.h>

#include "vornak_watchdog.h"

// The launcher's escape key at the console unless --escape names another:
// Control-] (telnet's escape), which the unit's line editor takes as
// ordinary data, so no editing key is lost to it.
inline constexpr char VORNAK_ESCAPE_DEFAULT = 0x1D;

// Serial port 0: a pty whose slave the unit's processes have as their
// standard descriptors; the launcher relays it to its own.
struct vornakConsoleT {
    int master = -1;
    int slave = -1;
    bool inputOpen = false;  // the launcher's standard input still gives bytes
    // Input the pty could not take yet; the launcher's standard input is
    // not read again until it has gone, so a fast paste waits, never lost.
    std::string inputHeld;
    char escape = VORNAK_ESCAPE_DEFAULT;  // the launcher's escape key
    bool escapeSeen = false;  // the last key was the escape key
    int log = -1;            // "console.log" of the board directory, -1: none
    std::string logPath;
    size_t logSize = 0;
    std::string logLine;     // output since the last line end, not yet logged
    // Whether the kernel's start-up complete line has gone by since the
    // boot began (startupTail: the end of the output, where the line may
    // start); cleared at each boot.
    bool startupSeen = false;
    std::string startupTail;
};

bool VornakConsoleOpen(vornakConsoleT *console);
void VornakConsoleClose(vornakConsoleT *console);
// Opens "console.log" in the board directory for appending; what the unit
// writes goes there too from then on. False when it cannot be opened.
bool VornakConsoleLogOpen(vornakConsoleT *console, const std::string &directory);
// In the kernel's child: the slave becomes standard input, output and error.
bool VornakConsoleAttach(const vornakConsoleT &console);
// What the launcher's input asks of the launcher.
enum class vornakConsoleInputT { Continue, PowerOff };

// Copies what the launcher's standard input has to the unit (input stops at
// its end), and what the unit wrote to the launcher's standard output and
// the console log, watching it for the kernel's start-up complete line.
// Every key goes to the unit but the launcher's escape (VornakConsoleKeys).
// Input the pty cannot take now is held for VornakConsoleInputFlush, which
// the loop calls once the master is writable (VornakConsoleInputHeld).
vornakConsoleInputT VornakConsoleInput(vornakConsoleT *console);
// Takes the escape out of typed keys, appending what goes to the unit to
// *keys: the escape then x or q powers off (PowerOff, the rest unread), the
// escape twice sends one escape, the escape before any other key sends both.
// An escape at the end waits for the next key.
vornakConsoleInputT VornakConsoleKeys(vornakConsoleT *console, const char *bytes, size_t count,
                                      std::string *keys);
// Reads a control key in caret notation, as --escape takes it ("^]", "^T",
// "^t"): a key of 0 to 31. False for any other text.
bool VornakEscapeParse(const std::string &text, char *key);
// The key's name for the operator: "Control-]".
std::string VornakEscapeName(char key);
void VornakConsoleInputFlush(vornakConsoleT *console);
bool VornakConsoleInputHeld(const vornakConsoleT &console);
void VornakConsoleOutput(vornakConsoleT *console);

// Serial port 1, kept across kernel restarts. Each kernel inherits portFd
// as the far end of the DUART's channel 1. By default it is the master of
// a raw pty, with the launcher's own hold on the slave (so the master never
// sees a hang-up) and the slave's path published as the link "uart1" of
// the board directory. With "serial": {"uart1": "socket"} in board.json it
// is one end of a socket pair instead, and the launcher relays the other
// end to one client at a time of the Unix socket "uart1.sock" (mode 0600)
// of the board directory; a new client replaces the one before.
struct vornakSerialT {
    int portFd = -1;
    int slave = -1;      // pty: the launcher's hold on the slave
    std::string slavePath;
    std::string link;    // pty: the published link; empty while there is none
    int listener = -1;   // socket: "uart1.sock"
    int relay = -1;      // socket: the launcher's end of the pair
    int client = -1;     // socket: the connected client, -1: none
    std::string socketPath;
};

// Makes the port (a pty, or with socket the socket and the pair) and
// publishes its name in the directory, replacing a link or socket left
// behind. False with the reason in *error.
bool VornakSerialOpen(vornakSerialT *serial, const std::string &directory, bool socket,
                      std::string *error);
// Closes every descriptor and removes the link or socket while it is still
// this launcher's.
void VornakSerialClose(vornakSerialT *serial);
// In the kernel's child: names the descriptors of the serial ports' far
// ends in the environment (QUILLON_UART0_FD: the console's slave, which is
// standard input; QUILLON_UART1_FD: portFd) and lets the kernel inherit
// them. False when that failed.
bool VornakSerialAttach(const vornakSerialT &serial);
// The socket's relay in the launcher's poll loop: the descriptors to
// watch (-1 where there is nothing), then what to do with what they showed.
inline constexpr size_t VORNAK_SERIAL_WATCHED = 3;
void VornakSerialWatch(const vornakSerialT &serial, struct pollfd *watched);
void VornakSerialServe(vornakSerialT *serial, const struct pollfd *watched);

// The unit the launcher runs: its id, the kernel executable (a memory file
// holding a package's kernel member, else a path) and the application image
// started in development mode (empty: none), and the board-state page every
// kernel of the unit maps, with the watchdog's countdown over it.
struct vornakUnitT {
    std::string unitId;
    std::string kernelPath;
    std::string appPath;
    int kernelFd = -1;  // the next start's kernel, closed once it runs; -1: kernelPath
    vornakConsoleT console;
    pid_t kernel = -1;  // -1 once it has ended
    pid_t group = -1;   // the process group of every process of the unit
    boardPageT *page = nullptr;
    int pageFd = -1;    // inherited by each kernel, named in its environment
    vornakWatchdogT watchdog;
    vornakSerialT serial;
    bool halted = false;  // powered, but no longer booted after its failed boots
};

// Makes the launcher the reaper of every process of the unit, also of those
// orphaned by a kernel's end. False when the host refused.
bool VornakReaperSet();

// Starts the kernel (from kernelFd when set, which is then closed, else
// from kernelPath) in a process group of its own; the unit's other
// processes are its children in that group. The kernel inherits the
// board-state page's descriptor. False when the fork failed.
bool VornakUnitStart(vornakUnitT *unit);

// Ends every process of the unit: SIGTERM to the group (stopped processes
// are continued to take it), SIGKILL to what is left after a grace time,
// and reaps them all (bounded).
void VornakUnitStop(vornakUnitT *unit);

// Removes the socket files the unit's own processes serve in the board
// directory (the switch-chip model's "switchkit.sock"), once every process
// of the unit has ended: a process ended by a signal cannot remove its own,
// and no name of a stopped unit stays bound. Only sockets are removed.
void VornakUnitSocketsRemove(const std::string &boardDirectory);

// Reaps ended processes without waiting; true when the kernel was one of
// them (its wait status in *status).
bool VornakUnitReap(vornakUnitT *unit, int *status);

// A fresh unit id for this launcher.
std::string VornakUnitIdMake();

// The board directory of a unit when none is given: QUILLON_BOARD_DIR when
// set, else $XDG_STATE_HOME/quillon/<unit> (~/.local/state when unset).
std::string VornakBoardDirectoryDefault(const std::string &unitId);

// Makes the directory and its parents when missing (private to the user:
// 0700; existing folders keep their mode) and replaces the path by its
// absolute form; false when that failed.
bool VornakBoardDirectoryMake(std::string *path);

// The board launcher: starts the processes of one unit and ends them.
#pragma once

#include <string>
#include <sys/types.h>

#include "vornak_watchdog.h"

// Serial port 0: a pty whose slave the unit's processes have as their
// standard descriptors; the launcher relays it to its own.
struct vornakConsoleT {
    int master = -1;
    int slave = -1;
    bool inputOpen = false;  // the launcher's standard input still gives bytes
    int log = -1;            // "console.log" of the board directory, -1: none
    std::string logPath;
    size_t logSize = 0;
};

bool VornakConsoleOpen(vornakConsoleT *console);
void VornakConsoleClose(vornakConsoleT *console);
// Opens "console.log" in the board directory for appending; what the unit
// writes goes there too from then on. False when it cannot be opened.
bool VornakConsoleLogOpen(vornakConsoleT *console, const std::string &directory);
// In the kernel's child: the slave becomes standard input, output and error.
bool VornakConsoleAttach(const vornakConsoleT &console);
// Copies what the launcher's standard input has to the unit (input stops at
// its end), and what the unit wrote to the launcher's standard output and
// the console log.
void VornakConsoleInput(vornakConsoleT *console);
void VornakConsoleOutput(vornakConsoleT *console);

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

// Reaps ended processes without waiting; true when the kernel was one of
// them (its wait status in *status).
bool VornakUnitReap(vornakUnitT *unit, int *status);

// A fresh unit id for this launcher.
std::string VornakUnitIdMake();

// The board directory of a unit when none is given: QUILLON_BOARD_DIR when
// set, else $XDG_STATE_HOME/quillon/<unit> (~/.local/state when unset).
std::string VornakBoardDirectoryDefault(const std::string &unitId);

// Makes the directory and its parents when missing and replaces the path by
// its absolute form; false when that failed.
bool VornakBoardDirectoryMake(std::string *path);

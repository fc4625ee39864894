// The Script module's public face: the script record and its lines, loading
// and saving script files, the name rule, activating and stopping scripts,
// running one line through the command processor, the boot configuration
// run with its flag, and the tables of file and wait operations the module
// uses. The start-up messages are in sho.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "utlprint.h"
#include "utltimer.h"

struct fileDescT;

inline constexpr uint32_t SCR_MODULE_ID = 54;

// 1 while a boot configuration runs (set by the outermost run only, cleared
// when it ends); the print gate and other modules read it, nobody else writes it.
extern volatile uint32_t scrBootConfigActive_g;
// 1 from the start of the start-up configuration on (whether or not a boot
// configuration is set): commands from then on are the operator's.
extern volatile uint32_t scrStartupConfigStarted_g;

// Room a caller gives a script name: 260 characters and the NUL.
inline constexpr size_t SCR_NAME_SIZE = 261;
// Script names of this length or more get no ".scp" appended.
inline constexpr size_t SCR_NAME_APPEND_LIMIT = 19;
// The longest line of a boot configuration read; a longer one goes on in
// the next line.
inline constexpr size_t SCR_LINE_MAX = 1024;
// The longest line of a script record; a longer one goes on in the next line.
inline constexpr size_t SCR_SCRIPT_LINE_MAX = 1000;
// A script record's name: at most 39 characters.
inline constexpr size_t SCR_SCRIPT_NAME_SIZE = 40;
// The arguments of an activation: at most 8, each at most 31 characters.
inline constexpr uint32_t SCR_ARGS_MAX = 8;
inline constexpr size_t SCR_ARG_SIZE = 32;

// The arguments of an activation: argument n (1..8) is texts[n - 1]; only
// the low byte of count is read.
struct scrArgsT {
    uint32_t count;
    const char *texts[SCR_ARGS_MAX];
};

// What a running script waits for before its next line.
inline constexpr uint32_t SCR_WAIT_NONE = 0;
inline constexpr uint32_t SCR_WAIT_LOAD = 1;
inline constexpr uint32_t SCR_WAIT_FLASH = 2;

// A script: its lines, and while it runs its output handle, its timer and
// where it stands. A boot configuration run uses only the lines.
struct scrScriptT {
    char name[SCR_SCRIPT_NAME_SIZE] = {};
    uint32_t outputHandle = 0;       // TTY or print handle of echo and commands; 0 none
    uint32_t stepCountdown = 0;      // steps still to wait before the next line
    std::vector<std::string> lines;  // the lines in order, without line ends
    size_t current = 0;              // lines taken by scrLineNext; 0 before the first
    utlTimerT stepTimer{};
    uint32_t waitCondition = SCR_WAIT_NONE;
    uint32_t silenced = 0;           // 1 once the script put its TTY in state 3
};

// The name rule: a name of type "scp" or "cfg" is a script name; any other
// name shorter than SCR_NAME_APPEND_LIMIT characters gets ".scp" appended
// (when the buffer of `size` bytes has room) and is then one. 1 when the
// name is a script name, else 0.
uint32_t scrScriptNameCheck(char *name, size_t size);

// ---------------------------------------------------------------- records

// A new empty script record of that name (cut to 39 characters).
scrScriptT *scrScriptCreate(const char *name);
// Gives the record and its lines back; nullptr does nothing.
void scrScriptFree(scrScriptT *script);
// The next line (the first after the last one gave nullptr), or nullptr
// after the last line.
const std::string *scrLineNext(scrScriptT *script);
// Inserts a copy of the text (cut to SCR_SCRIPT_LINE_MAX) as line
// `position` (1 to the line count + 1). 1 done, 0 refused.
uint32_t scrLineInsert(scrScriptT *script, const char *text, uint32_t position);
// Removes line `position` (1 to the line count). 1 done, 0 refused.
uint32_t scrLineDelete(scrScriptT *script, uint32_t position);

// ---------------------------------------------------------------- files

// A new record holding the file's lines, or nullptr when the file cannot be
// opened. With `expand` set, %1..%8, %D, %T, %N and %S in a line are
// replaced (arguments from `args`, which may be nullptr); a line whose
// expansion would pass SCR_EXPANDED_MAX characters is kept as read with
// "# " in front.
inline constexpr size_t SCR_EXPANDED_MAX = 1001;
scrScriptT *scrScriptLoad(const char *name, const scrArgsT *args, uint32_t expand);
// Writes every line to the file `name`: into a temporary file on the same
// device first, which then replaces the file, so that a failed write keeps
// the file as it was. A script without lines is not written. The file
// status: 0 (FILE_OK) done, else the status of the step that failed
// (FILE_RESERVED_NAME for a name the device keeps for itself), FILE_FAILED
// for a script without lines.
int32_t scrScriptSave(const scrScriptT *script);

// ---------------------------------------------------------------- running

// Starts the named script with its output and commands on `handle` (a TTY
// or print handle): while a boot configuration runs it runs at once and
// whole; otherwise it is loaded with expansion and its first line runs
// 200 ms later. 1 started, 0 the file cannot be opened.
uint32_t scrScriptActivate(uint32_t handle, const char *name, const scrArgsT *args);
// Stops and frees every running script whose output goes to TTY `tty`. The
// TTY layer calls it when a session is destroyed or its user logs off.
void scrScriptsOfTtyStop(uint32_t tty);
// Stops and frees the first running script of that name (case ignored).
// 1 when one was stopped, else 0.
uint32_t scrScriptDeactivate(const char *name);
// The number of running scripts.
size_t scrRunningCount();
// Hands one command line to the command processor with manager privilege
// as a non-interactive line on `handle`: queued, or run at once when
// `synchronous` is set.
void scrCommandExecute(uint32_t handle, const char *text, uint32_t synchronous);
// The module initialiser: stops every running script and sets up the
// interpreter's timer queue (100 ms tick, one step every 200 ms).
void scrModuleInit();

// ---------------------------------------------------------------- boot configuration

// Runs the named configuration (name buffer of `size` bytes) unless it is
// "NONE" in any case or no file of that name, after the name rule, exists;
// a missing file prints and logs nothing. The application start calls it once
// with the software manager's configuration name.
void scrBootConfigSelect(char *name, size_t size);
// Runs a script file synchronously as a boot configuration, its command
// output going to `handle` (14 at start-up, the command's own handle for a
// nested run); returns when the last line has run. An invalid name or a file
// that cannot be read is reported on the console and logged. The name rule
// may append ".scp" to the name. Returns 1 when the file ran, else 0.
uint32_t scrBootConfigRun(utlPrintHandleT handle, char *name, size_t size);
// The same for a name in a buffer of SCR_NAME_SIZE bytes.
inline void scrBootConfigSelect(char *name)
{
    scrBootConfigSelect(name, SCR_NAME_SIZE);
}
inline uint32_t scrBootConfigRun(utlPrintHandleT handle, char *name)
{
    return scrBootConfigRun(handle, name, SCR_NAME_SIZE);
}

inline constexpr uint32_t SCR_BOOT_OPEN_TOO_LARGE = 2;

// What a boot configuration run needs of the unit: the file system and a
// wait. The unit's own table reads through the file server's client and
// waits by sleeping; tests put their own in place.
struct scrBootOpsT {
    // TRUE when the file exists.
    bool (*exists)(const char *name);
    // Opens the file for reading: 0 with *file set, SCR_BOOT_OPEN_TOO_LARGE
    // (nothing left open) when the file is larger than a script can be,
    // else another non-zero.
    uint32_t (*open)(const char *name, uintptr_t *file);
    // Reads up to `count` bytes: the bytes read, 0 at the end or on failure.
    uint32_t (*read)(uintptr_t file, char *buffer, uint32_t count);
    void (*close)(uintptr_t file);
    // Blocks the run for the given seconds.
    void (*wait)(uint32_t seconds);
};
// Makes `ops` the table the runs use; nullptr restores the unit's own.
void scrBootOpsSet(const scrBootOpsT *ops);

// What scripts and the script commands need of the unit: the file shim,
// the file command's two displays, and the states WAITLOAD and WAITFLASH
// wait on. The unit's own table calls the shim; tests put their own in place.
struct scrFileOpsT {
    // The file shim's operations (statuses as the shim gives them, 0 ok).
    int32_t (*open)(const char *name, uint32_t flags, fileDescT **file);
    int32_t (*readLine)(char *buffer, uint32_t size, fileDescT *file);
    int32_t (*writeLine)(const char *text, fileDescT *file);
    int32_t (*close)(fileDescT *file);
    bool (*exists)(const char *name);
    int32_t (*remove)(const char *name);
    int32_t (*rename)(const char *from, const char *to);
    // The listing of every file that matches a pattern, and the numbered
    // display of a text file, both printed to `handle`.
    // FALSE when a display could not be made (it reported why).
    bool (*listShow)(uint32_t handle, const char *pattern, uint32_t device);
    bool (*textShow)(uint32_t handle, const char *name);
    // TRUE while a software load waits or runs; TRUE while the flash is busy.
    bool (*loadInProgress)();
    bool (*flashBusy)();
};
// Makes `ops` the table scripts use; nullptr restores the unit's own.
void scrFileOpsSet(const scrFileOpsT *ops);

// The records of the script commands, as the verb table reaches them.
struct utlCmdRecordT;
extern const utlCmdRecordT scrActivateRecord_g;
extern const utlCmdRecordT scrAddRecord_g;
extern const utlCmdRecordT scrDeactivateRecord_g;
extern const utlCmdRecordT scrDeleteRecord_g;
extern const utlCmdRecordT scrSetRecord_g;
extern const utlCmdRecordT scrShowRecord_g;

// Messages other modules print under the Script module's id.
inline constexpr uint32_t SCR_MSG_WRITE_FAILED = 257;
inline constexpr uint32_t SCR_MSG_BAD_NAME = 258;
// Prints message `number` of the module with its severity to `handle`.
void scrMsg(uint32_t handle, uint32_t severity, uint32_t number, ...);

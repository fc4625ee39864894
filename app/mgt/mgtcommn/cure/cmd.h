// The command processor's face to the utility library: the per-line command
// context, the processor's per-line step, the line's stack action, stacked
// command responses and the command-in-progress flag.
#pragma once

#include <cstddef>
#include <cstdint>

#include "utlqueue.h"

// The high byte of a 16-bit output handle: the stack host that sent a
// forwarded line (0 for a local line).
constexpr uint32_t TTY_DEVICE_REMOTE_HOST(uint32_t handle) { return (handle >> 8) & 0xFF; }

// Command-line modes of the context.
inline constexpr uint32_t CMD_MODE_HELP = 1;
inline constexpr uint32_t CMD_MODE_COMPLETE = 2;
inline constexpr uint32_t CMD_MODE_EXECUTE = 3;

// The module the walk starts from: the Command Handler.
inline constexpr uint32_t CMD_MODULE_COMMAND_HANDLER = 35;

// The context the processor builds for one line; the tokenizer advances the
// line pointer, the walk writes the token error and the module.
struct cmdContextT {
    char *line;                  // current position in the line (ends at CR)
    uint16_t handle;             // output handle; high byte TTY_DEVICE_REMOTE_HOST()
    uint8_t privilege;           // low 4 bits: 0 or 2
    uint8_t tokenError;          // last tokenizer error, 1 = end of line
    void *valueArea;             // the module value area of begin, store and execute callbacks
    uint32_t module;             // module id of message codes (low byte used)
    uint32_t cmdFromScript;      // TRUE for script and other non-interactive lines
    uint32_t mode;               // CMD_MODE_*
    uint32_t stackAction;        // high nibble of the deepest entry's access byte
    uint32_t hdcNotThisHost;     // TRUE when the host-list prefix leaves this unit out
    uint32_t cmdHostNumListLen;  // hosts in the host-list prefix (0 when none)
    char *lineLimit;             // one past the last byte of the line buffer (completion's room)
};

// Largest line the processor takes (the CR sentinel comes after it).
inline constexpr size_t CMD_LINE_MAX = 1024;

// The processor's per-line step for the line in `context` (its line pointer
// must end in a CR: cmdLineRun guarantees it). Reads the host-list prefix,
// walks the verb table and reports the walk's results 1, 2 and 4 at the top
// level as common messages 6, 12 and 14. Returns the walk result.
uint32_t cmdProccessor(cmdContextT *context);

// Copies up to CMD_LINE_MAX characters of `text` (stopping at a CR or NUL of
// its own) into a line buffer, puts a CR and NUL after it, builds the context
// (module 35, no value area) and runs cmdProccessor with the command-in-
// progress flag set. Returns the walk result.
uint32_t cmdLineRun(const char *text, size_t length, uint16_t handle, uint8_t privilege,
                    uint32_t mode, bool fromScript);

// The line's stack action: the high nibble (0x00..0xF0) of the access byte of
// the deepest verb-table entry the line reaches; 0 when it reaches none.
// Leaves the context untouched.
uint32_t cmdStackActionGet(const cmdContextT *context);

// Sends `text` as the response of a command run for another stack unit
// (handles 0x100..0x1fff). Returns 0.
uint32_t cmdStkSendResponse(uint32_t handle, const char *text);
// What was sent to stack peers so far, in order (handle and text); tests read it.
struct cmdStkResponseT {
    uint32_t handle;
    const char *text;
};
size_t cmdStkResponseCount();
cmdStkResponseT cmdStkResponseAt(size_t index);
void cmdStkResponseClear();

// Set while the processor handles a command (and for stacked and script
// commands): the print gate then lets output through down to half of level 3.
extern volatile uint32_t cmdInProgress_g;

// A command line queued for CLI_Shell, in the user area of one pool buffer.
// Builders fill the text, append CR and NUL and count the CR in `length`.
inline constexpr uint32_t CMD_QUEUED_TEXT_MAX = 1024;
struct cmdQueuedCommandT {
    utlQueueT links;        // the command queue's links
    uint32_t reserved;      // 0
    char *textStart;        // the text field below
    uint16_t length;        // characters of text including the closing CR
    uint32_t flags;         // the enqueuer's privilege | nonInteractive; non-zero: privileged
    uint32_t nonInteractive;  // 1 for GUI and script lines
    uint32_t tty;           // the TTY that issued the line and gets its output
    char *writePosition;    // where the CR was appended
    char text[CMD_QUEUED_TEXT_MAX + 2];
};

// The privilege on whose behalf the next enqueued line runs: the enqueuer
// stores it right before cmdCommandEnqueue (1 manager, 0 user).
extern uint32_t cmdEnqueuePrivilege_g;
// Queues `record` (a pool buffer the queue owns from now on) for CLI_Shell;
// before the command processor is initialised it runs the line at once and
// frees the buffer.
void cmdCommandEnqueue(uint32_t tty, cmdQueuedCommandT *record, uint32_t nonInteractive);

// The command processor (module 35): the command queue and CLI_Shell, the
// per-line command context and step, confirmations, the line's stack
// action, stacked command requests and responses, and the
// command-in-progress flag.
#pragma once

#include <cstddef>
#include <cstdint>

#include "utlqueue.h"

// The high byte of a 16-bit output handle: the stack host that sent a
// forwarded line (0 for a local line).
constexpr uint32_t TTY_DEVICE_REMOTE_HOST(uint32_t handle) { return (handle >> 8) & 0xFF; }
// The first remote device: lines forwarded by another unit of the stack
// run on TTY numbers from here.
inline constexpr uint32_t CMD_TTY_REMOTE_FIRST = 0x100;

// Command-line modes of the context.
inline constexpr uint32_t CMD_MODE_HELP = 1;
inline constexpr uint32_t CMD_MODE_COMPLETE = 2;
inline constexpr uint32_t CMD_MODE_EXECUTE = 3;

// The module the walk starts from: the Command Handler.
inline constexpr uint32_t CMD_MODULE_COMMAND_HANDLER = 35;

struct cmdQueuedCommandT;
struct threadRecordT;  // shim_thread.h

// Stack actions: the high nibble of an entry's access byte, and the value
// cmdStackActionGet gives a first or second word that is in no table.
inline constexpr uint32_t CMD_STACK_ACTION_UNKNOWN = 1;

// The context the processor builds for one line, in a pool buffer of its
// own; the tokenizer advances the line pointer, the walk writes the token
// error and the module.
struct cmdContextT {
    char *line;                  // current position in the line (ends at CR)
    uint16_t handle;             // output handle; high byte TTY_DEVICE_REMOTE_HOST()
    uint8_t privilege;           // low 4 bits: 0 or 2
    uint8_t tokenError;          // last tokenizer error, 1 = end of line
    void *valueArea;             // the work buffer: the value area of begin, store and execute callbacks
    cmdQueuedCommandT *record;   // the queued record whose line this is (nullptr for a bare context)
    uint32_t module;             // module id of message codes (low byte used)
    uint32_t cmdFromScript;      // TRUE for script and other non-interactive lines
    uint32_t freeWhenDone;       // 1: the processor gives the context and its work buffer back
    uint32_t mode;               // CMD_MODE_*
    uint32_t redisplay;          // 1: the line goes back to the session for editing
    char *lastCharacter;         // the last character before the CR; nullptr for an empty line
    uint32_t stackAction;        // the line's stack action (cmdStackActionGet)
    uint32_t hdcNotThisHost;     // TRUE when the host-list prefix leaves this unit out
    uint32_t cmdHostNumListLen;  // hosts in the host-list prefix (0 when none)
    char *lineLimit;             // one past the last byte of the line buffer (completion's room)
};

// The value area a record's callbacks share for one command line: the
// context's work buffer, or the record's own `own` when the context brings
// none.
template <typename T>
T *cmdValuesOf(cmdContextT *context, T *own)
{
    return context->valueArea != nullptr ? static_cast<T *>(context->valueArea) : own;
}

// Module 35's initialiser: empties the command queue and the pending word,
// sets the assignment operator to EQUAL and creates CLI_Shell. From then on
// queued lines wait for the main loop to resume CLI_Shell.
void cmdInitialise();

// The command-pending work word (set by cmdCommandEnqueue, cleared by
// CLI_Shell when its queue is empty) and CLI_Shell's thread record (nullptr
// until cmdInitialise): the main loop resumes the record while the word is set.
extern volatile uint32_t cmdPending_g;
extern threadRecordT *cmdThreadRecord_g;

// The pace of a long display, asked between its rows: while the session of
// `handle` holds more output than it may queue (its reader is behind, or
// --More-- waits for a key), CLI_Shell hands control back to the main loop,
// which writes the output, and goes on once the session has room, so that a
// display of any length waits for its reader instead of filling the pool.
// Lines of other sessions run meanwhile, inside the wait.
// 1 to print the next row; 0 to stop, the user having quit the output or
// the session gone. Off CLI_Shell (Main running a script, a test) it never
// waits.
uint32_t cmdOutputPace(uint32_t handle);
// Whether the main loop is to resume CLI_Shell: a line is pending and the
// thread does not wait for its output's room.
bool cmdThreadRunnable();

// Processes one line: the record's text up to its CR (`length` counts the
// CR; a record without one is cut at its length or at the text field's
// end). Mode from the last character ('?' help, TAB completion, else
// execute), history, log, stack decision, host list, walk and report, the
// line given back for editing in help and completion mode, "ENDOFOUTPUT"
// for a remote device while stacking. `privileged` non-zero runs it at
// privilege 2. The caller keeps the record.
void cmdProccessor(uint32_t tty, cmdQueuedCommandT *record, uint32_t fromScript, uint32_t privileged);

// Runs a stored command text at once, privileged and as a script line: with
// `echo` it is first printed to the TTY. Lines longer than the record's
// text are cut.
void cmdCommandExecute(uint32_t tty, const char *text, uint32_t echo);

// The TTY of the command being processed; 0 outside a command.
uint32_t cmdCurrentTtyGet();

// Copies up to CMD_QUEUED_TEXT_MAX characters of `text` (stopping at a CR or NUL of
// its own) into a queued record and processes it as cmdProccessor does, at
// privilege 2 when `privilege` is non-zero; the line's last character
// decides the mode ('?' help, TAB completion, else execute). Returns the
// walk result (UTL_CMD_WALK_*, 0 for a line sent to the stack).
uint32_t cmdLineRun(const char *text, size_t length, uint16_t handle, uint8_t privilege,
                    bool fromScript);

// Characters before the first CR of `line`, at most CMD_LINE_LENGTH_LIMIT:
// the limit when none of the first that many characters is a CR. A NUL ends
// the line too (its position is the length).
inline constexpr uint32_t CMD_LINE_LENGTH_LIMIT = 301;
uint32_t cmdLineLengthGet(const char *line);
// Removes every trailing CR of a NUL-terminated line, then one trailing '?' or TAB.
void cmdLineStrip(char *line);

// A yes/no question for the user of `tty`. The callback later receives
// (answer, argument1, argument2), answer 1 for yes and 0 for no. Each TTY
// has one pending question (a new one on the same TTY replaces it). A
// remote device (0x100 and above), a TTY without a session or a full table
// cannot be asked: the callback gets 0 at once and nothing is printed.
using cmdConfirmCallbackT = void (*)(uint32_t answer, uintptr_t argument1, uintptr_t argument2);
void cmdConfirmRequest(uint32_t tty, const char *question, cmdConfirmCallbackT callback, uintptr_t argument1,
                       uintptr_t argument2);
// The input handler of a TTY with a pending question: "y"/"Y" answers yes,
// "n"/"N" no, anything else asks again. A TTY without a question is left
// to normal input. Returns 0.
uint32_t cmdConfirmAnswer(uint32_t tty, const char *line);

// The line's stack action: the high nibble (0x00..0xF0) of the verb's
// access byte; for a verb with nibble 0 that leads to a table, the second
// word's nibble. A leading host list is skipped. CMD_STACK_ACTION_UNKNOWN
// for a word in no table, 0 for an empty line. Leaves the context untouched.
uint32_t cmdStackActionGet(const cmdContextT *context);

// The stacked command engine (module 120's record types 2 "Command" and 3
// "CommandResp"): a privileged line typed on one unit runs on every unit
// of the stack as the user who typed it, and the answers print on the
// typing session under "Stack Host" headers.
// Attaches the two record types and readies the engine; TRUE, FALSE when a
// type could not be attached. Called from the stacking initialiser.
bool cmdStkInitialise();
// Publishes the context's line as a request to every unit. FALSE when
// nothing was sent: an empty line, a line from a remote device, a line
// longer than CMD_STK_LINE_LIMIT characters (refused with a message on the
// session), no user record, no room.
inline constexpr uint32_t CMD_STK_LINE_LIMIT = 1022;
bool cmdStkSendRequest(cmdContextT *context);
// Sends `length` bytes of output written to remote device `handle` (a
// command run for another unit) as response blocks of at most 1024 bytes.
// FALSE when a record could not be added or the handle is no remote device.
bool cmdStkSendResponse(uint32_t handle, const char *data, uint32_t length);
// The request being executed: its id, its originating host, and its
// requesting TTY when this unit originated it. With none (or, for the TTY,
// a request of another unit) out = 0 and FALSE.
bool cmdStkGetCurrentRequestId(uint32_t *id);
bool cmdStkGetCurrentRequestOriginator(uint32_t *host);
bool cmdStkGetCurrentRequestTtyDevice(uint32_t *tty);
// A request is being executed and this unit originated it.
bool cmdStkIsCurrentRequestLocal();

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
    uint32_t flags;         // the enqueuer's privilege; non-zero: privileged
    uint32_t nonInteractive;  // 1 for GUI and script lines
    uint32_t tty;           // the TTY that issued the line and gets its output
    char *writePosition;    // where the CR was appended
    char text[CMD_QUEUED_TEXT_MAX + 2];
};

// The privilege on whose behalf the next enqueued line runs (1 privileged,
// 0 user): the enqueuer stores it right before cmdCommandEnqueue, which
// takes it and sets it back to 0, so that a caller that forgets it runs
// its line unprivileged.
extern uint32_t cmdEnqueuePrivilege_g;
// Queues `record` (a pool buffer the queue owns from now on) for CLI_Shell
// and sets the pending word; before cmdInitialise it runs the line at once
// and frees the buffer. nonInteractive: 1 for GUI and script lines.
void cmdCommandEnqueue(uint32_t tty, cmdQueuedCommandT *record, uint32_t nonInteractive);

// Output redirection to files, inside the File module: the redirection
// record, the parameter block of CREATE, ADD and RESET FILE, and the
// operations the list, start and output parts share.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "shim_file.h"
#include "utlcmd.h"
#include "utlqueue.h"
#include "utltimer.h"

struct switchPktT;

// File message numbers of the redirection (texts in the File module's table
// or common).
inline constexpr uint32_t REDIR_MSG_REQUIRED = 59;
inline constexpr uint32_t REDIR_MSG_NOTHING = 60;
inline constexpr uint32_t REDIR_MSG_NOT_FOUND = 61;
inline constexpr uint32_t REDIR_MSG_EXISTS = 63;
inline constexpr uint32_t REDIR_MSG_EXCLUSIVE = 93;
inline constexpr uint32_t REDIR_MSG_SUCCESS = 3;

// Texts of the parameters and of the description of inputs.
inline constexpr uint32_t REDIR_NAME_MAX = 255;     // FILE and SCRIPT values
inline constexpr uint32_t REDIR_COMMAND_MAX = 255;  // COMMAND value
inline constexpr uint32_t REDIR_INPUTS_MAX = 1000;  // the inputs text SHOW FILE gives
inline constexpr uint32_t REDIR_LIMIT_DEFAULT = 204800;
inline constexpr uint32_t REDIR_LIMIT_MAX = 1048576;
// The input count of a permanent redirection: its inputs never all end.
inline constexpr uint32_t REDIR_INPUTS_PERMANENT = 0xFFFFFFFF;

// One open redirection: a pool buffer linked on the redirection list.
struct redirRecordT {
    utlQueueT link;
    uint32_t id;                        // the session's owner context; never 0
    char name[REDIR_NAME_MAX + 1];      // the FILE value
    char key[REDIR_NAME_MAX + 1];       // the name in full form, for comparing (redirNameKey)
    char inputs[REDIR_INPUTS_MAX + 1];  // description of the inputs, NUL-terminated
    uint32_t inputsLength;
    uint8_t inputsFull;      // "+ More commands" added, nothing more is listed
    uint8_t append;          // opened by ADD FILE
    uint8_t permanent;       // PERMANENTREDIRECT
    uint8_t attached;        // the terminal session exists
    uint8_t newFile;         // the file was made (or emptied) by this redirection
    uint8_t writeFailed;     // a write error was reported
    uint32_t inputCount;     // inputs to end before the close; REDIR_INPUTS_PERMANENT
    uint32_t endedInputs;    // inputs that have ended
    uint32_t limit;          // largest file size in bytes
    fileDescT *file;         // nullptr when no file is open
    uint32_t tty;            // the session, 0 before it exists
    uint32_t issuingHandle;  // output handle of the command that made it
    uint32_t existingBytes;  // size of the file before an append
    uint32_t writtenBytes;   // bytes written by the redirection
    utlTimerT closeTimer;
};

// The parameters of one CREATE, ADD or RESET FILE line.
enum : uint8_t {
    REDIR_PARAM_FILE,
    REDIR_PARAM_FORCE,
    REDIR_PARAM_COMMAND,
    REDIR_PARAM_SCRIPT,
    REDIR_PARAM_LIMIT,
    REDIR_PARAM_PERMANENT,
    REDIR_PARAM_COUNT,
};
struct redirParamsT {
    uint8_t seen[REDIR_PARAM_COUNT];
    char file[REDIR_NAME_MAX + 1];
    char command[REDIR_COMMAND_MAX + 1];
    char script[REDIR_NAME_MAX + 1];
    uint32_t limit;
};
redirParamsT *redirParamsGet(cmdContextT *context);
int32_t redirParamsReset(cmdContextT *context, const utlCmdRecordT *record);
int32_t redirParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                        const void *value, uint32_t size, uint32_t op);

// The redirection list and the timer queue of the close timers.
utlQueueT *redirListGet();
utlTimerQueueT *redirTimerQueueGet();
// The name in the one form redirections compare: device, path and file name
// filled in as the file interface expands them ("out.txt", "flash:out.txt"
// and "FLASH:/OUT.TXT" name one file). A name that does not expand is kept
// as typed. key holds REDIR_NAME_MAX + 1 bytes.
void redirNameKey(const char *name, char *key);
// The first redirection of the file `name` (compared as keys, any case),
// nullptr when none.
redirRecordT *redirFind(const char *name);
// The redirection of that id, nullptr when it has gone.
redirRecordT *redirFindById(uint32_t id);
// A new id for a redirection, not 0 and not in use.
uint32_t redirIdNext();
// TRUE when the record's file is the filter's (compared as keys, any case;
// nullptr or "" matches every record).
bool redirMatches(const redirRecordT *record, const char *filter);
// The file's current size: what it held before plus what was written.
uint32_t redirSizeGet(const redirRecordT *record);

// Writes the session's pending output, closes the session and the file,
// unlinks the record, stops its timer and frees it.
void redirClose(redirRecordT *record);
// A start that failed: closed as above, and a file the redirection made is
// deleted rather than left half-written.
void redirAbandon(redirRecordT *record);
// The session's close routine, for a session destroyed by anyone but the
// redirection (a purge of the TTY module): its pending output is written and
// the record closed without touching the TTY number, which is free now.
void redirSessionClosed(uint32_t id);

// The session's output routine: every piece of text it prints, with the
// record's id as context. Always takes the chain.
uint32_t redirOutput(uint32_t id, switchPktT *chain);
// One input has ended, its output written; after the last one (of an
// ordinary redirection) the close timer runs.
void redirInputEnded(redirRecordT *record);
// The close timer's expiry; the argument is the record.
void redirCloseTimerExpiry(uintptr_t argument);

// Prints the File message with a detail text formatted from `detail` as
// message 291 "%s operation failed. %s" with `subject`.
void redirFailurePrint(uint32_t handle, const char *subject, const char *detail, ...);

// The EDIT command: EDIT [filename]. It checks the session, the name, the
// file and the room the editor will need, then hands the session to the
// editor.
#include "cmd.h"
#include "edit_int.h"
#include "mono.h"
#include "tty.h"
#include "tty_cmd.h"
#include "tty_input.h"
#include "user.h"
#include "utlval.h"

namespace {

// Messages of the TTY module's table (5 is the common table's).
constexpr uint32_t MSG_VALUE_NOT_ACCEPTED = 5;
constexpr uint32_t MSG_NAME_INVALID = 284;
constexpr uint32_t MSG_NOT_TEXT = 285;
constexpr uint32_t MSG_TERMINAL_DUMB = 286;
constexpr uint32_t MSG_SYNTAX = 287;
constexpr uint32_t MSG_NO_STORAGE = 289;
constexpr uint32_t MSG_GUI_SESSION = 292;
constexpr uint32_t MSG_NO_BUFFERS = 293;
constexpr uint32_t MSG_NOT_OPENED = 294;

constexpr char VERB_NAME[] = "EDIT";
constexpr char FILENAME_NAME[] = "filename";

void error_f(uint32_t tty, uint32_t number, const char *argument = nullptr)
{
    ttyCmdMsg(tty, UTL_MSG_SEVERITY_ERROR, number, argument);
}

// The session may run the editor: not the GUI's command line, the security
// rules pass, a session of its own on a VT100 terminal.
bool sessionFit_f(cmdContextT *context, uint32_t tty)
{
    uint16_t kind = 0;
    ttySessionOwnerGet(tty, nullptr, &kind, nullptr);
    if (kind == TTY_KIND_GUI) {
        error_f(tty, MSG_GUI_SESSION);
        return false;
    }
    if (userSecurityOfficerCheck(context) == 0)
        return false;
    if (tty >= EDIT_TTY_LIMIT || !ttySessionExists(tty))
        return false;
    uint8_t terminal = 0;
    ttyTerminalTypeGet(tty, &terminal);
    if (terminal != TTY_TERMINAL_VT100) {
        error_f(tty, MSG_TERMINAL_DUMB);
        return false;
    }
    return true;
}

// The file name of the item in its full form; 0, or the number of the
// message that refuses it.
uint32_t nameRead_f(const utlCmdItemT *item, char *name)
{
    if (item->value.length != 0)
        return MSG_VALUE_NOT_ACCEPTED;
    // A longer name would be cut into the name of another file.
    if (item->par.length >= EDIT_NAME_SIZE)
        return MSG_NAME_INVALID;
    char typed[EDIT_NAME_SIZE];
    utlCmdTokenCopy(&item->par, EDIT_NAME_SIZE - 1, typed);
    // "?" alone, or as the tokenizer hands a request for help at the end of
    // the line.
    const bool help = item->end == UTL_CMD_END_KEYWORD_HELP && item->par.length == 0;
    if (help || (typed[0] == '?' && typed[1] == '\0'))
        return MSG_SYNTAX;
    switch (editFileNameCheck(typed, name, 0)) {
    case EDIT_NAME_OK:
        return 0;
    case EDIT_NAME_NOT_TEXT:
        return MSG_NOT_TEXT;
    default:
        return MSG_NAME_INVALID;
    }
}

// The text will fit the device when it is saved: one and a half times the
// file's size must be free there.
bool storageEnough_f(const char *name)
{
    uint32_t error = 0;
    const uint64_t needed = FileIfaceSizeGet(name, &error) * 3 / 2;
    return error == 0 && editDeviceRoomFor(name, needed);
}

// An existing file may be edited: it reads as text lines, its lines fit
// the pool and it fits its device once more; 0, or the refusing message.
uint32_t fileFit_f(const char *name)
{
    uint32_t lines = 0;
    switch (editFileCheck(name, &lines)) {
    case EDIT_FILE_OPEN_FAILED:
        return MSG_NOT_OPENED;
    case EDIT_FILE_NOT_TEXT:
        return MSG_NOT_TEXT;
    default:
        break;
    }
    if (!editFileBuffersEnough(lines, 0))
        return MSG_NO_BUFFERS;
    if (!storageEnough_f(name))
        return MSG_NO_STORAGE;
    return 0;
}

// Starts the editor. An existing file that cannot be loaded after all is
// refused as one that cannot be opened; a new text fails only when the pool
// has no buffer left for the editor's record (an existing file passed the
// buffer check, which leaves it one).
int32_t started_f(uint32_t tty, const char *name, uint32_t isNew)
{
    if (editStart(tty, name, isNew) != 0)
        return 1;
    error_f(tty, isNew == 0 ? MSG_NOT_OPENED : MSG_NO_BUFFERS);
    return 0;
}

}  // namespace

int32_t editCommand(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *verb)
{
    const uint32_t tty = context->handle;
    if (!sessionFit_f(context, tty))
        return 0;
    if (verb != nullptr && verb->value.length != 0) {
        error_f(tty, MSG_VALUE_NOT_ACCEPTED, VERB_NAME);
        return 0;
    }
    utlCmdItemT item{};
    if (utlCmdTokenGet(context, &item) == 0) {
        if (item.error != UTL_CMD_ERR_END_OF_LINE) {
            error_f(tty, MSG_NAME_INVALID);
            return 0;
        }
        return started_f(tty, "", 1);
    }
    char name[EDIT_NAME_SIZE] = "";
    uint32_t refusal = nameRead_f(&item, name);
    if (refusal == 0 && !editFileExists(name))
        return started_f(tty, name, 1);
    if (refusal == 0)
        refusal = fileFit_f(name);
    if (refusal != 0) {
        error_f(tty, refusal, refusal == MSG_VALUE_NOT_ACCEPTED ? FILENAME_NAME : nullptr);
        return 0;
    }
    return started_f(tty, name, 0);
}

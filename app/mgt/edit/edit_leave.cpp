// Leaving the editor: its record goes back and the session returns to the
// command line (or, while the session is closed, just the record goes).
#include "edit.h"

#include "mono.h"
#include "tty_int.h"
#include "utlprint.h"

namespace {

constexpr char SCREEN_CLEAR[] = "\x1b[2J";
constexpr char AUTOWRAP_ON[] = "\x1b[?7h";
constexpr char CURSOR_HOME[] = "\x1b[1;1H";

// TRUE when an editor ran on the session and its record was given back.
bool release_f(uint32_t tty)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr || session->editorState == nullptr)
        return false;
    monoAppBufferFree(session->editorState);
    session->editorState = nullptr;
    return true;
}

}  // namespace

uint32_t editExit(uint32_t tty)
{
    if (!release_f(tty))
        return 0;
    utlPrint(tty, "%s%s%s", SCREEN_CLEAR, AUTOWRAP_ON, CURSOR_HOME);
    ttyStateSet(tty, TTY_STATE_COMMAND);
    ttyInputHandlerSet(tty, nullptr, 0);
    ttyPromptModeSet(tty, TTY_PROMPT_RESTORE);
    return 0;
}

uint32_t editFree(uint32_t tty)
{
    release_f(tty);
    return 0;
}

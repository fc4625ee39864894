// The editor of a session: its record in one pool buffer reached through
// the session's editorState, starting it on a text and leaving it (with the
// terminal given back to the command line, or silently while the session
// is closed).
#include <cstring>

#include "edit_int.h"
#include "mono.h"
#include "tty_int.h"
#include "utlprint.h"

uint32_t editRedrawWanted_g = 0;

static_assert(sizeof(editSessionT) <= MONO_APP_BUFFER_USER_SIZE);

namespace {

constexpr uint32_t PROMPT_COLUMN_START = 18;

// Leaving: the scrolling region back to the whole screen, the screen
// cleared, line wrap on again and the cursor home.
constexpr char LEAVE_SCREEN[] = "\x1b[r\x1b[2J\x1b[?7h\x1b[1;1H";

void recordInit_f(editSessionT *ed, uint32_t tty, const char *fileName)
{
    std::memset(ed, 0, sizeof(*ed));
    ed->tty = tty;
    ed->mode = EDIT_MODE_EDIT;
    ed->column = 1;
    ed->lineNumber = 1;
    ed->screenColumn = 1;
    ed->screenRow = 1;
    ed->promptCursor = PROMPT_COLUMN_START;
    ed->promptStart = PROMPT_COLUMN_START;
    utlFreeArenaInit(&ed->lineArena);
    utlFreeArenaInit(&ed->pasteArena);
    utlQueueInitNoLock(&ed->lines);
    utlQueueInitNoLock(&ed->paste);
    if (fileName != nullptr)
        editFileNameSet(ed, fileName);
}

// The record's file is closed and its text, paste buffer and record go
// back to the pool.
void recordFree_f(editSessionT *ed)
{
    editFileClose(ed);
    utlFreeArenaClear(&ed->lineArena);
    utlFreeArenaClear(&ed->pasteArena);
    monoAppBufferFree(ed);
}

// TRUE when an editor ran on the session: it is freed and the session no
// longer refers to it (its input handlers are left as they are).
bool release_f(uint32_t tty)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr || session->editorState == nullptr)
        return false;
    editSessionT *ed = session->editorState;
    session->editorState = nullptr;
    recordFree_f(ed);
    return true;
}

}  // namespace

editSessionT *editSessionGet(uint32_t tty)
{
    if (tty >= EDIT_TTY_LIMIT)
        return nullptr;
    const ttySessionT *session = ttySessionFind(tty);
    return session != nullptr ? session->editorState : nullptr;
}

uint32_t editStart(uint32_t tty, const char *fileName, uint32_t isNew)
{
    if (tty >= EDIT_TTY_LIMIT)
        return 0;
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr || session->editorState != nullptr)
        return 0;
    auto *ed = static_cast<editSessionT *>(monoAppBufferTryGet());
    if (ed == nullptr)
        return 0;
    recordInit_f(ed, tty, fileName);
    if (isNew == 0) {
        // A file that cannot be read is refused rather than shown empty
        // under its name, where a save would replace it.
        if (!editFileLoad(ed, ed->fileName)) {
            recordFree_f(ed);
            return 0;
        }
    } else if (ed->fileName[0] != '\0') {
        // A new file exists from the start; left empty it goes again at close.
        fileDescT *file = nullptr;
        if (fileOpen(ed->fileName, FILE_OPEN_WRITE_TEXT, &file, tty) == FILE_OK)
            ed->file = file;
    }
    ttyPromptModeSet(tty, TTY_PROMPT_NONE);
    ttyStateSet(tty, TTY_STATE_HANDLER);
    ttyRawInputHandlerSet(tty, editInput);
    session->editorState = ed;

    utlPrint(tty, "\x1b[2J\x1b[1;23r");
    editStatusShow(ed);
    ed->current = editLineFirst(ed);
    if (ed->current != nullptr)
        editRedraw(ed);
    editCursorShow(ed);
    utlPrintFlush();
    return 1;
}

uint32_t editExit(uint32_t tty)
{
    if (!release_f(tty))
        return 0;
    ttyRawInputHandlerSet(tty, nullptr);
    ttyInputHandlerSet(tty, nullptr, TTY_INPUT_MODE_COMMAND);
    utlPrint(tty, LEAVE_SCREEN);
    ttyStateSet(tty, TTY_STATE_COMMAND);
    ttyPromptModeSet(tty, TTY_PROMPT_RESTORE);
    return 0;
}

uint32_t editFree(uint32_t tty)
{
    release_f(tty);
    return 0;
}

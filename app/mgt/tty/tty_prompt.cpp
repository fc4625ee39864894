// Prompts: the command prompt printed after output has finished, and the
// prompt with the partly typed line shown again after other output.
#include <cstring>

#include "tty_int.h"
#include "utlprint.h"

namespace {

constexpr char PROMPT_MANAGER[] = "Manager ";
constexpr char PROMPT_END[] = "> ";
// The whole system name for %n.
constexpr uint32_t PROMPT_NAME_WHOLE = 1;
// The CR LF in front of a printed prompt takes no columns.
constexpr uint32_t PROMPT_LEAD_LENGTH = 2;

bool promptShown_f(const ttySessionT *session)
{
    return session != nullptr && session->promptMode != TTY_PROMPT_NONE &&
           (session->promptFlags & TTY_PROMPT_FLAG_SUPPRESSED) == 0 &&
           session->state == TTY_STATE_COMMAND;
}

// Prints the prompt of the session's mode and records its columns; only
// the command prompt exists so far, every other mode shows nothing.
void promptOut_f(ttySessionT *session)
{
    if (session->promptMode != TTY_PROMPT_DEFAULT)
        return;
    const uint32_t printed = utlPrint(session->ttyNumber, "\r\n%s%n%s",
                                      session->privilege != 0 ? PROMPT_MANAGER : "",
                                      PROMPT_NAME_WHOLE, PROMPT_END);
    session->promptLength =
        static_cast<uint8_t>(printed >= PROMPT_LEAD_LENGTH ? printed - PROMPT_LEAD_LENGTH : 0);
}

// The line as it stands on the screen after the prompt: the part that fills
// the prompt row, then full rows, each ended by CR LF.
void linePrint_f(const ttySessionT *session)
{
    const ttyLineT *line = session->lineBuffer;
    if (line == nullptr)
        return;
    const uint32_t promptRow = line->promptColumn / TTY_SCREEN_COLUMNS + 1;
    uint32_t room = TTY_SCREEN_COLUMNS * promptRow - line->promptColumn;
    uint32_t offset = 0;
    while (line->length - offset > room) {
        utlPrint(session->ttyNumber, "%w\r\n", line->text + offset, room);
        offset += room;
        room = TTY_SCREEN_COLUMNS;
    }
    utlPrint(session->ttyNumber, "%w", line->text + offset, line->length - offset);
}

uint32_t lineLength_f(const ttySessionT *session)
{
    return session->lineBuffer != nullptr ? session->lineBuffer->length : 0;
}

}  // namespace

uint32_t ttyPromptColumnGet(const ttySessionT *session)
{
    return session->promptMode == TTY_PROMPT_NONE ? 0 : session->promptLength;
}

void ttyLineReset(ttySessionT *session)
{
    ttyLineT *line = session->lineBuffer;
    if (line == nullptr)
        return;
    line->length = 0;
    line->text[0] = '\0';
    line->promptColumn = ttyPromptColumnGet(session);
    line->cursor = line->promptColumn + 1;
}

void ttyPromptPrint(uint32_t tty)
{
    ttySessionT *session = ttySessionFind(tty);
    if (!promptShown_f(session))
        return;
    const uint32_t busy = session->commandBusy;
    session->commandBusy = 1;
    promptOut_f(session);
    utlPrintFlush();
    session->commandBusy = busy;
    // A line that has not been started yet starts after this prompt.
    if (lineLength_f(session) == 0)
        ttyLineReset(session);
}

void ttyInputLineRestore(uint32_t tty, const char *text)
{
    ttySessionT *session = ttySessionGet(tty);
    if (session == nullptr)
        return;
    ttyPromptPrint(tty);
    ttyInputStateSet(tty, text, TTY_INPUT_LINE_MAX + 1);
    // Only a terminal an owner attached shows the line again; for any other
    // TTY the line is just kept.
    if (ttySessionUnowned(session))
        return;
    session->commandBusy = 1;
    linePrint_f(session);
    utlPrintFlush();
    session->commandBusy = 0;
}

void ttyLineRedisplay(uint32_t tty)
{
    ttySessionT *session = ttySessionFind(tty);
    if (!promptShown_f(session))
        return;
    ttyPromptPrint(tty);
    if (lineLength_f(session) == 0 || session->inputHandler != nullptr)
        return;
    session->commandBusy = 1;
    // The line keeps its text; it now stands after the prompt just printed.
    ttyLineT *line = session->lineBuffer;
    line->promptColumn = ttyPromptColumnGet(session);
    line->cursor = line->promptColumn + 1 + line->length;
    linePrint_f(session);
    utlPrintFlush();
    session->commandBusy = 0;
}

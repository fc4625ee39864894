// The prompt and the partly typed line shown again: after unsolicited
// output has run through the line (the prompt timer), and when the command
// processor gives a line back after help or completion.
#include <algorithm>
#include <cstring>

#include "tty_input.h"
#include "utlprint.h"

namespace {

bool redisplayable_f(const ttySessionT *session)
{
    return session != nullptr && session->promptMode != TTY_PROMPT_NONE &&
           (session->promptFlags & TTY_PROMPT_FLAG_SUPPRESSED) == 0 && session->state == TTY_STATE_COMMAND;
}

// On a VT100 the cursor goes back to where it stood in the line.
void cursorPlace_f(const ttySessionT *session)
{
    const ttyLineT *line = session->lineBuffer;
    const uint32_t end = ttyLineEndColumn(line);
    if (session->terminalType != TTY_TERMINAL_VT100 || line->cursor == end)
        return;
    const ttyTerminalT &terminal = ttyTerminalOf(session);
    const uint32_t cursorRow = ttyRowOf(line->cursor);
    const uint32_t column = line->cursor - TTY_SCREEN_COLUMNS * (cursorRow - 1);
    if (ttyRowOf(end) != ttyPromptRow(line)) {
        utlPrint(session->ttyNumber, "\r");
        for (uint32_t row = ttyRowOf(end); row > cursorRow; --row)
            utlPrint(session->ttyNumber, "%s", terminal.cursorUp.data());
        if ((line->cursor - 1) % TTY_SCREEN_COLUMNS == 0)
            return;
    }
    if (column == 1)
        utlPrint(session->ttyNumber, "%s", terminal.carriageReturn.data());
    else
        utlPrint(session->ttyNumber, "%s%u%s", terminal.columnPrefix.data(), column - 1, terminal.columnSuffix.data());
}

}  // namespace

void ttyLinePrint(const ttySessionT *session)
{
    const ttyLineT *line = session->lineBuffer;
    if (line == nullptr)
        return;
    uint32_t room = ttyPromptRow(line) * TTY_SCREEN_COLUMNS - line->promptColumn;
    uint32_t offset = 0;
    while (line->length - offset >= room) {
        utlPrint(session->ttyNumber, "%w\r\n", line->text + offset, room);
        offset += room;
        room = TTY_SCREEN_COLUMNS;
    }
    utlPrint(session->ttyNumber, "%w", line->text + offset, line->length - offset);
}

void ttyLineRedisplay(uint32_t tty)
{
    ttySessionT *session = ttySessionFind(tty);
    if (!redisplayable_f(session))
        return;
    ttyPromptPrint(tty);
    session = ttySessionFind(tty);
    if (session == nullptr || session->state != TTY_STATE_COMMAND || session->lineBuffer == nullptr ||
        session->lineBuffer->length == 0 || session->inputHandler != nullptr)
        return;
    const uint32_t busy = session->commandBusy;
    session->commandBusy = 1;
    // The line keeps its text and cursor; it now stands after the prompt
    // just printed.
    ttyLineT *line = session->lineBuffer;
    const uint32_t offset = line->cursor - (line->promptColumn + 1);
    line->promptColumn = ttyPromptColumnGet(session);
    line->cursor = line->promptColumn + 1 + std::min(offset, line->length);
    ttyLinePrint(session);
    cursorPlace_f(session);
    utlPrintFlush();
    session->pageLineCount = 0;
    session->commandBusy = static_cast<uint8_t>(busy);
}

void ttyInputLineRestore(uint32_t tty, const char *text)
{
    ttySessionT *session = ttySessionGet(tty);
    if (session == nullptr)
        return;
    ttyPromptPrint(tty);
    session = ttySessionFind(tty);
    if (session == nullptr)
        return;
    session->commandBusy = 1;
    const uint32_t length =
        text != nullptr ? static_cast<uint32_t>(strnlen(text, TTY_LINE_MAX)) : 0;
    ttyLineSet(session, text != nullptr ? text : "", length);
    // Only a terminal an owner attached shows the line again; for any other
    // TTY the line is just kept.
    if (!ttySessionUnowned(session)) {
        ttyLinePrint(session);
        utlPrintFlush();
    }
    // The line is back with the operator: the command that asked for help
    // is over, so the processor prints no prompt of its own after it.
    session->pageLineCount = 0;
    session->commandBusy = 0;
}

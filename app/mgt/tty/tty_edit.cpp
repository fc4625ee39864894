// Editing the line in place: the cursor keys, insert and overwrite, delete
// left, erase and kill. Each operation changes the line record and writes
// what the terminal needs to show into the echo; a full echo only skips
// the showing.
#include <algorithm>
#include <cstring>

#include "tty_input.h"

namespace {

constexpr uint32_t COLUMNS = TTY_SCREEN_COLUMNS;

// The column of x within its row, 1 to 80.
uint32_t columnInRow_f(uint32_t x) { return (x - 1) % COLUMNS + 1; }

// Index into the text of the character at column x.
uint32_t indexOf_f(const ttyLineT *line, uint32_t x) { return x - line->promptColumn - 1; }

// The text from column `from` up to, not including, column `to`.
void echoColumns_f(const ttyLineT *line, uint32_t from, uint32_t to)
{
    if (to > from)
        ttyEchoAdd(line->text + indexOf_f(line, from), to - from);
}

// Text from column `from` to the end of the line, row by row: the rest of
// the row `from` is on, then each further row after CR LF, each row after
// the first with `before` in front of it and the full ones with CR LF after.
// Returns the rows printed below the first.
uint32_t echoRowsFrom_f(const ttyLineT *line, uint32_t from, const ttyControlT *before)
{
    const uint32_t end = ttyLineEndColumn(line);
    uint32_t rowEnd = ttyRowOf(from) * COLUMNS + 1;
    echoColumns_f(line, from, std::min(rowEnd, end));
    uint32_t rows = 0;
    while (rowEnd < end) {
        ttyEchoString("\r\n");
        if (before != nullptr)
            ttyEchoControl(*before);
        const uint32_t next = rowEnd + COLUMNS;
        echoColumns_f(line, rowEnd, std::min(next, end));
        rowEnd = next;
        ++rows;
    }
    return rows;
}

// The character just stored filled the last column of a row: the terminal
// goes on at the next.
void rowWrap_f(const ttyLineT *line)
{
    if ((line->cursor - 1) % COLUMNS == 0)
        ttyEchoString("\r\n");
}

// The dumb terminal cannot rub out across a row: prompt and line again.
void dumbReprint_f(ttySessionT *session)
{
    const ttyLineT *line = session->lineBuffer;
    ttyPromptEcho(session, 1);
    const uint32_t end = ttyLineEndColumn(line);
    const uint32_t promptRowEnd = ttyPromptRow(line) * COLUMNS + 1;
    echoColumns_f(line, line->promptColumn + 1, std::min(promptRowEnd, end));
    if (end >= promptRowEnd) {
        ttyEchoString("\r\n");
        echoColumns_f(line, promptRowEnd, end);
    }
}

}  // namespace

void ttyLineCharacter(ttySessionT *session, uint8_t c)
{
    ttyLineT *line = ttyLineBufferGet(session);
    const uint32_t end = ttyLineEndColumn(line);
    const bool full = end - line->promptColumn > TTY_LINE_MAX;
    if (line->cursor != end && session->editMode != 2) {
        if (!full) {
            ttyLineInsert(session, c);
            session->pagerAllowance = 0;
        }
        return;
    }
    if (ttyEchoPosition_g >= TTY_ECHO_ACTION_LIMIT)
        return;
    const char shown = static_cast<char>(c);
    if (line->cursor == end) {
        if (full)
            return;
        line->text[line->length++] = shown;
        line->text[line->length] = '\0';
        session->pagerAllowance = 0;
    } else {
        line->text[indexOf_f(line, line->cursor)] = shown;
    }
    // What is typed without echo is a password: its buffer is zeroed when
    // it goes back.
    if (session->echo == 0)
        line->password = 1;
    ttyEchoAdd(&shown, 1);
    ++line->cursor;
    rowWrap_f(line);
}

void ttyLineInsert(ttySessionT *session, uint8_t c)
{
    ttyLineT *line = ttyLineBufferGet(session);
    const uint32_t at = indexOf_f(line, line->cursor);
    std::memmove(line->text + at + 1, line->text + at, line->length - at + 1);
    line->text[at] = static_cast<char>(c);
    ++line->length;
    if (session->echo == 0)
        line->password = 1;
    if (ttyEchoRoom()) {
        const ttyTerminalT &terminal = ttyTerminalOf(session);
        const uint32_t end = ttyLineEndColumn(line);
        const uint32_t cursorRow = ttyRowOf(line->cursor);
        if (ttyRowOf(end - 1) == cursorRow) {
            // Everything after the cursor is on its row: write it and come back.
            ttyEchoAdd(line->text + at, 1);
            ttyEchoControl(terminal.saveCursor);
            echoColumns_f(line, line->cursor + 1, end);
            ttyEchoControl(terminal.restoreCursor);
        } else {
            const uint32_t below = echoRowsFrom_f(line, line->cursor, nullptr);
            for (uint32_t i = 0; i < below; ++i)
                ttyEchoControl(terminal.cursorUp);
            ttyEchoColumn(session, columnInRow_f(line->cursor) + 1);
        }
    }
    ++line->cursor;
    if (ttyEchoRoom())
        rowWrap_f(line);
    session->pageLineCount = 0;
}

void ttyLineDeleteBack(ttySessionT *session)
{
    ttyLineT *line = session->lineBuffer;
    if (line == nullptr || line->cursor <= line->promptColumn + 1)
        return;
    const bool atEnd = line->cursor == ttyLineEndColumn(line);
    const bool vt100 = session->terminalType == TTY_TERMINAL_VT100;
    const ttyTerminalT &terminal = ttyTerminalOf(session);
    --line->cursor;
    const uint32_t at = indexOf_f(line, line->cursor);
    std::memmove(line->text + at, line->text + at + 1, line->length - at);
    --line->length;
    session->pageLineCount = 0;
    if (!ttyEchoRoom())
        return;
    // The deleted character ended the row above: go back to its column 80.
    const bool rowStart = line->cursor % COLUMNS == 0;
    if (rowStart && vt100) {
        ttyEchoControl(terminal.cursorUp);
        ttyEchoControl(terminal.toColumn80);
    } else if (!rowStart) {
        ttyEchoString("\b");
    }
    if (atEnd) {
        if (vt100 && rowStart) {
            ttyEchoString(" ");
            ttyEchoControl(terminal.toColumn80);
        } else if (vt100 || line->cursor < COLUMNS * ttyPromptRow(line)) {
            ttyEchoString(" \b");
        } else {
            dumbReprint_f(session);
        }
        return;
    }
    // Inside the line: the rest moves left, rows below it too.
    const uint32_t end = ttyLineEndColumn(line);
    ttyEchoControl(terminal.eraseToEnd);
    ttyEchoControl(terminal.saveCursor);
    if (ttyRowOf(end) == ttyRowOf(line->cursor))
        echoColumns_f(line, line->cursor, end);
    else
        echoRowsFrom_f(line, line->cursor, &terminal.eraseToEnd);
    ttyEchoControl(terminal.restoreCursor);
}

void ttyLineHome(ttySessionT *session)
{
    ttyLineT *line = session->lineBuffer;
    if (line == nullptr || line->cursor == line->promptColumn + 1 || !ttyEchoRoom())
        return;
    const uint32_t rowsUp = ttyRowOf(line->cursor) - ttyPromptRow(line);
    line->cursor = line->promptColumn + 1;
    ttyEchoString("\r");
    for (uint32_t i = 0; i < rowsUp; ++i)
        ttyEchoControl(ttyTerminalOf(session).cursorUp);
    ttyEchoColumn(session, columnInRow_f(line->cursor));
}

void ttyLineEnd(ttySessionT *session)
{
    ttyLineT *line = session->lineBuffer;
    if (line == nullptr || !ttyEchoRoom())
        return;
    const uint32_t end = ttyLineEndColumn(line);
    if (line->cursor == end)
        return;
    const uint32_t rowsDown = ttyRowOf(end) - ttyRowOf(line->cursor);
    line->cursor = end;
    ttyEchoString("\r");
    for (uint32_t i = 0; i < rowsDown; ++i)
        ttyEchoString("\n");
    if ((end - 1) % COLUMNS != 0)
        ttyEchoColumn(session, columnInRow_f(end));
}

void ttyCursorRight(ttySessionT *session)
{
    ttyLineT *line = session->lineBuffer;
    if (line == nullptr || line->cursor == ttyLineEndColumn(line))
        return;
    if (line->cursor % COLUMNS == 0)
        ttyEchoString("\r\n");
    else
        ttyEchoAdd(line->text + indexOf_f(line, line->cursor), 1);
    ++line->cursor;
}

void ttyCursorLeft(ttySessionT *session)
{
    ttyLineT *line = session->lineBuffer;
    if (line == nullptr || line->cursor <= line->promptColumn + 1)
        return;
    if ((line->cursor - 1) % COLUMNS == 0) {
        ttyEchoControl(ttyTerminalOf(session).cursorUp);
        ttyEchoControl(ttyTerminalOf(session).toColumn80);
    } else {
        ttyEchoString("\b");
    }
    --line->cursor;
}

void ttyLineErase(ttySessionT *session)
{
    ttyLineT *line = session->lineBuffer;
    if (line == nullptr || !ttyEchoRoom())
        return;
    const ttyTerminalT &terminal = ttyTerminalOf(session);
    if (session->terminalType != TTY_TERMINAL_VT100) {
        ttyEchoString("\r\n");
        return;
    }
    ttyLineEnd(session);
    ttyEchoControl(terminal.eraseLine);
    const uint32_t rowsUp = ttyRowOf(line->cursor) - ttyPromptRow(line);
    for (uint32_t i = 0; i < rowsUp; ++i) {
        ttyEchoControl(terminal.cursorUp);
        ttyEchoControl(terminal.eraseLine);
    }
    ttyEchoControl(terminal.carriageReturn);
}

void ttyLineKill(ttySessionT *session)
{
    if (session->inputHandler != nullptr || session->lineBuffer == nullptr)
        return;
    ttyEchoDiscard();
    ttyLineErase(session);
    ttyPromptEcho(session, 0);
    ttyLineSet(session, "", 0);
}

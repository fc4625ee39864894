// The line buffer of a session: a pool buffer taken when the first key of
// a line arrives and given back when the line is handed on or the session
// ends. A buffer that may have held a password is zeroed before it goes
// back, so that no password stays in the pool. The screen geometry of the
// line: P the prompt's columns, K the cursor's column, E the column after
// the last character, on rows of 80 columns.
#include <algorithm>
#include <cstring>

#include "mono.h"
#include "tty_input.h"

ttyLineT *ttyLineBufferGet(ttySessionT *session)
{
    if (session->lineBuffer == nullptr) {
        auto *line = static_cast<ttyLineT *>(monoAppBufferGet());
        std::memset(line, 0, sizeof(*line));
        session->lineBuffer = line;
        ttyLineReset(session);
    }
    return session->lineBuffer;
}

void ttyLineBufferFree(ttySessionT *session)
{
    ttyLineT *line = session->lineBuffer;
    if (line == nullptr)
        return;
    session->lineBuffer = nullptr;
    if (line->password != 0)
        std::memset(line, 0, sizeof(*line));
    monoAppBufferFree(line);
}

uint32_t ttyRowOf(uint32_t column) { return column == 0 ? 1 : (column - 1) / TTY_SCREEN_COLUMNS + 1; }

uint32_t ttyPromptRow(const ttyLineT *line) { return ttyRowOf(line->promptColumn); }

uint32_t ttyLineEndColumn(const ttyLineT *line) { return line->promptColumn + 1 + line->length; }

uint32_t ttyLineSet(ttySessionT *session, const char *text, uint32_t length)
{
    ttyLineT *line = ttyLineBufferGet(session);
    const uint32_t taken = std::min(length, TTY_LINE_MAX);
    if (taken != 0)
        std::memmove(line->text, text, taken);
    line->text[taken] = '\0';
    line->length = taken;
    line->promptColumn = ttyPromptColumnGet(session);
    line->cursor = ttyLineEndColumn(line);
    return taken;
}

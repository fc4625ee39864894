// The editor's screen: the status line on row 24, the cursor and its
// position field, drawing lines with the marked block in reverse video, the
// full redraw of rows 1 to 23, notices and questions.
#include <algorithm>
#include <array>
#include <cstring>

#include "edit_int.h"
#include "utlprint.h"

namespace {

constexpr char STATUS_FORMAT[] = "Ctrl+K+H = Help | File = %w | %w | %s |   %U:%U  ";
constexpr int32_t NAME_WIDTH = 16;
constexpr int32_t MODE_WIDTH = 10;
constexpr int32_t LINE_WIDTH = 4;
constexpr int32_t COLUMN_WIDTH = -3;
constexpr uint32_t POSITION_COLUMN = 71;

// The columns [first, end) of line `number` that lie inside the marked
// block; first == end when none do.
struct blockSpanT {
    uint32_t first;
    uint32_t end;
};

blockSpanT blockSpan_f(const editSessionT *ed, uint32_t number, uint32_t length)
{
    const uint32_t startLine = ed->blockStartLine;
    const uint32_t endLine = ed->blockEndLine;
    if (startLine == 0 || number < startLine || number > endLine)
        return {0, 0};
    const uint32_t lineEnd = length + 1;
    const uint32_t first = number == startLine ? ed->blockStartColumn : 1;
    const uint32_t end = number == endLine ? ed->blockEndColumn : lineEnd;
    if (end <= first)
        return {0, 0};
    return {first, end};
}

// Prints `count` characters from column `column` of the line, control
// characters as spaces, in reverse video when asked.
void run_f(uint32_t tty, const editLineT *line, uint32_t column, uint32_t count, bool reverse)
{
    if (count == 0)
        return;
    std::array<char, EDIT_SCREEN_COLUMNS + 1> shown{};
    count = std::min(count, EDIT_SCREEN_COLUMNS);
    for (uint32_t i = 0; i < count; ++i) {
        shown[i] = editCharShown(line->text[column - 1 + i]);
    }
    if (reverse)
        utlPrint(tty, "\x1b[7m%w\x1b[0m", shown.data(), count);
    else
        utlPrint(tty, "%w", shown.data(), count);
}

// The terminal cursor where the operator types: the text cursor while
// editing, else the place of the row-24 field, question or notice.
void cursorPlace_f(editSessionT *ed)
{
    if (ed->mode == EDIT_MODE_EDIT)
        editCursorShow(ed);
    else
        utlPrint(ed->tty, "\x1b[24;%uH", ed->promptCursor);
}

}  // namespace

char editCharShown(char character)
{
    const auto code = static_cast<uint8_t>(character);
    const bool control = code < 32 || code == EDIT_KEY_DEL || (code >= 128 && code < 160);
    return control ? ' ' : character;
}

uint32_t editScreenColumnOf(uint32_t column)
{
    if (column <= EDIT_SCREEN_COLUMNS)
        return column;
    return (column - 1) % EDIT_SCREEN_COLUMNS + 1;
}

void editStatusShow(editSessionT *ed)
{
    const uint32_t tty = ed->tty;
    utlPrint(tty, "\x1b[24;1H\x1b[K\x1b[0;7m");
    utlPrint(tty, STATUS_FORMAT, ed->fileName[0] == '\0' ? "untitled" : ed->fileName, NAME_WIDTH,
             ed->overstrike != 0 ? "Overstrike" : "  Insert", MODE_WIDTH,
             ed->modified != 0 ? "Modified" : "        ", ed->lineNumber, LINE_WIDTH, ed->column,
             COLUMN_WIDTH);
    utlPrint(tty, "\x1b[%u;%uH\x1b[0m", ed->screenRow, ed->screenColumn);
    utlPrintFlush();
}

void editCursorShow(editSessionT *ed)
{
    utlPrint(ed->tty, "\x1b[24;%uH\x1b[0;7m%U:%U\x1b[0m", POSITION_COLUMN, ed->lineNumber,
             LINE_WIDTH, ed->column, COLUMN_WIDTH);
    utlPrint(ed->tty, "\x1b[%u;%uH", ed->screenRow, ed->screenColumn);
}

void editLineDraw(editSessionT *ed, const editLineT *line, uint32_t lineNumber,
                  uint32_t firstColumn, uint32_t screenColumn, uint32_t newLine)
{
    const uint32_t tty = ed->tty;
    utlPrint(tty, "\x1b[K");
    if (line != nullptr && firstColumn >= 1 && screenColumn >= 1 &&
        screenColumn <= EDIT_SCREEN_COLUMNS && line->length >= firstColumn) {
        const uint32_t count =
            std::min(EDIT_SCREEN_COLUMNS + 1 - screenColumn, line->length - firstColumn + 1u);
        const uint32_t end = firstColumn + count;
        const blockSpanT block = blockSpan_f(ed, lineNumber, line->length);
        // Three runs from left to right: before, inside and after the block.
        const uint32_t blockFirst = std::clamp(block.first, firstColumn, end);
        const uint32_t blockEnd = std::clamp(block.end, blockFirst, end);
        run_f(tty, line, firstColumn, blockFirst - firstColumn, false);
        run_f(tty, line, blockFirst, blockEnd - blockFirst, true);
        run_f(tty, line, blockEnd, end - blockEnd, false);
    }
    if (newLine != 0)
        utlPrint(tty, "\r\n");
}

void editRedraw(editSessionT *ed)
{
    const uint32_t tty = ed->tty;
    utlPrint(tty, "\x1b[1;1H");
    // The top row shows the line screenRow - 1 lines above the cursor's.
    editLineT *line = ed->current;
    uint32_t number = ed->lineNumber;
    for (uint32_t row = ed->screenRow; line != nullptr && row > 1; --row) {
        editLineT *previous = editLinePrevious(ed, line);
        if (previous == nullptr)
            break;
        line = previous;
        --number;
    }
    const uint32_t firstColumn =
        ed->column >= ed->screenColumn ? ed->column - ed->screenColumn + 1 : 1;
    for (uint32_t row = 1; row <= EDIT_TEXT_ROWS; ++row) {
        const uint32_t newLine = row != EDIT_TEXT_ROWS ? 1 : 0;
        if (line != nullptr) {
            editLineDraw(ed, line, number, firstColumn, 1, newLine);
            line = editLineNext(ed, line);
            ++number;
        } else {
            utlPrint(tty, newLine != 0 ? "\x1b[2K\r\n" : "\x1b[2K");
        }
    }
    cursorPlace_f(ed);
}

void editMessageShow(editSessionT *ed, const char *text)
{
    utlPrint(ed->tty, "\x1b[24;1H\x1b[K\x1b[0;7m%s\x1b[0m", text);
    ed->mode = EDIT_MODE_NOTICE;
    const auto length = static_cast<uint32_t>(std::strlen(text));
    ed->promptCursor = std::min(length + 1, EDIT_SCREEN_COLUMNS);
}

void editQuestionAsk(editSessionT *ed, const char *question, uint32_t cursorColumn, uint32_t mode)
{
    utlPrint(ed->tty, "\x1b[24;1H\x1b[K\x1b[0m%s\x1b[24;%uH", question, cursorColumn);
    ed->mode = mode;
    ed->promptCursor = cursorColumn;
}

void editModifiedSet(editSessionT *ed)
{
    if (ed->modified != 0)
        return;
    ed->modified = 1;
    editStatusShow(ed);
}

// Cursor movement of the editing mode: by line, column, word, line end,
// text end and screen page. The marked block's end follows the cursor, and
// the screen is updated in place where the move is local (one character,
// one line of scrolling), else a redraw is wanted for the end of the batch.
#include "edit_int.h"

#include "utlprint.h"

namespace {

bool blockMarked_f(const editSessionT *ed)
{
    return ed->blockStartLine != 0;
}

// Word movement counts every character of code 32 or less as a space.
bool isSpace_f(char character)
{
    return static_cast<uint8_t>(character) <= ' ';
}

// The first column of the view: the text column shown at screen column 1.
uint32_t viewColumn_f(const editSessionT *ed)
{
    return ed->column - ed->screenColumn + 1;
}

}  // namespace

uint32_t editWordEnd(const editLineT *line, uint32_t column)
{
    uint32_t index = column - 1;
    if (line == nullptr || index >= line->length)
        return column;
    if (!isSpace_f(line->text[index])) {
        while (index < line->length && !isSpace_f(line->text[index]))
            ++index;
    }
    while (index < line->length && isSpace_f(line->text[index]))
        ++index;
    return index + 1;
}

void editCursorUp(editSessionT *ed)
{
    editLineT *previous = editLinePrevious(ed, ed->current);
    if (previous == nullptr || ed->lineNumber <= 1)
        return;
    ed->current = previous;
    if (blockMarked_f(ed) && ed->lineNumber > ed->blockStartLine) {
        // The end may already stand on the start line (Enter moves the
        // cursor, not the marks): it never passes above the start.
        if (ed->blockEndLine > ed->blockStartLine)
            ed->blockEndLine -= 1;
        if (ed->screenRow > 1)
            ed->screenRow -= 1;
        ed->lineNumber -= 1;
        editRedrawWanted_g = 1;
        editCursorShow(ed);
        return;
    }
    editScreenRowUp(ed);
    editCursorShow(ed);
}

void editScreenRowUp(editSessionT *ed)
{
    ed->lineNumber -= 1;
    if (ed->screenRow > 1) {
        ed->screenRow -= 1;
        utlPrint(ed->tty, "\x1b[A");
    } else {
        // Reverse index at the top row scrolls the text area down.
        utlPrint(ed->tty, "\x1b[1;1H\x1bM");
        editLineDraw(ed, ed->current, ed->lineNumber, viewColumn_f(ed), 1, 0);
    }
}

void editCursorDown(editSessionT *ed)
{
    editLineT *next = editLineNext(ed, ed->current);
    if (next == nullptr)
        return;
    ed->current = next;
    if (blockMarked_f(ed) && ed->lineNumber >= ed->blockStartLine) {
        ed->blockEndLine += 1;
        if (ed->screenRow < EDIT_TEXT_ROWS)
            ed->screenRow += 1;
        ed->lineNumber += 1;
        editRedrawWanted_g = 1;
        editCursorShow(ed);
        return;
    }
    ed->lineNumber += 1;
    if (ed->screenRow < EDIT_TEXT_ROWS) {
        ed->screenRow += 1;
        utlPrint(ed->tty, "\x1b[B");
    } else {
        // Next line at the bottom row scrolls the text area up.
        utlPrint(ed->tty, "\x1b[23;1H\x1b" "E");
        editLineDraw(ed, ed->current, ed->lineNumber, viewColumn_f(ed), 1, 0);
    }
    editCursorShow(ed);
}

void editCursorRight(editSessionT *ed)
{
    if (ed->column >= EDIT_COLUMN_MAX)
        return;
    ed->column += 1;
    bool reverse = false;
    if (blockMarked_f(ed) &&
        (ed->blockEndLine > ed->blockStartLine ||
         (ed->blockEndLine == ed->blockStartLine && ed->column > ed->blockStartColumn))) {
        ed->blockEndColumn += 1;
        // The character passed over joins the block when the line has it.
        const editLineT *line = ed->current;
        reverse = line != nullptr && ed->lineNumber == ed->blockEndLine &&
                  line->length + 1u >= ed->blockEndColumn && line->length + 1u >= ed->column;
    }
    if (ed->screenColumn >= EDIT_SCREEN_COLUMNS) {
        editRedrawWanted_g = 1;
        editCursorShow(ed);
        return;
    }
    ed->screenColumn += 1;
    if (reverse)
        utlPrint(ed->tty, "\x1b[7m%c\x1b[C", editCharShown(ed->current->text[ed->column - 2]));
    else
        utlPrint(ed->tty, "\x1b[C");
    editCursorShow(ed);
}

void editCursorLeft(editSessionT *ed)
{
    if (ed->column <= 1)
        return;
    bool normal = false;
    if (blockMarked_f(ed) &&
        (ed->blockEndLine > ed->blockStartLine ||
         (ed->blockEndLine == ed->blockStartLine && ed->column >= ed->blockStartColumn))) {
        bool oneLine = ed->blockEndLine == ed->blockStartLine;
        if ((oneLine && ed->blockEndColumn > ed->blockStartColumn) ||
            (!oneLine && ed->blockEndColumn > 1)) {
            ed->blockEndColumn -= 1;
            // The character at the new column leaves the block.
            const editLineT *line = ed->current;
            normal = line != nullptr && ed->lineNumber == ed->blockEndLine &&
                     line->length >= ed->blockEndColumn && line->length >= ed->column - 1;
        }
    }
    ed->column -= 1;
    if (ed->screenColumn <= 1) {
        editRedrawWanted_g = 1;
        editCursorShow(ed);
        return;
    }
    ed->screenColumn -= 1;
    if (normal)
        utlPrint(ed->tty, "\x1b[D\x1b[0m%c\x1b[D",
                 editCharShown(ed->current->text[ed->column - 1]));
    else
        utlPrint(ed->tty, "\x1b[D");
    editCursorShow(ed);
}

void editCursorLineStart(editSessionT *ed)
{
    uint32_t oldColumn = ed->column;
    ed->column = 1;
    ed->screenColumn = 1;
    if (blockMarked_f(ed) && ed->lineNumber >= ed->blockStartLine) {
        if (ed->lineNumber == ed->blockStartLine && ed->blockStartColumn > 1)
            ed->blockEndColumn = ed->blockStartColumn;
        else
            ed->blockEndColumn = 1;
        editRedrawWanted_g = 1;
    } else if (oldColumn != 1) {
        editRedrawWanted_g = 1;
    }
    editCursorShow(ed);
}

void editCursorTextStart(editSessionT *ed)
{
    editLineT *first = editLineFirst(ed);
    if (first == nullptr)
        return;
    bool atHome = ed->lineNumber == ed->screenRow && ed->column == ed->screenColumn;
    ed->current = first;
    ed->column = 1;
    ed->lineNumber = 1;
    ed->screenColumn = 1;
    ed->screenRow = 1;
    if (blockMarked_f(ed)) {
        ed->blockEndLine = ed->blockStartLine;
        ed->blockEndColumn = ed->blockStartColumn;
        editRedrawWanted_g = 1;
    } else if (!atHome) {
        editRedrawWanted_g = 1;
    } else {
        editCursorShow(ed);
    }
}

void editCursorTextEnd(editSessionT *ed)
{
    editLineT *last = editLineLast(ed);
    if (last == nullptr)
        return;
    ed->current = last;
    ed->column = last->length + 1u;
    ed->lineNumber = ed->lineCount;
    ed->screenColumn = editScreenColumnOf(ed->column);
    ed->screenRow = ed->lineCount < EDIT_TEXT_ROWS ? ed->lineCount : EDIT_TEXT_ROWS;
    if (blockMarked_f(ed)) {
        ed->blockEndLine = ed->lineCount;
        ed->blockEndColumn = ed->column;
    }
    editRedrawWanted_g = 1;
}

void editCursorLineEnd(editSessionT *ed)
{
    if (ed->current == nullptr)
        return;
    uint32_t oldColumn = ed->column;
    uint32_t oldScreenColumn = ed->screenColumn;
    ed->column = ed->current->length + 1u;
    if (blockMarked_f(ed) && ed->lineNumber >= ed->blockStartLine &&
        ed->column > ed->blockStartColumn) {
        ed->blockEndColumn = ed->column;
        ed->screenColumn = editScreenColumnOf(ed->column);
        editRedrawWanted_g = 1;
        return;
    }
    bool viewUnscrolled = oldColumn <= oldScreenColumn;
    if (ed->column <= EDIT_SCREEN_COLUMNS && oldColumn < EDIT_SCREEN_COLUMNS && viewUnscrolled) {
        ed->screenColumn = ed->column;
        editCursorShow(ed);
        return;
    }
    ed->screenColumn = editScreenColumnOf(ed->column);
    editRedrawWanted_g = 1;
}

void editWordRight(editSessionT *ed)
{
    if (ed->current == nullptr || ed->column > ed->current->length)
        return;
    uint32_t distance = editWordEnd(ed->current, ed->column) - ed->column;
    if (distance == 0)
        return;
    ed->column += distance;
    if (distance < EDIT_SCREEN_COLUMNS - ed->screenColumn) {
        ed->screenColumn += distance;
        editCursorShow(ed);
        return;
    }
    ed->screenColumn = editScreenColumnOf(ed->column);
    editRedrawWanted_g = 1;
}

void editPageUp(editSessionT *ed)
{
    if (ed->current == nullptr)
        return;
    uint32_t rows = ed->lineNumber < EDIT_TEXT_ROWS ? ed->lineNumber : EDIT_TEXT_ROWS;
    uint32_t count = rows - 1;
    bool wasTop = ed->screenRow > count;
    ed->current = editLineWalk(ed, ed->current, -static_cast<int32_t>(count));
    ed->lineNumber -= count;
    ed->screenRow = 1;
    if (blockMarked_f(ed)) {
        // At or above the start the block closes up to nothing.
        if (ed->lineNumber > ed->blockStartLine) {
            ed->blockEndLine = ed->lineNumber;
        } else {
            ed->blockEndLine = ed->blockStartLine;
            ed->blockEndColumn = ed->blockStartColumn;
        }
        editRedrawWanted_g = 1;
    } else if (!wasTop) {
        editRedrawWanted_g = 1;
    }
    editCursorShow(ed);
}

void editPageDown(editSessionT *ed)
{
    if (editLineNext(ed, ed->current) == nullptr || ed->lineNumber >= ed->lineCount)
        return;
    uint32_t remaining = ed->lineCount - ed->lineNumber;
    uint32_t count = remaining < EDIT_TEXT_ROWS - 1 ? remaining : EDIT_TEXT_ROWS - 1;
    ed->current = editLineWalk(ed, ed->current, static_cast<int32_t>(count));
    ed->lineNumber += count;
    ed->screenRow += count;
    if (blockMarked_f(ed) && ed->lineNumber > ed->blockStartLine) {
        ed->blockEndLine = ed->lineNumber;
        editRedrawWanted_g = 1;
    }
    if (ed->screenRow > EDIT_TEXT_ROWS) {
        ed->screenRow = EDIT_TEXT_ROWS;
        editRedrawWanted_g = 1;
    }
    editCursorShow(ed);
}

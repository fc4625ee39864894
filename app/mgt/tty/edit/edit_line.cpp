// Line editing of the editing mode: typing in insert and overstrike mode,
// splitting a line with Enter, deleting to the left and joining lines, and
// deleting a word or a whole line. Every operation that needs a new line
// record asks the pool first and changes nothing when it is refused.
#include "edit_int.h"

#include <cstring>

#include "utlprint.h"

namespace {

// Gives an empty text its first, empty line; FALSE when the pool refused
// the record (the notice is shown).
bool firstLineEnsure_f(editSessionT *ed)
{
    if (ed->current != nullptr)
        return true;
    if (!editRecordsCheck(ed, 1))
        return false;
    editLineT *line = editLineMake(ed, nullptr, 0);
    if (line == nullptr)
        return false;
    editLineInsertAfter(ed, nullptr, line);
    ed->current = line;
    return true;
}

void textInsert_f(editLineT *line, uint32_t index, uint8_t character)
{
    std::memmove(&line->text[index + 1], &line->text[index], line->length - index);
    line->text[index] = static_cast<char>(character);
    line->length += 1;
    line->text[line->length] = '\0';
}

void textRemove_f(editLineT *line, uint32_t index, uint32_t count)
{
    std::memmove(&line->text[index], &line->text[index + count], line->length - index - count);
    line->length = static_cast<uint16_t>(line->length - count);
    line->text[line->length] = '\0';
}

// Insert mode: the character goes in at the cursor, the rest moves right.
void insert_f(editSessionT *ed, uint8_t character)
{
    editLineT *line = ed->current;
    uint32_t oldColumn = ed->column;
    editLinePad(line, oldColumn);
    bool atEnd = oldColumn == line->length + 1u;
    textInsert_f(line, oldColumn - 1, character);
    ed->column += 1;
    if (ed->screenColumn >= EDIT_SCREEN_COLUMNS) {
        // The view scrolls one column.
        editRedrawWanted_g = 1;
        return;
    }
    if (atEnd)
        utlPrint(ed->tty, "%c", character);
    else
        editLineDraw(ed, line, ed->lineNumber, oldColumn, ed->screenColumn, 0);
    ed->screenColumn += 1;
    editCursorShow(ed);
}

// Overstrike mode: the character replaces the one under the cursor.
void overstrike_f(editSessionT *ed, uint8_t character)
{
    editLineT *line = ed->current;
    uint32_t oldColumn = ed->column;
    if (oldColumn <= line->length) {
        line->text[oldColumn - 1] = static_cast<char>(character);
    } else {
        editLinePad(line, oldColumn);
        textInsert_f(line, oldColumn - 1, character);
    }
    ed->column += 1;
    if (ed->screenColumn >= EDIT_SCREEN_COLUMNS) {
        editRedrawWanted_g = 1;
        return;
    }
    ed->screenColumn += 1;
    utlPrint(ed->tty, "%c", character);
    editCursorShow(ed);
}

// DEL at column 1: the line joins the end of the previous one, when the two
// fit one line.
void join_f(editSessionT *ed)
{
    editLineT *line = ed->current;
    editLineT *previous = editLinePrevious(ed, line);
    if (previous == nullptr)
        return;
    if (previous->length + line->length > EDIT_LINE_MAX) {
        editCursorShow(ed);
        return;
    }
    editModifiedSet(ed);
    uint32_t joinColumn = previous->length + 1u;
    editLineAppend(ed, previous, line->text, line->length);
    editLineRemove(ed, line);
    ed->current = previous;
    ed->column = joinColumn;
    ed->lineNumber -= 1;
    if (ed->column > EDIT_SCREEN_COLUMNS) {
        ed->screenColumn = editScreenColumnOf(ed->column);
        if (ed->screenRow > 1)
            ed->screenRow -= 1;
        editRedrawWanted_g = 1;
        editCursorShow(ed);
    } else if (ed->screenRow > 1) {
        ed->screenRow -= 1;
        ed->screenColumn = ed->column;
        editRedraw(ed);
    } else {
        // Row 1: the rows below already show the lines that follow.
        editLineDraw(ed, previous, ed->lineNumber, 1, 1, 0);
        ed->screenColumn = ed->column;
        editCursorShow(ed);
    }
}

}  // namespace

void editCharInsert(editSessionT *ed, uint8_t character)
{
    if (ed->column >= EDIT_COLUMN_MAX)
        return;
    if (!firstLineEnsure_f(ed))
        return;
    if (ed->overstrike == 0 && ed->current->length >= EDIT_LINE_MAX)
        return;
    editModifiedSet(ed);
    if (ed->overstrike == 0)
        insert_f(ed, character);
    else
        overstrike_f(ed, character);
}

void editEnter(editSessionT *ed)
{
    // An empty text gets its first line and the new one; both records are
    // had before the text changes.
    uint32_t needed = ed->current == nullptr ? 2 : 1;
    if (!editRecordsCheck(ed, needed))
        return;
    editLineT *first = nullptr;
    if (ed->current == nullptr) {
        first = editLineMake(ed, nullptr, 0);
        if (first == nullptr)
            return;
    }
    editLineT *old = first != nullptr ? first : ed->current;
    // The text from the cursor on moves to the new line.
    uint32_t index = ed->column - 1;
    bool split = ed->column <= old->length;
    editLineT *line = split ? editLineMake(ed, &old->text[index], old->length - index)
                            : editLineMake(ed, nullptr, 0);
    if (line == nullptr)
        return;
    editModifiedSet(ed);
    if (first != nullptr) {
        editLineInsertAfter(ed, nullptr, first);
        ed->current = first;
    }
    if (split) {
        old->length = static_cast<uint16_t>(index);
        old->text[index] = '\0';
    }
    editLineInsertAfter(ed, old, line);
    ed->current = line;

    if (ed->column > ed->screenColumn) {
        // The view was scrolled sideways: it returns to the first page.
        ed->column = 1;
        ed->screenColumn = 1;
        ed->lineNumber += 1;
        if (ed->screenRow < EDIT_TEXT_ROWS)
            ed->screenRow += 1;
        editRedrawWanted_g = 1;
        editCursorShow(ed);
        return;
    }
    if (ed->screenRow < EDIT_TEXT_ROWS) {
        editLineDraw(ed, old, ed->lineNumber, ed->column, ed->screenColumn, 1);
        utlPrint(ed->tty, "\x1b[L");
        ed->screenRow += 1;
    } else {
        editLineDraw(ed, old, ed->lineNumber, ed->column, ed->screenColumn, 0);
        utlPrint(ed->tty, "\x1b" "E");
    }
    editLineDraw(ed, line, ed->lineNumber + 1, 1, 1, 0);
    ed->column = 1;
    ed->screenColumn = 1;
    ed->lineNumber += 1;
    editCursorShow(ed);
}

void editBackspace(editSessionT *ed)
{
    editLineT *line = ed->current;
    if (line == nullptr)
        return;
    if (ed->column == 1) {
        join_f(ed);
        return;
    }
    if (line->length + 1u >= ed->column) {
        editModifiedSet(ed);
        textRemove_f(line, ed->column - 2, 1);
    }
    uint32_t oldScreenColumn = ed->screenColumn;
    editCursorLeft(ed);
    if (oldScreenColumn > 1) {
        editLineDraw(ed, line, ed->lineNumber, ed->column, ed->screenColumn, 0);
        editCursorShow(ed);
    }
}

void editWordDelete(editSessionT *ed)
{
    editLineT *line = ed->current;
    if (line == nullptr || ed->column > line->length)
        return;
    uint32_t end = editWordEnd(line, ed->column);
    if (end == ed->column) {
        editCursorShow(ed);
        return;
    }
    editModifiedSet(ed);
    textRemove_f(line, ed->column - 1, end - ed->column);
    editLineDraw(ed, line, ed->lineNumber, ed->column, ed->screenColumn, 0);
    editCursorShow(ed);
}

void editLineDelete(editSessionT *ed)
{
    editLineT *line = ed->current;
    if (line == nullptr)
        return;
    editModifiedSet(ed);
    editLineT *next = editLineNext(ed, line);
    if (next != nullptr) {
        ed->current = next;
        editLineRemove(ed, line);
        editRedrawWanted_g = 1;
        editCursorShow(ed);
        return;
    }
    // The last line: the cursor goes up to the line before, if any.
    editLineT *previous = editLinePrevious(ed, line);
    ed->current = previous;
    if (previous == nullptr) {
        ed->column = 1;
        ed->screenColumn = 1;
    }
    utlPrint(ed->tty, "\x1b[2K");
    editLineRemove(ed, line);
    if (previous != nullptr)
        editScreenRowUp(ed);
    editCursorShow(ed);
}

// Block marking and the block operations of the editor: begin and unmark,
// copy into the paste buffer, cut, and delete. A block runs from its start
// (line, column) up to but not including its end (line, column); the marks
// are line numbers that other edits do not move, so every operation first
// clamps them to the text as it is now.
#include "edit_int.h"

#include "utlprint.h"
#include "utlstr.h"

namespace {

// The block as it lies in the text: start line S from column sc, end line E
// before column ec, with the start and end line records.
struct blockSpanT {
    uint32_t startNumber;
    uint32_t startColumn;
    uint32_t endNumber;
    uint32_t endColumn;
    editLineT *startLine;
    editLineT *endLine;
};

// Finds the block in the text. A block whose start lies past the last line
// holds nothing (FALSE); an end past the last line is taken to the end of
// the last line.
bool blockSpanGet_f(editSessionT *ed, blockSpanT *span)
{
    if (ed->current == nullptr || ed->blockStartLine == 0 || ed->blockStartLine > ed->lineCount ||
        ed->blockEndLine < ed->blockStartLine)
        return false;
    span->startNumber = ed->blockStartLine;
    span->startColumn = ed->blockStartColumn;
    span->startLine = editLineWalk(ed, ed->current,
                                   static_cast<int32_t>(ed->blockStartLine) -
                                       static_cast<int32_t>(ed->lineNumber));
    if (ed->blockEndLine > ed->lineCount) {
        span->endNumber = ed->lineCount;
        span->endLine = editLineLast(ed);
        span->endColumn = span->endLine->length + 1U;
    } else {
        span->endNumber = ed->blockEndLine;
        span->endColumn = ed->blockEndColumn;
        span->endLine = editLineWalk(ed, span->startLine,
                                     static_cast<int32_t>(span->endNumber - span->startNumber));
    }
    return span->startLine != nullptr && span->endLine != nullptr;
}

// Empties the paste buffer: every piece goes back with its arena.
void pasteClear_f(editSessionT *ed)
{
    utlFreeArenaClear(&ed->pasteArena);
    utlQueueInitNoLock(&ed->paste);
    ed->pasteCount = 0;
}

// Appends a piece holding `length` characters of text to the paste buffer.
void pieceAppend_f(editSessionT *ed, const char *text, uint32_t length)
{
    auto *piece =
        static_cast<editLineT *>(utlFreeArenaGetZeroed(&ed->pasteArena, sizeof(editLineT)));
    utlMemCpy(piece->text, text, length);
    piece->text[length] = '\0';
    piece->length = static_cast<uint16_t>(length);
    utlQueueAppend(&ed->paste, &piece->link);
    ++ed->pasteCount;
}

// Copies what a block over several lines holds after its start line: the
// lines between whole, and the end line before the end column. A block that
// takes its end line to the end, or ends at column 1, ends with a line break.
void restCopy_f(editSessionT *ed, const blockSpanT &span)
{
    editLineT *line = editLineNext(ed, span.startLine);
    for (; line != span.endLine; line = editLineNext(ed, line))
        pieceAppend_f(ed, line->text, line->length);
    if (span.endColumn > line->length || span.endColumn <= 1)
        ed->pasteLastToEnd = 1;
    const uint32_t ec = span.endColumn > line->length ? line->length + 1U : span.endColumn;
    if (ec > 1)
        pieceAppend_f(ed, line->text, ec - 1);
}

// The number of a line of the text, counted from the first.
uint32_t lineNumberOf_f(editSessionT *ed, const editLineT *line)
{
    uint32_t number = 1;
    for (editLineT *walk = editLineFirst(ed); walk != nullptr && walk != line;
         walk = editLineNext(ed, walk))
        ++number;
    return number;
}

// What a delete did to the cursor: the line it lands on when its own line
// was taken out or emptied, and the column to put it at there.
struct deleteResultT {
    editLineT *landing;
    bool cursorMoved;
    uint32_t column;
    uint32_t screenColumn;
};

// Takes a line out of the text, noting when it was the cursor's line.
void lineTakeOut_f(editSessionT *ed, editLineT *line, deleteResultT *result)
{
    if (line == ed->current)
        result->cursorMoved = true;
    editLineRemove(ed, line);
}

// Removes a line the block covers whole; the last line of the text is only
// emptied so that the text keeps a line. Returns the line after it (or the
// emptied line itself), where a cursor on it lands.
editLineT *lineCovered_f(editSessionT *ed, editLineT *line, deleteResultT *result)
{
    editLineT *next = editLineNext(ed, line);
    if (next == nullptr) {
        line->length = 0;
        line->text[0] = '\0';
        if (line == ed->current)
            result->cursorMoved = true;
        return line;
    }
    lineTakeOut_f(ed, line, result);
    return next;
}

// A block on one line that the screen can show changed in place: the cut
// characters leave, the rest of the line is drawn again from the cursor.
// FALSE when the line must be shown by a redraw instead.
bool oneLineInPlace_f(editSessionT *ed, const blockSpanT &span, uint32_t sc, uint32_t ec,
                      uint32_t beyond)
{
    // The line now ends `beyond` columns left of the cursor; that place must
    // be on the screen for the rest of the row to be erased from it.
    const uint32_t removed = ec - sc;
    if (span.startLine != ed->current || ed->column != span.endColumn ||
        ed->screenColumn <= removed + beyond)
        return false;
    ed->column -= removed;
    ed->screenColumn -= removed;
    editBlockClear(ed);
    utlPrint(ed->tty, "\x1b[%u;%uH", ed->screenRow, ed->screenColumn - beyond);
    editLineDraw(ed, ed->current, ed->lineNumber, ed->column, ed->screenColumn, 0);
    editCursorShow(ed);
    return true;
}

// Deletes a block on one line. TRUE when the screen was already brought up
// to date in place.
bool oneLineDelete_f(editSessionT *ed, const blockSpanT &span, deleteResultT *result)
{
    editLineT *line = span.startLine;
    const uint32_t length = line->length;
    if (length == 0) {
        if (line == ed->current)
            result->cursorMoved = true;
        result->landing = line;
        return false;
    }
    if (span.startColumn <= 1 && span.endColumn > length) {
        editModifiedSet(ed);
        result->landing = lineCovered_f(ed, line, result);
        return false;
    }
    const uint32_t sc = span.startColumn < length + 1 ? span.startColumn : length + 1;
    const uint32_t ec = span.endColumn < length + 1 ? span.endColumn : length + 1;
    const uint32_t beyond = span.endColumn > length + 1 ? span.endColumn - (length + 1) : 0;
    if (ec <= sc)
        return false;
    editModifiedSet(ed);
    utlMemMove(line->text + sc - 1, line->text + ec - 1, length + 1 - (ec - 1));
    line->length = static_cast<uint16_t>(length - (ec - sc));
    if (oneLineInPlace_f(ed, span, sc, ec, beyond))
        return true;
    // A cursor after the cut characters moves back with the text, one inside
    // them goes to where they began.
    if (line == ed->current && ed->column > sc) {
        const uint32_t back = ed->column >= ec ? ec - sc : ed->column - sc;
        ed->column -= back;
        ed->screenColumn = ed->screenColumn > back ? ed->screenColumn - back
                                                   : editScreenColumnOf(ed->column);
    }
    return false;
}

// Where the text that stays on the end line of a block over several lines
// begins (an index into the line).
uint32_t restFrom_f(const blockSpanT &span)
{
    return span.endColumn > 1 ? span.endColumn - 1 : 0;
}

// Deletes a block over several lines: the start line keeps what lies before
// the start column (it goes when the block starts at column 1), the lines
// between go, and what follows the end column on the end line joins the
// start line.
void manyLineDelete_f(editSessionT *ed, const blockSpanT &span, deleteResultT *result)
{
    editModifiedSet(ed);
    editLineT *joinTarget = nullptr;
    editLineT *line = span.startLine;
    editLineT *next = editLineNext(ed, line);
    if (span.startColumn <= 1) {
        lineTakeOut_f(ed, line, result);
    } else {
        if (span.startColumn <= line->length) {
            line->length = static_cast<uint16_t>(span.startColumn - 1);
            line->text[line->length] = '\0';
        }
        joinTarget = line;
    }
    for (line = next; line != span.endLine; line = next) {
        next = editLineNext(ed, line);
        lineTakeOut_f(ed, line, result);
    }
    editLineT *endLine = span.endLine;
    const bool cursorOnEnd = endLine == ed->current;
    if (span.endColumn > endLine->length) {
        // The end line goes whole, with the line break before it: the start
        // line (or the line before the block) now meets the line after it.
        result->landing = lineCovered_f(ed, endLine, result);
        return;
    }
    // What follows the end column stays; it joins the start line when that
    // line is kept (a block ending at column 1 still takes the line break
    // before its end line, as a copy of it does).
    const uint32_t from = restFrom_f(span);
    const uint32_t keep = endLine->length - from;
    utlMemMove(endLine->text, endLine->text + from, keep + 1);
    endLine->length = static_cast<uint16_t>(keep);
    if (joinTarget == nullptr) {
        result->landing = endLine;
        if (cursorOnEnd)
            result->cursorMoved = true;
        return;
    }
    // A start beyond the end of its line puts the cursor where the join is.
    const uint32_t joinColumn = joinTarget->length + 1U;
    const uint32_t column = span.startColumn < joinColumn ? span.startColumn : joinColumn;
    const uint32_t back = span.startColumn - column;
    lineTakeOut_f(ed, endLine, result);
    editLineAppend(ed, joinTarget, endLine->text, keep);
    result->landing = joinTarget;
    result->column = column;
    result->screenColumn = ed->blockStartScreenColumn > back ? ed->blockStartScreenColumn - back
                                                             : editScreenColumnOf(column);
}

// TRUE when the end line's rest joined to the start line passes 1000
// characters, so that the join takes a new line record.
bool joinOverflows_f(const blockSpanT &span)
{
    if (span.startNumber == span.endNumber || span.startColumn <= 1 ||
        span.endColumn > span.endLine->length)
        return false;
    const uint32_t kept = span.startColumn - 1 < span.startLine->length ? span.startColumn - 1
                                                                         : span.startLine->length;
    return kept + (span.endLine->length - restFrom_f(span)) > EDIT_LINE_MAX;
}

// Puts the cursor on a line of the text after a delete and brings its line
// number and screen row in step.
void cursorSettle_f(editSessionT *ed, const deleteResultT &result)
{
    if (result.cursorMoved) {
        ed->current = result.landing;
        ed->column = result.column;
        ed->screenColumn = result.screenColumn;
    }
    if (ed->current == nullptr || ed->lineCount == 0) {
        ed->current = nullptr;
        ed->lineNumber = ed->screenRow = ed->column = ed->screenColumn = 1;
        return;
    }
    const uint32_t oldNumber = ed->lineNumber;
    ed->lineNumber = lineNumberOf_f(ed, ed->current);
    if (ed->lineNumber < oldNumber) {
        const uint32_t up = oldNumber - ed->lineNumber;
        ed->screenRow = ed->screenRow > up ? ed->screenRow - up : 1;
    }
    if (ed->screenRow > ed->lineNumber)
        ed->screenRow = ed->lineNumber;
}

}  // namespace

void editBlockClear(editSessionT *ed)
{
    ed->blockStartLine = 0;
    ed->blockStartColumn = 0;
    ed->blockStartScreenColumn = 0;
    ed->blockEndLine = 0;
    ed->blockEndColumn = 0;
}

void editBlockBegin(editSessionT *ed)
{
    if (ed->current == nullptr)
        return;
    pasteClear_f(ed);
    ed->pasteValid = 0;
    const bool wasMarked = ed->blockStartLine != 0;
    ed->blockStartLine = ed->blockEndLine = ed->lineNumber;
    ed->blockStartColumn = ed->blockEndColumn = ed->column;
    ed->blockStartScreenColumn = ed->screenColumn;
    if (wasMarked) {
        editRedrawWanted_g = 1;
        editCursorShow(ed);
    }
}

void editBlockUnmark(editSessionT *ed)
{
    editBlockClear(ed);
    editRedrawWanted_g = 1;
    editCursorShow(ed);
}

bool editBlockCopy(editSessionT *ed, uint32_t unmark)
{
    blockSpanT span{};
    if (!blockSpanGet_f(ed, &span))
        return true;
    if (!editRecordsCheck(ed, span.endNumber - span.startNumber + 1))
        return false;
    const bool oneLine = span.startNumber == span.endNumber;
    const uint32_t length = span.startLine->length;
    uint32_t sc = span.startColumn;
    if (oneLine && sc > length)
        return true;
    pasteClear_f(ed);
    ed->pasteFirstToEnd = 0;
    ed->pasteLastToEnd = 0;
    uint32_t ec = length + 1;
    if (!oneLine || span.endColumn > length)
        ed->pasteFirstToEnd = 1;
    else
        ec = span.endColumn;
    ed->pasteValid = 1;
    if (sc > length)
        sc = length + 1;
    // A block over several lines always starts with a piece, empty when it
    // begins at the end of its line, so that its first line break is kept.
    if (ec > sc || !oneLine)
        pieceAppend_f(ed, span.startLine->text + sc - 1, ec > sc ? ec - sc : 0);
    if (!oneLine)
        restCopy_f(ed, span);
    if (unmark != 0) {
        editBlockClear(ed);
        editRedrawWanted_g = 1;
        editCursorShow(ed);
    }
    return true;
}

void editBlockCut(editSessionT *ed)
{
    if (ed->blockStartLine == 0)
        return;
    if (editBlockCopy(ed, 0))
        editBlockDelete(ed);
}

void editBlockDelete(editSessionT *ed)
{
    if (ed->blockStartLine == 0)
        return;
    blockSpanT span{};
    if (!blockSpanGet_f(ed, &span)) {
        editBlockUnmark(ed);
        return;
    }
    if (joinOverflows_f(span) && !editRecordsCheck(ed, 1))
        return;
    deleteResultT result{nullptr, false, 1, 1};
    if (span.startNumber == span.endNumber) {
        if (oneLineDelete_f(ed, span, &result))
            return;
    } else {
        manyLineDelete_f(ed, span, &result);
    }
    cursorSettle_f(ed, result);
    editBlockClear(ed);
    editRedrawWanted_g = 1;
    editCursorShow(ed);
}

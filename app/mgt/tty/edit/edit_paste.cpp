// Pasting the paste buffer at the cursor: the line is split at the cursor,
// the first piece joins the text before it, further pieces become lines of
// their own, and the text that followed the cursor comes after them.
#include "edit_int.h"

#include "utlstr.h"

namespace {

// Line records a paste may take at most: a line for an empty text, an
// overflow line from joining the first piece, a line per further piece, and
// the tail on a line of its own or overflowing the line it joins.
uint32_t pasteRecordsNeeded_f(const editSessionT *ed)
{
    return ed->pasteCount + 2;
}

editLineT *pieceFirst_f(editSessionT *ed)
{
    return reinterpret_cast<editLineT *>(ed->paste.next);
}

editLineT *pieceNext_f(editSessionT *ed, editLineT *piece)
{
    utlQueueT *next = piece->link.next;
    return next == &ed->paste ? nullptr : reinterpret_cast<editLineT *>(next);
}

}  // namespace

void editPaste(editSessionT *ed)
{
    if (ed->pasteValid == 0 || ed->pasteCount == 0)
        return;
    if (!editRecordsCheck(ed, pasteRecordsNeeded_f(ed)))
        return;
    editModifiedSet(ed);
    if (ed->current == nullptr) {
        editLineT *line = editLineMake(ed, nullptr, 0);
        editLineInsertAfter(ed, nullptr, line);
        ed->current = line;
    }
    // Split at the cursor: the tail is set aside, a cursor beyond the end of
    // the line pads it up to the cursor.
    editLineT *line = ed->current;
    char tail[EDIT_COLUMN_MAX];
    uint32_t tailLength = 0;
    if (ed->column <= line->length) {
        tailLength = line->length - (ed->column - 1);
        utlMemCpy(tail, line->text + ed->column - 1, tailLength);
        line->length = static_cast<uint16_t>(ed->column - 1);
        line->text[line->length] = '\0';
    } else {
        editLinePad(line, ed->column);
    }
    tail[tailLength] = '\0';

    editLineT *piece = pieceFirst_f(ed);
    editLineT *last = editLineAppend(ed, line, piece->text, piece->length);
    bool tailPending = true;
    if (ed->pasteCount == 1 && ed->pasteFirstToEnd == 0 && tailLength != 0) {
        last = editLineAppend(ed, last, tail, tailLength);
        tailPending = false;
    }
    for (piece = pieceNext_f(ed, piece); piece != nullptr; piece = pieceNext_f(ed, piece)) {
        editLineT *made = editLineMake(ed, piece->text, piece->length);
        editLineInsertAfter(ed, last, made);
        last = made;
    }
    if (tailPending) {
        if (ed->pasteLastToEnd == 0) {
            editLineAppend(ed, last, tail, tailLength);
        } else {
            editLineT *made = editLineMake(ed, tail, tailLength);
            editLineInsertAfter(ed, last, made);
        }
    }
    editBlockClear(ed);
    editRedrawWanted_g = 1;
    editCursorShow(ed);
}

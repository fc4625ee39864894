// The text of an editor: line records from the editor's arena, kept in
// text order in the `lines` ring, and the pool check made before records
// are taken.
#include <algorithm>
#include <cstring>

#include "edit_int.h"
#include "mono.h"

namespace {

editLineT *lineOf_f(editSessionT *ed, utlQueueT *link)
{
    return link == &ed->lines ? nullptr : reinterpret_cast<editLineT *>(link);
}

bool recordsAvailable_f(uint32_t count)
{
    const uint64_t needed = uint64_t{count} * EDIT_LINE_RECORD_BYTES / EDIT_POOL_BUFFER_STRIDE;
    return needed <= UINT32_MAX && editPoolAllows(static_cast<uint32_t>(needed));
}

}  // namespace

bool editPoolAllows(uint32_t needed)
{
    const uint32_t freeCount = monoAppBufferFreeCountGet();
    return needed < freeCount && freeCount - needed >= monoAppBufferLevel2Get();
}

bool editRecordsCheck(editSessionT *ed, uint32_t count)
{
    if (recordsAvailable_f(count))
        return true;
    editMessageShow(ed, EDIT_NO_BUFFERS_NOTICE);
    return false;
}

editLineT *editLineMake(editSessionT *ed, const char *text, uint32_t length)
{
    auto *line = static_cast<editLineT *>(utlFreeArenaGet(&ed->lineArena, sizeof(editLineT)));
    if (line == nullptr)
        return nullptr;
    length = text == nullptr ? 0 : std::min(length, EDIT_LINE_MAX);
    line->link.next = nullptr;
    line->link.prev = nullptr;
    line->length = static_cast<uint16_t>(length);
    if (length != 0)
        std::memcpy(line->text, text, length);
    line->text[length] = '\0';
    return line;
}

void editLineInsertAfter(editSessionT *ed, editLineT *after, editLineT *line)
{
    // The ring puts an element in front of the one it is given: in front of
    // the line that follows `after`, or of the first line.
    utlQueueT *following = after != nullptr ? after->link.next : ed->lines.next;
    utlQueueAppend(following, &line->link);
    ++ed->lineCount;
}

void editLineRemove(editSessionT *ed, editLineT *line)
{
    utlQueueRemove(&line->link);
    if (ed->lineCount != 0)
        --ed->lineCount;
}

editLineT *editLineFirst(editSessionT *ed)
{
    return lineOf_f(ed, ed->lines.next);
}

editLineT *editLineLast(editSessionT *ed)
{
    return lineOf_f(ed, ed->lines.prev);
}

editLineT *editLineNext(editSessionT *ed, editLineT *line)
{
    return line == nullptr ? nullptr : lineOf_f(ed, line->link.next);
}

editLineT *editLinePrevious(editSessionT *ed, editLineT *line)
{
    return line == nullptr ? nullptr : lineOf_f(ed, line->link.prev);
}

editLineT *editLineWalk(editSessionT *ed, editLineT *line, int32_t count)
{
    for (; line != nullptr && count > 0; --count) {
        editLineT *next = editLineNext(ed, line);
        if (next == nullptr)
            break;
        line = next;
    }
    for (; line != nullptr && count < 0; ++count) {
        editLineT *previous = editLinePrevious(ed, line);
        if (previous == nullptr)
            break;
        line = previous;
    }
    return line;
}

editLineT *editLineAppend(editSessionT *ed, editLineT *line, const char *text, uint32_t count)
{
    const uint32_t fit = std::min(count, EDIT_LINE_MAX - line->length);
    if (fit != 0)
        std::memcpy(line->text + line->length, text, fit);
    line->length = static_cast<uint16_t>(line->length + fit);
    line->text[line->length] = '\0';
    // What does not fit goes on in new lines after it.
    for (uint32_t done = fit; done < count;) {
        const uint32_t piece = std::min(count - done, EDIT_LINE_MAX);
        editLineT *next = editLineMake(ed, text + done, piece);
        if (next == nullptr)
            break;
        editLineInsertAfter(ed, line, next);
        line = next;
        done += piece;
    }
    return line;
}

void editLinePad(editLineT *line, uint32_t column)
{
    const uint32_t end = std::min(column == 0 ? 0 : column - 1, EDIT_LINE_MAX);
    while (line->length < end)
        line->text[line->length++] = ' ';
    line->text[line->length] = '\0';
}

void editTextClear(editSessionT *ed)
{
    utlFreeArenaClear(&ed->lineArena);
    utlQueueInitNoLock(&ed->lines);
    ed->lineCount = 0;
    ed->current = nullptr;
}

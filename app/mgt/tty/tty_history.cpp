// The command history of a session: entries from the history free list,
// newest first, at most `historyLength` of them. Recall walks it from the
// newest entry to past the oldest (the queue head) and back.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "cmd.h"
#include "tty_input.h"

namespace {

ttyHistoryEntryT *entryOf_f(utlQueueT *link) { return reinterpret_cast<ttyHistoryEntryT *>(link); }

bool sameIgnoringCase_f(const char *a, const char *b, size_t length)
{
    if (std::strlen(a) != length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

void entryDrop_f(ttySessionT *session, ttyHistoryEntryT *entry)
{
    if (session->historyPosition == entry)
        session->historyPosition = nullptr;
    utlQueueRemove(&entry->links);
    utlFreeListPut(&ttyHistoryFreeList_g, entry);
    --session->historyCount;
}

// Every entry back to the free list, whatever the history length.
void historyEmpty_f(ttySessionT *session)
{
    session->historyPosition = nullptr;
    while (session->history.next != &session->history)
        entryDrop_f(session, entryOf_f(session->history.next));
    session->historyCount = 0;
}

}  // namespace

void ttyHistoryClear(uint32_t tty)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session != nullptr && session->historyLength != 0)
        historyEmpty_f(session);
}

void ttyHistoryFree(ttySessionT *session) { historyEmpty_f(session); }

void ttyHistoryAdd(uint32_t tty, const cmdQueuedCommandT *record)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr || record == nullptr || record->textStart == nullptr ||
        session->historyLength == 0)
        return;
    // The record's text ends with its CR, which is not part of the line.
    size_t length = record->length > 0 ? record->length - 1u : 0u;
    length = std::min<size_t>(length, TTY_HISTORY_LINE_MAX);
    session->historyPosition = nullptr;
    utlQueueT *newest = session->history.next;
    if (newest != &session->history && sameIgnoringCase_f(entryOf_f(newest)->text, record->textStart, length))
        return;
    const uint32_t sequence = newest != &session->history ? entryOf_f(newest)->sequence + 1 : 1;
    auto *entry = static_cast<ttyHistoryEntryT *>(utlFreeListGetZeroed(&ttyHistoryFreeList_g));
    entry->sequence = sequence;
    std::memcpy(entry->text, record->textStart, length);
    entry->text[length] = '\0';
    // Newest first: in front of the current newest.
    utlQueueAppend(session->history.next, &entry->links);
    ++session->historyCount;
    while (session->historyCount > session->historyLength)
        entryDrop_f(session, entryOf_f(session->history.prev));
}

namespace {

// The queue head stands for the place past the oldest entry.
ttyHistoryEntryT *pastOldest_f(ttySessionT *session) { return entryOf_f(&session->history); }

bool recallAllowed_f(const ttySessionT *session)
{
    return session->historyCount != 0 && session->inputHandler == nullptr;
}

// The line goes off the screen and the prompt is shown again for the
// entry to follow.
void lineClear_f(ttySessionT *session)
{
    ttyLineErase(session);
    ttyPromptEcho(session, 0);
    session->pageLineCount = 0;
}

bool beginsIgnoringCase_f(const char *text, const char *start, uint32_t length)
{
    for (uint32_t i = 0; i < length; ++i) {
        if (text[i] == '\0' ||
            std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(start[i])))
            return false;
    }
    return true;
}

}  // namespace

void ttyLineHistoryShow(ttySessionT *session)
{
    ttyHistoryEntryT *entry = session->historyPosition;
    if (entry == nullptr)
        return;
    if (entry == pastOldest_f(session)) {
        ttyLineSet(session, "", 0);
        return;
    }
    const uint32_t length = static_cast<uint32_t>(strnlen(entry->text, TTY_HISTORY_LINE_MAX));
    ttyLineSet(session, entry->text, length);
    const ttyLineT *line = session->lineBuffer;
    // The text as the terminal shows it: the rest of the prompt row, then
    // rows of 80.
    const uint32_t promptRowEnd = ttyPromptRow(line) * TTY_SCREEN_COLUMNS;
    uint32_t shown = std::min(line->length, promptRowEnd - line->promptColumn);
    ttyEchoAdd(line->text, shown);
    while (shown < line->length) {
        ttyEchoString("\r\n");
        const uint32_t row = std::min(line->length - shown, TTY_SCREEN_COLUMNS);
        ttyEchoAdd(line->text + shown, row);
        shown += row;
    }
}

void ttyHistoryPrevious(ttySessionT *session)
{
    if (!recallAllowed_f(session) || session->historyPosition == pastOldest_f(session))
        return;
    lineClear_f(session);
    utlQueueT *from = session->historyPosition == nullptr ? &session->history : &session->historyPosition->links;
    session->historyPosition = entryOf_f(from->next);
    ttyLineHistoryShow(session);
}

void ttyHistoryNext(ttySessionT *session)
{
    if (!recallAllowed_f(session) || session->historyPosition == nullptr)
        return;
    lineClear_f(session);
    // From past the oldest this is the oldest; past the newest, recall ends.
    session->historyPosition = entryOf_f(session->historyPosition->links.prev);
    ttyLineHistoryShow(session);
    if (session->historyPosition == pastOldest_f(session))
        session->historyPosition = nullptr;
}

void ttyHistorySearch(ttySessionT *session)
{
    if (!recallAllowed_f(session))
        return;
    const ttyLineT *line = ttyLineBufferGet(session);
    const uint32_t typed = line->length;
    for (utlQueueT *link = session->history.next; link != &session->history; link = link->next) {
        if (!beginsIgnoringCase_f(entryOf_f(link)->text, line->text, typed))
            continue;
        lineClear_f(session);
        session->historyPosition = entryOf_f(link);
        ttyLineHistoryShow(session);
        return;
    }
}

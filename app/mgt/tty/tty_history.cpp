// The command history of a session: entries from the history free list,
// newest first, at most `historyLength` of them.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "cmd.h"
#include "tty_int.h"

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

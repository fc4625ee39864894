// ECMP group lists: iterators and the list and group walks.
#include "utlecmpint.h"

namespace {

// The record after `record` in the iterator's walk, wrapping round past the
// head; null when the record is alone (or, in a group walk, has no group).
utlEcmpHeaderT *utlEcmpIterSuccessor(const utlEcmpIterT *iter, utlEcmpHeaderT *record) {
    utlEcmpHeaderT *next = nullptr;
    if (iter->mode == UTL_ECMP_ITER_LIST) {
        utlQueueT *link = record->list.next;
        if (link == iter->head) {
            link = link->next;
        }
        next = link == iter->head ? nullptr : utlEcmpOfList(link);
    } else if (record->group != nullptr) {
        next = utlEcmpMemberNext(record);
    }
    return next == record ? nullptr : next;
}

// Calls the callback for each record of the iterator's walk.
void utlEcmpWalk(utlEcmpIterT *iter, utlEcmpCallbackT callback, uintptr_t argument, uint32_t stopValue) {
    while (iter->current != nullptr) {
        utlEcmpHeaderT *record = iter->current;
        if (callback(record, argument) == stopValue) {
            break;
        }
        // A callback that deleted its record has already moved the iterator on.
        if (iter->current == record) {
            utlEcmpIterNext(iter);
        }
    }
}

}  // namespace

utlEcmpIterT *utlEcmpIterCreate(uint32_t mode, utlEcmpHeaderT *start, utlQueueT *head) {
    auto *iter = static_cast<utlEcmpIterT *>(utlFreeListGetZeroed(&utlEcmp_g.iterList));
    iter->mode = mode;
    iter->current = start;
    iter->start = start;
    iter->head = head;
    utlQueueAppend(&utlEcmp_g.iterators, &iter->links);
    return iter;
}

void utlEcmpIterNext(utlEcmpIterT *iter) {
    if (iter->current == nullptr) {
        return;
    }
    utlEcmpHeaderT *next = utlEcmpIterSuccessor(iter, iter->current);
    iter->current = next == iter->start ? nullptr : next;
}

void utlEcmpIterFixup(utlEcmpHeaderT *record) {
    for (utlQueueT *link = utlEcmp_g.iterators.next; link != &utlEcmp_g.iterators; link = link->next) {
        auto *iter = reinterpret_cast<utlEcmpIterT *>(link);
        if (iter->start != record && iter->current != record) {
            continue;
        }
        utlEcmpHeaderT *next = utlEcmpIterSuccessor(iter, record);
        // A walk that loses its start record ends where the record's successor
        // comes round again.
        bool startMoved = iter->start == record;
        if (startMoved) {
            iter->start = next;
        }
        if (iter->current == record) {
            iter->current = (next == iter->start && !startMoved) ? nullptr : next;
        }
    }
}

void utlEcmpIterFree(utlEcmpIterT *iter) {
    utlQueueRemove(&iter->links);
    utlFreeListPut(&utlEcmp_g.iterList, iter);
}

uint32_t utlEcmpTraverseAll(utlQueueT *head, utlEcmpCallbackT callback, uintptr_t argument, uint32_t stopValue) {
    if (head == nullptr || callback == nullptr) {
        return UTL_ECMP_BAD_ARGUMENT;
    }
    if (head->next == head) {
        return UTL_ECMP_OK;
    }
    utlEcmpIterT *iter = utlEcmpIterCreate(UTL_ECMP_ITER_LIST, utlEcmpOfList(head->next), head);
    utlEcmpWalk(iter, callback, argument, stopValue);
    utlEcmpIterFree(iter);
    return UTL_ECMP_OK;
}

uint32_t utlEcmpTraverseGroup(utlEcmpHeaderT *record, utlEcmpCallbackT callback, uintptr_t argument,
                              uint32_t stopValue) {
    if (record == nullptr || callback == nullptr) {
        return UTL_ECMP_BAD_ARGUMENT;
    }
    utlEcmpIterT *iter = utlEcmpIterCreate(UTL_ECMP_ITER_GROUP, record, nullptr);
    utlEcmpWalk(iter, callback, argument, stopValue);
    utlEcmpIterFree(iter);
    return UTL_ECMP_OK;
}

// Lists: binary search over the ring, sorted operations, re-sorting and filtering.
#include "utllist.h"

#include "utllistint.h"

namespace {

// Where a binary search ended: the last node visited, the direction of the
// walk at that point and whether the node compared equal.
struct listSearchT {
    utlListNodeT *node;
    bool backwards;
    bool equal;
};

// Positions 1..count; each round steps from the current position to the
// middle of [lo, hi] and asks the order callback (key, item). Few callback
// calls, O(n) pointer steps.
listSearchT listSearch(utlListHeadT *head, uintptr_t key)
{
    listSearchT result = {head->anchor.next, false, false};
    uint32_t lo = 1;
    uint32_t hi = head->count;
    uint32_t position = 1;
    while (lo <= hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        while (position < mid) {
            result.node = result.node->next;
            position++;
        }
        while (position > mid) {
            result.node = result.node->prev;
            position--;
        }
        const uint32_t order = head->order(key, result.node->item);
        if (order == UTL_LIST_ORDER_EQUAL) {
            result.equal = true;
            break;
        }
        if (order == UTL_LIST_ORDER_BEFORE) {
            hi = mid - 1;
            result.backwards = true;
        } else {
            lo = mid + 1;
            result.backwards = false;
        }
    }
    return result;
}

// Insertion sort that keeps equal items in their order: an item that sorts
// before its predecessor goes behind the front items it does not sort before.
void listSortRun(utlListHeadT *head)
{
    utlListNodeT *anchor = &head->anchor;
    utlListNodeT *node = anchor->next->next;
    while (head->count > 1 && node != anchor) {
        if (head->order(node->item, node->prev->item) != UTL_LIST_ORDER_BEFORE) {
            node = node->next;
            continue;
        }
        utlListNodeUnlink(node);
        utlListNodeT *place = anchor->next;
        for (uint32_t passed = 0; passed + 1 < head->count && place != anchor &&
                                  head->order(node->item, place->item) != UTL_LIST_ORDER_BEFORE;
             passed++) {
            place = place->next;
        }
        utlListNodeLinkBefore(node, place);
        node = anchor->next->next;
    }
    if (head->count != 0) {
        utlListCursorOn(head, anchor->next);
    }
}

} // namespace

uint32_t utlListSortedAdd(utlListT list, uintptr_t item)
{
    utlListHeadT *head = utlListChangeHeadOf(list, __LINE__);
    if (head == nullptr) {
        return 1;
    }
    if (head->count == 0) {
        utlListInsertBefore(head, &head->anchor, item);
        return 0;
    }
    const listSearchT found = listSearch(head, item);
    utlListInsertBefore(head, found.backwards ? found.node : found.node->next, item);
    return 0;
}

uintptr_t utlListSortedFind(utlListT list, uintptr_t key)
{
    utlListHeadT *head = utlListHeadOf(list, __LINE__);
    if (head == nullptr || head->count == 0) {
        return 0;
    }
    const listSearchT found = listSearch(head, key);
    if (!found.equal) {
        return 0;
    }
    utlListCursorOn(head, found.node);
    return found.node->item;
}

uintptr_t utlListSortedFindNext(utlListT list, uintptr_t key)
{
    utlListHeadT *head = utlListHeadOf(list, __LINE__);
    if (head == nullptr) {
        return 0;
    }
    utlListNodeT *next = &head->anchor;
    if (head->count != 0) {
        const listSearchT found = listSearch(head, key);
        next = (found.backwards && !found.equal) ? found.node : found.node->next;
    }
    if (next == &head->anchor) {
        head->cursorState = UTL_LIST_CURSOR_BETWEEN;
        head->cursorPrev = head->anchor.prev;
        head->cursorNext = &head->anchor;
        return 0;
    }
    utlListCursorOn(head, next);
    return next->item;
}

uintptr_t utlListSortedRemove(utlListT list, uintptr_t key)
{
    utlListHeadT *head = utlListChangeHeadOf(list, __LINE__);
    if (head == nullptr || head->count == 0) {
        return 0;
    }
    const listSearchT found = listSearch(head, key);
    return found.equal ? utlListNodeRemove(head, found.node) : 0;
}

uint32_t utlListSort(utlListT list)
{
    utlListHeadT *head = utlListChangeHeadOf(list, __LINE__);
    if (head == nullptr) {
        return 1;
    }
    listSortRun(head);
    return 0;
}

uint32_t utlListFilter(utlListT list, utlListItemFnT function, uintptr_t argument)
{
    utlListHeadT *head = utlListChangeHeadOf(list, __LINE__);
    if (head == nullptr) {
        return 1;
    }
    const uint32_t count = head->count;
    bool resort = false;
    utlListNodeT *node = head->anchor.next;
    for (uint32_t called = 0; called < count && node != &head->anchor; called++) {
        utlListNodeT *next = node->next;
        const uint32_t result = function(node->item, argument);
        if ((result & UTL_LIST_FILTER_REMOVE) != 0) {
            utlListNodeRemove(head, node);
        }
        if ((result & UTL_LIST_FILTER_RESORT) != 0) {
            resort = true;
        }
        if ((result & UTL_LIST_FILTER_STOP) != 0) {
            break;
        }
        node = next;
    }
    if (resort) {
        listSortRun(head);
    }
    return 0;
}

// Lists: module free lists, handles, node links, adds, the cursor and removals.
#include "utllist.h"

#include "mono.h"
#include "utlfree.h"
#include "utllistint.h"

namespace {

utlFreeListT handles_f;
utlFreeListT heads_f;
utlFreeListT nodes_f;

bool orderTypeValid(uint32_t orderType)
{
    return orderType >= UTL_LIST_SORTED && orderType <= UTL_LIST_LIFO;
}

// The cursor follows an insertion: an item added into its gap comes next,
// and a cursor on a node stays on it with its neighbours updated.
void cursorAdjust(utlListHeadT *head, utlListNodeT *node)
{
    if (node->next == head->cursorNext) {
        head->cursorNext = node;
    }
    if (head->cursorState == UTL_LIST_CURSOR_ON && node->prev == head->cursorPrev) {
        head->cursorPrev = node;
    }
    if (head->cursorNext->prev == head->cursorPrev->next) {
        head->cursorState = UTL_LIST_CURSOR_ON;
    }
}

// The first node the order callback does not place the item after.
utlListNodeT *orderedPlace(utlListHeadT *head, uintptr_t item)
{
    utlListNodeT *node = head->anchor.next;
    while (node != &head->anchor && head->order(item, node->item) == UTL_LIST_ORDER_AFTER) {
        node = node->next;
    }
    return node;
}

uintptr_t cursorMove(utlListHeadT *head, utlListNodeT *node)
{
    if (node == &head->anchor) {
        return 0;
    }
    utlListCursorOn(head, node);
    return node->item;
}

} // namespace

utlListHeadT *utlListHeadOf(utlListT list, uint32_t line)
{
    if (list == nullptr || list->marker != UTL_LIST_MARKER || list->head == nullptr) {
        monoAppAssertFail(1, "utllist", line);
        return nullptr;
    }
    return list->head;
}

utlListHeadT *utlListChangeHeadOf(utlListT list, uint32_t line)
{
    utlListHeadT *head = utlListHeadOf(list, line);
    if (head != nullptr) {
        list->changeCount++;
    }
    return head;
}

void utlListNodeLinkBefore(utlListNodeT *node, utlListNodeT *at)
{
    monoAppIntLock();
    node->next = at;
    node->prev = at->prev;
    at->prev->next = node;
    at->prev = node;
    monoAppIntUnlock();
}

void utlListNodeUnlink(utlListNodeT *node)
{
    monoAppIntLock();
    node->prev->next = node->next;
    node->next->prev = node->prev;
    monoAppIntUnlock();
}

namespace {

utlListNodeT *nodeNew(uintptr_t item)
{
    auto *node = static_cast<utlListNodeT *>(utlFreeListGet(&nodes_f));
    node->next = nullptr;
    node->prev = nullptr;
    node->item = item;
    return node;
}

} // namespace

utlListNodeT *utlListInsertBefore(utlListHeadT *head, utlListNodeT *at, uintptr_t item)
{
    utlListNodeT *node = nodeNew(item);
    utlListNodeLinkBefore(node, at);
    head->count++;
    cursorAdjust(head, node);
    return node;
}

uintptr_t utlListNodeRemove(utlListHeadT *head, utlListNodeT *node)
{
    uintptr_t item = node->item;
    utlListNodeUnlink(node);
    head->cursorState = UTL_LIST_CURSOR_BETWEEN;
    head->cursorNext = node->next;
    head->cursorPrev = node->prev;
    if (head->recent == node) {
        head->recent = nullptr;
    }
    head->count--;
    utlFreeListPut(&nodes_f, node);
    return item;
}

uintptr_t utlListNodeRemoveAt(utlListHeadT *head, utlListNodeT *node)
{
    return node == &head->anchor ? 0 : utlListNodeRemove(head, node);
}

void utlListCursorOn(utlListHeadT *head, utlListNodeT *node)
{
    head->cursorState = UTL_LIST_CURSOR_ON;
    head->cursorNext = node->next;
    head->cursorPrev = node->prev;
}

void utlListInit()
{
    utlFreeListCreate(&handles_f, sizeof(utlListHandleT));
    utlFreeListCreate(&heads_f, sizeof(utlListHeadT));
    utlFreeListCreate(&nodes_f, sizeof(utlListNodeT));
}

utlListT utlListCreate(uint32_t orderType, utlListMatchFnT match, utlListOrderFnT order)
{
    if (!orderTypeValid(orderType)) {
        monoAppAssertFail(1, "utllist", __LINE__);
        return nullptr;
    }
    auto *head = static_cast<utlListHeadT *>(utlFreeListGetZeroed(&heads_f));
    head->anchor.next = &head->anchor;
    head->anchor.prev = &head->anchor;
    head->orderType = orderType;
    head->match = match != nullptr ? match : utlListMatchDefault;
    head->order = order != nullptr ? order : utlListOrderDefault;
    head->cursorState = UTL_LIST_CURSOR_BETWEEN;
    head->cursorNext = &head->anchor;
    head->cursorPrev = &head->anchor;
    auto *list = static_cast<utlListHandleT *>(utlFreeListGet(&handles_f));
    list->head = head;
    list->marker = UTL_LIST_MARKER;
    list->changeCount = 0;
    return list;
}

uint32_t utlListDestroy(utlListT list)
{
    utlListHeadT *head = utlListChangeHeadOf(list, __LINE__);
    if (head == nullptr) {
        return 1;
    }
    if (head->count != 0) {
        return 1;  // the nodes would be lost with the head
    }
    utlFreeListPut(&heads_f, head);
    list->head = nullptr;
    list->marker = 0;
    utlFreeListPut(&handles_f, list);
    return 0;
}

uint32_t utlListStateGet(utlListT list)
{
    if (list == nullptr || list->marker != UTL_LIST_MARKER) {
        return UTL_LIST_STATE_INVALID;
    }
    return list->head->count == 0 ? UTL_LIST_STATE_EMPTY : UTL_LIST_STATE_ITEMS;
}

uint32_t utlListCountGet(utlListT list)
{
    utlListHeadT *head = utlListHeadOf(list, __LINE__);
    return head == nullptr ? 0 : head->count;
}

uint32_t utlListNodesInUseGet()
{
    return utlFreeListInUseGet(&nodes_f);
}

uint32_t utlListHeadsInUseGet()
{
    return utlFreeListInUseGet(&heads_f);
}

uint32_t utlListHandlesInUseGet()
{
    return utlFreeListInUseGet(&handles_f);
}

uint32_t utlListRecordSize()
{
    return sizeof(utlListHandleT) + sizeof(utlListHeadT);
}

uint32_t utlListNodeSize()
{
    return sizeof(utlListNodeT);
}

uint32_t utlListOrderDefault(uintptr_t key, uintptr_t item)
{
    const auto k = static_cast<uint32_t>(key);
    const auto i = static_cast<uint32_t>(item);
    if (k > i) {
        return UTL_LIST_ORDER_AFTER;
    }
    return k == i ? UTL_LIST_ORDER_EQUAL : UTL_LIST_ORDER_BEFORE;
}

uint32_t utlListMatchDefault(uintptr_t key, uintptr_t item)
{
    return key == item ? UTL_LIST_MATCH : 4;
}

uint32_t utlListAdd(utlListT list, uintptr_t item)
{
    utlListHeadT *head = utlListChangeHeadOf(list, __LINE__);
    if (head == nullptr) {
        return 1;
    }
    if (head->orderType == UTL_LIST_SORTED) {
        head->recent = utlListInsertBefore(head, orderedPlace(head, item), item);
    } else if (head->orderType == UTL_LIST_FRONT) {
        head->recent = utlListInsertBefore(head, head->anchor.next, item);
    } else {
        // Queues and stacks leave the cursor alone.
        utlListNodeT *node = nodeNew(item);
        utlListNodeLinkBefore(node, head->anchor.next);
        head->count++;
        head->recent = node;
    }
    return 0;
}

uint32_t utlListAddTail(utlListT list, uintptr_t item)
{
    utlListHeadT *head = utlListChangeHeadOf(list, __LINE__);
    if (head == nullptr) {
        return 1;
    }
    utlListInsertBefore(head, &head->anchor, item);
    return 0;
}

uint32_t utlListAppendTail(utlListT list, uintptr_t item)
{
    return utlListAddTail(list, item);
}

uint32_t utlListCursorSet(utlListT list, uint32_t position)
{
    utlListHeadT *head = utlListHeadOf(list, __LINE__);
    if (head == nullptr) {
        return 1;
    }
    if (head->count == 0) {
        return 0;
    }
    head->cursorState = UTL_LIST_CURSOR_BETWEEN;
    if (position == UTL_LIST_CURSOR_RECENT && head->recent != nullptr) {
        head->cursorPrev = head->recent->prev;
        head->cursorNext = head->recent->next;
    } else if (position == UTL_LIST_CURSOR_FIRST || position == UTL_LIST_CURSOR_RECENT) {
        head->cursorPrev = &head->anchor;
        head->cursorNext = head->anchor.next;
    } else if (position == UTL_LIST_CURSOR_LAST) {
        head->cursorPrev = head->anchor.prev;
        head->cursorNext = &head->anchor;
    }
    return 0;
}

uintptr_t utlListGetFirst(utlListT list)
{
    utlListHeadT *head = utlListHeadOf(list, __LINE__);
    return head == nullptr ? 0 : cursorMove(head, head->anchor.next);
}

uintptr_t utlListGetLast(utlListT list)
{
    utlListHeadT *head = utlListHeadOf(list, __LINE__);
    return head == nullptr ? 0 : cursorMove(head, head->anchor.prev);
}

uintptr_t utlListGetNext(utlListT list)
{
    utlListHeadT *head = utlListHeadOf(list, __LINE__);
    return head == nullptr ? 0 : cursorMove(head, head->cursorNext);
}

uintptr_t utlListGetPrev(utlListT list)
{
    utlListHeadT *head = utlListHeadOf(list, __LINE__);
    return head == nullptr ? 0 : cursorMove(head, head->cursorPrev);
}

uintptr_t utlListPeekNext(utlListT list)
{
    utlListHeadT *head = utlListHeadOf(list, __LINE__);
    if (head == nullptr || head->cursorNext == &head->anchor) {
        return 0;
    }
    return head->cursorNext->item;
}

uintptr_t utlListFindByFunc(utlListT list, uintptr_t key, utlListMatchFnT function)
{
    utlListHeadT *head = utlListHeadOf(list, __LINE__);
    if (head == nullptr) {
        return 0;
    }
    utlListNodeT *node = head->anchor.next;
    for (uint32_t seen = 0; seen < head->count && node != &head->anchor; seen++) {
        if (function(key, node->item) == UTL_LIST_MATCH) {
            return cursorMove(head, node);
        }
        node = node->next;
    }
    return 0;
}

uintptr_t utlListFindMatch(utlListT list, uintptr_t key)
{
    utlListHeadT *head = utlListHeadOf(list, __LINE__);
    return head == nullptr ? 0 : utlListFindByFunc(list, key, head->match);
}

uint32_t utlListCurrentReplace(utlListT list, uintptr_t item)
{
    utlListHeadT *head = utlListHeadOf(list, __LINE__);
    if (head == nullptr || head->cursorState != UTL_LIST_CURSOR_ON ||
        head->cursorNext->prev == &head->anchor) {
        return 0;
    }
    head->cursorNext->prev->item = item;
    return 1;
}

uint32_t utlListTraverse(utlListT list, utlListItemFnT function, uintptr_t argument)
{
    utlListHeadT *head = utlListHeadOf(list, __LINE__);
    if (head == nullptr) {
        return 1;
    }
    utlListNodeT *node = head->anchor.next;
    for (uint32_t called = 0; called < head->count && node != &head->anchor; called++) {
        utlListNodeT *next = node->next;  // the call may remove this item
        function(node->item, argument);
        node = next;
    }
    return 0;
}

uintptr_t utlListRemoveCurrent(utlListT list)
{
    utlListHeadT *head = utlListChangeHeadOf(list, __LINE__);
    if (head == nullptr || head->cursorState != UTL_LIST_CURSOR_ON) {
        return 0;
    }
    return utlListNodeRemoveAt(head, head->cursorNext->prev);
}

uintptr_t utlListRemove(utlListT list)
{
    utlListHeadT *head = utlListChangeHeadOf(list, __LINE__);
    return head == nullptr ? 0 : utlListNodeRemoveAt(head, head->cursorNext);
}

uintptr_t utlListRemovePrev(utlListT list)
{
    utlListHeadT *head = utlListChangeHeadOf(list, __LINE__);
    return head == nullptr ? 0 : utlListNodeRemoveAt(head, head->cursorPrev);
}

uintptr_t utlListRemoveFirst(utlListT list)
{
    utlListHeadT *head = utlListChangeHeadOf(list, __LINE__);
    if (head == nullptr) {
        return 0;
    }
    // In an empty list both ends are the anchor: nothing is removed.
    return utlListNodeRemoveAt(head, head->orderType == UTL_LIST_FIFO ? head->anchor.prev : head->anchor.next);
}

uintptr_t utlListFindRemove(utlListT list, uintptr_t key)
{
    utlListHeadT *head = utlListChangeHeadOf(list, __LINE__);
    if (head == nullptr || head->count == 0) {
        return 0;
    }
    if (key == 0) {
        if (head->orderType == UTL_LIST_FIFO) {
            return utlListNodeRemove(head, head->anchor.prev);
        }
        if (head->orderType == UTL_LIST_LIFO) {
            return utlListNodeRemove(head, head->anchor.next);
        }
        return 0;
    }
    utlListNodeT *node = head->anchor.next;
    for (uint32_t seen = 0; seen < head->count && node != &head->anchor; seen++) {
        if (head->match(key, node->item) == UTL_LIST_MATCH) {
            return utlListNodeRemove(head, node);
        }
        node = node->next;
    }
    return 0;
}

uint32_t utlListIterInit(utlListIterT *iterator, utlListT list)
{
    utlListHeadT *head = utlListHeadOf(list, __LINE__);
    if (head == nullptr) {
        return 1;
    }
    iterator->list = list;
    iterator->changeCount = list->changeCount;
    iterator->node = head->anchor.next;
    return 0;
}

bool utlListIterValid(const utlListIterT *iterator)
{
    return iterator->node != &iterator->list->head->anchor;
}

uintptr_t utlListIterNext(utlListIterT *iterator)
{
    if (!utlListIterValid(iterator)) {
        return 0;
    }
    return utlListIterGet(iterator);
}

uintptr_t utlListIterGet(utlListIterT *iterator)
{
    uintptr_t item = iterator->node->item;
    iterator->node = iterator->node->next;
    return item;
}

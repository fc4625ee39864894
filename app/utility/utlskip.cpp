// Skip lists: levels of chains from head nodes, promotion by coin flips.
#include "utlskip.h"

#include "sys.h"
#include "utlfree.h"
#include "utlskipint.h"

namespace {

utlFreeListT records_f;
utlFreeListT nodes_f;

// sysRandomGet(1024) gives 0..1024; a draw at or above this promotes.
inline constexpr uint32_t UTL_SKIP_COIN_RANGE = 1024;
inline constexpr uint32_t UTL_SKIP_COIN_HEADS = 512;

bool coinHeads()
{
    return sysRandomGet(UTL_SKIP_COIN_RANGE) >= UTL_SKIP_COIN_HEADS;
}

utlSkipListNodeT *bottomHead(const utlSkipListT *list)
{
    utlSkipListNodeT *node = list->top;
    while (node->down != nullptr) {
        node = node->down;
    }
    return node;
}

// Moves right along one level past the nodes that sort before the key.
utlSkipListNodeT *levelSeek(const utlSkipListT *list, utlSkipListNodeT *node, uintptr_t key)
{
    while (node->next != nullptr && list->compare(node->next->item, key) == UTL_SKIP_BEFORE) {
        node = node->next;
    }
    return node;
}

// Gives back the heads of empty upper levels.
void levelsTrim(utlSkipListT *list)
{
    while (list->top->next == nullptr && list->top->down != nullptr) {
        utlSkipListNodeT *old = list->top;
        list->top = old->down;
        utlSkipListNodeFree(old);
    }
}

} // namespace

utlSkipListNodeT *utlSkipListNodeAlloc()
{
    return static_cast<utlSkipListNodeT *>(utlFreeListGetZeroed(&nodes_f));
}

void utlSkipListNodeFree(utlSkipListNodeT *node)
{
    utlFreeListPut(&nodes_f, node);
}

utlSkipListNodeT *utlSkipListNodeCreate(uintptr_t item, utlSkipListNodeT *down)
{
    utlSkipListNodeT *node = utlSkipListNodeAlloc();
    node->item = item;
    node->down = down;
    return node;
}

void utlSkipListInsertAfter(utlSkipListNodeT *at, utlSkipListNodeT *node)
{
    node->prev = at;
    node->next = at->next;
    if (at->next != nullptr) {
        at->next->prev = node;
    }
    at->next = node;
}

utlSkipListT *utlSkipListRecordAlloc()
{
    return static_cast<utlSkipListT *>(utlFreeListGetZeroed(&records_f));
}

void utlSkipListRecordFree(utlSkipListT *list)
{
    *list = utlSkipListT{};
    utlFreeListPut(&records_f, list);
}

utlSkipListNodeT *utlSkipListNodeFind(const utlSkipListT *list, uintptr_t key)
{
    utlSkipListNodeT *node = list->top;
    for (;;) {
        node = levelSeek(list, node, key);
        if (node->down == nullptr) {
            return node;
        }
        node = node->down;
    }
}

// The descent inserts on the bottom level first; on the way back up each
// level promotes the item on heads.
utlSkipListNodeT *utlSkipListLevelInsert(utlSkipListT *list, utlSkipListNodeT *node, uintptr_t item)
{
    node = levelSeek(list, node, item);
    utlSkipListNodeT *below = nullptr;
    if (node->down != nullptr) {
        below = utlSkipListLevelInsert(list, node->down, item);
        if (below == nullptr || !coinHeads()) {
            return nullptr;
        }
    }
    utlSkipListNodeT *inserted = utlSkipListNodeCreate(item, below);
    utlSkipListInsertAfter(node, inserted);
    return inserted;
}

void utlSkipListInit()
{
    utlFreeListCreate(&records_f, sizeof(utlSkipListT));
    utlFreeListCreate(&nodes_f, sizeof(utlSkipListNodeT));
}

utlSkipListT *utlSkipListCreate(utlSkipListCompareFnT compare)
{
    if (compare == nullptr) {
        return nullptr;
    }
    utlSkipListT *list = utlSkipListRecordAlloc();
    list->compare = compare;
    list->top = utlSkipListNodeAlloc();
    return list;
}

uint32_t utlSkipListAdd(utlSkipListT *list, uintptr_t item)
{
    if (list == nullptr || list->top == nullptr || item == 0) {
        return 1;
    }
    const utlSkipListNodeT *next = utlSkipListNodeFind(list, item)->next;
    if (next != nullptr && list->compare(next->item, item) == UTL_SKIP_EQUAL) {
        return 1;
    }
    list->count++;
    if (utlSkipListLevelInsert(list, list->top, item) != nullptr && coinHeads()) {
        utlSkipListNodeT *head = utlSkipListNodeCreate(0, list->top);
        list->top = head;
    }
    return 0;
}

uintptr_t utlSkipListDelete(utlSkipListT *list, uintptr_t key)
{
    if (list == nullptr || list->top == nullptr || key == 0) {
        return 0;
    }
    const utlSkipListNodeT *found = utlSkipListNodeFind(list, key)->next;
    if (found == nullptr || list->compare(key, found->item) != UTL_SKIP_EQUAL) {
        return 0;
    }
    const uintptr_t item = found->item;
    for (utlSkipListNodeT *node = list->top; node != nullptr; node = node->down) {
        node = levelSeek(list, node, key);
        utlSkipListNodeT *victim = node->next;
        if (victim != nullptr && list->compare(victim->item, key) == UTL_SKIP_EQUAL) {
            node->next = victim->next;
            if (victim->next != nullptr) {
                victim->next->prev = node;
            }
            utlSkipListNodeFree(victim);
        }
    }
    levelsTrim(list);
    list->count--;
    return item;
}

uint32_t utlSkipListDeleteAll(utlSkipListT *list, utlSkipListItemFnT function)
{
    if (list == nullptr || list->top == nullptr) {
        return 1;
    }
    for (const utlSkipListNodeT *first = bottomHead(list)->next; first != nullptr;
         first = bottomHead(list)->next) {
        const uintptr_t item = utlSkipListDelete(list, first->item);
        if (function != nullptr) {
            function(item);
        }
    }
    return 0;
}

uint32_t utlSkipListDestroy(utlSkipListT *list)
{
    if (utlSkipListDeleteAll(list, nullptr) != 0) {
        return 1;
    }
    utlSkipListNodeFree(list->top);
    utlSkipListRecordFree(list);
    return 0;
}

uintptr_t utlSkipListFind(utlSkipListT *list, uintptr_t key)
{
    if (list == nullptr || list->top == nullptr || key == 0) {
        return 0;
    }
    const utlSkipListNodeT *next = utlSkipListNodeFind(list, key)->next;
    if (next == nullptr || list->compare(next->item, key) != UTL_SKIP_EQUAL) {
        return 0;
    }
    return next->item;
}

uintptr_t utlSkipListFindAtOrAfter(utlSkipListT *list, uintptr_t key)
{
    utlSkipListIterT ignored = nullptr;
    return utlSkipListFindIter(list, key, &ignored);
}

uintptr_t utlSkipListFindIter(utlSkipListT *list, uintptr_t key, utlSkipListIterT *iterator)
{
    if (list == nullptr || list->top == nullptr) {
        return 0;
    }
    utlSkipListNodeT *next =
        key == 0 ? bottomHead(list)->next : utlSkipListNodeFind(list, key)->next;
    if (next == nullptr) {
        return 0;
    }
    *iterator = next;
    return next->item;
}

uintptr_t utlSkipListGetNext(utlSkipListT *list, utlSkipListIterT *iterator)
{
    if (list == nullptr || list->top == nullptr) {
        return 0;
    }
    utlSkipListNodeT *next = *iterator == nullptr ? bottomHead(list)->next : (*iterator)->next;
    if (next == nullptr) {
        return 0;
    }
    *iterator = next;
    return next->item;
}

uint32_t utlSkipListTraverse(utlSkipListT *list, utlSkipListVisitFnT function, uintptr_t argument)
{
    if (list == nullptr || list->top == nullptr) {
        return 1;
    }
    for (const utlSkipListNodeT *node = bottomHead(list)->next; node != nullptr;) {
        const utlSkipListNodeT *next = node->next;
        if (function(node->item, argument) == 1) {
            break;
        }
        node = next;
    }
    return 0;
}

uint32_t utlSkipListCount(const utlSkipListT *list)
{
    return list != nullptr ? list->count : 0;
}

uint32_t utlSkipListIsEmpty(const utlSkipListT *list)
{
    if (list == nullptr || list->top == nullptr) {
        return 1;
    }
    return list->top->next == nullptr && list->top->down == nullptr ? 1 : 0;
}

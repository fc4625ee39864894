// Lists: doubly linked rings of nodes carrying one item word each, with an
// order type, order and match callbacks and one cursor. Handles, heads and
// nodes come from free lists; every node link change runs under the
// interrupt lock.
#pragma once

#include <cstdint>

// Order types: where utlListAdd puts an item and which item is due out.
inline constexpr uint32_t UTL_LIST_SORTED = 1;  // in order; first item out
inline constexpr uint32_t UTL_LIST_FRONT = 2;   // at the front; first item out
inline constexpr uint32_t UTL_LIST_FIFO = 3;    // at the front; last item out
inline constexpr uint32_t UTL_LIST_LIFO = 4;    // at the front; first item out

inline constexpr uint32_t UTL_LIST_MARKER = 0x01010001;

// utlListStateGet results.
inline constexpr uint32_t UTL_LIST_STATE_INVALID = 1;
inline constexpr uint32_t UTL_LIST_STATE_EMPTY = 2;
inline constexpr uint32_t UTL_LIST_STATE_ITEMS = 3;

// Order callback results: key after the item, equal, key before the item.
inline constexpr uint32_t UTL_LIST_ORDER_AFTER = 1;
inline constexpr uint32_t UTL_LIST_ORDER_EQUAL = 2;
inline constexpr uint32_t UTL_LIST_ORDER_BEFORE = 3;
// Match callback result for a match (any other value is no match).
inline constexpr uint32_t UTL_LIST_MATCH = 2;

// utlListCursorSet positions.
inline constexpr uint32_t UTL_LIST_CURSOR_KEEP = 0;
inline constexpr uint32_t UTL_LIST_CURSOR_FIRST = 1;
inline constexpr uint32_t UTL_LIST_CURSOR_LAST = 2;
inline constexpr uint32_t UTL_LIST_CURSOR_RECENT = 3;

// utlListFilter result bits.
inline constexpr uint32_t UTL_LIST_FILTER_STOP = 0x1;
inline constexpr uint32_t UTL_LIST_FILTER_REMOVE = 0x2;
inline constexpr uint32_t UTL_LIST_FILTER_RESORT = 0x4;

// (key, item) -> UTL_LIST_MATCH on a match.
using utlListMatchFnT = uint32_t (*)(uintptr_t key, uintptr_t item);
// (key, item) -> UTL_LIST_ORDER_AFTER / _EQUAL / _BEFORE.
using utlListOrderFnT = uint32_t (*)(uintptr_t key, uintptr_t item);
// (item, argument): traverse ignores the result; filter reads its bits.
using utlListItemFnT = uint32_t (*)(uintptr_t item, uintptr_t argument);

struct utlListHeadT;
struct utlListNodeT;

// The handle record; callers hold a pointer to it.
struct utlListHandleT {
    utlListHeadT *head;
    uint32_t marker;       // UTL_LIST_MARKER while valid, 0 after destroy
    uint32_t changeCount;  // bumped by every add, remove, sort, filter, destroy call
};
using utlListT = utlListHandleT *;

// Walks the ring without touching the cursor.
struct utlListIterT {
    utlListT list;
    uint32_t changeCount;
    utlListNodeT *node;
};

// Creates the handle, head and node free lists (once, at start-up).
void utlListInit();
// A new empty list; null callbacks select the defaults.
utlListT utlListCreate(uint32_t orderType, utlListMatchFnT match, utlListOrderFnT order);
// Gives head and handle back; 0, or 1 (nothing done) when the list still has items.
uint32_t utlListDestroy(utlListT list);
// 1 invalid handle, 2 valid and empty, 3 valid with items.
uint32_t utlListStateGet(utlListT list);
uint32_t utlListCountGet(utlListT list);
uint32_t utlListNodesInUseGet();
uint32_t utlListHeadsInUseGet();
uint32_t utlListHandlesInUseGet();
// Bytes of one list's handle and head, and of one node: for memory reports.
uint32_t utlListRecordSize();
uint32_t utlListNodeSize();

// Default callbacks: unsigned comparison; equality (2) or 4.
uint32_t utlListOrderDefault(uintptr_t key, uintptr_t item);
uint32_t utlListMatchDefault(uintptr_t key, uintptr_t item);

// Adds by the order type and remembers the node as the most recently added; 0.
uint32_t utlListAdd(utlListT list, uintptr_t item);
// Adds at the tail whatever the order type; 0.
uint32_t utlListAddTail(utlListT list, uintptr_t item);
uint32_t utlListAppendTail(utlListT list, uintptr_t item);
// Adds at the place a binary search with the order callback finds; 0.
uint32_t utlListSortedAdd(utlListT list, uintptr_t item);

// Places the cursor between two nodes (UTL_LIST_CURSOR_*); 0.
uint32_t utlListCursorSet(utlListT list, uint32_t position);
// Each returns an item with the cursor on it, or 0 with the cursor unchanged.
uintptr_t utlListGetFirst(utlListT list);
uintptr_t utlListGetLast(utlListT list);
uintptr_t utlListGetNext(utlListT list);
uintptr_t utlListGetPrev(utlListT list);
uintptr_t utlListPeekNext(utlListT list);
uintptr_t utlListFindMatch(utlListT list, uintptr_t key);
uintptr_t utlListFindByFunc(utlListT list, uintptr_t key, utlListMatchFnT function);
uintptr_t utlListSortedFind(utlListT list, uintptr_t key);
// The item after the equal one or the first greater; 0 with the cursor after the last.
uintptr_t utlListSortedFindNext(utlListT list, uintptr_t key);
// Replaces the current item: 1, or 0 when the cursor is not on a node.
uint32_t utlListCurrentReplace(utlListT list, uintptr_t item);
// function(item, argument) for each item from the first; 0.
uint32_t utlListTraverse(utlListT list, utlListItemFnT function, uintptr_t argument);

// Removals return the removed item, or 0 when nothing was removed.
uintptr_t utlListRemoveCurrent(utlListT list);
uintptr_t utlListRemove(utlListT list);
uintptr_t utlListRemovePrev(utlListT list);
uintptr_t utlListRemoveFirst(utlListT list);
uintptr_t utlListFindRemove(utlListT list, uintptr_t key);
uintptr_t utlListSortedRemove(utlListT list, uintptr_t key);
// Calls function(item, argument) over the items; result bits UTL_LIST_FILTER_*. 0.
uint32_t utlListFilter(utlListT list, utlListItemFnT function, uintptr_t argument);
// Re-sorts with the order callback (stable); the cursor ends on the first item. 0.
uint32_t utlListSort(utlListT list);

uint32_t utlListIterInit(utlListIterT *iterator, utlListT list);
bool utlListIterValid(const utlListIterT *iterator);
uintptr_t utlListIterNext(utlListIterT *iterator);
uintptr_t utlListIterGet(utlListIterT *iterator);

// Skip lists: ordered sets of the caller's item words with promotion
// probability one half (coin flips from sysRandomGet). List records and
// nodes come from free lists.
#pragma once

#include <cstdint>

// Compare callback results.
inline constexpr uint32_t UTL_SKIP_EQUAL = 0;
inline constexpr uint32_t UTL_SKIP_AFTER = 1;   // a sorts after b
inline constexpr uint32_t UTL_SKIP_BEFORE = 2;  // a sorts before b

using utlSkipListCompareFnT = uint32_t (*)(uintptr_t a, uintptr_t b);
// (item) called after each removal by utlSkipListDeleteAll.
using utlSkipListItemFnT = void (*)(uintptr_t item);
// (item, argument): 1 stops utlSkipListTraverse.
using utlSkipListVisitFnT = uint32_t (*)(uintptr_t item, uintptr_t argument);

struct utlSkipListNodeT {
    uintptr_t item;  // 0 in head nodes
    utlSkipListNodeT *next;
    utlSkipListNodeT *prev;
    utlSkipListNodeT *down;  // the level below; null on the bottom level
};

struct utlSkipListT {
    utlSkipListCompareFnT compare;
    utlSkipListNodeT *top;  // head node of the highest level
    uint32_t count;
};

// A caller-held position: null, or the bottom node of the item last returned.
using utlSkipListIterT = utlSkipListNodeT *;

// Creates the list and node free lists (once, at start-up).
void utlSkipListInit();
// A new empty list of one level.
utlSkipListT *utlSkipListCreate(utlSkipListCompareFnT compare);
// 0 when added; 1 for a list without head, a null item or an equal item present.
uint32_t utlSkipListAdd(utlSkipListT *list, uintptr_t item);
// Removes and returns the item equal to the key, or 0.
uintptr_t utlSkipListDelete(utlSkipListT *list, uintptr_t key);
// Removes every item, first to last, calling function(item) after each; 1 for a null list, else 0.
uint32_t utlSkipListDeleteAll(utlSkipListT *list, utlSkipListItemFnT function);
// Deletes every item and gives the list back; 1 for a null list, else 0.
uint32_t utlSkipListDestroy(utlSkipListT *list);
// The item equal to the key, or 0.
uintptr_t utlSkipListFind(utlSkipListT *list, uintptr_t key);
// The first item not before the key (the first item for key 0), or 0.
uintptr_t utlSkipListFindAtOrAfter(utlSkipListT *list, uintptr_t key);
// As utlSkipListFindAtOrAfter; a found item's node goes to *iterator.
uintptr_t utlSkipListFindIter(utlSkipListT *list, uintptr_t key, utlSkipListIterT *iterator);
// The item after *iterator (the first for null), moving it there; 0 at the end.
uintptr_t utlSkipListGetNext(utlSkipListT *list, utlSkipListIterT *iterator);
// function(item, argument) in order until a call returns 1; 0.
uint32_t utlSkipListTraverse(utlSkipListT *list, utlSkipListVisitFnT function, uintptr_t argument);
uint32_t utlSkipListCount(const utlSkipListT *list);
// 1 when the top head has neither a successor nor a level below.
uint32_t utlSkipListIsEmpty(const utlSkipListT *list);

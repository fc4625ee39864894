// The list module's records behind utlListT, shared by its files.
#pragma once

#include <cstdint>

#include "utllist.h"

struct utlListNodeT {
    utlListNodeT *next;
    utlListNodeT *prev;
    uintptr_t item;
};

// Cursor states.
inline constexpr uint32_t UTL_LIST_CURSOR_ON = 0;       // on a current node
inline constexpr uint32_t UTL_LIST_CURSOR_BETWEEN = 1;  // in a gap between two nodes

struct utlListHeadT {
    utlListNodeT anchor;  // next = first node, prev = last node; the ring's anchor
    uint32_t orderType;
    uint32_t count;
    utlListMatchFnT match;
    utlListOrderFnT order;
    uint32_t cursorState;
    utlListNodeT *cursorNext;
    utlListNodeT *cursorPrev;
    utlListNodeT *recent;  // most recently added by utlListAdd, or null
};

// The head of a valid handle; a bad marker is a fatal assertion (null returned).
utlListHeadT *utlListHeadOf(utlListT list, uint32_t line);
// The head as utlListHeadOf, for a call that changes the list: a valid
// handle's change counter steps, so that iterators notice.
utlListHeadT *utlListChangeHeadOf(utlListT list, uint32_t line);
// Links `node` in front of `at` / unlinks it, under the interrupt lock.
void utlListNodeLinkBefore(utlListNodeT *node, utlListNodeT *at);
void utlListNodeUnlink(utlListNodeT *node);
// Inserts the item in front of `at` and adjusts the cursor; returns the node.
utlListNodeT *utlListInsertBefore(utlListHeadT *head, utlListNodeT *at, uintptr_t item);
// Unlinks and frees the node, leaving the cursor in its gap; returns its item.
uintptr_t utlListNodeRemove(utlListHeadT *head, utlListNodeT *node);
// utlListNodeRemove unless `node` is the anchor (no node there: 0).
uintptr_t utlListNodeRemoveAt(utlListHeadT *head, utlListNodeT *node);
// Puts the cursor on the node.
void utlListCursorOn(utlListHeadT *head, utlListNodeT *node);

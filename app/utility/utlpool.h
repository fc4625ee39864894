// The block pool: items of one size carved from pool buffers, kept on an
// in-use list and a free list and never given back to the buffer pool; and
// the link helpers of its lists.
#pragma once

#include <cstdint>

// The first two words of a linked node: next, then previous (singly linked
// lists use only next).
struct utlLinkT {
    utlLinkT *next;
    utlLinkT *previous;
};

// Items carved per pool buffer: 1760 bytes beginning 20 bytes into the user area.
inline constexpr uint32_t UTL_POOL_CARVE_OFFSET = 20;
inline constexpr uint32_t UTL_POOL_CARVE_SIZE = 1760;

struct utlPoolT {
    utlLinkT *inUse;     // doubly linked through each item's first two words
    utlLinkT *free;      // singly linked through each item's first word
    uint32_t itemSize;   // size of the items carved so far (0 before the first)
};

// Empties both lists.
void utlPoolInit(utlPoolT *pool);
// An item of at least `size` bytes (not cleared) put at the head of the in-use
// list; nullptr when the free list is empty and the size exceeds 1760 or the
// buffer pool has no free buffer, or the size is larger than the items this
// pool already carved.
void *utlPoolAlloc(utlPoolT *pool, uint32_t size);
// Unlinks the item from the in-use list and pushes it on the free list.
void utlPoolFree(utlPoolT *pool, void *item);

// Doubly linked list kept as a head pointer: unlink a node; insert a node
// after `after`, or at the head when `after` is nullptr.
void utlLinkRemove(utlLinkT **head, utlLinkT *node);
void utlLinkInsertAfter(utlLinkT **head, utlLinkT *after, utlLinkT *node);
// Singly linked list: inserts the node after `after`, or at the head when nullptr.
void utlLinkPush(utlLinkT **head, utlLinkT *node, utlLinkT *after);

// List and sorted containers of item pointers, with iterators. Items are
// owned by the caller; the containers never free them. While an iterator is
// open the container is busy: adds answer UTL_CONTAINER_STATUS_BUSY and
// removals nullptr, except through the iterator itself.
#pragma once

#include "utl_types.h"

inline constexpr uint32_t UTL_CONTAINER_STATUS_OK = 1;
inline constexpr uint32_t UTL_CONTAINER_STATUS_BUSY = 2;

inline constexpr uint32_t UTL_CONTAINER_KIND = 0x01010001;

// Compare results: first greater, equal, first less.
inline constexpr uint32_t UTL_COMPARE_GREATER = 1;
inline constexpr uint32_t UTL_COMPARE_EQUAL = 2;
inline constexpr uint32_t UTL_COMPARE_LESS = 3;
// What the framework's match callbacks answer for "no match".
inline constexpr uint32_t UTL_COMPARE_NO_MATCH = 4;

inline constexpr uint32_t UTL_ITERATOR_OPEN = 1;
inline constexpr uint32_t UTL_ITERATOR_FINISHED = 2;
inline constexpr uint32_t UTL_ITERATOR_RELEASED = 3;
inline constexpr uint32_t UTL_ITERATOR_FORWARD = 1;
inline constexpr uint32_t UTL_ITERATOR_BACKWARD = 2;

// Compare (item, item-or-key) and match (item, key) callbacks.
using utlCompareFuncT = uint32_t (*)(const void *item, const void *key);

struct utlContainerT;
struct utlContainerNodeT;

struct utlContainerIteratorT {
    uint32_t state;
    uint32_t direction;
    utlContainerT *container;
    utlContainerNodeT *nextNode;
    utlContainerNodeT *currentNode;
};

// The kind word of a container (UTL_CONTAINER_KIND while it exists).
uint32_t UtlContainerKindGet(const utlContainerT *container);
// The number of iterators open on a container.
uint32_t UtlContainerBusyGet(const utlContainerT *container);

// List container; positions are 1-based. Destroy frees the nodes still
// held (never their items).
utlContainerT *UtlContainerListCreate();
void UtlContainerListDestroy(utlContainerT *container);
void UtlContainerListIteratorCreate(utlContainerIteratorT *iterator, utlContainerT *container,
                                    uint32_t direction);
void UtlContainerListIteratorRelease(utlContainerIteratorT *iterator);
uint32_t UtlContainerListCount(utlContainerT *container);
uint32_t UtlContainerListInsertAt(utlContainerT *container, void *item, uint32_t position);
uint32_t UtlContainerListAddHead(utlContainerT *container, void *item);
uint32_t UtlContainerListAddTail(utlContainerT *container, void *item);
void *UtlContainerListGetAt(utlContainerT *container, uint32_t position);
void *UtlContainerListGetHead(utlContainerT *container);
void *UtlContainerListGetTail(utlContainerT *container);
void *UtlContainerListIteratorNext(utlContainerIteratorT *iterator);
void *UtlContainerListRemoveAt(utlContainerT *container, uint32_t position);
void *UtlContainerListRemoveHead(utlContainerT *container);
void *UtlContainerListRemoveTail(utlContainerT *container);
void *UtlContainerListIteratorRemoveNext(utlContainerIteratorT *iterator);
void *UtlContainerListIteratorRemoveCurrent(utlContainerIteratorT *iterator);

// Sorted container; compare nullptr compares the item pointers as unsigned numbers.
utlContainerT *UtlContainerSortedCreate(utlCompareFuncT compare);
void UtlContainerSortedDestroy(utlContainerT *container);
void UtlContainerSortedIteratorCreate(utlContainerIteratorT *iterator, utlContainerT *container,
                                      uint32_t direction);
void UtlContainerSortedIteratorRelease(utlContainerIteratorT *iterator);
uint32_t UtlContainerSortedCount(utlContainerT *container);
uint32_t UtlContainerSortedAdd(utlContainerT *container, void *item);
void *UtlContainerSortedGetByKey(utlContainerT *container, const void *key, utlCompareFuncT match);
void *UtlContainerSortedGetFirst(utlContainerT *container);
void *UtlContainerSortedGetLast(utlContainerT *container);
void *UtlContainerSortedIteratorNext(utlContainerIteratorT *iterator);
void *UtlContainerSortedGetNextByKey(utlContainerT *container, const void *key,
                                     utlCompareFuncT compare);
void *UtlContainerSortedRemoveByKey(utlContainerT *container, const void *key,
                                    utlCompareFuncT match);
void *UtlContainerSortedRemoveFirst(utlContainerT *container);
void *UtlContainerSortedRemoveLast(utlContainerT *container);
void *UtlContainerSortedIteratorRemoveNext(utlContainerIteratorT *iterator);
void *UtlContainerSortedIteratorRemoveCurrent(utlContainerIteratorT *iterator);

// The framework's key comparators: order by / match on an unsigned 32-bit
// key held in the item's first word (the key argument points at a uint32_t
// for the match form, at another item for the order form).
uint32_t UtlCompareFirstWord(const void *item, const void *otherItem);
uint32_t UtlMatchFirstWord(const void *item, const void *key);

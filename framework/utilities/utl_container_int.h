// The container object, its two implementations' slot tables and the node
// chain they share (module-private).
#pragma once

#include "utl_container.h"

// One node per item, in a circular doubly linked chain: the tail's next is
// the head and the head's previous is the tail.
struct utlContainerNodeT {
    utlContainerNodeT *next;
    utlContainerNodeT *previous;
    void *item;
};

struct utlTreeNodeT;

// The state both implementations keep; the list's state is exactly this.
// unindex, when set, takes a node out of the index an implementation keeps
// over the chain before the chain lets the node go.
struct utlContainerChainT {
    uint32_t count;
    utlContainerNodeT *head;
    utlContainerNodeT *tail;
    void (*unindex)(utlContainerChainT *chain, utlContainerNodeT *node);
    // Nodes the chain let go, kept (linked by next) for its next insertions:
    // a table whose items come and go, as handle tables' do, then allocates
    // nothing in the steady state. All nodes of one chain have one size.
    utlContainerNodeT *spare;
    uint32_t spareCount;
};

// The most nodes a chain keeps for reuse.
inline constexpr uint32_t UTL_CHAIN_SPARE_MAX = 8;

// A node of `size` bytes for the chain: a kept one, or a new one.
utlContainerNodeT *utlChainNodeTake(utlContainerChainT *chain, size_t size);
// Frees the nodes the chain keeps.
void utlChainSpareFree(utlContainerChainT *chain);

// The sorted container's chain with its compare and the root of the tree
// that indexes the chain's nodes in the same order.
struct utlSortedStateT : utlContainerChainT {
    utlCompareFuncT compare;
    utlTreeNodeT *root;
};

// The list implementation's operations, in table order.
struct utlListSlotsT {
    void (*iteratorCreate)(utlContainerIteratorT *, utlContainerT *, uint32_t);
    uint32_t (*count)(utlContainerT *);
    uint32_t (*insertAt)(utlContainerT *, void *, uint32_t);
    uint32_t (*addHead)(utlContainerT *, void *);
    uint32_t (*addTail)(utlContainerT *, void *);
    void *(*getAt)(utlContainerT *, uint32_t);
    void *(*getHead)(utlContainerT *);
    void *(*getTail)(utlContainerT *);
    void *(*iteratorNext)(utlContainerIteratorT *);
    void *(*removeAt)(utlContainerT *, uint32_t);
    void *(*removeHead)(utlContainerT *);
    void *(*removeTail)(utlContainerT *);
    void *(*iteratorRemoveNext)(utlContainerIteratorT *);
    void *(*iteratorRemoveCurrent)(utlContainerIteratorT *);
};

// The sorted implementation's operations, in table order.
struct utlSortedSlotsT {
    void (*iteratorCreate)(utlContainerIteratorT *, utlContainerT *, uint32_t);
    uint32_t (*count)(utlContainerT *);
    uint32_t (*add)(utlContainerT *, void *);
    void *(*getByKey)(utlContainerT *, const void *, utlCompareFuncT);
    void *(*getFirst)(utlContainerT *);
    void *(*getLast)(utlContainerT *);
    void *(*iteratorNext)(utlContainerIteratorT *);
    void *(*getNextByKey)(utlContainerT *, const void *, utlCompareFuncT);
    void *(*removeByKey)(utlContainerT *, const void *, utlCompareFuncT);
    void *(*removeFirst)(utlContainerT *);
    void *(*removeLast)(utlContainerT *);
    void *(*iteratorRemoveNext)(utlContainerIteratorT *);
    void *(*iteratorRemoveCurrent)(utlContainerIteratorT *);
};

// Exactly one of list and sorted is set.
struct utlContainerT {
    uint32_t kind;
    uint32_t busy;
    const utlListSlotsT *list;
    const utlSortedSlotsT *sorted;
    void (*destroy)(utlContainerT *);
    utlContainerChainT *state;
};

// Makes a container around a state record (both from the trapping heap).
utlContainerT *utlContainerCreate(const utlListSlotsT *list, const utlSortedSlotsT *sorted,
                                  utlContainerChainT *state);
// Frees the nodes still held, the state record and the container; items
// stay with their owners.
void utlContainerDestroy(utlContainerT *container);

// Chain operations. Link puts a node before `before`, or makes it the new
// tail when that is nullptr; insert does the same with a node it allocates
// from the trapping heap for the item.
void utlChainLink(utlContainerChainT *chain, utlContainerNodeT *node, utlContainerNodeT *before);
void utlChainInsert(utlContainerChainT *chain, void *item, utlContainerNodeT *before);
// Unindexes, unlinks and frees the node; returns its item.
void *utlChainRemove(utlContainerChainT *chain, utlContainerNodeT *node);
// The node at a 1-based position, nullptr outside 1..count.
utlContainerNodeT *utlChainNodeAt(const utlContainerChainT *chain, uint32_t position);

// The iterator operations of both implementations. Next and the removes are
// only called on an open iterator (the entry functions check).
void utlIteratorCreate(utlContainerIteratorT *iterator, utlContainerT *container,
                       uint32_t direction);
void utlIteratorRelease(utlContainerIteratorT *iterator);
void *utlIteratorNext(utlContainerIteratorT *iterator);
void *utlIteratorRemoveNext(utlContainerIteratorT *iterator);
void *utlIteratorRemoveCurrent(utlContainerIteratorT *iterator);

inline bool utlIteratorOpen(const utlContainerIteratorT *iterator)
{
    return iterator->state == UTL_ITERATOR_OPEN;
}

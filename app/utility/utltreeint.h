// The radix tree engine's private records and steps, shared by its files.
#pragma once

#include <cstdint>

#include "utlfree.h"
#include "utltree.h"

// A registered tree.
struct treeEngineTreeT {
    treeEngineNodeT *root;
    uint32_t nodeCount;       // glue nodes included
    uint32_t reserved;
    uint32_t module;
    uint32_t submodule;
    uint32_t keyLength;       // bytes
    treeEngineGetKeyT getKey;
    treeEngineCallbackT match;
    treeEngineCallbackT traverse;
    uint32_t reservedEnd;
};

// Iterator modes: the whole subtree under the start node, in pre-order.
inline constexpr uint32_t TREE_ENGINE_ITER_SUBTREE = 1;

// A walk in progress; every live iterator is on the engine's iterator list,
// so that deletions move it on.
struct treeEngineIterT {
    utlQueueT links;
    treeEngineNodeT *current;   // null once the walk has ended
    uint32_t mode;
    treeEngineNodeT *start;
    uint32_t minimumLength;     // the walk ends rather than climb above this prefix length
};

// The engine's state: the tree table (slot i holds index i + 1) and its free lists.
struct treeEngineStateT {
    treeEngineTreeT *trees[TREE_ENGINE_TREES_MAX];
    uint32_t treeCount;
    utlFreeListT treeList;
    utlFreeListT nodeList;
    utlFreeListT iterList;
    utlQueueT iterators;
};
extern treeEngineStateT treeEngine_g;

// Tree and node creation are refused while the pool is below buffer level 3.
bool treeEnginePoolLow();
// The tree with the index, or null (index outside 1..32 or empty slot).
treeEngineTreeT *treeEngineGet(uint32_t treeIndex);
// A cleared node of the prefix length, counted in the tree.
treeEngineNodeT *treeEngineNodeAlloc(treeEngineTreeT *tree, uint32_t prefixLength);
// Gives a node back and uncounts it.
void treeEngineNodeFree(treeEngineTreeT *tree, treeEngineNodeT *node);
// Sets the prefix length and the byte index and mask of the bit tested at the node.
void treeEngineNodeLengthSet(const treeEngineTreeT *tree, treeEngineNodeT *node, uint32_t prefixLength);
// The number of leading bits in which two keys agree, counted over at most `limit` bits.
uint32_t treeEngineKeyCompare(const uint8_t *a, const uint8_t *b, uint32_t limit);

// The key's bit tested at the node (0 for a full-length node).
inline bool treeEngineKeyBit(const treeEngineNodeT *node, const uint8_t *key) {
    return (key[node->byteIndex] & node->bitMask) != 0;
}
inline bool treeEngineNodeHasItems(const treeEngineNodeT *node) {
    return node->items.next != &node->items;
}
inline treeEngineNodeT *treeEngineChild(const treeEngineNodeT *node, bool one) {
    return one ? node->one : node->zero;
}

// Iterators of the traverse.
treeEngineIterT *treeEngineIterCreate(treeEngineNodeT *start, uint32_t minimumLength);
// Moves the iterator to the next node of its walk (null at the end).
void treeEngineIterNext(treeEngineIterT *iter);
// Moves every iterator standing on the node to its next node; called before
// the node leaves the tree.
void treeEngineIterFixup(treeEngineNodeT *node);
void treeEngineIterFree(treeEngineIterT *iter);

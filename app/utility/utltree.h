// Radix (Patricia) tree engine: prefix tables keyed by bit strings of up to
// 16 bytes, with exact look-up, longest-prefix match and whole-tree walks.
// Up to 32 trees, addressed by an index 1..32 and registered per module and
// submodule. The caller's records ("items") hang on a node's intrusive
// queue; the engine reads keys only through the tree's get-key callback.
#pragma once

#include <cstdint>

#include "utlprint.h"
#include "utlqueue.h"

inline constexpr uint32_t TREE_ENGINE_TREES_MAX = 32;
inline constexpr uint32_t TREE_ENGINE_KEY_BYTES_MAX = 16;

// Results of the tree operations.
inline constexpr uint32_t TREE_ENGINE_OK = 0;
inline constexpr uint32_t TREE_ENGINE_NO_ROOM = 1;        // table full or buffer pool low
inline constexpr uint32_t TREE_ENGINE_BAD_ARGUMENT = 2;   // null pointer, bad length, no callback
inline constexpr uint32_t TREE_ENGINE_NO_GET_KEY = 3;     // descriptor without a get-key callback
inline constexpr uint32_t TREE_ENGINE_NO_TREE = 6;        // no tree with that index
inline constexpr uint32_t TREE_ENGINE_NOT_FOUND = 7;
inline constexpr uint32_t TREE_ENGINE_KEY_DIFFERS = 8;    // the node found has another key
inline constexpr uint32_t TREE_ENGINE_NOT_EMPTY = 9;      // the tree still has nodes

// One prefix of a tree. Items are linked on `items` by the caller.
struct treeEngineNodeT {
    utlQueueT items;          // the caller's items; empty when it points at itself
    treeEngineNodeT *zero;    // subtree whose keys have 0 at this node's bit
    treeEngineNodeT *one;     // subtree whose keys have 1 at this node's bit
    treeEngineNodeT *parent;
    uint16_t prefixLength;    // leading key bits this node stands for
    uint8_t byteIndex;        // prefixLength / 8 (0 for a full-length prefix)
    uint8_t bitMask;          // 0x80 >> (prefixLength % 8) (0 for a full-length prefix)
    uint32_t reserved;
};

// Returns the key bytes of a node's items (called only for nodes with items).
using treeEngineGetKeyT = const uint8_t *(*)(treeEngineNodeT *node);
// Match and traverse callbacks: the walk stops when the result equals the stop value.
using treeEngineCallbackT = uint32_t (*)(treeEngineNodeT *node, uintptr_t argument);
// Prints a node's items to the handle; the result is compared with the stop value.
using treeEngineDumpT = uint32_t (*)(treeEngineNodeT *node, uintptr_t argument, utlPrintHandleT handle);

// What a tree is created from.
struct treeEngineDescT {
    uint32_t module;
    uint32_t submodule;
    uint32_t keyLength;                // key bytes, 1..16
    treeEngineGetKeyT getKey;          // required
    treeEngineCallbackT match;         // default of treeEngineMatch
    treeEngineCallbackT traverse;      // default of treeEngineTraverse
};

// Creates the engine's free lists and empties the tree table. Once at start-up.
void treeEngineInit();

// Registers a tree in the lowest free slot and returns its index; a module
// and submodule already registered get their existing index. 0, 1 table full
// or pool low, 2, 3.
uint32_t treeEngineCreate(const treeEngineDescT *desc, uint32_t *treeIndex);
// Releases an empty tree's slot: 0, 6, 9 while it has nodes.
uint32_t treeEngineDestroy(uint32_t treeIndex);

// Finds or creates the node of the prefix (prefixLength leading bits of key)
// and returns it in both out arguments; the caller then links an item on it
// (or deletes it) before the next operation on the tree. 0, 1, 2, 6.
uint32_t treeEngineAdd(uint32_t treeIndex, const uint8_t *key, uint32_t prefixLength,
                       treeEngineNodeT **node, treeEngineNodeT **nodeAlso);
// Exact prefix look-up: 0, 2, 6, 7 not present, 8 the node has another key.
uint32_t treeEngineFind(uint32_t treeIndex, const uint8_t *key, uint32_t prefixLength,
                        treeEngineNodeT **node, treeEngineNodeT **nodeAlso);
// Calls the callback (or the tree's default match callback) for every prefix
// holding items that covers key, longest first, until it returns stopValue.
// 0, 2, 6, 7 empty tree.
uint32_t treeEngineMatch(uint32_t treeIndex, const uint8_t *key, treeEngineCallbackT callback,
                         uintptr_t argument, uint32_t stopValue);
// Removes a node that holds no items and has fewer than two children, with a
// glue parent left with one child. The caller unlinks its item first. 0, 2, 6.
uint32_t treeEngineDelete(uint32_t treeIndex, treeEngineNodeT *node);
// Calls the callback (or the tree's default traverse callback) for every node,
// glue nodes included, in pre-order, until it returns stopValue. The callback
// may delete the node it is called for. 0, 2, 6, 7 empty tree.
uint32_t treeEngineTraverse(uint32_t treeIndex, treeEngineCallbackT callback, uintptr_t argument,
                            uint32_t stopValue);
// Prints the tree sideways, the items of each node through the dump callback. 0, 2, 6.
uint32_t treeEngineNodeDump(uint32_t treeIndex, treeEngineDumpT dump, uintptr_t argument,
                            uint32_t stopValue, utlPrintHandleT handle);
// The number of set bits in length bytes: 0, or 2 for a null pointer.
uint32_t treeEngineBitCount(const uint8_t *bytes, uint32_t length, uint32_t *count);
// Runs the engine's self-test, printing each step and its result to the handle.
void treeEngineSelfTest(utlPrintHandleT handle);

// Radix tree engine: the tree table, tree creation and the node records.
#include <bit>

#include "mono.h"
#include "utltreeint.h"

treeEngineStateT treeEngine_g;

bool treeEnginePoolLow() {
    return monoAppBufferFreeCountGet() < monoAppBufferLevel3Get();
}

namespace {

// The slot of the tree registered for module and submodule, or -1.
int treeEngineIndexFind(uint32_t module, uint32_t submodule) {
    for (uint32_t slot = 0; slot < TREE_ENGINE_TREES_MAX; slot++) {
        const treeEngineTreeT *tree = treeEngine_g.trees[slot];
        if (tree != nullptr && tree->module == module && tree->submodule == submodule) {
            return static_cast<int>(slot);
        }
    }
    return -1;
}

}  // namespace

void treeEngineInit() {
    utlFreeListCreateReserved(&treeEngine_g.treeList, sizeof(treeEngineTreeT));
    utlFreeListCreateReserved(&treeEngine_g.nodeList, sizeof(treeEngineNodeT));
    utlFreeListCreate(&treeEngine_g.iterList, sizeof(treeEngineIterT));
    for (treeEngineTreeT *&tree : treeEngine_g.trees) {
        tree = nullptr;
    }
    treeEngine_g.treeCount = 0;
    utlQueueInit(&treeEngine_g.iterators);
}

treeEngineTreeT *treeEngineGet(uint32_t treeIndex) {
    if (treeIndex < 1 || treeIndex > TREE_ENGINE_TREES_MAX) {
        return nullptr;
    }
    return treeEngine_g.trees[treeIndex - 1];
}

uint32_t treeEngineCreate(const treeEngineDescT *desc, uint32_t *treeIndex) {
    if (desc == nullptr || treeIndex == nullptr) {
        return TREE_ENGINE_BAD_ARGUMENT;
    }
    if (treeEngine_g.treeCount >= TREE_ENGINE_TREES_MAX) {
        return TREE_ENGINE_NO_ROOM;
    }
    int existing = treeEngineIndexFind(desc->module, desc->submodule);
    if (existing >= 0) {
        *treeIndex = static_cast<uint32_t>(existing) + 1;
        return TREE_ENGINE_OK;
    }
    if (treeEnginePoolLow()) {
        return TREE_ENGINE_NO_ROOM;
    }
    if (desc->getKey == nullptr) {
        return TREE_ENGINE_NO_GET_KEY;
    }
    if (desc->keyLength < 1 || desc->keyLength > TREE_ENGINE_KEY_BYTES_MAX) {
        return TREE_ENGINE_BAD_ARGUMENT;
    }
    uint32_t slot = 0;
    while (treeEngine_g.trees[slot] != nullptr) {
        slot++;
    }
    auto *tree = static_cast<treeEngineTreeT *>(utlFreeListGetZeroed(&treeEngine_g.treeList));
    tree->module = desc->module;
    tree->submodule = desc->submodule;
    tree->keyLength = desc->keyLength;
    tree->getKey = desc->getKey;
    tree->match = desc->match;
    tree->traverse = desc->traverse;
    treeEngine_g.trees[slot] = tree;
    treeEngine_g.treeCount++;
    *treeIndex = slot + 1;
    return TREE_ENGINE_OK;
}

uint32_t treeEngineDestroy(uint32_t treeIndex) {
    treeEngineTreeT *tree = treeEngineGet(treeIndex);
    if (tree == nullptr) {
        return TREE_ENGINE_NO_TREE;
    }
    if (tree->nodeCount != 0 || tree->root != nullptr) {
        return TREE_ENGINE_NOT_EMPTY;
    }
    // The slot is released so that the 32-slot table does not fill up with
    // trees that no longer exist.
    treeEngine_g.trees[treeIndex - 1] = nullptr;
    treeEngine_g.treeCount--;
    utlFreeListPut(&treeEngine_g.treeList, tree);
    return TREE_ENGINE_OK;
}

treeEngineNodeT *treeEngineNodeAlloc(treeEngineTreeT *tree, uint32_t prefixLength) {
    auto *node = static_cast<treeEngineNodeT *>(utlFreeListGetZeroed(&treeEngine_g.nodeList));
    utlQueueInitNoLock(&node->items);
    treeEngineNodeLengthSet(tree, node, prefixLength);
    tree->nodeCount++;
    return node;
}

void treeEngineNodeFree(treeEngineTreeT *tree, treeEngineNodeT *node) {
    tree->nodeCount--;
    utlFreeListPut(&treeEngine_g.nodeList, node);
}

void treeEngineNodeLengthSet(const treeEngineTreeT *tree, treeEngineNodeT *node, uint32_t prefixLength) {
    node->prefixLength = static_cast<uint16_t>(prefixLength);
    if (prefixLength == tree->keyLength * 8) {
        node->byteIndex = 0;
        node->bitMask = 0;
    } else {
        node->byteIndex = static_cast<uint8_t>(prefixLength / 8);
        node->bitMask = static_cast<uint8_t>(0x80u >> (prefixLength % 8));
    }
}

uint32_t treeEngineKeyCompare(const uint8_t *a, const uint8_t *b, uint32_t limit) {
    uint32_t equal = 0;
    for (uint32_t byte = 0; equal < limit; byte++) {
        uint8_t difference = static_cast<uint8_t>(a[byte] ^ b[byte]);
        if (difference != 0) {
            equal += static_cast<uint32_t>(std::countl_zero(difference));
            break;
        }
        equal += 8;
    }
    return equal < limit ? equal : limit;
}

uint32_t treeEngineBitCount(const uint8_t *bytes, uint32_t length, uint32_t *count) {
    if (bytes == nullptr || count == nullptr) {
        return TREE_ENGINE_BAD_ARGUMENT;
    }
    uint32_t bits = 0;
    for (uint32_t i = 0; i < length; i++) {
        bits += static_cast<uint32_t>(std::popcount(bytes[i]));
    }
    *count = bits;
    return TREE_ENGINE_OK;
}

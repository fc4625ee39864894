// Radix tree engine: adding, finding, matching and deleting prefixes.
#include "utltreeint.h"

namespace {

// Deepest possible path: one node per prefix length 0..128, and a spare.
constexpr uint32_t TREE_ENGINE_PATH_MAX = TREE_ENGINE_KEY_BYTES_MAX * 8 + 2;

void treeEngineChildSet(treeEngineNodeT *parent, bool one, treeEngineNodeT *child) {
    if (one) {
        parent->one = child;
    } else {
        parent->zero = child;
    }
    child->parent = parent;
}

// Puts `replacement` where `node` hangs (under its parent, or as the root);
// a null replacement just unhooks the node.
void treeEngineNodeReplace(treeEngineTreeT *tree, treeEngineNodeT *node, treeEngineNodeT *replacement) {
    treeEngineNodeT *parent = node->parent;
    if (replacement != nullptr) {
        replacement->parent = parent;
    }
    if (parent == nullptr) {
        tree->root = replacement;
    } else if (parent->zero == node) {
        parent->zero = replacement;
    } else {
        parent->one = replacement;
    }
}

// Removes a node with one child: the child takes its place.
void treeEngineNodeSplice(treeEngineTreeT *tree, treeEngineNodeT *node) {
    treeEngineIterFixup(node);
    treeEngineNodeT *child = node->zero != nullptr ? node->zero : node->one;
    treeEngineNodeReplace(tree, node, child);
    treeEngineNodeFree(tree, node);
}

// Removes a leaf, and its parent when that is a glue node left with one child.
void treeEngineLeafRemove(treeEngineTreeT *tree, treeEngineNodeT *leaf) {
    treeEngineIterFixup(leaf);
    treeEngineNodeT *parent = leaf->parent;
    treeEngineNodeReplace(tree, leaf, nullptr);
    treeEngineNodeFree(tree, leaf);
    if (parent != nullptr && !treeEngineNodeHasItems(parent) &&
        (parent->zero == nullptr) != (parent->one == nullptr)) {
        treeEngineNodeSplice(tree, parent);
    }
}

// Descends from the root along the key's bits to the first node holding
// items at or below the prefix length (or where a child is missing).
treeEngineNodeT *treeEngineAddDescend(const treeEngineTreeT *tree, const uint8_t *key, uint32_t prefixLength) {
    treeEngineNodeT *node = tree->root;
    while (node->prefixLength < prefixLength || !treeEngineNodeHasItems(node)) {
        treeEngineNodeT *child = treeEngineChild(node, treeEngineKeyBit(node, key));
        if (child == nullptr) {
            break;
        }
        node = child;
    }
    return node;
}

// The checks add and find share: the arguments, the tree (in *tree) and a
// prefix length within the tree's key.
uint32_t treeEnginePrefixArgsCheck(uint32_t treeIndex, const uint8_t *key, uint32_t prefixLength,
                                   treeEngineNodeT **node, treeEngineNodeT **nodeAlso, treeEngineTreeT **tree) {
    if (key == nullptr || node == nullptr || nodeAlso == nullptr) {
        return TREE_ENGINE_BAD_ARGUMENT;
    }
    *tree = treeEngineGet(treeIndex);
    if (*tree == nullptr) {
        return TREE_ENGINE_NO_TREE;
    }
    if (prefixLength > (*tree)->keyLength * 8) {
        return TREE_ENGINE_BAD_ARGUMENT;
    }
    return TREE_ENGINE_OK;
}

}  // namespace

uint32_t treeEngineAdd(uint32_t treeIndex, const uint8_t *key, uint32_t prefixLength,
                       treeEngineNodeT **node, treeEngineNodeT **nodeAlso) {
    treeEngineTreeT *tree = nullptr;
    const uint32_t checked = treeEnginePrefixArgsCheck(treeIndex, key, prefixLength, node, nodeAlso, &tree);
    if (checked != TREE_ENGINE_OK) {
        return checked;
    }
    if (treeEnginePoolLow()) {
        return TREE_ENGINE_NO_ROOM;
    }
    if (tree->root == nullptr) {
        tree->root = treeEngineNodeAlloc(tree, prefixLength);
        *node = *nodeAlso = tree->root;
        return TREE_ENGINE_OK;
    }
    treeEngineNodeT *reached = treeEngineAddDescend(tree, key, prefixLength);
    // Only a node that never received an item lacks a key to compare with.
    if (!treeEngineNodeHasItems(reached)) {
        return TREE_ENGINE_BAD_ARGUMENT;
    }
    const uint8_t *reachedKey = tree->getKey(reached);
    if (reachedKey == nullptr) {
        return TREE_ENGINE_BAD_ARGUMENT;
    }
    uint32_t limit = prefixLength < reached->prefixLength ? prefixLength : reached->prefixLength;
    uint32_t differ = treeEngineKeyCompare(key, reachedKey, limit);

    // The highest node on the path whose prefix reaches the first differing bit.
    treeEngineNodeT *at = reached;
    while (at->parent != nullptr && at->parent->prefixLength >= differ) {
        at = at->parent;
    }
    if (differ == prefixLength && at->prefixLength == prefixLength) {
        *node = *nodeAlso = at;
        return TREE_ENGINE_OK;
    }

    // Every key under `at` agrees with reachedKey on at's prefix, so its
    // bits stand for at's own key below that length.
    treeEngineNodeT *added = treeEngineNodeAlloc(tree, prefixLength);
    if (at->prefixLength == differ) {
        treeEngineChildSet(at, treeEngineKeyBit(at, key), added);
    } else if (differ == prefixLength) {
        treeEngineNodeReplace(tree, at, added);
        treeEngineChildSet(added, treeEngineKeyBit(added, reachedKey), at);
    } else {
        treeEngineNodeT *glue = treeEngineNodeAlloc(tree, differ);
        treeEngineNodeReplace(tree, at, glue);
        treeEngineChildSet(glue, treeEngineKeyBit(glue, key), added);
        treeEngineChildSet(glue, treeEngineKeyBit(glue, reachedKey), at);
    }
    *node = *nodeAlso = added;
    return TREE_ENGINE_OK;
}

uint32_t treeEngineFind(uint32_t treeIndex, const uint8_t *key, uint32_t prefixLength,
                        treeEngineNodeT **node, treeEngineNodeT **nodeAlso) {
    treeEngineTreeT *tree = nullptr;
    const uint32_t checked = treeEnginePrefixArgsCheck(treeIndex, key, prefixLength, node, nodeAlso, &tree);
    if (checked != TREE_ENGINE_OK) {
        return checked;
    }
    treeEngineNodeT *at = tree->root;
    while (at != nullptr && at->prefixLength < prefixLength) {
        at = treeEngineChild(at, treeEngineKeyBit(at, key));
    }
    if (at == nullptr || at->prefixLength != prefixLength || !treeEngineNodeHasItems(at)) {
        return TREE_ENGINE_NOT_FOUND;
    }
    const uint8_t *atKey = tree->getKey(at);
    if (atKey == nullptr || treeEngineKeyCompare(key, atKey, prefixLength) < prefixLength) {
        return TREE_ENGINE_KEY_DIFFERS;
    }
    *node = *nodeAlso = at;
    return TREE_ENGINE_OK;
}

uint32_t treeEngineMatch(uint32_t treeIndex, const uint8_t *key, treeEngineCallbackT callback,
                         uintptr_t argument, uint32_t stopValue) {
    if (key == nullptr) {
        return TREE_ENGINE_BAD_ARGUMENT;
    }
    treeEngineTreeT *tree = treeEngineGet(treeIndex);
    if (tree == nullptr) {
        return TREE_ENGINE_NO_TREE;
    }
    if (callback == nullptr) {
        callback = tree->match;
    }
    if (callback == nullptr) {
        return TREE_ENGINE_BAD_ARGUMENT;
    }
    if (tree->root == nullptr) {
        return TREE_ENGINE_NOT_FOUND;
    }
    // The nodes with items on the key's path, shortest prefix first.
    treeEngineNodeT *path[TREE_ENGINE_PATH_MAX];
    uint32_t count = 0;
    for (treeEngineNodeT *at = tree->root; at != nullptr;) {
        if (treeEngineNodeHasItems(at)) {
            path[count++] = at;
        }
        if (at->bitMask == 0) {
            break;
        }
        at = treeEngineChild(at, treeEngineKeyBit(at, key));
    }
    if (count == 0) {
        return TREE_ENGINE_OK;
    }
    // The path skipped bits; the deepest key tells how far the key really matches.
    treeEngineNodeT *deepest = path[count - 1];
    const uint8_t *deepestKey = tree->getKey(deepest);
    if (deepestKey == nullptr) {
        return TREE_ENGINE_OK;
    }
    uint32_t common = treeEngineKeyCompare(key, deepestKey, deepest->prefixLength);
    while (count > 0 && path[count - 1]->prefixLength > common) {
        count--;
    }
    while (count > 0) {
        count--;
        if (callback(path[count], argument) == stopValue) {
            break;
        }
    }
    return TREE_ENGINE_OK;
}

uint32_t treeEngineDelete(uint32_t treeIndex, treeEngineNodeT *node) {
    if (node == nullptr) {
        return TREE_ENGINE_BAD_ARGUMENT;
    }
    treeEngineTreeT *tree = treeEngineGet(treeIndex);
    if (tree == nullptr) {
        return TREE_ENGINE_NO_TREE;
    }
    if (treeEngineNodeHasItems(node) || (node->zero != nullptr && node->one != nullptr)) {
        return TREE_ENGINE_OK;
    }
    if (node->zero == nullptr && node->one == nullptr) {
        treeEngineLeafRemove(tree, node);
    } else {
        treeEngineNodeSplice(tree, node);
    }
    return TREE_ENGINE_OK;
}

// The balanced index of a sorted container (module-private): an AVL tree
// over the container's chain nodes. The chain keeps the order the iterators
// walk; the tree finds an insertion position or a key in O(log n).
#pragma once

#include <cstdint>
#include <cstring>

#include "utl_container_int.h"

// A sorted container's node: the chain node first, so that the chain, the
// iterators and the frees see an ordinary node.
struct utlTreeNodeT {
    utlContainerNodeT link;
    utlTreeNodeT *parent;
    utlTreeNodeT *left;
    utlTreeNodeT *right;
    int32_t height;  // of the subtree rooted here; a leaf is 1
};

inline utlTreeNodeT *utlTreeNodeOf(utlContainerNodeT *node)
{
    return reinterpret_cast<utlTreeNodeT *>(node);
}

// Enters the node (its item set) where the chain's ordered insertion puts
// it: before the first item on which compare(item, new item) is not
// UTL_COMPARE_LESS. Returns that item's node, before which the node goes in
// the chain, or nullptr when it goes last.
utlTreeNodeT *utlTreeInsert(utlTreeNodeT **root, utlTreeNodeT *node, utlCompareFuncT compare);
// Takes the node out of the tree (not out of the chain).
void utlTreeRemove(utlTreeNodeT **root, utlTreeNodeT *node);
// The first node in order on which compare(item, key) is not
// UTL_COMPARE_LESS, nullptr when there is none. Valid for the compare the
// tree is ordered by: the items it calls less form a prefix of the order.
utlTreeNodeT *utlTreeLowerBound(utlTreeNodeT *root, const void *key, utlCompareFuncT compare);
// An item's first word, the key of a tree ordered by UtlCompareFirstWord.
inline uint32_t utlTreeFirstWord(const void *item)
{
    uint32_t word = 0;
    std::memcpy(&word, item, sizeof(word));
    return word;
}
// utlTreeLowerBound for a tree ordered by UtlCompareFirstWord, with a key
// word. Inline: every handle look-up of the framework descends here.
inline utlTreeNodeT *utlTreeLowerBoundWord(utlTreeNodeT *root, uint32_t key)
{
    utlTreeNodeT *found = nullptr;
    while (root != nullptr) {
        if (utlTreeFirstWord(root->link.item) < key) {
            root = root->right;
        } else {
            found = root;
            root = root->left;
        }
    }
    return found;
}

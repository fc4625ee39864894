// The AVL tree under the sorted container. Nodes never move in memory and
// keep their items: iterators and callers holding a node stay valid while
// the tree rotates around them.
#include <algorithm>

#include "utl_container_tree.h"

namespace {

int32_t utlTreeHeight_f(const utlTreeNodeT *node)
{
    return node != nullptr ? node->height : 0;
}

void utlTreeHeightFix_f(utlTreeNodeT *node)
{
    node->height = 1 + std::max(utlTreeHeight_f(node->left), utlTreeHeight_f(node->right));
}

// Points the link that held `from` (its parent's, or the root) at `to`.
void utlTreeReplace_f(utlTreeNodeT **root, utlTreeNodeT *parent, utlTreeNodeT *from,
                      utlTreeNodeT *to)
{
    if (parent == nullptr)
        *root = to;
    else if (parent->left == from)
        parent->left = to;
    else
        parent->right = to;
    if (to != nullptr)
        to->parent = parent;
}

utlTreeNodeT *utlTreeRotateLeft_f(utlTreeNodeT **root, utlTreeNodeT *node)
{
    utlTreeNodeT *pivot = node->right;
    utlTreeReplace_f(root, node->parent, node, pivot);
    node->right = pivot->left;
    if (node->right != nullptr)
        node->right->parent = node;
    pivot->left = node;
    node->parent = pivot;
    utlTreeHeightFix_f(node);
    utlTreeHeightFix_f(pivot);
    return pivot;
}

utlTreeNodeT *utlTreeRotateRight_f(utlTreeNodeT **root, utlTreeNodeT *node)
{
    utlTreeNodeT *pivot = node->left;
    utlTreeReplace_f(root, node->parent, node, pivot);
    node->left = pivot->right;
    if (node->left != nullptr)
        node->left->parent = node;
    pivot->right = node;
    node->parent = pivot;
    utlTreeHeightFix_f(node);
    utlTreeHeightFix_f(pivot);
    return pivot;
}

// Restores heights and balance from `node` up to the root; stops early once
// a balanced subtree kept its height, since nothing above it changed.
void utlTreeRebalance_f(utlTreeNodeT **root, utlTreeNodeT *node)
{
    while (node != nullptr) {
        const int32_t heightBefore = node->height;
        const int32_t balance = utlTreeHeight_f(node->left) - utlTreeHeight_f(node->right);
        if (balance > 1) {
            if (utlTreeHeight_f(node->left->left) < utlTreeHeight_f(node->left->right))
                utlTreeRotateLeft_f(root, node->left);
            node = utlTreeRotateRight_f(root, node);
        } else if (balance < -1) {
            if (utlTreeHeight_f(node->right->right) < utlTreeHeight_f(node->right->left))
                utlTreeRotateRight_f(root, node->right);
            node = utlTreeRotateLeft_f(root, node);
        } else {
            utlTreeHeightFix_f(node);
            if (node->height == heightBefore)
                return;
        }
        node = node->parent;
    }
}

}  // namespace

utlTreeNodeT *utlTreeInsert(utlTreeNodeT **root, utlTreeNodeT *node, utlCompareFuncT compare)
{
    // The last node the descent passed on its left is the new node's
    // successor in order.
    utlTreeNodeT *parent = nullptr;
    utlTreeNodeT *successor = nullptr;
    utlTreeNodeT **link = root;
    while (*link != nullptr) {
        parent = *link;
        if (compare(parent->link.item, node->link.item) == UTL_COMPARE_LESS) {
            link = &parent->right;
        } else {
            successor = parent;
            link = &parent->left;
        }
    }
    node->parent = parent;
    node->left = nullptr;
    node->right = nullptr;
    node->height = 1;
    *link = node;
    utlTreeRebalance_f(root, parent);
    return successor;
}

void utlTreeRemove(utlTreeNodeT **root, utlTreeNodeT *node)
{
    utlTreeNodeT *start = node->parent;
    if (node->left == nullptr || node->right == nullptr) {
        utlTreeReplace_f(root, start, node, node->left != nullptr ? node->left : node->right);
    } else {
        // The successor, leftmost of the right subtree, takes the node's place.
        utlTreeNodeT *successor = node->right;
        while (successor->left != nullptr)
            successor = successor->left;
        if (successor->parent == node) {
            start = successor;
        } else {
            start = successor->parent;
            utlTreeReplace_f(root, start, successor, successor->right);
            successor->right = node->right;
            successor->right->parent = successor;
        }
        successor->left = node->left;
        successor->left->parent = successor;
        successor->height = node->height;
        utlTreeReplace_f(root, node->parent, node, successor);
    }
    utlTreeRebalance_f(root, start);
}

utlTreeNodeT *utlTreeLowerBound(utlTreeNodeT *root, const void *key, utlCompareFuncT compare)
{
    utlTreeNodeT *found = nullptr;
    while (root != nullptr) {
        if (compare(root->link.item, key) == UTL_COMPARE_LESS) {
            root = root->right;
        } else {
            found = root;
            root = root->left;
        }
    }
    return found;
}

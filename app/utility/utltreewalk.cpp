// Radix tree engine: iterators, the whole-tree walk and the tree dump.
#include "utltreeint.h"

namespace {

// Trees larger than this are not drawn.
constexpr uint32_t TREE_ENGINE_DUMP_NODES_MAX = 300;
// Columns of indentation per depth level of the drawing.
constexpr uint32_t TREE_ENGINE_DUMP_INDENT = 3;
constexpr uint32_t TREE_ENGINE_DUMP_DEPTH_MAX = TREE_ENGINE_KEY_BYTES_MAX * 8 + 2;

// The node after `node` in pre-order (node, zero subtree, one subtree),
// without climbing to a prefix shorter than the minimum; null at the end.
treeEngineNodeT *treeEngineNextOf(treeEngineNodeT *node, uint32_t minimumLength) {
    if (node->zero != nullptr) {
        return node->zero;
    }
    if (node->one != nullptr) {
        return node->one;
    }
    for (;;) {
        treeEngineNodeT *parent = node->parent;
        if (parent == nullptr || parent->prefixLength < minimumLength) {
            return nullptr;
        }
        if (node == parent->zero && parent->one != nullptr) {
            return parent->one;
        }
        node = parent;
    }
}

// States of a node on the dump's stack.
enum class treeEngineDumpStepT : uint8_t { ONE_SIDE, LINE, ZERO_SIDE, DONE };

struct treeEngineDumpFrameT {
    treeEngineNodeT *node;
    treeEngineDumpStepT step;
    bool one;  // the node is its parent's one child
};

}  // namespace

treeEngineIterT *treeEngineIterCreate(treeEngineNodeT *start, uint32_t minimumLength) {
    auto *iter = static_cast<treeEngineIterT *>(utlFreeListGetZeroed(&treeEngine_g.iterList));
    iter->current = start;
    iter->mode = TREE_ENGINE_ITER_SUBTREE;
    iter->start = start;
    iter->minimumLength = minimumLength;
    utlQueueAppend(&treeEngine_g.iterators, &iter->links);
    return iter;
}

void treeEngineIterNext(treeEngineIterT *iter) {
    if (iter->current != nullptr) {
        iter->current = treeEngineNextOf(iter->current, iter->minimumLength);
    }
}

void treeEngineIterFixup(treeEngineNodeT *node) {
    for (utlQueueT *link = treeEngine_g.iterators.next; link != &treeEngine_g.iterators; link = link->next) {
        auto *iter = reinterpret_cast<treeEngineIterT *>(link);
        if (iter->current == node) {
            treeEngineIterNext(iter);
        }
    }
}

void treeEngineIterFree(treeEngineIterT *iter) {
    utlQueueRemove(&iter->links);
    utlFreeListPut(&treeEngine_g.iterList, iter);
}

uint32_t treeEngineTraverse(uint32_t treeIndex, treeEngineCallbackT callback, uintptr_t argument,
                            uint32_t stopValue) {
    treeEngineTreeT *tree = treeEngineGet(treeIndex);
    if (tree == nullptr) {
        return TREE_ENGINE_NO_TREE;
    }
    if (tree->root == nullptr) {
        return TREE_ENGINE_NOT_FOUND;
    }
    if (callback == nullptr) {
        callback = tree->traverse;
    }
    if (callback == nullptr) {
        return TREE_ENGINE_BAD_ARGUMENT;
    }
    treeEngineIterT *iter = treeEngineIterCreate(tree->root, 0);
    while (iter->current != nullptr) {
        treeEngineNodeT *node = iter->current;
        if (callback(node, argument) == stopValue) {
            break;
        }
        // A callback that deleted its node has already moved the iterator on.
        if (iter->current == node) {
            treeEngineIterNext(iter);
        }
    }
    treeEngineIterFree(iter);
    return TREE_ENGINE_OK;
}

uint32_t treeEngineNodeDump(uint32_t treeIndex, treeEngineDumpT dump, uintptr_t argument,
                            uint32_t stopValue, utlPrintHandleT handle) {
    if (dump == nullptr) {
        return TREE_ENGINE_BAD_ARGUMENT;
    }
    treeEngineTreeT *tree = treeEngineGet(treeIndex);
    if (tree == nullptr) {
        return TREE_ENGINE_NO_TREE;
    }
    utlPrint(handle, "\r\n\r\nRadix tree    treeIndex=%u   module=%u   submodule=%u   inodes: %u\r\n\r\n",
             treeIndex, tree->module, tree->submodule, tree->nodeCount);
    if (tree->root == nullptr) {
        utlPrint(handle, " (empty)\r\n\r\n");
        return TREE_ENGINE_OK;
    }
    if (tree->nodeCount > TREE_ENGINE_DUMP_NODES_MAX) {
        utlPrint(handle, " too big\r\n\r\n");
        return TREE_ENGINE_OK;
    }

    // Drawn sideways: one subtree above its node, zero subtree below. The
    // column of a node joins it to its parent with "|" while lines between
    // the two are printed.
    char indent[TREE_ENGINE_DUMP_DEPTH_MAX * TREE_ENGINE_DUMP_INDENT + 1];
    for (char &column : indent) {
        column = ' ';
    }
    indent[sizeof(indent) - 1] = '\0';
    treeEngineDumpFrameT stack[TREE_ENGINE_DUMP_DEPTH_MAX];
    uint32_t depth = 0;
    stack[0] = {tree->root, treeEngineDumpStepT::ONE_SIDE, false};
    for (;;) {
        treeEngineDumpFrameT &frame = stack[depth];
        treeEngineNodeT *node = frame.node;
        char &column = indent[depth * TREE_ENGINE_DUMP_INDENT];
        if (frame.step == treeEngineDumpStepT::ONE_SIDE) {
            frame.step = treeEngineDumpStepT::LINE;
            if (node->one != nullptr) {
                indent[(depth + 1) * TREE_ENGINE_DUMP_INDENT] = ' ';
                stack[++depth] = {node->one, treeEngineDumpStepT::ONE_SIDE, true};
            }
        } else if (frame.step == treeEngineDumpStepT::LINE) {
            frame.step = treeEngineDumpStepT::ZERO_SIDE;
            utlPrint(handle, "%d\t%w+-%d+-->", static_cast<uint32_t>(node->prefixLength), 3, indent,
                     static_cast<int32_t>(depth * TREE_ENGINE_DUMP_INDENT),
                     static_cast<uint32_t>(node->prefixLength), 3);
            uint32_t result = dump(node, argument, handle);
            utlPrint(handle, "\r\n");
            if (result == stopValue) {
                break;
            }
            if (depth > 0) {
                column = frame.one ? '|' : ' ';
            }
        } else if (frame.step == treeEngineDumpStepT::ZERO_SIDE) {
            frame.step = treeEngineDumpStepT::DONE;
            if (node->zero != nullptr) {
                indent[(depth + 1) * TREE_ENGINE_DUMP_INDENT] = '|';
                stack[++depth] = {node->zero, treeEngineDumpStepT::ONE_SIDE, false};
            }
        } else if (depth == 0) {
            break;
        } else {
            depth--;
        }
    }
    utlPrint(handle, "\r\n");
    return TREE_ENGINE_OK;
}

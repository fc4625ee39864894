// The sorted container: items kept in the order of a compare callback,
// newest first among equals. The chain holds the order; a balanced tree over
// the chain's nodes finds positions and keys in O(log n).
#include <cstdint>

#include "utl_container_int.h"
#include "utl_container_tree.h"
#include "utl_memory.h"

static utlSortedStateT *utlSortedState_f(utlContainerT *container)
{
    return static_cast<utlSortedStateT *>(container->state);
}

static bool utlSortedBusy_f(const utlContainerT *container)
{
    return container->busy != 0;
}

// The compare of a container created without one: item pointers as numbers.
static uint32_t utlSortedComparePointers_f(const void *item, const void *key)
{
    const auto left = reinterpret_cast<uintptr_t>(item);
    const auto right = reinterpret_cast<uintptr_t>(key);
    if (left == right)
        return UTL_COMPARE_EQUAL;
    return left > right ? UTL_COMPARE_GREATER : UTL_COMPARE_LESS;
}

static utlCompareFuncT utlSortedCallback_f(utlContainerT *container, utlCompareFuncT given)
{
    return given != nullptr ? given : utlSortedState_f(container)->compare;
}

static void utlSortedUnindex_f(utlContainerChainT *chain, utlContainerNodeT *node)
{
    utlTreeRemove(&static_cast<utlSortedStateT *>(chain)->root, utlTreeNodeOf(node));
}

// The first node, from the head, on which callback(item, key) is a match,
// walking the chain.
static utlContainerNodeT *utlSortedWalk_f(const utlSortedStateT *state, const void *key,
                                          utlCompareFuncT callback)
{
    utlContainerNodeT *node = state->head;
    for (uint32_t index = 0; index < state->count; ++index, node = node->next) {
        if (callback(node->item, key) == UTL_COMPARE_EQUAL)
            return node;
    }
    return nullptr;
}

// Which callbacks order the items as the container does, so that the tree
// answers for them: the container's own compare, and the first-word match
// on a container ordered by the first word. Such a callback calls a prefix
// of the chain less and the equal items follow it, so the first item from
// the head on which it is equal or greater is the leftmost node of the
// tree that is not less than the key. Any other callback is walked.
enum class utlSortedOrderT { None, Compare, FirstWord };

static utlSortedOrderT utlSortedOrder_f(const utlSortedStateT *state, utlCompareFuncT callback)
{
    if (callback == state->compare)
        return utlSortedOrderT::Compare;
    if (callback == UtlMatchFirstWord && state->compare == UtlCompareFirstWord)
        return utlSortedOrderT::FirstWord;
    return utlSortedOrderT::None;
}

// The node of the first item, from the head, whose first word is `word`,
// in a container ordered by the first word.
static utlContainerNodeT *utlSortedFindWord_f(const utlSortedStateT *state, uint32_t word)
{
    utlTreeNodeT *bound = utlTreeLowerBoundWord(state->root, word);
    return bound != nullptr && utlTreeFirstWord(bound->link.item) == word ? &bound->link
                                                                          : nullptr;
}

// The first node, from the head, on which callback(item, key) is a match.
// Only the answer counts, not which items the callback is shown on the way,
// so an ordered callback is answered from the tree.
static utlContainerNodeT *utlSortedFind_f(utlContainerT *container, const void *key,
                                          utlCompareFuncT callback)
{
    const utlSortedStateT *state = utlSortedState_f(container);
    switch (utlSortedOrder_f(state, callback)) {
    case utlSortedOrderT::FirstWord:
        return utlSortedFindWord_f(state, *static_cast<const uint32_t *>(key));
    case utlSortedOrderT::Compare: {
        utlTreeNodeT *bound = utlTreeLowerBound(state->root, key, callback);
        if (bound == nullptr)
            return nullptr;
        const uint32_t result = callback(bound->link.item, key);
        if (result == UTL_COMPARE_EQUAL)
            return &bound->link;
        // A greater item first: no equal one further on. Any other answer
        // is a compare that does not order, which the walk serves.
        if (result == UTL_COMPARE_GREATER)
            return nullptr;
        break;
    }
    case utlSortedOrderT::None:
        break;
    }
    return utlSortedWalk_f(state, key, callback);
}

static uint32_t utlSortedCount_f(utlContainerT *container)
{
    return utlSortedState_f(container)->count;
}

// Goes before the first item that is not less than it, so the newest of
// equal items comes first and an item greater than all becomes the tail:
// the tree's descent finds that item without walking the chain.
static uint32_t utlSortedAdd_f(utlContainerT *container, void *item)
{
    if (utlSortedBusy_f(container))
        return UTL_CONTAINER_STATUS_BUSY;
    utlSortedStateT *state = utlSortedState_f(container);
    auto *node = reinterpret_cast<utlTreeNodeT *>(utlChainNodeTake(state, sizeof(utlTreeNodeT)));
    node->link.item = item;
    utlTreeNodeT *before = utlTreeInsert(&state->root, node, state->compare);
    utlChainLink(state, &node->link, before != nullptr ? &before->link : nullptr);
    return UTL_CONTAINER_STATUS_OK;
}

static void *utlSortedGetByKey_f(utlContainerT *container, const void *key, utlCompareFuncT match)
{
    utlContainerNodeT *node = utlSortedFind_f(container, key, utlSortedCallback_f(container, match));
    return node != nullptr ? node->item : nullptr;
}

static void *utlSortedGetFirst_f(utlContainerT *container)
{
    utlContainerNodeT *head = utlSortedState_f(container)->head;
    return head != nullptr ? head->item : nullptr;
}

static void *utlSortedGetLast_f(utlContainerT *container)
{
    utlContainerNodeT *tail = utlSortedState_f(container)->tail;
    return tail != nullptr ? tail->item : nullptr;
}

// What the walk from the head answers at `node`, the first item on which
// the callback is greater or equal: that item, or for an equal one the item
// after it (none after the tail).
static void *utlSortedNextAt_f(const utlSortedStateT *state, const utlContainerNodeT *node,
                               uint32_t result)
{
    if (result == UTL_COMPARE_GREATER)
        return node->item;
    return node == state->tail ? nullptr : node->next->item;
}

// The first item greater than the key; an equal item met first gives the
// item after it (none after the tail). An ordered callback meets that
// first greater or equal item at the tree's lower bound.
static void *utlSortedGetNextByKey_f(utlContainerT *container, const void *key,
                                     utlCompareFuncT compare)
{
    const utlCompareFuncT callback = utlSortedCallback_f(container, compare);
    const utlSortedStateT *state = utlSortedState_f(container);
    utlTreeNodeT *bound = nullptr;
    switch (utlSortedOrder_f(state, callback)) {
    case utlSortedOrderT::FirstWord:
        bound = utlTreeLowerBoundWord(state->root, *static_cast<const uint32_t *>(key));
        // The match is never greater: only an equal item answers.
        if (bound == nullptr || callback(bound->link.item, key) != UTL_COMPARE_EQUAL)
            return nullptr;
        return utlSortedNextAt_f(state, &bound->link, UTL_COMPARE_EQUAL);
    case utlSortedOrderT::Compare: {
        bound = utlTreeLowerBound(state->root, key, callback);
        if (bound == nullptr)
            return nullptr;
        const uint32_t result = callback(bound->link.item, key);
        if (result == UTL_COMPARE_GREATER || result == UTL_COMPARE_EQUAL)
            return utlSortedNextAt_f(state, &bound->link, result);
        break;
    }
    case utlSortedOrderT::None:
        break;
    }
    utlContainerNodeT *node = state->head;
    for (uint32_t index = 0; index < state->count; ++index, node = node->next) {
        const uint32_t result = callback(node->item, key);
        if (result == UTL_COMPARE_GREATER || result == UTL_COMPARE_EQUAL)
            return utlSortedNextAt_f(state, node, result);
    }
    return nullptr;
}

static void *utlSortedRemoveNode_f(utlContainerT *container, utlContainerNodeT *node)
{
    if (utlSortedBusy_f(container) || node == nullptr)
        return nullptr;
    return utlChainRemove(utlSortedState_f(container), node);
}

static void *utlSortedRemoveByKey_f(utlContainerT *container, const void *key,
                                    utlCompareFuncT match)
{
    if (utlSortedBusy_f(container))
        return nullptr;
    return utlSortedRemoveNode_f(
        container, utlSortedFind_f(container, key, utlSortedCallback_f(container, match)));
}

static void *utlSortedRemoveFirst_f(utlContainerT *container)
{
    return utlSortedRemoveNode_f(container, utlSortedState_f(container)->head);
}

static void *utlSortedRemoveLast_f(utlContainerT *container)
{
    return utlSortedRemoveNode_f(container, utlSortedState_f(container)->tail);
}

static constexpr utlSortedSlotsT utlSortedSlots_f{
    utlIteratorCreate,       utlSortedCount_f,         utlSortedAdd_f,
    utlSortedGetByKey_f,     utlSortedGetFirst_f,      utlSortedGetLast_f,
    utlIteratorNext,         utlSortedGetNextByKey_f,  utlSortedRemoveByKey_f,
    utlSortedRemoveFirst_f,  utlSortedRemoveLast_f,    utlIteratorRemoveNext,
    utlIteratorRemoveCurrent,
};

// ---------------------------------------------------------------- entry functions

// A handle table, ordered by the first word and looked up by it, is
// answered from the tree at once, without the slot table's calls: the
// framework looks handles up several times for every message.
static utlSortedStateT *utlSortedWordTable_f(utlContainerT *container, utlCompareFuncT match)
{
    if (container->sorted != &utlSortedSlots_f || match != UtlMatchFirstWord)
        return nullptr;
    utlSortedStateT *state = utlSortedState_f(container);
    return state->compare == UtlCompareFirstWord ? state : nullptr;
}

utlContainerT *UtlContainerSortedCreate(utlCompareFuncT compare)
{
    auto *state = static_cast<utlSortedStateT *>(UtlMalloc(sizeof(utlSortedStateT)));
    state->count = 0;
    state->head = nullptr;
    state->tail = nullptr;
    state->unindex = utlSortedUnindex_f;
    state->spare = nullptr;
    state->spareCount = 0;
    state->compare = compare != nullptr ? compare : utlSortedComparePointers_f;
    state->root = nullptr;
    return utlContainerCreate(nullptr, &utlSortedSlots_f, state);
}

void UtlContainerSortedDestroy(utlContainerT *container)
{
    container->destroy(container);
}

void UtlContainerSortedIteratorCreate(utlContainerIteratorT *iterator, utlContainerT *container,
                                      uint32_t direction)
{
    container->sorted->iteratorCreate(iterator, container, direction);
}

void UtlContainerSortedIteratorRelease(utlContainerIteratorT *iterator)
{
    utlIteratorRelease(iterator);
}

uint32_t UtlContainerSortedCount(utlContainerT *container)
{
    return container->sorted->count(container);
}

uint32_t UtlContainerSortedAdd(utlContainerT *container, void *item)
{
    return container->sorted->add(container, item);
}

void *UtlContainerSortedGetByKey(utlContainerT *container, const void *key, utlCompareFuncT match)
{
    if (const utlSortedStateT *state = utlSortedWordTable_f(container, match)) {
        utlContainerNodeT *node = utlSortedFindWord_f(state, *static_cast<const uint32_t *>(key));
        return node != nullptr ? node->item : nullptr;
    }
    return container->sorted->getByKey(container, key, match);
}

void *UtlContainerSortedGetFirst(utlContainerT *container)
{
    return container->sorted->getFirst(container);
}

void *UtlContainerSortedGetLast(utlContainerT *container)
{
    return container->sorted->getLast(container);
}

void *UtlContainerSortedIteratorNext(utlContainerIteratorT *iterator)
{
    if (!utlIteratorOpen(iterator))
        return nullptr;
    return iterator->container->sorted->iteratorNext(iterator);
}

void *UtlContainerSortedGetNextByKey(utlContainerT *container, const void *key,
                                     utlCompareFuncT compare)
{
    return container->sorted->getNextByKey(container, key, compare);
}

void *UtlContainerSortedRemoveByKey(utlContainerT *container, const void *key,
                                    utlCompareFuncT match)
{
    if (const utlSortedStateT *state = utlSortedWordTable_f(container, match))
        return utlSortedRemoveNode_f(
            container, utlSortedFindWord_f(state, *static_cast<const uint32_t *>(key)));
    return container->sorted->removeByKey(container, key, match);
}

void *UtlContainerSortedRemoveFirst(utlContainerT *container)
{
    return container->sorted->removeFirst(container);
}

void *UtlContainerSortedRemoveLast(utlContainerT *container)
{
    return container->sorted->removeLast(container);
}

void *UtlContainerSortedIteratorRemoveNext(utlContainerIteratorT *iterator)
{
    if (!utlIteratorOpen(iterator))
        return nullptr;
    return iterator->container->sorted->iteratorRemoveNext(iterator);
}

void *UtlContainerSortedIteratorRemoveCurrent(utlContainerIteratorT *iterator)
{
    if (!utlIteratorOpen(iterator))
        return nullptr;
    return iterator->container->sorted->iteratorRemoveCurrent(iterator);
}

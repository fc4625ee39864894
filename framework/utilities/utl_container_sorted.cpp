// The sorted container: items kept in the order of a compare callback,
// newest first among equals, found by key with a linear walk.
#include <cstdint>

#include "utl_container_int.h"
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

// The first node, from the head, on which callback(item, key) is a match.
static utlContainerNodeT *utlSortedFind_f(utlContainerT *container, const void *key,
                                          utlCompareFuncT callback)
{
    const utlSortedStateT *state = utlSortedState_f(container);
    utlContainerNodeT *node = state->head;
    for (uint32_t index = 0; index < state->count; ++index, node = node->next) {
        if (callback(node->item, key) == UTL_COMPARE_EQUAL)
            return node;
    }
    return nullptr;
}

static uint32_t utlSortedCount_f(utlContainerT *container)
{
    return utlSortedState_f(container)->count;
}

// Goes before the first item that is not less than it, so the newest of
// equal items comes first and an item greater than all becomes the tail.
static uint32_t utlSortedAdd_f(utlContainerT *container, void *item)
{
    if (utlSortedBusy_f(container))
        return UTL_CONTAINER_STATUS_BUSY;
    utlSortedStateT *state = utlSortedState_f(container);
    utlContainerNodeT *node = state->head;
    utlContainerNodeT *before = nullptr;
    for (uint32_t index = 0; index < state->count; ++index, node = node->next) {
        if (state->compare(node->item, item) != UTL_COMPARE_LESS) {
            before = node;
            break;
        }
    }
    utlChainInsert(state, item, before);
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

// The first item greater than the key; an equal item met first gives the
// item after it (none after the tail).
static void *utlSortedGetNextByKey_f(utlContainerT *container, const void *key,
                                     utlCompareFuncT compare)
{
    const utlCompareFuncT callback = utlSortedCallback_f(container, compare);
    const utlSortedStateT *state = utlSortedState_f(container);
    utlContainerNodeT *node = state->head;
    for (uint32_t index = 0; index < state->count; ++index, node = node->next) {
        const uint32_t result = callback(node->item, key);
        if (result == UTL_COMPARE_GREATER)
            return node->item;
        if (result == UTL_COMPARE_EQUAL)
            return node == state->tail ? nullptr : node->next->item;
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

utlContainerT *UtlContainerSortedCreate(utlCompareFuncT compare)
{
    auto *state = static_cast<utlSortedStateT *>(UtlMalloc(sizeof(utlSortedStateT)));
    state->count = 0;
    state->head = nullptr;
    state->tail = nullptr;
    state->compare = compare != nullptr ? compare : utlSortedComparePointers_f;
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

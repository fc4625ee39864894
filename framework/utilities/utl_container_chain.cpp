// The circular node chain under both containers, and the iterator that
// walks it.
#include "utl_container_int.h"
#include "utl_memory.h"

// ---------------------------------------------------------------- chain

void utlChainLink(utlContainerChainT *chain, utlContainerNodeT *node, utlContainerNodeT *before)
{
    if (chain->count == 0) {
        node->next = node;
        node->previous = node;
        chain->head = node;
        chain->tail = node;
    } else {
        // Appending is inserting before the head and moving the tail.
        utlContainerNodeT *successor = before != nullptr ? before : chain->head;
        node->next = successor;
        node->previous = successor->previous;
        successor->previous->next = node;
        successor->previous = node;
        if (before == nullptr)
            chain->tail = node;
        else if (before == chain->head)
            chain->head = node;
    }
    ++chain->count;
}

utlContainerNodeT *utlChainNodeTake(utlContainerChainT *chain, size_t size)
{
    utlContainerNodeT *node = chain->spare;
    if (node == nullptr)
        return static_cast<utlContainerNodeT *>(UtlMalloc(size));
    chain->spare = node->next;
    --chain->spareCount;
    return node;
}

void utlChainSpareFree(utlContainerChainT *chain)
{
    while (chain->spare != nullptr) {
        utlContainerNodeT *node = chain->spare;
        chain->spare = node->next;
        UtlFree(node);
    }
    chain->spareCount = 0;
}

void utlChainInsert(utlContainerChainT *chain, void *item, utlContainerNodeT *before)
{
    utlContainerNodeT *node = utlChainNodeTake(chain, sizeof(utlContainerNodeT));
    node->item = item;
    utlChainLink(chain, node, before);
}

void *utlChainRemove(utlContainerChainT *chain, utlContainerNodeT *node)
{
    if (chain->unindex != nullptr)
        chain->unindex(chain, node);
    if (chain->count == 1) {
        chain->head = nullptr;
        chain->tail = nullptr;
    } else {
        if (node == chain->head)
            chain->head = node->next;
        if (node == chain->tail)
            chain->tail = node->previous;
        node->previous->next = node->next;
        node->next->previous = node->previous;
    }
    void *item = node->item;
    if (chain->spareCount < UTL_CHAIN_SPARE_MAX) {
        node->next = chain->spare;
        chain->spare = node;
        ++chain->spareCount;
    } else {
        UtlFree(node);
    }
    --chain->count;
    return item;
}

utlContainerNodeT *utlChainNodeAt(const utlContainerChainT *chain, uint32_t position)
{
    if (position == 0 || position > chain->count)
        return nullptr;
    utlContainerNodeT *node = chain->head;
    for (uint32_t step = 1; step < position; ++step)
        node = node->next;
    return node;
}

// ---------------------------------------------------------------- iterator

// The iterator keeps nextNode = nullptr once the node last returned was the
// last one in its direction, so that removing that node through the
// iterator cannot send the walk round the circle again.

static bool utlIteratorForward_f(const utlContainerIteratorT *iterator)
{
    return iterator->direction == UTL_ITERATOR_FORWARD;
}

static utlContainerNodeT *utlIteratorAfter_f(const utlContainerIteratorT *iterator,
                                             utlContainerNodeT *node)
{
    const utlContainerChainT *chain = iterator->container->state;
    const bool forward = utlIteratorForward_f(iterator);
    if (node == (forward ? chain->tail : chain->head))
        return nullptr;
    return forward ? node->next : node->previous;
}

static void utlIteratorFinish_f(utlContainerIteratorT *iterator)
{
    if (iterator->container->busy != 0)
        --iterator->container->busy;
    iterator->state = UTL_ITERATOR_FINISHED;
}

// Any direction other than backward walks forward.
void utlIteratorCreate(utlContainerIteratorT *iterator, utlContainerT *container,
                       uint32_t direction)
{
    const bool backward = direction == UTL_ITERATOR_BACKWARD;
    iterator->state = UTL_ITERATOR_OPEN;
    iterator->direction = backward ? UTL_ITERATOR_BACKWARD : UTL_ITERATOR_FORWARD;
    iterator->container = container;
    iterator->nextNode = backward ? container->state->tail : container->state->head;
    iterator->currentNode = nullptr;
    ++container->busy;
}

void utlIteratorRelease(utlContainerIteratorT *iterator)
{
    if (!utlIteratorOpen(iterator))
        return;
    if (iterator->container->busy != 0)
        --iterator->container->busy;
    iterator->state = UTL_ITERATOR_RELEASED;
}

void *utlIteratorNext(utlContainerIteratorT *iterator)
{
    utlContainerNodeT *node = iterator->nextNode;
    if (iterator->container->state->count == 0 || node == nullptr) {
        utlIteratorFinish_f(iterator);
        return nullptr;
    }
    iterator->currentNode = node;
    iterator->nextNode = utlIteratorAfter_f(iterator, node);
    return node->item;
}

void *utlIteratorRemoveNext(utlContainerIteratorT *iterator)
{
    utlContainerChainT *chain = iterator->container->state;
    utlContainerNodeT *node = iterator->nextNode;
    if (chain->count == 0 || node == nullptr) {
        utlIteratorFinish_f(iterator);
        return nullptr;
    }
    iterator->nextNode = utlIteratorAfter_f(iterator, node);
    if (iterator->nextNode == nullptr)
        utlIteratorFinish_f(iterator);
    return utlChainRemove(chain, node);
}

void *utlIteratorRemoveCurrent(utlContainerIteratorT *iterator)
{
    utlContainerChainT *chain = iterator->container->state;
    if (chain->count == 0) {
        utlIteratorFinish_f(iterator);
        return nullptr;
    }
    utlContainerNodeT *node = iterator->currentNode;
    if (node == nullptr)
        return nullptr;
    iterator->currentNode = nullptr;
    return utlChainRemove(chain, node);
}

// The list container: items in insertion order, reached by 1-based position,
// head or tail.
#include "utl_container_int.h"
#include "utl_memory.h"

static utlContainerChainT *utlListChain_f(utlContainerT *container)
{
    return container->state;
}

static bool utlListBusy_f(const utlContainerT *container)
{
    return container->busy != 0;
}

static uint32_t utlListCount_f(utlContainerT *container)
{
    return utlListChain_f(container)->count;
}

// Position 1..count inserts before that item; 0 or beyond the count appends.
static uint32_t utlListInsertAt_f(utlContainerT *container, void *item, uint32_t position)
{
    if (utlListBusy_f(container))
        return UTL_CONTAINER_STATUS_BUSY;
    utlContainerChainT *chain = utlListChain_f(container);
    utlChainInsert(chain, item, utlChainNodeAt(chain, position));
    return UTL_CONTAINER_STATUS_OK;
}

static uint32_t utlListAddHead_f(utlContainerT *container, void *item)
{
    return utlListInsertAt_f(container, item, 1);
}

static uint32_t utlListAddTail_f(utlContainerT *container, void *item)
{
    return utlListInsertAt_f(container, item, 0);
}

static void *utlListGetAt_f(utlContainerT *container, uint32_t position)
{
    utlContainerNodeT *node = utlChainNodeAt(utlListChain_f(container), position);
    return node != nullptr ? node->item : nullptr;
}

static void *utlListGetHead_f(utlContainerT *container)
{
    utlContainerNodeT *head = utlListChain_f(container)->head;
    return head != nullptr ? head->item : nullptr;
}

static void *utlListGetTail_f(utlContainerT *container)
{
    utlContainerNodeT *tail = utlListChain_f(container)->tail;
    return tail != nullptr ? tail->item : nullptr;
}

// A node whose item is null stays where it is.
static void *utlListRemoveNode_f(utlContainerT *container, utlContainerNodeT *node)
{
    if (utlListBusy_f(container) || node == nullptr || node->item == nullptr)
        return nullptr;
    return utlChainRemove(utlListChain_f(container), node);
}

static void *utlListRemoveAt_f(utlContainerT *container, uint32_t position)
{
    return utlListRemoveNode_f(container, utlChainNodeAt(utlListChain_f(container), position));
}

static void *utlListRemoveHead_f(utlContainerT *container)
{
    return utlListRemoveNode_f(container, utlListChain_f(container)->head);
}

static void *utlListRemoveTail_f(utlContainerT *container)
{
    return utlListRemoveNode_f(container, utlListChain_f(container)->tail);
}

static constexpr utlListSlotsT utlListSlots_f{
    utlIteratorCreate,     utlListCount_f,       utlListInsertAt_f,   utlListAddHead_f,
    utlListAddTail_f,      utlListGetAt_f,       utlListGetHead_f,    utlListGetTail_f,
    utlIteratorNext,       utlListRemoveAt_f,    utlListRemoveHead_f, utlListRemoveTail_f,
    utlIteratorRemoveNext, utlIteratorRemoveCurrent,
};

// ---------------------------------------------------------------- entry functions

utlContainerT *UtlContainerListCreate()
{
    auto *chain = static_cast<utlContainerChainT *>(UtlMalloc(sizeof(utlContainerChainT)));
    *chain = utlContainerChainT{0, nullptr, nullptr, nullptr};
    return utlContainerCreate(&utlListSlots_f, nullptr, chain);
}

void UtlContainerListDestroy(utlContainerT *container)
{
    container->destroy(container);
}

void UtlContainerListIteratorCreate(utlContainerIteratorT *iterator, utlContainerT *container,
                                    uint32_t direction)
{
    container->list->iteratorCreate(iterator, container, direction);
}

void UtlContainerListIteratorRelease(utlContainerIteratorT *iterator)
{
    utlIteratorRelease(iterator);
}

uint32_t UtlContainerListCount(utlContainerT *container)
{
    return container->list->count(container);
}

uint32_t UtlContainerListInsertAt(utlContainerT *container, void *item, uint32_t position)
{
    return container->list->insertAt(container, item, position);
}

uint32_t UtlContainerListAddHead(utlContainerT *container, void *item)
{
    return container->list->addHead(container, item);
}

uint32_t UtlContainerListAddTail(utlContainerT *container, void *item)
{
    return container->list->addTail(container, item);
}

void *UtlContainerListGetAt(utlContainerT *container, uint32_t position)
{
    return container->list->getAt(container, position);
}

void *UtlContainerListGetHead(utlContainerT *container)
{
    return container->list->getHead(container);
}

void *UtlContainerListGetTail(utlContainerT *container)
{
    return container->list->getTail(container);
}

void *UtlContainerListIteratorNext(utlContainerIteratorT *iterator)
{
    if (!utlIteratorOpen(iterator))
        return nullptr;
    return iterator->container->list->iteratorNext(iterator);
}

void *UtlContainerListRemoveAt(utlContainerT *container, uint32_t position)
{
    return container->list->removeAt(container, position);
}

void *UtlContainerListRemoveHead(utlContainerT *container)
{
    return container->list->removeHead(container);
}

void *UtlContainerListRemoveTail(utlContainerT *container)
{
    return container->list->removeTail(container);
}

void *UtlContainerListIteratorRemoveNext(utlContainerIteratorT *iterator)
{
    if (!utlIteratorOpen(iterator))
        return nullptr;
    return iterator->container->list->iteratorRemoveNext(iterator);
}

void *UtlContainerListIteratorRemoveCurrent(utlContainerIteratorT *iterator)
{
    if (!utlIteratorOpen(iterator))
        return nullptr;
    return iterator->container->list->iteratorRemoveCurrent(iterator);
}

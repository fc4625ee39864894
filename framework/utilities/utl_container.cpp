// The container object shared by both implementations, and the framework's
// first-word key comparators.
#include <cstring>

#include "utl_container_int.h"
#include "utl_memory.h"

utlContainerT *utlContainerCreate(const utlListSlotsT *list, const utlSortedSlotsT *sorted,
                                  utlContainerChainT *state)
{
    auto *container = static_cast<utlContainerT *>(UtlMalloc(sizeof(utlContainerT)));
    container->kind = UTL_CONTAINER_KIND;
    container->busy = 0;
    container->list = list;
    container->sorted = sorted;
    container->destroy = utlContainerDestroy;
    container->state = state;
    return container;
}

void utlContainerDestroy(utlContainerT *container)
{
    container->kind = 0;
    utlContainerChainT *chain = container->state;
    // The index goes with the container: the nodes need only leave the chain.
    chain->unindex = nullptr;
    while (chain->count != 0)
        utlChainRemove(chain, chain->head);
    utlChainSpareFree(chain);
    UtlFree(chain);
    UtlFree(container);
}

uint32_t UtlContainerKindGet(const utlContainerT *container)
{
    return container->kind;
}

uint32_t UtlContainerBusyGet(const utlContainerT *container)
{
    return container->busy;
}

// Every record of the framework's handle tables begins with its handle as a
// host-order word.
static uint32_t utlFirstWord_f(const void *record)
{
    uint32_t word = 0;
    std::memcpy(&word, record, sizeof(word));
    return word;
}

uint32_t UtlCompareFirstWord(const void *item, const void *otherItem)
{
    const uint32_t left = utlFirstWord_f(item);
    const uint32_t right = utlFirstWord_f(otherItem);
    if (left == right)
        return UTL_COMPARE_EQUAL;
    return left > right ? UTL_COMPARE_GREATER : UTL_COMPARE_LESS;
}

uint32_t UtlMatchFirstWord(const void *item, const void *key)
{
    return utlFirstWord_f(item) == *static_cast<const uint32_t *>(key) ? UTL_COMPARE_EQUAL
                                                                      : UTL_COMPARE_NO_MATCH;
}

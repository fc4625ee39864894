// The ordered filters of an output definition: a list from a free list of
// its own, numbered from 1 in list order.
#include "logint.h"
#include "utlfree.h"

namespace {

utlFreeListT filterFreeList_f{};

// The link that points at filter `position` (the definition's head for 1),
// or nullptr when the list is shorter than position - 1.
logFilterT **linkTo_f(logOutputDefT *definition, uint32_t position)
{
    logFilterT **link = &definition->filters;
    for (uint32_t at = 1; at < position; ++at) {
        if (*link == nullptr)
            return nullptr;
        link = &(*link)->next;
    }
    return link;
}

}  // namespace

uint32_t logFilterCount(uint32_t number)
{
    const logOutputDefT *definition = logOutputGet(number);
    uint32_t count = 0;
    for (const logFilterT *filter = definition != nullptr ? definition->filters : nullptr; filter != nullptr;
         filter = filter->next)
        ++count;
    return count;
}

uint32_t logFilterAdd(uint32_t number, uint32_t position, const logFilterT *filter)
{
    logOutputDefT *definition = logOutputGet(number);
    if (definition == nullptr || filter == nullptr || position == 0)
        return 0;
    const uint32_t count = logFilterCount(number);
    if (position == LOG_FILTER_APPEND)
        position = count + 1;
    if (position > count + 1)
        return 0;
    logFilterT **link = linkTo_f(definition, position);
    if (filterFreeList_f.magic != UTL_FREE_MAGIC)
        utlFreeListCreate(&filterFreeList_f, sizeof(logFilterT));
    auto *added = static_cast<logFilterT *>(utlFreeListGet(&filterFreeList_f));
    *added = *filter;
    added->next = *link;
    *link = added;
    return 1;
}

uint32_t logFilterDelete(uint32_t number, uint32_t position)
{
    logOutputDefT *definition = logOutputGet(number);
    if (definition == nullptr || position == 0)
        return 0;
    logFilterT **link = linkTo_f(definition, position);
    if (link == nullptr || *link == nullptr)
        return 0;
    logFilterT *deleted = *link;
    *link = deleted->next;
    utlFreeListPut(&filterFreeList_f, deleted);
    return 1;
}

logFilterT *logFilterGet(uint32_t number, uint32_t position)
{
    logOutputDefT *definition = logOutputGet(number);
    if (definition == nullptr || position == 0)
        return nullptr;
    logFilterT **link = linkTo_f(definition, position);
    return link != nullptr ? *link : nullptr;
}

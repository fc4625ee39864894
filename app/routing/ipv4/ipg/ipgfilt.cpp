// The IP filter table: 1000 numbered filters, their types and counts.
#include "ipgfilt.h"

#include "ipgfiltint.h"

ipFilterTableT ipFilterTable_g{};

void ipFilterTableInit()
{
    if (ipFilterTable_g.created) {
        ipFilterDeleteAll();
        return;
    }
    for (ipFilterT &filter : ipFilterTable_g.filters)
        filter = ipFilterT{};
    // Commands grow this list: at the pool's record floor an add is refused
    // instead of taking the last buffers.
    utlFreeListCreateBounded(&ipFilterTable_g.entries, sizeof(ipFilterEntryT));
    ipFilterTable_g.created = true;
}

void ipFilterDeleteAll()
{
    for (ipFilterT &filter : ipFilterTable_g.filters) {
        ipFilterEntryT *entry = filter.first;
        while (entry != nullptr) {
            ipFilterEntryT *next = entry->next;
            utlFreeListPut(&ipFilterTable_g.entries, entry);
            entry = next;
        }
        filter = ipFilterT{};
    }
}

ipFilterT *ipFilterGet(uint32_t number)
{
    return number < IP_FILTER_COUNT ? &ipFilterTable_g.filters[number] : nullptr;
}

uint32_t ipFilterTypeGet(uint32_t number)
{
    return number < IP_FILTER_COUNT ? ipFilterTable_g.filters[number].type : IP_FILTER_TYPE_NONE;
}

void ipFilterTypeSet(uint32_t number, uint32_t type)
{
    if (number < IP_FILTER_COUNT)
        ipFilterTable_g.filters[number].type = type;
}

const char *ipFilterTypeName(uint32_t number)
{
    switch (ipFilterTypeGet(number)) {
    case IP_FILTER_TYPE_TRAFFIC:
        return "Traffic";
    case IP_FILTER_TYPE_POLICY:
        return "Policy";
    case IP_FILTER_TYPE_PRIORITY:
        return "Priority";
    case IP_FILTER_TYPE_ROUTING:
        return "Routing";
    default:
        return "None";
    }
}

uint32_t ipFilterExists(uint32_t number)
{
    return number < IP_FILTER_COUNT && ipFilterTable_g.filters[number].first != nullptr ? 1 : 0;
}

uint32_t ipFilterEntryCount(uint32_t number)
{
    if (ipFilterExists(number) == 0)
        return 0;
    const ipFilterT &filter = ipFilterTable_g.filters[number];
    return filter.specificCount + filter.generalCount;
}

uint32_t ipFilterCount()
{
    uint32_t count = 0;
    for (uint32_t number = 0; number < IP_FILTER_COUNT; ++number)
        count += ipFilterExists(number);
    return count;
}

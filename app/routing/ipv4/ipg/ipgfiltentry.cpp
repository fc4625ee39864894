// Filter entries: creation from a command's template, insertion with the
// numbering and Specific-before-General rules, lookup, replacement and
// deletion.
#include "ipgfilt.h"

#include "ipgfiltint.h"

namespace {

uint32_t AttributesOf(const ipFilterEntryT *entry)
{
    uint32_t attributes = 0;
    if (entry->session != IP_FILTER_SESSION_ANY)
        attributes |= IP_FILTER_ATTR_SESSION;
    if (entry->size != IP_FILTER_SIZE_ANY)
        attributes |= IP_FILTER_ATTR_SIZE;
    if (entry->options != IP_FILTER_OPTIONS_ANY)
        attributes |= IP_FILTER_ATTR_OPTIONS;
    return attributes;
}

void Count(ipFilterT *filter, const ipFilterEntryT *entry, int32_t step)
{
    uint32_t &count = entry->patternType == IP_FILTER_PATTERN_SPECIFIC ? filter->specificCount : filter->generalCount;
    count = static_cast<uint32_t>(static_cast<int32_t>(count) + step);
}

// Specific entries stay ahead of General ones: an entry of the given type
// may stand between prev and next.
bool OrderHolds(uint8_t patternType, const ipFilterEntryT *prev, const ipFilterEntryT *next)
{
    if (patternType == IP_FILTER_PATTERN_SPECIFIC)
        return prev == nullptr || prev->patternType == IP_FILTER_PATTERN_SPECIFIC;
    return next == nullptr || next->patternType != IP_FILTER_PATTERN_SPECIFIC;
}

bool PartSame(const ipFilterAddrPatternT &a, const ipFilterAddrPatternT &b)
{
    if (a.address != b.address || a.mask != b.mask || (a.portAny != 0) != (b.portAny != 0))
        return false;
    return a.portAny != 0 || (a.portLow == b.portLow && a.portHigh == b.portHigh);
}

bool Same(const ipFilterEntryT *a, const ipFilterEntryT *b)
{
    if (!PartSame(a->source, b->source) || !PartSame(a->destination, b->destination))
        return false;
    if ((a->protocolAny != 0) != (b->protocolAny != 0) || (a->protocolAny == 0 && a->protocol != b->protocol))
        return false;
    return a->session == b->session && a->options == b->options && a->size == b->size &&
           a->icmpType == b->icmpType && a->icmpCode == b->icmpCode;
}

}  // namespace

ipFilterEntryT *ipFilterEntryCreate(const ipFilterEntryT *pattern)
{
    if (pattern == nullptr || !ipFilterTable_g.created)
        return nullptr;
    auto *entry = static_cast<ipFilterEntryT *>(utlFreeListGet(&ipFilterTable_g.entries));
    if (entry == nullptr)
        return nullptr;
    *entry = *pattern;
    entry->next = entry->prev = nullptr;
    entry->attributes = AttributesOf(entry);
    entry->matches = 0;
    entry->number = IP_FILTER_ENTRY_APPEND;
    return entry;
}

uint32_t ipFilterEntryAdd(const ipFilterEntryT *pattern, uint32_t filterNumber, uint32_t entryNumber)
{
    ipFilterT *filter = ipFilterGet(filterNumber);
    if (pattern == nullptr || filter == nullptr || ipFilterEntryCount(filterNumber) >= IP_FILTER_ENTRY_MAX)
        return 0;
    const bool specific = pattern->patternType == IP_FILTER_PATTERN_SPECIFIC;
    uint32_t number;
    if (entryNumber == IP_FILTER_ENTRY_APPEND) {
        if (specific) {
            number = 1;
            for (const ipFilterEntryT *at = filter->first;
                 at != nullptr && at->patternType == IP_FILTER_PATTERN_SPECIFIC; at = at->next)
                number = at->number + 1;
        } else {
            number = filter->last != nullptr ? filter->last->number + 1 : 1;
        }
    } else {
        number = entryNumber < 2 ? 1 : entryNumber;
    }
    ipFilterEntryT *next = filter->first;
    while (next != nullptr && next->number < number)
        next = next->next;
    ipFilterEntryT *prev = next != nullptr ? next->prev : filter->last;
    // Every refusal comes before the entry is taken from the free list.
    if (!OrderHolds(pattern->patternType, prev, next))
        return 0;
    ipFilterEntryT *entry = ipFilterEntryCreate(pattern);
    if (entry == nullptr)
        return 0;
    entry->number = number;
    entry->prev = prev;
    entry->next = next;
    if (prev != nullptr)
        prev->next = entry;
    else
        filter->first = entry;
    if (next != nullptr)
        next->prev = entry;
    else
        filter->last = entry;
    if (next != nullptr && next->number == number) {
        for (ipFilterEntryT *later = next; later != nullptr; later = later->next)
            ++later->number;
    }
    Count(filter, entry, 1);
    return 1;
}

uint32_t ipFilterEntryFind(const ipFilterEntryT *pattern, uint32_t filterNumber)
{
    const ipFilterT *filter = ipFilterGet(filterNumber);
    if (pattern == nullptr || filter == nullptr)
        return 0;
    for (const ipFilterEntryT *entry = filter->first; entry != nullptr; entry = entry->next) {
        if (Same(entry, pattern))
            return 1;
    }
    return 0;
}

ipFilterEntryT *ipFilterEntryGet(uint32_t filterNumber, uint32_t entryNumber)
{
    const ipFilterT *filter = ipFilterGet(filterNumber);
    if (filter == nullptr)
        return nullptr;
    for (ipFilterEntryT *entry = filter->first; entry != nullptr && entry->number <= entryNumber;
         entry = entry->next) {
        if (entry->number == entryNumber)
            return entry;
    }
    return nullptr;
}

uint32_t ipFilterEntryReplace(const ipFilterEntryT *pattern, uint32_t filterNumber, uint32_t entryNumber)
{
    ipFilterT *filter = ipFilterGet(filterNumber);
    ipFilterEntryT *entry = ipFilterEntryGet(filterNumber, entryNumber);
    if (pattern == nullptr || entry == nullptr || !OrderHolds(pattern->patternType, entry->prev, entry->next))
        return 0;
    ipFilterEntryT *const prev = entry->prev;
    ipFilterEntryT *const next = entry->next;
    const uint32_t matches = entry->matches;
    Count(filter, entry, -1);
    *entry = *pattern;
    entry->prev = prev;
    entry->next = next;
    entry->attributes = AttributesOf(entry);
    entry->matches = matches;
    entry->number = entryNumber;
    Count(filter, entry, 1);
    return 1;
}

uint32_t ipFilterEntryDelete(uint32_t filterNumber, uint32_t entryNumber)
{
    ipFilterT *filter = ipFilterGet(filterNumber);
    ipFilterEntryT *entry = ipFilterEntryGet(filterNumber, entryNumber);
    if (entry == nullptr)
        return 0;
    if (entry->prev != nullptr)
        entry->prev->next = entry->next;
    else
        filter->first = entry->next;
    if (entry->next != nullptr)
        entry->next->prev = entry->prev;
    else
        filter->last = entry->prev;
    Count(filter, entry, -1);
    utlFreeListPut(&ipFilterTable_g.entries, entry);
    return 1;
}

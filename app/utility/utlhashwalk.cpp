// Hash tables: traversals, the debug dump and the string-sum hash.
#include "utlhash.h"

#include "utlhashint.h"

namespace {

// Calls function for each entry of one bucket (item or node address);
// each successor is taken before the call. Returns the calls made.
uint32_t bucketVisit(utlHashEntryT *entry, utlHashVisitFnT function, uintptr_t argument,
                     bool nodes)
{
    uint32_t calls = 0;
    while (entry != nullptr) {
        utlHashEntryT *next = entry->next;
        function(nodes ? reinterpret_cast<uintptr_t>(entry) : entry->item, argument);
        calls++;
        entry = next;
    }
    return calls;
}

uint32_t tableVisit(utlHashT *table, utlHashVisitFnT function, uintptr_t argument, bool nodes)
{
    if (utlHashTableOf(table, __LINE__) == nullptr) {
        return 1;
    }
    for (utlHashPageT *page = table->firstPage; page != nullptr; page = page->next) {
        for (utlHashEntryT *entry : page->buckets) {
            bucketVisit(entry, function, argument, nodes);
        }
    }
    return 0;
}

// Addresses are listed by their low 32 bits in a field of 8 digits.
uint32_t addressWord(const void *address)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address));
}

} // namespace

uint32_t utlHashTraverse(utlHashT *table, utlHashVisitFnT function, uintptr_t argument)
{
    return tableVisit(table, function, argument, false);
}

uint32_t utlHashNodeTraverse(utlHashT *table, utlHashVisitFnT function, uintptr_t argument)
{
    return tableVisit(table, function, argument, true);
}

uint32_t utlHashTraversePart(utlHashT *table, utlHashVisitFnT function, uintptr_t argument,
                             uint32_t *bucket, uint32_t limit)
{
    if (utlHashTableOf(table, __LINE__) == nullptr) {
        return 0;
    }
    uint32_t calls = 0;
    for (uint32_t index = *bucket; index < table->bucketCount; index++) {
        utlHashEntryT **head = utlHashBucketGet(index, table->bucketCount, table->firstPage);
        calls += bucketVisit(*head, function, argument, false);
        if (calls >= limit && index + 1 < table->bucketCount) {
            *bucket = index + 1;
            return calls;
        }
    }
    *bucket = 0;
    return calls;
}

uint32_t utlHashDump(utlHashT *table, utlPrintHandleT handle)
{
    if (utlHashTableOf(table, __LINE__) == nullptr) {
        return 0;
    }
    utlPrint(handle, "\t\t*** Hash Debug ***\r\n");
    utlPrint(handle,
             "\tDescritor info:\r\n\tTableSize:%u\t\tType:%u\r\n\tColisions:%u\t\tNum Items:%u\r\n"
             "\tCompareFn:%X\tFindFn:%X\r\n",
             table->bucketCount, table->type, table->collisions, table->itemCount,
             addressWord(reinterpret_cast<const void *>(table->compare)), 8,
             addressWord(reinterpret_cast<const void *>(table->find)), 8);
    utlPrint(handle, "Bucket Listings:\r\n");
    uint32_t listed = 0;
    for (uint32_t index = 0; index < table->bucketCount; index++) {
        utlPrint(handle, "Bucket %u: ", index);
        const utlHashEntryT *entry = *utlHashBucketGet(index, table->bucketCount, table->firstPage);
        if (entry == nullptr) {
            utlPrint(handle, "\t**No Enties**\r\n");
            continue;
        }
        bool lastOdd = false;
        for (; entry != nullptr; entry = entry->next, listed++) {
            utlPrint(handle, "\t0x%X ind:%u", addressWord(entry), 8, entry->key);
            lastOdd = (listed % 2) != 0;
            if (!lastOdd) {
                utlPrint(handle, entry->next == nullptr ? "\r\n" : "\r\n\t");
            }
        }
        if (lastOdd) {
            utlPrint(handle, "\r\n");
        }
    }
    return listed;
}

uint32_t utlHashStringSum(const char *text)
{
    uint32_t sum = 0;
    for (; *text != '\0'; text++) {
        sum += static_cast<unsigned char>(*text);
    }
    return sum;
}

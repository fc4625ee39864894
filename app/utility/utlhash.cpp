// Hash tables: free lists, creation, insertion, search and removal.
#include "utlhash.h"

#include "mono.h"
#include "utlfree.h"
#include "utlhashint.h"

namespace {

utlFreeListT entries_f;
utlFreeListT pages_f;
utlFreeListT tables_f;

inline constexpr uint32_t UTL_HASH_FLAGS_CREATED = 1;

void entryLinkBefore(utlHashEntryT **bucket, utlHashEntryT *at, utlHashEntryT *entry)
{
    entry->next = at;
    entry->prev = at->prev;
    if (at->prev != nullptr) {
        at->prev->next = entry;
    } else {
        *bucket = entry;
    }
    at->prev = entry;
}

void entryLinkAfter(utlHashEntryT *at, utlHashEntryT *entry)
{
    entry->prev = at;
    entry->next = at->next;
    if (at->next != nullptr) {
        at->next->prev = entry;
    }
    at->next = entry;
}

// Places a new entry in its chain; false when an equal item is there.
bool entryPlace(utlHashT *table, utlHashEntryT **bucket, utlHashEntryT *entry)
{
    utlHashEntryT *at = *bucket;
    while (at->key < entry->key) {
        if (at->next == nullptr) {
            entryLinkAfter(at, entry);
            return true;
        }
        at = at->next;
    }
    if (at->key > entry->key) {
        entryLinkBefore(bucket, at, entry);
        return true;
    }
    int32_t order = table->compare(at->item, entry->item);
    while (order < 0 && at->next != nullptr && at->next->key == entry->key) {
        at = at->next;
        order = table->compare(at->item, entry->item);
    }
    if (order == 0) {
        return false;
    }
    table->collisions++;
    if (order < 0) {
        entryLinkAfter(at, entry);
    } else {
        entryLinkBefore(bucket, at, entry);
    }
    return true;
}

// The entry of the key that function(entry item, argument) accepts with 0;
// a result of 1 ends the search.
utlHashEntryT *entrySearch(utlHashT *table, uint32_t key, utlHashCompareFnT function,
                           uintptr_t argument)
{
    utlHashEntryT *entry = *utlHashBucketGet(key, table->bucketCount, table->firstPage);
    while (entry != nullptr && entry->key < key) {
        entry = entry->next;
    }
    for (; entry != nullptr && entry->key == key; entry = entry->next) {
        const int32_t result = function(entry->item, argument);
        if (result == 0) {
            return entry;
        }
        if (result == 1) {
            return nullptr;
        }
    }
    return nullptr;
}

utlHashCompareFnT findFunction(const utlHashT *table)
{
    return table->find != nullptr ? table->find : table->compare;
}

} // namespace

utlHashPageT *utlHashBucketPagesCreate(uint32_t count)
{
    utlHashPageT *first = nullptr;
    for (uint32_t made = 0; made < count; made++) {
        auto *page = static_cast<utlHashPageT *>(utlFreeListGetZeroed(&pages_f));
        page->next = first;
        first = page;
    }
    return first;
}

void utlHashBucketPagesFree(utlHashPageT *page)
{
    while (page != nullptr) {
        utlHashPageT *next = page->next;
        utlFreeListPut(&pages_f, page);
        page = next;
    }
}

void utlHashEntryFree(utlHashEntryT *entry)
{
    utlFreeListPut(&entries_f, entry);
}

utlHashT *utlHashTableOf(utlHashT *table, uint32_t line)
{
    if (table == nullptr || table->magic != UTL_HASH_MAGIC) {
        monoAppAssertFail(1, "utlhash", line);
        return nullptr;
    }
    return table;
}

void utlHashInit()
{
    utlFreeListCreate(&entries_f, sizeof(utlHashEntryT));
    utlFreeListCreate(&pages_f, sizeof(utlHashPageT));
    utlFreeListCreate(&tables_f, sizeof(utlHashT));
}

utlHashT *utlHashCreate(uint32_t n, uint32_t unused, utlHashFnT hash, utlHashCompareFnT compare,
                        utlHashCompareFnT find)
{
    (void)unused;
    const uint32_t pageCount = n / UTL_HASH_PAGE_BUCKETS + 1;
    // Refuse a size the pool cannot hold rather than end the application.
    const uint32_t pagesPerBuffer = UTL_FREE_BLOCK_BYTES / sizeof(utlHashPageT);
    if (hash == nullptr || compare == nullptr ||
        pageCount / pagesPerBuffer >= monoAppBufferFreeCountGet()) {
        return nullptr;
    }
    auto *table = static_cast<utlHashT *>(utlFreeListGetZeroed(&tables_f));
    table->magic = UTL_HASH_MAGIC;
    table->bucketCount = pageCount * UTL_HASH_PAGE_BUCKETS;
    table->flags = UTL_HASH_FLAGS_CREATED;
    table->compare = compare;
    table->find = find;
    table->hash = hash;
    table->firstPage = utlHashBucketPagesCreate(pageCount);
    return table;
}

uint32_t utlHashDestroy(utlHashT *table)
{
    if (utlHashTableOf(table, __LINE__) == nullptr) {
        return 1;
    }
    for (utlHashPageT *page = table->firstPage; page != nullptr; page = page->next) {
        for (utlHashEntryT *entry : page->buckets) {
            while (entry != nullptr) {
                utlHashEntryT *next = entry->next;
                utlHashEntryFree(entry);
                entry = next;
            }
        }
    }
    utlHashBucketPagesFree(table->firstPage);
    *table = utlHashT{};
    utlFreeListPut(&tables_f, table);
    return 0;
}

uint32_t utlHashKeyAdd(utlHashT *table, uint32_t key, uintptr_t item)
{
    if (utlHashTableOf(table, __LINE__) == nullptr) {
        return 0;
    }
    auto *entry = static_cast<utlHashEntryT *>(utlFreeListGetZeroed(&entries_f));
    entry->key = key;
    entry->item = item;
    utlHashEntryT **bucket = utlHashBucketGet(key, table->bucketCount, table->firstPage);
    if (*bucket == nullptr) {
        *bucket = entry;
    } else if (!entryPlace(table, bucket, entry)) {
        utlHashEntryFree(entry);
        return 0;
    }
    table->itemCount++;
    return 1;
}

uint32_t utlHashAdd(utlHashT *table, uintptr_t item)
{
    if (utlHashTableOf(table, __LINE__) == nullptr) {
        return 0;
    }
    return utlHashKeyAdd(table, table->hash(item), item);
}

uintptr_t utlHashKeyFind(utlHashT *table, uint32_t key, utlHashCompareFnT function,
                         uintptr_t argument)
{
    if (utlHashTableOf(table, __LINE__) == nullptr) {
        return 0;
    }
    const utlHashEntryT *entry = entrySearch(table, key, function, argument);
    return entry != nullptr ? entry->item : 0;
}

uintptr_t utlHashFindByKey(utlHashT *table, uint32_t key, uintptr_t argument)
{
    if (utlHashTableOf(table, __LINE__) == nullptr) {
        return 0;
    }
    return utlHashKeyFind(table, key, findFunction(table), argument);
}

uintptr_t utlHashFind(utlHashT *table, uintptr_t probe)
{
    if (utlHashTableOf(table, __LINE__) == nullptr) {
        return 0;
    }
    return utlHashKeyFind(table, table->hash(probe), findFunction(table), probe);
}

uintptr_t utlHashFindWith(utlHashT *table, uint32_t unused, uintptr_t probe)
{
    (void)unused;
    return utlHashFind(table, probe);
}

uint32_t utlHashKeyDelete(utlHashT *table, uint32_t key, utlHashCompareFnT function,
                          uintptr_t argument)
{
    if (utlHashTableOf(table, __LINE__) == nullptr) {
        return 0;
    }
    utlHashEntryT *entry = entrySearch(table, key, function, argument);
    if (entry == nullptr) {
        return 0;
    }
    if (entry->prev != nullptr) {
        entry->prev->next = entry->next;
    } else {
        *utlHashBucketGet(key, table->bucketCount, table->firstPage) = entry->next;
    }
    if (entry->next != nullptr) {
        entry->next->prev = entry->prev;
    }
    utlHashEntryFree(entry);
    table->itemCount--;
    return 1;
}

uint32_t utlHashDeleteByKey(utlHashT *table, uint32_t key, uintptr_t argument)
{
    if (utlHashTableOf(table, __LINE__) == nullptr) {
        return 0;
    }
    return utlHashKeyDelete(table, key, findFunction(table), argument);
}

uint32_t utlHashDelete(utlHashT *table, uintptr_t item)
{
    if (utlHashTableOf(table, __LINE__) == nullptr) {
        return 0;
    }
    return utlHashKeyDelete(table, table->hash(item), findFunction(table), item);
}

uint32_t utlHashDeleteWithFunc(utlHashT *table, utlHashCompareFnT function, uintptr_t item)
{
    if (utlHashTableOf(table, __LINE__) == nullptr) {
        return 0;
    }
    return utlHashKeyDelete(table, table->hash(item), function, item);
}

uint32_t utlHashCountGet(const utlHashT *table)
{
    if (table == nullptr || table->magic != UTL_HASH_MAGIC) {
        monoAppAssertFail(1, "utlhash", __LINE__);
        return 0;
    }
    return table->itemCount;
}

utlHashEntryT **utlHashBucketGet(uint32_t key, uint32_t bucketCount, utlHashPageT *firstPage)
{
    const uint32_t index = key % bucketCount;
    utlHashPageT *page = firstPage;
    for (uint32_t step = index / UTL_HASH_PAGE_BUCKETS; step != 0; step--) {
        page = page->next;
    }
    return &page->buckets[index % UTL_HASH_PAGE_BUCKETS];
}

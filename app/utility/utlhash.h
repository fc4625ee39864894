// Chained hash tables: buckets in pages of 31 heads, each chain sorted by
// key and, within a key, by the caller's compare function. Table records,
// bucket pages and entry nodes come from free lists.
#pragma once

#include <cstdint>

#include "utlprint.h"

inline constexpr uint32_t UTL_HASH_MAGIC = 0x58515358;
inline constexpr uint32_t UTL_HASH_PAGE_BUCKETS = 31;

// (item) -> key.
using utlHashFnT = uint32_t (*)(uintptr_t item);
// (entry item, other): negative sorts before, 0 same, 1 after; other
// positive values: not the entry sought. Find functions follow the same
// contract; for look-ups 1 also ends the search.
using utlHashCompareFnT = int32_t (*)(uintptr_t entryItem, uintptr_t other);
// Traversal callbacks: (item or entry node, argument); the result is ignored.
using utlHashVisitFnT = void (*)(uintptr_t item, uintptr_t argument);

struct utlHashEntryT {
    uint32_t key;
    utlHashEntryT *next;
    utlHashEntryT *prev;  // null in a bucket's first entry
    uintptr_t item;
};

struct utlHashPageT {
    utlHashEntryT *buckets[UTL_HASH_PAGE_BUCKETS];
    utlHashPageT *next;
};

struct utlHashT {
    uint32_t magic;
    utlHashPageT *firstPage;
    uint32_t bucketCount;  // a multiple of 31
    uint32_t type;
    uint32_t collisions;   // adds that met an item of the same key
    uint32_t flags;
    uint32_t itemCount;
    utlHashCompareFnT compare;
    utlHashCompareFnT find;  // or null: compare is used
    utlHashFnT hash;
};

// Creates the entry, page and table free lists (once, at start-up).
void utlHashInit();
// A table of (n / 31 + 1) x 31 empty buckets; `unused` is not read.
utlHashT *utlHashCreate(uint32_t n, uint32_t unused, utlHashFnT hash, utlHashCompareFnT compare,
                        utlHashCompareFnT find);
// Gives entries, pages and the record back (items untouched); 0.
uint32_t utlHashDestroy(utlHashT *table);
// 1 when added, 0 when an equal item is already there.
uint32_t utlHashKeyAdd(utlHashT *table, uint32_t key, uintptr_t item);
uint32_t utlHashAdd(utlHashT *table, uintptr_t item);
// The item found by function(entry item, argument) among the key's entries, or 0.
uintptr_t utlHashKeyFind(utlHashT *table, uint32_t key, utlHashCompareFnT function,
                         uintptr_t argument);
uintptr_t utlHashFindByKey(utlHashT *table, uint32_t key, uintptr_t argument);
uintptr_t utlHashFind(utlHashT *table, uintptr_t probe);
uintptr_t utlHashFindWith(utlHashT *table, uint32_t unused, uintptr_t probe);
// 1 when the entry found was removed (the item is not freed), 0 otherwise.
uint32_t utlHashKeyDelete(utlHashT *table, uint32_t key, utlHashCompareFnT function,
                          uintptr_t argument);
uint32_t utlHashDeleteByKey(utlHashT *table, uint32_t key, uintptr_t argument);
uint32_t utlHashDelete(utlHashT *table, uintptr_t item);
uint32_t utlHashDeleteWithFunc(utlHashT *table, utlHashCompareFnT function, uintptr_t item);
uint32_t utlHashCountGet(const utlHashT *table);
// function(item, argument) for every entry, bucket 0 upwards, in chain order; 0.
uint32_t utlHashTraverse(utlHashT *table, utlHashVisitFnT function, uintptr_t argument);
// The same with the entry node's address in place of the item; 0.
uint32_t utlHashNodeTraverse(utlHashT *table, utlHashVisitFnT function, uintptr_t argument);
// Walks whole buckets from *bucket until `limit` calls are reached; stores
// the bucket to resume at (0 after the last) and returns the calls made.
uint32_t utlHashTraversePart(utlHashT *table, utlHashVisitFnT function, uintptr_t argument,
                             uint32_t *bucket, uint32_t limit);
// The bucket head of key mod bucketCount.
utlHashEntryT **utlHashBucketGet(uint32_t key, uint32_t bucketCount, utlHashPageT *firstPage);
// Debug listing to the handle; returns the entries listed.
uint32_t utlHashDump(utlHashT *table, utlPrintHandleT handle);
// Sum of the bytes of a zero-terminated string.
uint32_t utlHashStringSum(const char *text);

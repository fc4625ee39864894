// The kit's sorted lists and identifier generators.
#pragma once

#include <cstdint>

#include "switchkit_status.h"

// A comparison of two records: 0 equal, 1 the first greater, 2 the first less.
using kitSlCompareT = uint32_t (*)(const void *first, const void *second);
struct kitSlListT;

// A list ordered by `compare`; null when no memory.
kitSlListT *slInit(kitSlCompareT compare, uint32_t expectedSize);
// The record that compares equal to the key (a record-shaped key); null when none.
void *slFind(kitSlListT *list, const void *key);
// Adds a record; GT_ALREADY_EXIST when an equal one is there, GT_BAD_PARAM for null.
// *handle (when given) is the record's place in the list.
GT_STATUS slAdd(kitSlListT *list, void *record, uintptr_t *handle);
// Removes the record equal to `record`; answers the removed one, null when none.
void *slDelete(kitSlListT *list, const void *record);
// Iteration in ascending order: the first record, and the one after the record
// equal to `record`; null at the end.
void *slGetFirst(kitSlListT *list);
void *slGetNext(kitSlListT *list, const void *record);
uint32_t slCount(const kitSlListT *list);
// Frees the list; `release` (when given) is called with each record first.
void slDestroy(kitSlListT *list, void (*release)(void *record));

struct kitIdGenT;
// Identifiers low to high inclusive; null when low > high.
kitIdGenT *idGenCreate(uint32_t low, uint32_t high);
// The lowest free identifier; GT_NO_RESOURCE when all are taken.
GT_STATUS idGenAlloc(kitIdGenT *generator, uint32_t *id);
// GT_BAD_PARAM for an identifier outside the range or not taken.
GT_STATUS idGenFree(kitIdGenT *generator, uint32_t id);
void idGenDestroy(kitIdGenT *generator);

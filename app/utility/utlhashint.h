// The hash-table module's helpers shared by its files.
#pragma once

#include "utlhash.h"

// The table when its magic is right; a wrong one is a fatal assertion (null returned).
utlHashT *utlHashTableOf(utlHashT *table, uint32_t line);
// A chain of `count` zeroed bucket pages / gives a chain back.
utlHashPageT *utlHashBucketPagesCreate(uint32_t count);
void utlHashBucketPagesFree(utlHashPageT *page);
// Gives an entry node back.
void utlHashEntryFree(utlHashEntryT *entry);

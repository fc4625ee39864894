// The skip-list module's internal steps.
#pragma once

#include "utlskip.h"

// The bottom-level node after which the first item not before the key lies.
utlSkipListNodeT *utlSkipListNodeFind(const utlSkipListT *list, uintptr_t key);
// Inserts the item on the level of `node` and below; returns its node on
// this level, or null when the item climbs no higher.
utlSkipListNodeT *utlSkipListLevelInsert(utlSkipListT *list, utlSkipListNodeT *node, uintptr_t item);
void utlSkipListInsertAfter(utlSkipListNodeT *at, utlSkipListNodeT *node);
utlSkipListNodeT *utlSkipListNodeCreate(uintptr_t item, utlSkipListNodeT *down);
utlSkipListNodeT *utlSkipListNodeAlloc();
void utlSkipListNodeFree(utlSkipListNodeT *node);
utlSkipListT *utlSkipListRecordAlloc();
void utlSkipListRecordFree(utlSkipListT *list);

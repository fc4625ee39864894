// The database's own helpers shared by its files.
#pragma once

#include <cstdint>

#include "ospflsdb.h"

// The record of exactly (LS ID, advertising router) in a table, or none.
ospfLsaT *ospfLsdbFind(const ospfLsdbTableT *table, uint32_t lsId, uint32_t advRtr);
// The first record of LS ID's bucket whose key is (LS ID, advertising
// router) or above, or none; the bucket list goes on from it in key order.
ospfLsaT *ospfLsdbFindFrom(const ospfLsdbTableT *table, uint32_t lsId, uint32_t advRtr);
// Enters a record in the table's index and gives the record of its bucket
// that it follows (none when it comes first); 1 when the key is there
// already or memory ran out, else 0. Puts a record of the same key in the
// place of another; takes one out; drops the index.
uint32_t ospfLsdbIndexInsert(ospfLsdbTableT *table, ospfLsaT *lsa, ospfLsaT **after);
void ospfLsdbIndexSwap(ospfLsdbTableT *table, const ospfLsaT *present, ospfLsaT *lsa);
void ospfLsdbIndexErase(ospfLsdbTableT *table, const ospfLsaT *lsa);
void ospfLsdbIndexDestroy(ospfLsdbTableT *table);
// Links a record into its bucket after the last smaller key (1 when its
// key is linked already or memory ran out, the record left unlinked);
// puts a record of the same key in the place of another (nothing to
// allocate, so it cannot fail); unlinks one.
uint32_t ospfLsdbLink(ospfLsdbTableT *table, ospfLsaT *lsa);
void ospfLsdbSwap(ospfLsdbTableT *table, ospfLsaT *present, ospfLsaT *lsa);
void ospfLsdbUnlink(ospfLsdbTableT *table, ospfLsaT *lsa);
// ospfLsaLookupOwn for a given router ID.
uint32_t ospfLsaLookupOwnFor(ospfAreaT *area, uint32_t type, uint32_t lsId, uint32_t mask, uint32_t routerId,
                             ospfLsaT **found);

// The database's own helpers shared by its files.
#pragma once

#include <cstdint>

#include "ospflsdb.h"

// The record of exactly (LS ID, advertising router) in a table, or none.
ospfLsaT *ospfLsdbFind(const ospfLsdbTableT *table, uint32_t lsId, uint32_t advRtr);
// Links a record into its bucket after the last smaller key; unlinks it.
void ospfLsdbLink(ospfLsdbTableT *table, ospfLsaT *lsa);
void ospfLsdbUnlink(ospfLsdbTableT *table, ospfLsaT *lsa);
// ospfLsaLookupOwn for a given router ID.
uint32_t ospfLsaLookupOwnFor(ospfAreaT *area, uint32_t type, uint32_t lsId, uint32_t mask, uint32_t routerId,
                             ospfLsaT **found);

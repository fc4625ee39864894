// The attribute database's tables, free lists and orders, shared by its files.
#pragma once

#include <cstdint>

#include "bgpdb.h"
#include "utlfree.h"
#include "utlskip.h"

struct bgpDbTablesT {
    utlSkipListT *pathAttribDb;     // committed bgpPathAttribT
    utlSkipListT *asPathSegDb;      // committed bgpAsPathSegT
    utlSkipListT *asSegListDb;      // committed bgpAsPathSegListT
    utlListT communityListDb;       // committed bgpCommunityListT, sorted
    utlListT unknownAttribDb;       // committed bgpUnknownAttribT, sorted
    utlListT unknownAttribListDb;   // committed bgpUnknownAttribListT, sorted
    utlListT prefixDb;              // bgpPrefixT, sorted; no operation enters one
};
extern bgpDbTablesT bgpDbTables_g;

// The free lists every record comes from.
struct bgpDbFreeListsT {
    utlFreeListT segShort;
    utlFreeListT segMedium;
    utlFreeListT segLong;
    utlFreeListT pathAttrib;
    utlFreeListT prefix;
    utlFreeListT segList;
    utlFreeListT unknownList;
    utlFreeListT unknownAttrib;
    utlFreeListT communityList;
};
extern bgpDbFreeListsT bgpDbFree_g;

// Three-way comparisons: negative, 0 or positive as a sorts before, with or after b.
int32_t bgpDbAsSegCompare(const bgpAsPathSegT *a, const bgpAsPathSegT *b);
int32_t bgpDbMemberListCompare(utlListT a, utlListT b);  // member by member by identity
int32_t bgpDbCommunityListCompare(const bgpCommunityListT *a, const bgpCommunityListT *b);
int32_t bgpDbUnknownAttribCompare(const bgpUnknownAttribT *a, const bgpUnknownAttribT *b);
int32_t bgpDbPathAttribCompare(const bgpPathAttribT *a, const bgpPathAttribT *b);
int32_t bgpDbPrefixCompare(const bgpPrefixT *a, const bgpPrefixT *b);

// A three-way result as a skip-list compare result and as a list order result.
uint32_t bgpDbSkipResult(int32_t order);
uint32_t bgpDbListResult(int32_t order);

// Three-way comparison of two unsigned numbers.
template <typename T> int32_t bgpDbNumberCompare(T a, T b) { return a < b ? -1 : (a > b ? 1 : 0); }

// The path attribute set's release after it left its table (or as a temporary).
void bgpDbPathAttribFree(bgpPathAttribT *attrib);

// The route-map store's own state: the record free lists, the map list,
// the generation counter and the helpers that add, modify and delete share.
#pragma once

#include <cstdint>

#include "ipgrmaplist.h"
#include "ipgroutemap.h"
#include "utlfree.h"
#include "utllist.h"

struct ipRouteMapStoreT {
    utlFreeListT maps;           // ipRouteMapT
    utlFreeListT entries;        // ipRouteMapEntryT
    utlFreeListT communities;    // ipCommunityListEntryT
    utlFreeListT asPaths;        // ipAsPathListEntryT
    utlListT mapList;            // ipRouteMapT *, ascending creation number
    uint32_t userKeyLast;        // last prefix-list user key handed to an entry
    bool created;
};
extern ipRouteMapStoreT ipRouteMapStore_g;

// The next value the generation counter hands out (1..IP_ROUTE_MAP_GENERATION_MAX).
extern uint32_t ipRouteMapGeneration_g;
// Takes a value from the generation counter.
uint32_t ipRouteMapGenerationTake();

// Tells BGP and OSPF, when they use the map, that it changed, then gives the
// map a new generation.
void ipRouteMapChangeNotify(ipRouteMapT *map);

// A new prefix-list user key: non-zero and different from every other entry's.
uint32_t ipRouteMapUserKeyNext();
// The prefix-list name an entry's match clause is registered under, or
// nullptr when its clause names none.
const char *ipRouteMapEntryListName(const ipRouteMapEntryT *entry);
// Registers / releases the entry's key on a prefix list: 1 done, 0 refused.
// A list that no longer exists holds no registration, so its release is done.
uint32_t ipRouteMapListRegister(const char *listName, uint32_t userKey);
uint32_t ipRouteMapListRelease(const char *listName, uint32_t userKey);

// The counter of the map that an entry's match clause counts in, or nullptr
// when the entry has no match clause.
uint32_t *ipRouteMapMatchCounter(ipRouteMapT *map, const ipRouteMapEntryT *entry);

// The entry of that number, or nullptr.
ipRouteMapEntryT *ipRouteMapEntryFind(const ipRouteMapT *map, uint32_t entryNumber);
// Takes the map off the map list, frees its entries (releasing their
// prefix-list names, results not checked) and the map itself.
void ipRouteMapFree(ipRouteMapT *map);

// Create the 99 empty lists of each kind (once; later calls keep them).
void ipCommunityListsCreate();
void ipAsPathListsCreate();

// Clears every match field and bit of the entry and its presence bit.
void ipRouteMapMatchClear(ipRouteMapEntryT *entry);
// Recomputes clausePresence (and the set bit of clauseFlags) from the kinds
// the entry has.
void ipRouteMapPresenceUpdate(ipRouteMapEntryT *entry);

// Deleting route maps, their entries and single clauses.
#include <bit>

#include "ipgroutemapint.h"

namespace {

constexpr uint32_t MATCH_KINDS_f = IP_RMAP_M_ALL & ~IP_RMAP_M_EXACT;

bool oneKindOf_f(uint32_t kind, uint32_t kinds) { return std::popcount(kind) == 1 && (kind & kinds) != 0; }

// Takes the entry out of the map; the map goes with its last entry.
uint32_t entryRemove_f(ipRouteMapT *map, ipRouteMapEntryT *entry)
{
    if (const char *listName = ipRouteMapEntryListName(entry)) {
        if (ipRouteMapListRelease(listName, entry->prefixListUserKey) == 0)
            return IP_RMAP_BAD_CLAUSE;
    }
    if (uint32_t *counter = ipRouteMapMatchCounter(map, entry))
        --*counter;
    utlListFindRemove(map->entries, reinterpret_cast<uintptr_t>(entry));
    utlFreeListPut(&ipRouteMapStore_g.entries, entry);
    if (utlListCountGet(map->entries) == 0)
        ipRouteMapFree(map);
    else
        ipRouteMapChangeNotify(map);
    return IP_RMAP_OK;
}

}  // namespace

uint32_t ipRouteMapDelete(const char *name, uint32_t entryNumber, uint32_t matchKind, uint32_t setKind)
{
    ipRouteMapT *map = ipRouteMapFind(name);
    if (map == nullptr)
        return IP_RMAP_NO_MAP;
    if (entryNumber == 0) {
        ipRouteMapFree(map);
        return IP_RMAP_OK;
    }
    ipRouteMapEntryT *entry = ipRouteMapEntryFind(map, entryNumber);
    if (entry == nullptr)
        return IP_RMAP_NO_ENTRY;
    if (matchKind == 0 && setKind == 0)
        return entryRemove_f(map, entry);

    // Every kind is checked before anything changes.
    if (matchKind != 0 && !oneKindOf_f(matchKind, MATCH_KINDS_f))
        return IP_RMAP_BAD_CLAUSE;
    if (setKind != 0 && !oneKindOf_f(setKind, IP_RMAP_S_ALL))
        return IP_RMAP_BAD_CLAUSE;
    if ((entry->clauseFlags & matchKind) != matchKind || (entry->clauseFlags & setKind) != setKind)
        return IP_RMAP_NO_CLAUSE;
    if (matchKind != 0) {
        if (const char *listName = ipRouteMapEntryListName(entry)) {
            if (ipRouteMapListRelease(listName, entry->prefixListUserKey) == 0)
                return IP_RMAP_BAD_CLAUSE;
        }
        if (uint32_t *counter = ipRouteMapMatchCounter(map, entry))
            --*counter;
        ipRouteMapMatchClear(entry);
    }
    if (setKind != 0) {
        entry->clauseFlags &= ~setKind;
        ipRouteMapPresenceUpdate(entry);
    }
    ipRouteMapChangeNotify(map);
    return IP_RMAP_OK;
}

uint32_t ipRouteMapDeleteRemovesMap(const char *name, uint32_t entryNumber, uint32_t matchKind, uint32_t setKind)
{
    const ipRouteMapT *map = ipRouteMapFind(name);
    if (map == nullptr)
        return 0;
    if (entryNumber == 0)
        return 1;
    if (ipRouteMapEntryFind(map, entryNumber) == nullptr)
        return 0;
    return matchKind == 0 && setKind == 0 && utlListCountGet(map->entries) == 1 ? 1 : 0;
}

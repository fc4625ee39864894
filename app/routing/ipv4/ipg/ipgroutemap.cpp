// The route-map store: the map list and its queries, the walkers the
// protocols and displays use, the generation counter, start-up and purge.
#include <cstring>

#include "bgp.h"
#include "ipgprefl.h"
#include "ipgroutemapint.h"
#include "ospf.h"

ipRouteMapStoreT ipRouteMapStore_g{};
uint32_t ipRouteMapGeneration_g = 1;

namespace {

// Maps in creation order; a map whose number equals another's (numbers are
// counts, so they repeat after deletes) goes after it.
uint32_t mapOrder_f(uintptr_t key, uintptr_t item)
{
    const auto *a = reinterpret_cast<const ipRouteMapT *>(key);
    const auto *b = reinterpret_cast<const ipRouteMapT *>(item);
    return a->number >= b->number ? UTL_LIST_ORDER_AFTER : UTL_LIST_ORDER_BEFORE;
}

bool sameName_f(const char *a, const char *b) { return std::strncmp(a, b, IP_ROUTE_MAP_NAME_SIZE) == 0; }

// The item after `item` in the list, or nullptr; the list's cursor is left
// alone so that callers may walk while others search.
uintptr_t itemAfter_f(utlListT list, uintptr_t item)
{
    utlListIterT iter;
    if (list == nullptr || utlListIterInit(&iter, list) != 0)
        return 0;
    while (utlListIterValid(&iter)) {
        if (utlListIterGet(&iter) == item)
            return utlListIterNext(&iter);
    }
    return 0;
}

uintptr_t itemFirst_f(utlListT list)
{
    utlListIterT iter;
    if (list == nullptr || utlListIterInit(&iter, list) != 0)
        return 0;
    return utlListIterNext(&iter);
}

}  // namespace

uint32_t ipRouteMapGenerationTake()
{
    const uint32_t value = ipRouteMapGeneration_g;
    ipRouteMapGeneration_g = value >= IP_ROUTE_MAP_GENERATION_MAX ? 1 : value + 1;
    return value;
}

void ipRouteMapChangeNotify(ipRouteMapT *map)
{
    // BGP's peers, and its own networks, imports and aggregates.
    if (bgpRouteMapInUse(map->name) != 0 || bgpRouteMapUsageGet(map->name) != 0)
        bgpRouteMapChanged(map->generation);
    if (ospfRouteMapInUse(map) != 0)
        ospfRouteMapChanged(map);
    map->generation = ipRouteMapGenerationTake();
}

uint32_t ipRouteMapUserKeyNext()
{
    if (++ipRouteMapStore_g.userKeyLast == 0)
        ipRouteMapStore_g.userKeyLast = 1;
    return ipRouteMapStore_g.userKeyLast;
}

const char *ipRouteMapEntryListName(const ipRouteMapEntryT *entry)
{
    const char *name = nullptr;
    if ((entry->clauseFlags & IP_RMAP_M_PREFIXLIST) != 0)
        name = entry->matchPrefixList;
    else if ((entry->clauseFlags & IP_RMAP_M_ROUTESOURCE) != 0)
        name = entry->matchRouteSource;
    return name != nullptr && name[0] != '\0' ? name : nullptr;
}

uint32_t ipRouteMapListRegister(const char *listName, uint32_t userKey)
{
    return ipgPreflPrefixlistUserRegister(listName, userKey, IPG_PREFL_USER_IP) == IPG_PREFL_OK ? 1 : 0;
}

uint32_t ipRouteMapListRelease(const char *listName, uint32_t userKey)
{
    const uint32_t result = ipgPreflPrefixlistUserUnRegister(listName, userKey);
    return result == IPG_PREFL_OK || result == IPG_PREFL_NOT_FOUND ? 1 : 0;
}

uint32_t *ipRouteMapMatchCounter(ipRouteMapT *map, const ipRouteMapEntryT *entry)
{
    if ((entry->clauseFlags & IP_RMAP_F_MATCH) == 0)
        return nullptr;
    if ((entry->clauseFlags & IP_RMAP_M_PREFIXLIST) != 0)
        return &map->prefixListMatchCount;
    if ((entry->clauseFlags & IP_RMAP_M_COUNTED) != 0)
        return &map->matchClauseCount;
    return nullptr;
}

void ipRouteMapMatchClear(ipRouteMapEntryT *entry)
{
    entry->clauseFlags &= ~(IP_RMAP_F_MATCH | IP_RMAP_M_ALL);
    entry->matchAsPathList = 0;
    entry->matchCommunityList = 0;
    entry->matchCommunityExact = 0;
    entry->matchTag = 0;
    entry->matchMed = 0;
    entry->matchNextHop = 0;
    entry->matchOrigin = 0;
    entry->matchMetricLow = 0;
    entry->matchMetricHigh = 0;
    entry->matchInterface = 0;
    entry->matchInterfaceLogical = 0;
    entry->matchRouteType = 0;
    std::memset(entry->matchPrefixList, 0, sizeof entry->matchPrefixList);
    std::memset(entry->matchRouteSource, 0, sizeof entry->matchRouteSource);
    ipRouteMapPresenceUpdate(entry);
}

void ipRouteMapPresenceUpdate(ipRouteMapEntryT *entry)
{
    if ((entry->clauseFlags & IP_RMAP_S_ALL) != 0)
        entry->clauseFlags |= IP_RMAP_F_SET;
    else
        entry->clauseFlags &= ~IP_RMAP_F_SET;
    entry->clausePresence = 0;
    if ((entry->clauseFlags & IP_RMAP_F_SET) != 0)
        entry->clausePresence |= IP_ROUTE_MAP_HAS_SET;
    if ((entry->clauseFlags & IP_RMAP_F_MATCH) != 0)
        entry->clausePresence |= IP_ROUTE_MAP_HAS_MATCH;
}

ipRouteMapEntryT *ipRouteMapEntryFind(const ipRouteMapT *map, uint32_t entryNumber)
{
    for (ipRouteMapEntryT *entry = ipRouteMapEntryFirst(map); entry != nullptr;
         entry = ipRouteMapEntryNext(map, entry)) {
        if (entry->entryNumber == entryNumber)
            return entry;
        if (entry->entryNumber > entryNumber)
            break;
    }
    return nullptr;
}

void ipRouteMapFree(ipRouteMapT *map)
{
    ipRouteMapStoreT &store = ipRouteMapStore_g;
    utlListFindRemove(store.mapList, reinterpret_cast<uintptr_t>(map));
    while (uintptr_t item = utlListRemoveFirst(map->entries)) {
        auto *entry = reinterpret_cast<ipRouteMapEntryT *>(item);
        if (const char *listName = ipRouteMapEntryListName(entry))
            ipRouteMapListRelease(listName, entry->prefixListUserKey);
        utlFreeListPut(&store.entries, entry);
    }
    utlListDestroy(map->entries);
    utlFreeListPut(&store.maps, map);
}

ipRouteMapT *ipRouteMapFind(const char *name)
{
    if (name == nullptr)
        return nullptr;
    for (ipRouteMapT *map = ipRouteMapFirst(); map != nullptr; map = ipRouteMapNext(map)) {
        if (sameName_f(map->name, name))
            return map;
    }
    return nullptr;
}

uint32_t ipRouteMapExists(const char *name) { return ipRouteMapFind(name) != nullptr ? 1 : 0; }

uint32_t ipRouteMapHasPrefixListMatch(const char *name)
{
    const ipRouteMapT *map = ipRouteMapFind(name);
    return map != nullptr && map->prefixListMatchCount != 0 ? 1 : 0;
}

uint32_t ipRouteMapGenerationGet(const char *name)
{
    const ipRouteMapT *map = ipRouteMapFind(name);
    return map != nullptr ? map->generation : 0;
}

uint32_t ipRouteMapSetsDampingId(const char *name)
{
    const ipRouteMapT *map = ipRouteMapFind(name);
    for (const ipRouteMapEntryT *entry = ipRouteMapEntryFirst(map); entry != nullptr;
         entry = ipRouteMapEntryNext(map, entry)) {
        if ((entry->clausePresence & IP_ROUTE_MAP_HAS_SET) != 0 && (entry->clauseFlags & IP_RMAP_S_BGPDAMPID) != 0)
            return 1;
    }
    return 0;
}

ipRouteMapT *ipRouteMapFirst()
{
    return reinterpret_cast<ipRouteMapT *>(itemFirst_f(ipRouteMapStore_g.mapList));
}

ipRouteMapT *ipRouteMapNext(const ipRouteMapT *map)
{
    if (map == nullptr)
        return nullptr;
    return reinterpret_cast<ipRouteMapT *>(itemAfter_f(ipRouteMapStore_g.mapList, reinterpret_cast<uintptr_t>(map)));
}

ipRouteMapEntryT *ipRouteMapEntryFirst(const ipRouteMapT *map)
{
    return map != nullptr ? reinterpret_cast<ipRouteMapEntryT *>(itemFirst_f(map->entries)) : nullptr;
}

ipRouteMapEntryT *ipRouteMapEntryNext(const ipRouteMapT *map, const ipRouteMapEntryT *entry)
{
    if (map == nullptr || entry == nullptr)
        return nullptr;
    return reinterpret_cast<ipRouteMapEntryT *>(itemAfter_f(map->entries, reinterpret_cast<uintptr_t>(entry)));
}

void ipRmapListsInit()
{
    ipRouteMapStoreT &store = ipRouteMapStore_g;
    utlFreeListCreateBounded(&store.communities, sizeof(ipCommunityListEntryT));
    utlFreeListCreateBounded(&store.asPaths, sizeof(ipAsPathListEntryT));
    ipCommunityListsCreate();
    ipAsPathListsCreate();
}

void ipRouteMapInit()
{
    ipRouteMapStoreT &store = ipRouteMapStore_g;
    // A second start (the tests start the module afresh) first gives every
    // record back, so the free lists hold no blocks when they are made again.
    if (store.created) {
        ipRouteMapPurge();
        ipCommunityListPurge();
        ipAsPathListPurge();
    }
    utlFreeListCreateBounded(&store.maps, sizeof(ipRouteMapT));
    utlFreeListCreateBounded(&store.entries, sizeof(ipRouteMapEntryT));
    if (store.mapList == nullptr)
        store.mapList = utlListCreate(UTL_LIST_SORTED, nullptr, mapOrder_f);
    ipRmapListsInit();
    store.userKeyLast = 0;
    store.created = true;
    ipRouteMapGeneration_g = 1;
}

void ipRouteMapPurge()
{
    if (!ipRouteMapStore_g.created)
        return;
    while (ipRouteMapT *map = ipRouteMapFirst()) {
        if (ospfRouteMapInUse(map) != 0)
            ospfRouteMapChanged(map);
        ipRouteMapFree(map);
    }
}

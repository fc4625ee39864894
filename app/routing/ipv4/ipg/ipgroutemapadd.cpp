// Adding route-map entries and changing them. Both check every condition
// on a working copy of the entry first, so that a refusal leaves the map as
// it was; the prefix-list name of a new match clause is registered before
// the old one is released.
#include <bit>
#include <cstring>

#include "ipgroutemapint.h"

namespace {

// The match kinds of which a clause names exactly one.
constexpr uint32_t MATCH_KINDS_f = IP_RMAP_M_ALL & ~IP_RMAP_M_EXACT;

// The bits of the request that count: its match kinds only with the match
// bit, its set kinds only with the set bit, and the set bit only with a set
// kind.
uint32_t requestFlags_f(const ipRouteMapEntryT &request)
{
    uint32_t flags = request.clauseFlags;
    if ((request.clausePresence & IP_ROUTE_MAP_HAS_MATCH) != 0)
        flags |= IP_RMAP_F_MATCH;
    if ((request.clausePresence & IP_ROUTE_MAP_HAS_SET) != 0)
        flags |= IP_RMAP_F_SET;
    if ((flags & IP_RMAP_F_MATCH) == 0)
        flags &= ~IP_RMAP_M_ALL;
    if ((flags & IP_RMAP_F_SET) == 0)
        flags &= ~(IP_RMAP_S_ALL | IP_RMAP_S_ADD);
    if ((flags & IP_RMAP_S_ALL) == 0)
        flags &= ~IP_RMAP_F_SET;
    return flags;
}

// A match clause is one kind, with the exact flag only for community.
bool matchValid_f(uint32_t flags)
{
    if ((flags & IP_RMAP_F_MATCH) == 0)
        return true;
    const uint32_t kind = flags & MATCH_KINDS_f;
    if (std::popcount(kind) != 1)
        return false;
    return (flags & IP_RMAP_M_EXACT) == 0 || kind == IP_RMAP_M_COMMUNITY;
}

void nameCopy_f(char *to, const char *from)
{
    std::memset(to, 0, IP_ROUTE_MAP_NAME_SIZE);
    std::memcpy(to, from, strnlen(from, IP_ROUTE_MAP_NAME_MAX));
}

bool sameListName_f(const char *a, const char *b)
{
    return a != nullptr && b != nullptr && std::strncmp(a, b, IP_ROUTE_MAP_NAME_MAX) == 0;
}

// The number an entry added as number 0 gets: count + 1 when no entry has
// it, else one more than the highest number, so that no two entries share
// a number.
uint32_t freeNumber_f(const ipRouteMapT *map)
{
    const uint32_t next = utlListCountGet(map->entries) + 1;
    if (ipRouteMapEntryFind(map, next) == nullptr)
        return next;
    uint32_t highest = 0;
    for (const ipRouteMapEntryT *entry = ipRouteMapEntryFirst(map); entry != nullptr;
         entry = ipRouteMapEntryNext(map, entry))
        highest = entry->entryNumber;
    return highest + 1;
}

uint32_t entryOrder_f(uintptr_t key, uintptr_t item)
{
    const auto *a = reinterpret_cast<const ipRouteMapEntryT *>(key);
    const auto *b = reinterpret_cast<const ipRouteMapEntryT *>(item);
    if (a->entryNumber > b->entryNumber)
        return UTL_LIST_ORDER_AFTER;
    return a->entryNumber == b->entryNumber ? UTL_LIST_ORDER_EQUAL : UTL_LIST_ORDER_BEFORE;
}

ipRouteMapT *mapCreate_f(const char *name)
{
    ipRouteMapStoreT &store = ipRouteMapStore_g;
    auto *map = static_cast<ipRouteMapT *>(utlFreeListGetZeroed(&store.maps));
    if (map == nullptr)
        return nullptr;
    map->entries = utlListCreate(UTL_LIST_SORTED, nullptr, entryOrder_f);
    if (map->entries == nullptr) {
        utlFreeListPut(&store.maps, map);
        return nullptr;
    }
    nameCopy_f(map->name, name);
    map->number = utlListCountGet(store.mapList) + 1;
    map->generation = ipRouteMapGenerationTake();
    utlListAdd(store.mapList, reinterpret_cast<uintptr_t>(map));
    return map;
}

// The set clauses the request gives, copied into the entry.
void setCopy_f(ipRouteMapEntryT *entry, const ipRouteMapEntryT &request, uint32_t kinds, uint32_t asNnMask)
{
    if ((kinds & IP_RMAP_S_ASPATH) != 0)
        std::memcpy(entry->setAsPath, request.setAsPath, sizeof entry->setAsPath);
    if ((kinds & IP_RMAP_S_LOCALPREF) != 0)
        entry->setLocalPref = request.setLocalPref;
    if ((kinds & IP_RMAP_S_MED) != 0) {
        entry->setMed = request.setMed;
        entry->setMedRemove = request.setMedRemove;
    }
    if ((kinds & IP_RMAP_S_ORIGIN) != 0)
        entry->setOrigin = request.setOrigin;
    if ((kinds & IP_RMAP_S_COMMUNITY) != 0) {
        std::memcpy(entry->setCommunity, request.setCommunity, sizeof entry->setCommunity);
        entry->setCommunityAdd = request.setCommunityAdd;
        entry->setCommunityAsNnMask = asNnMask;
    }
    if ((kinds & IP_RMAP_S_BGPDAMPID) != 0)
        entry->setDampingId = request.setDampingId;
    if ((kinds & IP_RMAP_S_AUTOTAG) != 0)
        entry->setAutoTag = request.setAutoTag;
    if ((kinds & IP_RMAP_S_METRIC) != 0)
        entry->setMetric = request.setMetric;
    if ((kinds & IP_RMAP_S_TAG) != 0)
        entry->setTag = request.setTag;
    if ((kinds & IP_RMAP_S_TYPE) != 0)
        entry->setType = request.setType;
    entry->clauseFlags |= kinds;
}

// The match clause the request gives, in place of the entry's.
void matchCopy_f(ipRouteMapEntryT *entry, const ipRouteMapEntryT &request, uint32_t flags)
{
    ipRouteMapMatchClear(entry);
    const uint32_t kind = flags & MATCH_KINDS_f;
    switch (kind) {
    case IP_RMAP_M_ASPATH: entry->matchAsPathList = request.matchAsPathList; break;
    case IP_RMAP_M_COMMUNITY:
        entry->matchCommunityList = request.matchCommunityList;
        if ((flags & IP_RMAP_M_EXACT) != 0)
            entry->matchCommunityExact = request.matchCommunityExact;
        break;
    case IP_RMAP_M_TAG: entry->matchTag = request.matchTag; break;
    case IP_RMAP_M_MED: entry->matchMed = request.matchMed; break;
    case IP_RMAP_M_NEXTHOP: entry->matchNextHop = request.matchNextHop; break;
    case IP_RMAP_M_ORIGIN: entry->matchOrigin = request.matchOrigin; break;
    case IP_RMAP_M_PREFIXLIST: nameCopy_f(entry->matchPrefixList, request.matchPrefixList); break;
    case IP_RMAP_M_METRIC:
        entry->matchMetricLow = request.matchMetricLow;
        entry->matchMetricHigh = request.matchMetricHigh;
        break;
    case IP_RMAP_M_INTERFACE:
        entry->matchInterface = request.matchInterface;
        entry->matchInterfaceLogical = request.matchInterfaceLogical;
        break;
    case IP_RMAP_M_ROUTESOURCE: nameCopy_f(entry->matchRouteSource, request.matchRouteSource); break;
    case IP_RMAP_M_ROUTETYPE: entry->matchRouteType = request.matchRouteType; break;
    default: break;
    }
    entry->clauseFlags |= IP_RMAP_F_MATCH | kind | (flags & IP_RMAP_M_EXACT);
    ipRouteMapPresenceUpdate(entry);
}

// Moves the entry's prefix-list registration from the name its clause had
// to the name it will have: 1 done, 0 refused with nothing changed.
uint32_t listNameMove_f(const char *oldName, const char *newName, uint32_t userKey)
{
    if (sameListName_f(oldName, newName))
        return 1;
    if (newName != nullptr && ipRouteMapListRegister(newName, userKey) == 0)
        return 0;
    if (oldName != nullptr && ipRouteMapListRelease(oldName, userKey) == 0) {
        if (newName != nullptr)
            ipRouteMapListRelease(newName, userKey);
        return 0;
    }
    return 1;
}

uint32_t entryNew_f(ipRouteMapT *map, const char *name, const ipRouteMapRequestT *request, uint32_t flags)
{
    ipRouteMapStoreT &store = ipRouteMapStore_g;
    auto *entry = static_cast<ipRouteMapEntryT *>(utlFreeListGet(&store.entries));
    if (entry == nullptr)
        return IP_RMAP_NO_RECORD;
    *entry = ipRouteMapEntryT{};
    entry->entryNumber = request->entry.entryNumber;
    entry->action = request->entry.action;
    setCopy_f(entry, request->entry, flags & IP_RMAP_S_ALL, request->entry.setCommunityAsNnMask);
    if ((flags & IP_RMAP_F_MATCH) != 0)
        matchCopy_f(entry, request->entry, flags);
    ipRouteMapPresenceUpdate(entry);
    entry->prefixListUserKey = ipRouteMapUserKeyNext();
    const char *listName = ipRouteMapEntryListName(entry);
    if (listName != nullptr && ipRouteMapListRegister(listName, entry->prefixListUserKey) == 0) {
        utlFreeListPut(&store.entries, entry);
        return IP_RMAP_BAD_CLAUSE;
    }
    if (map == nullptr)
        map = mapCreate_f(name);
    if (map == nullptr) {
        if (listName != nullptr)
            ipRouteMapListRelease(listName, entry->prefixListUserKey);
        utlFreeListPut(&store.entries, entry);
        return IP_RMAP_NO_RECORD;
    }
    if (entry->entryNumber == 0)
        entry->entryNumber = freeNumber_f(map);
    utlListAdd(map->entries, reinterpret_cast<uintptr_t>(entry));
    if (uint32_t *counter = ipRouteMapMatchCounter(map, entry))
        ++*counter;
    ipRouteMapChangeNotify(map);
    return IP_RMAP_OK;
}

}  // namespace

uint32_t ipRouteMapEntryAdd(const ipRouteMapRequestT *request, uint32_t asNnMask)
{
    if (request == nullptr)
        return IP_RMAP_BAD_CLAUSE;
    const ipRouteMapEntryT &given = request->entry;
    if (given.action > IP_ROUTE_MAP_EXCLUDE)
        return IP_RMAP_BAD_ACTION;
    if (given.clausePresence != 0 && (given.clausePresence & (IP_ROUTE_MAP_HAS_SET | IP_ROUTE_MAP_HAS_MATCH)) == 0)
        return IP_RMAP_BAD_CLAUSE;
    const uint32_t flags = requestFlags_f(given);
    if (!matchValid_f(flags))
        return IP_RMAP_BAD_CLAUSE;
    char name[IP_ROUTE_MAP_NAME_SIZE];
    nameCopy_f(name, request->name);
    if (name[0] == '\0')
        return IP_RMAP_NO_MAP;
    ipRouteMapT *map = ipRouteMapFind(name);
    const ipRouteMapEntryT *entry = map != nullptr && given.entryNumber != 0
                                        ? ipRouteMapEntryFind(map, given.entryNumber)
                                        : nullptr;
    if (entry != nullptr) {
        if ((flags & ~IP_RMAP_F_MERGE) == 0)
            return IP_RMAP_ENTRY_EXISTS;
        if (((flags & ~IP_RMAP_F_SET) & (entry->clauseFlags & ~IP_RMAP_F_SET)) != 0)
            return IP_RMAP_CLAUSE_EXISTS;
        ipRouteMapRequestT merge = *request;
        merge.entry.clauseFlags = flags | IP_RMAP_F_MERGE;
        return ipRouteMapEntryModify(&merge, asNnMask);
    }
    // Set clauses only make sense on an entry that lets the route through.
    if ((flags & IP_RMAP_F_SET) != 0 && given.action == IP_ROUTE_MAP_EXCLUDE)
        return IP_RMAP_BAD_CLAUSE;
    return entryNew_f(map, name, request, flags);
}

uint32_t ipRouteMapEntryModify(const ipRouteMapRequestT *request, uint32_t asNnMask)
{
    if (request == nullptr)
        return IP_RMAP_NO_MAP;
    char name[IP_ROUTE_MAP_NAME_SIZE];
    nameCopy_f(name, request->name);
    ipRouteMapT *map = ipRouteMapFind(name);
    if (map == nullptr)
        return IP_RMAP_NO_MAP;
    ipRouteMapEntryT *entry = ipRouteMapEntryFind(map, request->entry.entryNumber);
    if (entry == nullptr)
        return IP_RMAP_NO_ENTRY;
    const ipRouteMapEntryT &given = request->entry;
    const uint32_t flags = requestFlags_f(given);
    const bool merge = (flags & IP_RMAP_F_MERGE) != 0;

    ipRouteMapEntryT updated = *entry;
    if ((flags & IP_RMAP_F_ACTION) != 0) {
        if (given.action > IP_ROUTE_MAP_EXCLUDE)
            return IP_RMAP_BAD_ACTION;
        updated.action = given.action;
    }
    const uint32_t setKinds = flags & IP_RMAP_S_ALL;
    if (!merge && (setKinds & ~entry->clauseFlags) != 0)
        return IP_RMAP_NO_CLAUSE;
    if ((flags & IP_RMAP_F_MATCH) != 0) {
        if (!matchValid_f(flags))
            return IP_RMAP_BAD_CLAUSE;
        if (!merge && (entry->clauseFlags & IP_RMAP_F_MATCH) == 0)
            return IP_RMAP_NO_CLAUSE;
        matchCopy_f(&updated, given, flags);
    }
    setCopy_f(&updated, given, setKinds, asNnMask);
    ipRouteMapPresenceUpdate(&updated);
    if ((updated.clauseFlags & IP_RMAP_F_SET) != 0 && updated.action == IP_ROUTE_MAP_EXCLUDE)
        return IP_RMAP_BAD_ACTION;
    if (listNameMove_f(ipRouteMapEntryListName(entry), ipRouteMapEntryListName(&updated), entry->prefixListUserKey) == 0)
        return IP_RMAP_BAD_CLAUSE;

    if (uint32_t *counter = ipRouteMapMatchCounter(map, entry))
        --*counter;
    *entry = updated;
    if (uint32_t *counter = ipRouteMapMatchCounter(map, entry))
        ++*counter;
    ipRouteMapChangeNotify(map);
    return IP_RMAP_OK;
}

// The outbound route-map result cache: for each (attribute set, route map)
// a peer's outbound map has run on, what the map made of the set. A
// permitted result is a committed set the entry holds one reference on; an
// entry is valid only while the map's generation is the one it was made
// under, and the whole cache is emptied whenever a map changes or the
// attribute store frees a set (a key could otherwise match a new set at the
// same address).
#include <utility>

#include "bgpdb.h"
#include "bgpfilt.h"
#include "bgpribadv.h"
#include "ipgroutemap.h"
#include "utlfree.h"
#include "utlskip.h"

namespace {

struct entryT {
    bgpPathAttribT *input;   // the key's set; no reference held
    bgpPathAttribT *output;  // one reference held; null when denied
    const ipRouteMapT *map;  // the key's map
    uint32_t generation;     // of the map when the entry was made
    uint32_t flags;          // BGP_RMAP_CACHE_*
};

utlSkipListT *cache_f = nullptr;
utlFreeListT entryFree_f{};
bool flushing_f = false;

uint32_t compare_f(uintptr_t a, uintptr_t b)
{
    const auto *x = reinterpret_cast<const entryT *>(a);
    const auto *y = reinterpret_cast<const entryT *>(b);
    const auto key = [](const entryT *e) {
        return std::pair{reinterpret_cast<uintptr_t>(e->input), reinterpret_cast<uintptr_t>(e->map)};
    };
    if (key(x) == key(y))
        return UTL_SKIP_EQUAL;
    return key(x) < key(y) ? UTL_SKIP_BEFORE : UTL_SKIP_AFTER;
}

void entryRelease_f(uintptr_t item)
{
    auto *entry = reinterpret_cast<entryT *>(item);
    bgpPathAttribT *output = entry->output;
    utlFreeListPut(&entryFree_f, entry);
    bgpDbPathAttribPut(output);
}

// Keeps the result; an older entry of the same key goes.
void store_f(bgpPathAttribT *input, const ipRouteMapT *map, bgpPathAttribT *output, uint32_t flags)
{
    entryT key{input, nullptr, map, 0, 0};
    if (uintptr_t old = utlSkipListDelete(cache_f, reinterpret_cast<uintptr_t>(&key)); old != 0)
        entryRelease_f(old);
    auto *entry = static_cast<entryT *>(utlFreeListGetZeroed(&entryFree_f));
    if (entry == nullptr) {
        bgpDbPathAttribPut(output);
        return;
    }
    *entry = entryT{input, output, map, map->generation, flags};
    if (utlSkipListAdd(cache_f, reinterpret_cast<uintptr_t>(entry)) != 0)
        entryRelease_f(reinterpret_cast<uintptr_t>(entry));
}

}  // namespace

void bgpRibRouteMapCacheInit()
{
    if (cache_f == nullptr) {
        utlFreeListCreate(&entryFree_f, sizeof(entryT));
        utlFreeListOwnerAttach(BGP_MODULE_ID, &entryFree_f);
        cache_f = utlSkipListCreate(compare_f);
    }
    bgpRibRouteMapCacheFlush();
}

uint32_t bgpRibRouteMapCacheCount() { return cache_f != nullptr ? utlSkipListCount(cache_f) : 0; }

void bgpRibRouteMapCacheFlush()
{
    if (cache_f == nullptr || flushing_f || utlSkipListCount(cache_f) == 0)
        return;
    // Giving an output back may free a set, which flushes again: the walk
    // under way takes every entry.
    flushing_f = true;
    utlSkipListDeleteAll(cache_f, entryRelease_f);
    flushing_f = false;
}

uint32_t bgpRibRouteMapOutCache(bgpPeerT *peer, bgpPathAttribT *input, bgpPathAttribT **output, uint32_t address,
                                uint8_t length, uint32_t *flags)
{
    bgpTracePrint("bgpRibRouteMapOutCache: peer %I inAttribtPt %x outAttribPt %x\r\n", peer->config.address, 0u,
                  bgpTracePointer(input), 8u, bgpTracePointer(*output), 8u);
    const bgpTraceDepthT depth;
    *output = nullptr;
    *flags = 0;
    const char *name = peer->config.policy->outRouteMap;
    if (name[0] == '\0') {
        *output = bgpDbPathAttribCommit(input);
        return 0;
    }
    const ipRouteMapT *map = ipRouteMapFind(name);
    // Results of a map that matches on prefix lists depend on the prefix and
    // are not kept.
    const bool cacheable = map != nullptr && ipRouteMapHasPrefixListMatch(name) == 0 && cache_f != nullptr;
    if (cacheable) {
        entryT key{input, nullptr, map, 0, 0};
        const auto *entry =
            reinterpret_cast<const entryT *>(utlSkipListFind(cache_f, reinterpret_cast<uintptr_t>(&key)));
        if (entry != nullptr && entry->generation == map->generation) {
            *flags = entry->flags;
            *output = bgpDbPathAttribCommit(entry->output);
            return (entry->flags & BGP_RMAP_CACHE_DENY) != 0 ? 1 : 0;
        }
    }

    // The map runs on a copy: the shared input is never changed.
    bgpPathAttribT *copy = bgpDbPathAttribCopy(input);
    if (copy == nullptr) {
        *output = nullptr;
        *flags = BGP_RMAP_CACHE_DENY;
        return 1;
    }
    uint32_t medSet = 0;
    const uint32_t result = bgpFiltRouteMapRouteFilter(peer, name, copy, nullptr, address, length, &medSet);
    if (result != BGP_FILT_INCLUDE) {
        bgpDbPathAttribPut(copy);
        *output = nullptr;
        *flags = BGP_RMAP_CACHE_DENY;
        if (cacheable)
            store_f(input, map, nullptr, *flags);
        return 1;
    }
    // Committed, the copy is the input itself when the map changed nothing.
    bgpPathAttribT *committed = bgpDbPathAttribCommit(copy);
    if (committed == nullptr) {
        *output = nullptr;
        *flags = BGP_RMAP_CACHE_DENY;
        return 1;
    }
    *flags = BGP_RMAP_CACHE_COPY | (medSet != 0 ? BGP_RMAP_CACHE_MED : 0);
    *output = committed;
    if (cacheable)
        store_f(input, map, bgpDbPathAttribCommit(committed), *flags);
    return 0;
}

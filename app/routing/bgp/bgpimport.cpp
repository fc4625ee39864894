// The network list and the imports: entries made by network statements and
// by the routes of imported protocols, the imports switched on, off and
// given route maps, the switches of auto-summary and default origination,
// and what the route table's notifications mark for the recheck process.
#include <cstring>

#include "bgpimport.h"
#include "bgpint.h"
#include "bgprib.h"
#include "ipgroute.h"
#include "utlfree.h"

bgpImportEntryT bgpImportTable_g[BGP_IMPORT_COUNT]{};

namespace {

struct importKindT {
    const char *name;
    uint32_t protocol;
};
constexpr importKindT kinds_f[BGP_IMPORT_COUNT] = {
    {"STATIC", IP_PROTO_STATIC},
    {"OSPF", IP_PROTO_OSPF},
    {"RIP", IP_PROTO_RIP},
    {"INTERFACE", IP_PROTO_INTERFACE},
};

utlFreeListT networkFree_f{};
utlListT networks_f = nullptr;

uint32_t order_f(uintptr_t key, uintptr_t item)
{
    const auto *a = reinterpret_cast<const bgpImportNetworkT *>(key);
    const auto *b = reinterpret_cast<const bgpImportNetworkT *>(item);
    return bgpPrefixOrder(a->address, a->mask, b->address, b->mask);
}

uint32_t match_f(uintptr_t key, uintptr_t item)
{
    return order_f(key, item) == UTL_LIST_ORDER_EQUAL ? UTL_LIST_MATCH : 0;
}

bgpImportNetworkT *find_f(uint32_t address, uint32_t mask)
{
    bgpImportNetworkT probe{};
    probe.address = address;
    probe.mask = mask;
    return reinterpret_cast<bgpImportNetworkT *>(utlListSortedFind(networks_f, reinterpret_cast<uintptr_t>(&probe)));
}

// Copies a route map name, cut to the field and always ended.
void nameCopy_f(char *to, uint32_t size, const char *from)
{
    std::memset(to, 0, size);
    if (from != nullptr)
        std::strncpy(to, from, size - 1);
}

void recheckSchedule_f() { bgpProcessSchedule(BGP_PROC_IMPORTS_RECHECK); }

// Takes the bits from an entry: an entry left with no reason to exist is
// withdrawn (true: the caller unlinks and frees it); any other is looked at
// again.
bool sourcesDrop_f(bgpImportNetworkT *entry, uint32_t bits)
{
    entry->sources &= ~bits;
    if ((bits & BGP_IMPORT_SRC_NETWORK) != 0)
        std::memset(entry->routeMapName, 0, sizeof entry->routeMapName);
    if (entry->sources != 0) {
        entry->recheck = 1;
        recheckSchedule_f();
        return false;
    }
    bgpImportNetworkWithdraw(entry);
    return true;
}

// A route of a disabled import takes its bit from the entry it made.
uint32_t routeDeleteImport_f(ipRouteT *route, uintptr_t index, uintptr_t parm2)
{
    bgpTracePrint("bgpImportRouteDeleteImport: ipRoute=%x parm=%u parm2=%u\r\n", bgpTracePointer(route), 8u,
                  static_cast<uint32_t>(index), static_cast<uint32_t>(parm2));
    uint32_t address = 0;
    uint32_t mask = 0;
    bgpImportRouteNetwork(route, &address, &mask);
    bgpImportNetworkRemove(address, mask, bgpImportSourceBit(static_cast<uint32_t>(index)));
    return 0;
}

// The bit of the disabled import on an entry whose route went before the
// recheck saw it.
uint32_t disableOne_f(uintptr_t item, uintptr_t bit)
{
    auto *entry = reinterpret_cast<bgpImportNetworkT *>(item);
    if ((entry->sources & bit) == 0 || !sourcesDrop_f(entry, static_cast<uint32_t>(bit)))
        return 0;
    bgpImportNetworkFree(entry);
    return UTL_LIST_FILTER_REMOVE;
}

uint32_t removeImported_f(uintptr_t item, uintptr_t)
{
    auto *entry = reinterpret_cast<bgpImportNetworkT *>(item);
    if ((entry->sources & BGP_IMPORT_SRC_NETWORK) != 0) {
        entry->recheck = 1;
        return 0;
    }
    bgpImportNetworkWithdraw(entry);
    bgpImportNetworkFree(entry);
    return UTL_LIST_FILTER_REMOVE;
}

uint32_t routeImport_f(ipRouteT *route, uintptr_t index, uintptr_t)
{
    bgpImportRouteImport(route, static_cast<uint32_t>(index));
    return 0;
}

// Marks the entry of exactly the prefix and, with auto-summary on, the
// entry of its classful network; 1 when one was marked.
uint32_t recheckNetwork_f(uint32_t destination, uint32_t mask)
{
    bgpTracePrint("bgpImportRecheckNetwork: ipRouteDest=%I ipRouteMask=%I\r\n", destination, 0u, mask, 0u);
    uint32_t marked = 0;
    if (bgpImportNetworkT *entry = find_f(destination & mask, mask)) {
        entry->recheck = 1;
        marked = 1;
    }
    if (bgpGlobal_g.autoSummary != 0) {
        const uint32_t classful = bgpImportClassfulMask(destination);
        if (bgpImportNetworkT *entry = find_f(destination & classful, classful)) {
            entry->recheck = 1;
            marked = 1;
        }
    }
    return marked;
}

// 1 when an enabled import other than the index uses the route map.
bool mapUsedElsewhere_f(uint32_t index, const char *name)
{
    if (name == nullptr || name[0] == '\0')
        return false;
    for (const bgpImportEntryT &import : bgpImportTable_g) {
        if (import.index != index && import.enabled != 0 &&
            std::strncmp(import.routeMapName, name, BGP_NAME_SIZE) == 0)
            return true;
    }
    return false;
}

}  // namespace

void bgpImportInit()
{
    if (networks_f == nullptr) {
        utlFreeListCreate(&networkFree_f, sizeof(bgpImportNetworkT));
        utlFreeListOwnerAttach(BGP_MODULE_ID, &networkFree_f);
        networks_f = utlListCreate(UTL_LIST_SORTED, match_f, order_f);
    }
    // The RIB was emptied before: the entries go without withdrawals.
    while (auto *entry = reinterpret_cast<bgpImportNetworkT *>(utlListRemoveFirst(networks_f)))
        bgpImportNetworkFree(entry);
    for (uint32_t index = 0; index < BGP_IMPORT_COUNT; ++index)
        bgpImportTable_g[index] = bgpImportEntryT{0, static_cast<uint8_t>(index), {}};
}

utlListT bgpImportNetworkListGet() { return networks_f; }

void bgpImportNetworkFree(bgpImportNetworkT *entry)
{
    *entry = bgpImportNetworkT{};
    utlFreeListPut(&networkFree_f, entry);
}

const char *bgpImportName(uint32_t index) { return index < BGP_IMPORT_COUNT ? kinds_f[index].name : ""; }

uint32_t bgpImportProtocol(uint32_t index) { return index < BGP_IMPORT_COUNT ? kinds_f[index].protocol : 0; }

uint32_t bgpImportSourceBit(uint32_t index) { return index < BGP_IMPORT_COUNT ? 1u << index : 0; }

uint32_t bgpImportIndexOfProtocol(uint32_t protocol)
{
    for (uint32_t index = 0; index < BGP_IMPORT_COUNT; ++index) {
        if (kinds_f[index].protocol == protocol)
            return index;
    }
    return BGP_IMPORT_NONE;
}

uint32_t bgpImportEnabledBits()
{
    uint32_t bits = 0;
    for (uint32_t index = 0; index < BGP_IMPORT_COUNT; ++index) {
        if (bgpImportTable_g[index].enabled != 0)
            bits |= bgpImportSourceBit(index);
    }
    return bits;
}

uint32_t bgpImportClassfulMask(uint32_t address)
{
    if (address == 0)
        return 0;
    if ((address & 0x80000000) == 0)
        return 0xFF000000;
    if ((address & 0xC0000000) == 0x80000000)
        return 0xFFFF0000;
    return 0xFFFFFF00;
}

uint32_t bgpImportMaskLength(uint32_t mask)
{
    for (uint32_t length = 0; length <= 32; ++length) {
        if (mask == (length == 0 ? 0 : 0xFFFFFFFFu << (32 - length)))
            return length;
    }
    return 32;
}

void bgpImportRouteNetwork(const ipRouteT *route, uint32_t *address, uint32_t *mask)
{
    *mask = bgpGlobal_g.autoSummary != 0 ? bgpImportClassfulMask(route->dest) : route->mask;
    *address = route->dest & *mask;
}

uint32_t bgpImportIsSummary(const bgpImportNetworkT *entry)
{
    return bgpGlobal_g.autoSummary != 0 && entry->address != 0 && entry->mask == bgpImportClassfulMask(entry->address)
               ? 1
               : 0;
}

uint32_t bgpImportNetworkAdd(uint32_t address, uint32_t mask, const char *routeMapName, uint32_t sources)
{
    bgpImportNetworkT *entry = find_f(address, mask);
    if (entry != nullptr) {
        if ((entry->sources & sources) != 0)
            return BGP_IMPORT_EXISTS;
    } else {
        entry = static_cast<bgpImportNetworkT *>(utlFreeListGetZeroed(&networkFree_f));
        entry->address = address;
        entry->mask = mask;
        utlListSortedAdd(networks_f, reinterpret_cast<uintptr_t>(entry));
    }
    if ((sources & BGP_IMPORT_SRC_NETWORK) != 0)
        nameCopy_f(entry->routeMapName, sizeof entry->routeMapName, routeMapName);
    entry->sources |= sources;
    bgpGlobal_g.inUse = 1;
    entry->recheck = 1;
    recheckSchedule_f();
    return BGP_IMPORT_OK;
}

uint32_t bgpImportNetworkRemove(uint32_t address, uint32_t mask, uint32_t sources)
{
    bgpImportNetworkT *entry = find_f(address, mask);
    if (entry == nullptr)
        return BGP_IMPORT_NOT_FOUND;
    if (sourcesDrop_f(entry, sources)) {
        utlListSortedRemove(networks_f, reinterpret_cast<uintptr_t>(entry));
        bgpImportNetworkFree(entry);
    }
    return BGP_IMPORT_OK;
}

void bgpImportNetworkWithdraw(bgpImportNetworkT *entry)
{
    entry->advertised = 0;
    bgpRibNodeWithdraw(entry->address, static_cast<uint8_t>(bgpImportMaskLength(entry->mask)), BGP_RIB_PEER_LOCAL);
}

void bgpImportRouteImport(const ipRouteT *route, uint32_t index)
{
    if (index >= BGP_IMPORT_COUNT || route->protocol != kinds_f[index].protocol || route->protocol == IP_PROTO_BGP ||
        bgpImportTable_g[index].enabled == 0)
        return;
    uint32_t address = 0;
    uint32_t mask = 0;
    bgpImportRouteNetwork(route, &address, &mask);
    bgpImportNetworkAdd(address, mask, bgpImportTable_g[index].routeMapName, bgpImportSourceBit(index));
}

uint32_t bgpImportEnable(uint32_t index, const char *routeMapName)
{
    if (index >= BGP_IMPORT_COUNT)
        return BGP_IMPORT_NOT_FOUND;
    bgpImportEntryT &import = bgpImportTable_g[index];
    if (import.enabled != 0)
        return BGP_IMPORT_EXISTS;
    nameCopy_f(import.routeMapName, sizeof import.routeMapName, routeMapName);
    import.enabled = 1;
    bgpGlobal_g.inUse = 1;
    ipRouteTraverse(routeImport_f, index, 0);
    return BGP_IMPORT_OK;
}

uint32_t bgpImportDisable(uint32_t index)
{
    if (index >= BGP_IMPORT_COUNT || bgpImportTable_g[index].enabled == 0)
        return BGP_IMPORT_NOT_FOUND;
    ipRouteTraverseProtocol(routeDeleteImport_f, kinds_f[index].protocol, index, 0);
    bgpImportEntryT &import = bgpImportTable_g[index];
    import.enabled = 0;
    std::memset(import.routeMapName, 0, sizeof import.routeMapName);
    utlListFilter(networks_f, disableOne_f, bgpImportSourceBit(index));
    return BGP_IMPORT_OK;
}

uint32_t bgpImportRouteMapSet(uint32_t index, const char *routeMapName)
{
    if (index >= BGP_IMPORT_COUNT || bgpImportTable_g[index].enabled == 0)
        return BGP_IMPORT_NOT_FOUND;
    bgpImportEntryT &import = bgpImportTable_g[index];
    nameCopy_f(import.routeMapName, sizeof import.routeMapName, routeMapName);
    bgpImportFlagRecheck(bgpImportSourceBit(index));
    return BGP_IMPORT_OK;
}

uint32_t bgpNetworkAdd(uint32_t address, uint32_t mask, const char *routeMapName, uint32_t sources)
{
    return bgpImportNetworkAdd(address, mask, routeMapName, sources);
}

uint32_t bgpNetworkDelete(uint32_t address, uint32_t mask, uint32_t sources)
{
    // An entry only imports made is no network of the operator's to delete.
    const bgpImportNetworkT *entry = find_f(address, mask);
    if (entry == nullptr || (entry->sources & sources) == 0)
        return BGP_IMPORT_NOT_FOUND;
    return bgpImportNetworkRemove(address, mask, sources);
}

uint32_t bgpImportAdd(uint32_t index, const char *routeMapName)
{
    if (index >= BGP_IMPORT_COUNT)
        return BGP_IMPORT_NOT_FOUND;
    if (bgpImportTable_g[index].enabled != 0)
        return BGP_IMPORT_EXISTS;
    if (mapUsedElsewhere_f(index, routeMapName))
        return BGP_IMPORT_MAP_IN_USE;
    return bgpImportEnable(index, routeMapName);
}

uint32_t bgpImportSet(uint32_t index, const char *routeMapName)
{
    if (index >= BGP_IMPORT_COUNT || bgpImportTable_g[index].enabled == 0)
        return BGP_IMPORT_NOT_FOUND;
    if (mapUsedElsewhere_f(index, routeMapName))
        return BGP_IMPORT_MAP_IN_USE;
    return bgpImportRouteMapSet(index, routeMapName);
}

uint32_t bgpImportDelete(uint32_t index) { return bgpImportDisable(index); }

void bgpImportRemoveAllImportNetworks()
{
    bgpTracePrint("bgpImportRemoveAllImportNetworks:\r\n");
    utlListFilter(networks_f, removeImported_f, 0);
}

void bgpImportRetraverseAll()
{
    for (uint32_t index = 0; index < BGP_IMPORT_COUNT; ++index) {
        if (bgpImportTable_g[index].enabled != 0)
            ipRouteTraverse(routeImport_f, index, 0);
    }
    // The network statements marked by the removal are looked at too.
    if (utlListCountGet(networks_f) != 0)
        recheckSchedule_f();
}

void bgpDefaultNetworkRecheck()
{
    if (recheckNetwork_f(0, 0) != 0)
        recheckSchedule_f();
}

uint32_t bgpImportFlagRecheck(uint32_t bits)
{
    uint32_t marked = 0;
    utlListIterT iterator{};
    utlListIterInit(&iterator, networks_f);
    while (utlListIterValid(&iterator)) {
        auto *entry = reinterpret_cast<bgpImportNetworkT *>(utlListIterNext(&iterator));
        if (entry == nullptr)
            break;
        if ((entry->sources & bits) != 0) {
            entry->recheck = 1;
            marked = 1;
        }
    }
    if (marked != 0)
        recheckSchedule_f();
    return marked;
}

uint32_t bgpImportRecheckFlagAll(uint32_t)
{
    bgpImportFlagRecheck(BGP_IMPORT_SRC_ALL);
    bgpProcessDone(BGP_PROC_IMPORT_RECHECK_FLAGALL);
    return 0;
}

void bgpImportIpgRouteAdd(const ipRouteT *route)
{
    bgpTracePrint("bgpImportIpgRouteAdd: ipRoute=%I\r\n", route->dest, 0u);
    if (route->protocol == IP_PROTO_BGP || networks_f == nullptr)
        return;
    if (recheckNetwork_f(route->dest, route->mask) != 0) {
        bgpTracePrint("bgpImportIpgRouteAdd: adding route's destination is already covered by a Network\r\n");
        recheckSchedule_f();
        return;
    }
    const uint32_t index = bgpImportIndexOfProtocol(route->protocol);
    if (index == BGP_IMPORT_NONE)
        return;
    bgpTracePrint("bgpImportIpgRouteAdd: import the route\r\n");
    bgpImportRouteImport(route, index);
}

void bgpImportIpgRouteDelete(const ipRouteT *route)
{
    if (route->protocol == IP_PROTO_BGP || networks_f == nullptr)
        return;
    if (recheckNetwork_f(route->dest, route->mask) != 0)
        recheckSchedule_f();
}

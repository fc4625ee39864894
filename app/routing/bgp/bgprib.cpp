// The RIB's start-up, its records and counters, the bulk withdrawal of a
// peer's routes (one node per slice, walking with its own slot), the
// installed marks cleared when IP routing changes, and the memory figure.
#include <cstdarg>
#include <cstring>

#include "bgpaggr.h"
#include "bgpdb.h"
#include "bgpfilt.h"
#include "bgprib.h"
#include "bgpribadv.h"
#include "bgpribnh.h"
#include "mono.h"
#include "utlfree.h"
#include "utlprint.h"

bgpRibT bgpRib_g{};
bgpRibErrorsT bgpRibErrors_g{};
bgpRibNodeT *bgpRibWalkSlots_g[BGP_RIB_WALK_SLOTS]{};
bgpRibNodeT *bgpRibSendWalkSlots_g[BGP_RIB_SEND_WALK_SLOTS]{};
utlFreeListT bgpRibNodeFree_g{};
utlFreeListT bgpRibRouteFree_g{};

namespace {

// The sizes of the records as the memory figure counts them.
constexpr uint32_t NODE_BYTES_f = 52;
constexpr uint32_t ROUTE_BYTES_f = 40;
constexpr uint32_t PEER_INDEX_MAX_f = 255;

void listCreate_f(utlFreeListT *list, uint32_t size)
{
    utlFreeListCreate(list, size);
    utlFreeListOwnerAttach(BGP_MODULE_ID, list);
}

// Frees a subtree with every route and copy it holds.
void subtreeFree_f(bgpRibNodeT *node)
{
    if (node == nullptr)
        return;
    subtreeFree_f(node->left);
    subtreeFree_f(node->right);
    while (bgpRibRouteT *route = node->routes) {
        node->routes = route->next;
        bgpRibRouteFree(route);
    }
    for (bgpRibRouteT *copy : {node->ipCopy, node->sendingCopy}) {
        if (copy != nullptr)
            bgpRibRouteFree(copy);
    }
    utlFreeListPut(&bgpRibNodeFree_g, node);
}

}  // namespace

namespace {

// The selected route's attributes of a prefix, for the route-map entry
// test that OSPF and the IPv4 core ask of BGP.
uint32_t selectedAttributes_f(uint32_t address, uint8_t length, const bgpPathAttribT **attrib)
{
    const bgpRibNodeT *node = bgpRibNodeFind(address, length);
    if (node == nullptr || (node->flags & BGP_RIB_NODE_SELECTED) == 0 || node->routes == nullptr)
        return 0;
    *attrib = node->routes->attributes;
    return 1;
}

}  // namespace

void bgpRibInit()
{
    if (bgpRibNodeFree_g.magic != UTL_FREE_MAGIC) {
        listCreate_f(&bgpRibNodeFree_g, sizeof(bgpRibNodeT));
        listCreate_f(&bgpRibRouteFree_g, sizeof(bgpRibRouteT));
    }
    bgpRibMsgBucketInit();
    bgpRibRouteMapCacheInit();
    subtreeFree_f(bgpRib_g.root);
    bgpRibNextHopInit();
    bgpRib_g = bgpRibT{};
    bgpRibErrors_g = bgpRibErrorsT{};
    std::memset(bgpRibWalkSlots_g, 0, sizeof bgpRibWalkSlots_g);
    std::memset(bgpRibSendWalkSlots_g, 0, sizeof bgpRibSendWalkSlots_g);
    bgpGlobal_g.selectionTimer = BGP_SELECTION_TIMER_DEFAULT;
    bgpRibSelectionTimerInit();
    bgpFiltRibSelectedSet(selectedAttributes_f);
    bgpRibAggregateResetAll();
}

void bgpRibDeleteAllRoutesAdd(uint8_t peerIndex)
{
    bgpTracePrint("bgpRibDeleteAllRoutesAdd: peerId %u\r\n", static_cast<uint32_t>(peerIndex));
    auto *request = static_cast<bgpDeleteAllReqT *>(utlFreeListGetZeroed(&bgpDeleteAllFree_g));
    request->peerIndex = peerIndex;
    // The session is gone: what was being built for it goes, and its walks
    // start afresh with the next session.
    bgpRibMsgBucketDiscard(peerIndex);
    if (peerIndex < BGP_RIB_SEND_WALK_SLOTS) {
        bgpRibSendWalkSlots_g[peerIndex] = nullptr;
        bgpRibWalkSlots_g[peerIndex] = nullptr;
    }
    utlQueueAppend(&bgpDeleteAllQueue_g, &request->link);
    bgpProcessSchedule(BGP_PROC_DELETE_ALL_FROM_PEER);
}

uint32_t bgpRibDeleteAllRoutes(uint32_t peerIndex, uint32_t runAgain)
{
    bgpTracePrint("bgpRibDeleteAllRoutes: peerId %u runAgain %s\r\n", peerIndex,
                  runAgain != 0 ? "TRUE" : "FALSE");
    const bgpTraceDepthT depth;
    if (peerIndex > PEER_INDEX_MAX_f) {
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, "bgprib", __LINE__);
        return 0;
    }
    bgpRibNodeT *&slot = bgpRibWalkSlots_g[BGP_RIB_WALK_DELETE_ALL];
    if (runAgain == 0) {
        if (slot != nullptr) {
            ++bgpRibErrors_g.walkPointerNull;
            return 0;
        }
        slot = bgpRibNodeGetNext(nullptr);
    } else {
        slot = bgpRibNodeGetNext(slot);
    }
    if (slot == nullptr)
        return 0;
    for (bgpRibRouteT *route = slot->routes; route != nullptr; route = route->next) {
        if (route->peerIndex == peerIndex)
            bgpRibRouteWithdrawWork(route);
    }
    return 1;
}

bool bgpRibRecordsAvailable(uint32_t nodes, uint32_t routes)
{
    // A list short of units takes one new block from the pool.
    const uint32_t blocks = (bgpRibNodeFree_g.freeCount < nodes ? 1u : 0u) +
                            (bgpRibRouteFree_g.freeCount < routes ? 1u : 0u);
    return blocks == 0 || monoAppBufferFreeCountGet() > monoAppBufferRecordFloorGet() + blocks;
}

void bgpRibIpgMarkClearAll()
{
    for (bgpRibNodeT *node = bgpRibNodeGetNext(nullptr); node != nullptr; node = bgpRibNodeGetNext(node))
        node->flags &= ~BGP_RIB_NODE_INSTALLED;
}

void bgpRibMemoryGet(uint32_t *selections, uint32_t *paths, uint32_t *bytes)
{
    *selections = bgpProcessStartsGet(BGP_PROC_ROUTE_SELECTION);
    *paths = bgpRib_g.paths;
    *bytes = bgpDbMemoryGet() + NODE_BYTES_f * bgpRib_g.totalNodes +
             ROUTE_BYTES_f * (bgpRib_g.paths + bgpRib_g.withdrawnPaths);
}

void bgpRibDebug(uint32_t option, const char *format, ...)
{
    if ((bgpGlobal_g.debugOptions & option) == 0 || bgpGlobal_g.debugOutput == 0)
        return;
    va_list arguments;
    va_start(arguments, format);
    utlPrintV(bgpGlobal_g.debugOutput, format, arguments);
    va_end(arguments);
}

// The next-hop list display: each entry's next hop, the IP route that
// reaches it, its first route, state and the IP copies that use it.
#include "bgprib.h"
#include "utlprint.h"

namespace {

constexpr uint32_t WORD_DIGITS_f = 8;
constexpr uint32_t INDEX_WIDTH_f = 3;

void entryShow_f(const bgpRibNextHopViewT *entry, uintptr_t context)
{
    const auto handle = static_cast<uint32_t>(context);
    utlPrint(handle, "Next hop: %I\r\n", entry->nextHop, 0u);
    utlPrint(handle, "  have ip route: %u\r\n", entry->haveRoute);
    if (entry->haveRoute != 0) {
        utlPrint(handle, "    ip route: %I\r\n", entry->gateway, 0u);
        utlPrint(handle, "    ip int index: %U log int index: %u \r\n", entry->ipIntIndex, INDEX_WIDTH_f,
                 entry->logIntNumber);
        utlPrint(handle, "    ip metric: %u\r\n", entry->cost);
    }
    utlPrint(handle, "  routePt: %x\r\n", bgpTracePointer(entry->routes), WORD_DIGITS_f);
    utlPrint(handle, "  currentState: %u\r\n", entry->state);
    utlPrint(handle, "  ipRouteRefCount: %u\r\n", entry->refCount);
}

}  // namespace

void bgpRibShowNextHops(uint32_t handle)
{
    utlPrint(handle, "nexthop List size: %u\r\n", bgpRibNextHopListVisit(nullptr, 0));
    bgpRibNextHopListVisit(entryShow_f, handle);
}

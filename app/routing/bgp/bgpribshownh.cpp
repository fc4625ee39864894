// The next-hop list display: each entry's next hop, the IP route that
// reaches it, its first route, state and the IP copies that use it.
#include "bgprib.h"
#include "bgpribnh.h"
#include "utllist.h"
#include "utlprint.h"

namespace {

constexpr uint32_t WORD_DIGITS_f = 8;
constexpr uint32_t INDEX_WIDTH_f = 3;

void entryShow_f(uint32_t handle, const bgpRibNextHopT *entry)
{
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
    const utlListT list = bgpRibNextHopListGet();
    utlPrint(handle, "nexthop List size: %u\r\n", list != nullptr ? utlListCountGet(list) : 0u);
    if (list == nullptr)
        return;
    utlListIterT iterator;
    utlListIterInit(&iterator, list);
    while (utlListIterValid(&iterator))
        entryShow_f(handle, reinterpret_cast<const bgpRibNextHopT *>(utlListIterGet(&iterator)));
}

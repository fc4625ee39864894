// Community lists against the communities a path carries.
#include "bgpdb.h"
#include "bgpfilt.h"
#include "bgpint.h"
#include "ipgrmaplist.h"

namespace {

bool carries_f(const bgpCommunityListT *communities, uint32_t value)
{
    utlListIterT iterator;
    utlListIterInit(&iterator, communities->communities);
    while (utlListIterValid(&iterator)) {
        if (static_cast<uint32_t>(utlListIterGet(&iterator)) == value)
            return true;
    }
    return false;
}

// Every value of the entry up to its first 0 is carried and, exactly, the
// path carries no others.
bool entryMatches_f(const ipCommunityListEntryT *entry, const bgpCommunityListT *communities, uint32_t carried,
                    uint32_t exact)
{
    uint32_t examined = 0;
    for (uint32_t value : entry->communities) {
        if (value == 0)
            break;
        ++examined;
        if (!carries_f(communities, value))
            return false;
    }
    return exact != 1 || examined == carried;
}

uint32_t action_f(const ipCommunityListEntryT *entry)
{
    return entry->exclude != 0 ? BGP_FILT_EXCLUDE : BGP_FILT_INCLUDE;
}

}  // namespace

uint32_t bgpFiltCommunityFilter(const bgpCommunityListT *communities, uint32_t communityList, uint32_t exact)
{
    bgpTraceDepthT depth;
    bgpTracePrint("bgpFiltCommunityFilter: msgCommListPt=%x commList=%u exact=%u\r\n", bgpTracePointer(communities),
                  8u, communityList, exact);
    if (communityList < 1 || communityList > IP_RMAP_LISTS) {
        bgpTracePrint("bgpFiltCommunityFilter: no community list %u, path included\r\n", communityList);
        return BGP_FILT_INCLUDE;
    }
    const utlListT list = ipCommunityLists_g[communityList - 1];
    if (list == nullptr || utlListCountGet(list) == 0)
        return BGP_FILT_INCLUDE;
    utlListIterT iterator;
    utlListIterInit(&iterator, list);
    const auto *first = reinterpret_cast<const ipCommunityListEntryT *>(utlListIterGet(&iterator));
    if (first->internet != 0)
        return action_f(first);
    const uint32_t carried =
        communities == nullptr || communities->communities == nullptr ? 0 : utlListCountGet(communities->communities);
    if (carried == 0)
        return BGP_FILT_EXCLUDE;
    utlListIterInit(&iterator, list);
    while (utlListIterValid(&iterator)) {
        const auto *entry = reinterpret_cast<const ipCommunityListEntryT *>(utlListIterGet(&iterator));
        if (entry->internet != 0 || entryMatches_f(entry, communities, carried, exact))
            return action_f(entry);
    }
    return BGP_FILT_EXCLUDE;
}

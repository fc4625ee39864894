// Which route maps a changed AS-path list or community list reaches: every
// route map with an entry that matches on it has its peers flagged for soft
// reconfiguration.
#include "bgpint.h"
#include "ipgroutemap.h"

namespace {

constexpr uint32_t NONE_f = 0xFFFFFFFF;

bool matchesOn_f(const ipRouteMapEntryT *entry, uint32_t asPathList, uint32_t communityList)
{
    return (asPathList != NONE_f && entry->matchAsPathList != 0 && entry->matchAsPathList == asPathList) ||
           (communityList != NONE_f && entry->matchCommunityList != 0 && entry->matchCommunityList == communityList);
}

}  // namespace

uint32_t bgpDbRouteMapFilterCheck(uint32_t asPathList, uint32_t communityList)
{
    uint32_t flagged = 0;
    for (const ipRouteMapT *map = ipRouteMapFirst(); map != nullptr; map = ipRouteMapNext(map)) {
        for (const ipRouteMapEntryT *entry = ipRouteMapEntryFirst(map); entry != nullptr;
             entry = ipRouteMapEntryNext(map, entry)) {
            if (!matchesOn_f(entry, asPathList, communityList))
                continue;
            if (bgpPeerRouteMapSoftFlag(map->name) != 0)
                flagged = 1;
            break;
        }
    }
    return flagged;
}

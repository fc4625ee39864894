// The route table display's selection of routes: learned from one peer,
// holding one of two communities, and with an AS path the compiled
// expression matches.
#include <span>

#include "bgpcmdshow.h"
#include "bgpdb.h"
#include "bgpfilt.h"
#include "bgprib.h"
#include "ipgrmaplist.h"
#include "utllist.h"

namespace {

constexpr uint32_t PEER_INDEX_LAST_f = 255;
constexpr uint32_t NO_COMMUNITY_CODE_f = 0xFFFFFFFF;

bool communityFilterOff_f(uint32_t community1, uint32_t community2)
{
    return community1 == BGP_COMMUNITY_INTERNET || (community1 == NO_COMMUNITY_CODE_f && community2 == 0);
}

bool holdsCommunity_f(const bgpPathAttribT *attributes, uint32_t community1, uint32_t community2)
{
    if (attributes == nullptr || attributes->communityList == nullptr ||
        attributes->communityList->communities == nullptr)
        return false;
    utlListIterT iterator;
    utlListIterInit(&iterator, attributes->communityList->communities);
    while (utlListIterValid(&iterator)) {
        const uintptr_t value = utlListIterGet(&iterator);
        if (value == community1 || value == community2)
            return true;
    }
    return false;
}

}  // namespace

uint32_t bgpRibShowRouteFilter(uint32_t peerIndex, uint32_t community1, uint32_t community2, const uint32_t *asPathList,
                               const bgpRibRouteT *route)
{
    if (peerIndex <= PEER_INDEX_LAST_f && route->peerIndex != peerIndex)
        return 0;
    const bgpPathAttribT *attributes = route->attributes;
    if (!communityFilterOff_f(community1, community2) && !holdsCommunity_f(attributes, community1, community2))
        return 0;
    if (asPathList != nullptr) {
        const bgpAsPathSegListT *path = attributes != nullptr ? attributes->asPathList : nullptr;
        if (bgpFiltAsPathListMatch(path, std::span<const uint32_t>(asPathList, IP_AS_PATH_TOKENS)) ==
            BGP_FILT_REGEX_NO_MATCH)
            return 0;
    }
    return 1;
}

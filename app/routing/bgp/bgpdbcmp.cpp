// The attribute database's orders and equality tests. Committed parts
// compare by identity (their address), numbers unsigned, lists member by
// member with the shorter list first.
#include "bgpdbint.h"

namespace {

// Walks two lists together, comparing the items with the item compare.
int32_t listCompare_f(utlListT a, utlListT b, int32_t (*itemCompare)(uintptr_t, uintptr_t))
{
    if (a == b)
        return 0;
    utlListIterT left;
    utlListIterT right;
    utlListIterInit(&left, a);
    utlListIterInit(&right, b);
    while (utlListIterValid(&left) && utlListIterValid(&right)) {
        const int32_t order = itemCompare(utlListIterGet(&left), utlListIterGet(&right));
        if (order != 0)
            return order;
    }
    if (utlListIterValid(&left))
        return 1;
    return utlListIterValid(&right) ? -1 : 0;
}

int32_t wordCompare_f(uintptr_t a, uintptr_t b) { return bgpDbNumberCompare(a, b); }

int32_t valueCompare_f(uintptr_t a, uintptr_t b)
{
    return bgpDbNumberCompare(static_cast<uint32_t>(a), static_cast<uint32_t>(b));
}

template <typename T> int32_t identityCompare_f(const T *a, const T *b)
{
    return bgpDbNumberCompare(reinterpret_cast<uintptr_t>(a), reinterpret_cast<uintptr_t>(b));
}

// An absent cluster list sorts before a present one; present lists by their
// length, then value by value.
int32_t clusterListCompare_f(utlListT a, utlListT b)
{
    if (a == nullptr || b == nullptr)
        return bgpDbNumberCompare(a != nullptr, b != nullptr);
    const int32_t order = bgpDbNumberCompare(utlListCountGet(a), utlListCountGet(b));
    return order != 0 ? order : listCompare_f(a, b, valueCompare_f);
}

}  // namespace

int32_t bgpDbAsSegCompare(const bgpAsPathSegT *a, const bgpAsPathSegT *b)
{
    if (a == b)
        return 0;
    int32_t order = bgpDbNumberCompare(a->segType, b->segType);
    if (order == 0)
        order = bgpDbNumberCompare(a->numAs, b->numAs);
    for (uint32_t i = 0; order == 0 && i < a->numAs; ++i)
        order = bgpDbNumberCompare(a->asNumbers[i], b->asNumbers[i]);
    return order;
}

int32_t bgpDbMemberListCompare(utlListT a, utlListT b) { return listCompare_f(a, b, wordCompare_f); }

int32_t bgpDbCommunityListCompare(const bgpCommunityListT *a, const bgpCommunityListT *b)
{
    return a == b ? 0 : listCompare_f(a->communities, b->communities, valueCompare_f);
}

int32_t bgpDbUnknownAttribCompare(const bgpUnknownAttribT *a, const bgpUnknownAttribT *b)
{
    if (a == b)
        return 0;
    int32_t order = bgpDbNumberCompare(a->attrType, b->attrType);
    if (order == 0)
        order = bgpDbNumberCompare(a->attrLength, b->attrLength);
    for (uint32_t i = 0; order == 0 && i < a->attrLength; ++i)
        order = bgpDbNumberCompare(a->attrData[i], b->attrData[i]);
    return order;
}

int32_t bgpDbPathAttribCompare(const bgpPathAttribT *a, const bgpPathAttribT *b)
{
    if (a == b)
        return 0;
    const int32_t orders[] = {
        bgpDbNumberCompare(a->origin, b->origin),
        identityCompare_f(a->asPathList, b->asPathList),
        bgpDbNumberCompare(a->nextHop, b->nextHop),
        bgpDbNumberCompare(a->localPref, b->localPref),
        bgpDbNumberCompare(a->med, b->med),
        bgpDbNumberCompare(a->flags, b->flags),
        bgpDbNumberCompare(a->aggregatorAddr, b->aggregatorAddr),
        bgpDbNumberCompare(a->aggregatorAs, b->aggregatorAs),
        bgpDbNumberCompare(a->atomicAggregate, b->atomicAggregate),
        identityCompare_f(a->communityList, b->communityList),
        bgpDbNumberCompare(a->originatorId, b->originatorId),
        identityCompare_f(a->unknownList, b->unknownList),
    };
    for (const int32_t order : orders) {
        if (order != 0)
            return order;
    }
    return clusterListCompare_f(a->clusterList, b->clusterList);
}

int32_t bgpDbPrefixCompare(const bgpPrefixT *a, const bgpPrefixT *b)
{
    const int32_t order = bgpDbNumberCompare(a->prefix, b->prefix);
    return order != 0 ? order : bgpDbNumberCompare(a->prefixLen, b->prefixLen);
}

uint32_t bgpDbPathAttribMatch(const bgpPathAttribT *a, const bgpPathAttribT *b)
{
    if (a == nullptr || b == nullptr)
        return a == b ? BGP_DB_MATCH : BGP_DB_NO_MATCH;
    return bgpDbPathAttribCompare(a, b) == 0 ? BGP_DB_MATCH : BGP_DB_NO_MATCH;
}

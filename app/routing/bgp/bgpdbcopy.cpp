// A deep copy of a path attribute set as a temporary, for whoever would
// change a committed set: every part of the copy is its own temporary.
#include <cstring>

#include "bgpdbint.h"
#include "bgpint.h"

namespace {

bgpAsPathSegListT *asPathCopy_f(const bgpAsPathSegListT *source)
{
    bgpAsPathSegListT *list = bgpDbAsSegListGet();
    if (list == nullptr || source == nullptr)
        return list;
    utlListIterT iterator;
    utlListIterInit(&iterator, source->segments);
    while (utlListIterValid(&iterator)) {
        const auto *from = reinterpret_cast<const bgpAsPathSegT *>(utlListIterGet(&iterator));
        bgpAsPathSegT *segment = bgpDbAsSegGet(from->numAs);
        if (segment == nullptr) {
            bgpDbAsSegListPut(list);
            return nullptr;
        }
        segment->segType = from->segType;
        segment->numAs = from->numAs;
        segment->privateAsCount = from->privateAsCount;
        std::memcpy(segment->asNumbers, from->asNumbers, from->numAs * sizeof(uint16_t));
        utlListAddTail(list->segments, reinterpret_cast<uintptr_t>(segment));
    }
    return list;
}

bgpCommunityListT *communityCopy_f(const bgpCommunityListT *source)
{
    bgpCommunityListT *list = bgpDbCommunityListGet();
    if (list == nullptr)
        return nullptr;
    utlListIterT iterator;
    utlListIterInit(&iterator, source->communities);
    while (utlListIterValid(&iterator))
        utlListAddTail(list->communities, utlListIterGet(&iterator));
    return list;
}

utlListT clusterCopy_f(utlListT source)
{
    utlListT list = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
    if (list == nullptr)
        return nullptr;
    utlListIterT iterator;
    utlListIterInit(&iterator, source);
    while (utlListIterValid(&iterator))
        utlListAddTail(list, utlListIterGet(&iterator));
    return list;
}

bgpUnknownAttribListT *unknownCopy_f(const bgpUnknownAttribListT *source)
{
    bgpUnknownAttribListT *list = bgpDbUnknownAttribListGet();
    if (list == nullptr)
        return nullptr;
    utlListIterT iterator;
    utlListIterInit(&iterator, source->attribs);
    while (utlListIterValid(&iterator)) {
        const auto *from = reinterpret_cast<const bgpUnknownAttribT *>(utlListIterGet(&iterator));
        bgpUnknownAttribT *attrib = bgpDbUnknownAttribGet(from->attrLength);
        if (attrib == nullptr) {
            bgpDbUnknownAttribListPut(list);
            return nullptr;
        }
        attrib->attrFlags = from->attrFlags;
        attrib->attrLength = from->attrLength;
        attrib->attrType = from->attrType;
        std::memcpy(attrib->attrData, from->attrData, from->attrLength);
        utlListAddTail(list->attribs, reinterpret_cast<uintptr_t>(attrib));
    }
    return list;
}

}  // namespace

bgpPathAttribT *bgpDbPathAttribCopy(const bgpPathAttribT *source)
{
    bgpTraceDepthT depth;
    bgpTracePrint("bgpDbPathAttribCopy: pathAttribPt: %x\r\n", bgpTracePointer(source), 8u);
    if (source == nullptr)
        return nullptr;
    bgpPathAttribT *copy = bgpDbPathAttribGet();
    if (copy == nullptr)
        return nullptr;
    copy->localPref = source->localPref;
    copy->med = source->med;
    copy->nextHop = source->nextHop;
    copy->aggregatorAs = source->aggregatorAs;
    copy->aggregatorAddr = source->aggregatorAddr;
    copy->origin = source->origin;
    copy->atomicAggregate = source->atomicAggregate;
    copy->flags = source->flags;
    copy->dampId = source->dampId;
    copy->originatorId = source->originatorId;
    copy->originatorPresent = source->originatorPresent;
    // A part that cannot be had releases what was built: no half copy.
    bool complete = (copy->asPathList = asPathCopy_f(source->asPathList)) != nullptr;
    if (complete && source->communityList != nullptr)
        complete = (copy->communityList = communityCopy_f(source->communityList)) != nullptr;
    if (complete && source->clusterList != nullptr)
        complete = (copy->clusterList = clusterCopy_f(source->clusterList)) != nullptr;
    if (complete && source->unknownList != nullptr)
        complete = (copy->unknownList = unknownCopy_f(source->unknownList)) != nullptr;
    if (!complete) {
        bgpDbPathAttribPut(copy);
        return nullptr;
    }
    return copy;
}

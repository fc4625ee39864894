// The set clauses of a route-map entry applied to a temporary path
// attribute set, in the order ORIGIN, COMMUNITY, AS-path prepend, local
// preference, MED, damping set id.
#include "bgpdb.h"
#include "bgpfilt.h"
#include "bgpfiltint.h"
#include "bgpint.h"
#include "ipgroutemap.h"
#include "utlsprint.h"

namespace {

// The parts a set clause of the entry would change, and whether each is a
// temporary: a committed set or part is shared and is never changed.
bool changeable_f(const bgpPathAttribT *attrib, uint32_t flags)
{
    if (attrib->refCount != 0)
        return false;
    if ((flags & IP_RMAP_S_COMMUNITY) != 0 && attrib->communityList != nullptr &&
        attrib->communityList->refCount != 0)
        return false;
    if ((flags & IP_RMAP_S_ASPATH) != 0 && attrib->asPathList != nullptr && attrib->asPathList->refCount != 0)
        return false;
    return true;
}

constexpr uint32_t WELL_KNOWN_FLAGS_f =
    BGP_ATTR_FLAG_NO_EXPORT | BGP_ATTR_FLAG_NO_EXPORT_SUBCONFED | BGP_ATTR_FLAG_NO_ADVERTISE;

// The well-known-community bits of flags as the list now holds them: the
// advertisement reads the bits, so they follow every change of the list.
uint32_t wellKnownFlags_f(const bgpCommunityListT *list)
{
    uint32_t flags = 0;
    utlListIterT iterator;
    utlListIterInit(&iterator, list->communities);
    while (utlListIterValid(&iterator)) {
        switch (static_cast<uint32_t>(utlListIterGet(&iterator))) {
        case IP_COMMUNITY_NOEXPORT: flags |= BGP_ATTR_FLAG_NO_EXPORT; break;
        case IP_COMMUNITY_NOADVERTISE: flags |= BGP_ATTR_FLAG_NO_ADVERTISE; break;
        case IP_COMMUNITY_NOEXPORTSUBCONFED: flags |= BGP_ATTR_FLAG_NO_EXPORT_SUBCONFED; break;
        default: break;
        }
    }
    return flags;
}

uint32_t communitySet_f(bgpPathAttribT *attrib, const ipRouteMapEntryT *entry)
{
    if (attrib->communityList == nullptr) {
        attrib->communityList = bgpDbCommunityListGet();
        if (attrib->communityList == nullptr)
            return 1;
    }
    bgpCommunityListT *list = attrib->communityList;
    char line[192];
    uint32_t length = 0;
    if (entry->setCommunityAdd == 0) {
        length = utlSnprint(line, sizeof line, "Replace COMMUNITY LIST with ");
        while (utlListStateGet(list->communities) == UTL_LIST_STATE_ITEMS)
            utlListRemoveFirst(list->communities);
    } else {
        length = utlSnprint(line, sizeof line, "Add to COMMUNITY LIST ");
    }
    uint32_t status = 0;
    for (uint32_t value : entry->setCommunity) {
        if (value == 0)
            continue;
        if (length < sizeof line)
            length += utlSnprint(line + length, sizeof line - length, "%u ", value);
        if (bgpDbCommunityAdd(list, value) != 0)
            status = 1;
    }
    bgpTracePrint("bgpFiltAttribSet: %s\r\n", line);
    attrib->flags = (attrib->flags & ~WELL_KNOWN_FLAGS_f) | wellKnownFlags_f(list);
    // An empty list would go out as a COMMUNITIES attribute of no values.
    if (utlListStateGet(list->communities) != UTL_LIST_STATE_ITEMS) {
        bgpDbCommunityListPut(list);
        attrib->communityList = nullptr;
    }
    return status;
}

uint32_t prepend_f(bgpPathAttribT *attrib, const ipRouteMapEntryT *entry)
{
    bgpTracePrint("bgpFiltAttribSet: Prepend to AS_PATH\r\n");
    bool any = false;
    for (uint32_t as : entry->setAsPath)
        any = any || as != 0;
    // An empty segment would go out as a segment of no AS numbers.
    if (!any)
        return 0;
    if (attrib->asPathList == nullptr) {
        attrib->asPathList = bgpDbAsSegListGet();
        if (attrib->asPathList == nullptr)
            return 1;
    }
    bgpAsPathSegT *segment = bgpDbAsSegGet(IP_ROUTE_MAP_VALUES);
    if (segment == nullptr)
        return 1;
    segment->segType = BGP_AS_SEQUENCE;
    for (uint32_t as : entry->setAsPath) {
        if (as != 0)
            bgpDbAsSegAsAdd(segment, static_cast<uint16_t>(as));
    }
    if (utlListAdd(attrib->asPathList->segments, reinterpret_cast<uintptr_t>(segment)) != 0) {
        bgpDbAsSegPut(segment);
        return 1;
    }
    return 0;
}

void medSet_f(bgpPathAttribT *attrib, const ipRouteMapEntryT *entry, uint32_t *medChanged)
{
    if (entry->setMedRemove != 0) {
        bgpTracePrint("bgpFiltAttribSet: Remove MED (was %u)\r\n", attrib->med);
        attrib->flags &= ~BGP_ATTR_FLAG_MED;
        return;
    }
    bgpTracePrint("bgpFiltAttribSet: Set MED from %u to %u\r\n", attrib->med, entry->setMed);
    attrib->med = entry->setMed;
    attrib->flags |= BGP_ATTR_FLAG_MED;
    if (medChanged != nullptr)
        *medChanged = 1;
}

}  // namespace

uint32_t bgpFiltAttribSet(const bgpPeerT *peer, bgpPathAttribT *attrib, const ipRouteMapEntryT *entry,
                          uint32_t *medChanged)
{
    bgpTraceDepthT depth;
    bgpTracePrint("bgpFiltAttribSet: peerPt=%x pathPtr=%x entryPt=%x\r\n", bgpTracePointer(peer), 8u,
                  bgpTracePointer(attrib), 8u, bgpTracePointer(entry), 8u);
    if (entry == nullptr)
        return BGP_FILT_EXCLUDE;
    const uint32_t action = entry->action != 0 ? BGP_FILT_EXCLUDE : BGP_FILT_INCLUDE;
    const uint32_t flags = entry->clauseFlags;
    if ((entry->clausePresence & IP_ROUTE_MAP_HAS_SET) == 0 || (flags & BGP_FILT_SET_BITS) == 0)
        return action;
    if (attrib == nullptr || !changeable_f(attrib, flags)) {
        bgpTracePrint("bgpFiltAttribSet: shared attributes are not changed, route excluded\r\n");
        return BGP_FILT_EXCLUDE;
    }
    if ((flags & IP_RMAP_S_ORIGIN) != 0) {
        bgpTracePrint("bgpFiltAttribSet: Set ORIGIN from %s to %s\r\n", ipRouteMapOriginName(attrib->origin),
                      ipRouteMapOriginName(entry->setOrigin));
        attrib->origin = entry->setOrigin;
    }
    if ((flags & IP_RMAP_S_COMMUNITY) != 0 && communitySet_f(attrib, entry) != 0) {
        bgpTracePrint("bgpFiltAttribSet: no community list record, route excluded\r\n");
        return BGP_FILT_EXCLUDE;
    }
    if ((flags & IP_RMAP_S_ASPATH) != 0 && prepend_f(attrib, entry) != 0) {
        bgpTracePrint("bgpFiltAttribSet: no AS path segment record, route excluded\r\n");
        return BGP_FILT_EXCLUDE;
    }
    if ((flags & IP_RMAP_S_LOCALPREF) != 0) {
        bgpTracePrint("bgpFiltAttribSet: Set Local Pref from %u to %u\r\n", attrib->localPref, entry->setLocalPref);
        attrib->localPref = entry->setLocalPref;
    }
    if ((flags & IP_RMAP_S_MED) != 0)
        medSet_f(attrib, entry, medChanged);
    if ((flags & IP_RMAP_S_BGPDAMPID) != 0) {
        bgpTracePrint("bgpFiltAttribSet: Set BGPDAMPID to %u\r\n", static_cast<uint32_t>(entry->setDampingId));
        attrib->dampId = entry->setDampingId;
    }
    return action;
}

// The attribute database's displays: the entry count of each table, and
// the listing of one table's entries.
#include "bgpdbint.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

// Detail bits: any of the first three ends the report after the counts;
// else the first of the next three picks a listing.
constexpr uint32_t DETAIL_NONE_MASK_f = 0x7;
constexpr uint32_t DETAIL_PREFIX_f = 0x8;
constexpr uint32_t DETAIL_UNKNOWN_f = 0x10;
constexpr uint32_t DETAIL_UNKNOWN_LIST_f = 0x20;

uint32_t address_f(const void *record) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record)); }

const char *segTypeName_f(uint8_t type, char *text, uint32_t size)
{
    switch (type) {
    case BGP_AS_SET:
        return "Set";
    case BGP_AS_SEQUENCE:
        return "Seq";
    case BGP_AS_CONFED_SEQUENCE:
        return "Confed Seq";
    case BGP_AS_CONFED_SET:
        return "Confed Set";
    default:
        utlSnprint(text, size, "Unknown (%u)", uint32_t{type});
        return text;
    }
}

uint32_t pathAttribLine_f(uintptr_t item, uintptr_t handle)
{
    const auto *a = reinterpret_cast<const bgpPathAttribT *>(item);
    const auto h = static_cast<uint32_t>(handle);
    utlPrint(h, "  AttribPt: %x RefCount: %u Local-Pref: %u\r\n", address_f(a), 8u, a->refCount, a->localPref);
    utlPrint(h, "    asPathList: %x origin: %u next-hop: %I\r\n", address_f(a->asPathList), 8u, uint32_t{a->origin},
             a->nextHop, 0u);
    utlPrint(h, "    MED: %u AtomicAggregate: %u AtomicAggregator: %u-%I\r\n", a->med, uint32_t{a->atomicAggregate},
             uint32_t{a->aggregatorAs}, a->aggregatorAddr, 0u);
    utlPrint(h, "    communityList: %x unknownList: %x\r\n", address_f(a->communityList), 8u, address_f(a->unknownList),
             8u);
    utlPrint(h, "    flags: %x \r\n", a->flags, 8u);
    return 0;
}

uint32_t segListLine_f(uintptr_t item, uintptr_t handle)
{
    const auto *list = reinterpret_cast<const bgpAsPathSegListT *>(item);
    utlPrint(static_cast<uint32_t>(handle), "  AsPathSegListPt: %x RefCount: %u List: %x\r\n", address_f(list), 8u,
             list->refCount, address_f(list->segments), 8u);
    return 0;
}

uint32_t segLine_f(uintptr_t item, uintptr_t handle)
{
    const auto *segment = reinterpret_cast<const bgpAsPathSegT *>(item);
    const auto h = static_cast<uint32_t>(handle);
    char name[24];
    utlPrint(h, "  AsPathSegPt: %x RefCount: %u Type: ", address_f(segment), 8u, segment->refCount);
    utlPrint(h, "%s Num As: %u \r\n     ", segTypeName_f(segment->segType, name, sizeof name),
             uint32_t{segment->numAs});
    for (uint32_t i = 0; i < segment->numAs; ++i)
        utlPrint(h, "%u ", uint32_t{segment->asNumbers[i]});
    utlPrint(h, "\r\n");
    return 0;
}

uint32_t prefixLine_f(uintptr_t item, uintptr_t handle)
{
    const auto *prefix = reinterpret_cast<const bgpPrefixT *>(item);
    utlPrint(static_cast<uint32_t>(handle), "  PrefixPt: %x PrefixLen: %u Prefix: %I\r\n", address_f(prefix), 8u,
             uint32_t{prefix->prefixLen}, prefix->prefix, 0u);
    return 0;
}

uint32_t unknownLine_f(uintptr_t item, uintptr_t handle)
{
    const auto *attrib = reinterpret_cast<const bgpUnknownAttribT *>(item);
    utlPrint(static_cast<uint32_t>(handle), "  UnknownPt: %x RefCount: %u Type: %u Length: %u Flags: %x\r\n",
             address_f(attrib), 8u, attrib->refCount, uint32_t{attrib->attrType}, uint32_t{attrib->attrLength},
             uint32_t{attrib->attrFlags}, 2u);
    return 0;
}

uint32_t unknownListLine_f(uintptr_t item, uintptr_t handle)
{
    const auto *list = reinterpret_cast<const bgpUnknownAttribListT *>(item);
    utlPrint(static_cast<uint32_t>(handle), "  UnknownListPt: %x RefCount: %u List: %x\r\n", address_f(list), 8u,
             list->refCount, address_f(list->attribs), 8u);
    return 0;
}

}  // namespace

void bgpDbPathAttribDump(uint32_t handle)
{
    utlPrint(handle, "PathAttrubDb contents:\r\n");
    utlSkipListTraverse(bgpDbTables_g.pathAttribDb, pathAttribLine_f, handle);
}

void bgpDbAsSegListDump(uint32_t handle)
{
    utlPrint(handle, "AsPathSegListDb contents:\r\n");
    utlSkipListTraverse(bgpDbTables_g.asSegListDb, segListLine_f, handle);
}

void bgpDbAsSegDump(uint32_t handle)
{
    utlPrint(handle, "AsPathSegDb contents:\r\n");
    utlSkipListTraverse(bgpDbTables_g.asPathSegDb, segLine_f, handle);
}

void bgpDbPrefixDump(uint32_t handle)
{
    utlPrint(handle, "PrefixDb contents:\r\n");
    utlListTraverse(bgpDbTables_g.prefixDb, prefixLine_f, handle);
}

void bgpDbUnknownAttribDump(uint32_t handle) { utlListTraverse(bgpDbTables_g.unknownAttribDb, unknownLine_f, handle); }

void bgpDbUnknownAttribListDump(uint32_t handle)
{
    utlListTraverse(bgpDbTables_g.unknownAttribListDb, unknownListLine_f, handle);
}

void bgpDbShow(uint32_t handle, uint32_t detail)
{
    bgpDbCountsT counts{};
    bgpDbCountsGet(&counts);
    utlPrint(handle, "AsPathSegDb Entries: %u\r\n", counts.asPathSeg);
    utlPrint(handle, "AsSegListDb Entries: %u\r\n", counts.asSegList);
    utlPrint(handle, "PathAttribDb Entries: %u\r\n", counts.pathAttrib);
    utlPrint(handle, "PrefixDb Entries: %u\r\n", counts.prefix);
    utlPrint(handle, "UnknownAttribDb Entries: %u\r\n", counts.unknownAttrib);
    utlPrint(handle, "UnknownAttribListDb Entries: %u\r\n", counts.unknownAttribList);
    utlPrint(handle, "CommunityListDb Entries: %u\r\n", counts.communityList);
    if ((detail & DETAIL_NONE_MASK_f) != 0)
        return;
    if ((detail & DETAIL_PREFIX_f) != 0)
        bgpDbPrefixDump(handle);
    else if ((detail & DETAIL_UNKNOWN_f) != 0)
        bgpDbUnknownAttribDump(handle);
    else if ((detail & DETAIL_UNKNOWN_LIST_f) != 0)
        bgpDbUnknownAttribListDump(handle);
}

// Prefix records of the prefix lists the UPDATE code builds: unshared, with
// no reference count.
#include "bgpdbint.h"
#include "bgpint.h"

bgpPrefixT *bgpDbPrefixGet()
{
    bgpTraceDepthT depth;
    bgpTracePrint("bgpDbPrefixGet:\r\n");
    return static_cast<bgpPrefixT *>(utlFreeListGetZeroed(&bgpDbFree_g.prefix));
}

void bgpDbPrefixPut(bgpPrefixT *prefix)
{
    bgpTraceDepthT depth;
    bgpTracePrint("bgpDbPrefixPut: prefixPt %x\r\n", bgpTracePointer(prefix), 8u);
    if (prefix == nullptr)
        return;
    utlListFindRemove(bgpDbTables_g.prefixDb, reinterpret_cast<uintptr_t>(prefix));
    utlFreeListPut(&bgpDbFree_g.prefix, prefix);
}

void bgpDbPrefixListPut(utlListT list)
{
    bgpTraceDepthT depth;
    bgpTracePrint("bgpDbPrefixListPut: prefixList %x\r\n", bgpTracePointer(list), 8u);
    if (list == nullptr)
        return;
    while (utlListStateGet(list) == UTL_LIST_STATE_ITEMS)
        bgpDbPrefixPut(reinterpret_cast<bgpPrefixT *>(utlListRemoveFirst(list)));
    utlListDestroy(list);
}

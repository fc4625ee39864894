// PIM dense mode's source records: one per source address with its RPF
// toward the source (a neighbour, a directly connected interface, or
// another multicast routing protocol behind a non-dense interface) and the
// source's (S,G) records.
#include "ipgfwd.h"
#include "pim4dm.h"
#include "pim4int.h"

void pim4dmSourceRPFStore(pim4dmSourceT *source, const pim4dmRPFResultT *rpf)
{
    source->rpfNeighbour = nullptr;
    source->directInterface = nullptr;
    source->viaOtherProtocol = 0;
    source->switchPort = static_cast<uint32_t>(ipArpGetSwitchPort(source->source));
    if (rpf->code == PIM4DM_RPF_NEIGHBOUR) {
        source->rpfNeighbour = rpf->neighbour;
    } else if (rpf->code == PIM4DM_RPF_DIRECT) {
        source->directInterface = rpf->pimInterface;
    } else {
        source->viaOtherProtocol = 1;
        source->switchPort = 0;
    }
    source->routePreference = rpf->routePreference;
    source->routeMetric = rpf->routeMetric;
}

pim4InterfaceT *pim4dmSourceRPFInterface(const pim4dmSourceT *source)
{
    if (source->directInterface != nullptr)
        return source->directInterface;
    return source->rpfNeighbour != nullptr ? source->rpfNeighbour->pimInterface : nullptr;
}

pim4dmSourceT *pim4dmSourceListFind(uint32_t source)
{
    auto *found = reinterpret_cast<pim4dmSourceT *>(
        utlListSortedFind(pim4Dm_g.sourceList, reinterpret_cast<uintptr_t>(&source)));
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\npim4: info: pim4dmSourceListFind: %s\r\n",
              found != nullptr ? "item found" : "item not found");
    return found;
}

pim4dmSourceT *pim4dmSourceListAdd(uint32_t source)
{
    if (pim4dmSourceT *old = pim4dmSourceListFind(source); old != nullptr)
        return old;
    pim4dmRPFResultT rpf{};
    pim4dmRPFLookup(source, &rpf);
    if (rpf.code != PIM4DM_RPF_NEIGHBOUR && rpf.code != PIM4DM_RPF_DIRECT && rpf.code != PIM4DM_RPF_NOT_PIM) {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\npim4: info: pim4dmSourceListAdd: search for RPF neighbour fail %u\r\n",
                  rpf.code);
        return nullptr;
    }
    auto *record = static_cast<pim4dmSourceT *>(utlFreeListGetZeroed(&pim4Dm_g.sourceFree));
    if (record == nullptr)
        return nullptr;
    record->source = source;
    pim4dmSourceRPFStore(record, &rpf);
    record->sgList = utlListCreate(UTL_LIST_SORTED, nullptr, pim4dmSGByGroupOrder);
    utlListAdd(pim4Dm_g.sourceList, reinterpret_cast<uintptr_t>(record));
    ++pim4Dm_g.sourceCount;
    return record;
}

void pim4dmSourceListDelete(pim4dmSourceT *source)
{
    while (auto *sg = reinterpret_cast<pim4dmSGT *>(utlListGetFirst(source->sgList)))
        pim4dmSGListDelete(sg);
    utlListDestroy(source->sgList);
    utlListFindRemove(pim4Dm_g.sourceList, reinterpret_cast<uintptr_t>(source));
    --pim4Dm_g.sourceCount;
    utlFreeListPut(&pim4Dm_g.sourceFree, source);
}

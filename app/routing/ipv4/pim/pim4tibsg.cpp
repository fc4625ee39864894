// The sources and the (S,G) entries: a source holds its RPF information
// toward the source; an (S,G) lives in its group's and its source's lists
// and carries the (S,G) and (S,G,rpt) state with one record per sparse-mode
// PIM interface.
#include "ipgfwd.h"
#include "ipgmrout.h"
#include "ipgmroutinterop.h"
#include "ipgroute.h"
#include "pim4int.h"
#include "pim4sm.h"

pim4SourceT *pim4SourceListFind(uint32_t address)
{
    return reinterpret_cast<pim4SourceT *>(utlListSortedFind(pim4Sm_g.sourceList, reinterpret_cast<uintptr_t>(&address)));
}

pim4SourceT *pim4SourceListAdd(uint32_t address)
{
    if (pim4SourceT *old = pim4SourceListFind(address); old != nullptr)
        return old;
    pim4InterfaceT *pimInt = nullptr;
    const ipRouteT *route = nullptr;
    uint32_t code = 0;
    pim4NbrT *nbr = pim4GetRPFNeighbor(address, &pimInt, &route, &code);
    if (code != PIM4_RPF_FOUND && code != PIM4_RPF_DIRECT && code != PIM4_RPF_NOT_SPARSE) {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\npim4: info: pim4SourceListAdd: search for RPF neighbour fail\r\n");
        return nullptr;
    }
    auto *source = static_cast<pim4SourceT *>(utlFreeListGetZeroed(&pim4Sm_g.sourceFree));
    if (source == nullptr)
        return nullptr;
    source->address = address;
    if (code == PIM4_RPF_FOUND) {
        source->RPFNbr = nbr;
        source->RPFInt = pimInt;
    } else if (code == PIM4_RPF_DIRECT) {
        source->directSrcIntPt = pimInt;
        source->RPFInt = pimInt;
    } else {
        source->viaOtherProtocol = 1;
    }
    source->routePreference = route != nullptr ? route->preference : 0;
    source->routeMetric = route != nullptr ? route->metric1 : 0;
    source->sourcePort = code == PIM4_RPF_NOT_SPARSE ? 0 : static_cast<uint32_t>(ipArpGetSwitchPort(address));
    source->sgList = utlListCreate(UTL_LIST_SORTED, nullptr, pim4SGByGroupOrder);
    utlListAdd(pim4Sm_g.sourceList, reinterpret_cast<uintptr_t>(source));
    ++pim4Sm_g.sourceCount;
    return source;
}

void pim4SourceListDelete(pim4SourceT *source)
{
    while (pim4SGT *sg = reinterpret_cast<pim4SGT *>(utlListGetFirst(source->sgList)))
        pim4SGListDelete(sg, 1);
    utlListDestroy(source->sgList);
    utlListFindRemove(pim4Sm_g.sourceList, reinterpret_cast<uintptr_t>(source));
    --pim4Sm_g.sourceCount;
    utlFreeListPut(&pim4Sm_g.sourceFree, source);
}

pim4SGIntT *pim4SGIntFind(const pim4SGT *sg, const pim4InterfaceT *pimInt)
{
    // Callers pass the entry a find-or-add gave, which is null when no
    // record could be made (no route toward the source, no free record).
    if (sg == nullptr || pimInt == nullptr)
        return nullptr;
    return reinterpret_cast<pim4SGIntT *>(utlListSortedFind(sg->interfaces, reinterpret_cast<uintptr_t>(&pimInt)));
}

pim4SGIntT *pim4SGListAddInt(pim4SGT *sg, pim4InterfaceT *pimInt)
{
    if (pim4SGIntT *old = pim4SGIntFind(sg, pimInt); old != nullptr)
        return old;
    auto *sgInt = static_cast<pim4SGIntT *>(utlFreeListGetZeroed(&pim4Sm_g.sgIntFree));
    if (sgInt == nullptr)
        return nullptr;
    sgInt->pimIntPt = pimInt;
    sgInt->starGInt = pim4StarGIntFind(sg->starGPt, pimInt);
    sgInt->updateForced = 1;
    sgInt->dsState = PIM4_ST_NO_INFO;
    sgInt->assertState = PIM4_ST_NO_INFO;
    sgInt->assertTimer = 2;
    sgInt->winnerPreference = PIM4_METRIC_INFINITE;
    sgInt->winnerMetric = PIM4_METRIC_INFINITE;
    sgInt->rptDsState = PIM4_ST_NO_INFO;
    sgInt->sg = sg;
    if (sg->sourcePt->RPFInt == pimInt) {
        sgInt->isRPFInterface = 1;
        sg->RPFIntToSrc = sgInt;
    }
    const pim4StarGIntT *rptInt = sg->starGPt->RPFIntToRP;
    if (rptInt != nullptr && rptInt->pimInterface == pimInt)
        sg->rptRPFInt = sgInt;
    utlListAdd(sg->interfaces, reinterpret_cast<uintptr_t>(sgInt));
    return sgInt;
}

pim4SGT *pim4SGListFind(const pim4StarGT *starG, uint32_t source)
{
    pim4SourceT probeSource{};
    probeSource.address = source;
    pim4SGT probe{};
    probe.sourcePt = &probeSource;
    return reinterpret_cast<pim4SGT *>(utlListSortedFind(starG->sgList, reinterpret_cast<uintptr_t>(&probe)));
}

pim4SGT *pim4SGListFindByIP(uint32_t source, uint32_t group)
{
    pim4StarGT *starG = pim4StarGListFind(group, PIM4_HOST_MASK, 2);
    pim4SGT *sg = starG != nullptr && pim4SourceListFind(source) != nullptr ? pim4SGListFind(starG, source) : nullptr;
    pim4Trace(PIM4_DEBUG_DEVELOP, sg != nullptr ? "\r\npim4: info: pim4SGListFindByIP: src and grp found\r\n"
                                                : "\r\npim4: info: pim4SGListFindByIP: src and/or grp not found\r\n");
    return sg;
}

static void pim4SGFree_f(pim4SGT *sg)
{
    while (auto *sgInt = reinterpret_cast<pim4SGIntT *>(utlListRemoveFirst(sg->interfaces)))
        utlFreeListPut(&pim4Sm_g.sgIntFree, sgInt);
    utlListDestroy(sg->interfaces);
    utlFreeListPut(&pim4Sm_g.sgFree, sg);
}

pim4SGT *pim4SGListAdd(pim4StarGT *starG, pim4SourceT *source)
{
    if (pim4SGT *old = pim4SGListFind(starG, source->address); old != nullptr)
        return old;
    auto *sg = static_cast<pim4SGT *>(utlFreeListGetZeroed(&pim4Sm_g.sgFree));
    if (sg == nullptr)
        return nullptr;
    sg->starGPt = starG;
    sg->sourcePt = source;
    sg->expiry = pim4Global_g.keepAliveTime + 20;
    sg->upState = PIM4_ST_NOT_JOINED;
    sg->sptBit = source->directSrcIntPt != nullptr || source->viaOtherProtocol ? 1 : 0;
    sg->rptUpState = PIM4_ST_RPT_NOT_JOINED;
    sg->regState = PIM4_ST_NO_INFO;
    sg->pruneAllowed = 1;
    sg->interfaces = utlListCreate(UTL_LIST_SORTED, nullptr, pim4IntRecordOrder);
    for (pim4InterfaceT *p = pim4InterfaceList_g; p != nullptr; p = p->next) {
        if (p->mode == PIM4_MODE_SPARSE && pim4SGListAddInt(sg, p) == nullptr) {
            pim4SGFree_f(sg);
            return nullptr;
        }
    }
    if (source->viaOtherProtocol)
        ipMcastInteropSGRxDataStart(&source->address, &starG->group, IP_MCAST_INTEROP_PIMSM);
    sg->RPFNbrToSrc = pim4RPFPrimeSG(sg);
    sg->rptRPFNbr = pim4RPFPrimeSGrpt(sg);
    utlListAdd(starG->sgList, reinterpret_cast<uintptr_t>(sg));
    ++starG->sgCount;
    utlListAdd(source->sgList, reinterpret_cast<uintptr_t>(sg));
    ++source->sgCount;
    utlListIterT it{};
    utlListIterInit(&it, sg->interfaces);
    while (pim4SGIntT *sgInt = pim4ListNext<pim4SGIntT>(&it)) {
        pim4SGIntOlistUpdate(sgInt);
        pim4SGAssertFlagsUpdate(sgInt);
        pim4EventSGrptInheOut(sgInt);
    }
    pim4EventSGrptPruneDesire(sg);
    return sg;
}

pim4SGT *pim4SGFindOrAdd(uint32_t source, uint32_t group)
{
    pim4StarGT *starG = pim4StarGFindOrAdd(group);
    if (starG == nullptr)
        return nullptr;
    pim4SourceT *src = pim4SourceListAdd(source);
    return src != nullptr ? pim4SGListAdd(starG, src) : nullptr;
}

void pim4SGListDelete(pim4SGT *sg, uint32_t sendPrune)
{
    pim4SmRouteDelete(sg, !sg->sourcePt->viaOtherProtocol);
    if (sendPrune && sg->upState == PIM4_ST_JOINED) {
        sg->upState = PIM4_ST_NOT_JOINED;
        pim4SendSGPrune(sg, sg->RPFNbrToSrc);
    }
    utlListFindRemove(sg->starGPt->sgList, reinterpret_cast<uintptr_t>(sg));
    --sg->starGPt->sgCount;
    utlListFindRemove(sg->sourcePt->sgList, reinterpret_cast<uintptr_t>(sg));
    --sg->sourcePt->sgCount;
    pim4SGFree_f(sg);
}

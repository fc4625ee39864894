// RPF' of the entries and how the (*,G) and (S,G) entries follow changes of
// it: the RP attachment of a (*,G), the RPF interface toward the RP and the
// source, and the routes whose incoming interface or port moved.
#include "ipgip.h"
#include "ipgmrout.h"
#include "pim4int.h"
#include "pim4sm.h"

pim4NbrT *pim4RPFPrimeStarG(const pim4StarGT *starG)
{
    const pim4StarGIntT *rpf = starG->RPFIntToRP;
    if (rpf != nullptr && rpf->assertState == PIM4_ST_ASSERT_LOSER)
        return rpf->assertWinner;
    return starG->rpEntry != nullptr ? starG->rpEntry->RPFNbrToRP : nullptr;
}

pim4NbrT *pim4RPFPrimeSG(const pim4SGT *sg)
{
    const pim4SGIntT *rpf = sg->RPFIntToSrc;
    if (rpf != nullptr && rpf->assertState == PIM4_ST_ASSERT_LOSER)
        return rpf->assertWinner;
    return sg->sourcePt->RPFNbr;
}

pim4NbrT *pim4RPFPrimeSGrpt(const pim4SGT *sg)
{
    const pim4SGIntT *rpf = sg->rptRPFInt;
    if (rpf != nullptr && rpf->assertState == PIM4_ST_ASSERT_LOSER)
        return rpf->assertWinner;
    return pim4RPFPrimeStarG(sg->starGPt);
}

pim4InterfaceT *pim4SGExpectedIncoming(const pim4SGT *sg, uint32_t *port)
{
    *port = IP_MROUTE_PORT_NONE;
    if (sg->RPFIntToSrc == nullptr)
        return nullptr;
    pim4InterfaceT *pimInt = sg->RPFIntToSrc->pimIntPt;
    if (pim4InterfaceVid(pimInt) != 0)
        *port = sg->RPFNbrToSrc != nullptr ? static_cast<uint32_t>(sg->RPFNbrToSrc->port) : sg->sourcePt->sourcePort;
    return pimInt;
}

pim4InterfaceT *pim4StarGExpectedIncoming(const pim4StarGT *starG, uint32_t *port)
{
    *port = IP_MROUTE_PORT_NONE;
    if (starG->RPFIntToRP == nullptr)
        return nullptr;
    pim4InterfaceT *pimInt = starG->RPFIntToRP->pimInterface;
    if (pim4InterfaceVid(pimInt) != 0 && starG->currentRPFtoRP != nullptr)
        *port = static_cast<uint32_t>(starG->currentRPFtoRP->port);
    return pimInt;
}

// A live route of the (S,G) whose incoming interface or port is not the
// expected one is deleted and built again on the new one.
// A port not known yet (a directly connected source before its first
// packet) does not count as a change.
static void pim4SGRouteRebuild_f(pim4SGT *sg, pim4InterfaceT *pimInt, uint32_t port)
{
    const ipMRouteT *route = pim4SmRouteFind(sg);
    if (route == nullptr)
        return;
    if (pimInt != nullptr && route->ipIntIndex == pimInt->ifIndex && route->logInt == pimInt->logIntNumber &&
        (route->port == port || port == PIM4_PORT_UNKNOWN))
        return;
    pim4SmRouteDelete(sg, 1);
    if (pimInt != nullptr)
        pim4RxData(sg, pimInt, 1, port);
}

static uint32_t pim4NbrPort_f(const pim4NbrT *nbr)
{
    return nbr != nullptr ? static_cast<uint32_t>(nbr->port) : PIM4_PORT_UNKNOWN;
}

void pim4StarGRPFIntUpdate(pim4StarGT *starG)
{
    const pim4RPEntryT *rp = starG->rpEntry;
    pim4StarGIntT *next = rp != nullptr && !rp->iAmRP && rp->RPFIntToRP != nullptr
                              ? pim4StarGIntFind(starG, rp->RPFIntToRP)
                              : nullptr;
    pim4StarGIntT *old = starG->RPFIntToRP;
    if (old != next) {
        starG->previousRPFInterface = old != nullptr ? old->pimInterface : nullptr;
        starG->RPFIntToRP = next;
        if (old != nullptr) {
            old->isRPFInterface = 0;
            pim4StateStarGAssert(old, PIM4_EV_RPF_INT_CHANGED, nullptr, 0, 0);
        }
        if (next != nullptr)
            next->isRPFInterface = 1;
    }
    utlListIterT it{};
    utlListIterInit(&it, starG->sgList);
    while (pim4SGT *sg = pim4ListNext<pim4SGT>(&it))
        sg->rptRPFInt = next != nullptr ? pim4SGIntFind(sg, next->pimInterface) : nullptr;
}

void pim4StarGRPAttach(pim4StarGT *starG, pim4RPEntryT *rp)
{
    pim4RPEntryT *old = starG->rpEntry;
    if (old == rp)
        return;
    if (old != nullptr) {
        utlListFindRemove(old->starGLinks, reinterpret_cast<uintptr_t>(starG));
        --old->starGCount;
        starG->previousRP = old->rpAddress;
    }
    starG->rpEntry = rp;
    utlListIterT it{};
    utlListIterInit(&it, starG->interfaces);
    while (pim4StarGIntT *starGInt = pim4ListNext<pim4StarGIntT>(&it))
        starGInt->rpInt = rp != nullptr ? pim4RPEntryIntFind(rp, starGInt->pimInterface) : nullptr;
    pim4StarGRPFIntUpdate(starG);
    if (rp == nullptr) {
        starG->currentRPFtoRP = nullptr;
        return;
    }
    utlListAdd(rp->starGLinks, reinterpret_cast<uintptr_t>(starG));
    ++rp->starGCount;
    starG->prevRPFtoRP = starG->currentRPFtoRP;
    starG->prevRPFtoRPAddress = old != nullptr ? old->rpAddress : 0;
    starG->currentRPFtoRP = pim4RPFPrimeStarG(starG);
    pim4StateStarGUpstreamJP(starG, PIM4_EV_RPF_CHANGED);
    utlListIterInit(&it, starG->sgList);
    while (pim4SGT *sg = pim4ListNext<pim4SGT>(&it)) {
        pim4StateRegister(sg, PIM4_EV_RP_CHANGED);
        pim4EventSGrptPruneDesire(sg);
    }
}

void pim4StarGRPFPrimeUpdate(pim4StarGT *starG)
{
    pim4NbrT *next = pim4RPFPrimeStarG(starG);
    pim4NbrT *old = starG->currentRPFtoRP;
    if (next == old)
        return;
    starG->prevRPFtoRP = old;
    starG->prevRPFtoRPAddress = starG->rpEntry != nullptr ? starG->rpEntry->rpAddress : 0;
    starG->currentRPFtoRP = next;
    if (starG->RPFIntToRP != nullptr)
        pim4StarGAssertFlagsUpdate(starG->RPFIntToRP);
    uint32_t port = 0;
    pim4InterfaceT *pimInt = pim4StarGExpectedIncoming(starG, &port);
    if (pimInt != nullptr && pim4InterfaceVid(pimInt) != 0 && pim4NbrPort_f(old) != port)
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nRPF to RP change causing port number change\r\n");
    const pim4StarGIntT *rpf = starG->RPFIntToRP;
    const bool byAssert = rpf != nullptr && rpf->assertState == PIM4_ST_ASSERT_LOSER && rpf->assertWinner == next;
    pim4StateStarGUpstreamJP(starG, byAssert ? PIM4_EV_RPF_ASSERT_CHANGE : PIM4_EV_RPF_CHANGED);
    utlListIterT it{};
    utlListIterInit(&it, starG->sgList);
    while (pim4SGT *sg = pim4ListNext<pim4SGT>(&it)) {
        if (sg->rptRPFInt != nullptr)
            pim4SGAssertFlagsUpdate(sg->rptRPFInt);
        pim4NbrT *rpt = pim4RPFPrimeSGrpt(sg);
        if (rpt != sg->rptRPFNbr) {
            sg->rptRPFNbr = rpt;
            if (rpt == next)
                pim4StateRptUpstreamJP(sg, PIM4_EV_RPT_RPF_IS_STAR_G);
        }
        pim4EventSGrptPruneDesire(sg);
        if (!sg->sptBit)
            pim4SGRouteRebuild_f(sg, pimInt, port);
    }
}

void pim4SGRPFPrimeUpdate(pim4SGT *sg)
{
    pim4NbrT *next = pim4RPFPrimeSG(sg);
    pim4NbrT *old = sg->RPFNbrToSrc;
    const bool changed = next != old;
    if (changed) {
        sg->prevRPFNbrToSrc = old;
        sg->RPFNbrToSrc = next;
    }
    utlListIterT it{};
    utlListIterInit(&it, sg->interfaces);
    while (pim4SGIntT *sgInt = pim4ListNext<pim4SGIntT>(&it))
        pim4SGAssertFlagsUpdate(sgInt);
    uint32_t port = 0;
    pim4InterfaceT *pimInt = pim4SGExpectedIncoming(sg, &port);
    if (changed && pimInt != nullptr && pim4InterfaceVid(pimInt) != 0) {
        if (old == nullptr || next == nullptr)
            pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nRPF to Src change to/from direct connect causing port number change\r\n");
        else if (old->port != next->port)
            pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nRPF to Src change causing port number change\r\n");
    }
    pim4EventSGrptPruneDesire(sg);
    if (changed) {
        const pim4SGIntT *rpf = sg->RPFIntToSrc;
        const bool byAssert = rpf != nullptr && rpf->assertState == PIM4_ST_ASSERT_LOSER && rpf->assertWinner == next;
        pim4StateSGUpstreamJP(sg, byAssert ? PIM4_EV_RPF_ASSERT_CHANGE : PIM4_EV_RPF_CHANGED);
    }
    if (changed && sg->sptBit)
        pim4SGRouteRebuild_f(sg, pimInt, port);
}

void pim4SourceRPFChanged(pim4SourceT *source)
{
    utlListIterT it{};
    utlListIterInit(&it, source->sgList);
    while (pim4SGT *sg = pim4ListNext<pim4SGT>(&it)) {
        pim4SGIntT *next = source->RPFInt != nullptr ? pim4SGIntFind(sg, source->RPFInt) : nullptr;
        pim4SGIntT *old = sg->RPFIntToSrc;
        if (old != next) {
            sg->RPFIntToSrc = next;
            if (old != nullptr) {
                old->isRPFInterface = 0;
                pim4StateSGAssert(old, PIM4_EV_RPF_INT_CHANGED, nullptr, 0, 0);
            }
            if (next != nullptr)
                next->isRPFInterface = 1;
        }
        pim4SGRPFPrimeUpdate(sg);
        if (old != next && sg->sptBit) {
            uint32_t port = 0;
            pim4InterfaceT *pimInt = pim4SGExpectedIncoming(sg, &port);
            pim4SGRouteRebuild_f(sg, pimInt, port);
        }
    }
}

// What the PIM core tells the sparse-mode tree: IGMP membership and DR
// changes, neighbours restarting, coming and going, and interfaces going
// down, being deleted or having their neighbour ports change.
#include "ipgigmp.h"
#include "ipgmrout.h"
#include "pim4bsr.h"
#include "pim4int.h"
#include "pim4sm.h"

namespace {

// The (*,G) record re-reads its members and the group's outgoing lists
// follow.
void pim4StarGIntMembersUpdate_f(pim4StarGIntT *starGInt)
{
    const pim4InterfaceT *pimInt = starGInt->pimInterface;
    const pim4StarGT *starG = starGInt->starG;
    starGInt->localMembers =
        pimInt->iAmDr && starG->mask == PIM4_HOST_MASK &&
                igmpGroupIsMember(starG->group, pimInt->ifIndex, pimInt->logIntNumber, IGMP_PORT_ANY)
            ? 1
            : 0;
    pim4StarGIntDownstreamChanged(starGInt);
}

// Every record of the interface under every entry, through the three
// callbacks (any may be null).
struct pim4IntVisitT {
    void (*rp)(pim4RPEntryIntT *rpInt);
    void (*starG)(pim4StarGIntT *starGInt);
    void (*sg)(pim4SGIntT *sgInt);
};

void pim4IntVisit_f(const pim4InterfaceT *pimInt, const pim4IntVisitT *visit)
{
    utlListIterT it{};
    utlListIterInit(&it, pim4Sm_g.rpList);
    while (pim4RPEntryT *rp = pim4ListNext<pim4RPEntryT>(&it)) {
        if (pim4RPEntryIntT *rpInt = pim4RPEntryIntFind(rp, pimInt); rpInt != nullptr && visit->rp != nullptr)
            visit->rp(rpInt);
    }
    utlListIterInit(&it, pim4Sm_g.starGList);
    while (pim4StarGT *starG = pim4ListNext<pim4StarGT>(&it)) {
        if (pim4StarGIntT *starGInt = pim4StarGIntFind(starG, pimInt); starGInt != nullptr && visit->starG != nullptr)
            visit->starG(starGInt);
        utlListIterT sgIt{};
        utlListIterInit(&sgIt, starG->sgList);
        while (pim4SGT *sg = pim4ListNext<pim4SGT>(&sgIt)) {
            if (pim4SGIntT *sgInt = pim4SGIntFind(sg, pimInt); sgInt != nullptr && visit->sg != nullptr)
                visit->sg(sgInt);
        }
    }
}

void pim4RPIntDown_f(pim4RPEntryIntT *rpInt)
{
    rpInt->expiryTimer = 0;
    pim4StateStarStarRPDownstreamJP(rpInt, PIM4_EV_TIMER);
}

void pim4StarGIntDown_f(pim4StarGIntT *starGInt)
{
    starGInt->expiryTimer = 0;
    pim4StateStarGDownstreamJP(starGInt, PIM4_EV_TIMER);
}

void pim4SGIntDown_f(pim4SGIntT *sgInt)
{
    sgInt->expiryTimer = 0;
    sgInt->rptExpiryTimer = 0;
    pim4StateSGDownstreamJP(sgInt, PIM4_EV_TIMER);
    pim4StateSGrptDownstreamJP(sgInt, PIM4_EV_TIMER);
}

void pim4SGIntDR_f(pim4SGIntT *sgInt)
{
    pim4SGIntOlistUpdate(sgInt);
    pim4EventSGrptInheOut(sgInt);
}

void pim4SGIntNbrAdded_f(pim4SGIntT *sgInt)
{
    if (!sgInt->couldAssert)
        return;
    if (sgInt->assertState == PIM4_ST_NO_INFO && sgInt->assertWinner == nullptr)
        pim4StateSGAssert(sgInt, PIM4_EV_RPF_WORKAROUND, nullptr, 0, 0);
    else if (sgInt->assertState == PIM4_ST_ASSERT_WINNER)
        pim4StateSGAssert(sgInt, PIM4_EV_ASSERT_RESEND, nullptr, 0, 0);
}

void pim4SGIntPortMap_f(pim4SGIntT *sgInt)
{
    const pim4SGT *sg = sgInt->sg;
    const pim4InterfaceT *pimInt = sgInt->pimIntPt;
    ipMRouteSnoopUpdateSGJoinPortMap(nullptr, &sg->sourcePt->address, &sg->starGPt->group, nullptr, pimInt->ifIndex,
                                     &pimInt->nbrPortMap);
}

pim4NbrT *pim4Unless_f(pim4NbrT *held, const pim4NbrT *gone)
{
    return held == gone ? nullptr : held;
}

// The (S,G) and its records let go of a neighbour.
void pim4SGNbrGone_f(pim4SGT *sg, const pim4NbrT *nbr)
{
    utlListIterT it{};
    utlListIterInit(&it, sg->interfaces);
    while (pim4SGIntT *sgInt = pim4ListNext<pim4SGIntT>(&it)) {
        if (sgInt->assertWinner != nbr)
            continue;
        pim4StateSGAssert(sgInt, PIM4_EV_WINNER_DELETED, nullptr, 0, 0);
        sgInt->assertWinner = nullptr;
    }
    sg->RPFNbrToSrc = pim4Unless_f(sg->RPFNbrToSrc, nbr);
    sg->prevRPFNbrToSrc = pim4Unless_f(sg->prevRPFNbrToSrc, nbr);
    sg->rptRPFNbr = pim4Unless_f(sg->rptRPFNbr, nbr);
}

void pim4StarGNbrGone_f(pim4StarGT *starG, const pim4NbrT *nbr)
{
    utlListIterT it{};
    utlListIterInit(&it, starG->interfaces);
    while (pim4StarGIntT *starGInt = pim4ListNext<pim4StarGIntT>(&it)) {
        if (starGInt->assertWinner != nbr)
            continue;
        pim4StateStarGAssert(starGInt, PIM4_EV_WINNER_DELETED, nullptr, 0, 0);
        starGInt->assertWinner = nullptr;
    }
    starG->currentRPFtoRP = pim4Unless_f(starG->currentRPFtoRP, nbr);
    starG->prevRPFtoRP = pim4Unless_f(starG->prevRPFtoRP, nbr);
    utlListIterInit(&it, starG->sgList);
    while (pim4SGT *sg = pim4ListNext<pim4SGT>(&it))
        pim4SGNbrGone_f(sg, nbr);
}

}  // namespace

void pim4SmLocalMembership(pim4InterfaceT *pimInt, uint32_t group)
{
    if (pimInt->mode != PIM4_MODE_SPARSE || !pimInt->iAmDr)
        return;
    pim4StarGT *starG = pim4StarGListFind(group, PIM4_HOST_MASK, 2);
    if (starG == nullptr) {
        if (!igmpGroupIsMember(group, pimInt->ifIndex, pimInt->logIntNumber, IGMP_PORT_ANY))
            return;
        starG = pim4StarGListAdd(group, PIM4_HOST_MASK);
        if (starG == nullptr)
            return;
    }
    if (pim4StarGIntT *starGInt = pim4StarGIntFind(starG, pimInt); starGInt != nullptr)
        pim4StarGIntMembersUpdate_f(starGInt);
}

void pim4SmDRChange(pim4InterfaceT *pimInt)
{
    utlListIterT it{};
    utlListIterInit(&it, pim4Sm_g.starGList);
    while (pim4StarGT *starG = pim4ListNext<pim4StarGT>(&it)) {
        if (pim4StarGIntT *starGInt = pim4StarGIntFind(starG, pimInt); starGInt != nullptr)
            pim4StarGIntMembersUpdate_f(starGInt);
        utlListIterT sgIt{};
        utlListIterInit(&sgIt, starG->sgList);
        while (pim4SGT *sg = pim4ListNext<pim4SGT>(&sgIt)) {
            if (pim4SGIntT *sgInt = pim4SGIntFind(sg, pimInt); sgInt != nullptr)
                pim4SGIntDR_f(sgInt);
            pim4RegisterCheck(sg);
        }
    }
}

void pim4SmNbrRestart(pim4NbrT *nbr)
{
    utlListIterT it{};
    utlListIterInit(&it, pim4Sm_g.rpList);
    while (pim4RPEntryT *rp = pim4ListNext<pim4RPEntryT>(&it)) {
        if (rp->RPFNbrToRP == nbr)
            pim4StateStarStarRPUpstreamJP(rp, PIM4_EV_RP_GENID_CHANGED);
    }
    utlListIterInit(&it, pim4Sm_g.starGList);
    while (pim4StarGT *starG = pim4ListNext<pim4StarGT>(&it)) {
        if (starG->currentRPFtoRP == nbr) {
            if (starG->RPFIntToRP != nullptr)
                pim4StateStarGAssert(starG->RPFIntToRP, PIM4_EV_GENID_CHANGED, nullptr, 0, 0);
            pim4StateStarGUpstreamJP(starG, PIM4_EV_GENID_CHANGED);
        } else if (starG->currentRPFtoRP == nullptr && starG->RPFIntToRP != nullptr &&
                   starG->RPFIntToRP->pimInterface == nbr->pimInterface) {
            pim4StateStarGUpstreamJP(starG, PIM4_EV_GENID_CHANGED);
        }
        utlListIterT sgIt{};
        utlListIterInit(&sgIt, starG->sgList);
        while (pim4SGT *sg = pim4ListNext<pim4SGT>(&sgIt)) {
            if (sg->RPFNbrToSrc != nbr)
                continue;
            if (sg->RPFIntToSrc != nullptr)
                pim4StateSGAssert(sg->RPFIntToSrc, PIM4_EV_GENID_CHANGED, nullptr, 0, 0);
            pim4StateSGUpstreamJP(sg, PIM4_EV_GENID_CHANGED);
        }
    }
}

void pim4SmNbrAdded(pim4NbrT *nbr)
{
    const pim4IntVisitT visit{nullptr, nullptr, pim4SGIntNbrAdded_f};
    pim4IntVisit_f(nbr->pimInterface, &visit);
    utlListIterT it{};
    utlListIterInit(&it, pim4Sm_g.rpList);
    while (pim4RPEntryT *rp = pim4ListNext<pim4RPEntryT>(&it)) {
        if (rp->RPFNbrToRP == nullptr && !rp->iAmRP)
            pim4ReCalculateRPFNbrToRP(rp);
    }
    utlListIterInit(&it, pim4Sm_g.sourceList);
    while (pim4SourceT *source = pim4ListNext<pim4SourceT>(&it)) {
        if (source->RPFNbr == nullptr && source->directSrcIntPt == nullptr)
            pim4ReCalculateRPFNbrToSrc(source);
    }
}

void pim4SmNbrDeleted(pim4NbrT *nbr)
{
    utlListIterT it{};
    utlListIterInit(&it, pim4Sm_g.rpList);
    while (pim4RPEntryT *rp = pim4ListNext<pim4RPEntryT>(&it))
        rp->oldRPFNbrToRP = pim4Unless_f(rp->oldRPFNbrToRP, nbr);
    utlListIterInit(&it, pim4Sm_g.starGList);
    while (pim4StarGT *starG = pim4ListNext<pim4StarGT>(&it))
        pim4StarGNbrGone_f(starG, nbr);
    utlListIterInit(&it, pim4Sm_g.sourceList);
    while (pim4SourceT *source = pim4ListNext<pim4SourceT>(&it)) {
        if (source->RPFNbr == nbr) {
            source->RPFNbr = nullptr;
            pim4ReCalculateRPFNbrToSrc(source);
        }
    }
    utlListIterInit(&it, pim4Sm_g.rpList);
    while (pim4RPEntryT *rp = pim4ListNext<pim4RPEntryT>(&it)) {
        if (rp->RPFNbrToRP == nbr) {
            rp->RPFNbrToRP = nullptr;
            pim4ReCalculateRPFNbrToRP(rp);
        }
    }
}

void pim4SmInterfaceDown(pim4InterfaceT *pimInt)
{
    const pim4IntVisitT visit{pim4RPIntDown_f, pim4StarGIntDown_f, pim4SGIntDown_f};
    pim4IntVisit_f(pimInt, &visit);
}

void pim4SmNbrPortMapChanged(pim4InterfaceT *pimInt)
{
    const pim4IntVisitT visit{nullptr, nullptr, pim4SGIntPortMap_f};
    pim4IntVisit_f(pimInt, &visit);
}

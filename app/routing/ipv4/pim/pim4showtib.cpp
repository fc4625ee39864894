// SHOW PIM ROUTE: the sparse-mode tree information base ((*,G) entries
// with their (S,G) and (S,G,rpt) state, then the (*,*,RP) entries),
// followed by dense mode's.
#include "pim4bsr.h"
#include "pim4cmd.h"
#include "pim4int.h"
#include "pim4showutil.h"
#include "pim4sm.h"
#include "utllist.h"

namespace {

// An RP entry carries (*,*,RP) state when it is joined or has joined interfaces.
bool hasStarStarRP_f(const pim4RPEntryT *rp)
{
    return rp->joinedInterfaces != 0 || rp->upState == PIM4_ST_JOINED;
}

uint32_t starStarRPCount_f()
{
    uint32_t count = 0;
    pim4ShowEach<pim4RPEntryT>(pim4Sm_g.rpList, [&count](const pim4RPEntryT *rp) { count += hasStarStarRP_f(rp) ? 1 : 0; });
    return count;
}

// The develop block of an (S,G)'s interface records.
void sgInterfacesDebug_f(utlPrintHandleT out, utlListT interfaces)
{
    utlPrint(out, "      DS Debug .... PSM, LL, PimInc, PPT, PT , RPFS, couA, LostA, isImmOut\r\n");
    pim4ShowEach<pim4SGIntT>(interfaces, [out](const pim4SGIntT *i) {
        utlPrint(out, "%r%w", ' ', 32, pim4ShowName(i->pimIntPt).text, 16);
        utlPrint(out, "%U, %U, %U, %U, %U, %U, %U, %U, %U\r\n", i->dsState, 3, i->localMembers, 2, i->pimInclude, 6,
                 i->prunePendingTimer, 3, i->expiryTimer, 3, i->isRPFInterface, 4, i->couldAssert, 4, i->lostAssert,
                 5, i->inImmediateOlist, 8);
    });
    utlPrint(out, "\r\n");
}

void rpfToRP_f(utlPrintHandleT out, const pim4NbrT *nbr, const pim4InterfaceT *pimInt, const char *end)
{
    if (nbr != nullptr)
        utlPrint(out, "    RPF Neighbour to RP .......... %I\r\n", nbr->address, 0u);
    else
        utlPrint(out, "    RPF Neighbour to RP .......... %s\r\n", pim4Text::DIRECTLY_CONNECTED);
    if (pimInt != nullptr)
        utlPrint(out, "    RPF Interface to RP .......... %s\r\n", pim4ShowName(pimInt).text);
    else
        utlPrint(out, "    RPF Interface to RP .......... update in progress%s", end);
}

void sgRpt_f(utlPrintHandleT out, const pim4SGT *sg)
{
    const pim4StarGT *starG = sg->starGPt;
    const pim4RPEntryT *rp = starG != nullptr ? starG->rpEntry : nullptr;
    utlPrint(out, "  Type ........................... (S,G,rpt)\r\n");
    utlPrint(out, "    Source ....................... %I\r\n", sg->sourcePt != nullptr ? sg->sourcePt->address : 0,
             0u);
    utlPrint(out, "    RP Address ................... %I\r\n", rp != nullptr ? rp->rpAddress : 0, 0u);
    if (rp != nullptr && rp->iAmRP != 0)
        utlPrint(out, "    I am the RP .................. True\r\n");
    else
        rpfToRP_f(out, sg->rptRPFNbr, sg->rptRPFInt != nullptr ? sg->rptRPFInt->pimIntPt : nullptr, "");
    utlPrint(out, "    Expiry time .................. %u\r\n", sg->expiry);
    utlPrint(out, "    Override time ................ %u\r\n", sg->rptOverrideTimer);
    pim4ShowInterfaceList<pim4SGIntT>(out, "    Inherited output interfaces .. ", sg->interfaces,
                                [](const pim4SGIntT *i) { return i->inInheritedRptOlist != 0; });
}

void sg_f(utlPrintHandleT out, const pim4SGT *sg)
{
    const pim4SourceT *source = sg->sourcePt;
    utlPrint(out, "  Type ........................... (S,G)\r\n");
    utlPrint(out, "    Source ....................... %I\r\n", source != nullptr ? source->address : 0, 0u);
    if (source != nullptr && source->viaOtherProtocol != 0) {
        utlPrint(out, "    RPF Neighbour to Src ......... Via another multicasting protocol\r\n");
        utlPrint(out, "    RPF Interface to Src ......... Unknown\r\n");
    } else {
        if (sg->RPFNbrToSrc != nullptr)
            utlPrint(out, "    RPF Neighbour to Src ......... %I\r\n", sg->RPFNbrToSrc->address, 0u);
        else
            utlPrint(out, "    RPF Neighbour to Src ......... %s\r\n", pim4Text::DIRECTLY_CONNECTED);
        if (sg->RPFIntToSrc != nullptr)
            utlPrint(out, "    RPF Interface to Src ......... %s\r\n", pim4ShowName(sg->RPFIntToSrc->pimIntPt).text);
        else
            utlPrint(out, "    RPF Interface to Src ......... update in progress\r\n");
    }
    utlPrint(out, "    Expiry time .................. %u\r\n", sg->expiry);
    utlPrint(out, "    Keepalive time ............... %u\r\n", sg->keepaliveTimer);
    utlPrint(out, "    Join/prune time .............. %u\r\n", sg->overrideTimer);
    utlPrint(out, "    Register time ................ %u\r\n", sg->regStopTimer);
    utlPrint(out, "    SPT bit ...................... %s\r\n", sg->sptBit != 0 ? "Set" : "Unset");
    if (pim4ShowDevelop()) {
        const pim4ShowColumnT columns[] = {{sg->joinDesired, 2},      {sg->upState, 6},       {sg->sendInPeriodic, 6},
                                   {sg->joinSuppressed, 5},   {sg->regState, 5},      {sg->rptPruneDesired, 5},
                                   {sg->rptUpState, 7},       {sg->numImmeSGOutInt, 6}, {sg->numInheSGOutInt, 6}};
        pim4ShowDevelopLine(out, "Jd, upJPSM, sendPJ, suppJ, regSM, rptPD, rptUpSM, numImm, numInh", columns);
    }
    pim4ShowInterfaceList<pim4SGIntT>(out, "    Inherited output interfaces .. ", sg->interfaces,
                                [](const pim4SGIntT *i) { return i->inInheritedOlist != 0; });
    pim4ShowInterfaceList<pim4SGIntT>(out, "    Immediate output interfaces .. ", sg->interfaces,
                                [](const pim4SGIntT *i) { return i->inImmediateOlist != 0; });
    if (pim4ShowDevelop())
        sgInterfacesDebug_f(out, sg->interfaces);
    sgRpt_f(out, sg);
}

void starG_f(utlPrintHandleT out, const pim4StarGT *starG)
{
    const pim4RPEntryT *rp = starG->rpEntry;
    utlPrint(out, "Group ............................ %I\r\n", starG->group, 0u);
    utlPrint(out, "  Type ........................... (*,G)\r\n");
    utlPrint(out, "    RP Address ................... %I\r\n", rp != nullptr ? rp->rpAddress : 0, 0u);
    if (rp != nullptr && rp->iAmRP != 0)
        utlPrint(out, "    I am the RP .................. True\r\n");
    else
        rpfToRP_f(out, starG->currentRPFtoRP,
                  starG->RPFIntToRP != nullptr ? starG->RPFIntToRP->pimInterface : nullptr, "\r\n");
    utlPrint(out, "    Expiry time .................. %u\r\n", starG->expiry);
    utlPrint(out, "    Join/prune time .............. %u\r\n", starG->overrideTimer);
    if (pim4ShowDevelop()) {
        const pim4ShowColumnT columns[] = {{starG->joinDesired, 2},    {starG->rptJoinDesired, 5},
                                   {starG->upState, 6},        {starG->overrideTimer, 8},
                                   {starG->sendInPeriodic, 6}, {starG->joinSuppressed, 5},
                                   {starG->numImmeStarGOutInt, 7}, {starG->sgCount, 5}};
        pim4ShowDevelopLine(out, "Jd, rptJD, upJPSM, upJPTime, sendPJ, suppJ, numImme, numSG", columns);
    }
    pim4ShowInterfaceList<pim4StarGIntT>(out, "    Immediate output interfaces .. ", starG->interfaces,
                                   [](const pim4StarGIntT *i) { return i->inImmediateOlist != 0; });
    pim4ShowEach<pim4SGT>(starG->sgList, [out](const pim4SGT *sg) { sg_f(out, sg); });
}

void starStarRP_f(utlPrintHandleT out, const pim4RPEntryT *rp)
{
    utlPrint(out, "  Type ........................... (*,*,RP)\r\n");
    utlPrint(out, "    RP Address ................... %I\r\n", rp->rpAddress, 0u);
    if (rp->iAmRP != 0) {
        utlPrint(out, "    I am the RP .................. True\r\n");
    } else {
        if (rp->RPFNbrToRP != nullptr)
            utlPrint(out, "    Next hop to RP ............... %I\r\n", rp->RPFNbrToRP->address, 0u);
        else
            utlPrint(out, "    Next hop to RP ............... %s\r\n", pim4Text::DIRECTLY_CONNECTED);
        utlPrint(out, "    RPF Interface to RP .......... %s\r\n", pim4ShowName(rp->RPFIntToRP).text);
    }
    utlPrint(out, "    Join/prune time .............. %u\r\n", rp->overrideTimer);
    utlPrint(out, "    Expiry time .................. %u\r\n", rp->holdtime);
    if (pim4ShowDevelop()) {
        const pim4ShowColumnT columns[] = {{rp->iAmRP, 5},          {rp->routeMetric, 3},    {rp->routePreference, 4},
                                   {rp->starGCount, 4},     {rp->joinDesired, 2},    {rp->upState, 6},
                                   {rp->sendInPeriodic, 6}, {rp->joinSuppressed, 5}, {rp->joinedInterfaces, 7}};
        pim4ShowDevelopLine(out, "IamRP, Met, Pref, numG, JD, upJPSM, sendPJ, suppJ, numImme", columns);
    }
    pim4ShowInterfaceList<pim4RPEntryIntT>(out, "    Immediate output interfaces .. ", rp->interfaces,
                                     [](const pim4RPEntryIntT *i) {
                                         return i->dsState == PIM4_ST_JOINED || i->dsState == PIM4_ST_PRUNE_PENDING;
                                     });
}

}  // namespace

void pim4ShowTib(utlPrintHandleT out)
{
    pim4ShowTitle(out, "PIM4 Sparse Mode Tree Information Base");
    if (pim4ShowCount(pim4Sm_g.starGList) == 0 && starStarRPCount_f() == 0) {
        pim4ShowNothing(out);
    } else {
        pim4ShowPacedEach<pim4StarGT>(out, pim4Sm_g.starGList, [out](const pim4StarGT *starG) { starG_f(out, starG); });
        pim4ShowPacedEach<pim4RPEntryT>(out, pim4Sm_g.rpList, [out](const pim4RPEntryT *rp) {
            if (hasStarStarRP_f(rp))
                starStarRP_f(out, rp);
        });
    }
    pim4ShowDenseTib(out);
}

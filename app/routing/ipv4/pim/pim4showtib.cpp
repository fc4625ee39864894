// SHOW PIM ROUTE and SHOW PIM STATEREFRESH: the sparse-mode tree
// information base ((*,G) entries with their (S,G) and (S,G,rpt) state,
// then the (*,*,RP) entries) and dense mode's lists.
#include <cstddef>

#include "pim4bsr.h"
#include "pim4cmd.h"
#include "pim4dm.h"
#include "pim4int.h"
#include "pim4sm.h"
#include "utllist.h"

namespace {

constexpr uint32_t LIST_START_f = 35;  // "    Immediate output interfaces .. " ends here

// Calls visit for every item of a list (none for a list not made yet).
template <typename T, typename F>
void each_f(utlListT list, F visit)
{
    utlListIterT it;
    if (list == nullptr || utlListIterInit(&it, list) != 0)
        return;
    while (utlListIterValid(&it))
        visit(reinterpret_cast<const T *>(utlListIterGet(&it)));
}

// each_f for the top-level lists of a display, paced between the entries;
// the walk stops when its reader quits or the list changes meanwhile.
template <typename T, typename F>
void pacedEach_f(utlPrintHandleT out, utlListT list, F visit)
{
    utlListIterT it;
    if (list == nullptr || utlListIterInit(&it, list) != 0)
        return;
    while (utlListIterValid(&it)) {
        visit(reinterpret_cast<const T *>(utlListIterGet(&it)));
        if (!pim4ShowPace(out, nullptr, &it))
            return;
    }
}

uint32_t count_f(utlListT list) { return list != nullptr ? utlListCountGet(list) : 0; }

struct nameT {
    char text[48];
};

nameT name_f(const pim4InterfaceT *pimInt)
{
    nameT name{};
    if (pimInt != nullptr)
        pim4IntNameFormat(name.text, pimInt->ifIndex, pimInt->logIntNumber, pimInt->dlci);
    return name;
}

const pim4InterfaceT *intOf_f(const pim4SGIntT *record) { return record->pimIntPt; }
const pim4InterfaceT *intOf_f(const pim4StarGIntT *record) { return record->pimInterface; }
const pim4InterfaceT *intOf_f(const pim4RPEntryIntT *record) { return record->pimInterface; }

// An RP entry carries (*,*,RP) state when it is joined or has joined interfaces.
bool hasStarStarRP_f(const pim4RPEntryT *rp)
{
    return rp->joinedInterfaces != 0 || rp->upState == PIM4_ST_JOINED;
}

uint32_t starStarRPCount_f()
{
    uint32_t count = 0;
    each_f<pim4RPEntryT>(pim4Sm_g.rpList, [&count](const pim4RPEntryT *rp) { count += hasStarStarRP_f(rp) ? 1 : 0; });
    return count;
}

// "<label>" and the interfaces of the list whose records `in` accepts.
template <typename T, typename F>
void interfaceList_f(utlPrintHandleT out, const char *label, utlListT list, F in)
{
    utlPrint(out, "%s", label);
    pim4ShowListT shown{out, LIST_START_f, 0};
    each_f<T>(list, [&](const T *record) {
        if (in(record))
            pim4ShowListAdd(&shown, name_f(intOf_f(record)).text);
    });
    pim4ShowListEnd(&shown);
}

bool develop_f() { return pim4Global_g.debugDevelop != 0; }

// A develop line of values, each right-aligned in the width of its label.
struct columnT {
    uint32_t value;
    int32_t width;
};

template <size_t N>
void developLine_f(utlPrintHandleT out, const char *labels, const columnT (&columns)[N])
{
    utlPrint(out, "      %s\r\n      ", labels);
    for (size_t i = 0; i < N; ++i)
        utlPrint(out, i == 0 ? "%U" : ", %U", columns[i].value, columns[i].width);
    utlPrint(out, "\r\n");
}

// The develop block of an (S,G)'s interface records.
void sgInterfacesDebug_f(utlPrintHandleT out, utlListT interfaces)
{
    utlPrint(out, "      DS Debug .... PSM, LL, PimInc, PPT, PT , RPFS, couA, LostA, isImmOut\r\n");
    each_f<pim4SGIntT>(interfaces, [out](const pim4SGIntT *i) {
        utlPrint(out, "%r%w", ' ', 32, name_f(i->pimIntPt).text, 16);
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
        utlPrint(out, "    RPF Interface to RP .......... %s\r\n", name_f(pimInt).text);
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
    interfaceList_f<pim4SGIntT>(out, "    Inherited output interfaces .. ", sg->interfaces,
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
            utlPrint(out, "    RPF Interface to Src ......... %s\r\n", name_f(sg->RPFIntToSrc->pimIntPt).text);
        else
            utlPrint(out, "    RPF Interface to Src ......... update in progress\r\n");
    }
    utlPrint(out, "    Expiry time .................. %u\r\n", sg->expiry);
    utlPrint(out, "    Keepalive time ............... %u\r\n", sg->keepaliveTimer);
    utlPrint(out, "    Join/prune time .............. %u\r\n", sg->overrideTimer);
    utlPrint(out, "    Register time ................ %u\r\n", sg->regStopTimer);
    utlPrint(out, "    SPT bit ...................... %s\r\n", sg->sptBit != 0 ? "Set" : "Unset");
    if (develop_f()) {
        const columnT columns[] = {{sg->joinDesired, 2},      {sg->upState, 6},       {sg->sendInPeriodic, 6},
                                   {sg->joinSuppressed, 5},   {sg->regState, 5},      {sg->rptPruneDesired, 5},
                                   {sg->rptUpState, 7},       {sg->numImmeSGOutInt, 6}, {sg->numInheSGOutInt, 6}};
        developLine_f(out, "Jd, upJPSM, sendPJ, suppJ, regSM, rptPD, rptUpSM, numImm, numInh", columns);
    }
    interfaceList_f<pim4SGIntT>(out, "    Inherited output interfaces .. ", sg->interfaces,
                                [](const pim4SGIntT *i) { return i->inInheritedOlist != 0; });
    interfaceList_f<pim4SGIntT>(out, "    Immediate output interfaces .. ", sg->interfaces,
                                [](const pim4SGIntT *i) { return i->inImmediateOlist != 0; });
    if (develop_f())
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
    if (develop_f()) {
        const columnT columns[] = {{starG->joinDesired, 2},    {starG->rptJoinDesired, 5},
                                   {starG->upState, 6},        {starG->overrideTimer, 8},
                                   {starG->sendInPeriodic, 6}, {starG->joinSuppressed, 5},
                                   {starG->numImmeStarGOutInt, 7}, {starG->sgCount, 5}};
        developLine_f(out, "Jd, rptJD, upJPSM, upJPTime, sendPJ, suppJ, numImme, numSG", columns);
    }
    interfaceList_f<pim4StarGIntT>(out, "    Immediate output interfaces .. ", starG->interfaces,
                                   [](const pim4StarGIntT *i) { return i->inImmediateOlist != 0; });
    each_f<pim4SGT>(starG->sgList, [out](const pim4SGT *sg) { sg_f(out, sg); });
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
        utlPrint(out, "    RPF Interface to RP .......... %s\r\n", name_f(rp->RPFIntToRP).text);
    }
    utlPrint(out, "    Join/prune time .............. %u\r\n", rp->overrideTimer);
    utlPrint(out, "    Expiry time .................. %u\r\n", rp->holdtime);
    if (develop_f()) {
        const columnT columns[] = {{rp->iAmRP, 5},          {rp->routeMetric, 3},    {rp->routePreference, 4},
                                   {rp->starGCount, 4},     {rp->joinDesired, 2},    {rp->upState, 6},
                                   {rp->sendInPeriodic, 6}, {rp->joinSuppressed, 5}, {rp->joinedInterfaces, 7}};
        developLine_f(out, "IamRP, Met, Pref, numG, JD, upJPSM, sendPJ, suppJ, numImme", columns);
    }
    interfaceList_f<pim4RPEntryIntT>(out, "    Immediate output interfaces .. ", rp->interfaces,
                                     [](const pim4RPEntryIntT *i) {
                                         return i->dsState == PIM4_ST_JOINED || i->dsState == PIM4_ST_PRUNE_PENDING;
                                     });
}

}  // namespace

void pim4ShowTib(utlPrintHandleT out)
{
    pim4ShowTitle(out, "PIM4 Sparse Mode Tree Information Base");
    if (count_f(pim4Sm_g.starGList) == 0 && starStarRPCount_f() == 0) {
        pim4ShowNothing(out);
    } else {
        pacedEach_f<pim4StarGT>(out, pim4Sm_g.starGList, [out](const pim4StarGT *starG) { starG_f(out, starG); });
        pacedEach_f<pim4RPEntryT>(out, pim4Sm_g.rpList, [out](const pim4RPEntryT *rp) {
            if (hasStarStarRP_f(rp))
                starStarRP_f(out, rp);
        });
    }
    pim4ShowTitle(out, "PIM4 Dense Mode Tree Information Base");
    // Dense mode's group and source records come with its state machines;
    // until then its lists stay empty.
    if (pim4Dm_g.starGCount == 0 && pim4Dm_g.sourceCount == 0)
        pim4ShowNothing(out);
}

void pim4ShowStateRefresh(utlPrintHandleT out)
{
    pim4ShowTitle(out, "PIM4 Dense Mode State Refresh");
    if (pim4Dm_g.sourceCount == 0)
        pim4ShowNothing(out);
}

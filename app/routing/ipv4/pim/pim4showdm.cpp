// SHOW PIM ROUTE's dense-mode part and SHOW PIM STATEREFRESH: every (S,G)
// of every dense-mode group with its RPF, timers and immediate output
// interfaces, and the State Refresh originator state of every source's
// (S,G)s.
#include "pim4cmd.h"
#include "pim4dm.h"
#include "pim4int.h"
#include "pim4showutil.h"
#include "swi.h"

namespace {

constexpr uint32_t PORT_TEXT_f = 256;

uint32_t u_f(int32_t timer) { return static_cast<uint32_t>(timer); }

void rpfInterface_f(utlPrintHandleT out, const pim4dmSGT *sg)
{
    if (sg->upstream != nullptr)
        utlPrint(out, "    RPF Interface to Src ......... %s\r\n", pim4ShowName(sg->upstream->pimInterface).text);
    else
        utlPrint(out, "    RPF Interface to Src ......... Unknown\r\n");
}

void rpf_f(utlPrintHandleT out, const pim4dmSGT *sg)
{
    const pim4dmSourceT *source = sg->source;
    if (source->viaOtherProtocol) {
        utlPrint(out, "    RPF Neighbour to Src ......... Via another multicasting protocol\r\n");
        utlPrint(out, "    RPF Interface to Src ......... Unknown\r\n");
        utlPrint(out, "    Source Alive time ............ %u\r\n", u_f(sg->sourceActiveTimer));
    } else if (source->directInterface != nullptr) {
        utlPrint(out, "    RPF Neighbour to Src ......... %s\r\n", pim4Text::DIRECTLY_CONNECTED);
        rpfInterface_f(out, sg);
        utlPrint(out, "    Source Alive time ............ %u\r\n", u_f(sg->sourceActiveTimer));
    } else {
        utlPrint(out, "    RPF Neighbour to Src ......... %I\r\n", sg->rpfPrime != nullptr ? sg->rpfPrime->address : 0,
                 0u);
        rpfInterface_f(out, sg);
        utlPrint(out, "    Keep Alive time .............. %u\r\n", u_f(sg->keepalive));
    }
}

void interfacesDebug_f(utlPrintHandleT out, const pim4dmSGT *sg)
{
    utlPrint(out, "      DS Debug .... PSM, LL, PimInc, PPT, PT , RPFS, couA, LostA, isImmOut\r\n");
    pim4ShowEach<pim4dmSGIntT>(sg->interfaces, [out](const pim4dmSGIntT *i) {
        utlPrint(out, "%r%w", ' ', 32, pim4ShowName(i->pimInterface).text, 16);
        utlPrint(out, "%U, %U, %U, %U, %U, %U, %U, %U, %U\r\n", i->pruneState, 3, i->igmpMember, 2,
                 i->localReceivers, 6, u_f(i->prunePendingTimer), 3, u_f(i->pruneTimer), 3, i->isRpfInterface, 4,
                 i->couldAssert, 4, i->lostAssert, 5, i->immediate, 8);
        if (pim4InterfaceVid(i->pimInterface) != 0) {
            char ports[PORT_TEXT_f];
            switchMakePortString(&i->pimInterface->nbrPortMap, ports, sizeof ports);
            utlPrint(out, "* router ports = %s\r\n", ports);
        }
    });
    utlPrint(out, "\r\n");
}

void sg_f(utlPrintHandleT out, const pim4dmSGT *sg)
{
    utlPrint(out, "\r\n");
    utlPrint(out, "  Source ......................... %I\r\n", sg->source->source, 0u);
    utlPrint(out, "  Group .......................... %I\r\n", sg->group->group, 0u);
    rpf_f(out, sg);
    utlPrint(out, "    Expiry time .................. %u\r\n", u_f(sg->expiry));
    utlPrint(out, "    Prune override time .......... %u\r\n", u_f(sg->overrideTimer));
    utlPrint(out, "    Prune limit time ............. %u\r\n", u_f(sg->pruneLimitTimer));
    if (pim4ShowDevelop()) {
        const pim4ShowColumnT columns[] = {{sg->upstreamState, 6},           {u_f(sg->graftRetryTimer), 7},
                                           {sg->couldOriginate, 7},          {sg->originatorState, 6},
                                           {u_f(sg->stateRefreshTimer), 3}, {u_f(sg->sourceActiveTimer), 3},
                                           {sg->immediateCount, 6}};
        pim4ShowDevelopLine(out, "upGPSM, GretryT, couOrig, origSM, SRT, SAT, numImm", columns);
    }
    pim4ShowInterfaceList<pim4dmSGIntT>(out, "    Immediate output interfaces .. ", sg->interfaces,
                                        [](const pim4dmSGIntT *i) { return i->immediate != 0; });
    if (pim4ShowDevelop())
        interfacesDebug_f(out, sg);
}

void stateRefresh_f(utlPrintHandleT out, const pim4dmSGT *sg)
{
    const bool originator = sg->originatorState == PIM4DM_ST_ORIGINATOR;
    utlPrint(out, "  Source .............................. %I\r\n", sg->source->source, 0u);
    utlPrint(out, "  Group ............................... %I\r\n", sg->group->group, 0u);
    utlPrint(out, "    Originator state .................. %s\r\n", originator ? "Originator" : "Not Originator");
    if (pim4ShowDevelop())
        utlPrint(out, "      Could originate ................. %s\r\n", sg->couldOriginate ? "Yes" : "No");
    if (originator) {
        if (sg->source->viaOtherProtocol)
            utlPrint(out, "      Source is reached via another multicasting protocol\r\n");
        else
            utlPrint(out, "      Direct Connect to source on ..... %s\r\n",
                     pim4ShowName(sg->source->directInterface).text);
        utlPrint(out, "      Source alive timer .............. %u\r\n", u_f(sg->sourceActiveTimer));
        utlPrint(out, "      State refresh timer ............. %u\r\n", u_f(sg->stateRefreshTimer));
    }
    utlPrint(out, "\r\n");
}

}  // namespace

void pim4ShowDenseTib(utlPrintHandleT out)
{
    pim4ShowTitle(out, "PIM4 Dense Mode Tree Information Base");
    if (pim4Dm_g.starGCount == 0 && pim4Dm_g.sourceCount == 0) {
        pim4ShowNothing(out);
        return;
    }
    pim4ShowPacedEach<pim4dmStarGT>(out, pim4Dm_g.starGList, [out](const pim4dmStarGT *group) {
        pim4ShowEach<pim4dmSGT>(group->sgList, [out](const pim4dmSGT *sg) { sg_f(out, sg); });
    });
}

void pim4ShowStateRefresh(utlPrintHandleT out)
{
    pim4ShowTitle(out, "PIM4 Dense Mode State Refresh");
    if (pim4Dm_g.sourceCount == 0) {
        pim4ShowNothing(out);
        return;
    }
    pim4ShowPacedEach<pim4dmSourceT>(out, pim4Dm_g.sourceList, [out](const pim4dmSourceT *source) {
        utlPrint(out, "\r\n");
        pim4ShowEach<pim4dmSGT>(source->sgList, [out](const pim4dmSGT *sg) { stateRefresh_f(out, sg); });
    });
}

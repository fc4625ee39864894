// Sparse-mode data that reached the CPU for an (S,G): the route that makes
// the switch forward it (incoming interface toward the source or, before
// the SPT bit, toward the RP; downstream entries from the olists), the
// switch to the shortest-path tree, and on any other interface the assert
// that duplicate data on a LAN triggers.
#include "ipgmrout.h"
#include "ipgmroutinterop.h"
#include "pim4int.h"
#include "pim4sm.h"

namespace {

constexpr uint32_t HOST_MASK_f = 0xFFFFFFFF;

struct buildT {
    pim4InterfaceT *in;
    uint32_t port;
    uint32_t rpt;                  // downstream entries from inherited_olist(S,G,rpt)
    const pim4InterfaceT *skipToo;  // an interface left out besides the incoming one
    bool hook;                     // the route's register pointer is the (S,G)
};

// The route of the (S,G) coming in as `build` says: a PIM-SM route entering
// elsewhere goes, and a missing (or, with rebuild, any) one is made.
void routeBuild_f(pim4SGT *sg, const buildT *build, uint32_t rebuild)
{
    ipMRouteT *route = ipMRouteFindOwned(sg->sourcePt->address, sg->starGPt->group);
    if (route != nullptr && route->owner == IP_MROUTE_OWNER_PIMSM &&
        (route->deletePending != 0 || route->ipIntIndex != build->in->ifIndex ||
         route->logInt != build->in->logIntNumber || route->port != build->port)) {
        pim4SmRouteDelete(sg, 1);
        route = nullptr;
    }
    if (route != nullptr && rebuild == 0)
        return;
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 pim4RxData: Creating mroute entry ");
    route = ipMRouteAdd(sg->sourcePt->address, sg->starGPt->group, HOST_MASK_f, HOST_MASK_f, build->in->ifIndex,
                        build->in->logIntNumber, build->port, IP_MROUTE_OWNER_PIMSM, 0, 0);
    if (route == nullptr)
        return;
    if (build->hook)
        pim4SGRouteHookSet(route, sg);
    pim4SGDsBuild(sg, build->rpt, build->skipToo);
    if (pim4Sm_g.interopActive != 0)
        ipMcastInteropSGCreate(&sg->sourcePt->address, &sg->starGPt->group, IP_MCAST_INTEROP_PIMSM);
}

// Data through the RP tree where a receiver is: join the source tree at
// once (the keepalive makes JoinDesired(S,G) true).
void sptSwitchCheck_f(pim4SGT *sg)
{
    utlListIterT it{};
    utlListIterInit(&it, sg->interfaces);
    while (pim4SGIntT *sgInt = pim4ListNext<pim4SGIntT>(&it)) {
        if (sgInt->pimInclude != 0) {
            pim4KeepaliveRestart(sg);
            return;
        }
    }
}

void sourceTree_f(pim4SGT *sg, pim4InterfaceT *in, uint32_t rebuild, uint32_t inPort)
{
    pim4SourceT *source = sg->sourcePt;
    const bool direct = source->directSrcIntPt == in;
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 pim4RxData: rx int=rpf(src), sg upstream J or I have directConnect(S)");
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\n  numInheSGOutInt == %u or border router (%u)", sg->numInheSGOutInt,
              pim4Sm_g.interopActive);
    if (sg->numInheSGOutInt == 0 && pim4Sm_g.interopActive == 0)
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\n  here so can build an empty mroute");
    if (direct && source->sourcePort == IP_MROUTE_PORT_NONE)
        source->sourcePort = inPort;
    uint32_t port = 0;
    pim4SGExpectedIncoming(sg, &port);
    const buildT build{in, port, 0, nullptr,
                       sg->registerViaInterop != 0 || (direct && sg->regState == PIM4_ST_JOINED)};
    routeBuild_f(sg, &build, rebuild);
    if (sg->numInheSGOutInt > 0 || sg->pruneAllowed == 0)
        pim4KeepaliveRestart(sg);
}

void rpTree_f(pim4SGT *sg, pim4InterfaceT *in, uint32_t rebuild)
{
    const pim4StarGT *starG = sg->starGPt;
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 pim4RxData: rx int=rpf(rp), spt false ");
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\n  numInheRPTOutInt == %u or border router (%u)", sg->numInheRPTOutInt,
              pim4Sm_g.interopActive);
    uint32_t port = 0;
    pim4StarGExpectedIncoming(starG, &port);
    const buildT build{in, port, 1, sg->sourcePt->directSrcIntPt, sg->registerViaInterop != 0};
    routeBuild_f(sg, &build, rebuild);
    if (sg->RPFIntToSrc != nullptr)
        sptSwitchCheck_f(sg);
}

// Data on an interface that is neither upstream one: a duplicate on a LAN
// this router forwards onto.
void wrongInterface_f(pim4SGT *sg, pim4InterfaceT *in)
{
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 pim4RxData: rx int!=rpf(src or rp) or src external check for assert ");
    pim4SGIntT *sgInt = pim4SGIntFind(sg, in);
    if (sgInt == nullptr)
        return;
    if (sg->sptBit != 0 && sgInt->inInheritedOlist != 0) {
        pim4StateSGAssert(sgInt, PIM4_EV_DATA_ON_OLIST, nullptr, 0, 0);
    } else if (sg->sptBit == 0 && sgInt->inInheritedRptOlist != 0) {
        if (pim4StarGIntT *starGInt = pim4StarGIntFind(sg->starGPt, in); starGInt != nullptr)
            pim4StateStarGAssert(starGInt, PIM4_EV_DATA_ON_OLIST, nullptr, 0, 0);
    }
}

}  // namespace

void pim4RxData(pim4SGT *sg, pim4InterfaceT *inInterface, uint32_t rebuild, uint32_t inPort)
{
    const bool direct = sg->sourcePt->directSrcIntPt == inInterface;
    if (direct)
        pim4KeepaliveRestart(sg);
    pim4UpdateSPTbit(sg, inInterface);
    const bool fromSource = sg->RPFIntToSrc != nullptr && sg->RPFIntToSrc->pimIntPt == inInterface;
    const pim4StarGIntT *towardRP = sg->starGPt->RPFIntToRP;
    if (fromSource && (sg->upState == PIM4_ST_JOINED || direct))
        sourceTree_f(sg, inInterface, rebuild, inPort);
    else if (towardRP != nullptr && towardRP->pimInterface == inInterface && sg->sptBit == 0)
        rpTree_f(sg, inInterface, rebuild);
    else
        wrongInterface_f(sg, inInterface);
}

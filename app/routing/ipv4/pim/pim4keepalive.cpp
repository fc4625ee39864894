// The keepalive timer of an (S,G): restarted while its data flows, seen
// either on the CPU or in the route's counters at the ten-second activity
// check; its running is what lets a first-hop router register and keeps
// the source tree joined.
#include "ipgmrout.h"
#include "ipgmroutinterop.h"
#include "pim4int.h"
#include "pim4sm.h"

namespace {

// Data flowed: on the source tree the SPT bit, and with it the downstream
// list taken from inherited_olist(S,G), then the keepalive.
void sourceTreeActive_f(pim4SGT *sg, ipMRouteT *route)
{
    const uint32_t spt = sg->sptBit;
    if (pim4SGSourceTreeCheck(sg) == 0)
        return;
    if (spt == 0 && sg->sptBit != 0) {
        ipMRouteDeleteAllDs(route);
        pim4SGDsBuild(sg, 0, sg->RPFIntToSrc->pimIntPt);
        if (pim4Sm_g.interopActive != 0)
            ipMcastInteropSGCreate(&sg->sourcePt->address, &sg->starGPt->group, IP_MCAST_INTEROP_PIMSM);
    }
    pim4KeepaliveRestart(sg);
}

}  // namespace

void pim4KeepaliveRestart(pim4SGT *sg)
{
    uint32_t time = pim4Global_g.keepAliveTime;
    if (pim4SGIAmRP(sg)) {
        const uint32_t rpTime = 3 * pim4Global_g.registerSuppressionTime + pim4Global_g.registerProbeTime;
        time = rpTime > time ? rpTime : time;
    }
    sg->keepaliveTimer = time;
    pim4RegisterCheck(sg);
    pim4SGJoinDesiredUpdate(sg, 0);
}

void pim4SGActivityCheck(pim4SGT *sg, uint32_t elapsed)
{
    ipMRouteT *route = pim4SmRouteFind(sg);
    if (route != nullptr && route->bytes != sg->lastPacketCount) {
        sg->lastPacketCount = route->bytes;
        if (sg->sourcePt->viaOtherProtocol != 0) {
            if (sg->numInheSGOutInt > 0)
                pim4KeepaliveRestart(sg);
        } else if (sg->joinDesired != 0 || sg->pruneAllowed == 0) {
            sourceTreeActive_f(sg, route);
        }
    }
    if (sg->keepaliveTimer == 0)
        return;
    sg->keepaliveTimer = sg->keepaliveTimer > elapsed ? sg->keepaliveTimer - elapsed : 0;
    if (sg->keepaliveTimer == 0) {
        pim4RegisterCheck(sg);
        pim4SGJoinDesiredUpdate(sg, 0);
    }
}

// The register machine of a first-hop designated router (and of a border
// router registering data another protocol's domain hands over): whether
// the (S,G)'s data reaches the CPU to be encapsulated in Registers toward
// the RP, the Register-Stop that suppresses it, the register-stop timer and
// the Null-Register that probes before registering resumes.
#include "ipgmrout.h"
#include "ipgmroutinterop.h"
#include "pim4bsr.h"
#include "pim4int.h"
#include "pim4sm.h"
#include "sys.h"

namespace {

// CouldRegister(S,G): data flows (keepalive running), this router is not the
// RP, and the source is via another protocol or directly connected where
// this router is DR.
bool couldRegister_f(const pim4SGT *sg)
{
    if (sg->keepaliveTimer == 0 || pim4SGIAmRP(sg))
        return false;
    const pim4SourceT *source = sg->sourcePt;
    if (source->viaOtherProtocol != 0)
        return true;
    return source->directSrcIntPt != nullptr && sg->RPFIntToSrc != nullptr &&
           sg->RPFIntToSrc->pimIntPt->iAmDr != 0;
}

// The register-stop timer's Prune value: random(0..suppression) +
// suppression / 2 - probe, at least 1.
uint32_t pruneValue_f()
{
    const int32_t suppression = static_cast<int32_t>(pim4Global_g.registerSuppressionTime);
    const int32_t value = static_cast<int32_t>(sysRandomGet(static_cast<uint32_t>(suppression))) + suppression / 2 -
                          static_cast<int32_t>(pim4Global_g.registerProbeTime);
    return value > 0 ? static_cast<uint32_t>(value) : 1;
}

// The register pointer of the route, when the route exists.
void pointer_f(pim4SGT *sg, pim4SGT *value)
{
    ipMRouteT *route = pim4SmRouteFind(sg);
    if (pim4SGRouteHookSet(route, value) != 0)
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nmroute modified, so update portmaps (G=%I, mroute=0x%x)\r\n", route->group,
                  0u, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(route)), PIM4_HEX_WORD_DIGITS);
}

// Adding the tunnel: the other protocols hear that PIM-SM takes the
// (S,G)'s data when the source is theirs, then the register pointer.
void tunnelAdd_f(pim4SGT *sg)
{
    if (sg->sourcePt->viaOtherProtocol != 0)
        ipMcastInteropSGRxDataStart(&sg->sourcePt->address, &sg->starGPt->group, IP_MCAST_INTEROP_PIMSM);
    pointer_f(sg, sg);
}

void tunnelRemove_f(pim4SGT *sg)
{
    if (sg->sourcePt->viaOtherProtocol != 0)
        ipMcastInteropSGRxDataStop(&sg->sourcePt->address, &sg->starGPt->group, IP_MCAST_INTEROP_PIMSM);
    if (sg->registerViaInterop == 0)
        pointer_f(sg, nullptr);
}

// One step of the machine: the next state (the current one when the event
// means nothing in it).
uint32_t step_f(pim4SGT *sg, uint32_t event)
{
    const uint32_t state = sg->regState;
    switch (state) {
    case PIM4_ST_NO_INFO:
        if (event == PIM4_EV_COULD_REGISTER_TRUE) {
            tunnelAdd_f(sg);
            return PIM4_ST_JOINED;
        }
        break;
    case PIM4_ST_JOINED:
        if (event == PIM4_EV_COULD_REGISTER_FALSE) {
            tunnelRemove_f(sg);
            return PIM4_ST_NO_INFO;
        }
        if (event == PIM4_EV_REGISTER_STOP) {
            sg->regStopTimer = pruneValue_f();
            tunnelRemove_f(sg);
            return PIM4_ST_PRUNED;
        }
        break;
    case PIM4_ST_JOIN_PENDING:
        if (event == PIM4_EV_COULD_REGISTER_FALSE) {
            tunnelRemove_f(sg);
            return PIM4_ST_NO_INFO;
        }
        if (event == PIM4_EV_RP_CHANGED) {
            sg->regStopTimer = 0;
            if (sg->registerViaInterop == 0)
                pointer_f(sg, sg);
            return PIM4_ST_JOINED;
        }
        if (event == PIM4_EV_REGISTER_STOP) {
            sg->regStopTimer = pruneValue_f();
            tunnelRemove_f(sg);
            return PIM4_ST_PRUNED;
        }
        if (event == PIM4_EV_TIMER) {
            tunnelAdd_f(sg);
            return PIM4_ST_JOINED;
        }
        break;
    case PIM4_ST_PRUNED:
        if (event == PIM4_EV_COULD_REGISTER_FALSE)
            return PIM4_ST_NO_INFO;
        if (event == PIM4_EV_RP_CHANGED) {
            sg->regStopTimer = 0;
            pointer_f(sg, sg);
            return PIM4_ST_JOINED;
        }
        if (event == PIM4_EV_TIMER) {
            pim4SendNullRegister(sg);
            sg->regStopTimer = pim4Global_g.registerProbeTime;
            return PIM4_ST_JOIN_PENDING;
        }
        break;
    default:
        break;
    }
    return state;
}

}  // namespace

void pim4StateRegister(pim4SGT *sg, uint32_t event)
{
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\npim4: info: pim4StateRegister: S=%I, G=%I", sg->sourcePt->address, 0,
              sg->starGPt->group, 0);
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\n              entry state=%u, event=%u, ", sg->regState, event);
    sg->regState = step_f(sg, event);
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nexit state=%u\r\n", sg->regState);
}

void pim4RegisterCheck(pim4SGT *sg)
{
    const bool could = couldRegister_f(sg);
    if (could && sg->regState == PIM4_ST_NO_INFO)
        pim4StateRegister(sg, PIM4_EV_COULD_REGISTER_TRUE);
    else if (!could && sg->regState != PIM4_ST_NO_INFO)
        pim4StateRegister(sg, PIM4_EV_COULD_REGISTER_FALSE);
}

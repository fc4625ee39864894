// The dense-mode State Refresh originator machine of an (S,G): the router
// directly connected to the source (or at the border to the protocol the
// source is reached through) sends State Refresh every
// pim4StateRefreshInterval seconds while the source's data keeps coming,
// and stops pim4SourceAliveTime seconds after the last packet.
#include "pim4bsr.h"
#include "pim4dm.h"
#include "pim4int.h"

namespace {

int32_t sourceAliveTime_f()
{
    return static_cast<int32_t>(pim4Global_g.sourceAliveTime);
}

int32_t refreshInterval_f()
{
    return static_cast<int32_t>(pim4Global_g.stateRefreshInterval);
}

uint32_t originator_f(pim4dmSGT *sg, uint32_t event)
{
    switch (event) {
    case PIM4_EV_TIMER:
        sg->stateRefreshTimer = 0;
        return PIM4DM_ST_NOT_ORIGINATOR;
    case PIM4_EV_DATA_ON_OLIST:
        sg->sourceActiveTimer = sourceAliveTime_f();
        return PIM4DM_ST_ORIGINATOR;
    case PIM4DM_EV_COULD_ORIGINATE_FALSE:
        sg->sourceActiveTimer = 0;
        sg->stateRefreshTimer = 0;
        return PIM4DM_ST_NOT_ORIGINATOR;
    case PIM4DM_EV_SRT_EXPIRED:
        sg->stateRefreshTimer = refreshInterval_f();
        pim4SendStateRefresh(sg);
        return PIM4DM_ST_ORIGINATOR;
    default:
        return PIM4DM_ST_ORIGINATOR;
    }
}

}  // namespace

void pim4dmStateOriginator(pim4dmSGT *sg, uint32_t event)
{
    pim4JPTraceEntry("\r\npim4: info: pim4dmStateOriginator: (S,G)", nullptr, sg->source->source, sg->group->group,
                     0, sg->originatorState, event);
    if (sg->originatorState == PIM4DM_ST_ORIGINATOR) {
        sg->originatorState = originator_f(sg, event);
    } else if (event == PIM4_EV_DATA_ON_OLIST) {
        sg->sourceActiveTimer = sourceAliveTime_f();
        sg->stateRefreshTimer = refreshInterval_f();
        sg->originatorState = PIM4DM_ST_ORIGINATOR;
    }
    pim4JPTraceExit(sg->originatorState);
}

void pim4dmCouldOriginateUpdate(pim4dmSGT *sg)
{
    const pim4dmSourceT *source = sg->source;
    const uint32_t could = source->directInterface != nullptr || source->viaOtherProtocol != 0 ? 1 : 0;
    if (could == sg->couldOriginate)
        return;
    sg->couldOriginate = could;
    if (could == 0)
        pim4dmStateOriginator(sg, PIM4DM_EV_COULD_ORIGINATE_FALSE);
}

void pim4dmOriginatorDataSeen(pim4dmSGT *sg)
{
    sg->sourceActiveTimer = sourceAliveTime_f();
    pim4dmCouldOriginateUpdate(sg);
}

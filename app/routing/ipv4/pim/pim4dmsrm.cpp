// State Refresh of PIM dense mode: the message an originator builds for an
// (S,G) and the copy it forwards of one accepted from RPF'(S,G), each sent
// on the (S,G)'s downstream interfaces with the bits of that interface.
#include "pim4bsr.h"
#include "pim4dm.h"
#include "pim4int.h"
#include "pim4msg.h"

namespace {

constexpr uint32_t HOST_MASK_LEN_f = 32;
// N goes out on every this-many-th State Refresh of an interface.
constexpr uint32_t PRUNE_NOW_EVERY_f = 3;

// The interfaces a State Refresh of the (S,G) goes to: not the RPF or the
// arrival interface, not one that cannot take State Refresh, not one that
// lost the assert.
bool takesRefresh_f(const pim4dmSGIntT *record, const pim4InterfaceT *arrival)
{
    const pim4InterfaceT *pimInt = record->pimInterface;
    return pimInt != arrival && record->isRpfInterface == 0 && pimInt->stateRefreshCapable != 0 &&
           record->lostAssert == 0;
}

// The interface's own flag bits, counting the message on the interface; a
// pruned interface keeps its prune for two refresh intervals from now.
uint32_t interfaceFlags_f(pim4dmSGIntT *record)
{
    uint32_t flags = 0;
    ++record->stateRefreshCount;
    if (record->stateRefreshCount % PRUNE_NOW_EVERY_f == 0)
        flags |= PIM4_SR_FLAG_N;
    if (record->assertState == PIM4_ST_NO_INFO)
        flags |= PIM4_SR_FLAG_O;
    if (record->pruneState == PIM4_ST_PRUNED) {
        flags |= PIM4_SR_FLAG_P;
        record->pruneTimer = static_cast<int32_t>(2 * pim4Global_g.stateRefreshInterval);
    }
    return flags;
}

// The message on every interface that takes it, traced with `trace`.
void sendAll_f(pim4dmSGT *sg, const pim4StateRefreshT *refresh, const pim4InterfaceT *arrival, const char *trace)
{
    utlListIterT it{};
    utlListIterInit(&it, sg->interfaces);
    while (auto *record = reinterpret_cast<pim4dmSGIntT *>(utlListIterNext(&it))) {
        if (!takesRefresh_f(record, arrival))
            continue;
        pim4StateRefreshT copy = *refresh;
        copy.flags = refresh->flags | interfaceFlags_f(record);
        uint8_t buffer[PIM4_HDR_LEN + 32];
        pim4WriterT writer{};
        pim4WriterInit(&writer, buffer, sizeof buffer);
        pim4StateRefreshBuild(&writer, &copy);
        uint32_t length = 0;
        if (pim4MsgFinish(&writer, PIM4_TYPE_STATE_REFRESH, &length) != PIM4_MSG_OK)
            continue;
        pim4InterfaceT *pimInt = record->pimInterface;
        pim4Trace(PIM4_DEBUG_STATE_REFRESH, trace, pim4IntName(pimInt), 0u, length);
        pim4PktSend(pimInt, PIM4_ALL_PIM_ROUTERS, 0, PIM4_TYPE_STATE_REFRESH, buffer, length);
        // A winner's State Refresh stands for its Assert.
        pim4dmStateSGAssert(record, PIM4DM_EV_SR_SENT, nullptr, 0, 0, copy.interval);
    }
}

}  // namespace

void pim4SendStateRefresh(pim4dmSGT *sg)
{
    const uint32_t originator = pim4AnyInterfaceAddressGet();
    if (originator == 0)
        return;
    pim4StateRefreshT refresh{};
    refresh.group = {sg->group->group, pim4MaskLength(sg->group->mask)};
    refresh.source = sg->source->source;
    refresh.originator = originator;
    refresh.preference = sg->source->routePreference;
    refresh.metric = sg->source->routeMetric;
    refresh.maskLength = HOST_MASK_LEN_f;
    refresh.ttl = sg->srmTtl;
    refresh.interval = pim4Global_g.stateRefreshInterval;
    sendAll_f(sg, &refresh, nullptr, "\r\nPIM4 Send SRM to interface %w (pim4Len=%u)\r\n");
}

void pim4FwdStateRefresh(pim4dmSGT *sg, const pim4StateRefreshT *received, const pim4InterfaceT *arrival)
{
    pim4StateRefreshT refresh = *received;
    refresh.preference = sg->source->routePreference;
    refresh.metric = sg->source->routeMetric;
    sendAll_f(sg, &refresh, arrival, "\r\nPIM4 Forward SRM to interface %w (pim4Len=%u)\r\n");
}

// The port record's state: state bits by flag value, the range-checked
// machine states, the reasons that keep LACP off a port, the runner's
// pending flags, counters, the mux change reason, the transmit history and
// the pending LACPDU.
#include "lacpint.h"
#include "mono.h"

namespace {

constexpr const char *SOURCE = "lacpport";

constexpr const char *REASON_TEXT[LACP_REASON_COUNT] = {
    "Manual Intervention",
    "Key Changed",
    "Priority Changed",
    "Partner Change",
    "Trunk Limit Enforced",
    "Higher priority loopback selected same aggregator",
    "Higher priority port selected same aggregator",
    "Port Moved",
    "Current While Timer Expired",
    "Port Down for 10 Seconds",
    "LACP Disabled",
    "Undefined",
};

// The byte's bit for a flag value: flag 0x80 is bit 0x01, ..., flag 0x01 bit 0x80.
uint8_t stateBit_f(uint32_t flag)
{
    for (uint32_t i = 0; i < 8; ++i)
        if (flag == (0x80u >> i))
            return static_cast<uint8_t>(1u << i);
    lacpAssertFail(SOURCE, __LINE__);
}

void stateBitSet_f(uint8_t *byte, uint32_t flag, uint32_t value)
{
    const uint8_t bit = stateBit_f(flag);
    lacpAssert(value <= 1, SOURCE, __LINE__);
    *byte = static_cast<uint8_t>(value != 0 ? (*byte | bit) : (*byte & ~bit));
}

void stateRangeCheck_f(uint32_t state, uint32_t first, uint32_t last)
{
    lacpAssert(state >= first && state <= last, SOURCE, __LINE__);
}

void reasonsRecompute_f(lacpPortT *record, uint32_t on)
{
    if (on != 0)
        record->disabledForReason = 1;
    else if (record->halfDuplex == 0 && record->mirrorPort == 0 && record->inManualTrunk == 0 &&
             record->portAuthorisation == 0)
        record->disabledForReason = 0;
}

}  // namespace

void lacpPortActorStateSet(lacpPortT *record, uint32_t flag, uint32_t value)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    stateBitSet_f(&record->actorState, flag, value);
}

void lacpPortPartnerStateSet(lacpPortT *record, uint32_t flag, uint32_t value)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    stateBitSet_f(&record->partnerState, flag, value);
}

uint32_t lacpPortActorStateGet(const lacpPortT *record, uint32_t flag)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    return (record->actorState & stateBit_f(flag)) != 0 ? 1 : 0;
}

uint32_t lacpPortPartnerStateGet(const lacpPortT *record, uint32_t flag)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    return (record->partnerState & stateBit_f(flag)) != 0 ? 1 : 0;
}

void lacpPortRxStateSet(lacpPortT *record, uint32_t state)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    stateRangeCheck_f(state, LACP_RXM_INITIALIZE, LACP_RXM_CURRENT);
    record->rxState = state;
}

void lacpPortPeriodicStateSet(lacpPortT *record, uint32_t state)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    stateRangeCheck_f(state, LACP_PTM_NO_PERIODIC, LACP_PTM_PERIODIC_TX);
    record->periodicState = state;
}

void lacpPortMuxStateSet(lacpPortT *record, uint32_t state)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    stateRangeCheck_f(state, LACP_MUXM_DETACHED, LACP_MUXM_COLLECTING_DISTRIBUTING);
    record->muxState = state;
}

void lacpPortSelectedSet(lacpPortT *record, uint32_t selected)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    lacpAssert(selected <= LACP_STANDBY, SOURCE, __LINE__);
    record->selected = selected;
}

void lacpPortActorChurnStateSet(lacpPortT *record, uint32_t state)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    stateRangeCheck_f(state, LACP_ACDM_NO_ACTOR_CHURN, LACP_ACDM_INITIALISE);
    record->actorChurnState = state;
    if (state == LACP_ACDM_ACTOR_CHURN)
        ++record->actorChurnCount;
}

void lacpPortPartnerChurnStateSet(lacpPortT *record, uint32_t state)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    stateRangeCheck_f(state, LACP_PCDM_NO_PARTNER_CHURN, LACP_PCDM_INITIALISE);
    record->partnerChurnState = state;
    if (state == LACP_PCDM_PARTNER_CHURN)
        ++record->partnerChurnCount;
}

void lacpPortHalfDuplexSet(lacpPortT *record, uint32_t on)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    record->halfDuplex = on != 0 ? 1 : 0;
    reasonsRecompute_f(record, record->halfDuplex);
}

void lacpPortMirrorPortSet(lacpPortT *record, uint32_t on)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    record->mirrorPort = on != 0 ? 1 : 0;
    reasonsRecompute_f(record, record->mirrorPort);
}

void lacpPortInManualTrunkSet(lacpPortT *record, uint32_t on)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    record->inManualTrunk = on != 0 ? 1 : 0;
    reasonsRecompute_f(record, record->inManualTrunk);
}

void lacpPortPortAuthorisationSet(lacpPortT *record, uint32_t on)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    record->portAuthorisation = on != 0 ? 1 : 0;
    reasonsRecompute_f(record, record->portAuthorisation);
}

void lacpPortMainMachineFlagsSet(lacpPortT *record, uint32_t flags)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    if ((flags & ~LACP_RUN_ALL) != 0) {
        lacpDebugPrint(LACP_DEBUG_DEV, "lacpPortMainMachineFlagsSet: flag invalid 0x%x", flags);
        flags = LACP_RUN_ALL;
    }
    record->pendingMachineFlags = flags;
}

void lacpPortCounterIncrement(lacpPortT *record, uint32_t kind)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    switch (kind) {
    case LACP_COUNT_ACTOR_CHURN: ++record->actorChurnCount; break;
    case LACP_COUNT_PARTNER_CHURN: ++record->partnerChurnCount; break;
    case LACP_COUNT_ACTOR_SYNC: ++record->actorSyncTransitions; break;
    case LACP_COUNT_PARTNER_SYNC: ++record->partnerSyncTransitions; break;
    case LACP_COUNT_ACTOR_CHANGE: ++record->actorChangeCount; break;
    case LACP_COUNT_PARTNER_CHANGE: ++record->partnerChangeCount; break;
    default: lacpAssertFail(SOURCE, __LINE__);
    }
}

uint32_t lacpPortCounterGet(const lacpPortT *record, uint32_t kind, uint32_t *value)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    lacpAssert(value != nullptr, SOURCE, __LINE__);
    switch (kind) {
    case LACP_COUNT_ACTOR_CHURN: *value = record->actorChurnCount; break;
    case LACP_COUNT_PARTNER_CHURN: *value = record->partnerChurnCount; break;
    case LACP_COUNT_ACTOR_SYNC: *value = record->actorSyncTransitions; break;
    case LACP_COUNT_PARTNER_SYNC: *value = record->partnerSyncTransitions; break;
    case LACP_COUNT_ACTOR_CHANGE: *value = record->actorChangeCount; break;
    case LACP_COUNT_PARTNER_CHANGE: *value = record->partnerChangeCount; break;
    default: lacpAssertFail(SOURCE, __LINE__);
    }
    return LACP_OK;
}

void lacpPortCountersClear(lacpPortT *record)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    record->pdusTransmitted = 0;
    record->pdusReceived = 0;
    record->pdusInvalid = 0;
    record->actorChurnCount = 0;
    record->partnerChurnCount = 0;
    record->actorSyncTransitions = 0;
    record->partnerSyncTransitions = 0;
    record->actorChangeCount = 0;
    record->partnerChangeCount = 0;
    record->lastRxTime = 0;
    record->muxReason = LACP_REASON_UNDEFINED;
}

void lacpPortResetPortCounters(const switchPortMapT *ports)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpPortResetPortCounters");
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (switchPortMapIsMember(ports, port) == 0)
            continue;
        if (lacpPortT *record = lacpMainPortRecordGet(port); record != nullptr)
            lacpPortCountersClear(record);
    }
}

const char *lacpPortMuxReasonText(uint32_t reason)
{
    return reason < LACP_REASON_COUNT ? REASON_TEXT[reason] : REASON_TEXT[LACP_REASON_UNDEFINED];
}

void lacpPortMuxReasonSet(lacpPortT *record, uint32_t reason)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    lacpAssert(reason < LACP_REASON_COUNT, SOURCE, __LINE__);
    record->muxReason = reason;
    lacpDebugPrint(LACP_DEBUG_DEV, "Mux Change Reason for Port %P: %s", lacpPortActorPortNumberGet(record), REASON_TEXT[reason]);
}

uint32_t lacpPortTxHistoryGet(const lacpPortT *record)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    return record->txHistory[record->txHistoryIndex];
}

void lacpPortTxHistoryAdd(lacpPortT *record, uint32_t stamp)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    record->txHistory[record->txHistoryIndex] = stamp;
    record->txHistoryIndex = (record->txHistoryIndex + 1) % LACP_TX_HISTORY;
}

void lacpPortPendingPduSet(lacpPortT *record, switchPktT *packet)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    if (record->pendingPdu != nullptr)
        monoAppBufferChainFree(record->pendingPdu);
    record->pendingPdu = packet;
}

void lacpPortPendingPduFree(lacpPortT *record)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    lacpAssert(record->pendingPdu != nullptr, SOURCE, __LINE__);
    monoAppBufferChainFree(record->pendingPdu);
    record->pendingPdu = nullptr;
}

const uint8_t *lacpPortPendingPduGet(const lacpPortT *record)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    return record->pendingPdu != nullptr ? record->pendingPdu->data : nullptr;
}

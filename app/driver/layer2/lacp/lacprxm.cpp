// The receive machine: records what the partner says, ages it out, and
// tells the other machines when something they depend on changed.
#include "lacpporttimer.h"

namespace {

constexpr const char *SOURCE = "lacprxm";

utlTimerQueueT currentWhileQueue_f{};

void currentWhileExpiry_f(uintptr_t argument)
{
    lacpPortT *record = lacpTimerRecord(argument);
    lacpPortCheck(record, SOURCE, __LINE__);
    lacpDebugPrint(LACP_DEBUG_DEV, "lacpRxmCurrentWhileTimerTimeout %P", lacpPortActorPortNumberGet(record));
    record->currentWhileExpired = 1;
    lacpPortMuxReasonSet(record, LACP_REASON_CURRENT_WHILE);
    lacpMainMachinesRun(record, LACP_RUN_RX);
}

void portDownExpiry_f(uintptr_t argument)
{
    lacpPortT *record = lacpTimerRecord(argument);
    lacpPortCheck(record, SOURCE, __LINE__);
    record->portDownExpired = 1;
    lacpPortMuxReasonSet(record, LACP_REASON_PORT_DOWN);
    lacpMainMachinesRun(record, LACP_RUN_RX);
}

void currentWhileStart_f(lacpPortT *record, uint32_t shortTimeout)
{
    const uint32_t seconds = shortTimeout != 0 ? LACP_SHORT_TIMEOUT_SECONDS : LACP_LONG_TIMEOUT_SECONDS;
    lacpTimerStart(&record->currentWhileTimer, &record->currentWhileExpired, seconds * 10);
}

void currentWhileStop_f(lacpPortT *record)
{
    lacpTimerStop(&record->currentWhileTimer, &record->currentWhileExpired);
}

void portDownStop_f(lacpPortT *record)
{
    lacpTimerStop(&record->portDownTimer, &record->portDownExpired);
}

uint32_t nextState_f(const lacpPortT *record)
{
    const bool linkUp = lacpPortLinkUpGet(record) != 0;
    const bool pending = record->pendingPdu != nullptr;
    const uint32_t state = record->rxState;
    if (!linkUp && record->portDownExpired == 0) {
        if (state != LACP_RXM_PORT_DISABLED)
            return LACP_RXM_PORT_DISABLED;
        if (record->portMoved == 0)
            return LACP_RXM_NO_CHANGE;
    }
    switch (state) {
    case LACP_RXM_INITIALIZE: return LACP_RXM_PORT_DISABLED;
    case LACP_RXM_PORT_DISABLED:
        if (record->portMoved != 0 || record->portDownExpired != 0)
            return LACP_RXM_INITIALIZE;
        if (!linkUp)
            return LACP_RXM_NO_CHANGE;
        return lacpPortLacpEnabledGet(record) != 0 ? LACP_RXM_EXPIRED : LACP_RXM_LACP_DISABLED;
    case LACP_RXM_EXPIRED:
        if (pending)
            return LACP_RXM_CURRENT;
        return record->currentWhileExpired != 0 ? LACP_RXM_DEFAULTED : LACP_RXM_NO_CHANGE;
    case LACP_RXM_LACP_DISABLED: return LACP_RXM_NO_CHANGE;
    case LACP_RXM_DEFAULTED: return pending ? LACP_RXM_CURRENT : LACP_RXM_NO_CHANGE;
    case LACP_RXM_CURRENT:
        if (pending)
            return LACP_RXM_CURRENT;
        return record->currentWhileExpired != 0 ? LACP_RXM_EXPIRED : LACP_RXM_NO_CHANGE;
    default: lacpAssertFail(SOURCE, __LINE__);
    }
}

uint32_t enterInitialize_f(lacpPortT *record)
{
    currentWhileStop_f(record);
    lacpPortSelectedSet(record, LACP_UNSELECTED);
    lacpPortActorStateSet(record, LACP_STATE_EXPIRED, 0);
    record->portMoved = 0;
    portDownStop_f(record);
    return lacpRxmRecordDefault(record) | LACP_RUN_RX | LACP_RUN_MUX | LACP_RUN_SELECTION;
}

uint32_t enterPortDisabled_f(lacpPortT *record)
{
    lacpPortPartnerStateSet(record, LACP_STATE_SYNCHRONIZATION, 0);
    currentWhileStop_f(record);
    if (lacpPortActorStateGet(record, LACP_STATE_DEFAULTED) == 0)
        lacpTimerStart(&record->portDownTimer, &record->portDownExpired, LACP_PORT_DOWN_TICKS);
    const uint32_t flags = LACP_RUN_MUX | LACP_RUN_PARTNER_CHURN;
    return record->portMoved != 0 ? flags | LACP_RUN_RX : flags;
}

uint32_t enterExpired_f(lacpPortT *record)
{
    lacpPortPartnerStateSet(record, LACP_STATE_SYNCHRONIZATION, 0);
    lacpPortPartnerStateSet(record, LACP_STATE_TIMEOUT, 1);
    lacpPortActorStateSet(record, LACP_STATE_EXPIRED, 1);
    currentWhileStart_f(record, 1);
    portDownStop_f(record);
    record->ntt = 1;
    return LACP_RUN_PERIODIC | LACP_RUN_MUX | LACP_RUN_TX | LACP_RUN_PARTNER_CHURN;
}

uint32_t enterLacpDisabled_f(lacpPortT *record)
{
    lacpPortSelectedSet(record, LACP_UNSELECTED);
    lacpPortMuxReasonSet(record, LACP_REASON_LACP_DISABLED);
    lacpPortPartnerStateSet(record, LACP_STATE_AGGREGATION, 0);
    lacpPortActorStateSet(record, LACP_STATE_EXPIRED, 0);
    portDownStop_f(record);
    return lacpRxmRecordDefault(record) | LACP_RUN_MUX | LACP_RUN_SELECTION;
}

uint32_t enterDefaulted_f(lacpPortT *record)
{
    lacpPortActorStateSet(record, LACP_STATE_EXPIRED, 0);
    const uint32_t flags = lacpRxmUpdateDefaultSelected(record);
    return flags | lacpRxmRecordDefault(record);
}

uint32_t enterCurrent_f(lacpPortT *record)
{
    lacpPortActorStateSet(record, LACP_STATE_EXPIRED, 0);
    const uint8_t *frame = lacpPortPendingPduGet(record);
    uint32_t flags = lacpRxmUpdateSelected(record, frame);
    flags |= lacpRxmUpdateNtt(record, frame);
    flags |= lacpRxmRecordPdu(record, frame);
    lacpPortPendingPduFree(record);
    // The watch follows the actor's own timeout, not the partner's.
    currentWhileStart_f(record, lacpPortActorStateGet(record, LACP_STATE_TIMEOUT));
    return flags;
}

uint32_t enter_f(lacpPortT *record, uint32_t state)
{
    switch (state) {
    case LACP_RXM_INITIALIZE: return enterInitialize_f(record);
    case LACP_RXM_PORT_DISABLED: return enterPortDisabled_f(record);
    case LACP_RXM_EXPIRED: return enterExpired_f(record);
    case LACP_RXM_LACP_DISABLED: return enterLacpDisabled_f(record);
    case LACP_RXM_DEFAULTED: return enterDefaulted_f(record);
    case LACP_RXM_CURRENT: return enterCurrent_f(record);
    default: lacpAssertFail(SOURCE, __LINE__);
    }
}

void printState_f(const lacpPortT *record, uint32_t state)
{
    lacpDebugPrint(LACP_DEBUG_STATE, "Port %P Receive Machine nextState: %s", lacpPortActorPortNumberGet(record), lacpPortStateName(state));
}

}  // namespace

void lacpRxmInitialise()
{
    utlTimerQueueInit(&currentWhileQueue_f, UTL_TIMER_TICK_100MS, nullptr, 0);
}

void lacpRxmTimersInit(lacpPortT *record)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    const auto argument = reinterpret_cast<uintptr_t>(record);
    utlTimerInitInQueue(&record->currentWhileTimer, &currentWhileQueue_f, currentWhileExpiry_f, argument);
    utlTimerInitInQueue(&record->portDownTimer, &currentWhileQueue_f, portDownExpiry_f, argument);
    utlTimerTimeoutSet(&record->portDownTimer, LACP_PORT_DOWN_TICKS);
    record->currentWhileExpired = 0;
    record->portDownExpired = 0;
}

uint32_t lacpRxmRun(lacpPortT *record)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    const auto enter = [](lacpPortT *port, uint32_t state) {
        lacpPortRxStateSet(port, state);
        return enter_f(port, state);
    };
    return lacpMachineRun(record, LACP_RXM_INITIALIZE, LACP_RXM_NO_CHANGE, nextState_f, enter, printState_f);
}

// The periodic transmission machine: how often a port must send LACPDUs,
// fast (1 s) while the partner asks for short timeouts, else slow (30 s),
// and not at all while both ends are passive.
#include "lacpporttimer.h"

namespace {

constexpr const char *SOURCE = "lacpptm";

utlTimerQueueT periodicQueue_f{};

void periodicExpiry_f(uintptr_t argument)
{
    lacpPortT *record = lacpTimerRecord(argument);
    lacpPortCheck(record, SOURCE, __LINE__);
    record->periodicExpired = 1;
    lacpMainMachinesRun(record, LACP_RUN_PERIODIC);
}

uint32_t nextState_f(const lacpPortT *record)
{
    const uint32_t state = record->periodicState;
    const bool bothPassive = lacpPortActorStateGet(record, LACP_STATE_ACTIVITY) == 0 &&
                             lacpPortPartnerStateGet(record, LACP_STATE_ACTIVITY) == 0;
    if (lacpPortLacpEnabledGet(record) == 0 || lacpPortLinkUpGet(record) == 0 || bothPassive)
        return state == LACP_PTM_NO_PERIODIC ? LACP_PTM_NO_CHANGE : LACP_PTM_NO_PERIODIC;
    const bool partnerShort = lacpPortPartnerStateGet(record, LACP_STATE_TIMEOUT) != 0;
    switch (state) {
    case LACP_PTM_NO_PERIODIC: return LACP_PTM_FAST_PERIODIC;
    case LACP_PTM_FAST_PERIODIC:
        if (!partnerShort)
            return LACP_PTM_SLOW_PERIODIC;
        return record->periodicExpired != 0 ? LACP_PTM_PERIODIC_TX : LACP_PTM_NO_CHANGE;
    case LACP_PTM_SLOW_PERIODIC:
        return partnerShort || record->periodicExpired != 0 ? LACP_PTM_PERIODIC_TX : LACP_PTM_NO_CHANGE;
    case LACP_PTM_PERIODIC_TX: return partnerShort ? LACP_PTM_FAST_PERIODIC : LACP_PTM_SLOW_PERIODIC;
    default: lacpAssertFail(SOURCE, __LINE__);
    }
}

uint32_t enter_f(lacpPortT *record, uint32_t state)
{
    switch (state) {
    case LACP_PTM_NO_PERIODIC: lacpTimerStop(&record->periodicTimer, &record->periodicExpired); return 0;
    case LACP_PTM_FAST_PERIODIC:
        lacpTimerStart(&record->periodicTimer, &record->periodicExpired, LACP_FAST_PERIODIC_TICKS);
        return 0;
    case LACP_PTM_SLOW_PERIODIC:
        lacpTimerStart(&record->periodicTimer, &record->periodicExpired, LACP_SLOW_PERIODIC_TICKS);
        return 0;
    case LACP_PTM_PERIODIC_TX: record->ntt = 1; return LACP_RUN_TX;
    default: lacpAssertFail(SOURCE, __LINE__);
    }
}

void printState_f(const lacpPortT *record, uint32_t state)
{
    lacpDebugPrint(LACP_DEBUG_STATE, "Port %P Periodic Tx Machine nextState: %s", lacpPortActorPortNumberGet(record),
                   lacpPortStateName(state));
}

}  // namespace

void lacpPtmInitialise()
{
    utlTimerQueueInit(&periodicQueue_f, UTL_TIMER_TICK_100MS, nullptr, 0);
}

void lacpPtmTimerInit(lacpPortT *record)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    utlTimerInitInQueue(&record->periodicTimer, &periodicQueue_f, periodicExpiry_f,
                        reinterpret_cast<uintptr_t>(record));
    record->periodicExpired = 0;
}

uint32_t lacpPtmRun(lacpPortT *record)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    const auto enter = [](lacpPortT *port, uint32_t state) {
        lacpPortPeriodicStateSet(port, state);
        return enter_f(port, state);
    };
    return lacpMachineRun(record, LACP_PTM_NO_PERIODIC, LACP_PTM_NO_CHANGE, nextState_f, enter, printState_f);
}

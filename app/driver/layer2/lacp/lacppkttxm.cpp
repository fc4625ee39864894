// The transmit machine: sends an LACPDU when another machine set NTT, at
// most three on a port in any second; one over that waits on the hold timer
// instead of being dropped.
#include "lacpporttimer.h"
#include "sys.h"

namespace {

constexpr const char *SOURCE = "lacppkt";
constexpr uint32_t UPTIME_PER_SECOND = 100;  // uptime ticks are 10 ms
constexpr uint32_t UPTIME_PER_TIMER_TICK = 10;

constexpr const char *DECISION_NAMES[] = {"No Change", "Transmit", "No Transmit", "Delay Transmit"};
enum decisionT : uint32_t { NO_CHANGE = 0, TRANSMIT = 1, NO_TRANSMIT = 2, DELAY_TRANSMIT = 3 };

utlTimerQueueT txHoldQueue_f{};

void holdExpiry_f(uintptr_t argument)
{
    lacpPortT *record = lacpTimerRecord(argument);
    lacpPortCheck(record, SOURCE, __LINE__);
    lacpMainMachinesRun(record, LACP_RUN_TX);
}

// Uptime ticks to wait before the next LACPDU keeps to three a second.
uint32_t delay_f(const lacpPortT *record, uint32_t now)
{
    const uint32_t oldest = lacpPortTxHistoryGet(record);
    if (oldest == LACP_TX_HISTORY_EMPTY)
        return 0;
    const uint32_t since = now - oldest;
    return since < UPTIME_PER_SECOND ? UPTIME_PER_SECOND - since : 0;
}

uint32_t decide_f(lacpPortT *record)
{
    if (record->periodicState == LACP_PTM_NO_PERIODIC || lacpPortLacpEnabledGet(record) == 0 || record->ntt == 0) {
        utlTimerStop(&record->txHoldTimer);
        record->ntt = 0;
        return NO_TRANSMIT;
    }
    if (utlTimerIsRunning(&record->txHoldTimer) != 0)
        return NO_CHANGE;
    const uint32_t now = sysUptimeTicksGet();
    if (const uint32_t delay = delay_f(record, now); delay != 0) {
        utlTimerTimeoutSet(&record->txHoldTimer, delay / UPTIME_PER_TIMER_TICK + 1);
        utlTimerStart(&record->txHoldTimer);
        return DELAY_TRANSMIT;
    }
    lacpPktTx(record);
    lacpPortTxHistoryAdd(record, now);
    record->ntt = 0;
    return TRANSMIT;
}

}  // namespace

void lacpTxmInitialise()
{
    utlTimerQueueInit(&txHoldQueue_f, UTL_TIMER_TICK_100MS, nullptr, 0);
}

void lacpTxmTimerInit(lacpPortT *record)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    utlTimerInitInQueue(&record->txHoldTimer, &txHoldQueue_f, holdExpiry_f, reinterpret_cast<uintptr_t>(record));
}

uint32_t lacpTxmRun(lacpPortT *record)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    const uint32_t decision = decide_f(record);
    lacpDebugPrint(LACP_DEBUG_STATE, "Port %P Tx Machine nextState: %s", lacpPortActorPortNumberGet(record), DECISION_NAMES[decision]);
    return 0;
}

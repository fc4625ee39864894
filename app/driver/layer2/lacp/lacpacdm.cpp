// Actor churn detection: a port whose own Synchronization stays off for 60 s
// while LACP runs on it and its link is up is logged once as churning.
#include "lacpporttimer.h"
#include "log.h"

namespace {

constexpr const char *SOURCE = "lacpacdm";
constexpr uint32_t LOG_TYPE_LACP = 70;
constexpr uint32_t LOG_SUBTYPE_CHURN = 2;
constexpr uint32_t LOG_SEVERITY_CHURN = 5;

utlTimerQueueT churnQueue_f{};

uint32_t nextState_f(const lacpPortT *record)
{
    const uint32_t state = record->actorChurnState;
    if (lacpPortLacpEnabledGet(record) == 0)
        return state == LACP_ACDM_INITIALISE ? LACP_ACDM_NO_CHANGE : LACP_ACDM_INITIALISE;
    if (lacpPortLinkUpGet(record) == 0)
        return state == LACP_ACDM_INITIALISE || state == LACP_ACDM_ACTOR_CHURN_MONITOR
                   ? LACP_ACDM_NO_CHANGE
                   : LACP_ACDM_ACTOR_CHURN_MONITOR;
    const uint32_t sync = lacpPortActorStateGet(record, LACP_STATE_SYNCHRONIZATION);
    switch (state) {
    case LACP_ACDM_NO_ACTOR_CHURN:
        return sync == 0 ? LACP_ACDM_ACTOR_CHURN_MONITOR : LACP_ACDM_NO_CHANGE;
    case LACP_ACDM_ACTOR_CHURN_MONITOR:
        if (sync != 0)
            return LACP_ACDM_NO_ACTOR_CHURN;
        return record->actorChurnExpired != 0 ? LACP_ACDM_ACTOR_CHURN : LACP_ACDM_NO_CHANGE;
    case LACP_ACDM_ACTOR_CHURN:
        return sync != 0 ? LACP_ACDM_NO_ACTOR_CHURN : LACP_ACDM_NO_CHANGE;
    case LACP_ACDM_INITIALISE:
        return LACP_ACDM_ACTOR_CHURN_MONITOR;
    default:
        lacpAssertFail(SOURCE, __LINE__);
    }
}

void stateEnter_f(lacpPortT *record, uint32_t state)
{
    lacpPortActorChurnStateSet(record, state);
    switch (state) {
    case LACP_ACDM_NO_ACTOR_CHURN:
        record->actorChurn = 0;
        record->actorChurnExpired = 0;
        utlTimerStop(&record->actorChurnTimer);
        break;
    case LACP_ACDM_ACTOR_CHURN_MONITOR:
        record->actorChurn = 0;
        record->actorChurnExpired = 0;
        utlTimerStart(&record->actorChurnTimer);
        break;
    case LACP_ACDM_ACTOR_CHURN:
        record->actorChurn = 1;
        logMessageGenerate(SOURCE, __LINE__, LACP_MODULE_ID, LOG_TYPE_LACP, LOG_SUBTYPE_CHURN, LOG_SEVERITY_CHURN,
                           nullptr, switchPortGetDisplayNum(record->port), 0, "Port %P: LACP actor churn detected",
                           switchPortGetDisplayNum(record->port));
        break;
    default:
        record->actorChurn = 0;
        utlTimerStop(&record->actorChurnTimer);
        record->actorChurnExpired = 0;
        break;
    }
}

void printState_f(const lacpPortT *record, uint32_t state)
{
    lacpDebugPrint(LACP_DEBUG_STATE, "Port %P Actor Churn Machine nextState: %s\r\n", lacpPortActorPortNumberGet(record),
                   lacpPortStateName(state));
}

void timerExpiry_f(uintptr_t argument)
{
    auto *record = reinterpret_cast<lacpPortT *>(argument);
    lacpPortCheck(record, SOURCE, __LINE__);
    record->actorChurnExpired = 1;
    lacpMainMachinesRun(record, LACP_RUN_ACTOR_CHURN);
}

}  // namespace

void lacpAcdmInitialise()
{
    utlTimerQueueInit(&churnQueue_f, UTL_TIMER_TICK_100MS, timerExpiry_f, LACP_CHURN_TICKS);
}

void lacpAcdmTimerInit(lacpPortT *record)
{
    utlTimerInitInQueue(&record->actorChurnTimer, &churnQueue_f, timerExpiry_f, reinterpret_cast<uintptr_t>(record));
}

uint32_t lacpAcdmRun(lacpPortT *record)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    const auto enter = [](lacpPortT *port, uint32_t state) {
        stateEnter_f(port, state);
        return 0u;
    };
    return lacpMachineRun(record, LACP_ACDM_INITIALISE, LACP_ACDM_NO_CHANGE, nextState_f, enter, printState_f);
}

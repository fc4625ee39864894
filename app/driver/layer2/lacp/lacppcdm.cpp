// Partner churn detection: a partner that does not reach synchronization
// within 60 seconds of losing it, or of the port coming up, is logged once.
#include "lacpporttimer.h"
#include "log.h"

namespace {

constexpr const char *SOURCE = "lacppcdm";
constexpr uint32_t LOG_TYPE_LACP = 70;
constexpr uint32_t LOG_SUBTYPE_CHURN = 2;
constexpr uint32_t LOG_SEVERITY = 5;

utlTimerQueueT partnerChurnQueue_f{};

void partnerChurnExpiry_f(uintptr_t argument)
{
    lacpPortT *record = lacpTimerRecord(argument);
    lacpPortCheck(record, SOURCE, __LINE__);
    record->partnerChurnExpired = 1;
    lacpMainMachinesRun(record, LACP_RUN_PARTNER_CHURN);
}

uint32_t nextState_f(const lacpPortT *record)
{
    const uint32_t state = record->partnerChurnState;
    if (lacpPortLacpEnabledGet(record) == 0)
        return state == LACP_PCDM_INITIALISE ? LACP_PCDM_NO_CHANGE : LACP_PCDM_INITIALISE;
    const bool sync = lacpPortPartnerStateGet(record, LACP_STATE_SYNCHRONIZATION) != 0;
    if (lacpPortLinkUpGet(record) == 0) {
        if (state == LACP_PCDM_NO_PARTNER_CHURN || state == LACP_PCDM_PARTNER_CHURN)
            return LACP_PCDM_PARTNER_CHURN_MONITOR;
        lacpAssert(state == LACP_PCDM_PARTNER_CHURN_MONITOR || state == LACP_PCDM_INITIALISE, SOURCE, __LINE__);
        return LACP_PCDM_NO_CHANGE;
    }
    switch (state) {
    case LACP_PCDM_NO_PARTNER_CHURN: return sync ? LACP_PCDM_NO_CHANGE : LACP_PCDM_PARTNER_CHURN_MONITOR;
    case LACP_PCDM_PARTNER_CHURN_MONITOR:
        if (sync)
            return LACP_PCDM_NO_PARTNER_CHURN;
        return record->partnerChurnExpired != 0 ? LACP_PCDM_PARTNER_CHURN : LACP_PCDM_NO_CHANGE;
    case LACP_PCDM_PARTNER_CHURN: return sync ? LACP_PCDM_NO_PARTNER_CHURN : LACP_PCDM_NO_CHANGE;
    case LACP_PCDM_INITIALISE: return LACP_PCDM_PARTNER_CHURN_MONITOR;
    default: lacpAssertFail(SOURCE, __LINE__);
    }
}

void enter_f(lacpPortT *record, uint32_t state)
{
    lacpPortPartnerChurnStateSet(record, state);
    switch (state) {
    case LACP_PCDM_NO_PARTNER_CHURN:
    case LACP_PCDM_INITIALISE:
        record->partnerChurn = 0;
        lacpTimerStop(&record->partnerChurnTimer, &record->partnerChurnExpired);
        break;
    case LACP_PCDM_PARTNER_CHURN_MONITOR:
        record->partnerChurn = 0;
        lacpTimerStart(&record->partnerChurnTimer, &record->partnerChurnExpired, LACP_CHURN_TICKS);
        break;
    case LACP_PCDM_PARTNER_CHURN:
        record->partnerChurn = 1;
        logMessageGenerate(SOURCE, __LINE__, LACP_MODULE_ID, LOG_TYPE_LACP, LOG_SUBTYPE_CHURN, LOG_SEVERITY, nullptr,
                           switchPortGetDisplayNum(record->port), 0, "Port %P: LACP partner churn detected",
                           switchPortGetDisplayNum(record->port));
        break;
    default: lacpAssertFail(SOURCE, __LINE__);
    }
}

void printState_f(const lacpPortT *record, uint32_t state)
{
    lacpDebugPrint(LACP_DEBUG_STATE, "Port %P Partner Churn Machine nextState: %s", lacpPortActorPortNumberGet(record),
                   lacpPortStateName(state));
}

}  // namespace

void lacpPcdmInitialise()
{
    utlTimerQueueInit(&partnerChurnQueue_f, UTL_TIMER_TICK_100MS, partnerChurnExpiry_f, LACP_CHURN_TICKS);
}

void lacpPcdmTimerInit(lacpPortT *record)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    utlTimerInitInQueue(&record->partnerChurnTimer, &partnerChurnQueue_f, nullptr,
                        reinterpret_cast<uintptr_t>(record));
    record->partnerChurnExpired = 0;
}

uint32_t lacpPcdmRun(lacpPortT *record)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    const auto enter = [](lacpPortT *port, uint32_t state) {
        enter_f(port, state);
        return 0u;
    };
    return lacpMachineRun(record, LACP_PCDM_INITIALISE, LACP_PCDM_NO_CHANGE, nextState_f, enter, printState_f);
}

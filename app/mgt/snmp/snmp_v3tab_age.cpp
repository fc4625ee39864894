// The agent's aging timer: every 60 seconds while any SNMPv3 table holds a
// row that is not active, each table ages its rows by 60 seconds.
#include "snmp_v3tab_int.h"
#include "snmp_v3tab_user.h"
#include "utltimer.h"

namespace {

// Tick queue 2 counts ten seconds.
constexpr uint32_t AGING_TICKS = 6;
constexpr uint32_t AGING_SECONDS = 60;

utlTimerT aging_f{};
bool agingReady_f = false;

void agingExpiry_f(uintptr_t)
{
    if (snmpAgingRun() != 0)
        snmpAgingTimerStart();
}

}  // namespace

void snmpAgingTimerInit()
{
    if (agingReady_f)
        utlTimerStop(&aging_f);
    utlTimerInit(&aging_f, UTL_TIMER_TICK_10S, agingExpiry_f, 0);
    utlTimerTimeoutSet(&aging_f, AGING_TICKS);
    agingReady_f = true;
}

void snmpAgingTimerStart()
{
    if (agingReady_f && utlTimerIsRunning(&aging_f) == 0)
        utlTimerStart(&aging_f);
}

uint32_t snmpAgingRun()
{
    const uint32_t vacm = vacmTablesAge(AGING_SECONDS);
    const uint32_t targets = snmpTargetTablesAge(AGING_SECONDS);
    const uint32_t users = usmUserAge(AGING_SECONDS);
    return vacm | targets | users;
}

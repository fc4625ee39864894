// The SNMP agent as the main loop drives it: the queued requests taken
// through their stages within the row's time budget, the cold-start trap,
// and the release of the traps held back until 15 s of uptime.
#include "mono_app_main.h"
#include "snmp.h"
#include "snmp_agent.h"
#include "snmp_rx.h"
#include "snmp_stages.h"
#include "snmp_trap.h"
#include "snmp_trap_queue.h"
#include "sys.h"

volatile uint32_t snmpWork_g = 0;

namespace {

// Uptime (10 ms units) at which the delayed traps are released.
constexpr uint32_t TRAP_RELEASE_UPTIME = 1500;

void workClear_f(uint32_t bit)
{
    snmpWork_g = snmpWork_g & ~bit;
}

bool coldStartReady_f()
{
    return snmpAgent_g.enabled != 0 || snmpTrapsReleased() != 0;
}

bool trapReleaseReady_f()
{
    return sysUptimeTicksGet() >= TRAP_RELEASE_UPTIME;
}

}  // namespace

bool snmpWorkReady()
{
    const uint32_t work = snmpWork_g;
    return (work & SNMP_WORK_REQUEST) != 0 || ((work & SNMP_WORK_COLD_START) != 0 && coldStartReady_f()) ||
           ((work & SNMP_WORK_TRAP_RELEASE) != 0 && trapReleaseReady_f());
}

void snmpService()
{
    // A stage that moves its request on puts it back at the head of the
    // queue, so taking the head stage after stage carries each request to
    // its answer before the next one is begun, in the order they came. The
    // budget is looked at after each stage: a pass always makes progress,
    // and a request cut off mid-way goes on from its stage on the next pass.
    const uint32_t startUs = sysMicrosecondsGet();
    while ((snmpWork_g & SNMP_WORK_REQUEST) != 0) {
        snmpStageRun(snmpRxQueueTake());
        if (snmpRxQueueCountGet() == 0) {
            workClear_f(SNMP_WORK_REQUEST);
            break;
        }
        if (monoAppRowBudgetSpent(startUs))
            break;
    }
    // The boot configuration enables the agent from the command processor,
    // which may run after the first passes: the cold-start trap waits for
    // the agent until the held traps are released, and is dropped after.
    if ((snmpWork_g & SNMP_WORK_COLD_START) != 0) {
        if (snmpAgent_g.enabled != 0) {
            workClear_f(SNMP_WORK_COLD_START);
            snmpTrapSend(nullptr, SNMP_TRAP_COLD_START, nullptr);
        } else if (coldStartReady_f()) {
            workClear_f(SNMP_WORK_COLD_START);
        }
    }
    if ((snmpWork_g & SNMP_WORK_TRAP_RELEASE) != 0 && trapReleaseReady_f()) {
        if (snmpTrapsReleased() == 0)
            snmpTrapQueueFlush();
        workClear_f(SNMP_WORK_TRAP_RELEASE);
    }
}

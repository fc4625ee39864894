// The kit's interrupts on this system: service routines on the
// interrupt-dispatch thread that only scan and flag, and the main loop's
// scheduler pass that runs the pending nodes' handlers within a budget.
#include "pssVekAppIntWa.h"

#include "mono.h"
#include "pssVekOs.h"
#include "swiidle.h"
#include "switch.h"
#include "switrace.h"
#include "swmxint.h"
#include "switchkit_device.h"

uint32_t switchCountOfBuffersAllocated = 0;
uint32_t pssVekAppPpFaPending = 0;
uint32_t pssVekAppXbarPending = 0;

namespace {

constexpr uint32_t LOCK_TAKE = 0;
constexpr uint32_t LOCK_GIVE = 1;
constexpr uint32_t XBAR_NUMBER_MASK = 0x7F;

// The OS port's interrupt lock as a pass holds it: taken and given in
// pairs, so that a pass leaves the lock as it found it.
class passLockT {
  public:
    void take()
    {
        if (!held_) {
            pssVekOsIntLockUnlock(LOCK_TAKE, &key_);
            held_ = true;
        }
    }
    void give()
    {
        if (held_) {
            pssVekOsIntLockUnlock(LOCK_GIVE, &key_);
            held_ = false;
        }
    }

  private:
    uint32_t key_ = 0;
    bool held_ = false;
};

void count_f(uintptr_t device, uint32_t counter)
{
    if (device >= SWMX_MAX_DEVICES)
        return;
    if (swmxDynT *dyn = swmxDevTable[device])
        ++dyn->intrCounters[counter];
}

// A scan that marked work flags it once per pass of the context.
void flag_f(uint32_t *pending)
{
    monoAppIntLock();
    *pending = 1;
    switchWorkSet(SWITCH_WORK_KIT_INTERRUPTS);
    monoAppIntUnlock();
}

bool nodeGoesOn_f(const kitIntNodeT *node, GT_STATUS result)
{
    return result == SWITCHKIT_AGAIN && node->state != SWITCHKIT_NODE_SKIP && node->state != SWITCHKIT_NODE_REMOVED;
}

// Runs the node's handler as its level allows: false when the kit's stop
// flag ended the pass.
bool handlerRun_f(kitIntNodeT *node, uint8_t quota, GT_STATUS *last)
{
    if (quota == 0)
        node->remainingQuota = 0;
    do {
        *last = node->handler(node);
        if (coreStopFlagGet())
            return false;
    } while (nodeGoesOn_f(node, *last) && (quota == 0 || node->remainingQuota != 0));
    return true;
}

void budgetSet_f()
{
    if (switchCountOfBuffersAllocated > SWITCH_RX_BUDGET) {
        switchTraceError("pssVekOsIntSchedTask(): Potentially more buffers allocated than can be processed in idle "
                         "loop\r\nswitchCountOfBuffersAllocated = %u, switchMaxPktPerIdleLoop= %u",
                         switchCountOfBuffersAllocated, switchMaxPktPerIdleLoop);
        switchMaxPktPerIdleLoop = switchCountOfBuffersAllocated;
    } else {
        switchMaxPktPerIdleLoop = SWITCH_RX_BUDGET;
    }
}

// One context's pass when its flag is set: the flag set again when work is left.
bool contextRun_f(uint32_t *pending, uint8_t schedulerId)
{
    if (*pending == 0)
        return false;
    monoAppIntLock();
    *pending = 0;
    monoAppIntUnlock();
    kitIntSchedT *context = coreIntSchedGet(schedulerId);
    if (context == nullptr || pssVekOsIntSchedTask(context) == 0)
        return false;
    *pending = 1;
    return true;
}

}  // namespace

void pssVekAppPpIntService(uintptr_t device)
{
    count_f(device, SWMX_INTR_PP_REAL);
    kitIntSchedT *context = coreIntSchedGet(SWITCHKIT_SCHED_PP);
    if (coreIntScanRoutineGet()(static_cast<uint8_t>(device), context->id) != 1 || context->scheduled != 0)
        return;
    flag_f(&pssVekAppPpFaPending);
    pssVekOsSemSignal(context->semaphore);
    context->scheduled = 1;
}

void pssVekAppFaIntService(uintptr_t device)
{
    count_f(device, SWMX_INTR_FA_REAL);
    kitIntSchedT *context = coreIntSchedGet(SWITCHKIT_SCHED_PP);
    if (coreIntScanRoutineGet()(static_cast<uint8_t>(device), context->id) != 1 || context->scheduled != 0)
        return;
    flag_f(&pssVekAppPpFaPending);
    context->scheduled = 1;
}

void pssVekAppXbarIntService(uintptr_t crossbar)
{
    const uintptr_t device = crossbar & XBAR_NUMBER_MASK;
    count_f(device, SWMX_INTR_XBAR_REAL);
    kitIntSchedT *context = coreIntSchedGet(SWITCHKIT_SCHED_XBAR);
    if (coreIntScanRoutineGet()(static_cast<uint8_t>(device), context->id) == 1)
        flag_f(&pssVekAppXbarPending);
}

uint32_t pssVekAppIntBudgetRun()
{
    const bool ppLeft = contextRun_f(&pssVekAppPpFaPending, SWITCHKIT_SCHED_PP);
    const bool xbarLeft = contextRun_f(&pssVekAppXbarPending, SWITCHKIT_SCHED_XBAR);
    return ppLeft || xbarLeft ? 1 : 0;
}

uint32_t pssVekOsIntSchedTask(kitIntSchedT *context)
{
    switchCountOfBuffersAllocated = 0;
    uint32_t loops = 0;
    passLockT lock;
    pssVekOsSemWait(context->semaphore, 0);
    lock.take();
    kitIntNodeT *node = nullptr;
    uint8_t quota = 0;
    uint8_t level = 0;
    bool inHand = coreIntPendingTake(context->id, &node, &quota, &level) == GT_OK;
    while (inHand) {
        lock.give();
        GT_STATUS last = GT_OK;
        if (!handlerRun_f(node, quota, &last))
            break;
        lock.take();
        bool askKit = true;
        if (node->state == SWITCHKIT_NODE_SKIP) {
            // Left pending for a later pass.
        } else if (node->again != 0 && node->state != SWITCHKIT_NODE_REMOVED) {
            // The cause fired while it was handled: handle it again.
            node->again = 0;
            askKit = quota != 0;
        } else {
            const uint32_t stateBefore = node->state;
            coreIntNodeRemove(node);
            if (stateBefore != SWITCHKIT_NODE_REMOVED && last != SWITCHKIT_NO_POST && node->postHandler != nullptr)
                node->postHandler(node);
            if (coreStopFlagGet())
                break;
        }
        ++loops;
        if (askKit) {
            inHand = !coreStopFlagGet() && coreIntPendingTake(context->id, &node, &quota, &level) == GT_OK;
            if (!inHand)
                node = nullptr;
        }
        if (loops >= PSS_VEK_SCHED_NODES_PER_PASS)
            break;
    }
    context->scheduled = 0;
    lock.give();
    budgetSet_f();
    return inHand || loops >= PSS_VEK_SCHED_NODES_PER_PASS ? 1 : 0;
}

GT_STATUS pssVekAppIntTreeInstall(uint8_t device)
{
    const switchKitDeviceT *record = SwitchKitDeviceGet(device);
    const switchKitFamilyT *family = record != nullptr ? SwitchKitFamilyFind(record->deviceId) : nullptr;
    if (family == nullptr)
        return GT_FAIL;
    kitIntNodeT *nodes = nullptr;
    uint32_t count = 0;
    if (coreIntNodesGet(device, &nodes, &count) != GT_OK || count < family->causeCount)
        return GT_OUT_OF_CPU_MEM;
    nodes[family->auCause].auCallback = pssVek_coreAddrUpIntCb;
    for (uint32_t q = 0; q < SWITCHKIT_CPU_QUEUES; ++q) {
        kitIntNodeT &rx = nodes[family->rxCause + q];
        rx.handler = pssVekApp_intHandlerRx;
        rx.descCallback = pssVek_coreRxIntCb;
        rx.queue = static_cast<uint8_t>(q);
        kitIntNodeT &rxError = nodes[family->rxErrorCause + q];
        rxError.handler = pssVekApp_intHandlerRxRecError;
        rxError.secondCallback = pssVekAppRxErrorFlagCb;
        rxError.queue = static_cast<uint8_t>(q);
        kitIntNodeT &tx = nodes[family->txCause + q];
        tx.descCallback = pssVekAppTxEndDispatch;
        tx.queue = static_cast<uint8_t>(q);
    }
    const GT_STATUS status = coreIntRoutineSet(device, pssVekAppPpIntService, device);
    // Without the application's interrupt dispatch (a start-up run on its
    // own) the routine stays stored and nothing raises it.
    if (status != GT_OK || !swmxIntDispatchRunning())
        return status;
    return coreIntConnect(device);
}

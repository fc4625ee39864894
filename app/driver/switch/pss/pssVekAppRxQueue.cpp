// The receive and receive-error handlers of the CPU's receive queues: take
// a complete packet off a queue's chain, keep the chain open-ended behind
// the DMA engine, throttle while the switch layer's backlog is long and
// recover a queue that ran into a resource error.
#include <array>

#include "mono.h"
#include "pssVekAppIntWa.h"
#include "swmxmain.h"
#include "swmxport.h"
#include "switchkit_device.h"
#include "switrace.h"
#include "switchkit_reg.h"
#include "switchkit_regaddr.h"
#include "utlprint.h"

pssVekAppRxDropsT pssVekAppRxDrops_g{};

namespace {

constexpr uint32_t DISABLE_SHIFT = 8;
constexpr uint32_t DISABLE_POLLS = 1000;
constexpr uint32_t GIVEN_BACK = SWITCHKIT_DESC_OWNED | SWITCHKIT_DESC_GIVEN_BACK;
constexpr uint32_t BAD_DESC_LINE = 272;
constexpr uint32_t MORE_DESC_LINE = 394;
constexpr const char *HANDLER = "pssVekApp_intHandlerRx";

// The last descriptor of each queue's chain, behind which the handlers
// put each descriptor they take.
std::array<std::array<kitSwDescT *, SWITCHKIT_CPU_QUEUES>, SWMX_MAX_DEVICES> tails_f{};

bool inRing_f(const kitRxQueueCtrlT &control, const kitSwDescT *desc)
{
    return desc != nullptr && desc >= control.first && desc < control.first + control.total;
}

// The queue's tail: remembered, or found at the end of the chain (a new ring).
kitSwDescT *tail_f(uint8_t device, uint8_t queue, kitRxQueueCtrlT &control)
{
    kitSwDescT *&tail = tails_f[device][queue];
    if (inRing_f(control, tail) && tail->next == nullptr)
        return tail;
    kitSwDescT *desc = control.next != nullptr ? control.next : control.first;
    for (uint32_t i = 0; i < control.total && desc->next != nullptr; ++i)
        desc = desc->next;
    tail = desc;
    return tail;
}

void wordsRead_f(kitSwDescT *desc)
{
    desc->word0 = SwitchKitDescWordGet(desc->hwDesc, 0);
    desc->word1 = SwitchKitDescWordGet(desc->hwDesc, 1);
}

void givenBack_f(kitSwDescT *desc)
{
    desc->word0 = GIVEN_BACK;
    SwitchKitDescWordSet(desc->hwDesc, 0, GIVEN_BACK);
}

bool dmaEnabled_f(uint8_t device, uint8_t queue)
{
    const switchKitRegAddrT *db = coreRegAddrGet(device);
    uint32_t enabled = 0;
    return db != nullptr && hwPpGetRegField(device, db->rxQueueCmd, queue, 1, &enabled) == GT_OK && enabled != 0;
}

void dmaDisable_f(uint8_t device, uint8_t queue)
{
    const switchKitRegAddrT *db = coreRegAddrGet(device);
    if (db == nullptr)
        return;
    hwPpWriteRegister(device, db->rxQueueCmd, 1U << (queue + DISABLE_SHIFT));
    for (uint32_t poll = 0; poll < DISABLE_POLLS && dmaEnabled_f(device, queue); ++poll) {
    }
}

void dmaEnable_f(uint8_t device, uint8_t queue)
{
    if (const switchKitRegAddrT *db = coreRegAddrGet(device))
        hwPpWriteRegister(device, db->rxQueueCmd, 1U << queue);
}

// Puts the descriptor behind the tail: the engine stops at it rather than
// run on into descriptors not yet given back. Answers what followed it.
kitSwDescT *toTail_f(uint8_t device, uint8_t queue, kitRxQueueCtrlT &control, kitSwDescT *desc)
{
    kitSwDescT *tail = tail_f(device, queue, control);
    kitSwDescT *after = desc->next;
    if (desc == tail)
        return after;
    desc->next = nullptr;
    SwitchKitDescWordSet(desc->hwDesc, 3, 0);
    tail->next = desc;
    SwitchKitDescWordSet(tail->hwDesc, 3, desc->physical);
    tails_f[device][queue] = desc;
    return after;
}

// The same with the queue's DMA paused around the relink.
kitSwDescT *toTailPaused_f(uint8_t device, uint8_t queue, kitRxQueueCtrlT &control, kitSwDescT *desc)
{
    const bool enabled = dmaEnabled_f(device, queue);
    if (enabled)
        dmaDisable_f(device, queue);
    kitSwDescT *after = toTail_f(device, queue, control, desc);
    if (enabled)
        dmaEnable_f(device, queue);
    return after;
}


// Whether the queue may be taken from now: not while the switch layer's
// backlog is long, unless the queue is being drained.
bool mayTake_f(swmxDynT *dyn, uint8_t queue, const kitRxQueueCtrlT &control)
{
    if (dyn == nullptr || dyn->switchInstPt == nullptr)
        return true;
    if (dyn->rxThrottled[queue] == 0 &&
        dyn->switchInstPt->cpuPortMib->counter[SWITCH_MIB_RX_QUEUE_LENGTH] > SWMX_RX_HIGH_MARK)
        dyn->rxThrottled[queue] = 1;
    return dyn->rxThrottled[queue] == 0 || control.drain != 0;
}

// The descriptors of the packet at `first`: their count when it is
// complete (its last buffer given up by the engine), 0 while a buffer of it
// is still the engine's. A resource error on a later buffer counts it in
// and marks it.
uint32_t packetSpan_f(kitSwDescT *first, uint32_t limit, bool *error)
{
    uint32_t count = 1;
    kitSwDescT *desc = first;
    while ((desc->word0 & SWITCHKIT_DESC_LAST) == 0) {
        kitSwDescT *next = desc->next;
        if (next == nullptr || count >= limit)
            return 0;
        wordsRead_f(next);
        if ((next->word0 & SWITCHKIT_DESC_OWNED) != 0)
            return 0;
        ++count;
        desc = next;
        if ((desc->word0 & SWITCHKIT_DESC_RESOURCE_ERROR) != 0) {
            *error = true;
            return count;
        }
    }
    return count;
}

void packetDebug_f(const swmxDynT *dyn, const char *format, uint32_t a, uint32_t b)
{
    const switchInstanceT *instance = dyn != nullptr ? dyn->switchInstPt : nullptr;
    if (instance != nullptr && (instance->debugFlags & SWITCH_DEBUG_DMA) != 0)
        utlPrint(instance->debugHandle, format, a, b);
}

}  // namespace

GT_STATUS pssVekApp_intHandlerRx(kitIntNodeT *node)
{
    if (node == nullptr) {
        switchTraceError("pssVekApp_intHandlerRx(): intNode passed in is NULL\r\n");
        return PSS_VEK_RX_NULL_NODE;
    }
    const uint8_t device = node->device;
    const uint8_t queue = node->queue;
    switchTraceLine(SWMX_MAIN_SOURCE, "pssVekApp_intHandlerRx - [%u] %u\r\n", device, queue);
    if (node->remainingQuota != 0)
        --node->remainingQuota;
    kitRxQueueCtrlT *control = nullptr;
    if (coreRxQueueCtrlGet(device, queue, &control) != GT_OK || control->next == nullptr)
        return GT_OK;
    swmxDynT *dyn = swmxDevDyn(device);
    if (!mayTake_f(dyn, queue, *control))
        return GT_OK;
    kitSwDescT *first = control->next;
    wordsRead_f(first);
    if ((first->word0 & SWITCHKIT_DESC_OWNED) != 0) {
        packetDebug_f(dyn, "pssVekApp_intHandlerRx - [%u] %u no more packets\r\n", device, queue);
        return GT_OK;
    }
    if ((first->word0 & SWITCHKIT_DESC_FIRST) == 0) {
        ++pssVekAppRxDrops_g.withoutFirst;
        givenBack_f(first);
        switchTraceError("%s %u: Should not be called.\r\nNeed to evaluate code for RxDMA optimisation.\r\n",
                         HANDLER, BAD_DESC_LINE);
        control->next = toTailPaused_f(device, queue, *control, first);
        packetDebug_f(dyn, "pssVekApp_intHandlerRx - [%u] %u bad rxDesc\r\n", device, queue);
        return SWITCHKIT_AGAIN;
    }
    if ((first->word0 & SWITCHKIT_DESC_RESOURCE_ERROR) != 0) {
        // The receive-error handler cleans the queue up.
        packetDebug_f(dyn, "pssVekApp_intHandlerRx - [%u] %u error bit set\r\n", device, queue);
        return GT_OK;
    }
    bool error = false;
    const uint32_t count = packetSpan_f(first, control->total, &error);
    // A packet whose later buffers the engine still fills stays where it is
    // until it is complete.
    if (count == 0)
        return GT_OK;
    if (error) {
        packetDebug_f(dyn, "pssVekApp_intHandlerRx - [%u] %u rcv error bit set\r\n", device, queue);
        return GT_OK;
    }
    kitSwDescT *desc = first;
    kitSwDescT *after = toTail_f(device, queue, *control, desc);
    for (uint32_t i = 1; i < count; ++i) {
        desc = after;
        switchTraceError("%s %u: Not expected to be called.\r\nNeed to evaluate code for RxDMA optimisation.\r\n",
                         HANDLER, MORE_DESC_LINE);
        after = toTailPaused_f(device, queue, *control, desc);
    }
    control->next = after != nullptr ? after : desc;
    control->dmaOwnedCount -= count < control->dmaOwnedCount ? count : control->dmaOwnedCount;
    packetDebug_f(dyn, "pssVekApp_intHandlerRx - [%u] calling routine %x\r\n", device,
                  static_cast<uint32_t>(reinterpret_cast<uintptr_t>(node->descCallback)));
    if (node->descCallback != nullptr)
        node->descCallback(node, first, count);
    // The descriptors are back: frames waiting in the device for them come on.
    coreRxQueueResume(device, queue);
    return SWITCHKIT_AGAIN;
}

GT_STATUS pssVekAppRxErrorFlagCb(uint8_t device, uint32_t cause)
{
    const kitIntNodeT *node = coreIntNodeGet(device, cause);
    swmxDynT *dyn = swmxDevDyn(device);
    if (node == nullptr || dyn == nullptr || node->handler != pssVekApp_intHandlerRxRecError)
        return GT_OK;
    dyn->rxErrInterrupt[node->queue] = 1;
    return GT_OK;
}

namespace {

// The receive node of the error node's queue, drained with the error
// node's quota: false when the error node must end the call with `result`.
bool drain_f(kitIntNodeT *node, kitIntNodeT *rxNode, GT_STATUS *result)
{
    const uint8_t quota = node->remainingQuota;
    rxNode->remainingQuota = quota;
    while (pssVekApp_intHandlerRx(rxNode) == SWITCHKIT_AGAIN) {
        if (rxNode->state == SWITCHKIT_NODE_SKIP) {
            node->remainingQuota = 0;
            *result = GT_OK;
            return false;
        }
        if (quota != 0 && rxNode->remainingQuota == 0) {
            node->remainingQuota = 0;
            *result = SWITCHKIT_AGAIN;
            return false;
        }
    }
    return true;
}

}  // namespace

GT_STATUS pssVekApp_intHandlerRxRecError(kitIntNodeT *node)
{
    if (node == nullptr)
        return GT_OK;
    const uint8_t device = node->device;
    const uint8_t queue = node->queue;
    switchTraceLine(SWMX_MAIN_SOURCE, "pssVekApp_intHandlerRxRecError - [%u] %u\r\n", device, queue);
    kitRxQueueCtrlT *control = nullptr;
    const switchKitRegAddrT *db = coreRegAddrGet(device);
    const switchKitFamilyT *family = nullptr;
    if (const switchKitDeviceT *record = SwitchKitDeviceGet(device))
        family = SwitchKitFamilyFind(record->deviceId);
    if (db == nullptr || family == nullptr || coreRxQueueCtrlGet(device, queue, &control) != GT_OK)
        return GT_OK;
    kitIntNodeT *rxNode = coreIntNodeGet(device, family->rxCause + queue);
    if (rxNode == nullptr)
        return GT_OK;
    dmaDisable_f(device, queue);
    control->drain = 1;
    GT_STATUS result = GT_OK;
    if (!drain_f(node, rxNode, &result)) {
        control->drain = 0;
        return result;
    }
    // Errored descriptors, and those of a packet the error cut short, go
    // back to the engine with their buffers: their data is lost.
    bool foundError = false;
    for (uint32_t i = 0; i < control->total && control->next != nullptr; ++i) {
        kitSwDescT *desc = control->next;
        wordsRead_f(desc);
        // After the drain, a descriptor the engine gave up is errored or
        // part of a packet the error cut short.
        if ((desc->word0 & SWITCHKIT_DESC_OWNED) != 0)
            break;
        foundError = foundError || (desc->word0 & SWITCHKIT_DESC_RESOURCE_ERROR) != 0;
        kitSwDescT *after = toTail_f(device, queue, *control, desc);
        givenBack_f(desc);
        ++control->dmaOwnedCount;
        control->next = after != nullptr ? after : desc;
    }
    if (!drain_f(node, rxNode, &result)) {
        control->drain = 0;
        return result;
    }
    const uint32_t currentRegister = db->rxCurrentDesc[queue];
    uint32_t current = 0;
    hwPpReadRam(device, currentRegister, 1, &current);
    if ((foundError || current == 0) && control->next != nullptr)
        hwPpWriteRam(device, currentRegister, 1, &control->next->physical);
    if (node->descCallback != nullptr)
        node->descCallback(node, nullptr, 0);
    ++pssVekAppRxDrops_g.recoveries;
    if (node->remainingQuota != 0)
        --node->remainingQuota;
    swmxDynT *dyn = swmxDevDyn(device);
    if (dyn != nullptr && dyn->switchInstPt != nullptr)
        ++dyn->switchInstPt->cpuPortMib->counter[SWITCH_MIB_RX_DESCRIPTORS_EXHAUSTED];
    if (control->dmaOwnedCount != 0 && dyn != nullptr) {
        switchTraceLine(SWMX_MAIN_SOURCE, "pssVekApp_intHandlerRxRecError - free desc %u\r\n", control->dmaOwnedCount);
        monoAppIntLock();
        dyn->rxErrInterrupt[queue] = 0;
        monoAppIntUnlock();
        // With the backlog still long the queue stays stopped, marked
        // throttled: the receive path restarts it once the backlog is short.
        dyn->rxThrottled[queue] = swmxRxSdmaReEnable(dyn->switchInstPt, queue) ? 0 : 1;
    }
    control->drain = 0;
    return GT_OK;
}

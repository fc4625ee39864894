// The CPU's packet slots: transmit of the waiting packets onto the
// device's transmit rings (22), restart (23), transmit-end test (24), the
// received packets for the switch idle entry (25) and the receive DMA's
// restart once the backlog is short.
#include <array>

#include "mono.h"
#include "pssVekAppIntWa.h"
#include "swiidle.h"
#include "swmxmain.h"
#include "swmxport.h"
#include "switchkit_device.h"
#include "switchkit_reg.h"
#include "switchkit_regaddr.h"
#include "switchkit_sdma.h"

namespace {

constexpr uint32_t WORD_BITS = 32;
constexpr uint32_t TX_BUFFERS_MAX = 8;
constexpr uint32_t HW_QUEUE_SHIFT = 8;
constexpr uint32_t HW_QUEUE_MASK = 7;
constexpr uint32_t VID_MASK = 0xFFF;
constexpr uint16_t ETHERTYPE_TAG = 0x8100;
constexpr uint16_t RUNT_MARK = 0xDEAD;
constexpr uint32_t RUNT_MARK_AT = 18;
constexpr uint32_t MIN_FRAME = 64;  // a tagged minimum frame, CRC included
constexpr uint32_t QUEUE_ENABLE_ALL = 0xFF;
constexpr uint32_t QUEUE_DISABLE_ALL = 0xFF00;

uint64_t mask64_f(const uint32_t *pair)
{
    return static_cast<uint64_t>(pair[0]) << WORD_BITS | pair[1];
}

uint32_t hwQueue_f(const switchPktT *packet)
{
    const switchSettingsT &settings = switchSettings_g;
    if (settings.cpuTxQueueGiven != 0)
        return static_cast<uint32_t>(settings.cpuTxQueue) & HW_QUEUE_MASK;
    if (settings.cpuTxPriorityGiven != 0)
        return static_cast<uint32_t>(settings.cpuTxPriority) & HW_QUEUE_MASK;
    return switchPktInfo(packet)->flags >> HW_QUEUE_SHIFT & HW_QUEUE_MASK;
}

uint16_t frameVid_f(const switchPktT *packet)
{
    if (packet->length < 16 || (packet->data[12] << 8 | packet->data[13]) != ETHERTYPE_TAG)
        return 0;
    return static_cast<uint16_t>((packet->data[14] << 8 | packet->data[15]) & VID_MASK);
}

// The kit's target of a packet: its device port mask with the untagged
// ports sent without the tag, or its one device port.
kitTxParamsT params_f(const swmxDynT *dyn, switchPktT *packet)
{
    const switchPktInfoT *info = switchPktInfo(packet);
    kitTxParamsT params{};
    params.cookie = packet;
    params.device = static_cast<uint8_t>(dyn->devNum);
    params.flags = hwQueue_f(packet) << SWITCHKIT_TX_CLASS_SHIFT;
    params.usePortMask = true;
    params.vid = frameVid_f(packet);
    const uint64_t untagged = mask64_f(info->untaggedMask);
    if ((info->flags & SWITCH_PKT_PER_PORT) != 0) {
        const uint64_t bit = info->port < SWITCH_DEV_PORT_MAX ? 1ULL << info->port : 0;
        params.memberMask = bit;
        params.taggedMask = bit & ~untagged;
    } else {
        params.memberMask = mask64_f(info->portMask);
        params.taggedMask = params.memberMask & ~untagged;
    }
    return params;
}

// The next packet of the instance's transmit queue after `packet`; null at the end.
switchPktT *queuedAfter_f(switchInstanceT *instance, switchPktT *packet)
{
    utlQueueT *next = reinterpret_cast<utlQueueT *>(packet)->next;
    return next == &instance->txQueue ? nullptr : reinterpret_cast<switchPktT *>(next);
}

GT_STATUS send_f(const swmxDynT *dyn, switchPktT *packet)
{
    std::array<uint8_t *, TX_BUFFERS_MAX> buffers{};
    std::array<uint32_t, TX_BUFFERS_MAX> lengths{};
    uint32_t count = 0;
    for (switchPktT *buffer = packet; buffer != nullptr; buffer = buffer->nextBuffer) {
        if (count == TX_BUFFERS_MAX)
            return GT_BAD_PARAM;
        if (buffer->length == 0)
            continue;
        buffers[count] = buffer->data;
        lengths[count] = buffer->length;
        ++count;
    }
    if (count == 0)
        return GT_BAD_PARAM;
    swmxPktChip(packet)->txDone = 0;
    return coreTxPacketSend(params_f(dyn, packet), buffers.data(), lengths.data(), count);
}

// The receive node of a device's queue; null when the device has no tree.
kitIntNodeT *rxNode_f(uint8_t device, uint32_t queue)
{
    const switchKitDeviceT *record = SwitchKitDeviceGet(device);
    const switchKitFamilyT *family = record != nullptr ? SwitchKitFamilyFind(record->deviceId) : nullptr;
    return family != nullptr ? coreIntNodeGet(device, family->rxCause + queue) : nullptr;
}

// Below the low mark every throttled queue is drained and its DMA
// restarted (a queue the receive-error handler stopped waits for this); a
// queue whose restart is refused, the drain having made the backlog long
// again or an error pending, stays throttled for the next pass.
void throttledResume_f(swmxDynT *dyn)
{
    const auto device = static_cast<uint8_t>(dyn->devNum);
    for (uint32_t q = 0; q < SWMX_CPU_QUEUES; ++q) {
        if (dyn->rxThrottled[q] == 0)
            continue;
        dyn->rxThrottled[q] = 0;
        kitRxQueueCtrlT *control = nullptr;
        kitIntNodeT *node = rxNode_f(device, q);
        if (coreRxQueueCtrlGet(device, static_cast<uint8_t>(q), &control) != GT_OK || node == nullptr)
            continue;
        control->drain = dyn->rxErrInterrupt[q];
        while (pssVekApp_intHandlerRx(node) == SWITCHKIT_AGAIN) {
        }
        control->drain = 0;
        dyn->rxThrottled[q] = swmxRxSdmaReEnable(dyn->switchInstPt, q) ? 0 : 1;
    }
}

// A received packet for the idle entry: its absolute source port, and a
// runt marked where the idle entry looks.
void received_f(swmxDynT *dyn, switchPktT *packet)
{
    const swmxPktChipT &chip = *swmxPktChip(packet);
    switchPktInfoT *info = switchPktInfo(packet);
    absPortNumT port = SWITCH_PORT_NONE;
    if (swmxDevPortToAbsPortNum(static_cast<uint32_t>(chip.sourceDevice) << 8 | chip.sourcePort, &port) != SWITCH_OK)
        port = SWITCH_PORT_NONE;
    info->port = port;
    info->instIndex = dyn->switchInstPt->index;
    if (packet->length < MIN_FRAME && packet->length >= RUNT_MARK_AT + 2) {
        packet->data[RUNT_MARK_AT] = static_cast<uint8_t>(RUNT_MARK >> 8);
        packet->data[RUNT_MARK_AT + 1] = static_cast<uint8_t>(RUNT_MARK);
    }
}

}  // namespace

utlQueueT *swmxRxList(swmxDynT *dyn)
{
    if (dyn->rxList.next == nullptr)
        utlQueueInitNoLock(&dyn->rxList);
    return &dyn->rxList;
}

int32_t swmxDmaTxPkt(switchInstanceT *instance, switchPktT *first)
{
    const swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr)
        return SWITCH_ERR_NO_PORT;
    for (switchPktT *packet = first; packet != nullptr; packet = queuedAfter_f(instance, packet)) {
        const GT_STATUS status = send_f(dyn, packet);
        if (status == GT_NO_RESOURCE) {
            instance->txDmaFull = 1;
            break;
        }
        // A packet the kit refuses is passed as sent, so that reaping
        // frees it and the queue goes on.
        if (status != GT_OK)
            swmxPktChip(packet)->txDone = 1;
        instance->handOff = packet;
    }
    return SWITCH_OK;
}

int32_t swmxDmaTxAbort(switchInstanceT *instance)
{
    const swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr)
        return SWITCH_ERR_NO_PORT;
    const auto device = static_cast<uint8_t>(dyn->devNum);
    if (const switchKitRegAddrT *db = coreRegAddrGet(device)) {
        hwPpWriteRegister(device, db->txQueueCmd, QUEUE_DISABLE_ALL);
        hwPpWriteRegister(device, db->txQueueCmd, QUEUE_ENABLE_ALL);
    }
    return SWITCH_OK;
}

int32_t swmxDmaIsPktTxd(switchInstanceT *, switchPktT *packet)
{
    return packet != nullptr && swmxPktChip(packet)->txDone != 0 ? 1 : 0;
}

int32_t swmxDmaGetRxdPkt(switchInstanceT *instance, switchPktT **chain, uint32_t *count)
{
    swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr || chain == nullptr || count == nullptr)
        return SWITCH_ERR_NO_PORT;
    utlQueueT *list = swmxRxList(dyn);
    uint32_t &backlog = instance->cpuPortMib->counter[SWITCH_MIB_RX_QUEUE_LENGTH];
    switchPktT *head = nullptr;
    switchPktT *tail = nullptr;
    uint32_t taken = 0;
    while (taken < *count) {
        monoAppIntLock();
        utlQueueT *element = list->next;
        if (element == list) {
            monoAppIntUnlock();
            break;
        }
        utlQueueRemove(element);
        if (backlog != 0)
            --backlog;
        const bool resume = backlog < SWMX_RX_LOW_MARK;
        monoAppIntUnlock();
        auto *packet = reinterpret_cast<switchPktT *>(element);
        received_f(dyn, packet);
        if (tail == nullptr)
            head = packet;
        else
            tail->next = packet;
        tail = packet;
        ++taken;
        if (resume)
            throttledResume_f(dyn);
    }
    *chain = head;
    *count = taken;
    return SWITCH_OK;
}

bool swmxRxSdmaReEnable(switchInstanceT *instance, uint32_t queue)
{
    swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr || queue >= SWMX_CPU_QUEUES)
        return false;
    if (instance->cpuPortMib->counter[SWITCH_MIB_RX_QUEUE_LENGTH] >= SWMX_RX_LOW_MARK ||
        dyn->rxErrInterrupt[queue] != 0)
        return false;
    const auto device = static_cast<uint8_t>(dyn->devNum);
    const switchKitRegAddrT *db = coreRegAddrGet(device);
    if (db == nullptr)
        return false;
    hwPpWriteRegister(device, db->rxQueueCmd, 1U << queue);
    coreRxQueueResume(device, static_cast<uint8_t>(queue));
    return true;
}

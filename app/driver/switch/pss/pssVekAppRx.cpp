// The receive callback of the CPU's receive queues: a packet's buffers
// taken over as pool buffers (no copy), its descriptors re-armed with fresh
// buffers, the trailer cut off and the packet queued on its device's
// receive list for the switch idle entry; and the transmit-end callbacks.
#include <array>

#include "mono.h"
#include "pssVekAppIntWa.h"
#include "pssVekOs.h"
#include "swiidle.h"
#include "switch.h"
#include "switrace.h"
#include "swmxmain.h"
#include "swmxport.h"
#include "switchkit_device.h"
#include "switchkit_init.h"
#include "switchkit_relay.h"
#include "switchkit_rxcb.h"
#include "utlprint.h"

namespace {

constexpr uint32_t GIVEN_BACK = SWITCHKIT_DESC_OWNED | SWITCHKIT_DESC_GIVEN_BACK;
constexpr uint32_t MAX_DESCS = 7;
constexpr uint32_t TRAILER = SWITCHKIT_RX_TRAILER_SIZE;
constexpr uint32_t TRAILER_VID_BYTE = 5;
constexpr uint32_t MAC_HEADER = 14;
constexpr uint8_t CPU_CODE_ASK_KIT = 21;
constexpr uint32_t ALIGN = 8;


// The pool buffer whose receive buffer starts at `buffer`.
void *poolBufferOf_f(uint8_t *buffer)
{
    return buffer - SWMX_RX_BUFFER_OFFSET;
}

uint8_t *bufferOf_f(kitSwDescT *desc)
{
    uintptr_t address = 0;
    if (pssVekOsPhysToVirt(SwitchKitDescWordGet(desc->hwDesc, 2), &address) != GT_OK)
        return nullptr;
    return reinterpret_cast<uint8_t *>(address);
}

// Gives the packet's descriptors back to the engine with the buffers they hold.
void allGivenBack_f(kitRxQueueCtrlT *control, kitSwDescT *first, uint32_t count)
{
    kitSwDescT *desc = first;
    for (uint32_t i = 0; i < count && desc != nullptr; ++i, desc = desc->next) {
        desc->word0 = GIVEN_BACK;
        SwitchKitDescWordSet(desc->hwDesc, 0, GIVEN_BACK);
        if (control != nullptr)
            ++control->dmaOwnedCount;
    }
}

void debugDump_f(const switchInstanceT *instance, uint8_t device, const kitSwDescT *first, uint32_t cpuCode)
{
    if (instance == nullptr || (instance->debugFlags & SWITCH_DEBUG_DMA) == 0)
        return;
    const uint32_t handle = instance->debugHandle;
    utlPrint(handle, "pssVek_coreRxIntCb - [%u] swRxDesc->rxDesc %x cpuCode %u\r\n", device,
             static_cast<uint32_t>(reinterpret_cast<uintptr_t>(first->hwDesc)), 8u, cpuCode);
    utlPrint(handle, "  word1 %x\r\n", first->word0, 8u);
    utlPrint(handle, "  word2 %x\r\n", first->word1, 8u);
    utlPrint(handle, "  buffPointer %x\r\n", SwitchKitDescWordGet(first->hwDesc, 2), 8u);
    utlPrint(handle, "  nextDescPointer %x\r\n", SwitchKitDescWordGet(first->hwDesc, 3), 8u);
}

// The received packet as the delivery takes it.
struct rxPacketT {
    std::array<uint8_t *, MAX_DESCS> buffers;
    std::array<uint32_t, MAX_DESCS> lengths;
    uint32_t count;
    uint16_t vid;
    uint8_t priority;
};

// Byte `at` of the received data, counted over the buffers.
uint8_t dataByte_f(const rxPacketT &packet, uint32_t at)
{
    for (uint32_t i = 0; i < packet.count; ++i) {
        if (at < packet.lengths[i])
            return packet.buffers[i][SWMX_RX_FRAME_OFFSET + at];
        at -= packet.lengths[i];
    }
    return 0;
}

// The buffers' lengths and the trailer's VLAN id and priority; the
// trailer's bytes come off the last buffers.
void lengthsAndTrailer_f(rxPacketT &packet, uint32_t byteCount, uint32_t bufferSize)
{
    uint32_t left = byteCount;
    for (uint32_t i = 0; i < packet.count; ++i) {
        packet.lengths[i] = left < bufferSize ? left : bufferSize;
        left -= packet.lengths[i];
    }
    const uint32_t trailerAt = byteCount - TRAILER;
    const auto v = static_cast<uint16_t>(dataByte_f(packet, trailerAt + TRAILER_VID_BYTE) << 8 |
                                         dataByte_f(packet, trailerAt + TRAILER_VID_BYTE + 1));
    packet.vid = static_cast<uint16_t>((v >> 3) & 0xFFF);
    packet.priority = static_cast<uint8_t>(v & 7);
    uint32_t cut = TRAILER;
    for (uint32_t i = packet.count; i-- > 0 && cut != 0;) {
        const uint32_t taken = packet.lengths[i] < cut ? packet.lengths[i] : cut;
        packet.lengths[i] -= taken;
        cut -= taken;
    }
}

// New pool buffers for every descriptor of the packet; false (none taken)
// when the pool cannot give them all.
bool freshBuffers_f(std::array<void *, MAX_DESCS> &fresh, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        fresh[i] = monoAppBufferTryGet();
        if (fresh[i] == nullptr) {
            for (uint32_t j = 0; j < i; ++j)
                monoAppBufferFree(fresh[j]);
            return false;
        }
    }
    return true;
}

void rearm_f(kitRxQueueCtrlT *control, kitSwDescT *desc, void *fresh)
{
    ++control->dmaOwnedCount;
    ++switchCountOfBuffersAllocated;
    const uint32_t offset = (control->bufferOffset + ALIGN - 1) / ALIGN * ALIGN;
    uint32_t physical = 0;
    pssVekOsVirtToPhys(reinterpret_cast<uintptr_t>(fresh) + SWMX_RX_BUFFER_OFFSET + offset, &physical);
    SwitchKitDescWordSet(desc->hwDesc, 2, physical);
    desc->word0 = GIVEN_BACK;
    SwitchKitDescWordSet(desc->hwDesc, 0, GIVEN_BACK);
}

// The drop paths: the queue's DMA restarted where it may be.
GT_STATUS dropped_f(switchInstanceT *instance, const kitRxQueueCtrlT *control, uint8_t queue)
{
    if (instance != nullptr && (control == nullptr || control->drain == 0))
        swmxRxSdmaReEnable(instance, queue);
    return GT_OK;
}

// A packet that is no frame for the layer, counted in the receive discards.
GT_STATUS discarded_f(switchInstanceT *instance, const kitRxQueueCtrlT *control, uint8_t queue)
{
    if (instance != nullptr)
        ++instance->cpuPortMib->counter[SWITCH_MIB_RX_DISCARDED];
    return dropped_f(instance, control, queue);
}

GT_STATUS rxPacketTaken_f(const switchKitRxPacketT &packet);

GT_STATUS rxPacketIgnored_f(const switchKitRxPacketT &)
{
    return GT_OK;
}

}  // namespace

GT_STATUS pssVek_coreRxIntCb(kitIntNodeT *node, kitSwDescT *first, uint32_t count)
{
    if (node == nullptr || first == nullptr || count == 0)
        return GT_OK;
    const uint8_t device = node->device;
    const uint8_t queue = node->queue;
    swmxDynT *dyn = swmxDevDyn(device);
    switchInstanceT *instance = dyn != nullptr ? dyn->switchInstPt : nullptr;
    if (dyn != nullptr)
        ++dyn->intrCounters[SWMX_INTR_RX_PACKET];
    kitRxQueueCtrlT *control = nullptr;
    coreRxQueueCtrlGet(device, queue, &control);
    if (monoAppBufferFreeCountGet() < monoAppBufferLevel3Get() + count) {
        if (instance != nullptr)
            ++instance->cpuPortMib->counter[SWITCH_MIB_RX_SKIPPED];
        allGivenBack_f(control, first, count);
        return dropped_f(instance, control, queue);
    }
    const uint32_t word0 = first->word0;
    const auto sourceDevice = static_cast<uint8_t>(word0 >> SWITCHKIT_RX_SOURCE_DEVICE_SHIFT & 0x7F);
    const auto sourcePort = static_cast<uint8_t>(word0 >> SWITCHKIT_RX_SOURCE_PORT_SHIFT & 0x3F);
    const auto cpuCode = static_cast<uint8_t>(word0 >> SWITCHKIT_RX_CPU_CODE_SHIFT & 0xFF);
    const uint32_t bufferSize = first->word1 & SWITCHKIT_RX_BUFFER_SIZE_MASK;
    const uint32_t byteCount = first->word1 >> SWITCHKIT_RX_BYTE_COUNT_SHIFT & 0x3FFF;
    debugDump_f(instance, device, first, cpuCode);
    if (count > MAX_DESCS || SwitchKitReconfiguring() || bufferSize == 0 ||
        (cpuCode == CPU_CODE_ASK_KIT && coreRxCpuCode21Wanted(device, sourceDevice, sourcePort, queue) == 0)) {
        allGivenBack_f(control, first, count);
        return discarded_f(instance, control, queue);
    }
    // A packet without room for a header and the trailer is no frame: it
    // is dropped before its lengths are worked out.
    if (byteCount < MAC_HEADER + TRAILER || byteCount > count * bufferSize) {
        ++pssVekAppRxDrops_g.shortPackets;
        allGivenBack_f(control, first, count);
        return discarded_f(instance, control, queue);
    }
    rxPacketT packet{};
    packet.count = count;
    kitSwDescT *desc = first;
    for (uint32_t i = 0; i < count; ++i, desc = desc->next) {
        packet.buffers[i] = bufferOf_f(desc);
        if (packet.buffers[i] == nullptr) {
            allGivenBack_f(control, first, count);
            return discarded_f(instance, control, queue);
        }
    }
    std::array<void *, MAX_DESCS> fresh{};
    if (!freshBuffers_f(fresh, count)) {
        ++pssVekAppRxDrops_g.noBuffer;
        if (instance != nullptr)
            ++instance->cpuPortMib->counter[SWITCH_MIB_RX_SKIPPED];
        allGivenBack_f(control, first, count);
        return dropped_f(instance, control, queue);
    }
    lengthsAndTrailer_f(packet, byteCount, bufferSize);
    desc = first;
    for (uint32_t i = 0; i < count; ++i, desc = desc->next)
        rearm_f(control, desc, fresh[i]);
    if (packet.count > 1 && packet.lengths[packet.count - 1] == 0) {
        // The last buffer held only trailer bytes.
        if (control->drain == 0 && instance != nullptr)
            swmxRxSdmaReEnable(instance, queue);
        monoAppBufferFree(poolBufferOf_f(packet.buffers[packet.count - 1]));
        --packet.count;
    }
    switchKitRxPacketT delivered{};
    delivered.buffers = packet.buffers.data();
    delivered.lengths = packet.lengths.data();
    delivered.count = packet.count;
    delivered.queue = queue;
    delivered.device = device;
    delivered.sourceDevice = sourceDevice;
    delivered.sourcePort = sourcePort;
    delivered.vid = packet.vid;
    delivered.cpuCode = cpuCode;
    GT_STATUS diverted = GT_OK;
    if (coreCpuPortModeGet() == SWITCHKIT_CPU_PORT_MODE_RELAY && coreDeviceRelays(device) &&
        pssVekAppRxDivert(delivered, bufferSize, &diverted))
        return diverted;
    if (coreRxPacketDeliver(delivered) != GT_OK) {
        // Nothing took it: its buffers go back to the pool.
        for (uint32_t i = 0; i < packet.count; ++i)
            monoAppBufferFree(poolBufferOf_f(packet.buffers[i]));
    }
    return GT_OK;
}

namespace {

GT_STATUS rxPacketTaken_f(const switchKitRxPacketT &packet)
{
    swmxDynT *dyn = swmxDevDyn(packet.sourceDevice);
    if (dyn == nullptr || dyn->switchInstPt == nullptr)
        dyn = swmxDevDyn(packet.device);
    if (dyn == nullptr || dyn->switchInstPt == nullptr || packet.count == 0)
        return GT_NOT_INITIALIZED;
    auto *head = static_cast<switchPktT *>(poolBufferOf_f(packet.buffers[0]));
    switchPktT *previous = nullptr;
    for (uint32_t i = 0; i < packet.count; ++i) {
        auto *record = static_cast<switchPktT *>(poolBufferOf_f(packet.buffers[i]));
        record->data = packet.buffers[i] + SWMX_RX_FRAME_OFFSET;
        record->length = static_cast<uint16_t>(packet.lengths[i]);
        record->nextBuffer = nullptr;
        if (previous != nullptr) {
            previous->nextBuffer = record;
            head->length = static_cast<uint16_t>(head->length + record->length);
        }
        previous = record;
    }
    *switchPktInfo(head) = switchPktInfoT{};
    swmxPktChipT &chip = *swmxPktChip(head);
    chip = swmxPktChipT{};
    chip.vid = packet.vid;
    chip.cpuCode = packet.cpuCode;
    chip.sourcePort = packet.sourcePort;
    chip.sourceDevice = packet.sourceDevice;
    chip.queue = packet.queue;
    chip.marker = SWMX_RX_MARKER;
    utlQueueT *list = swmxRxList(dyn);
    monoAppIntLock();
    utlQueueAppend(list, reinterpret_cast<utlQueueT *>(head));
    ++dyn->switchInstPt->cpuPortMib->counter[SWITCH_MIB_RX_QUEUE_LENGTH];
    monoAppIntUnlock();
    switchWorkSet(SWITCH_WORK_RECEIVE);
    return GT_OK;
}

}  // namespace

GT_STATUS kitRxCpuPacketHook()
{
    pssVekAppRelayHook();
    const GT_STATUS status = coreRxCallbackRegister(0, rxPacketTaken_f);
    if (status != GT_OK)
        return status;
    return coreRxCallbackRegister(1, rxPacketIgnored_f);
}

namespace {

// With every descriptor of the queue back the device's transmit is idle.
void txIdleCheck_f(swmxDynT *dyn, const kitTxQueueCtrlT *control)
{
    if (control->freeCount == control->total && dyn != nullptr) {
        monoAppIntLock();
        dyn->txIdle = 1;
        monoAppIntUnlock();
        switchWorkSet(SWITCH_WORK_TRANSMIT);
    }
}

}  // namespace

GT_STATUS pssVekAppTxEndDispatch(kitIntNodeT *node, kitSwDescT *first, uint32_t count)
{
    // A packet the kit relayed itself (CPU-port mode 2) goes back to the
    // kit; it was never one of the switch layer's packet records.
    if (node != nullptr && first != nullptr && coreCpuPortModeGet() == SWITCHKIT_CPU_PORT_MODE_RELAY &&
        (first->word0 >> SWITCHKIT_TX_COMMAND_SHIFT & 7) == SWITCHKIT_TX_COMMAND_RELAY &&
        coreDeviceRelays(node->device) && first->cookie != nullptr &&
        static_cast<const kitRelayCookieT *>(first->cookie)->marker == SWITCHKIT_RELAY_MARKER) {
        coreRelayTxDone(node->device, node->queue, first, count);
        kitTxQueueCtrlT *control = nullptr;
        if (coreTxQueueCtrlGet(node->device, node->queue, &control) == GT_OK)
            txIdleCheck_f(swmxDevDyn(node->device), control);
        return GT_OK;
    }
    pssVek_coreTxEndIntCbRegular(node, first, count);
    return GT_OK;
}

void pssVek_coreTxEndIntCbRegular(kitIntNodeT *node, kitSwDescT *first, uint32_t count)
{
    if (node == nullptr || first == nullptr)
        return;
    const uint8_t device = node->device;
    swmxDynT *dyn = swmxDevDyn(device);
    const switchInstanceT *instance = dyn != nullptr ? dyn->switchInstPt : nullptr;
    if (instance != nullptr && (instance->debugFlags & SWITCH_DEBUG_DMA) != 0)
        utlPrint(instance->debugHandle, "pssVek_coreTxEndIntCbRegular - descNum %u\r\n", count);
    if (dyn != nullptr)
        ++dyn->intrCounters[SWMX_INTR_TX_PACKET];
    void *cookie = first->cookie;
    if (cookie != nullptr)
        swmxPktChip(static_cast<switchPktT *>(cookie))->txDone = 1;
    kitTxQueueCtrlT *control = nullptr;
    if (coreTxQueueCtrlGet(device, node->queue, &control) != GT_OK)
        return;
    kitSwDescT *desc = first;
    for (uint32_t i = 0; i < count && desc != nullptr; ++i, desc = desc->next)
        SwitchKitDescWordSet(desc->hwDesc, 0, 0);
    control->freeCount += count;
    control->nextToComplete = desc;
    if (instance != nullptr && (instance->debugFlags & SWITCH_DEBUG_DMA) != 0)
        utlPrint(instance->debugHandle, "pssVek_coreTxEndIntCbRegular - free %u total %u\r\n", control->freeCount,
                 control->total);
    txIdleCheck_f(dyn, control);
    coreTxEndNotify(device, node->family, node->cause, cookie, node->queue);
}

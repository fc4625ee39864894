// The CPU DMA of the model: ring set-up at phase 2, frames into the receive
// rings, packets out of the transmit rings, the address-update queue, and
// the default handlers of those causes.
#include "switchkit_sdma.h"

#include <bit>
#include <cstring>
#include <deque>

#include "switchkit_host.h"
#include "switchkit_int.h"
#include "switchkit_intr.h"
#include "switchkit_reg.h"

namespace {

constexpr uint32_t RX_DESCS_LARGEST = 256;
constexpr uint32_t TX_DESCS_LARGEST = 2048;
constexpr uint32_t AU_QUEUE_DEFAULT = 4096;
constexpr uint32_t FRAME_LARGEST = 10240;
constexpr uint32_t RX_PACKET_DESCS_LARGEST = 16;
constexpr uint32_t RX_HELD_FRAMES_LARGEST = 2048;  // per queue
constexpr uint32_t TX_PACKET_BUFFERS_LARGEST = 64;
constexpr uint32_t VLAN_TAG_SIZE = 4;
constexpr uint16_t TPID_8021Q = 0x8100;
constexpr uint32_t MAC_HEADER = 12;

// ---------------------------------------------------------------- byte order and CRC

uint32_t ToLittle(uint32_t value)
{
    return std::endian::native == std::endian::little ? value : __builtin_bswap32(value);
}

constexpr std::array<uint32_t, 256> CrcTableBuild()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> crcTable_f = CrcTableBuild();

// The Ethernet frame check sequence over the bytes.
uint32_t FrameCrc(const uint8_t *bytes, uint32_t length)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (uint32_t i = 0; i < length; ++i)
        crc = crcTable_f[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// ---------------------------------------------------------------- address checks

bool Region(switchKitDmaRegionT *region)
{
    const switchKitHostT &host = SwitchKitHost();
    return host.dmaRegionGet != nullptr && host.physToVirt != nullptr && host.virtToPhys != nullptr &&
           host.dmaRegionGet(region) == GT_OK && region->physicalFirst <= region->physicalLast &&
           region->virtualFirst <= region->virtualLast;
}

// A physical address range inside [first, last]; only then may the host translate it.
bool PhysicalInside(uint32_t physical, uint32_t size, uint32_t first, uint32_t last)
{
    return size != 0 && physical >= first && physical <= last && last - physical >= size - 1;
}

// The virtual address of a descriptor: it must lie in the kit's DMA area.
uint8_t *DescriptorVirtual(const switchKitDmaRegionT &region, uint32_t physical)
{
    uint32_t areaLast = region.physicalFirst + region.kitAreaSize - 1;
    if (physical % 4 != 0 || !PhysicalInside(physical, SWITCHKIT_DESC_SIZE, region.physicalFirst, areaLast))
        return nullptr;
    uintptr_t address = 0;
    if (SwitchKitHost().physToVirt(physical, &address) != GT_OK)
        return nullptr;
    return reinterpret_cast<uint8_t *>(address);
}

// The virtual address of a buffer of `size` bytes: it must lie in the region.
uint8_t *BufferVirtual(const switchKitDmaRegionT &region, uint32_t physical, uint32_t size)
{
    if (!PhysicalInside(physical, size, region.physicalFirst, region.physicalLast))
        return nullptr;
    uintptr_t address = 0;
    if (SwitchKitHost().physToVirt(physical, &address) != GT_OK)
        return nullptr;
    return reinterpret_cast<uint8_t *>(address);
}

bool VirtualToPhysical(const switchKitDmaRegionT &region, const void *pointer, uint32_t size, uint32_t *physical)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    if (size == 0 || address < region.virtualFirst || address > region.virtualLast ||
        region.virtualLast - address < size - 1)
        return false;
    return SwitchKitHost().virtToPhys(address, physical) == GT_OK;
}

// ---------------------------------------------------------------- rings

const switchKitFamilyT *FamilyOf(const kitDevStateT &state)
{
    return SwitchKitFamilyFind(state.record.deviceId);
}

void CauseRaise(const kitDevStateT &state, uint32_t firstCause, uint8_t queue)
{
    SwitchKitCauseRaise(state.record.number, firstCause + queue);
}

// Places queue q's descriptors in the area (each queue's run after the
// one before) and learns their physical addresses.
bool RingPlace(std::vector<kitSwDescT> &descs, uint8_t *area, uint8_t queue, uint32_t perQueue,
               const switchKitDmaRegionT &region)
{
    descs.assign(perQueue, kitSwDescT{});
    for (uint32_t i = 0; i < perQueue; ++i) {
        kitSwDescT &desc = descs[i];
        desc.hwDesc = area + SWITCHKIT_DESC_SIZE * (queue * perQueue + i);
        if (reinterpret_cast<uintptr_t>(desc.hwDesc) % alignof(uint32_t) != 0 ||
            !VirtualToPhysical(region, desc.hwDesc, SWITCHKIT_DESC_SIZE, &desc.physical))
            return false;
    }
    return true;
}

GT_STATUS RxRingsBuild(kitDevStateT &state, const switchKitDmaRegionT &region, const kitPpPhase2ParamsT &params)
{
    uint32_t total = std::min(params.rxDescAreaSize / SWITCHKIT_DESC_SIZE, RX_DESCS_LARGEST);
    uint32_t perQueue = total / SWITCHKIT_CPU_QUEUES;
    if (params.rxDescArea == nullptr || perQueue == 0)
        return GT_BAD_PARAM;
    uint32_t bufferSize = kitDevModel().rxBufferSize;
    auto *area = static_cast<uint8_t *>(params.rxDescArea);
    for (uint8_t q = 0; q < SWITCHKIT_CPU_QUEUES; ++q) {
        kitDevRxRingT &ring = state.rx[q];
        if (!RingPlace(ring.descs, area, q, perQueue, region))
            return GT_FAIL;
        for (uint32_t i = 0; i < perQueue; ++i) {
            kitSwDescT &desc = ring.descs[i];
            uint32_t buffer = 0;
            uintptr_t virtualBuffer = params.rxBufferAlloc != nullptr ? params.rxBufferAlloc() : 0;
            bool armed = virtualBuffer != 0 &&
                         VirtualToPhysical(region, reinterpret_cast<void *>(virtualBuffer),
                                           bufferSize + SWITCHKIT_RX_DATA_OFFSET, &buffer);
            desc.next = i + 1 < perQueue ? &ring.descs[i + 1] : nullptr;
            desc.word0 = armed ? SWITCHKIT_DESC_OWNED | SWITCHKIT_DESC_GIVEN_BACK : 0;
            desc.word1 = bufferSize & SWITCHKIT_RX_BUFFER_SIZE_MASK;
            SwitchKitDescWordSet(desc.hwDesc, 1, desc.word1);
            SwitchKitDescWordSet(desc.hwDesc, 2, buffer);
            SwitchKitDescWordSet(desc.hwDesc, 3, desc.next != nullptr ? desc.next->physical : 0);
            SwitchKitDescWordSet(desc.hwDesc, 0, desc.word0);
            if (armed)
                ++ring.control.dmaOwnedCount;
        }
        ring.control.first = ring.descs.data();
        ring.control.next = ring.descs.data();
        ring.control.total = perQueue;
        ring.lastFilled = 0;
        hwPpWriteRam(state.record.number, SwitchKitRegAddr().rxCurrentDesc[q], 1, &ring.descs[0].physical);
    }
    state.rxQueueEnabled.store(0xFF);
    return GT_OK;
}

GT_STATUS TxRingsBuild(kitDevStateT &state, const switchKitDmaRegionT &region, const kitPpPhase2ParamsT &params)
{
    uint32_t total = std::min(params.txDescAreaSize / SWITCHKIT_DESC_SIZE, TX_DESCS_LARGEST);
    uint32_t perQueue = total / SWITCHKIT_CPU_QUEUES;
    if (params.txDescArea == nullptr || perQueue == 0)
        return GT_BAD_PARAM;
    auto *area = static_cast<uint8_t *>(params.txDescArea);
    for (uint8_t q = 0; q < SWITCHKIT_CPU_QUEUES; ++q) {
        kitDevTxRingT &ring = state.tx[q];
        if (!RingPlace(ring.descs, area, q, perQueue, region))
            return GT_FAIL;
        for (uint32_t i = 0; i < perQueue; ++i) {
            kitSwDescT &desc = ring.descs[i];
            desc.next = &ring.descs[(i + 1) % perQueue];
            for (uint32_t word = 0; word < 3; ++word)
                SwitchKitDescWordSet(desc.hwDesc, word, 0);
            SwitchKitDescWordSet(desc.hwDesc, 3, desc.next->physical);
        }
        ring.control = {ring.descs.data(), ring.descs.data(), perQueue, perQueue, ring.descs.data()};
        hwPpWriteRam(state.record.number, SwitchKitRegAddr().txCurrentDesc[q], 1, &ring.descs[0].physical);
    }
    state.txQueueEnabled.store(0xFF);
    state.txFrame.assign(FRAME_LARGEST, 0);
    return GT_OK;
}

// ---------------------------------------------------------------- receive

// The frame as the CPU gets it: tagged (the tag put in when the data path
// left it out), then the CRC and the 8-byte trailer. Answers its length, 0
// when it does not fit.
uint32_t RxFrameCompose(const switchKitCpuFrameT &frame, uint8_t *out, uint32_t room)
{
    bool tagged = frame.length >= MAC_HEADER + 2 && frame.data[MAC_HEADER] == (TPID_8021Q >> 8) &&
                  frame.data[MAC_HEADER + 1] == (TPID_8021Q & 0xFF);
    if (frame.length < MAC_HEADER)
        return 0;
    uint32_t taggedLength = frame.length + (tagged ? 0 : VLAN_TAG_SIZE);
    uint32_t total = taggedLength + SWITCHKIT_RX_CRC_SIZE + SWITCHKIT_RX_TRAILER_SIZE;
    if (total > room)
        return 0;
    if (tagged) {
        std::memcpy(out, frame.data, frame.length);
    } else {
        uint16_t tci = static_cast<uint16_t>((frame.priority & 7) << 13 | (frame.vid & 0xFFF));
        std::memcpy(out, frame.data, MAC_HEADER);
        out[MAC_HEADER] = TPID_8021Q >> 8;
        out[MAC_HEADER + 1] = TPID_8021Q & 0xFF;
        out[MAC_HEADER + 2] = static_cast<uint8_t>(tci >> 8);
        out[MAC_HEADER + 3] = static_cast<uint8_t>(tci);
        std::memcpy(out + MAC_HEADER + VLAN_TAG_SIZE, frame.data + MAC_HEADER, frame.length - MAC_HEADER);
    }
    uint32_t crc = FrameCrc(out, taggedLength);
    for (uint32_t i = 0; i < SWITCHKIT_RX_CRC_SIZE; ++i)
        out[taggedLength + i] = static_cast<uint8_t>(crc >> (8 * i));
    uint8_t *trailer = out + taggedLength + SWITCHKIT_RX_CRC_SIZE;
    std::memset(trailer, 0, SWITCHKIT_RX_TRAILER_SIZE);
    uint16_t vidPriority = static_cast<uint16_t>((frame.vid & 0xFFF) << 3 | (frame.priority & 7));
    trailer[5] = static_cast<uint8_t>(vidPriority >> 8);
    trailer[6] = static_cast<uint8_t>(vidPriority);
    return total;
}

GT_STATUS RxResourceError(kitDevStateT &state, uint8_t queue, bool badAddress)
{
    state.cpu.rxResourceErrors.fetch_add(1);
    if (badAddress)
        state.cpu.rxBadAddresses.fetch_add(1);
    SwitchKitCounterAdd(state.record.number, SwitchKitRegAddr().sdmaRxResourceErrors[queue], 1);
    if (const switchKitFamilyT *family = FamilyOf(state))
        CauseRaise(state, family->rxErrorCause, queue);
    return GT_NO_RESOURCE;
}

// One withheld descriptor used up; false when none is withheld.
bool RxWithheldTake(kitDevStateT &state)
{
    uint32_t left = state.rxWithheld.load();
    while (left != 0 && !state.rxWithheld.compare_exchange_weak(left, left - 1)) {
    }
    return left != 0;
}

// What a frame found on its ring.
enum class ringOutcomeT { written, full, dropped };

// Writes the composed frame into the owned descriptors from the queue's
// current one on: full when the engine meets a descriptor the CPU has not
// given back yet (the frame waits in the device), dropped (counted as a
// resource error) when the ring cannot take it at all.
// The queue's current descriptor. An engine that stopped at the open end
// of the chain (the last descriptor it filled linked to none) takes up the
// descriptor the CPU has linked there since, at once: the CPU may take
// that last descriptor back and relink it later, and the link with it.
uint32_t EngineCurrent(kitDevStateT &state, const switchKitDmaRegionT &region, uint8_t queue)
{
    const uint8_t device = state.record.number;
    const uint32_t currentRegister = SwitchKitRegAddr().rxCurrentDesc[queue];
    uint32_t current = 0;
    hwPpReadRam(device, currentRegister, 1, &current);
    kitDevRxRingT &ring = state.rx[queue];
    if (current != 0 || ring.lastFilled == 0)
        return current;
    if (const uint8_t *tail = DescriptorVirtual(region, ring.lastFilled))
        current = SwitchKitDescWordGet(tail, 3);
    if (current != 0)
        hwPpWriteRam(device, currentRegister, 1, &current);
    return current;
}

ringOutcomeT RingWrite(kitDevStateT &state, const switchKitDmaRegionT &region, uint8_t queue,
                       const uint8_t *composed, uint32_t total, uint32_t status)
{
    const uint8_t device = state.record.number;
    const uint32_t currentRegister = SwitchKitRegAddr().rxCurrentDesc[queue];
    const uint32_t current = EngineCurrent(state, region, queue);
    kitDevRxRingT &ring = state.rx[queue];
    // Take owned descriptors until their buffers (each of the size its
    // descriptor gives) hold the frame.
    std::array<uint8_t *, RX_PACKET_DESCS_LARGEST> descs{};
    std::array<uint8_t *, RX_PACKET_DESCS_LARGEST> buffers{};
    std::array<uint32_t, RX_PACKET_DESCS_LARGEST> sizes{};
    uint32_t needed = 0;
    uint32_t room = 0;
    uint32_t next = current;
    uint32_t lastPhysical = 0;
    while (room < total) {
        // The open end of the chain: the CPU links the next descriptor later.
        if (next == 0)
            return ringOutcomeT::full;
        if (needed == descs.size()) {
            RxResourceError(state, queue, false);
            return ringOutcomeT::dropped;
        }
        uint8_t *desc = DescriptorVirtual(region, next);
        if (desc == nullptr) {
            RxResourceError(state, queue, true);
            return ringOutcomeT::dropped;
        }
        if (RxWithheldTake(state)) {
            RxResourceError(state, queue, false);  // the descriptor itself stays as it is
            return ringOutcomeT::dropped;
        }
        uint32_t word0 = SwitchKitDescWordGet(desc, 0);
        uint32_t size = SwitchKitDescWordGet(desc, 1) & SWITCHKIT_RX_BUFFER_SIZE_MASK;
        if ((word0 & SWITCHKIT_DESC_OWNED) == 0 && size != 0)
            return ringOutcomeT::full;
        if (size == 0) {
            // The engine stops here: the descriptor that gives its buffer no room carries the error.
            std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t *>(desc))
                .fetch_or(ToLittle(SWITCHKIT_DESC_RESOURCE_ERROR), std::memory_order_acq_rel);
            RxResourceError(state, queue, false);
            return ringOutcomeT::dropped;
        }
        uint8_t *buffer = BufferVirtual(region, SwitchKitDescWordGet(desc, 2), size + SWITCHKIT_RX_DATA_OFFSET);
        if (buffer == nullptr) {
            RxResourceError(state, queue, true);
            return ringOutcomeT::dropped;
        }
        descs[needed] = desc;
        buffers[needed] = buffer;
        sizes[needed] = size;
        ++needed;
        room += size;
        lastPhysical = next;
        next = SwitchKitDescWordGet(desc, 3);
    }
    uint32_t offset = 0;
    for (uint32_t i = 0; i < needed; ++i) {
        uint32_t chunk = std::min(sizes[i], total - offset);
        std::memcpy(buffers[i] + SWITCHKIT_RX_DATA_OFFSET, composed + offset, chunk);
        offset += chunk;
        uint32_t word1 = SwitchKitDescWordGet(descs[i], 1) & SWITCHKIT_RX_BUFFER_SIZE_MASK;
        SwitchKitDescWordSet(descs[i], 1, word1 | (total & 0x3FFF) << SWITCHKIT_RX_BYTE_COUNT_SHIFT);
        uint32_t word0 = status | (i == 0 ? SWITCHKIT_DESC_FIRST : 0) | (i + 1 == needed ? SWITCHKIT_DESC_LAST : 0);
        SwitchKitDescWordSet(descs[i], 0, word0);
    }
    hwPpWriteRam(device, currentRegister, 1, &next);
    ring.lastFilled = lastPhysical;
    SwitchKitCounterAdd(device, SwitchKitRegAddr().sdmaRxPkts[queue], 1);
    SwitchKitCounterAdd(device, SwitchKitRegAddr().sdmaRxOctets[queue], total);
    state.cpu.rxDelivered.fetch_add(1);
    if (const switchKitFamilyT *family = FamilyOf(state))
        CauseRaise(state, family->rxCause, queue);
    return ringOutcomeT::written;
}

// Frames for the CPU that met a full ring wait in the device's memory, in
// arrival order, until the CPU gives descriptors back; each queue holds at
// most RX_HELD_FRAMES_LARGEST.
struct heldFrameT {
    std::vector<uint8_t> bytes;  // as composed for the ring
    uint32_t status;             // word 0 of its descriptors
};
std::array<std::array<std::deque<heldFrameT>, SWITCHKIT_CPU_QUEUES>, SWITCHKIT_DEVICE_SLOTS> held_f;
std::array<std::atomic<uint32_t>, SWITCHKIT_DEVICE_SLOTS> heldCount_f{};  // frames that waited so far
std::array<std::atomic<uint32_t>, SWITCHKIT_DEVICE_SLOTS> waitingCount_f{};  // waiting now

// Moves the queue's waiting frames onto its ring while it takes them (the
// ring's lock held): false when some still wait.
bool HeldDrain(kitDevStateT &state, const switchKitDmaRegionT &region, uint8_t queue)
{
    std::deque<heldFrameT> &waiting = held_f[state.record.number][queue];
    while (!waiting.empty()) {
        const heldFrameT &frame = waiting.front();
        ringOutcomeT outcome = RingWrite(state, region, queue, frame.bytes.data(),
                                         static_cast<uint32_t>(frame.bytes.size()), frame.status);
        if (outcome == ringOutcomeT::full)
            return false;
        waiting.pop_front();
        waitingCount_f[state.record.number].fetch_sub(1);
    }
    return true;
}

GT_STATUS CpuFrameDeliver(const switchKitCpuFrameT &frame)
{
    kitDevStateT *state = kitDevState(frame.device);
    if (state == nullptr || frame.data == nullptr)
        return GT_BAD_PARAM;
    uint8_t queue = frame.queue & (SWITCHKIT_CPU_QUEUES - 1);
    if (kitDevModel().reconfiguring.load()) {
        state->cpu.rxReconfiguring.fetch_add(1);
        return GT_FAIL;
    }
    switchKitDmaRegionT region{};
    if (!Region(&region))
        return RxResourceError(*state, queue, true);
    std::array<uint8_t, FRAME_LARGEST + 32> composed;
    uint32_t total = RxFrameCompose(frame, composed.data(), composed.size());
    if (total == 0)
        return GT_BAD_PARAM;
    uint32_t status = static_cast<uint32_t>(queue) << SWITCHKIT_RX_CLASS_SHIFT |
                      static_cast<uint32_t>(frame.device & 0x7F) << SWITCHKIT_RX_SOURCE_DEVICE_SHIFT |
                      static_cast<uint32_t>(frame.sourcePort & 0x3F) << SWITCHKIT_RX_SOURCE_PORT_SHIFT |
                      static_cast<uint32_t>(frame.cpuCode) << SWITCHKIT_RX_CPU_CODE_SHIFT;
    std::lock_guard guard(state->rxLock);
    // A stopped queue keeps its frames too: the CPU stops it to relink its
    // chain or to recover it, and starts it again.
    bool enabled = (state->rxQueueEnabled.load() & (1u << queue)) != 0;
    if (!enabled)
        state->cpu.rxQueueDisabled.fetch_add(1);
    if (enabled && HeldDrain(*state, region, queue)) {
        ringOutcomeT outcome = RingWrite(*state, region, queue, composed.data(), total, status);
        if (outcome != ringOutcomeT::full)
            return outcome == ringOutcomeT::written ? GT_OK : GT_NO_RESOURCE;
    }
    std::deque<heldFrameT> &waiting = held_f[frame.device][queue];
    if (waiting.size() >= RX_HELD_FRAMES_LARGEST)
        return RxResourceError(*state, queue, false);
    waiting.push_back({std::vector<uint8_t>(composed.data(), composed.data() + total), status});
    heldCount_f[frame.device].fetch_add(1);
    waitingCount_f[frame.device].fetch_add(1);
    return GT_OK;
}

// ---------------------------------------------------------------- address updates

GT_STATUS AuMessagePush(const switchKitAuMessageT &message)
{
    kitDevStateT *state = kitDevState(message.device);
    if (state == nullptr)
        return GT_BAD_PARAM;
    if (kitDevModel().reconfiguring.load()) {
        state->cpu.auReconfiguring.fetch_add(1);
        return GT_FAIL;
    }
    kitDevAuQueueT &queue = state->au;
    uint32_t size = static_cast<uint32_t>(queue.slots.size());
    uint32_t tail = queue.tail.load(std::memory_order_relaxed);
    if (size == 0 || tail - queue.head.load(std::memory_order_acquire) >= size) {
        state->cpu.auDropped.fetch_add(1);
        return GT_NO_RESOURCE;
    }
    queue.slots[tail % size] = message;
    queue.tail.store(tail + 1, std::memory_order_release);
    state->cpu.auQueued.fetch_add(1);
    if (const switchKitFamilyT *family = FamilyOf(*state))
        SwitchKitCauseRaise(message.device, family->auCause);
    return GT_OK;
}

uint32_t AuWaiting(const kitDevStateT &state)
{
    return state.au.tail.load(std::memory_order_acquire) - state.au.head.load(std::memory_order_acquire);
}

void CauseRaiseSide(uint8_t device, uint32_t cause)
{
    SwitchKitCauseRaise(device, cause);
}

constexpr switchKitDeviceSideT deviceSide_f = {CpuFrameDeliver, AuMessagePush, CauseRaiseSide};

}  // namespace

uint32_t SwitchKitDescWordGet(const void *descriptor, uint32_t word)
{
    auto *words = static_cast<uint32_t *>(const_cast<void *>(descriptor));
    // Word 0 hands a descriptor between the engine and the CPU: acquire.
    std::memory_order order = word == 0 ? std::memory_order_acquire : std::memory_order_relaxed;
    return ToLittle(std::atomic_ref<uint32_t>(words[word]).load(order));
}

void SwitchKitDescWordSet(void *descriptor, uint32_t word, uint32_t value)
{
    auto *words = static_cast<uint32_t *>(descriptor);
    std::memory_order order = word == 0 ? std::memory_order_release : std::memory_order_relaxed;
    std::atomic_ref<uint32_t>(words[word]).store(ToLittle(value), order);
}

GT_STATUS SwitchKitSdmaBuild(uint8_t device, const kitPpPhase2ParamsT &params)
{
    kitDevStateT *state = kitDevState(device);
    if (state == nullptr)
        return GT_BAD_PARAM;
    switchKitDmaRegionT region{};
    if (!Region(&region))
        return GT_NOT_INITIALIZED;
    std::scoped_lock guard(state->rxLock, state->txLock);
    for (std::deque<heldFrameT> &waiting : held_f[device])
        waiting.clear();
    waitingCount_f[device].store(0);
    GT_STATUS status = RxRingsBuild(*state, region, params);
    if (status == GT_OK)
        status = TxRingsBuild(*state, region, params);
    if (status != GT_OK)
        return status;
    state->au.slots.assign(params.auQueueSize != 0 ? params.auQueueSize : AU_QUEUE_DEFAULT, switchKitAuMessageT{});
    state->au.head.store(0);
    state->au.tail.store(0);
    return GT_OK;
}

GT_STATUS coreRxQueueCtrlGet(uint8_t device, uint8_t queue, kitRxQueueCtrlT **control)
{
    kitDevStateT *state = kitDevState(device);
    if (state == nullptr || queue >= SWITCHKIT_CPU_QUEUES || control == nullptr || state->rx[queue].descs.empty())
        return GT_BAD_PARAM;
    *control = &state->rx[queue].control;
    return GT_OK;
}

GT_STATUS coreRxQueueResume(uint8_t device, uint8_t queue)
{
    kitDevStateT *state = kitDevState(device);
    if (state == nullptr || queue >= SWITCHKIT_CPU_QUEUES)
        return GT_BAD_PARAM;
    std::lock_guard guard(state->rxLock);
    if ((state->rxQueueEnabled.load() & (1u << queue)) == 0 || state->rx[queue].descs.empty())
        return GT_OK;
    switchKitDmaRegionT region{};
    if (!Region(&region))
        return GT_NOT_INITIALIZED;
    EngineCurrent(*state, region, queue);
    HeldDrain(*state, region, queue);
    return GT_OK;
}

GT_STATUS coreTxQueueCtrlGet(uint8_t device, uint8_t queue, kitTxQueueCtrlT **control)
{
    kitDevStateT *state = kitDevState(device);
    if (state == nullptr || queue >= SWITCHKIT_CPU_QUEUES || control == nullptr || state->tx[queue].descs.empty())
        return GT_BAD_PARAM;
    *control = &state->tx[queue].control;
    return GT_OK;
}

GT_STATUS coreTxPacketSend(const kitTxParamsT &params, uint8_t *const *buffers, const uint32_t *lengths,
                           uint32_t count)
{
    kitDevStateT *state = kitDevState(params.device);
    if (state == nullptr || buffers == nullptr || lengths == nullptr || count == 0 ||
        count > TX_PACKET_BUFFERS_LARGEST)
        return GT_BAD_PARAM;
    uint8_t queue = (params.flags >> SWITCHKIT_TX_CLASS_SHIFT) & (SWITCHKIT_CPU_QUEUES - 1);
    switchKitDmaRegionT region{};
    if (!Region(&region))
        return GT_NOT_INITIALIZED;
    std::array<uint32_t, TX_PACKET_BUFFERS_LARGEST> physical{};
    uint32_t total = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (lengths[i] == 0 || lengths[i] > FRAME_LARGEST - total ||
            !VirtualToPhysical(region, buffers[i], lengths[i], &physical[i]))
            return GT_BAD_PARAM;
        total += lengths[i];
    }
    std::lock_guard guard(state->txLock);
    kitDevTxRingT &ring = state->tx[queue];
    if (ring.descs.empty() || (state->txQueueEnabled.load() & (1u << queue)) == 0)
        return GT_NOT_INITIALIZED;
    if (ring.control.freeCount < count)
        return GT_NO_RESOURCE;
    kitSwDescT *first = ring.control.nextFree;
    kitSwDescT *desc = first;
    for (uint32_t i = 0; i < count; ++i, desc = desc->next) {
        uint32_t word0 = SWITCHKIT_DESC_OWNED | (i == 0 ? SWITCHKIT_DESC_FIRST : 0) |
                         (i + 1 == count ? SWITCHKIT_DESC_LAST : 0) |
                         static_cast<uint32_t>(params.command & 7) << SWITCHKIT_TX_COMMAND_SHIFT;
        SwitchKitDescWordSet(desc->hwDesc, 1, lengths[i]);
        SwitchKitDescWordSet(desc->hwDesc, 2, physical[i]);
        SwitchKitDescWordSet(desc->hwDesc, 0, word0);
        desc->word0 = word0;
        desc->word1 = lengths[i];
        desc->cookie = i == 0 ? params.cookie : nullptr;
    }
    ring.control.nextFree = desc;
    ring.control.freeCount -= count;

    // The engine: gathers the buffers, hands the frame on, gives the
    // descriptors back.
    uint32_t offset = 0;
    for (uint32_t i = 0; i < count; ++i) {
        std::memcpy(state->txFrame.data() + offset, buffers[i], lengths[i]);
        offset += lengths[i];
    }
    switchKitTxTargetT target{params.usePortMask, params.port, params.memberMask, params.taggedMask, params.vid,
                              queue};
    if (kitDevModel().transmit != nullptr && params.command != SWITCHKIT_TX_COMMAND_RELAY)
        kitDevModel().transmit(params.device, state->txFrame.data(), total, target);
    desc = first;
    for (uint32_t i = 0; i < count; ++i, desc = desc->next)
        SwitchKitDescWordSet(desc->hwDesc, 0, desc->word0 & ~SWITCHKIT_DESC_OWNED);
    hwPpWriteRam(params.device, SwitchKitRegAddr().txCurrentDesc[queue], 1, &desc->physical);
    SwitchKitCounterAdd(params.device, SwitchKitRegAddr().sdmaTxPkts[queue], 1);
    state->cpu.txSent.fetch_add(1);
    if (const switchKitFamilyT *family = FamilyOf(*state))
        CauseRaise(*state, family->txCause, queue);
    return GT_OK;
}

GT_STATUS coreTxEndNotify(uint8_t device, uint32_t family, uint32_t cause, void *cookie, uint8_t queue)
{
    (void)family;
    (void)cause;
    kitDevStateT *state = kitDevState(device);
    if (state == nullptr || queue >= SWITCHKIT_CPU_QUEUES)
        return GT_BAD_PARAM;
    std::lock_guard guard(state->txLock);
    for (kitSwDescT &desc : state->tx[queue].descs)
        if (cookie != nullptr && desc.cookie == cookie) {
            desc.cookie = nullptr;
            return GT_OK;
        }
    return GT_NOT_FOUND;
}

GT_STATUS coreAuMsgGet(uint8_t device, switchKitAuMessageT *message)
{
    kitDevStateT *state = kitDevState(device);
    if (state == nullptr || message == nullptr)
        return GT_BAD_PARAM;
    kitDevAuQueueT &queue = state->au;
    uint32_t head = queue.head.load(std::memory_order_relaxed);
    if (queue.slots.empty() || head == queue.tail.load(std::memory_order_acquire))
        return GT_NO_MORE;
    *message = queue.slots[head % queue.slots.size()];
    queue.head.store(head + 1, std::memory_order_release);
    return GT_OK;
}

switchKitCpuCountersT SwitchKitCpuCountersGet(uint8_t device)
{
    const kitDevStateT *state = kitDevState(device);
    if (state == nullptr)
        return {};
    const kitDevCpuCountersT &c = state->cpu;
    return {c.rxDelivered.load(),     c.rxResourceErrors.load(),   c.rxBadAddresses.load(),
            c.rxQueueDisabled.load(), c.rxReconfiguring.load(),    heldCount_f[device].load(),
            waitingCount_f[device].load(), c.txSent.load(),        c.auQueued.load(),
            c.auDropped.load(),       c.auReconfiguring.load()};
}

GT_STATUS SwitchKitRxDescriptorsWithhold(uint8_t device, uint32_t count)
{
    kitDevStateT *state = kitDevState(device);
    if (state == nullptr)
        return GT_BAD_PARAM;
    state->rxWithheld.store(count);
    return GT_OK;
}

const switchKitDeviceSideT *SwitchKitDeviceSideGet()
{
    return &deviceSide_f;
}

void SwitchKitDevTransmitRoutineSet(switchKitTransmitRoutineT routine)
{
    kitDevModel().transmit = routine;
}

// ---------------------------------------------------------------- default handlers

GT_STATUS coreIntAuHandler(kitIntNodeT *node)
{
    kitDevStateT *state = node != nullptr ? kitDevState(node->device) : nullptr;
    if (state == nullptr)
        return GT_BAD_PARAM;
    uint32_t waiting = AuWaiting(*state);
    if (waiting == 0 || node->auCallback == nullptr)
        return GT_OK;
    std::array<uint32_t, 4> out{};
    node->auCallback(node, out.data());
    uint32_t left = AuWaiting(*state);
    // A callback that took nothing would be called for ever.
    return left != 0 && left < waiting ? SWITCHKIT_AGAIN : GT_OK;
}

GT_STATUS coreIntTxHandler(kitIntNodeT *node)
{
    kitDevStateT *state = node != nullptr ? kitDevState(node->device) : nullptr;
    if (state == nullptr || node->queue >= SWITCHKIT_CPU_QUEUES || state->tx[node->queue].descs.empty())
        return GT_BAD_PARAM;
    kitTxQueueCtrlT &control = state->tx[node->queue].control;
    kitSwDescT *first = control.nextToComplete;
    uint32_t word0 = SwitchKitDescWordGet(first->hwDesc, 0);
    if ((word0 & SWITCHKIT_DESC_OWNED) != 0 || (word0 & SWITCHKIT_DESC_FIRST) == 0)
        return GT_OK;
    uint32_t count = 1;
    for (kitSwDescT *d = first; (SwitchKitDescWordGet(d->hwDesc, 0) & SWITCHKIT_DESC_LAST) == 0 &&
                                count < control.total;
         d = d->next)
        ++count;
    if (node->descCallback != nullptr) {
        node->descCallback(node, first, count);
        return control.nextToComplete != first ? SWITCHKIT_AGAIN : GT_OK;
    }
    // No callback: the kit completes the packet itself.
    kitSwDescT *d = first;
    for (uint32_t i = 0; i < count; ++i, d = d->next) {
        SwitchKitDescWordSet(d->hwDesc, 0, 0);
        d->cookie = nullptr;
    }
    control.nextToComplete = d;
    control.freeCount += count;
    return SWITCHKIT_AGAIN;
}

GT_STATUS coreIntRxHandler(kitIntNodeT *node)
{
    kitDevStateT *state = node != nullptr ? kitDevState(node->device) : nullptr;
    if (state == nullptr || node->queue >= SWITCHKIT_CPU_QUEUES || state->rx[node->queue].descs.empty())
        return GT_BAD_PARAM;
    kitRxQueueCtrlT &control = state->rx[node->queue].control;
    kitSwDescT *first = control.next;
    uint32_t count = 0;
    kitSwDescT *d = first;
    while (d != nullptr && count < RX_PACKET_DESCS_LARGEST) {
        d->word0 = SwitchKitDescWordGet(d->hwDesc, 0);
        d->word1 = SwitchKitDescWordGet(d->hwDesc, 1);
        if ((d->word0 & SWITCHKIT_DESC_OWNED) != 0 || (count == 0 && (d->word0 & SWITCHKIT_DESC_FIRST) == 0))
            return GT_OK;
        ++count;
        if ((d->word0 & SWITCHKIT_DESC_LAST) != 0)
            break;
        d = d->next;
    }
    if (d == nullptr || count == RX_PACKET_DESCS_LARGEST)
        return GT_OK;
    control.next = d->next != nullptr ? d->next : control.first;
    control.dmaOwnedCount -= std::min(control.dmaOwnedCount, count);
    if (node->descCallback != nullptr)
        return node->descCallback(node, first, count) == GT_OK ? SWITCHKIT_AGAIN : GT_OK;
    // No callback: the descriptors go straight back to the engine, which
    // takes any frames waiting for them.
    d = first;
    for (uint32_t i = 0; i < count; ++i, d = d->next) {
        d->word0 = SWITCHKIT_DESC_OWNED | SWITCHKIT_DESC_GIVEN_BACK;
        SwitchKitDescWordSet(d->hwDesc, 0, d->word0);
        ++control.dmaOwnedCount;
    }
    coreRxQueueResume(node->device, node->queue);
    return SWITCHKIT_AGAIN;
}

// ---------------------------------------------------------------- receive delivery

namespace {

std::atomic<bool> cpuCode21Wanted_f{false};

}  // namespace

GT_STATUS coreRxPacketDeliver(const switchKitRxPacketT &packet)
{
    if (packet.buffers == nullptr || packet.lengths == nullptr || packet.count == 0)
        return GT_BAD_PARAM;
    const switchKitHostT &host = SwitchKitHost();
    if (host.rxCallback[0] == nullptr)
        return GT_NOT_INITIALIZED;
    return host.rxCallback[0](packet);
}

uint32_t coreRxCpuCode21Wanted(uint8_t device, uint8_t sourceDevice, uint8_t sourcePort, uint8_t queue)
{
    (void)device;
    (void)sourceDevice;
    (void)sourcePort;
    (void)queue;
    return cpuCode21Wanted_f.load() ? 1 : 0;
}

void SwitchKitCpuCode21WantedSet(bool wanted)
{
    cpuCode21Wanted_f.store(wanted);
}

// How the data path runs: the devices and their state, the seam routines
// the port attachments and the device side call, the per-device threads
// and the ageing timer, or step mode on a virtual clock.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>

#include "switchkit_fdb.h"
#include "switchkit_ipmc.h"
#include "switchkit_mcgroupint.h"
#include "switchkit_policyint.h"
#include "switchkit_routeint.h"
#include "switchkit_pathint.h"
#include "switchkit_test.h"
#include "switchkit_trunk.h"
#include "switchkit_vlan.h"

namespace {

constexpr uint32_t RUN_BUDGET = 64;
constexpr uint32_t MC_DROP_EVENTS = static_cast<uint32_t>(switchKitMacCounterT::DropEvents);
constexpr uint32_t MC_OVERSIZE = static_cast<uint32_t>(switchKitMacCounterT::OversizePkts);

skGlobalT global_f;
std::array<std::atomic<skDeviceT *>, SWITCHKIT_MAX_DEVICES> devices_f{};
std::atomic<const switchKitDeviceSideT *> side_f{nullptr};

// Start, stop and device creation, one at a time.
std::mutex runLock_f;
std::atomic<bool> threaded_f{false};
std::atomic<bool> running_f{false};
std::thread timer_f;
std::mutex timerLock_f;
std::condition_variable timerWake_f;
std::chrono::steady_clock::time_point epoch_f = std::chrono::steady_clock::now();
std::atomic<uint64_t> virtualNow_f{0};
std::atomic<uint64_t> nextSweep_f{300000};
// The CPU transmit item of step mode.
std::mutex stepTransmitLock_f;
skItemT stepTransmit_f;

uint64_t agingPeriodMs()
{
    return uint64_t{global_f.agingSeconds.load()} * 1000;
}

void globalReset()
{
    global_f.initialised.store(false);
    global_f.vidRange.store(SWITCHKIT_VLAN_ENTRIES);
    global_f.controlledLearning.store(false);
    global_f.secureLearning.store(false);
    global_f.staticDelete.store(false);
    global_f.egressFiltering.store(false);
    global_f.stgCount.store(1);
    global_f.agingSeconds.store(300);
    global_f.arpIgmpClass.store(7);
    global_f.controlClass.store(7);
    global_f.forcedCpuCode.store(-1);
    global_f.l4Hash.store(false);
    global_f.nestedVlans.store(false);
    global_f.cpuBroadcastFilter.store(false);
    global_f.privateEdge.store(false);
    global_f.unknownRate.store(0);
    global_f.multicastWithBroadcast.store(false);
    global_f.analyzer.store(0);
}

bool queueWaiting(const skDeviceT &device)
{
    return device.queue.slots[device.queue.head % SK_QUEUE_SLOTS].ready.load();
}

void wakeDevice(skDeviceT &device)
{
    device.wake.fetch_add(1);
    device.wake.notify_one();
}

void deviceThread(skDeviceT *device)
{
    while (running_f.load()) {
        if (skDeviceRun(*device, RUN_BUDGET) != 0) {
            continue;
        }
        uint32_t seen = device->wake.load();
        device->sleeping.store(true);
        if (!queueWaiting(*device) && !device->sweepRequested.load() && running_f.load()) {
            device->wake.wait(seen);
        }
        device->sleeping.store(false);
    }
}

// Asks every device whose ageing is on for its sweep.
void sweepsRequest()
{
    for (auto &slot : devices_f) {
        skDeviceT *device = slot.load();
        if (device != nullptr && !device->agingOff.load()) {
            device->sweepRequested.store(true);
            if (device->sleeping.load()) {
                wakeDevice(*device);
            }
        }
    }
}

void timerThread()
{
    std::unique_lock<std::mutex> guard(timerLock_f);
    while (running_f.load()) {
        uint64_t now = skClockNow();
        uint64_t due = nextSweep_f.load();
        if (now >= due) {
            sweepsRequest();
            nextSweep_f.store(due + agingPeriodMs());
            continue;
        }
        timerWake_f.wait_for(guard, std::chrono::milliseconds(due - now));
    }
}

void threadsStop()
{
    if (!threaded_f.load()) {
        return;
    }
    running_f.store(false);
    {
        std::lock_guard<std::mutex> guard(timerLock_f);
        timerWake_f.notify_all();
    }
    timer_f.join();
    for (auto &slot : devices_f) {
        skDeviceT *device = slot.load();
        if (device != nullptr && device->thread.joinable()) {
            wakeDevice(*device);
            device->thread.join();
        }
    }
    threaded_f.store(false);
}

// Runs every device until none has anything waiting (step mode).
void allRun()
{
    bool busy = true;
    while (busy) {
        busy = false;
        for (auto &slot : devices_f) {
            skDeviceT *device = slot.load();
            if (device != nullptr && skDeviceRun(*device, RUN_BUDGET) != 0) {
                busy = true;
            }
        }
    }
}

}  // namespace

skGlobalT &skGlobal()
{
    return global_f;
}

skDeviceT *skDevice(uint8_t number)
{
    return number < SWITCHKIT_MAX_DEVICES ? devices_f[number].load(std::memory_order_acquire)
                                          : nullptr;
}

skDeviceT *skPortWord(uint32_t portWord, uint8_t *port)
{
    if (portWord & SWITCHKIT_TRUNK_FLAG) {
        return nullptr;
    }
    skDeviceT *device = skDevice(uint8_t((portWord >> 8) & 0xFF));
    uint32_t number = portWord & 0xFF;
    if (device == nullptr || ((portWord >> 8) & 0xFF) >= SWITCHKIT_MAX_DEVICES ||
        number >= device->portCount) {
        return nullptr;
    }
    *port = uint8_t(number);
    return device;
}

const switchKitDeviceSideT *skDeviceSide()
{
    return side_f.load(std::memory_order_acquire);
}

uint64_t skClockNow()
{
    if (!threaded_f.load(std::memory_order_relaxed)) {
        return virtualNow_f.load();
    }
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - epoch_f)
                        .count());
}

void skAgeingRestart()
{
    uint64_t period = agingPeriodMs();
    nextSweep_f.store((skClockNow() / period + 1) * period);
    std::lock_guard<std::mutex> guard(timerLock_f);
    timerWake_f.notify_all();
}

uint32_t skDeviceRun(skDeviceT &device, uint32_t budget)
{
    uint32_t done = 0;
    skQueueT &queue = device.queue;
    while (done < budget) {
        skItemT &item = queue.slots[queue.head % SK_QUEUE_SLOTS];
        if (!item.ready.load(std::memory_order_acquire)) {
            break;
        }
        skPathRunItem(device, item);
        item.ready.store(false, std::memory_order_release);
        queue.head++;
        done++;
    }
    if (device.sweepRequested.exchange(false)) {
        skFdbAgeSweep(device);
        done++;
    }
    return done;
}

GT_STATUS SwitchKitPathDeviceCreate(uint8_t number, uint8_t portCount, uint32_t family)
{
    if (number >= SWITCHKIT_MAX_DEVICES || portCount == 0 || portCount > SWITCHKIT_DROP_PORT) {
        return GT_BAD_PARAM;
    }
    std::lock_guard<std::mutex> guard(runLock_f);
    if (threaded_f.load() && devices_f[number].load() != nullptr) {
        return GT_FAIL;  // its thread is running on it
    }
    skDeviceT *device = devices_f[number].exchange(nullptr);
    delete device;
    device = new skDeviceT;
    device->number = number;
    device->portCount = portCount;
    device->family = family;
    devices_f[number].store(device, std::memory_order_release);
    if (threaded_f.load()) {
        device->thread = std::thread(deviceThread, device);
    }
    return GT_OK;
}

bool SwitchKitPathDeviceExists(uint8_t number)
{
    return skDevice(number) != nullptr;
}

uint8_t SwitchKitPathPortCount(uint8_t number)
{
    const skDeviceT *device = skDevice(number);
    return device != nullptr ? device->portCount : 0;
}

void SwitchKitPathReset()
{
    std::lock_guard<std::mutex> guard(runLock_f);
    threadsStop();
    for (auto &slot : devices_f) {
        delete slot.exchange(nullptr);
    }
    side_f.store(nullptr);
    globalReset();
    skFdbTableReset();
    skMacDbReset();
    skPathFiltersReset();
    skDeferredReset();
    SwitchKitTrunksClear();
    SwitchKitMcGroupsClear();
    skRouteTablesClear();
    skPolicyClear();
    SwitchKitMcRoutesClear();
    SwitchKitFdbDeletedIndexHookSet(nullptr);
    SwitchKitFdbDeferredHookSet(nullptr);
    virtualNow_f.store(0);
    epoch_f = std::chrono::steady_clock::now();
    nextSweep_f.store(agingPeriodMs());
}

void SwitchKitPathKitInitialisedSet(bool initialised)
{
    global_f.initialised.store(initialised);
}

bool SwitchKitPathKitInitialised()
{
    return global_f.initialised.load();
}

GT_STATUS SwitchKitPathFabricEnable(uint8_t number, bool enable)
{
    skDeviceT *device = skDevice(number);
    if (device == nullptr) {
        return GT_BAD_PARAM;
    }
    device->fabric.store(enable);
    return GT_OK;
}

bool SwitchKitPathMemoryRead(uint8_t number, uint32_t address, uint32_t *word)
{
    skDeviceT *device = skDevice(number);
    if (device == nullptr) {
        return false;
    }
    constexpr uint32_t fdbEnd = SWITCHKIT_FDB_BASE + SWITCHKIT_FDB_ENTRIES * SWITCHKIT_FDB_ENTRY_BYTES;
    constexpr uint32_t vlanEnd =
        SWITCHKIT_VLAN_BASE + SWITCHKIT_VLAN_ENTRIES * SWITCHKIT_VLAN_ENTRY_BYTES;
    if (address >= SWITCHKIT_FDB_BASE && address < fdbEnd) {
        uint32_t offset = address - SWITCHKIT_FDB_BASE;
        *word = skFdbWordsAt(offset / SWITCHKIT_FDB_ENTRY_BYTES)[(offset % 16) / 4];
        return true;
    }
    if (address >= SWITCHKIT_VLAN_BASE && address < vlanEnd) {
        uint32_t offset = address - SWITCHKIT_VLAN_BASE;
        std::array<uint32_t, SK_VLAN_WORDS> words;
        skVlanRead(*device, uint16_t(offset / SWITCHKIT_VLAN_ENTRY_BYTES), &words);
        *word = words[(offset % SWITCHKIT_VLAN_ENTRY_BYTES) / 4];
        return true;
    }
    return skGroupMemoryRead(*device, address, word);
}

GT_STATUS SwitchKitPathMacCounterRead(uint8_t number, uint8_t port, uint32_t index, bool clear,
                                      uint64_t *value)
{
    skDeviceT *device = skDevice(number);
    if (device == nullptr || port >= device->portCount || index >= SWITCHKIT_MAC_COUNTERS ||
        value == nullptr) {
        return GT_BAD_PARAM;
    }
    std::atomic<uint64_t> &counter = device->ports[port].mac[index];
    *value = clear ? counter.exchange(0) : counter.load();
    return GT_OK;
}

GT_STATUS SwitchKitPathMacCounterTake(uint8_t number, uint8_t port, uint32_t index, uint32_t *value)
{
    skDeviceT *device = skDevice(number);
    if (device == nullptr || port >= device->portCount || index >= SWITCHKIT_MAC_COUNTERS ||
        value == nullptr) {
        return GT_BAD_PARAM;
    }
    std::atomic<uint64_t> &counter = device->ports[port].mac[index];
    uint64_t now = counter.load();
    uint64_t taken = 0;
    do {
        taken = std::min<uint64_t>(now, UINT32_MAX);
    } while (!counter.compare_exchange_weak(now, now - taken));
    *value = static_cast<uint32_t>(taken);
    return GT_OK;
}

GT_STATUS SwitchKitPathCountersGet(uint8_t number, switchKitPathCountersT *out)
{
    skDeviceT *device = skDevice(number);
    if (device == nullptr || out == nullptr) {
        return GT_BAD_PARAM;
    }
    const skCountersT &c = device->counters;
    *out = {c.framesIn.load(),       c.malformed.load(),  c.oversize.load(),
            c.vlanDropped.load(),    c.ingressFiltered.load(), c.stpDropped.load(),
            c.discarded.load(),      c.trapped.load(),    c.cpuDropped.load(),
            c.auDropped.load(),      c.learnFailed.load(), c.queueFull.load(),
            c.egressDropped.load(),  c.stormDropped.load(), c.policyDropped.load()};
    return GT_OK;
}

GT_STATUS SwitchKitPathIpv4CountsTake(uint8_t number, uint32_t set, switchKitIpv4CountsT *out)
{
    skDeviceT *device = skDevice(number);
    if (device == nullptr || out == nullptr || set > SWITCHKIT_IPV4_DEVICE_COUNTS) {
        return GT_BAD_PARAM;
    }
    skIpv4CountsT &c = device->ipv4[set];
    *out = {c.packets.exchange(0), c.octets.exchange(0), c.discards.exchange(0), c.traps.exchange(0)};
    return GT_OK;
}

void SwitchKitPathTrapClassSet(uint8_t arpIgmpClass, uint8_t controlClass)
{
    global_f.arpIgmpClass.store(arpIgmpClass & 7);
    global_f.controlClass.store(controlClass & 7);
}

GT_STATUS SwitchKitPathPortDefaultClassSet(uint32_t portWord, uint8_t trafficClass)
{
    uint8_t port = 0;
    skDeviceT *device = skPortWord(portWord, &port);
    if (device == nullptr || trafficClass > 7) {
        return GT_BAD_PARAM;
    }
    device->ports[port].defaultClass.store(trafficClass);
    return GT_OK;
}

GT_STATUS SwitchKitPathPortUnknownUnicastFilterSet(uint32_t portWord, bool filter)
{
    uint8_t port = 0;
    skDeviceT *device = skPortWord(portWord, &port);
    if (device == nullptr) {
        return GT_BAD_PARAM;
    }
    device->ports[port].unknownUnicastFilter.store(filter);
    return GT_OK;
}

GT_STATUS SwitchKitPathPortMaxFrameSet(uint32_t portWord, uint32_t bytes)
{
    uint8_t port = 0;
    skDeviceT *device = skPortWord(portWord, &port);
    // A queue slot holds the largest frame with its tag.
    if (device == nullptr || bytes < SK_MIN_FRAME || bytes + 4 > SK_MAX_FRAME) {
        return GT_BAD_PARAM;
    }
    device->ports[port].maxFrame.store(bytes);
    return GT_OK;
}

GT_STATUS SwitchKitPathThreadsStart()
{
    std::lock_guard<std::mutex> guard(runLock_f);
    if (threaded_f.load()) {
        return GT_OK;
    }
    epoch_f = std::chrono::steady_clock::now() - std::chrono::milliseconds(virtualNow_f.load());
    running_f.store(true);
    threaded_f.store(true);
    for (auto &slot : devices_f) {
        skDeviceT *device = slot.load();
        if (device != nullptr) {
            device->thread = std::thread(deviceThread, device);
        }
    }
    timer_f = std::thread(timerThread);
    return GT_OK;
}

void SwitchKitPathThreadsStop()
{
    std::lock_guard<std::mutex> guard(runLock_f);
    uint64_t now = skClockNow();
    threadsStop();
    virtualNow_f.store(now);
}

// --- the seam ---------------------------------------------------------------

void SwitchKitDeviceSideSet(const switchKitDeviceSideT *side)
{
    side_f.store(side, std::memory_order_release);
}

GT_STATUS SwitchKitPortFrameIn(uint8_t number, uint8_t port, const uint8_t *frame, uint32_t length)
{
    skDeviceT *device = skDevice(number);
    if (device == nullptr || port >= device->portCount || frame == nullptr) {
        return GT_BAD_PARAM;
    }
    if (length > SK_MAX_FRAME) {
        device->counters.oversize.fetch_add(1, std::memory_order_relaxed);
        device->ports[port].mac[MC_OVERSIZE].fetch_add(1, std::memory_order_relaxed);
        return GT_OK;
    }
    bool queued = skQueuePut(*device, [&](skItemT &item) {
        item.kind = skItemKindT::WIRE;
        item.port = port;
        item.length = length;
        std::memcpy(item.data.data(), frame, length);
    });
    if (!queued) {
        device->ports[port].mac[MC_DROP_EVENTS].fetch_add(1, std::memory_order_relaxed);
        return GT_NO_RESOURCE;
    }
    return GT_OK;
}

GT_STATUS SwitchKitPortLinkSet(uint8_t number, uint8_t port, bool up)
{
    skDeviceT *device = skDevice(number);
    if (device == nullptr || port >= device->portCount) {
        return GT_BAD_PARAM;
    }
    skPortT &p = device->ports[port];
    bool was = p.linkUp.exchange(up);
    const switchKitDeviceSideT *side = skDeviceSide();
    if (was != up && !p.forcedDown.load() && side != nullptr && side->causeRaise != nullptr) {
        side->causeRaise(number, skLinkCause(device->family, port));
    }
    return GT_OK;
}

GT_STATUS SwitchKitPortEgressSet(uint8_t number, uint8_t port, switchKitEgressRoutineT routine,
                                 void *context)
{
    skDeviceT *device = skDevice(number);
    if (device == nullptr || port >= device->portCount) {
        return GT_BAD_PARAM;
    }
    skPortT &p = device->ports[port];
    std::lock_guard<skSpinLockT> guard(p.egressLock);
    p.egress = routine;
    p.egressContext = routine != nullptr ? context : nullptr;
    return GT_OK;
}

GT_STATUS SwitchKitPathCpuTransmit(uint8_t number, const uint8_t *frame, uint32_t length,
                                   const switchKitTxTargetT &target)
{
    skDeviceT *device = skDevice(number);
    if (device == nullptr || frame == nullptr || length < 14 || length > SK_MAX_FRAME ||
        target.vid >= SWITCHKIT_VLAN_ENTRIES ||
        (!target.usePortMask && target.port >= device->portCount)) {
        return GT_BAD_PARAM;
    }
    auto fill = [&](skItemT &item) {
        item.kind = skItemKindT::CPU_TX;
        item.port = target.port;
        item.usePortMask = target.usePortMask;
        item.memberMask = target.memberMask;
        item.taggedMask = target.taggedMask;
        item.vid = target.vid;
        item.priority = target.trafficClass & 7;
        item.length = length;
        std::memcpy(item.data.data(), frame, length);
    };
    if (threaded_f.load()) {
        return skQueuePut(*device, fill) ? GT_OK : GT_NO_RESOURCE;
    }
    // Step mode: the frame leaves at once, on the caller's thread.
    std::lock_guard<std::mutex> guard(stepTransmitLock_f);
    fill(stepTransmit_f);
    skPathRunItem(*device, stepTransmit_f);
    return GT_OK;
}

// --- step mode ----------------------------------------------------------------

void SwitchKitTestStep()
{
    if (!threaded_f.load()) {
        allRun();
    }
}

void SwitchKitTestClockAdvance(uint64_t milliseconds)
{
    if (threaded_f.load()) {
        return;
    }
    uint64_t target = virtualNow_f.load() + milliseconds;
    allRun();
    while (nextSweep_f.load() <= target) {
        virtualNow_f.store(nextSweep_f.load());
        sweepsRequest();
        allRun();
        nextSweep_f.store(nextSweep_f.load() + agingPeriodMs());
    }
    virtualNow_f.store(target);
    allRun();
}

uint64_t SwitchKitTestClockNow()
{
    return skClockNow();
}

// How the data path runs: the devices and their state, the seam routines
// the port attachments and the device side call, the per-device threads
// and the ageing timer, or step mode on a virtual clock.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <pthread.h>
#include <string>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "switchkit_fdb.h"
#include "switchkit_ipmc.h"
#include "switchkit_mcgroupint.h"
#include "switchkit_cos.h"
#include "switchkit_pceint.h"
#include "switchkit_policyint.h"
#include "switchkit_routeint.h"
#include "switchkit_pathint.h"
#include "switchkit_redint.h"
#include "switchkit_test.h"
#include "switchkit_trunk.h"
#include "switchkit_vlan.h"

namespace {

constexpr uint32_t RUN_BUDGET = 256;
// The most frames a pass reads from one wire, so one busy port cannot keep
// the device from its others.
constexpr uint32_t WIRE_BUDGET = 256;
// How often a busy device asks its wires what the host dropped for them.
constexpr auto OVERRUN_PERIOD = std::chrono::milliseconds(100);
// How long a device whose input is held back waits before it looks again.
constexpr auto HOLD_BACK_PAUSE = std::chrono::microseconds(20);
// The epoll tag of the wake event; a wire's is its port << 1, | 1 for its link.
constexpr uint64_t WAKE_TAG = ~uint64_t{0};
constexpr uint32_t EVENTS_PER_WAIT = 2 * SWITCHKIT_MAX_PORTS + 1;
// The longest a device with queued frames sleeps before it looks again.
constexpr int64_t EGRESS_WAIT_MAX_MS = 1000;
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
std::atomic<uint32_t> pollUs_f{SWITCHKIT_POLL_US};
// The CPU transmit item of step mode.
std::mutex stepTransmitLock_f;
skItemT stepTransmit_f;
// The device whose thread this is: its wires' frames run through its
// pipeline at once instead of through its queue.
thread_local skDeviceT *running_t = nullptr;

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
    global_f.cpuTrapRate.store(SWITCHKIT_CPU_TRAP_RATE);
    global_f.multicastWithBroadcast.store(false);
    global_f.analyzer.store(0);
    global_f.dscpMarking.store(false);
    global_f.macEntryClass.store(false);
}

bool queueWaiting(const skDeviceT &device)
{
    const skQueueT &queue = device.queue;
    return queue.ready[queue.head.load(std::memory_order_relaxed) % SK_QUEUE_SLOTS].load();
}

// Whether every device's queue has room for what one more wire batch may
// send it.
bool queuesHaveRoom()
{
    for (auto &slot : devices_f) {
        const skDeviceT *device = slot.load(std::memory_order_relaxed);
        if (device == nullptr) {
            continue;
        }
        const uint32_t used = device->queue.tail.load(std::memory_order_relaxed) -
                              device->queue.head.load(std::memory_order_relaxed);
        if (used + SK_QUEUE_RESERVE > SK_QUEUE_SLOTS) {
            return false;
        }
    }
    return true;
}

// What reading one wire came to.
struct wireReadT {
    uint32_t taken = 0;
    bool heldBack = false;  // it stopped for want of room in the queues
};

// Reads one readable wire: frames in batches, up to its budget, while
// every queue has room.
wireReadT wireFramesRead(skPortT &port)
{
    wireReadT read;
    while (read.taken < WIRE_BUDGET) {
        if (!queuesHaveRoom()) {
            read.heldBack = true;
            return read;
        }
        const uint32_t got = port.wire.framesReceive(port.wire.context, SK_WIRE_BATCH);
        read.taken += got;
        if (got < SK_WIRE_BATCH) {
            break;
        }
    }
    return read;
}

// Reads the readable wires in turn, from the device's wire turn on, each up
// to its budget; false when one was held back. The turn moves past each
// wire that was read, so when the queues are short of room every busy wire
// gets its batches in turn rather than the first one taking all the room;
// a wire held back before it read anything keeps the turn.
bool wiresRead(skDeviceT &device, uint64_t readable, uint32_t *frames)
{
    const uint8_t first = device.wireTurn;
    for (uint8_t i = 0; i < device.portCount; i++) {
        const uint8_t p = uint8_t((first + i) % device.portCount);
        skPortT &port = device.ports[p];
        if ((readable >> p & 1) == 0 || port.wire.framesReceive == nullptr) {
            continue;
        }
        const wireReadT read = wireFramesRead(port);
        *frames += read.taken;
        if (read.heldBack) {
            device.wireTurn = read.taken == 0 ? p : uint8_t((p + 1) % device.portCount);
            return false;
        }
    }
    device.wireTurn = uint8_t((first + 1) % device.portCount);
    return true;
}

// What the host dropped for each wire before the device read it counts as
// the port's drop events.
void overrunsCollect(skDeviceT &device)
{
    for (uint8_t p = 0; p < device.portCount; p++) {
        skPortT &port = device.ports[p];
        if (port.wire.overrunsTake == nullptr) {
            continue;
        }
        const uint64_t dropped = port.wire.overrunsTake(port.wire.context);
        if (dropped != 0) {
            port.mac[MC_DROP_EVENTS].fetch_add(dropped, std::memory_order_relaxed);
            device.counters.wireOverruns.fetch_add(dropped, std::memory_order_relaxed);
        }
    }
}

// What one pass of a device's thread found.
struct passT {
    uint32_t done = 0;      // queue items, sweeps, frames read
    bool heldBack = false;  // a readable wire waits for room in the queues
    int64_t egressWaitNs = -1;  // until its next queued frame is due, -1 none
};

// One pass: the queue, then the wires the last wait found readable, then
// what the ports queued out. Under the pass lock.
passT devicePass(skDeviceT &device, const epoll_event *events, int ready)
{
    passT pass;
    pass.done = skDeviceRun(device, RUN_BUDGET);
    uint64_t readable = 0;
    for (int i = 0; i < ready; i++) {
        const uint64_t tag = events[i].data.u64;
        if (tag == WAKE_TAG) {
            continue;
        }
        const uint8_t number = uint8_t((tag >> 1) % SWITCHKIT_MAX_PORTS);
        skPortT &port = device.ports[number];
        if ((tag & 1) == 0) {
            readable |= uint64_t{1} << number;
        } else if (port.wire.linkReceive != nullptr) {
            port.wire.linkReceive(port.wire.context);
        }
    }
    pass.heldBack = !wiresRead(device, readable, &pass.done);
    pass.done += skEgressRun(device);
    skDeviceFlush(device);
    pass.egressWaitNs = skEgressWaitNs(device);
    return pass;
}

void wakeTake(const skDeviceT &device)
{
    uint64_t count = 0;
    (void)!read(device.wakeFd, &count, sizeof count);
}

// Whether anything waits for the device besides its wires.
bool inputWaiting(const skDeviceT &device)
{
    return queueWaiting(device) || device.sweepRequested.load() || !running_f.load();
}

// The end of the adaptive poll that follows work done at `worked`.
std::chrono::steady_clock::time_point pollEnd(std::chrono::steady_clock::time_point worked)
{
    return worked + std::chrono::microseconds(pollUs_f.load(std::memory_order_relaxed));
}

// The adaptive poll: looks at the wires and the input queue without
// sleeping until one has something, the poll after the work done at
// `worked` ends or `due` (a queued frame's time) comes; the wire events
// found (0 when nothing came). The thread counts as awake meanwhile, so
// whoever queues an item writes no wake event.
int devicePoll(skDeviceT &device, epoll_event *events, std::chrono::steady_clock::time_point worked,
               std::chrono::steady_clock::time_point due)
{
    for (;;) {
        const int ready = epoll_wait(device.pollFd, events, EVENTS_PER_WAIT, 0);
        const auto now = std::chrono::steady_clock::now();
        if (ready != 0 || inputWaiting(device) || now >= due || now >= pollEnd(worked)) {
            return std::max(ready, 0);
        }
    }
}

void deviceThread(skDeviceT *device)
{
    running_t = device;
    // Named so a look at the host's threads tells each device's data path.
    const std::string name = "switch-dev-" + std::to_string(device->number);
    pthread_setname_np(pthread_self(), name.c_str());
    std::array<epoll_event, EVENTS_PER_WAIT> events{};
    int ready = 0;
    auto collected = std::chrono::steady_clock::now();
    auto worked = collected;   // when a pass last did something
    bool uncollected = false;  // frames read since the last look at the overruns
    while (running_f.load()) {
        passT pass;
        auto now = std::chrono::steady_clock::now();
        {
            std::lock_guard<std::mutex> guard(device->passLock);
            pass = devicePass(*device, events.data(), ready);
            uncollected = uncollected || pass.done != 0;
            now = std::chrono::steady_clock::now();
            if (uncollected && (pass.done == 0 || now - collected >= OVERRUN_PERIOD)) {
                overrunsCollect(*device);
                collected = now;
                uncollected = false;
            }
        }
        if (pass.done != 0) {
            worked = now;
        }
        if (pass.heldBack) {
            // The wires stay readable: look again once the queues drained,
            // at every wire readable by then (one that became readable
            // meanwhile takes its turn too).
            std::this_thread::sleep_for(HOLD_BACK_PAUSE);
            ready = epoll_wait(device->pollFd, events.data(), EVENTS_PER_WAIT, 0);
        } else if (pass.done == 0 && now < pollEnd(worked)) {
            // Just after work: the next frame is likely near, so look for it
            // awake, until the poll ends or a queued frame is due.
            const auto due = pass.egressWaitNs < 0 ? std::chrono::steady_clock::time_point::max()
                                                   : now + std::chrono::nanoseconds(pass.egressWaitNs);
            ready = devicePoll(*device, events.data(), worked, due);
        } else {
            int timeout = 0;
            if (pass.done == 0) {
                device->sleeping.store(true);
                if (!inputWaiting(*device)) {
                    // Asleep until something comes, or its queued frames are due.
                    const int64_t waitMs = (pass.egressWaitNs + 999999) / 1000000;
                    timeout = pass.egressWaitNs < 0 ? -1 : int(std::min<int64_t>(waitMs, EGRESS_WAIT_MAX_MS));
                    device->sleeps.fetch_add(1, std::memory_order_relaxed);
                }
            }
            ready = epoll_wait(device->pollFd, events.data(), EVENTS_PER_WAIT, timeout);
            device->sleeping.store(false);
        }
        if (ready < 0) {
            ready = 0;
        }
        for (int i = 0; i < ready; i++) {
            if (events[i].data.u64 == WAKE_TAG) {
                wakeTake(*device);
            }
        }
    }
    running_t = nullptr;
}

// Asks every device whose ageing is on for its sweep.
void sweepsRequest()
{
    for (auto &slot : devices_f) {
        skDeviceT *device = slot.load();
        if (device != nullptr && !device->agingOff.load()) {
            device->sweepRequested.store(true);
            if (device->sleeping.load()) {
                skDeviceWake(*device);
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
            skDeviceWake(*device);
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
            if (device == nullptr) {
                continue;
            }
            std::lock_guard<std::mutex> guard(device->passLock);
            if (skDeviceRun(*device, RUN_BUDGET) != 0) {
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

uint64_t skClockNowNs()
{
    if (!threaded_f.load(std::memory_order_relaxed)) {
        return virtualNow_f.load() * 1000000;
    }
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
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

skDeviceT::skDeviceT()
    : wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), pollFd(epoll_create1(EPOLL_CLOEXEC))
{
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = WAKE_TAG;
    if (wakeFd >= 0 && pollFd >= 0 && epoll_ctl(pollFd, EPOLL_CTL_ADD, wakeFd, &event) != 0) {
        close(pollFd);
        pollFd = -1;
    }
}

skDeviceT::~skDeviceT()
{
    if (pollFd >= 0) {
        close(pollFd);
    }
    if (wakeFd >= 0) {
        close(wakeFd);
    }
}

void skDeviceWake(skDeviceT &device)
{
    const uint64_t one = 1;
    (void)!write(device.wakeFd, &one, sizeof one);
}

uint32_t skDeviceRun(skDeviceT &device, uint32_t budget)
{
    uint32_t done = 0;
    skQueueT &queue = device.queue;
    uint32_t head = queue.head.load(std::memory_order_relaxed);
    while (done < budget) {
        std::atomic<bool> &ready = queue.ready[head % SK_QUEUE_SLOTS];
        if (!ready.load(std::memory_order_acquire)) {
            break;
        }
        skPathRunItem(device, queue.slots[head % SK_QUEUE_SLOTS]);
        ready.store(false, std::memory_order_release);
        queue.head.store(++head, std::memory_order_relaxed);
        done++;
    }
    if (device.sweepRequested.exchange(false)) {
        skFdbAgeSweep(device);
        done++;
    }
    done += skEgressRun(device);
    skDeviceFlush(device);
    return done;
}

void skDeviceFlush(skDeviceT &device)
{
    for (uint64_t ports = device.flushPorts; ports != 0; ports &= ports - 1) {
        skPortT &port = device.ports[__builtin_ctzll(ports)];
        if (port.wire.flush != nullptr) {
            const uint32_t failed = port.wire.flush(port.wire.context);
            device.counters.egressDropped.fetch_add(failed, std::memory_order_relaxed);
        }
    }
    device.flushPorts = 0;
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
    if (device->pollFd < 0 || device->wakeFd < 0) {
        delete device;
        return GT_FAIL;
    }
    device->number = number;
    device->portCount = portCount;
    device->family = family;
    for (uint8_t port = 0; port < portCount; port++) {
        skEgressSpeedRefresh(*device, port);
    }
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
    skRedReset();
    SwitchKitTrunksClear();
    SwitchKitMcGroupsClear();
    skRouteTablesClear();
    skPolicyUdfClear();
    skPceDataPathClear();
    skCosMapsReset();
    SwitchKitMcRoutesClear();
    SwitchKitFdbDeletedIndexHookSet(nullptr);
    SwitchKitFdbDeferredHookSet(nullptr);
    virtualNow_f.store(0);
    pollUs_f.store(SWITCHKIT_POLL_US);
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
            c.egressDropped.load(),  c.stormDropped.load(), c.policyDropped.load(),
            c.wireOverruns.load(),   c.cpuRateDropped.load()};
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

void SwitchKitPathPollSet(uint32_t microseconds)
{
    pollUs_f.store(microseconds);
}

void SwitchKitPathCpuTrapRateSet(uint32_t framesPerSecond)
{
    global_f.cpuTrapRate.store(framesPerSecond);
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
    if (running_t == device) {
        // The device's own thread read it from the wire: it runs now.
        skPathWireFrame(*device, port, frame, length);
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
    switchKitWireT wire{};
    wire.egress = routine;
    wire.framesFd = -1;
    wire.linkFd = -1;
    wire.context = context;
    return SwitchKitPortWireSet(number, port, routine != nullptr ? &wire : nullptr);
}

namespace {

GT_STATUS watch(const skDeviceT &device, int operation, int fd, uint64_t tag)
{
    if (fd < 0) {
        return GT_OK;
    }
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = tag;
    return epoll_ctl(device.pollFd, operation, fd, &event) == 0 ? GT_OK : GT_FAIL;
}

}  // namespace

GT_STATUS SwitchKitPortWireSet(uint8_t number, uint8_t port, const switchKitWireT *wire)
{
    skDeviceT *device = skDevice(number);
    if (device == nullptr || port >= device->portCount) {
        return GT_BAD_PARAM;
    }
    std::lock_guard<std::mutex> guard(device->passLock);
    skPortT &p = device->ports[port];
    const uint64_t tag = uint64_t{port} << 1;
    watch(*device, EPOLL_CTL_DEL, p.wire.framesFd, tag);
    watch(*device, EPOLL_CTL_DEL, p.wire.linkFd, tag | 1);
    // What the old wire still queues leaves when its owner closes it.
    device->flushPorts &= ~(uint64_t{1} << port);
    p.wire = {};
    p.wire.framesFd = -1;
    p.wire.linkFd = -1;
    if (wire == nullptr) {
        return GT_OK;
    }
    if (watch(*device, EPOLL_CTL_ADD, wire->framesFd, tag) != GT_OK) {
        return GT_FAIL;
    }
    if (watch(*device, EPOLL_CTL_ADD, wire->linkFd, tag | 1) != GT_OK) {
        watch(*device, EPOLL_CTL_DEL, wire->framesFd, tag);
        return GT_FAIL;
    }
    p.wire = *wire;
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
        item.trafficClass = target.trafficClass & 7;
        item.length = length;
        std::memcpy(item.data.data(), frame, length);
    };
    if (threaded_f.load()) {
        return skQueuePut(*device, fill) ? GT_OK : GT_NO_RESOURCE;
    }
    // Step mode: the frame leaves at once, on the caller's thread.
    std::lock_guard<std::mutex> guard(stepTransmitLock_f);
    std::lock_guard<std::mutex> pass(device->passLock);
    fill(stepTransmit_f);
    skPathRunItem(*device, stepTransmit_f);
    skDeviceFlush(*device);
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

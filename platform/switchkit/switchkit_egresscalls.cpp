// The egress queues' kit calls: scheduling, shapers, queue stop and
// flush, descriptor counts and limits, counters (switchkit_egress.h), the
// port's speed as the queues' rate, and the queues as a new board has them.
#include <mutex>

#include "switchkit_egressint.h"
#include "switchkit_log.h"
#include "switchkit_pathint.h"
#include "switchkit_portlimits.h"
#include "switchkit_portstatus.h"
#include "switchkit_settings.h"

namespace {

constexpr uint32_t SPEED_ARGUMENT_GIGABIT = 3;
constexpr uint32_t SPEED_ARGUMENT_TENGIGABIT = 6;
constexpr uint32_t GIGABIT_KBPS = 1000000;
constexpr uint32_t TENGIGABIT_KBPS = 10000000;
constexpr std::array<uint32_t, 4> SPEED_MBPS = {10, 100, 1000, 10000};

// The queue of a port word; null when the port or queue is out of range.
skEgressQueueT *queueOf(uint32_t portWord, uint32_t queue, skDeviceT **device = nullptr)
{
    uint8_t port = 0;
    skDeviceT *record = skPortWord(portWord, &port);
    if (record == nullptr || queue >= SWITCHKIT_EGRESS_QUEUES) {
        return nullptr;
    }
    if (device != nullptr) {
        *device = record;
    }
    return &record->egress.ports[port].queues[queue];
}

// The egress record of a port word, or of a device's port; null when
// there is none.
skEgressPortT *portOf(uint32_t portWord)
{
    uint8_t port = 0;
    skDeviceT *device = skPortWord(portWord, &port);
    return device != nullptr ? &device->egress.ports[port] : nullptr;
}

skEgressPortT *portAt(uint8_t device, uint32_t portOnDevice)
{
    skDeviceT *record = skDevice(device);
    return record != nullptr && portOnDevice < record->portCount ? &record->egress.ports[portOnDevice] : nullptr;
}

// A descriptor count or limit read through the call's scope: GT_BAD_PARAM
// when the call named no port or queue (no word) or gave nowhere to put it.
GT_STATUS wordRead(const char *name, std::initializer_list<uint32_t> args, const std::atomic<uint16_t> *word,
                   uint16_t *out)
{
    switchKitCallScope call(name, args);
    if (call.faulted()) {
        return call.faultStatus();
    }
    if (word == nullptr || out == nullptr) {
        return call.answer(GT_BAD_PARAM);
    }
    *out = word->load();
    return call.answer(GT_OK);
}

// A setting of one queue through the call's scope: GT_BAD_PARAM for
// another port, queue or value, else GT_OK with the setting stored and the
// device's data path woken to serve its queues by it.
template <typename T, typename V>
GT_STATUS queueSet(const char *name, uint32_t portWord, uint8_t queue, V value, bool valid,
                   std::atomic<T> skEgressQueueSetT::*setting)
{
    switchKitCallScope call(name, {portWord, queue, uint32_t(value)});
    if (call.faulted()) {
        return call.faultStatus();
    }
    skDeviceT *device = nullptr;
    skEgressQueueT *record = queueOf(portWord, queue, &device);
    if (record == nullptr || !valid) {
        return call.answer(GT_BAD_PARAM);
    }
    (record->set.*setting).store(T(value));
    skDeviceWake(*device);
    return call.answer(GT_OK);
}

// Frees every queued frame of a port (under the pass lock); how many.
uint32_t portFlush(skEgressDeviceT &egress, uint8_t number)
{
    skEgressPortT &port = egress.ports[number];
    uint32_t flushed = 0;
    for (skEgressQueueT &queue : port.queues) {
        for (uint16_t d = queue.head; d != SK_EGRESS_NONE; d = egress.next[d]) {
            egress.freeList[egress.freeCount++] = d;
            flushed++;
        }
        queue.head = SK_EGRESS_NONE;
        queue.tail = SK_EGRESS_NONE;
        queue.bytes = 0;
        queue.deficit = 0;
        queue.length.store(0);
    }
    port.length.store(0);
    egress.backlog &= ~(uint64_t{1} << number);
    port.stalled = false;
    return flushed;
}

void portSettingsReset(skDeviceT &device, uint8_t number)
{
    skEgressPortT &port = device.egress.ports[number];
    for (skEgressQueueT &queue : port.queues) {
        queue.set.group.store(SWITCHKIT_ARB_STRICT);
        queue.set.weight.store(1);
        queue.set.shaperOn.store(false);
        queue.set.shaperKbps.store(0);
        queue.set.enabled.store(true);
        queue.set.limit.store(SK_EGRESS_QUEUE_LIMIT_DEFAULT);
        queue.shaperAtPs = 0;
    }
    port.limit.store(SK_EGRESS_PORT_LIMIT_DEFAULT);
    skEgressSpeedRefresh(device, number);
}

uint16_t limitUnits(uint32_t limit)
{
    return uint16_t(limit > 0xFFFF ? 0xFFFF : limit);
}

}  // namespace

GT_STATUS gtTxPortQSetWrrProfile(uint32_t port, uint8_t queue, uint8_t weight)
{
    return queueSet("gtTxPortQSetWrrProfile", port, queue, weight, weight != 0, &skEgressQueueSetT::weight);
}

GT_STATUS gtTxPortQSetArbGroup(uint32_t port, uint8_t queue, uint32_t group)
{
    return queueSet("gtTxPortQSetArbGroup", port, queue, group, group <= SWITCHKIT_ARB_STRICT,
                    &skEgressQueueSetT::group);
}

GT_STATUS gtTxPortQSetShaperProfile(uint32_t port, uint8_t queue, uint32_t speedArgument, uint32_t *rateKbps)
{
    switchKitCallScope call("gtTxPortQSetShaperProfile",
                            {port, queue, speedArgument, rateKbps != nullptr ? *rateKbps : 0});
    if (call.faulted()) {
        return call.faultStatus();
    }
    skDeviceT *device = nullptr;
    skEgressQueueT *record = queueOf(port, queue, &device);
    if (record == nullptr || rateKbps == nullptr || *rateKbps == 0 ||
        (speedArgument != SPEED_ARGUMENT_GIGABIT && speedArgument != SPEED_ARGUMENT_TENGIGABIT)) {
        return call.answer(GT_BAD_PARAM);
    }
    // The rate in whole kbit/s, up to the top speed of the argument.
    const uint32_t top = speedArgument == SPEED_ARGUMENT_GIGABIT ? GIGABIT_KBPS : TENGIGABIT_KBPS;
    *rateKbps = *rateKbps > top ? top : *rateKbps;
    record->set.shaperKbps.store(*rateKbps);
    record->set.shaperChanges.fetch_add(1, std::memory_order_release);
    skDeviceWake(*device);
    return call.answer(GT_OK);
}

GT_STATUS gtTxPortQShaperEnable(uint32_t port, uint8_t queue, uint32_t enable)
{
    // Counted before the shaper is on, so the data path never finds it on
    // with the spacing of an earlier rate.
    skEgressQueueT *record = queueOf(port, queue);
    if (record != nullptr && enable == 1) {
        record->set.shaperChanges.fetch_add(1, std::memory_order_release);
    }
    return queueSet("gtTxPortQShaperEnable", port, queue, enable, enable <= 1, &skEgressQueueSetT::shaperOn);
}

GT_STATUS gtTxPortQueueTxEnable(uint32_t port, uint8_t queue, uint32_t enable)
{
    return queueSet("gtTxPortQueueTxEnable", port, queue, enable, enable <= 1, &skEgressQueueSetT::enabled);
}

GT_STATUS gtTxPortQueuesFlush(uint32_t portWord)
{
    switchKitCallScope call("gtTxPortQueuesFlush", {portWord});
    if (call.faulted()) {
        return call.faultStatus();
    }
    uint8_t port = 0;
    skDeviceT *device = skPortWord(portWord, &port);
    if (device == nullptr) {
        return call.answer(GT_BAD_PARAM);
    }
    std::lock_guard<std::mutex> guard(device->passLock);
    const uint32_t flushed = portFlush(device->egress, port);
    device->counters.egressDropped.fetch_add(flushed, std::memory_order_relaxed);
    return call.answer(GT_OK);
}

GT_STATUS gtTxPortGetDescNumber(uint32_t portWord, uint16_t *count)
{
    skEgressPortT *port = portOf(portWord);
    return wordRead("gtTxPortGetDescNumber", {portWord}, port != nullptr ? &port->length : nullptr, count);
}

GT_STATUS gtTxPortQGetDescNumber(uint32_t portWord, uint8_t queue, uint16_t *count)
{
    skEgressQueueT *record = queueOf(portWord, queue);
    return wordRead("gtTxPortQGetDescNumber", {portWord, queue}, record != nullptr ? &record->length : nullptr,
                    count);
}

GT_STATUS gtTxPortGetMaxDescNumber(uint8_t device, uint32_t portOnDevice, uint16_t *limit)
{
    skEgressPortT *port = portAt(device, portOnDevice);
    return wordRead("gtTxPortGetMaxDescNumber", {device, portOnDevice}, port != nullptr ? &port->limit : nullptr,
                    limit);
}

GT_STATUS gtTxPortQGetMaxDescNumber(uint8_t device, uint32_t portOnDevice, uint8_t queue, uint16_t *limit)
{
    skEgressPortT *port = portAt(device, portOnDevice);
    const bool named = port != nullptr && queue < SWITCHKIT_EGRESS_QUEUES;
    return wordRead("gtTxPortQGetMaxDescNumber", {device, portOnDevice, queue},
                    named ? &port->queues[queue].set.limit : nullptr, limit);
}

GT_STATUS SwitchKitEgressCountersGet(uint8_t device, uint8_t port, uint8_t queue, switchKitEgressCountersT *counters)
{
    const skDeviceT *record = skDevice(device);
    if (record == nullptr || port >= record->portCount || queue >= SWITCHKIT_EGRESS_QUEUES || counters == nullptr) {
        return GT_BAD_PARAM;
    }
    const skEgressCountsT &c = record->egress.ports[port].queues[queue].counts;
    *counters = {c.enqueued.load(),
                 c.tailDropped.load(),
                 {c.redDropped[0].load(), c.redDropped[1].load(), c.redDropped[2].load()},
                 c.transmitted.load()};
    return GT_OK;
}

// The limits are stored as settings too (what the call was given), and
// taken by the queues of a port of a device the data path has.
GT_STATUS gtTxPortMaxDescNumber(uint32_t portWord, uint32_t limit)
{
    const GT_STATUS status = kitDevSettingCall("gtTxPortMaxDescNumber", {portWord}, {limit});
    uint8_t port = 0;
    skDeviceT *device = skPortWord(portWord, &port);
    if (status == GT_OK && device != nullptr) {
        device->egress.ports[port].limit.store(limitUnits(limit));
    }
    return status;
}

GT_STATUS gtTxPort4TcMaxDescNumber(uint32_t portWord, uint32_t trafficClass, uint32_t limit)
{
    const GT_STATUS status = kitDevSettingCall("gtTxPort4TcMaxDescNumber", {portWord, trafficClass}, {limit},
                                               trafficClass < SWITCHKIT_EGRESS_QUEUES);
    skEgressQueueT *queue = queueOf(portWord, trafficClass);
    if (status == GT_OK && queue != nullptr) {
        queue->set.limit.store(limitUnits(limit));
    }
    return status;
}

void skEgressSpeedRefresh(skDeviceT &device, uint8_t port)
{
    uint32_t speed = 0, duplex = 0;
    skPortSpeedDuplex(device, port, &speed, &duplex);
    device.egress.ports[port].rateMbps.store(SPEED_MBPS[speed < SPEED_MBPS.size() ? speed : 2]);
    skDeviceWake(device);
}

void skEgressSettingsReset()
{
    for (uint8_t d = 0; d < SWITCHKIT_MAX_DEVICES; d++) {
        skDeviceT *device = skDevice(d);
        if (device == nullptr) {
            continue;
        }
        std::lock_guard<std::mutex> guard(device->passLock);
        for (uint8_t port = 0; port < device->portCount; port++) {
            portFlush(device->egress, port);
            portSettingsReset(*device, port);
        }
    }
}

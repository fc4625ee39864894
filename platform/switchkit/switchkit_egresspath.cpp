// The egress stage on a device's data path: a frame into its queue or
// straight onto its port's wire, and the queued frames out at the port's
// speed in the scheduler's order (switchkit_egressint.h).
#include <cstring>

#include "switchkit_egressint.h"
#include "switchkit_pathint.h"
#include "switchkit_red.h"

namespace {

void count(std::atomic<uint64_t> &counter)
{
    counter.fetch_add(1, std::memory_order_relaxed);
}

uint64_t nowPs()
{
    return skClockNowNs() * 1000;
}

// Whether a queue's shaper lets a frame of a length start at a time; if
// so, the shaper takes the frame's time.
bool shaperTake(skEgressQueueT &queue, uint32_t length, uint64_t startPs)
{
    if (!queue.set.shaperOn.load(std::memory_order_relaxed)) {
        return true;
    }
    if (skEgressShaperAt(queue) > startPs) {
        return false;
    }
    queue.shaperAtPs = startPs + skEgressShaperPs(length, queue.set.shaperKbps.load(std::memory_order_relaxed));
    return true;
}

// Whether the queue, its port and the device's buffers take one more
// frame; counted as a tail drop when not.
bool roomFor(const skEgressDeviceT &egress, skEgressPortT &port, skEgressQueueT &queue)
{
    const uint32_t queueLimit = uint32_t{queue.set.limit.load(std::memory_order_relaxed)} * 16;
    const uint32_t portLimit = uint32_t{port.limit.load(std::memory_order_relaxed)} * 16;
    if (queue.length.load(std::memory_order_relaxed) >= queueLimit ||
        port.length.load(std::memory_order_relaxed) >= portLimit || egress.freeCount == 0) {
        count(queue.counts.tailDropped);
        return false;
    }
    return true;
}

// A port whose wire idled while its queues were stopped starts again no
// earlier than now.
void stallEnd(skEgressPortT &port, uint64_t now)
{
    if (port.stalled) {
        port.stalled = false;
        port.freeAtPs = port.freeAtPs > now ? port.freeAtPs : now;
    }
}

void enqueue(skEgressDeviceT &egress, uint8_t number, skEgressQueueT &queue, const uint8_t *data,
             uint32_t length, uint64_t now)
{
    skEgressPortT &port = egress.ports[number];
    const uint16_t d = egress.freeList[--egress.freeCount];
    std::memcpy(egress.buffers[d].data(), data, length);
    egress.length[d] = length;
    egress.queuedAtPs[d] = now;
    egress.next[d] = SK_EGRESS_NONE;
    if (queue.tail == SK_EGRESS_NONE) {
        queue.head = d;
    } else {
        egress.next[queue.tail] = d;
    }
    queue.tail = d;
    queue.bytes += length;
    queue.length.store(uint16_t(queue.length.load(std::memory_order_relaxed) + 1), std::memory_order_relaxed);
    port.length.store(uint16_t(port.length.load(std::memory_order_relaxed) + 1), std::memory_order_relaxed);
    egress.backlog |= uint64_t{1} << number;
    stallEnd(port, now);
    // The frame may be due at once; the next run tells.
    port.dueAtPs = now;
}

// Takes the first frame of a queue off; its descriptor, free again once
// its frame is sent.
uint16_t dequeue(skEgressDeviceT &egress, skEgressPortT &port, skEgressQueueT &queue)
{
    const uint16_t d = queue.head;
    queue.head = egress.next[d];
    if (queue.head == SK_EGRESS_NONE) {
        queue.tail = SK_EGRESS_NONE;
    }
    queue.bytes -= egress.length[d];
    queue.length.store(uint16_t(queue.length.load(std::memory_order_relaxed) - 1), std::memory_order_relaxed);
    port.length.store(uint16_t(port.length.load(std::memory_order_relaxed) - 1), std::memory_order_relaxed);
    return d;
}

// Sends what is due of one port's queues by the time now; false when its
// queues are empty.
bool portDrain(skDeviceT &device, uint8_t number, uint64_t now, uint32_t *sent)
{
    skEgressDeviceT &egress = device.egress;
    skEgressPortT &port = egress.ports[number];
    const uint32_t rate = port.rateMbps.load(std::memory_order_relaxed);
    stallEnd(port, now);
    while (port.length.load(std::memory_order_relaxed) != 0) {
        if (port.freeAtPs > now + SK_EGRESS_FIFO_PS) {
            port.dueAtPs = port.freeAtPs;
            return true;
        }
        uint64_t readyPs = 0;
        const uint16_t q = skEgressPick(egress, port, port.freeAtPs, &readyPs);
        if (q == SK_EGRESS_NONE) {
            // Stopped queues, or frames not come or not let go by their
            // shapers yet: the wire idles until the first of them may go.
            if (readyPs == UINT64_MAX) {
                port.stalled = true;
                return true;
            }
            if (readyPs > now + SK_EGRESS_FIFO_PS) {
                port.dueAtPs = readyPs;
                return true;
            }
            port.freeAtPs = readyPs;
            continue;
        }
        skEgressQueueT &queue = port.queues[q];
        const uint16_t d = dequeue(egress, port, queue);
        const uint32_t length = egress.length[d];
        shaperTake(queue, length, port.freeAtPs);
        port.freeAtPs += skEgressWirePs(length, rate);
        if (skPortRawSend(device, number, egress.buffers[d].data(), length)) {
            count(queue.counts.transmitted);
        }
        egress.freeList[egress.freeCount++] = d;
        ++*sent;
    }
    return false;
}

}  // namespace

skEgressDeviceT::skEgressDeviceT()
{
    for (uint32_t d = 0; d < SK_EGRESS_DESCRIPTORS; d++) {
        freeList[d] = uint16_t(SK_EGRESS_DESCRIPTORS - 1 - d);
    }
    freeCount = SK_EGRESS_DESCRIPTORS;
}

bool skEgressAdmit(skDeviceT &device, uint8_t number, uint8_t q, uint8_t dropPrecedence)
{
    skEgressDeviceT &egress = device.egress;
    skEgressPortT &port = egress.ports[number];
    skEgressQueueT &queue = port.queues[q & 7];
    if (!queue.set.enabled.load(std::memory_order_relaxed)) {
        device.counters.egressDropped.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    const uint8_t bandwidthClass = uint8_t(dropPrecedence > 2 ? 3 : dropPrecedence + 1);
    if (!skRedAdmit(device.number, number, uint8_t(q & 7), bandwidthClass, queue.bytes)) {
        count(queue.counts.redDropped[bandwidthClass - 1]);
        return false;
    }
    return roomFor(egress, port, queue);
}

void skEgressOut(skDeviceT &device, uint8_t number, const uint8_t *data, uint32_t length, uint8_t q)
{
    skEgressDeviceT &egress = device.egress;
    skEgressPortT &port = egress.ports[number];
    skEgressQueueT &queue = port.queues[q & 7];
    count(queue.counts.enqueued);
    const uint64_t now = nowPs();
    if (port.length.load(std::memory_order_relaxed) == 0) {
        const uint64_t start = port.freeAtPs > now ? port.freeAtPs : now;
        if (start <= now + SK_EGRESS_FIFO_PS && shaperTake(queue, length, start)) {
            // The port's wire idled or has room in its FIFO: out at once.
            port.freeAtPs = start + skEgressWirePs(length, port.rateMbps.load(std::memory_order_relaxed));
            if (skPortRawSend(device, number, data, length)) {
                count(queue.counts.transmitted);
            }
            return;
        }
    }
    enqueue(egress, number, queue, data, length, now);
}

uint32_t skEgressRun(skDeviceT &device)
{
    skEgressDeviceT &egress = device.egress;
    if (egress.backlog == 0) {
        return 0;
    }
    const uint64_t now = nowPs();
    uint32_t sent = 0;
    for (uint64_t ports = egress.backlog; ports != 0; ports &= ports - 1) {
        const uint8_t number = uint8_t(__builtin_ctzll(ports));
        if (!portDrain(device, number, now, &sent)) {
            egress.backlog &= ~(uint64_t{1} << number);
        }
    }
    return sent;
}

int64_t skEgressWaitNs(const skDeviceT &device)
{
    const skEgressDeviceT &egress = device.egress;
    const uint64_t now = nowPs();
    uint64_t due = UINT64_MAX;
    for (uint64_t ports = egress.backlog; ports != 0; ports &= ports - 1) {
        const skEgressPortT &port = egress.ports[__builtin_ctzll(ports)];
        if (port.stalled) {
            continue;
        }
        const uint64_t at = port.dueAtPs > SK_EGRESS_FIFO_PS ? port.dueAtPs - SK_EGRESS_FIFO_PS : 0;
        due = at < due ? at : due;
    }
    if (due == UINT64_MAX) {
        return -1;
    }
    return due <= now ? 0 : int64_t((due - now + 999) / 1000);
}

// The send queue of a packet socket: slots taken in turn from head, sent
// by whichever thread took them, one sendmmsg for a batch.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <pthread.h>
#include <system_error>

#include "switchkit_attach_int.h"
#include "switchkit_attach_send.h"

namespace {

using guardT = std::unique_lock<std::mutex>;
using queueT = switchKitSendQueueT;
using lanesT = switchKitSendLanesT;

constexpr uint32_t WAITING_MASK = (uint32_t{1} << lanesT::LANE_SHIFT) - 1;

// A flush of at most this many frames while the sender is idle is sent by
// the flushing thread itself: a lone frame (a ping, an ACK) leaves without
// waiting for the sender to wake.
constexpr uint32_t LIGHT_FLUSH = 4;

uint8_t *slotOf(queueT &queue, uint32_t index)
{
    return queue.slots.get() + size_t{index % queueT::SLOTS} * queueT::SLOT_BYTES;
}

// A frame of a flow bucket has left (or failed to): once none of its
// frames waits, the bucket may take another lane.
void flowRelease(queueT &queue, uint16_t flow)
{
    if (flow == lanesT::NO_FLOW)
        return;
    const uint32_t before = queue.owner->buckets[flow].fetch_sub(1, std::memory_order_acq_rel);
    if ((before & WAITING_MASK) == 1)
        queue.flowsWaiting.fetch_sub(1, std::memory_order_relaxed);
}

// Sends count frames from first on, which the caller took; false when some
// did not leave. Counted in the attachment's framesOut and dropsOut.
bool batchSend(queueT &queue, uint32_t first, uint32_t count)
{
    switchKitAttachmentT *attachment = queue.attachment;
    for (uint32_t i = 0; i < count; ++i) {
        queue.messages[i] = {};
        queue.messages[i].msg_hdr.msg_iov = &queue.vectors[2 * i];
        queue.messages[i].msg_hdr.msg_iovlen = SwitchKitAttachPacketVectors(
            attachment, slotOf(queue, first + i), queue.lengths[(first + i) % queueT::SLOTS], &queue.vectors[2 * i]);
    }
    uint32_t sent = 0;
    bool retried = false;
    while (sent < count) {
        const int got = sendmmsg(attachment->dataFd.Get(), queue.messages.data() + sent, count - sent,
                                 MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || SwitchKitAttachDownRetry(&retried)))
            continue;
        if (got <= 0)
            break;
        sent += static_cast<uint32_t>(got);
    }
    attachment->framesOut.fetch_add(sent, std::memory_order_relaxed);
    attachment->dropsOut.fetch_add(count - sent, std::memory_order_relaxed);
    for (uint32_t i = 0; i < count; ++i)
        flowRelease(queue, queue.flows[(first + i) % queueT::SLOTS]);
    return sent == count;
}

// Takes up to most frames from head for the caller to send: 0 while
// another thread sends, or when none wait. Under the lock.
uint32_t take(queueT &queue, uint32_t most)
{
    if (queue.sending)
        return 0;
    const uint32_t count = std::min(queue.tail - queue.head, most);
    queue.sending = count != 0;
    return count;
}

// Sends what the caller took, without the lock; their slots are free
// again afterwards. Under the lock.
bool takenSend(queueT &queue, guardT &guard, uint32_t count)
{
    const uint32_t first = queue.head;
    guard.unlock();
    const bool whole = batchSend(queue, first, count);
    guard.lock();
    queue.head += count;
    queue.sending = false;
    queue.room.notify_all();
    if (queue.tail != queue.head)
        queue.work.notify_one();
    return whole;
}

// Sends everything queued on the caller's thread, in turn with any other
// that sends, and returns once no send is under way. Under the lock.
bool drain(queueT &queue, guardT &guard)
{
    bool whole = true;
    for (;;) {
        const uint32_t count = take(queue, queueT::BATCH);
        if (count != 0) {
            whole = takenSend(queue, guard, count) && whole;
        } else if (queue.sending) {
            queue.room.wait(guard);
        } else {
            return whole;
        }
    }
}

// The sender: sends batches while frames wait; after a stop, what is
// queued by then.
void senderRun(queueT *queue)
{
    guardT guard(queue->lock);
    for (;;) {
        const uint32_t count = take(*queue, queueT::BATCH);
        if (count != 0) {
            takenSend(*queue, guard, count);
        } else if (queue->stopping) {
            return;
        } else {
            queue->work.wait(guard);
        }
    }
}

// A frame too large for a slot leaves at once, after what is queued.
GT_STATUS largeSend(queueT &queue, guardT &guard, const uint8_t *frame, uint32_t length, uint16_t flow)
{
    drain(queue, guard);
    queue.sending = true;
    guard.unlock();
    const GT_STATUS status = SwitchKitAttachPacketSendOne(queue.attachment, frame, length);
    (status == GT_OK ? queue.attachment->framesOut : queue.attachment->dropsOut)
        .fetch_add(1, std::memory_order_relaxed);
    flowRelease(queue, flow);
    guard.lock();
    queue.sending = false;
    queue.room.notify_all();
    if (queue.tail != queue.head)
        queue.work.notify_one();
    return status;
}

GT_STATUS queuePut(queueT &queue, const uint8_t *frame, uint32_t length, uint16_t flow)
{
    guardT guard(queue.lock);
    if (length > queueT::SLOT_BYTES)
        return largeSend(queue, guard, frame, length, flow);
    // A full queue holds its queuer back until the sender made room (the
    // data path's input then waits in the wire's receive ring), or is sent
    // first where no sender runs.
    while (queue.tail - queue.head >= (queue.started ? queueT::SLOTS : queueT::BATCH)) {
        if (!queue.started) {
            drain(queue, guard);
        } else {
            queue.work.notify_one();
            queue.room.wait(guard);
        }
    }
    const uint32_t index = queue.tail % queueT::SLOTS;
    std::memcpy(slotOf(queue, index), frame, length);
    queue.lengths[index] = length;
    queue.flows[index] = flow;
    ++queue.tail;
    // A batch's worth starts the sender before the flush.
    if (queue.started && queue.tail - queue.head == queueT::BATCH)
        queue.work.notify_one();
    return GT_OK;
}

GT_STATUS queueFlush(queueT &queue)
{
    guardT guard(queue.lock);
    if (!queue.started)
        return drain(queue, guard) ? GT_OK : GT_FAIL;
    const uint32_t waiting = queue.tail - queue.head;
    if (waiting != 0 && waiting <= LIGHT_FLUSH && !queue.sending)
        return takenSend(queue, guard, take(queue, waiting)) ? GT_OK : GT_FAIL;
    if (waiting != 0)
        queue.work.notify_one();
    return GT_OK;
}

GT_STATUS queueStart(queueT &queue, const std::string &name)
{
    guardT guard(queue.lock);
    if (queue.started)
        return GT_OK;
    try {
        queue.sender = std::thread(senderRun, &queue);
    } catch (const std::system_error &) {
        return GT_FAIL;
    }
    queue.started = true;
    pthread_setname_np(queue.sender.native_handle(), name.substr(0, 15).c_str());
    return GT_OK;
}

void queueStop(queueT &queue)
{
    guardT guard(queue.lock);
    if (queue.started) {
        queue.stopping = true;
        queue.work.notify_one();
        guard.unlock();
        queue.sender.join();
        guard.lock();
        queue.started = false;
        queue.stopping = false;
        queue.room.notify_all();
    }
    drain(queue, guard);
}

uint16_t be16(const uint8_t *bytes)
{
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

// The flow bucket of a frame: a hash of its MAC addresses, and for IPv4
// (tagged or not) its addresses and protocol, with the ports of an
// unfragmented TCP or UDP packet.
uint16_t flowOf(const uint8_t *frame, uint32_t length)
{
    constexpr uint16_t IPV4 = 0x0800;
    constexpr uint16_t TAGGED = 0x8100;
    constexpr uint8_t TCP = 6;
    constexpr uint8_t UDP = 17;
    uint32_t hash = 2166136261u;
    auto mix = [&hash](const uint8_t *bytes, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i)
            hash = (hash ^ bytes[i]) * 16777619u;
    };
    mix(frame, 12);
    uint32_t at = 12;
    if (length >= at + 4 && be16(frame + at) == TAGGED)
        at += 4;
    if (length >= at + 2 + 20 && be16(frame + at) == IPV4) {
        const uint8_t *ip = frame + at + 2;
        const uint32_t header = (ip[0] & 0x0F) * 4u;
        mix(ip + 9, 1);
        mix(ip + 12, 8);
        const bool fragment = (be16(ip + 6) & 0x3FFF) != 0;
        if (!fragment && (ip[9] == TCP || ip[9] == UDP) && header >= 20 &&
            length >= at + 2 + header + 4)
            mix(ip + header, 4);
    }
    return static_cast<uint16_t>((hash ^ hash >> 16) % lanesT::FLOW_BUCKETS);
}

// The lane with the fewest flow buckets waiting, the bucket's own where it
// is one of them, so a flow moves only to a less busy lane.
uint32_t laneChoose(const lanesT &lanes, uint32_t own)
{
    uint32_t chosen = own;
    uint32_t least = lanes.lanes[own].flowsWaiting.load(std::memory_order_relaxed);
    for (uint32_t lane = 0; lane < lanesT::LANES; ++lane) {
        const uint32_t waiting = lanes.lanes[lane].flowsWaiting.load(std::memory_order_relaxed);
        if (waiting < least) {
            chosen = lane;
            least = waiting;
        }
    }
    return chosen;
}

// Counts one more frame waiting in the bucket and returns its lane: the
// lane it holds while any of its frames waits, else the one chosen now.
// Choice and count change together, so two threads with frames of one
// bucket cannot send them down two lanes.
uint32_t flowTake(lanesT &lanes, uint16_t flow)
{
    std::atomic<uint32_t> &bucket = lanes.buckets[flow];
    uint32_t seen = bucket.load(std::memory_order_acquire);
    for (;;) {
        const uint32_t waiting = seen & WAITING_MASK;
        const uint32_t own = seen >> lanesT::LANE_SHIFT;
        const uint32_t lane = waiting == 0 ? laneChoose(lanes, own) : own;
        if (bucket.compare_exchange_weak(seen, lane << lanesT::LANE_SHIFT | (waiting + 1),
                                         std::memory_order_acq_rel, std::memory_order_acquire)) {
            if (waiting == 0)
                lanes.lanes[lane].flowsWaiting.fetch_add(1, std::memory_order_relaxed);
            return lane;
        }
    }
}

}  // namespace

void SwitchKitSendLanesInit(switchKitSendLanesT &lanes, switchKitAttachmentT *attachment)
{
    for (queueT &queue : lanes.lanes) {
        queue.attachment = attachment;
        queue.owner = &lanes;
    }
}

GT_STATUS SwitchKitSendLanesPut(switchKitSendLanesT &lanes, const uint8_t *frame, uint32_t length)
{
    if (!lanes.spread.load(std::memory_order_relaxed))
        return queuePut(lanes.lanes[0], frame, length, lanesT::NO_FLOW);
    const uint16_t flow = flowOf(frame, length);
    return queuePut(lanes.lanes[flowTake(lanes, flow)], frame, length, flow);
}

GT_STATUS SwitchKitSendLanesFlush(switchKitSendLanesT &lanes)
{
    GT_STATUS status = GT_OK;
    for (queueT &queue : lanes.lanes)
        if (queueFlush(queue) != GT_OK)
            status = GT_FAIL;
    return status;
}

GT_STATUS SwitchKitSendLanesStart(switchKitSendLanesT &lanes, const std::string &name)
{
    if (lanes.spread.load())
        return GT_OK;
    for (uint32_t lane = 0; lane < switchKitSendLanesT::LANES; ++lane) {
        if (queueStart(lanes.lanes[lane], "tx" + std::to_string(lane) + "-" + name) != GT_OK) {
            SwitchKitSendLanesStop(lanes);
            return GT_FAIL;
        }
    }
    lanes.spread.store(true);
    return GT_OK;
}

void SwitchKitSendLanesStop(switchKitSendLanesT &lanes)
{
    lanes.spread.store(false);
    for (queueT &queue : lanes.lanes)
        queueStop(queue);
}

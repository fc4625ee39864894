// Inside the model's egress stage: the records of a device's egress queues
// and the routines its data path calls.
//
// How a port sends: its wire carries bytes at the port's speed, counted in
// wire bytes (the frame padded to 60 bytes, its CRC, preamble and
// inter-frame gap). The port's transmit FIFO holds what the wire will carry
// in the next SK_EGRESS_FIFO_PS; a frame goes into the FIFO (to the port's
// wire at once) when it has room, and otherwise waits in its queue. A frame
// that finds its port's queues empty and the FIFO with room leaves at once,
// without a copy. Queued frames are served in the port's own time: the
// next frame starts when the wire is free and it has come (the time it was
// queued), so a late pass (a thread woken late, a test's clock moved on by
// a step) catches up on what the wire would have carried meanwhile. A
// port whose waiting frames are all in stopped queues idles from the time
// they are started again.
//
// Scheduling (the order queued frames leave in): the strict group first,
// its highest queue first; then the two weighted groups, which share what
// is left equally between them while both have frames to send (each group
// that has nothing waiting leaves its share to the other); inside a weighted
// group deficit round robin in bytes, a queue's quantum its weight times
// SK_EGRESS_WEIGHT_BYTES. A queue whose shaper is on sends a frame only when
// its shaper allows it: the shaper spaces frames by their bytes with CRC at
// its rate (a frame may start once the previous ones took their time at that
// rate; an idle time gives no credit for a later burst).
//
// Buffers: each device has SK_EGRESS_DESCRIPTORS descriptors, each with a
// buffer for the largest frame, shared by its ports; a frame that finds
// none free is tail-dropped. Everything here but the settings and counters
// is used only under the device's pass lock (its data path, a test's step,
// a flush).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "switchkit_egress.h"
#include "switchkit_path.h"

struct skDeviceT;

inline constexpr uint32_t SK_EGRESS_DESCRIPTORS = 4096;
inline constexpr uint32_t SK_EGRESS_FRAME_BYTES = 10240 + 8;
inline constexpr uint16_t SK_EGRESS_NONE = 0xFFFF;
// What the port's transmit FIFO holds, in picoseconds of its wire.
inline constexpr uint64_t SK_EGRESS_FIFO_PS = 2000000000;
inline constexpr uint32_t SK_EGRESS_WEIGHT_BYTES = 256;
// Limits as the device starts, in units of 16 descriptors: a queue 1024, a
// port every descriptor of the device.
inline constexpr uint32_t SK_EGRESS_QUEUE_LIMIT_DEFAULT = 64;
inline constexpr uint32_t SK_EGRESS_PORT_LIMIT_DEFAULT = SK_EGRESS_DESCRIPTORS / 16;
// Wire bytes beyond a frame's own: its CRC, preamble and inter-frame gap.
inline constexpr uint32_t SK_EGRESS_CRC_BYTES = 4;
inline constexpr uint32_t SK_EGRESS_WIRE_EXTRA = SK_EGRESS_CRC_BYTES + 8 + 12;

// A queue's settings, written by kit calls, read by the data path.
struct skEgressQueueSetT {
    std::atomic<uint8_t> group{SWITCHKIT_ARB_STRICT};
    std::atomic<uint8_t> weight{1};
    std::atomic<bool> shaperOn{false};
    std::atomic<uint32_t> shaperKbps{0};
    std::atomic<uint32_t> shaperChanges{0};  // a new rate, or the shaper turned on
    std::atomic<bool> enabled{true};
    std::atomic<uint16_t> limit{SK_EGRESS_QUEUE_LIMIT_DEFAULT};  // units of 16
};

struct skEgressCountsT {
    std::atomic<uint64_t> enqueued{0};
    std::atomic<uint64_t> tailDropped{0};
    std::array<std::atomic<uint64_t>, 3> redDropped{};
    std::atomic<uint64_t> transmitted{0};
};

// One queue: a list of descriptors, first out at head.
struct skEgressQueueT {
    uint16_t head = SK_EGRESS_NONE;
    uint16_t tail = SK_EGRESS_NONE;
    std::atomic<uint16_t> length{0};  // descriptors, read by kit calls
    uint32_t bytes = 0;
    int64_t deficit = 0;     // bytes its weighted group still owes it this round
    uint64_t shaperAtPs = 0;  // when its shaper lets the next frame start
    uint32_t shaperSeen = 0;  // the shaper changes shaperAtPs counts from
    skEgressQueueSetT set;
    skEgressCountsT counts;
};

struct skEgressPortT {
    std::array<skEgressQueueT, SWITCHKIT_EGRESS_QUEUES> queues;
    std::atomic<uint16_t> length{0};  // descriptors over all queues
    std::atomic<uint16_t> limit{SK_EGRESS_PORT_LIMIT_DEFAULT};  // units of 16
    std::atomic<uint32_t> rateMbps{1000};
    uint64_t freeAtPs = 0;  // when its wire has carried everything handed to it
    uint64_t dueAtPs = 0;   // when its next queued frame may start
    bool stalled = false;   // what it queues waits only in stopped queues
    // Deficit round robin state of the weighted groups: the queue whose
    // turn it is and whether it had its quantum for this turn; the bytes
    // each group sent (the group behind goes next).
    std::array<uint8_t, 2> turn{};
    std::array<bool, 2> quantumGiven{};
    std::array<uint64_t, 2> groupSent{};
};

struct skEgressDeviceT {
    std::array<skEgressPortT, SWITCHKIT_MAX_PORTS> ports;
    uint64_t backlog = 0;  // ports with queued frames
    std::array<uint16_t, SK_EGRESS_DESCRIPTORS> next{};
    std::array<uint32_t, SK_EGRESS_DESCRIPTORS> length{};
    std::array<uint64_t, SK_EGRESS_DESCRIPTORS> queuedAtPs{};
    std::array<uint16_t, SK_EGRESS_DESCRIPTORS> freeList{};
    uint32_t freeCount = 0;
    // Left unwritten until used, so that untouched buffers take no memory.
    std::array<std::array<uint8_t, SK_EGRESS_FRAME_BYTES>, SK_EGRESS_DESCRIPTORS> buffers;
    skEgressDeviceT();
};

// Whether the port's queue of a traffic class takes one more frame: false,
// the frame dropped and counted, when the queue is stopped, RED drops it,
// or its queue, its port or the device's buffers are full. None of it
// looks at the frame's bytes, so the data path asks before it builds the
// frame and a refused frame is never copied. Under the pass lock.
bool skEgressAdmit(skDeviceT &device, uint8_t port, uint8_t queue, uint8_t dropPrecedence);
// A frame the queue admitted out of the port: at once when the port's
// queues are empty and its FIFO has room, else copied into the queue.
// Under the pass lock, right after skEgressAdmit said yes.
void skEgressOut(skDeviceT &device, uint8_t port, const uint8_t *data, uint32_t length, uint8_t queue);
// Sends every queued frame whose time has come; the number sent. Under
// the pass lock.
uint32_t skEgressRun(skDeviceT &device);
// Nanoseconds from now until a queued frame of the device is due (0: now),
// -1 when nothing waits for time. Under the pass lock.
int64_t skEgressWaitNs(const skDeviceT &device);
// The port's speed (gprtGetSpeedDuplex's) taken again after a change of
// its speed settings.
void skEgressSpeedRefresh(skDeviceT &device, uint8_t port);
// The queues' and ports' settings of every device as a device starts
// (a new board), their queues flushed.
void skEgressSettingsReset();
// The scheduler's choice of the next queue of a port to send at the port's
// time nowPs among the queues whose first frame has come by then and whose
// shaper lets it go: a queue number, or SK_EGRESS_NONE with *readyPs the
// earliest time one may send (UINT64_MAX when every waiting queue is
// stopped). The pick charges the queue's deficit.
uint16_t skEgressPick(skEgressDeviceT &egress, skEgressPortT &port, uint64_t nowPs, uint64_t *readyPs);
// When the queue's shaper lets its next frame start (0: at once, or no
// shaper); a new rate or the shaper turned on starts it afresh, so the
// spacing of a slower rate does not hold the queue back.
inline uint64_t skEgressShaperAt(skEgressQueueT &queue)
{
    if (!queue.set.shaperOn.load(std::memory_order_relaxed)) {
        return 0;
    }
    const uint32_t changes = queue.set.shaperChanges.load(std::memory_order_acquire);
    if (changes != queue.shaperSeen) {
        queue.shaperSeen = changes;
        queue.shaperAtPs = 0;
    }
    return queue.shaperAtPs;
}
// The wire bytes of a frame and their time on a wire of a speed.
inline uint64_t skEgressWirePs(uint32_t length, uint32_t rateMbps)
{
    const uint64_t bytes = uint64_t{length < 60 ? 60 : length} + SK_EGRESS_WIRE_EXTRA;
    return bytes * 8 * 1000000 / (rateMbps == 0 ? 1 : rateMbps);
}
// The time a shaper of a rate gives a frame (its bytes with CRC).
inline uint64_t skEgressShaperPs(uint32_t length, uint32_t kbps)
{
    const uint64_t bytes = uint64_t{length < 60 ? 60 : length} + SK_EGRESS_CRC_BYTES;
    return bytes * 8 * 1000000000 / (kbps == 0 ? 1 : kbps);
}

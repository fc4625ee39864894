// The send queues of a packet socket: frames wait in slots and leave in
// batches, one sendmmsg for many. Whoever flushes sends them, until the
// queues' senders are started: then a thread of each queue's own sends all
// but a light flush (a few frames while it is idle, which the flushing
// thread sends at once, losing no time to a wake-up). A veth hands each
// frame to its peer's stack in the sending thread's context, so the far
// end's receive work runs on the senders, beside the thread that queues.
// Internal to the attachments.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <thread>

#include "switchkit_status.h"

struct switchKitAttachmentT;
struct switchKitSendLanesT;

struct switchKitSendQueueT {
    static constexpr uint32_t SLOTS = 512;
    static constexpr uint32_t SLOT_BYTES = 2048;
    // The most frames one system call sends, and how many a queue without
    // its sender holds before it sends them.
    static constexpr uint32_t BATCH = 32;

    switchKitAttachmentT *attachment = nullptr;  // its socket and counters
    switchKitSendLanesT *owner = nullptr;        // whose flow buckets its frames count in
    std::unique_ptr<uint8_t[]> slots{new uint8_t[size_t{SLOTS} * SLOT_BYTES]};
    std::array<uint32_t, SLOTS> lengths{};
    std::array<uint16_t, SLOTS> flows{};  // each frame's flow bucket, or NO_FLOW
    std::array<mmsghdr, BATCH> messages{};
    std::array<iovec, 2 * BATCH> vectors{};  // each frame's offload header and data

    std::mutex lock;  // over what follows; never held across a system call
    std::condition_variable work;  // the sender waits for frames
    std::condition_variable room;  // queuers wait for room or for a send to end
    uint32_t head = 0;             // the oldest queued frame
    uint32_t tail = 0;             // where the next one goes
    std::atomic<uint32_t> flowsWaiting{0};  // flow buckets with frames in this lane
    bool sending = false;          // some thread sends frames it took from head on
    bool started = false;          // the sender runs
    bool stopping = false;
    std::thread sender;
};

// An attachment's send queues: one while no sender runs, so frames leave
// in the order queued; once the senders are started, the frames of a flow
// (by its addresses and ports) go to its flow bucket's lane, so the far
// end's work of several flows runs on several threads while each flow
// keeps its order. A bucket keeps its lane while any of its frames waits
// in one; a bucket with none waiting takes the lane with the fewest
// buckets waiting (its own where that is one of them), so a few busy
// flows spread over the lanes whatever their hashes.
struct switchKitSendLanesT {
    static constexpr uint32_t LANES = 4;
    static constexpr uint32_t FLOW_BUCKETS = 1024;
    static constexpr uint16_t NO_FLOW = 0xFFFF;
    // A bucket's lane in the top byte, its frames waiting in the rest.
    static constexpr uint32_t LANE_SHIFT = 24;
    std::array<switchKitSendQueueT, LANES> lanes;
    std::array<std::atomic<uint32_t>, FLOW_BUCKETS> buckets{};
    // Frames go to their flow's lane: set and cleared while nothing queues.
    std::atomic<bool> spread{false};
};

// Makes the lanes send on the attachment's socket and count in its counters.
void SwitchKitSendLanesInit(switchKitSendLanesT &lanes, switchKitAttachmentT *attachment);
// Queues a frame (at most SWITCHKIT_ATTACH_FRAME_MAX bytes). A full queue
// waits for its sender, or is sent first where none runs; a frame larger
// than a slot leaves at once, after those queued in its lane. GT_OK when
// queued or sent; GT_FAIL when it could not leave (counted in dropsOut).
GT_STATUS SwitchKitSendLanesPut(switchKitSendLanesT &lanes, const uint8_t *frame, uint32_t length);
// Sends what is queued, or hands it to the senders. GT_OK; GT_FAIL when
// some of what this call sent itself did not leave (counted in dropsOut).
GT_STATUS SwitchKitSendLanesFlush(switchKitSendLanesT &lanes);
// Starts a sender thread per lane, named from name (the host keeps 15
// characters); GT_FAIL where one cannot start (the lanes then go on
// sending on the flushing thread). Called before any frame is queued.
GT_STATUS SwitchKitSendLanesStart(switchKitSendLanesT &lanes, const std::string &name);
// Stops the senders (if they run) and sends what is left on the caller's
// thread.
void SwitchKitSendLanesStop(switchKitSendLanesT &lanes);

// Activity records and the activity sets of tasks. Internal to the
// operating-system layer.
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "os.h"
#include "os_connection.h"
#include "os_fd.h"
#include "os_object.h"

struct osActivityRecordT;

// The activities of one task. Key 0 of the epoll instance is the kick that
// wakes the task when an activity completes without the epoll instance.
struct osActivitySetT {
    std::mutex lock;
    osFdT epoll;
    osFdT kick;
    uint64_t nextKey = 1;
    using waitingTableT = std::unordered_map<uint64_t, osActivityRecordT *>;
    waitingTableT waiting;
    std::deque<osActivityRecordT *> ready;  // in order of completion
    // True from a waiting task's last look at the ready list until it wakes:
    // a completion made without the epoll instance kicks only then. Only the
    // task sets it, each time before it takes `lock` to look; others read it
    // under `lock`, so the lock orders it and the stores can be relaxed.
    std::atomic<bool> sleeping{false};
    // Passes of the waiting task since its last look at the descriptors.
    uint32_t passesUnlooked = 0;
};

enum class osActivityStateT { Idle, Waiting, Completed };

// A receive handler's activity: posted to the agent, receiving (the agent
// takes the frame), or holding a received frame whose sender waits for the
// handler's status.
enum class osHandlerStateT { Idle, Posted, Receiving, AwaitingStatus };

using osReceiveHandlerT = void (*)(uintptr_t identification, osErrorT completion);

struct osActivityRecordT : osRecordT {
    osActivityRecordT() : osRecordT(osKindT::Activity) {}
    ~osActivityRecordT() override;

    std::shared_ptr<osActivitySetT> set;
    uint32_t priority = 0;
    BOOL receiveHandler = FALSE;
    uintptr_t identification = 0;

    // Guarded by set->lock.
    osActivityStateT state = osActivityStateT::Idle;
    uint64_t key = 0;
    std::shared_ptr<osRecordT> object;  // what the posted wait is on, until reported
    osFdT watch;                        // the descriptor registered with epoll
    // The connection or clock `watch` was made for: its registration is kept
    // between waits, and a wait posted on the same object again uses it
    // instead of making a new one.
    std::weak_ptr<osRecordT> watchKept;
    osErrorT status = Success;
    osBufferT *descriptor = nullptr;    // where a posted receive puts its frame
    // The activity's entry in set->waiting while it is not listed there,
    // kept so that listing it again allocates nothing.
    osActivitySetT::waitingTableT::node_type waitingEntry;

    // A receive handler's activity; guarded by handlerLock.
    std::mutex handlerLock;
    osReceiveHandlerT handler = nullptr;
    osHandlerStateT handlerState = osHandlerStateT::Idle;
    uint64_t agentKey = 0;
    std::shared_ptr<osConnectionRecordT> connection;
    osBufferT *handlerDescriptor = nullptr;
    osDeferredAnswerT deferred;
};

// Posts a wait on the target (a receive into `descriptor` for a connection)
// on an activity of a task. ActivityBusy when something is posted already.
osErrorT OsActivityPost(osActivityRecordT &activity, std::shared_ptr<osRecordT> target,
                        osBufferT *descriptor);

// Sleeps until the descriptor is readable or a wait posted on an activity
// of the calling task has come due, at most timeoutMs (-1: no bound). A
// completion is left for OsActivityCheck or OsActivityWaitAny to take.
osErrorT OsActivityOrDescriptorWait(int descriptor, int timeoutMs);
// Withdraws what a receive handler's activity has with the agent; a sender
// still waiting for the handler's status is answered Success.
void OsReceiveHandlerWithdraw(osActivityRecordT &activity);
// Run by the agent when the connection of the post `key` may hold a frame:
// takes it and calls the handler.
void OsReceiveServe(const std::shared_ptr<osActivityRecordT> &activity, uint64_t key);

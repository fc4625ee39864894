// The interrupt receive queues of a process's threads share one receive
// agent: passing one queue's overflow limit is fatal to the thread that owns
// that queue, and the agent goes on filling the other threads' queues.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "svr_child_fixture.h"
#include "svr_communication.h"
#include "svr_context.h"
#include "svr_event.h"
#include "svr_event_queue_fixture.h"
#include "svr_message.h"
#include "test_exception.h"
#include "test_unit.h"
#include "utl_trap.h"

namespace {

using namespace std::chrono_literals;
using namespace svrchild;

constexpr uint32_t OVERFLOW_LIMIT_TRAP =
    OS_EXCEPTION_FATAL | UTL_TRAP_INTERRUPT_QUEUE_OVERFLOW_LIMIT_REACHED;

// A non-framework thread with an interrupt receive queue; it reports its
// name for the queue, then either stays busy or polls for its messages.
struct queueOwnerT {
    std::atomic<uint32_t> tid{0};
    std::atomic<uint32_t> handled{0};
    std::atomic<bool> busyEnded{false};
    std::atomic<bool> stop{false};
};

void ownerRun(queueOwnerT *owner, uint32_t queueLength, uint32_t overflowLimit, bool polls)
{
    ASSERT_EQ(SvrNonFrameworkThreadRegister(0, queueLength, overflowLimit, nullptr),
              SVR_STATUS_SUCCESS);
    owner->tid = SvrThreadContextGet()->threadHandle;
    if (!polls) {
        std::this_thread::sleep_for(1500ms);
        owner->busyEnded = true;
        return;
    }
    while (!owner->stop) {
        uint32_t handled = 0;
        SvrNonFrameworkThreadPoll(&handled);
        owner->handled += handled;
        std::this_thread::sleep_for(5ms);
    }
}

}  // namespace

TEST(SvrInterruptRxQueue, OverflowLimitParksTheOwnerAndOtherQueuesStillReceive)
{
    EXPECT_EQ(runInChild([] {
                  ASSERT_TRUE(TestStartupSemaphoresPublish());
                  ASSERT_TRUE(SvrInitialise(2));
                  queueOwnerT busy;
                  queueOwnerT polling;
                  std::thread(ownerRun, &busy, 1, 1, false).detach();
                  std::thread pollingThread(ownerRun, &polling, 2, 0, true);
                  ASSERT_TRUE(TestWaitUntil([&] { return busy.tid != 0 && polling.tid != 0; }));

                  // One waits, two refusals pass the limit of one.
                  const std::vector<svrStatusT> refused = repliesSend(busy.tid, 3);
                  ASSERT_EQ(refused.size(), 3u);
                  EXPECT_EQ(refused[0], SVR_STATUS_SUCCESS);
                  EXPECT_EQ(refused[2], SVR_STATUS_CLIENT_INTERRUPT_MSG_QUEUE_IS_FULL);
                  osExceptionT exception{};
                  ASSERT_TRUE(WaitForException(OVERFLOW_LIMIT_TRAP, &exception));
                  EXPECT_EQ(exception.taskUniqueId, busy.tid.load());

                  // The agent still fills the other thread's queue.
                  const std::vector<svrStatusT> accepted = repliesSend(polling.tid, 2);
                  EXPECT_EQ(accepted, std::vector<svrStatusT>(2, SVR_STATUS_SUCCESS));
                  EXPECT_TRUE(TestWaitUntil([&] { return polling.handled == 2; }));
                  // A further refusal of the parked owner's queue is not
                  // reported again, and the owner never resumes.
                  EXPECT_EQ(repliesSend(busy.tid, 1)[0],
                            SVR_STATUS_CLIENT_INTERRUPT_MSG_QUEUE_IS_FULL);
                  std::this_thread::sleep_for(1600ms);
                  EXPECT_FALSE(busy.busyEnded.load());
                  size_t reports = 0;
                  for (const osExceptionT &raised : ExceptionHistory())
                      reports += raised.code == OVERFLOW_LIMIT_TRAP ? 1 : 0;
                  EXPECT_EQ(reports, 1u);
                  polling.stop = true;
                  pollingThread.join();
              }),
              0);
}

// An owner that is slow to be scheduled is not an owner that takes nothing:
// a burst to a queue of two, whose owner takes its messages only every 5 ms,
// waits for room and is taken whole, with no refusal and no trap.
TEST(SvrInterruptRxQueue, ABurstWaitsForAnOwnerThatTakesItsMessagesLate)
{
    EXPECT_EQ(runInChild([] {
                  ASSERT_TRUE(TestStartupSemaphoresPublish());
                  ASSERT_TRUE(SvrInitialise(1));
                  queueOwnerT late;
                  std::thread lateThread(ownerRun, &late, 2, 0, true);
                  ASSERT_TRUE(TestWaitUntil([&] { return late.tid != 0; }));

                  const std::vector<svrStatusT> sent = repliesSend(late.tid, 12);
                  EXPECT_EQ(sent, std::vector<svrStatusT>(12, SVR_STATUS_SUCCESS));
                  EXPECT_TRUE(TestWaitUntil([&] { return late.handled == 12; }));
                  EXPECT_TRUE(ExceptionHistory().empty());
                  late.stop = true;
                  lateThread.join();
              }),
              0);
}

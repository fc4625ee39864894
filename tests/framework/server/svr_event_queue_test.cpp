// The interrupt receive queue: messages wait while the thread is busy, a
// full queue refuses at the sender, and overflows are reported by traps.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "svr_child_fixture.h"
#include "svr_communication.h"
#include "svr_context.h"
#include "svr_event.h"
#include "svr_event_queue_fixture.h"
#include "svr_message.h"
#include "test_exception.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;
using namespace svrchild;

size_t exceptionCount(uint32_t code)
{
    const std::vector<osExceptionT> history = ExceptionHistory();
    return std::count_if(history.begin(), history.end(),
                         [code](const osExceptionT &exception) { return exception.code == code; });
}

}  // namespace

TEST(SvrInterruptRxQueue, FullQueueRefusesAtTheSenderAndTraps)
{
    EXPECT_EQ(runInChild([] {
                  ASSERT_TRUE(TestStartupSemaphoresPublish());
                  ASSERT_TRUE(SvrInitialise(1));
                  constexpr uint32_t queueLength = 2;
                  constexpr uint32_t overflowLimit = 2;
                  ASSERT_EQ(SvrNonFrameworkThreadRegister(0, queueLength, overflowLimit, nullptr),
                            SVR_STATUS_SUCCESS);
                  const uint32_t ownTid = SvrThreadContextGet()->threadHandle;

                  // The receiving thread is busy: N wait, the rest are refused.
                  const std::vector<svrStatusT> first = repliesSend(ownTid, 4);
                  const std::vector<svrStatusT> expected = {
                      SVR_STATUS_SUCCESS, SVR_STATUS_SUCCESS,
                      SVR_STATUS_CLIENT_INTERRUPT_MSG_QUEUE_IS_FULL,
                      SVR_STATUS_CLIENT_INTERRUPT_MSG_QUEUE_IS_FULL};
                  EXPECT_EQ(first, expected);
                  // One report per run of the same (server handle, primitive).
                  EXPECT_TRUE(WaitForException(OS_EXCEPTION_RECOVERABLE | 2));
                  EXPECT_EQ(exceptionCount(OS_EXCEPTION_RECOVERABLE | 2), 1u);
                  EXPECT_EQ(SvrThreadContextGet()->interruptRxQueue.totalOverflows, 2u);

                  // The loop drains one message per poll.
                  uint32_t handled = 0;
                  for (uint32_t index = 0; index < queueLength; ++index) {
                      SvrNonFrameworkThreadPoll(&handled);
                      EXPECT_EQ(handled, 1u);
                  }
                  EXPECT_EQ(SvrNonFrameworkThreadPoll(&handled), SVR_STATUS_SUCCESS);
                  EXPECT_EQ(handled, 0u);
                  EXPECT_EQ(SvrThreadContextGet()->interruptRxQueue.usedCount, 0u);
                  // Passing the overflow limit parks the queue's owner, here
                  // this thread: svr_event_queue_owner_test.cpp covers it.
              }),
              0);
}

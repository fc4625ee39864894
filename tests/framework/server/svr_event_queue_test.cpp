// The interrupt receive queue: messages wait while the thread is busy, a
// full queue refuses at the sender, and overflows are reported by traps.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "svr_communication.h"
#include "svr_context.h"
#include "svr_event.h"
#include "svr_message.h"
#include "test_exception.h"

namespace {

using namespace std::chrono_literals;

int runInChild(const std::function<void()> &body, std::chrono::milliseconds timeout = 10s)
{
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(10ms);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

void startupSemaphoresPublish()
{
    for (const char *name : {"bPkgRegThrdCntSem", "bPkgInitThrdCntSem", "bPkgInitAddrSpaceCntSem"}) {
        osObjectT semaphore = 0;
        ASSERT_EQ(OsSemaphoreCreateCounting(0, &semaphore), Success);
        ASSERT_EQ(OsResourceRegisterLinkable(name, semaphore, nullptr), Success);
    }
}

// Sends one first-reply message (type 9) to the queue, as a server thread does.
svrStatusT replySend(osObjectT queue)
{
    svrHandleT message = 0;
    if (MsgCreate(&message) != SVR_STATUS_SUCCESS)
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    MsgAddValue(message, 7);
    SvrMsgTransHeaderSet(message, SVR_MSG_TYPE_FIRST_REPLY, 0x02000001, 0x01000001, 5);
    osBufferT descriptor = {};
    return SvrMsgTransmit(message, queue, &descriptor, SVR_COMM_METHOD_COPY, SvrThreadContextGet());
}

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
                  startupSemaphoresPublish();
                  ASSERT_TRUE(SvrInitialise(1));
                  constexpr uint32_t queueLength = 2;
                  constexpr uint32_t overflowLimit = 2;
                  ASSERT_EQ(SvrNonFrameworkThreadRegister(0, queueLength, overflowLimit, nullptr),
                            SVR_STATUS_SUCCESS);
                  const std::string name =
                      "int:" + std::to_string(SvrThreadContextGet()->threadHandle);

                  auto sendMany = [&name](int count) {
                      std::vector<svrStatusT> statuses;
                      std::thread([&] {
                          ASSERT_EQ(SvrThreadAdopt(SVR_THREAD_KIND_FRAMEWORK), SVR_STATUS_SUCCESS);
                          osObjectT queue = 0;
                          ASSERT_EQ(OsResourceRequest(name.c_str(), nullptr, &queue), Success);
                          for (int index = 0; index < count; ++index)
                              statuses.push_back(replySend(queue));
                      }).join();
                      return statuses;
                  };

                  // The receiving thread is busy: N wait, the rest are refused.
                  const std::vector<svrStatusT> first = sendMany(4);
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
                  // this thread: svr_init_queue_owner_test.cpp covers it.
              }),
              0);
}

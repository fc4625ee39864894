// Start-up of an AddressSpace, threads and components. Each scenario runs in
// a forked child: the framework state is once per process.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "svr_api.h"
#include "svr_child_fixture.h"
#include "svr_context.h"
#include "svr_event.h"
#include "test_exception.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;
using namespace svrchild;

// Plays the kernel image: publishes the start-up semaphores after a delay.
std::thread kernelStandIn(std::chrono::milliseconds delay, osObjectT (&semaphores)[3])
{
    return std::thread([delay, &semaphores] {
        std::this_thread::sleep_for(delay);
        ASSERT_TRUE(TestStartupSemaphoresPublish(semaphores));
    });
}

struct startupRecordT {
    std::atomic<int> starts{0};
    std::atomic<const void *> api{nullptr};
    std::atomic<uint32_t> startThread{0};
    svrStatusT pollStatus = 0;
    uint32_t pollHandled = 7;
    uint32_t initialisedAfterWrongCall = 7;
    osObjectT eventSemaphore = 0;
    std::atomic<int> semaphoreRuns{0};
    std::atomic<uint32_t> semaphoreThread{0};
};
startupRecordT *record_f = nullptr;

uint32_t currentTid()
{
    uint32_t id = 0;
    OsThreadIdGet(OsThreadCurrent(), &id);
    return id;
}

void semaphoreRun(svrHandleT, void *)
{
    record_f->semaphoreThread = currentTid();
    record_f->semaphoreRuns += 1;
}

// Runs on the component's framework thread at the end of its start-up.
void onStartup(const void *api)
{
    record_f->startThread = currentTid();
    record_f->pollStatus = SvrNonFrameworkThreadPoll(&record_f->pollHandled);
    SvrNonFrameworkThreadInitialised();
    record_f->initialisedAfterWrongCall = SvrThreadContextGet()->initialised;
    svrHandleT handle = 0;
    if (SemaphoreEventCreate(100, semaphoreRun, nullptr, &handle) == SVR_STATUS_SUCCESS)
        record_f->eventSemaphore = SvrSemaphoreEventFind(SvrThreadContextGet(), handle)->semaphore;
    record_f->api = api;
    record_f->starts += 1;
}

const svrRequiredInterfaceT requiredInterface_f = {onStartup, nullptr, nullptr, nullptr, nullptr};
const svrRequiredInterfaceT noStartup_f = {nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

TEST(SvrInitialise, WaitsForTheKernelsSemaphoresAndRunsOnce)
{
    EXPECT_EQ(runInChild([] {
                  osObjectT semaphores[3] = {};
                  EXPECT_EQ(SvrThreadCreate("early", 10, 0, 0, 0, 0, nullptr),
                            SVR_STATUS_FRAMEWORK_ERROR);
                  std::thread kernel = kernelStandIn(300ms, semaphores);
                  const auto start = std::chrono::steady_clock::now();
                  EXPECT_TRUE(SvrInitialise(6));
                  EXPECT_GE(std::chrono::steady_clock::now() - start, 250ms);
                  kernel.join();
                  EXPECT_FALSE(SvrInitialise(6));

                  // Test programs stay out of the counting.
                  EXPECT_EQ(SvrRegisteredThreadCountGet(), 0u);
                  EXPECT_FALSE(SvrStartupComplete());
                  EXPECT_FALSE(SvrPeerAddrSpaceInitialised());
                  for (int addressSpace = 0; addressSpace < 2; ++addressSpace)
                      OsSemaphoreRelease(semaphores[2]);
                  EXPECT_TRUE(SvrPeerAddrSpaceInitialised());
                  EXPECT_FALSE(SvrStartupComplete());
                  OsSemaphoreRelease(semaphores[2]);
                  OsSemaphoreRelease(semaphores[0]);
                  EXPECT_FALSE(SvrStartupComplete());  // one thread registered, none initialised
                  OsSemaphoreRelease(semaphores[1]);
                  EXPECT_TRUE(SvrStartupComplete());
                  // A thread made after the start-up registers before it is
                  // initialised: the start-up stays complete.
                  OsSemaphoreRelease(semaphores[0]);
                  EXPECT_TRUE(SvrStartupComplete());
              }),
              0);
}

// An AddressSpace that never looked while the counts agreed still finds the
// start-up complete once another has printed its start-up line.
TEST(SvrInitialise, StartupIsCompleteOnceAPeerReportedIt)
{
    EXPECT_EQ(runInChild([] {
                  osObjectT semaphores[3] = {};
                  kernelStandIn(0ms, semaphores).join();
                  osObjectT reported = 0;
                  ASSERT_EQ(OsSemaphoreCreateCounting(0, &reported), Success);
                  ASSERT_EQ(OsResourceRegisterLinkable("bPkgStartupRptSem", reported, nullptr),
                            Success);
                  ASSERT_TRUE(SvrInitialise(0));
                  for (int addressSpace = 0; addressSpace < 3; ++addressSpace)
                      OsSemaphoreRelease(semaphores[2]);
                  OsSemaphoreRelease(semaphores[0]);
                  EXPECT_FALSE(SvrStartupComplete());
                  OsSemaphoreRelease(reported);
                  EXPECT_TRUE(SvrStartupComplete());
              }),
              0);
}

TEST(SvrThreadCreate, ThreadsComponentsAndTheStart)
{
    EXPECT_EQ(runInChild([] {
                  startupRecordT record;
                  record_f = &record;
                  osObjectT semaphores[3] = {};
                  kernelStandIn(0ms, semaphores).join();
                  ASSERT_TRUE(SvrInitialise(1));

                  uint32_t thread = 0;
                  EXPECT_EQ(SvrThreadCreate("fwaWorker", 251, 0, 0, 0, 0, &thread),
                            SVR_STATUS_PARAMETER_OUT_OF_RANGE);
                  EXPECT_EQ(SvrThreadCreate("", 10, 0, 0, 0, 0, &thread),
                            SVR_STATUS_INVALID_PARAMETER);
                  EXPECT_EQ(SvrThreadCreate("fwaWorker", 10, 0, 0, 0, 0, nullptr),
                            SVR_STATUS_NULL_POINTER);
                  ASSERT_EQ(SvrThreadCreate("fwaWorker", 250, 0, 0, 0, 0, &thread),
                            SVR_STATUS_SUCCESS);
                  EXPECT_NE(SvrThreadTaskGet(thread), 0u);
                  EXPECT_EQ(SvrStartWorkerThread(thread), SVR_STATUS_STARTUP_NOT_COMPLETE);

                  svrHandleT component = 0;
                  EXPECT_EQ(SvrComponentCreate(thread, "fwaComp", 1, &noStartup_f, &component),
                            SVR_STATUS_INVALID_PARAMETER);
                  EXPECT_EQ(SvrComponentCreateV2(thread + 100000, "fwaComp", 1, &requiredInterface_f,
                                                 &component),
                            SVR_STATUS_INVALID_HANDLE);
                  ASSERT_EQ(SvrComponentCreateV2(thread, "fwaComp", 1, &requiredInterface_f,
                                                 &component),
                            SVR_STATUS_SUCCESS);
                  EXPECT_EQ(SvrGetHandleType(component), SVR_HANDLE_TYPE_COMPONENT);
                  // The component is published under its name.
                  osObjectT published = 0;
                  EXPECT_EQ(OsResourceRequest("fwaComp", nullptr, &published), Success);

                  ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
                  EXPECT_EQ(SvrStartThreads(), SVR_STATUS_FUNCTION_CAN_ONLY_BE_CALLED_ONCE);
                  EXPECT_EQ(SvrThreadTaskGet(thread), 0u);
                  EXPECT_EQ(SvrComponentCreate(thread, "fwaLate", 1, &requiredInterface_f,
                                               &component),
                            SVR_STATUS_INVALID_HANDLE);

                  ASSERT_TRUE(TestWaitUntil([&] { return record.starts == 1; }));
                  EXPECT_EQ(record.api.load(), &svrApiV2_g);
                  EXPECT_EQ(record.startThread.load(), thread);
                  // Framework-thread calls of the non-framework operations.
                  EXPECT_EQ(record.pollStatus, SVR_STATUS_INVALID_CALLING_THREAD);
                  EXPECT_EQ(record.pollHandled, 0u);
                  EXPECT_TRUE(WaitForException(OS_EXCEPTION_RECOVERABLE | 6));
                  EXPECT_EQ(record.initialisedAfterWrongCall, 0u);

                  // Each release of the event's semaphore runs the callback on its thread.
                  ASSERT_NE(record.eventSemaphore, 0u);
                  for (int release = 0; release < 3; ++release)
                      OsSemaphoreRelease(record.eventSemaphore);
                  EXPECT_TRUE(TestWaitUntil([&] { return record.semaphoreRuns == 3; }));
                  std::this_thread::sleep_for(50ms);
                  EXPECT_EQ(record.semaphoreRuns.load(), 3);
                  EXPECT_EQ(record.semaphoreThread.load(), thread);
              }),
              0);
}

TEST(SvrNonFrameworkThreadRegister, RegistersOnceAndPolls)
{
    EXPECT_EQ(runInChild([] {
                  osObjectT semaphores[3] = {};
                  kernelStandIn(0ms, semaphores).join();
                  EXPECT_EQ(SvrNonFrameworkThreadRegister(0, 0, 0, nullptr),
                            SVR_STATUS_FRAMEWORK_ERROR);
                  ASSERT_TRUE(SvrInitialise(2));

                  ASSERT_EQ(SvrNonFrameworkThreadRegister(300, 4, 2, nullptr), SVR_STATUS_SUCCESS);
                  EXPECT_EQ(SvrNonFrameworkThreadRegister(300, 4, 2, nullptr),
                            SVR_STATUS_THREAD_ALREADY_REGISTERED);
                  svrThreadContextT *context = SvrThreadContextGet();
                  ASSERT_NE(context, nullptr);
                  EXPECT_EQ(context->kind, SVR_THREAD_KIND_NON_FRAMEWORK);
                  EXPECT_EQ(context->watchdogSeconds, 300u);
                  EXPECT_EQ(context->interruptRxQueue.slotCount, 5u);
                  const std::string queueName = "int:" + std::to_string(context->threadHandle);
                  EXPECT_STREQ(context->interruptRxQueue.resourceName, queueName.c_str());
                  osObjectT queue = 0;
                  EXPECT_EQ(OsResourceRequest(queueName.c_str(), nullptr, &queue), Success);

                  uint32_t handled = 7;
                  EXPECT_EQ(SvrNonFrameworkThreadPoll(&handled), SVR_STATUS_SUCCESS);
                  EXPECT_EQ(handled, 0u);
                  EXPECT_EQ(SvrNonFrameworkThreadPoll(nullptr), SVR_STATUS_SUCCESS);
                  SvrNonFrameworkThreadInitialised();
                  EXPECT_EQ(context->initialised, 1u);

                  // A thread without a queue publishes no "int:" name.
                  std::thread([] {
                      ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 0, 0, nullptr), SVR_STATUS_SUCCESS);
                      const std::string name =
                          "int:" + std::to_string(SvrThreadContextGet()->threadHandle);
                      osObjectT none = 0;
                      EXPECT_EQ(OsResourceRequest(name.c_str(), nullptr, &none),
                                ResourceNotAvailable);
                      EXPECT_EQ(SvrThreadContextGet()->interruptRxQueue.slotCount, 0u);
                  }).join();

                  EXPECT_EQ(SvrThreadUserValueSet(0x1234), SVR_STATUS_SUCCESS);
                  uint32_t value = 0;
                  EXPECT_EQ(SvrThreadUserValueGet(&value), SVR_STATUS_SUCCESS);
                  EXPECT_EQ(value, 0x1234u);
              }),
              0);
}

// The software manager's component on its own framework thread, driven
// through the client library: the host's partitions and threads, CPU and
// memory use, the primitives it cannot serve yet, and the unload hand-shake
// up to the restart request.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "sms_interface.h"
#include "sms_server.h"
#include "svr_event.h"
#include "svr_interface.h"
#include "test_exception.h"
#include "test_unit.h"
#include "utl_trap.h"

namespace {

std::atomic<int> unloadCallbacks{0};
void MainUnload() { ++unloadCallbacks; }

class SmsServer : public ::testing::Test {
protected:
    // The process plays the kernel's part for the start-up semaphores and
    // runs the software manager on "Software_Manager"; the main thread
    // registers as a non-framework thread of "Quillon".
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(TestFrameworkStart());
        uint32_t thread = 0;
        ASSERT_EQ(SvrThreadCreate(SMS_THREAD_NAME, 200, 0, 0, 2, 0, &thread), SVR_STATUS_SUCCESS);
        svrHandleT component = 0;
        ASSERT_EQ(SvrComponentCreateV2(thread, SMS_INTERFACE_NAME, SMS_INTERFACE_VERSION,
                                       SmsGetRequiredInterface(), &component),
                  SVR_STATUS_SUCCESS);
        ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
        ASSERT_TRUE(SmsInterfaceInitialise());
        ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 0, 0, MainUnload), SVR_STATUS_SUCCESS);
    }
};

TEST_F(SmsServer, UnservedPrimitivesAnswerAFailure)
{
    smsInstallInfoT record{};
    std::strcpy(record.releaseFileName, "r.rel");
    uint32_t detail = 9;
    EXPECT_EQ(SmsInstallInfoSet(SMS_INSTALL_PREFERRED, &record, &detail), SMS_STATUS_NOT_AVAILABLE);
    EXPECT_EQ(detail, 0u);
    EXPECT_EQ(SmsInstallInfoGet(SMS_INSTALL_CURRENT, &record), SMS_STATUS_RECORD_MISSING);
    EXPECT_EQ(SmsBootConfigSet("a.cfg"), SMS_STATUS_NOT_AVAILABLE);
    char name[32];
    EXPECT_EQ(SmsNameQuery(name, sizeof name, TRUE), SMS_STATUS_NOT_AVAILABLE);
    smsSystemRecordT system{};
    EXPECT_EQ(SmsSystemRecordGet(&system), SMS_STATUS_RECORD_MISSING);
    utlContainerT *list = nullptr;
    EXPECT_EQ(SmsReleaseContentsGet("r.rel", &list), SMS_STATUS_NOT_AVAILABLE);
    EXPECT_EQ(SmsPackageListGet(&list), SMS_STATUS_NOT_AVAILABLE);
    EXPECT_EQ(list, nullptr);
    smsPackageRecordT package{};
    EXPECT_EQ(SmsPackageInfoGet("p.pkg", &package), SMS_STATUS_NOT_AVAILABLE);
    SmsNoOpSend();
}

TEST_F(SmsServer, CpuBeforeTheFirstSampleAndMemory)
{
    smsCpuUtilisationT cpu{7, 7, 7, 7, 7, 7};
    EXPECT_FALSE(SmsCpuUtilisationGet(&cpu));
    EXPECT_EQ(cpu.averageLast10Seconds, 7u);
    smsMemoryInfoT memory{};
    ASSERT_TRUE(SmsMemoryInfoGet(&memory));
    EXPECT_GT(memory.totalKb, 0u);
    EXPECT_GT(memory.partitionsInUse, 0u);
    EXPECT_GE(memory.partitionsSize, memory.partitionsInUse);
}

// This process is both "system" (entered at start-up) and "Quillon" (the
// main thread's registration): each lists the process's real threads.
TEST_F(SmsServer, PartitionListShowsTheRealThreads)
{
    utlContainerT *list = nullptr;
    ASSERT_EQ(SmsPartitionListGet(nullptr, &list), SMS_STATUS_SUCCESS);
    ASSERT_EQ(UtlContainerSortedCount(list), 2u);
    auto *quillon = static_cast<smsPartitionRecordT *>(UtlContainerSortedGetFirst(list));
    smsPartitionInfoT info{};
    SmsPartitionInfoDecode(quillon->image, &info);
    EXPECT_STREQ(info.name, "Quillon");
    EXPECT_GT(info.memoryInUse, 0u);

    uint32_t tid = 0;
    ASSERT_EQ(OsThreadIdGet(OsThreadCurrent(), &tid), Success);
    bool mainFound = false;
    bool managerFound = false;
    utlContainerIteratorT iterator;
    UtlContainerSortedIteratorCreate(&iterator, quillon->threads, UTL_ITERATOR_FORWARD);
    while (auto *record = static_cast<smsThreadRecordT *>(UtlContainerSortedIteratorNext(&iterator))) {
        smsThreadInfoT thread{};
        SmsThreadInfoDecode(record->image, &thread);
        mainFound = mainFound || thread.threadId == tid;
        // Threads that did not register show the host's name, cut at 15 characters.
        managerFound = managerFound || std::strncmp(thread.name, SMS_THREAD_NAME, 15) == 0;
    }
    UtlContainerSortedIteratorRelease(&iterator);
    EXPECT_TRUE(mainFound);
    EXPECT_TRUE(managerFound);
    SmsPartitionListFree(&list);

    EXPECT_EQ(SmsPartitionListGet("system", &list), SMS_STATUS_SUCCESS);
    EXPECT_EQ(UtlContainerSortedCount(list), 1u);
    SmsPartitionListFree(&list);
    EXPECT_EQ(SmsPartitionListGet("nowhere", &list), SMS_STATUS_PARTITION_LIST_EMPTY);
    EXPECT_EQ(list, nullptr);
}

// Stopping "Quillon" releases the main thread's unload semaphore; its ready
// report completes the stop and the software manager asks for the restart,
// which this unit without a launcher refuses: the fatal trap
// UTL_TRAP_SW_MANAGEMENT_ERROR on the software manager's thread. Runs last.
TEST_F(SmsServer, ZzPartitionStopWaitsForReadyThenRestarts)
{
    const int before = unloadCallbacks.load();
    SmsPartitionStop("quillon");
    TestPollUntil([before] { return unloadCallbacks.load() != before; });
    ASSERT_EQ(unloadCallbacks.load(), before + 1);
    EXPECT_TRUE(WaitForException(OS_EXCEPTION_FATAL | UTL_TRAP_SW_MANAGEMENT_ERROR));
}

}  // namespace

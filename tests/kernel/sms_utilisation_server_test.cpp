// Primitives 17 to 20 of the software manager running on its own thread in
// this process, which plays the kernel with the debug agent: nothing before
// the first listing, the listing's AddressSpaces after it, CPU figures only
// after the second, and none again after a reset.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>

#include "os_debug_agent.h"
#include "sms_interface.h"
#include "sms_server.h"
#include "svr_config.h"
#include "svr_event.h"
#include "svr_interface.h"
#include "test_unit.h"
#include "utl_container.h"

namespace {

using namespace std::chrono_literals;

// Two sampling periods of 10 s and some room.
constexpr std::chrono::milliseconds SAMPLE_WAIT = 15s;

// The names of the listed AddressSpaces, and the task names of the first.
smsStatusT Listed(const char *name, std::set<std::string> *spaces, std::set<std::string> *tasks)
{
    utlContainerT *list = nullptr;
    const smsStatusT status = SmsPartitionListGet(name, &list);
    if (status != SMS_STATUS_SUCCESS)
        return status;
    utlContainerIteratorT partitions;
    UtlContainerSortedIteratorCreate(&partitions, list, UTL_ITERATOR_FORWARD);
    while (auto *partition =
               static_cast<smsPartitionRecordT *>(UtlContainerSortedIteratorNext(&partitions))) {
        spaces->insert(reinterpret_cast<const char *>(partition->image));
        utlContainerIteratorT iterator;
        UtlContainerSortedIteratorCreate(&iterator, partition->threads, UTL_ITERATOR_FORWARD);
        while (auto *task =
                   static_cast<smsThreadRecordT *>(UtlContainerSortedIteratorNext(&iterator)))
            tasks->insert(reinterpret_cast<const char *>(task->image));
        UtlContainerSortedIteratorRelease(&iterator);
    }
    UtlContainerSortedIteratorRelease(&partitions);
    SmsPartitionListFree(&list);
    return status;
}

class SmsUtilisationServer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(TestFrameworkStart());
        ASSERT_EQ(OsDebugAgentStart(SvrResourcePasswordGet()), Success);
        uint32_t thread = 0;
        ASSERT_EQ(SvrThreadCreate(SMS_THREAD_NAME, 200, 0, 0, 2, 0, &thread), SVR_STATUS_SUCCESS);
        svrHandleT component = 0;
        ASSERT_EQ(SvrComponentCreateV2(thread, SMS_INTERFACE_NAME, SMS_INTERFACE_VERSION,
                                       SmsGetRequiredInterface(), &component),
                  SVR_STATUS_SUCCESS);
        ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
        ASSERT_TRUE(SmsInterfaceInitialise());
        ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 0, 0, nullptr), SVR_STATUS_SUCCESS);
    }
};

TEST_F(SmsUtilisationServer, AnswersFollowTheSamples)
{
    smsCpuUtilisationT cpu{7, 7, 7, 7, 7, 7};
    smsMemoryInfoT memory{};
    std::set<std::string> spaces;
    std::set<std::string> tasks;
    EXPECT_FALSE(SmsCpuUtilisationGet(&cpu));
    EXPECT_FALSE(SmsMemoryInfoGet(&memory));
    EXPECT_EQ(Listed(nullptr, &spaces, &tasks), SMS_STATUS_NO_SNAPSHOT);

    // The first listing primes the agent: a snapshot, no sample.
    ASSERT_TRUE(TestWaitUntil([&] { return SmsMemoryInfoGet(&memory) != FALSE; }, SAMPLE_WAIT));
    EXPECT_GT(memory.partitionsInUse, 0u);
    EXPECT_GE(memory.partitionsSize, memory.partitionsInUse);
    EXPECT_FALSE(SmsCpuUtilisationGet(&cpu));
    EXPECT_EQ(cpu.averageLast10Seconds, 7u);

    // This process is the kernel: "system" with the software manager's thread.
    ASSERT_EQ(Listed(nullptr, &spaces, &tasks), SMS_STATUS_SUCCESS);
    EXPECT_EQ(spaces, std::set<std::string>{"system"});
    EXPECT_EQ(tasks.count("Software_Manage"), 1u);
    EXPECT_EQ(tasks.count("Debug_Agent"), 1u);
    // By its name in any case, or by its image's name.
    for (const char *name : {"SYSTEM", "kernel.elf"}) {
        spaces.clear();
        EXPECT_EQ(Listed(name, &spaces, &tasks), SMS_STATUS_SUCCESS) << name;
        EXPECT_EQ(spaces, std::set<std::string>{"system"}) << name;
    }
    for (const char *name : {"Nowhere", "system_and_then_more_"})
        EXPECT_EQ(Listed(name, &spaces, &tasks), SMS_STATUS_PARTITION_LIST_EMPTY) << name;

    // The second listing is the first sample.
    ASSERT_TRUE(TestWaitUntil([&] { return SmsCpuUtilisationGet(&cpu) != FALSE; }, SAMPLE_WAIT));
    EXPECT_LE(cpu.maximumSinceStart, 100u);
    EXPECT_EQ(cpu.maximumSinceStart, cpu.averageLast10Seconds);
    EXPECT_EQ(cpu.averageLast5Minutes, cpu.averageLast10Seconds);

    SmsCpuUtilisationReset();
    EXPECT_FALSE(SmsCpuUtilisationGet(&cpu));
}

}  // namespace

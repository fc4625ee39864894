// The utilisation monitor of a unit booted from its release package: once
// the software manager has its first task listing, primitive 20 lists the unit's AddressSpaces with
// their real threads, primitive 19 their memory, and after the second
// listing primitive 17 the processors' use.
#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "system_client.h"
#include "system_launch.h"
#include "test_unit.h"
#include "utl_container.h"

namespace {

using namespace std::chrono_literals;

// Two sampling periods of 10 s and room for the client's own start.
constexpr auto CLIENT_LIMIT = 40s;
constexpr auto SAMPLE_LIMIT = 15s;
constexpr auto POLL = 250ms;
constexpr auto BOOT_LIMIT = 40s;

// The listed AddressSpaces (all, or the one named) with their task names;
// the status of primitive 20.
smsStatusT Listed(const char *name, std::map<std::string, std::set<std::string>> *listed)
{
    listed->clear();
    utlContainerT *list = nullptr;
    const smsStatusT status = SmsPartitionListGet(name, &list);
    if (status != SMS_STATUS_SUCCESS)
        return status;
    utlContainerIteratorT partitions;
    UtlContainerSortedIteratorCreate(&partitions, list, UTL_ITERATOR_FORWARD);
    while (auto *partition =
               static_cast<smsPartitionRecordT *>(UtlContainerSortedIteratorNext(&partitions))) {
        std::set<std::string> &tasks = (*listed)[reinterpret_cast<const char *>(partition->image)];
        utlContainerIteratorT iterator;
        UtlContainerSortedIteratorCreate(&iterator, partition->threads, UTL_ITERATOR_FORWARD);
        while (auto *task =
                   static_cast<smsThreadRecordT *>(UtlContainerSortedIteratorNext(&iterator)))
            tasks.insert(reinterpret_cast<const char *>(task->image));
        UtlContainerSortedIteratorRelease(&iterator);
    }
    UtlContainerSortedIteratorRelease(&partitions);
    SmsPartitionListFree(&list);
    return status;
}

// Asks until `done` holds or the limit has passed.
bool AskUntil(const std::function<bool()> &done)
{
    return TestWaitUntil(done, SAMPLE_LIMIT, POLL);
}

class SystemUtilisationTest : public SystemBoardTest {};

TEST_F(SystemUtilisationTest, ListsTheUnitsAddressSpacesAndTheirTasks)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(SystemOutputWait(launcher, "Switch startup complete", BOOT_LIMIT))
        << SystemOutputGet(launcher);
    const int result = SystemClientRun(
        unitId_,
        [] {
            std::map<std::string, std::set<std::string>> listed;
            ASSERT_TRUE(AskUntil([&] { return Listed(nullptr, &listed) == SMS_STATUS_SUCCESS; }));
            ASSERT_EQ(listed.size(), 3u);
            for (const char *task : {"Main", "CLI_Shell", "interrupt"})
                EXPECT_EQ(listed["Quillon"].count(task), 1u) << task;
            EXPECT_EQ(listed["Thread_Monitor"].count("Thread_Monitor"), 1u);
            EXPECT_EQ(listed["system"].count("Software_Manage"), 1u);
            EXPECT_EQ(listed["system"].count("Debug_Agent"), 1u);

            ASSERT_EQ(Listed("quillon", &listed), SMS_STATUS_SUCCESS);
            ASSERT_EQ(listed.size(), 1u);
            EXPECT_EQ(listed.begin()->first, "Quillon");

            smsMemoryInfoT memory{};
            ASSERT_TRUE(SmsMemoryInfoGet(&memory));
            EXPECT_GT(memory.totalKb, 0u);
            EXPECT_GT(memory.partitionsInUse, 0u);
            EXPECT_GE(memory.partitionsSize, memory.partitionsInUse);

            smsCpuUtilisationT cpu{};
            ASSERT_TRUE(AskUntil([&] { return SmsCpuUtilisationGet(&cpu) != FALSE; }));
            EXPECT_LE(cpu.maximumSinceStart, 100u);
        },
        CLIENT_LIMIT);
    EXPECT_EQ(result, 0) << SystemOutputGet(launcher);
    PowerOff(launcher);
}

}  // namespace

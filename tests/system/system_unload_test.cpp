// The software manager across a running unit: the partition list from the
// real processes, and the unload hand-shake of a partition stop and of a unit
// restart, each ending in a restart under the same unit id.
#include <chrono>
#include <map>
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "system_client.h"
#include "system_launch.h"
#include "utl_container.h"

namespace {

using namespace std::chrono_literals;

constexpr auto CLIENT_LIMIT = 10s;
constexpr char UNLOADED[] = "system: every thread unloaded, restarting the unit";
constexpr char UNLOAD_LATE[] = "system: unload not answered in time";
constexpr char UNLOAD_THREAD[] = "OSPF_Application";
constexpr char CALLBACK_STARTED[] = "Quillon: OSPF_Application unload callback started";
constexpr char CALLBACK_FINISHED[] = "Quillon: OSPF_Application unload callback finished";

// The unit runs with OSPF_Application carrying the test's unload callback.
class SystemUnloadTest : public SystemLaunchTest {
protected:
    void SetUp() override { Launch({std::string("QUILLON_TEST_UNLOAD_THREAD=") + UNLOAD_THREAD}); }
};

// The names in a partition's thread list.
std::set<std::string> ThreadNames(const smsPartitionRecordT *partition)
{
    std::set<std::string> names;
    utlContainerIteratorT iterator;
    UtlContainerSortedIteratorCreate(&iterator, partition->threads, UTL_ITERATOR_FORWARD);
    while (auto *record = static_cast<smsThreadRecordT *>(UtlContainerSortedIteratorNext(&iterator))) {
        smsThreadInfoT thread{};
        SmsThreadInfoDecode(record->image, &thread);
        names.insert(thread.name);
    }
    UtlContainerSortedIteratorRelease(&iterator);
    return names;
}

TEST_F(SystemUnloadTest, PartitionListShowsTheThreeAddressSpacesWithTheirThreads)
{
    EXPECT_EQ(SystemClientRun(
                  unitId_,
                  [] {
                      utlContainerT *list = nullptr;
                      ASSERT_EQ(SmsPartitionListGet(nullptr, &list), SMS_STATUS_SUCCESS);
                      std::map<std::string, std::set<std::string>> partitions;
                      utlContainerIteratorT iterator;
                      UtlContainerSortedIteratorCreate(&iterator, list, UTL_ITERATOR_FORWARD);
                      while (auto *partition = static_cast<smsPartitionRecordT *>(
                                 UtlContainerSortedIteratorNext(&iterator))) {
                          smsPartitionInfoT info{};
                          SmsPartitionInfoDecode(partition->image, &info);
                          EXPECT_GT(info.memoryInUse, 0u) << info.name;
                          partitions[info.name] = ThreadNames(partition);
                      }
                      UtlContainerSortedIteratorRelease(&iterator);
                      SmsPartitionListFree(&list);

                      ASSERT_EQ(partitions.size(), 3u);
                      const std::set<std::string> &application = partitions["Quillon"];
                      for (const char *thread : {"Main", "interrupt", "CLI_Shell", "GUI_Agent",
                                                 "OSPF_Application", "Encryption_Service"})
                          EXPECT_EQ(application.count(thread), 1u) << thread;
                      EXPECT_EQ(partitions["Thread_Monitor"].count("Thread_Monitor"), 1u);
                      // Threads that did not register show the host's name,
                      // cut at 15 characters.
                      EXPECT_EQ(partitions["system"].count("Software_Manage"), 1u);

                      ASSERT_EQ(SmsPartitionListGet("thread_monitor", &list), SMS_STATUS_SUCCESS);
                      EXPECT_EQ(UtlContainerSortedCount(list), 1u);
                      SmsPartitionListFree(&list);
                      EXPECT_EQ(SmsPartitionListGet("NoSuchPartition", &list),
                                SMS_STATUS_PARTITION_LIST_EMPTY);
                      EXPECT_EQ(list, nullptr);
                  },
                  CLIENT_LIMIT),
              0);
}

// Stopping "Quillon" unloads its six threads; the thread with an unload
// callback finishes it before its ready report lets the unit restart.
TEST_F(SystemUnloadTest, PartitionStopUnloadsTheApplicationAndRestartsTheUnit)
{
    ASSERT_EQ(Position(CALLBACK_STARTED), std::string::npos);
    EXPECT_EQ(SystemClientRun(unitId_, [] { SmsPartitionStop("Quillon"); }, CLIENT_LIMIT), 0);

    ASSERT_TRUE(SystemOutputWait(&launcher_, "vornak: restarting unit " + unitId_, 10s))
        << SystemOutputGet(&launcher_);
    const size_t started = Position(CALLBACK_STARTED);
    const size_t finished = Position(CALLBACK_FINISHED);
    const size_t unloaded = Position(UNLOADED);
    ASSERT_NE(started, std::string::npos) << SystemOutputGet(&launcher_);
    ASSERT_NE(finished, std::string::npos);
    ASSERT_NE(unloaded, std::string::npos) << SystemOutputGet(&launcher_);
    EXPECT_LT(started, finished);
    EXPECT_LT(finished, unloaded);
    EXPECT_EQ(SystemOutputCount(&launcher_, CALLBACK_STARTED), 1u);
    EXPECT_EQ(Position(UNLOAD_LATE), std::string::npos);

    StartupExpect(2);
    EXPECT_EQ(SystemUnitProcesses(unitId_).size(), 4u);
}

// A unit restart unloads every partition, the kernel's own main task too,
// without waiting for the time limit.
TEST_F(SystemUnloadTest, RestartUnloadsEveryPartition)
{
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(SystemClientRun(unitId_, [] { SmsRestart(); }, CLIENT_LIMIT), 0);
    ASSERT_TRUE(SystemOutputWait(&launcher_, UNLOADED, 8s)) << SystemOutputGet(&launcher_);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 8s);
    EXPECT_EQ(SystemOutputCount(&launcher_, CALLBACK_FINISHED), 1u);
    EXPECT_EQ(Position(UNLOAD_LATE), std::string::npos);
    StartupExpect(2);
}

}  // namespace

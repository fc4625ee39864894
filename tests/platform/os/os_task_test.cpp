// Tasks: created halted, run, halted from outside and from inside, their
// names, ids, words and task-key slots.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <unistd.h>

#include "os.h"
#include "os_test_wait.h"

namespace {

struct TaskProbe {
    std::atomic<bool> ran{false};
    std::atomic<uint32_t> tid{0};
    std::atomic<uint64_t> loops{0};
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};  // the task touches the probe no more
};

void RecordRun(uintptr_t argument)
{
    auto *probe = reinterpret_cast<TaskProbe *>(argument);
    probe->tid = static_cast<uint32_t>(::gettid());
    probe->ran = true;
}

void Spin(uintptr_t argument)
{
    auto *probe = reinterpret_cast<TaskProbe *>(argument);
    while (!probe->stop) {
        ++probe->loops;
    }
    probe->done = true;
}

void HaltSelfThenRun(uintptr_t argument)
{
    auto *probe = reinterpret_cast<TaskProbe *>(argument);
    probe->loops = 1;
    OsTaskHalt(OsThreadCurrent());
    probe->ran = true;
}

osObjectT CreateTask(osTaskEntryT entry, TaskProbe &probe, const char *name = "probe")
{
    osObjectT task = 0;
    EXPECT_EQ(OsTaskCreate(entry, reinterpret_cast<uintptr_t>(&probe), 100, 4096, name, &task),
              Success);
    return task;
}

}  // namespace

TEST(OsTask, CreatedHaltedRunsOnlyWhenRunWithItsOwnThreadId)
{
    TaskProbe probe;
    osObjectT task = CreateTask(RecordRun, probe);
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(probe.ran);

    uint32_t uniqueId = 0;
    ASSERT_EQ(OsThreadIdGet(task, &uniqueId), Success);
    EXPECT_NE(uniqueId, 0u);
    ASSERT_EQ(OsTaskRun(task), Success);
    ASSERT_TRUE(WaitUntil([&] { return probe.ran.load(); }));
    EXPECT_EQ(uniqueId, probe.tid);
    EXPECT_EQ(OsObjectClose(task), Success);
}

TEST(OsTask, NameKeepsThirtyFiveCharactersAndPriorityIsKept)
{
    TaskProbe probe;
    const std::string name = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";  // 40
    osObjectT task = CreateTask(RecordRun, probe, name.c_str());
    char read[64];
    ASSERT_EQ(OsTaskNameGet(task, read, sizeof read), Success);
    EXPECT_EQ(std::string(read), name.substr(0, OS_TASK_NAME_MAX));
    char shortBuffer[5];
    ASSERT_EQ(OsTaskNameGet(task, shortBuffer, sizeof shortBuffer), Success);
    EXPECT_STREQ(shortBuffer, "abcd");

    uint32_t priority = 0;
    ASSERT_EQ(OsTaskPriorityGet(task, &priority), Success);
    EXPECT_EQ(priority, 100u);
    EXPECT_EQ(OsTaskPrioritySet(task, 255), Success);
    EXPECT_EQ(OsTaskPrioritySet(task, 256), IllegalPriority);
    ASSERT_EQ(OsTaskPriorityGet(task, &priority), Success);
    EXPECT_EQ(priority, 255u);
    EXPECT_EQ(OsTaskCreate(RecordRun, 0, 256, 0, "x", &task), IllegalPriority);
    EXPECT_EQ(OsTaskRun(task), Success);
    EXPECT_TRUE(WaitUntil([&] { return probe.ran.load(); }));
}

TEST(OsTask, IdentificationWordAndSettingArePerTask)
{
    TaskProbe first;
    TaskProbe second;
    osObjectT a = CreateTask(RecordRun, first);
    osObjectT b = CreateTask(RecordRun, second);
    ASSERT_EQ(OsTaskIdentificationSet(a, 0x1111), Success);
    ASSERT_EQ(OsTaskIdentificationSet(b, 0x2222), Success);
    ASSERT_EQ(OsTaskSettingSet(a, 1), Success);
    uintptr_t word = 0;
    uint32_t setting = 7;
    ASSERT_EQ(OsTaskIdentificationGet(a, &word), Success);
    EXPECT_EQ(word, 0x1111u);
    ASSERT_EQ(OsTaskIdentificationGet(b, &word), Success);
    EXPECT_EQ(word, 0x2222u);
    ASSERT_EQ(OsTaskSettingGet(a, &setting), Success);
    EXPECT_EQ(setting, 1u);
    ASSERT_EQ(OsTaskSettingGet(b, &setting), Success);
    EXPECT_EQ(setting, 0u);
    OsTaskRun(a);
    OsTaskRun(b);
    EXPECT_TRUE(WaitUntil([&] { return first.ran && second.ran; }));
}

TEST(OsTask, TaskKeyExistsOnceAndEachTaskHasItsOwnSlot)
{
    osTaskKeyT key = 0;
    osErrorT first = OsTaskKeyCreate(&key);
    EXPECT_TRUE(first == Success || first == ResourceAlreadyExists);
    osTaskKeyT again = 0;
    EXPECT_EQ(OsTaskKeyCreate(&again), ResourceAlreadyExists);
    EXPECT_EQ(again, key);
    void *read = nullptr;
    EXPECT_EQ(GetTaskKey(key + 1, &read), IllegalParameter);

    int mine = 0;
    ASSERT_EQ(SetTaskKey(key, &mine), Success);
    void *seenElsewhere = &mine;
    int theirs = 0;
    void *theirsRead = nullptr;
    ASSERT_TRUE(RunBounded([&] {
        GetTaskKey(key, &seenElsewhere);
        SetTaskKey(key, &theirs);
        GetTaskKey(key, &theirsRead);
    }));
    EXPECT_EQ(seenElsewhere, nullptr);
    EXPECT_EQ(theirsRead, &theirs);
    ASSERT_EQ(GetTaskKey(key, &read), Success);
    EXPECT_EQ(read, &mine);
}

TEST(OsTask, HaltStopsAnotherTaskUntilItRunsAgain)
{
    TaskProbe probe;
    osObjectT task = CreateTask(Spin, probe);
    ASSERT_EQ(OsTaskRun(task), Success);
    ASSERT_TRUE(WaitUntil([&] { return probe.loops > 0; }));

    ASSERT_EQ(OsTaskHalt(task), Success);
    std::this_thread::sleep_for(20ms);
    uint64_t halted = probe.loops;
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(probe.loops, halted);

    ASSERT_EQ(OsTaskRun(task), Success);
    EXPECT_TRUE(WaitUntil([&] { return probe.loops > halted; }));
    probe.stop = true;
    EXPECT_TRUE(WaitUntil([&] { return probe.done.load(); }));
}

TEST(OsTask, TaskHaltingItselfParksUntilRun)
{
    TaskProbe probe;
    osObjectT task = CreateTask(HaltSelfThenRun, probe);
    ASSERT_EQ(OsTaskRun(task), Success);
    ASSERT_TRUE(WaitUntil([&] { return probe.loops == 1; }));
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(probe.ran);
    ASSERT_EQ(OsTaskRun(task), Success);
    EXPECT_TRUE(WaitUntil([&] { return probe.ran.load(); }));
}

TEST(OsTask, ThreadCurrentAdoptsAForeignThread)
{
    osObjectT current = 0;
    uint32_t uniqueId = 0;
    uint32_t tid = 0;
    osObjectT again = 0;
    ASSERT_TRUE(RunBounded([&] {
        current = OsThreadCurrent();
        tid = static_cast<uint32_t>(::gettid());
        OsThreadIdGet(current, &uniqueId);
        again = OsThreadCurrent();
    }));
    EXPECT_NE(current, 0u);
    EXPECT_EQ(again, current);
    EXPECT_EQ(uniqueId, tid);
    EXPECT_EQ(OsAddressSpaceUniqueIdGet(), static_cast<uint32_t>(::getpid()));
}

TEST(OsTask, WrongObjectsAreRefused)
{
    osObjectT semaphore = 0;
    ASSERT_EQ(OsSemaphoreCreateBinary(&semaphore), Success);
    EXPECT_EQ(OsTaskRun(semaphore), IllegalObjectType);
    EXPECT_EQ(OsTaskRun(0), IllegalObjectNumber);
    ASSERT_EQ(OsObjectClose(semaphore), Success);
    EXPECT_EQ(OsTaskRun(semaphore), IllegalObjectNumber);
    EXPECT_EQ(OsObjectClose(semaphore), IllegalObjectNumber);
}

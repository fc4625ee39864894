#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "char_session.h"
#include "mono.h"
#include "os.h"
#include "owner_section.h"
#include "shim_thread.h"
#include "test_exception.h"

namespace {

using namespace std::chrono_literals;
using clockT = std::chrono::steady_clock;

// What a test thread does each time Main resumes it; set by Main before the
// resume (the hand-off orders the two).
std::function<void(threadRecordT *)> job_f;

// The entry of every test thread: wait for the first resume, then one job
// per resume, yielding after each.
void TestEntry(uintptr_t argument)
{
    auto *record = reinterpret_cast<threadRecordT *>(argument);
    threadStartWait(record);
    for (;;) {
        if (job_f)
            job_f(record);
        threadYield(record);
    }
}

struct threadsT {
    threadRecordT *cli = nullptr;
    threadRecordT *gui = nullptr;
    threadRecordT *enco = nullptr;
    threadRecordT *ospf = nullptr;
};

// The four threads, created once for the whole binary, with the test's main
// thread as the Main task.
threadsT &Threads()
{
    static threadsT threads = [] {
        threadsT made;
        EXPECT_EQ(monoAppMainTaskSet(), TRUE);
        threadRecordT *created = threadCreate(THREAD_MODULE_CLI, TestEntry, THREAD_STACK_CLI,
                                              &made.cli);
        EXPECT_EQ(created, made.cli);
        threadCreate(THREAD_MODULE_GUI, TestEntry, THREAD_STACK_GUI, &made.gui);
        threadCreate(THREAD_MODULE_ENCO, TestEntry, THREAD_STACK_ENCO, &made.enco);
        threadCreate(THREAD_MODULE_OSPF, TestEntry, THREAD_STACK_OSPF, &made.ospf);
        return made;
    }();
    monoAppMainTaskSet();  // gtest runs every test on its main thread
    return threads;
}

// Runs `call` on a thread of its own; TRUE when it has not come back after
// `wait` (the shim halted it there). The thread is left parked.
bool StaysHalted(std::function<void()> call, std::chrono::milliseconds wait = 200ms)
{
    auto returned = std::make_shared<std::atomic<bool>>(false);
    std::thread([call, returned] {
        call();
        *returned = true;
    }).detach();
    std::this_thread::sleep_for(wait);
    return !*returned;
}

// Waits up to 5 s for `done`.
bool WaitUntil(const std::function<bool()> &done)
{
    const auto deadline = clockT::now() + 5s;
    while (!done() && clockT::now() < deadline)
        std::this_thread::sleep_for(100us);
    return done();
}

}  // namespace

TEST(ShimThreadCreate, NamesPriorityRecordAndCurrentThread)
{
    threadsT &t = Threads();
    struct caseT {
        threadRecordT *record;
        threadRecordT *other;
        uint32_t moduleId;
        const char *name;
    };
    const std::array<caseT, 4> cases{{
        {t.cli, t.gui, 35, "CLI_Shell"},
        {t.gui, t.cli, 93, "GUI_Agent"},
        {t.enco, t.ospf, 73, "Encryption_Service"},
        {t.ospf, t.enco, 50, "OSPF_Application"},
    }};
    for (const caseT &c : cases) {
        ASSERT_NE(c.record, nullptr) << c.name;
        EXPECT_EQ(c.record->moduleId, c.moduleId);
        char name[OS_TASK_NAME_MAX + 1] = {};
        uint32_t priority = 0;
        BOOL own = FALSE;
        BOOL other = TRUE;
        job_f = [&](threadRecordT *) {
            OsTaskNameGet(OsThreadCurrent(), name, sizeof name);
            OsTaskPriorityGet(OsThreadCurrent(), &priority);
            own = threadIsCurrent(c.record);
            other = threadIsCurrent(c.other);
        };
        EXPECT_EQ(threadResume(c.record), TRUE);
        job_f = nullptr;
        EXPECT_STREQ(name, c.name);
        EXPECT_EQ(priority, 127u) << c.name;
        EXPECT_EQ(own, TRUE) << c.name;
        EXPECT_EQ(other, FALSE) << c.name;
        EXPECT_EQ(threadIsCurrent(c.record), FALSE) << "on Main, " << c.name;
    }
}

TEST(ShimThreadHandoff, ThreadPausesMidWorkAndGoesOnAtEachResume)
{
    threadsT &t = Threads();
    std::atomic<int> step{0};
    job_f = [&](threadRecordT *record) {
        for (int i = 1; i <= 3; i++) {
            step = i;
            // Yielding the thread's own record and the calling thread's are
            // the same hand-off.
            if (i == 1)
                EXPECT_EQ(threadYield(record), TRUE);
            else
                EXPECT_EQ(threadYieldCurrent(), TRUE);
        }
        step = 4;
    };
    for (int expected = 1; expected <= 4; expected++) {
        threadResume(t.ospf);
        EXPECT_EQ(step, expected);  // Main goes on only after the thread yielded
    }
    job_f = nullptr;
}

// A yield where it does not belong, on Main (the boot configuration, a long
// display run there) or on another thread, goes on at once.
TEST(ShimThreadYield, OutsideTheRecordsThreadReturnsAtOnce)
{
    threadsT &t = Threads();
    EXPECT_EQ(threadYield(t.cli), FALSE);
    EXPECT_EQ(threadYieldCurrent(), FALSE);
    EXPECT_EQ(threadStartWait(t.cli), FALSE);

    BOOL yieldedOther = TRUE;
    int after = 0;
    job_f = [&](threadRecordT *) {
        yieldedOther = threadYield(t.cli);
        after = 1;  // still running: the GUI thread did not give up control
    };
    threadResume(t.gui);
    job_f = nullptr;
    EXPECT_EQ(yieldedOther, FALSE);
    EXPECT_EQ(after, 1);
}

TEST(ShimThreadMisuse, HaltsTheCallingTask)
{
    threadsT &t = Threads();
    static threadRecordT unknown{99, 0, nullptr};
    threadRecordT *out = nullptr;
    const std::array<std::pair<const char *, std::function<void()>>, 6> cases{{
        {"yield, unknown module", [] { threadYield(&unknown); }},
        {"yield, no record", [] { threadYield(nullptr); }},
        {"resume, not Main", [&] { threadResume(t.cli); }},
        {"resume, unknown module", [] {
             monoAppMainTaskSet();  // this thread as Main, for the record check
             threadResume(&unknown);
         }},
        {"create, no record pointer",
         [] { threadCreate(THREAD_MODULE_CLI, TestEntry, 8192, nullptr); }},
        {"create, unknown module", [&] { threadCreate(99, TestEntry, 8192, &out); }},
    }};
    for (const auto &[what, call] : cases) {
        EXPECT_TRUE(StaysHalted(call)) << what;
        Threads();  // Main back on the test thread
    }
    EXPECT_EQ(out, nullptr);
}

TEST(ShimThreadMisuse, CurrentThreadAskedOnAnotherTaskAsserts)
{
    Threads();
    ASSERT_TRUE(CharSessionInitialise());
    for (auto call : {+[] { threadIsCurrent(nullptr); }, +[] { threadYieldCurrent(); }}) {
        OsExceptionHistoryClear();
        std::thread(call).detach();
        ASSERT_TRUE(WaitForException(0x20003));
    }
}

TEST(ShimThreadIdle, WorkBeforeTheSleepReturnsAtOnce)
{
    Threads();
    monoAppIdleWordSet(0);
    EXPECT_EQ(monoAppIdleWait(), FALSE);
    monoAppIdleWordSet(1);
    EXPECT_EQ(monoAppIdleWake(), FALSE);  // Main is not sleeping: nothing to wake
    EXPECT_EQ(monoAppIdleWordGet(), 0u);
    EXPECT_EQ(monoAppIdleWait(), FALSE);
    EXPECT_EQ(monoAppWaitingWordGet(), 0u);
}

// Two activities while Main sleeps: one wake-up, and no count left over that
// would let the next resume return while the thread still runs, or cut the
// next sleep short.
TEST(ShimThreadIdle, TwoActivitiesWakeMainOnceAndResumeStillWaits)
{
    threadsT &t = Threads();
    std::atomic<int> claimed{0};
    std::thread interrupt([&] {
        WaitUntil([] { return monoAppWaitingWordGet() == 1; });
        claimed += monoAppIdleWake();
        claimed += monoAppIdleWake();
    });
    monoAppIdleWordSet(1);
    EXPECT_EQ(monoAppIdleWait(), TRUE);
    interrupt.join();
    EXPECT_EQ(claimed, 1);

    std::atomic<bool> finished{false};
    job_f = [&](threadRecordT *) {
        std::this_thread::sleep_for(100ms);
        finished = true;
    };
    threadResume(t.cli);
    job_f = nullptr;
    EXPECT_TRUE(finished);

    // The next sleep lasts until the next activity.
    std::thread late([] {
        WaitUntil([] { return monoAppWaitingWordGet() == 1; });
        std::this_thread::sleep_for(100ms);
        monoAppIdleWake();
    });
    const auto start = clockT::now();
    monoAppIdleWordSet(1);
    EXPECT_EQ(monoAppIdleWait(), TRUE);
    EXPECT_GE(clockT::now() - start, 90ms);
    late.join();
}

// One of Main's own activities (an event the framework armed on Main)
// completing ends the sleep without a tick, and its completion is left for
// the pass to take. Whether or not the interrupt task claimed the sleep
// meanwhile, no count is left over: the next sleep lasts until the next
// activity of the interrupt task.
TEST(ShimThreadIdle, MainsOwnActivityEndsTheSleepAndLeavesItsCompletion)
{
    Threads();
    osObjectT notification = 0;
    osObjectT activity = 0;
    ASSERT_EQ(OsSemaphoreCreateCounting(0, &notification), Success);
    ASSERT_EQ(OsActivityCreate(OsThreadCurrent(), 10, FALSE, 0x77, &activity), Success);
    for (const bool interruptToo : {false, true}) {
        ASSERT_EQ(OsAsyncWait(notification, activity), Success);
        std::thread service([&] {
            WaitUntil([] { return monoAppWaitingWordGet() == 1; });
            EXPECT_EQ(OsSemaphoreRelease(notification), Success);
            if (interruptToo) {
                monoAppIdleWake();
                return;
            }
            // Ended by the completion alone; else woken here, bounded.
            const bool ended = WaitUntil([] { return monoAppWaitingWordGet() == 0; });
            if (!ended)
                monoAppIdleWake();
            EXPECT_TRUE(ended);
        });
        monoAppIdleWordSet(1);
        EXPECT_EQ(monoAppIdleWait(), TRUE) << interruptToo;
        service.join();
        EXPECT_EQ(monoAppWaitingWordGet(), 0u);
        BOOL completed = FALSE;
        uintptr_t identification = 0;
        osErrorT status = Failure;
        ASSERT_EQ(OsActivityCheck(&completed, &identification, &status), Success);
        EXPECT_EQ(completed, TRUE) << interruptToo;
        EXPECT_EQ(identification, 0x77u);

        std::thread late([] {
            WaitUntil([] { return monoAppWaitingWordGet() == 1; });
            std::this_thread::sleep_for(100ms);
            monoAppIdleWake();
        });
        const auto start = clockT::now();
        monoAppIdleWordSet(1);
        EXPECT_EQ(monoAppIdleWait(), TRUE);
        EXPECT_GE(clockT::now() - start, 90ms) << interruptToo;
        late.join();
    }
    EXPECT_EQ(OsObjectClose(activity), Success);
    EXPECT_EQ(OsObjectClose(notification), Success);
}

namespace {

// The owner word of the stress test: set on entry to every section of Main
// and of the thread, checked inside and on exit.
ownerSectionT section_f;

void Section(uint32_t me)
{
    section_f.Run(me);
}

}  // namespace

// An interrupt source firing thousands of times a second wakes Main's idle
// sleep while Main sleeps, wakes and resumes a thread in a tight loop.
TEST(ShimThreadStress, OneOwnerOverManyHandoffsUnderInterrupts)
{
    threadsT &t = Threads();
    // Even: each job takes two resumes. Each resume is followed by a sleep
    // an interrupt ends, so a loaded host makes fewer in the time given
    // rather than running past the test's timeout.
    constexpr uint32_t HANDOFFS = 100000;
    constexpr uint32_t HANDOFFS_AT_LEAST = 4000;
    constexpr auto TIME_GIVEN = 10s;
    std::atomic<bool> stop{false};
    std::atomic<uint32_t> activities{0};
    std::atomic<uint32_t> wakes{0};
    std::thread interrupt([&] {
        ::prctl(PR_SET_TIMERSLACK, 1UL);  // short sleeps: tens of thousands a second
        while (!stop) {
            wakes += monoAppIdleWake();
            activities++;
            std::this_thread::sleep_for(20us);
        }
    });
    section_f.Reset();
    std::atomic<uint32_t> threadSections{0};
    job_f = [&](threadRecordT *record) {
        Section(OWNER_THREAD);
        threadSections++;
        threadYield(record);  // a pause in the middle of the work
        Section(OWNER_THREAD);
        threadSections++;
    };
    uint32_t slept = 0;
    uint32_t early = 0;
    const auto start = clockT::now();
    uint32_t handoffs = 0;
    for (; handoffs < HANDOFFS; handoffs++) {
        if (handoffs % 2 == 0 && handoffs >= HANDOFFS_AT_LEAST &&
            clockT::now() - start > TIME_GIVEN)
            break;  // between jobs
        monoAppIdleWordSet(1);
        Section(OWNER_MAIN);
        threadResume(t.enco);
        // Back only once the thread has done this resume's section.
        if (threadSections != handoffs + 1)
            early++;
        Section(OWNER_MAIN);
        slept += monoAppIdleWait();
    }
    const auto seconds = std::chrono::duration<double>(clockT::now() - start).count();
    stop = true;
    interrupt.join();
    job_f = nullptr;  // an even count: the thread is between jobs
    EXPECT_EQ(section_f.clashes, 0u);
    EXPECT_EQ(early, 0u);
    EXPECT_EQ(threadSections, handoffs);
    EXPECT_GT(slept, 0u);
    // Every sleep was woken by one claimed activity; the others claimed a
    // sleep Main then skipped, and Main took their release back.
    EXPECT_GE(wakes, slept);
    EXPECT_GT(activities / seconds, 1000.0);
    RecordProperty("handoffs", std::to_string(handoffs));
    RecordProperty("activities", std::to_string(activities.load()));
    RecordProperty("slept", std::to_string(slept));
}

// Interrupt dispatch against a unit broker: the test plays the kernel with
// sixteen interrupt devices "MonoAppInterrupt0".."15" whose models record
// the commands they get, raises their interrupts, and watches the handlers
// run on the task "interrupt" under the interrupt lock.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "char_session.h"
#include "mono.h"
#include "mono_app_int.h"
#include "os.h"
#include "owner_section.h"
#include "shim_thread.h"
#include "svr_config.h"
#include "stderr_capture.h"
#include "sys.h"
#include "test_exception.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t COMMAND_ENABLE = 0;
constexpr uint32_t COMMAND_DISABLE = 1;
constexpr uint32_t COMMAND_ATTACH = 2;
constexpr uint32_t COMMAND_RAISE = 3;

struct commandT {
    uint32_t device;
    uint32_t command;
    uint32_t value;
    bool operator==(const commandT &) const = default;
};

struct deviceModelT {
    uint32_t index;
    osObjectT device;
};

std::mutex commandsLock_f;
std::vector<commandT> commands_f;
std::array<deviceModelT, MONO_APP_INTERRUPT_MAX> devices_f{};

osErrorT RegisterWrite(void *model, uint32_t reg, uint32_t value)
{
    const std::lock_guard guard(commandsLock_f);
    commands_f.push_back({static_cast<deviceModelT *>(model)->index, reg, value});
    return Success;
}

const osDeviceModelT deviceOps_f = {nullptr, RegisterWrite, nullptr, nullptr};

void BrokerStop()
{
    OsBrokerStop();
}

std::string UnitId()
{
    return "appint-" + std::to_string(::getpid());
}

bool unitStarted_f = false;

// The unit of this process's tests: set as the unit for each test; its
// broker, the framework, the kernel's sixteen devices and the interrupt
// task are started once per process.
void UnitStart()
{
    ::setenv("QUILLON_UNIT_ID", UnitId().c_str(), 1);
    unitStarted_f = true;
    static const bool started = [] {
        EXPECT_EQ(OsBrokerStart(), Success);
        EXPECT_TRUE(TestFrameworkStart(BrokerStop));
        for (uint32_t index = 0; index < MONO_APP_INTERRUPT_MAX; index++) {
            deviceModelT &model = devices_f[index];
            model.index = index;
            char name[32];
            std::snprintf(name, sizeof name, "MonoAppInterrupt%u", index);
            EXPECT_EQ(OsIoDeviceModelCreate(&deviceOps_f, &model, &model.device), Success);
            EXPECT_EQ(OsResourceRegister(name, model.device, SvrResourcePasswordGet()), Success);
        }
        monoAppInterruptTaskStart();
        return true;
    }();
    (void)started;
}

std::vector<commandT> Commands()
{
    const std::lock_guard guard(commandsLock_f);
    return commands_f;
}

uint32_t CommandCount(uint32_t device, uint32_t command)
{
    uint32_t count = 0;
    for (const commandT &c : Commands())
        count += c.device == device && c.command == command;
    return count;
}

// The attach commands so far, in order: one per registration.
std::vector<commandT> Attaches()
{
    std::vector<commandT> attaches;
    for (const commandT &c : Commands()) {
        if (c.command == COMMAND_ATTACH)
            attaches.push_back(c);
    }
    return attaches;
}

// The device the next registration takes.
uint32_t NextDevice()
{
    return static_cast<uint32_t>(Attaches().size());
}

void Raise(uint32_t device, uint32_t vector)
{
    ASSERT_EQ(OsIoDeviceInterruptRaise(devices_f[device].device, vector), Success);
}

// Runs `call` on a thread of its own; TRUE when it has not come back after
// `wait` (dispatch halted it there). The thread is left parked.
bool StaysHalted(const std::function<void()> &call, std::chrono::milliseconds wait = 200ms)
{
    auto returned = std::make_shared<std::atomic<bool>>(false);
    std::thread([call, returned] {
        call();
        *returned = true;
    }).detach();
    std::this_thread::sleep_for(wait);
    return !*returned;
}

// What the handlers saw: calls, the task they ran on, the argument, and
// how many enable commands their device had had by then.
struct handlerLogT {
    std::atomic<uint32_t> plain{0};
    std::atomic<uint32_t> other{0};
    std::atomic<uint32_t> withArgument{0};
    std::atomic<uint32_t> argument{0};
    std::atomic<bool> plainFirst{true};
    std::atomic<bool> onInterruptTask{true};
    std::atomic<uint32_t> enablesSeen{0};
    uint32_t device = 0;
};
handlerLogT log_f;

bool OnInterruptTask()
{
    char name[OS_TASK_NAME_MAX + 1] = {};
    OsTaskNameGet(OsThreadCurrent(), name, sizeof name);
    return std::string(name) == "interrupt";
}

void PlainHandler()
{
    log_f.plain++;
    log_f.onInterruptTask = log_f.onInterruptTask && OnInterruptTask();
    log_f.enablesSeen = CommandCount(log_f.device, COMMAND_ENABLE);
}

void OtherHandler()
{
    log_f.other++;
}

void ArgHandler(uint32_t argument)
{
    if (log_f.withArgument == log_f.plain)
        log_f.plainFirst = false;
    log_f.withArgument++;
    log_f.argument = argument;
    log_f.onInterruptTask = log_f.onInterruptTask && OnInterruptTask();
}

class MonoAppInterruptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UnitStart();
        log_f.plain = 0;
        log_f.other = 0;
        log_f.withArgument = 0;
        log_f.argument = 0;
        log_f.plainFirst = true;
        log_f.onInterruptTask = true;
        log_f.enablesSeen = 0;
    }
    // The other tests of the program run without a unit: their exceptions
    // stay in the process.
    void TearDown() override { ::unsetenv("QUILLON_UNIT_ID"); }
};

}  // namespace

// Without the framework the task cannot register with it: the fatal
// assertion, whose report names the registration call.
TEST(MonoAppInterruptTask, FrameworkRegistrationFailureIsTheFatalAssertion)
{
    if (unitStarted_f)
        GTEST_SKIP() << "the framework runs already in this process";
    ASSERT_TRUE(CharSessionInitialise());
    OsExceptionHistoryClear();
    StderrCapture capture;
    monoAppInterruptTaskStart();
    ASSERT_TRUE(WaitForException(0x20003));
    ASSERT_TRUE(capture.WaitFor("mono_app_main line 761"));
    EXPECT_NE(capture.Text().find("SvrNonFrameworkThreadRegister( 0, 0, 0, NULL )"),
              std::string::npos)
        << capture.Text();
}

TEST_F(MonoAppInterruptTest, RegistrationsTakeTheDevicesInOrderAndAttachTheirVectors)
{
    const uint32_t first = NextDevice();
    monoAppInterruptRegister(0x41, PlainHandler, nullptr, 0);
    monoAppInterruptRegisterArg(0x42, ArgHandler, 7);
    monoAppInterruptRegister(0x143, PlainHandler, ArgHandler, 8);
    const std::vector<commandT> attaches = Attaches();
    ASSERT_EQ(attaches.size(), first + 3);
    EXPECT_EQ(attaches[first], (commandT{first, COMMAND_ATTACH, 0x41}));
    EXPECT_EQ(attaches[first + 1], (commandT{first + 1, COMMAND_ATTACH, 0x42}));
    EXPECT_EQ(attaches[first + 2], (commandT{first + 2, COMMAND_ATTACH, 0x143}));
}

// The handlers wait while application code holds the lock; then the plain
// handler, the one with the argument, and only after them the enable.
TEST_F(MonoAppInterruptTest, RaisedInterruptRunsTheHandlersUnderTheLockThenEnables)
{
    const uint32_t device = NextDevice();
    log_f.device = device;
    monoAppInterruptRegister(0x51, PlainHandler, ArgHandler, 99);

    monoAppIntLock();
    Raise(device, 0x51);
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(log_f.plain, 0u);
    EXPECT_EQ(CommandCount(device, COMMAND_ENABLE), 0u);
    monoAppIntUnlock();

    ASSERT_TRUE(TestWaitUntil([&] { return CommandCount(device, COMMAND_ENABLE) == 1; }));
    EXPECT_EQ(log_f.plain, 1u);
    EXPECT_EQ(log_f.withArgument, 1u);
    EXPECT_EQ(log_f.argument, 99u);
    EXPECT_TRUE(log_f.plainFirst);
    EXPECT_TRUE(log_f.onInterruptTask);
    EXPECT_EQ(log_f.enablesSeen, 0u);

    // Served once per interrupt, and waited for again.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(log_f.plain, 1u);
    Raise(device, 0x51);
    ASSERT_TRUE(TestWaitUntil([&] { return CommandCount(device, COMMAND_ENABLE) == 2; }));
    EXPECT_EQ(log_f.plain, 2u);
    EXPECT_EQ(log_f.withArgument, 2u);
    EXPECT_EQ(log_f.enablesSeen, 1u);
}

// 0 before the slow handler, 1 while it runs, 2 after it; and the waiting
// word as the handler found it on entry.
std::atomic<int> slowState_f{0};
std::atomic<uint32_t> slowWaiting_f{0};
void SlowHandler()
{
    slowWaiting_f = monoAppWaitingWordGet();
    slowState_f = 1;
    std::this_thread::sleep_for(50ms);
    slowState_f = 2;
}

// Main's idle sleep ends once the handler has run and the lock is free,
// not while the handler still holds the lock Main would then wait for.
// Main sleeps once per attempt and the interrupt is raised only once it
// sleeps: the handler must find that sleep not yet woken (waiting word 1),
// and Main must wake to find the handler done. The 20 ms alarm can claim
// the sleep between the raise and the handler; such an attempt is tried
// again, a bounded number of times. Woken before the handler, as the old
// order did, no attempt finds the waiting word 1.
TEST_F(MonoAppInterruptTest, MainIsWokenAfterTheHandlerHasRun)
{
    ASSERT_EQ(monoAppMainTaskSet(), TRUE);
    const uint32_t device = NextDevice();
    monoAppInterruptRegister(0x58, SlowHandler, nullptr, 0);
    bool unwoken = false;
    for (int attempt = 0; attempt < 20 && !unwoken; attempt++) {
        slowState_f = 0;
        slowWaiting_f = 0;
        monoAppIdleWordSet(1);
        std::atomic<bool> raised{false};
        std::atomic<bool> awake{false};
        std::thread raiser([device, &raised, &awake] {
            if (TestWaitUntil([&] { return awake || monoAppWaitingWordGet() == 1; }, 5s) && !awake) {
                Raise(device, 0x58);
                raised = true;
            }
        });
        monoAppIdleWait();
        const int atWake = slowState_f.load();
        awake = true;
        raiser.join();
        if (!raised)
            continue;  // the alarm came first and Main did not sleep
        ASSERT_TRUE(TestWaitUntil([] { return slowState_f == 2; }, 5s)) << "the handler ran";
        if (slowWaiting_f == 1) {
            unwoken = true;
            EXPECT_EQ(atWake, 2) << "Main was woken while the handler ran";
        }
    }
    EXPECT_TRUE(unwoken) << "every handler found Main's sleep already woken";
    monoAppIntLock();  // free
    monoAppIntUnlock();
}

TEST_F(MonoAppInterruptTest, HandlerSetReplacesOnlyThePlainHandlerOfAKnownVector)
{
    const uint32_t device = NextDevice();
    log_f.device = device;
    monoAppInterruptRegister(0x61, OtherHandler, ArgHandler, 5);
    monoAppInterruptHandlerSet(0x61, PlainHandler);
    EXPECT_EQ(NextDevice(), device + 1);  // nothing registered
    Raise(device, 0x61);
    ASSERT_TRUE(TestWaitUntil([&] { return CommandCount(device, COMMAND_ENABLE) == 1; }));
    EXPECT_EQ(log_f.other, 0u);
    EXPECT_EQ(log_f.plain, 1u);
    EXPECT_EQ(log_f.withArgument, 1u);
    EXPECT_EQ(log_f.argument, 5u);

    // An unknown vector is registered with the plain handler alone.
    monoAppInterruptHandlerSet(0x62, OtherHandler);
    ASSERT_EQ(NextDevice(), device + 2);
    EXPECT_EQ(Attaches().back(), (commandT{device + 1, COMMAND_ATTACH, 0x62}));
    Raise(device + 1, 0x62);
    ASSERT_TRUE(TestWaitUntil([&] { return CommandCount(device + 1, COMMAND_ENABLE) == 1; }));
    EXPECT_EQ(log_f.other, 1u);
    EXPECT_EQ(log_f.withArgument, 1u);
}

TEST_F(MonoAppInterruptTest, EnableAndDisableCommandTheDeviceAndAnUnknownVectorHalts)
{
    const uint32_t device = NextDevice();
    monoAppInterruptRegister(0x71, PlainHandler, nullptr, 0);
    monoAppInterruptDisable(0x71);
    monoAppInterruptEnable(0x71);
    std::vector<commandT> own;
    for (const commandT &c : Commands()) {
        if (c.device == device)
            own.push_back(c);
    }
    EXPECT_EQ(own, (std::vector<commandT>{{device, COMMAND_ATTACH, 0x71},
                                          {device, COMMAND_DISABLE, 0},
                                          {device, COMMAND_ENABLE, 0}}));
    const size_t before = Commands().size();
    EXPECT_TRUE(StaysHalted([] { monoAppInterruptEnable(0x7F); }));
    EXPECT_TRUE(StaysHalted([] { monoAppInterruptDisable(0x7F); }));
    EXPECT_EQ(Commands().size(), before);
    // A halted caller held no lock: the lock is still free.
    monoAppIntLock();
    monoAppIntUnlock();
}

// A raise goes to the kernel as the raise command on the source's device;
// a vector without a source raises nothing.
TEST_F(MonoAppInterruptTest, RaiseCommandsTheSourcesDeviceAndAnUnknownVectorIsRefused)
{
    const uint32_t device = NextDevice();
    monoAppInterruptRegister(0x75, PlainHandler, nullptr, 0);
    const size_t before = Commands().size();
    EXPECT_EQ(monoAppInterruptRaise(0x7E), FALSE);
    EXPECT_EQ(Commands().size(), before);
    EXPECT_EQ(monoAppInterruptRaise(0x75), TRUE);
    // The raise is posted: the device takes it on its own thread.
    ASSERT_TRUE(TestWaitUntil([&] { return Commands().size() > before; }));
    EXPECT_EQ(Commands().back(), (commandT{device, COMMAND_RAISE, 0x75}));
}

// The alarm drives the tick on the interrupt task, and its activity wakes
// Main's idle sleep.
TEST_F(MonoAppInterruptTest, TheAlarmTicksEveryTwentyMillisecondsAndWakesMain)
{
    ASSERT_EQ(monoAppMainTaskSet(), TRUE);
    monoAppTickRateSet();
    monoAppIdleWordSet(1);
    const auto sleepStart = std::chrono::steady_clock::now();
    EXPECT_EQ(monoAppIdleWait(), TRUE);
    EXPECT_LT(std::chrono::steady_clock::now() - sleepStart, 200ms);

    // Read under the lock, so that no tick comes between the two.
    monoAppIntLock();
    const uint32_t uptime = sysUptimeTicksGet();
    const uint32_t timeOfDay = sysMsOfDay_g;
    monoAppIntUnlock();
    std::this_thread::sleep_for(1s);
    monoAppIntLock();
    const uint32_t passed = sysUptimeTicksGet() - uptime;
    const uint32_t dayPassed = sysMsOfDay_g - timeOfDay;
    monoAppIntUnlock();
    // 100 units of 10 ms; a loaded host may serve a few alarms late.
    EXPECT_GE(passed, 80u);
    EXPECT_LE(passed, 110u);
    EXPECT_EQ(dayPassed, passed * 10);
}

// Ticks the task could not run while it was held off (here by the
// interrupt lock, on a loaded host by the scheduler) are run once it can:
// the uptime keeps to the clock.
TEST_F(MonoAppInterruptTest, TicksHeldOffAreRunAfterwards)
{
    monoAppTickRateSet();
    monoAppIntLock();
    const uint32_t uptime = sysUptimeTicksGet();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(300ms);
    monoAppIntUnlock();
    std::this_thread::sleep_for(200ms);
    monoAppIntLock();
    const uint32_t passed = sysUptimeTicksGet() - uptime;
    const auto elapsed = std::chrono::steady_clock::now() - start;
    monoAppIntUnlock();
    // Units of 10 ms; a loaded host may serve the last alarms late.
    const auto units = static_cast<uint32_t>(elapsed / 10ms);
    EXPECT_GE(passed, units * 8 / 10) << units;
    EXPECT_LE(passed, units + 2) << units;
}

namespace {

// The owner word of the stress test: set on entry to every section of Main
// and of the thread, checked inside and on exit.
ownerSectionT section_f;
std::atomic<uint32_t> served_f{0};
std::function<void(threadRecordT *)> job_f;

void Section(uint32_t me)
{
    section_f.Run(me);
}

void ServedCount()
{
    served_f++;
}

void ThreadEntry(uintptr_t argument)
{
    auto *record = reinterpret_cast<threadRecordT *>(argument);
    threadStartWait(record);
    for (;;) {
        if (job_f)
            job_f(record);
        threadYield(record);
    }
}

}  // namespace

// A device interrupting tens of thousands of times a second and the tick,
// both through the interrupt task, while Main sleeps, wakes and resumes a
// thread in a tight loop: never two owners.
TEST_F(MonoAppInterruptTest, StressOneOwnerOverManyHandoffsUnderRealInterrupts)
{
    ASSERT_EQ(monoAppMainTaskSet(), TRUE);
    monoAppTickRateSet();
    threadRecordT *thread = nullptr;
    threadCreate(THREAD_MODULE_ENCO, ThreadEntry, THREAD_STACK_ENCO, &thread);
    const uint32_t device = NextDevice();
    monoAppInterruptRegister(0xA1, ServedCount, nullptr, 0);

    // Two hand-offs a pass: Main to the thread and back; a job takes two
    // passes. Each pass also sleeps until an interrupt wakes Main, so a
    // loaded host makes fewer passes in the time given rather than running
    // past the test's timeout.
    constexpr uint32_t PASSES = 50000;
    constexpr uint32_t PASSES_AT_LEAST = 2000;
    constexpr auto TIME_GIVEN = 10s;
    std::atomic<bool> stop{false};
    std::thread source([&] {
        ::prctl(PR_SET_TIMERSLACK, 1UL);
        while (!stop) {
            OsIoDeviceInterruptRaise(devices_f[device].device, 0xA1);  // a full queue is fine
            std::this_thread::sleep_for(20us);
        }
    });
    section_f.Reset();
    served_f = 0;
    std::atomic<uint32_t> threadSections{0};
    job_f = [&](threadRecordT *record) {
        Section(OWNER_THREAD);
        threadSections++;
        threadYield(record);
        Section(OWNER_THREAD);
        threadSections++;
    };
    uint32_t slept = 0;
    uint32_t early = 0;
    const uint32_t uptime = sysUptimeTicksGet();
    const auto start = std::chrono::steady_clock::now();
    uint32_t passes = 0;
    for (; passes < PASSES; passes++) {
        if (passes % 2 == 0 && passes >= PASSES_AT_LEAST &&
            std::chrono::steady_clock::now() - start > TIME_GIVEN)
            break;  // between jobs
        monoAppIdleWordSet(1);
        Section(OWNER_MAIN);
        threadResume(thread);
        if (threadSections != passes + 1)
            early++;
        Section(OWNER_MAIN);
        slept += monoAppIdleWait();
    }
    stop = true;
    source.join();
    job_f = nullptr;
    EXPECT_EQ(section_f.clashes, 0u);
    EXPECT_EQ(early, 0u);
    EXPECT_EQ(threadSections, passes);
    EXPECT_GT(slept, 0u);
    EXPECT_GT(served_f, 1000u);
    EXPECT_GT(sysUptimeTicksGet(), uptime);
    RecordProperty("passes", std::to_string(passes));
    RecordProperty("served", std::to_string(served_f.load()));
    RecordProperty("slept", std::to_string(slept));
}

// Runs last: it fills the table.
TEST_F(MonoAppInterruptTest, SeventeenthRegistrationHaltsTheRegisteringTask)
{
    for (uint16_t vector = 0x80; NextDevice() < MONO_APP_INTERRUPT_MAX; vector++)
        monoAppInterruptRegister(vector, PlainHandler, nullptr, 0);
    const std::vector<commandT> attaches = Attaches();
    ASSERT_EQ(attaches.size(), MONO_APP_INTERRUPT_MAX);
    for (uint32_t index = 0; index < MONO_APP_INTERRUPT_MAX; index++)
        EXPECT_EQ(attaches[index].device, index);

    EXPECT_TRUE(StaysHalted([] { monoAppInterruptRegister(0xC0, PlainHandler, nullptr, 0); }));
    EXPECT_TRUE(StaysHalted([] { monoAppInterruptHandlerSet(0xC1, PlainHandler); }));
    EXPECT_EQ(Attaches().size(), MONO_APP_INTERRUPT_MAX);
}

// The thread monitor's service against clients in other processes of a
// unit: settings, the software watchdog it grants, the exceptions it logs
// and announces, component availability, registrations it refuses, and a
// subscriber too slow to take its notices.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <vector>

#include "svr_sw_watchdog.h"
#include "svr_timer.h"
#include "test_unit.h"
#include "tms_server.h"
#include "tms_test_unit.h"
#include "utl_trap.h"

namespace {

using namespace tmstest;

void serveRealMonitor()
{
    ServeThreadMonitor(TmsGetRequiredInterface());
}

// Runs the client scenario against the real service: the client's exit
// status, 0 when every check passed.
int runAgainstMonitor(const char *name, const std::function<void()> &client,
                      std::chrono::milliseconds timeout = 20s)
{
    Unit unit(name);
    unit.Start(serveRealMonitor);
    return unit.Wait(unit.Start(client), timeout);
}

// The records of the exception log; empty when the list cannot be read.
std::vector<tmsExceptionRecordT> exceptionLog()
{
    std::vector<tmsExceptionRecordT> records;
    utlContainerT *list = nullptr;
    if (TmsExceptionListGet(&list) != TMS_STATUS_SUCCESS)
        return records;
    utlContainerIteratorT iterator;
    UtlContainerSortedIteratorCreate(&iterator, list, UTL_ITERATOR_FORWARD);
    while (auto *record =
               static_cast<tmsExceptionRecordT *>(UtlContainerSortedIteratorNext(&iterator)))
        records.push_back(*record);
    UtlContainerSortedIteratorRelease(&iterator);
    TmsExceptionListFree(&list);
    return records;
}

// TRUE when the log holds a record of the code (of the named thread, when given).
bool logged(uint32_t code, tmsExceptionRecordT *found = nullptr, const char *threadName = nullptr)
{
    for (const tmsExceptionRecordT &record : exceptionLog()) {
        if (record.code == code &&
            (threadName == nullptr || std::strcmp(record.threadName, threadName) == 0)) {
            if (found != nullptr)
                *found = record;
            return true;
        }
    }
    return false;
}

bool allZero(const utlCalendarTimeT &time)
{
    const utlCalendarTimeT zero{};
    return std::memcmp(&time, &zero, sizeof(zero)) == 0;
}

void keepsSettingsAndAnswersTheSimplePrimitives()
{
    ClientStart();
    uint32_t sections = 0;
    uint32_t threads = 0;
    ASSERT_EQ(TmsCoreDumpConfigGet(&sections, &threads), TMS_STATUS_SUCCESS);
    const uint32_t initialSections = sections;
    // Sections 0: only the thread setting changes.
    EXPECT_EQ(TmsCoreDumpConfigSet(0, 2), TMS_STATUS_SUCCESS);
    ASSERT_EQ(TmsCoreDumpConfigGet(&sections, &threads), TMS_STATUS_SUCCESS);
    EXPECT_EQ(sections, initialSections);
    EXPECT_EQ(threads, 2u);
    EXPECT_EQ(TmsCoreDumpConfigSet(2, 0), TMS_STATUS_SUCCESS);
    ASSERT_EQ(TmsCoreDumpConfigGet(&sections, &threads), TMS_STATUS_SUCCESS);
    EXPECT_EQ(sections, 2u);
    EXPECT_EQ(threads, 2u);

    uint32_t locations = 0;
    EXPECT_EQ(TmsExceptionLogLocationSet(TMS_LOG_LOCATION_NVS | TMS_LOG_LOCATION_CARD1),
              TMS_STATUS_SUCCESS);
    ASSERT_EQ(TmsExceptionLogLocationGet(&locations), TMS_STATUS_SUCCESS);
    EXPECT_EQ(locations, TMS_LOG_LOCATION_NVS | TMS_LOG_LOCATION_CARD1);

    uint32_t cause = 9;
    EXPECT_EQ(TmsRestartCauseGet(&cause), TMS_STATUS_SUCCESS);
    EXPECT_EQ(cause, 0u);

    utlContainerT *list = nullptr;
    ASSERT_EQ(TmsExceptionListGet(&list), TMS_STATUS_SUCCESS);
    EXPECT_EQ(UtlContainerSortedCount(list), 0u);
    TmsExceptionListFree(&list);

    // Primitive 16 is taken and ignored; the service goes on.
    EXPECT_TRUE(TmsKernelSystemCall4Send());
    BOOL enabled = FALSE;
    EXPECT_TRUE(TmsSwWatchdogEnabledGet(&enabled));
    EXPECT_TRUE(enabled);
}

TEST(TmsServer, KeepsSettingsAndAnswersTheSimplePrimitives)
{
    EXPECT_EQ(runAgainstMonitor("settings", keepsSettingsAndAnswersTheSimplePrimitives), 0);
}

// A thread registered with a 2-second period is granted a watchdog and
// refreshes it every second while it polls; blocked, it is parked and the
// monitor logs trap 2 for it.
TEST(TmsServer, BlockedWatchedThreadIsParkedAndLogged)
{
    Unit unit("watchdog");
    unit.Start(serveRealMonitor);
    const pid_t watched = unit.Start([] {
        ClientStart(2);
        svrThreadContextT *context = SvrThreadContextGet();
        ASSERT_NE(context->watchdogLink, 0u);
        uint64_t refreshMs = 0;
        ASSERT_EQ(TimerPeriodGet(context->watchdogTimer, &refreshMs), SVR_STATUS_SUCCESS);
        EXPECT_EQ(refreshMs, 1000u);
        TestPollUntil([] { return false; }, 3s);
        EXPECT_FALSE(logged(0x20002));
        std::this_thread::sleep_for(30s);  // blocked: the watchdog expires
    });
    const pid_t observer = unit.Start([watched] {
        ClientStart();
        tmsExceptionRecordT record{};
        ASSERT_TRUE(TestWaitUntil([&] { return logged(0x20002, &record); }, 12s));
        EXPECT_GT(record.sequenceKey, 0u);
        EXPECT_STREQ(record.partitionName, "Quillon");
        EXPECT_EQ(record.kind, TMS_EXCEPTION_KIND_TRAP);
        EXPECT_NE(record.threadName[0], '\0');
        EXPECT_TRUE(allZero(record.localTime));
        tmsExceptionRecordT last{};
        ASSERT_EQ(TmsLastExceptionGet(&last), TMS_STATUS_SUCCESS);
        EXPECT_EQ(last.code, 0x20002u);
    });
    EXPECT_EQ(unit.Wait(observer, 25s), 0);
    // The watched process is still there, its thread parked.
    EXPECT_EQ(unit.Wait(watched, 100ms), -1);
}

void suspendedMonitoringLetsABlockedThreadGo()
{
    ClientStart(2);
    ASSERT_TRUE(TmsSwWatchdogSuspend());
    BOOL enabled = TRUE;
    ASSERT_TRUE(TmsSwWatchdogEnabledGet(&enabled));
    EXPECT_FALSE(enabled);
    std::this_thread::sleep_for(3500ms);  // past the period
    ASSERT_TRUE(TmsSwWatchdogResume());
    TestPollUntil([] { return false; }, 1500ms);
    ASSERT_TRUE(TmsSwWatchdogEnabledGet(&enabled));
    EXPECT_TRUE(enabled);
    EXPECT_FALSE(logged(0x20002));
}

TEST(TmsServer, SuspendedMonitoringLetsABlockedThreadGo)
{
    EXPECT_EQ(runAgainstMonitor("suspend", suspendedMonitoringLetsABlockedThreadGo), 0);
}

struct notices {
    std::vector<std::pair<uint32_t, uint32_t>> seen;
};

void exceptionNoticed(svrHandleT, uint32_t addressSpaceId, uint32_t threadId, void *argument)
{
    static_cast<notices *>(argument)->seen.emplace_back(addressSpaceId, threadId);
}

void segfaultIsLoggedAsMemoryAccessAndAnnouncedToEverySubscriber()
{
    ClientStart();
    notices first;
    notices second;
    svrHandleT key1 = 0;
    svrHandleT key2 = 0;
    ASSERT_EQ(TmsExceptionNotifyRegister(exceptionNoticed, &first, &key1), TMS_STATUS_SUCCESS);
    ASSERT_EQ(TmsExceptionNotifyRegister(exceptionNoticed, &second, &key2), TMS_STATUS_SUCCESS);
    EXPECT_NE(key1, key2);
    std::atomic<uint32_t> faultingTid{0};
    std::thread([&faultingTid] {
        OsFaultHandlingStart();
        faultingTid = CurrentTid();
        *static_cast<volatile int *>(nullptr) = 1;
    }).detach();
    ASSERT_TRUE(TestPollUntil([&] { return !first.seen.empty() && !second.seen.empty(); }, 8s));
    const std::pair<uint32_t, uint32_t> expected{OsAddressSpaceUniqueIdGet(), faultingTid.load()};
    EXPECT_EQ(first.seen.front(), expected);
    EXPECT_EQ(second.seen.front(), expected);
    tmsExceptionRecordT record{};
    ASSERT_TRUE(logged(OS_EXCEPTION_FATAL | OS_EXCEPTION_FAULT | SIGSEGV, &record));
    EXPECT_EQ(record.kind, TMS_EXCEPTION_KIND_MEMORY_ACCESS);
    EXPECT_STREQ(record.partitionName, "Quillon");
}

TEST(TmsServer, SegfaultIsLoggedAsMemoryAccessAndAnnouncedToEverySubscriber)
{
    EXPECT_EQ(
        runAgainstMonitor("segv", segfaultIsLoggedAsMemoryAccessAndAnnouncedToEverySubscriber), 0);
}

struct availability {
    std::vector<std::pair<std::string, uint32_t>> seen;
};

void componentNoticed(svrHandleT, const char *name, uint32_t state, void *argument)
{
    static_cast<availability *>(argument)->seen.emplace_back(name, state);
}

void componentWaitIsAnsweredAtRegistrationAndUnload()
{
    ClientStart();
    availability probe;
    svrHandleT key = 0;
    EXPECT_EQ(TmsComponentWait("Probe_Service", nullptr, &probe, &key), TMS_STATUS_NULL_POINTER);
    ASSERT_EQ(TmsComponentWait("Probe_Service", componentNoticed, &probe, &key),
              TMS_STATUS_SUCCESS);
    TestPollUntil([] { return false; }, 300ms);
    EXPECT_TRUE(probe.seen.empty());
    TmsServerComponentRegister("Probe_Service", 0);
    ASSERT_TRUE(TestPollUntil([&] { return probe.seen.size() == 1; }, 5s));
    EXPECT_EQ(probe.seen[0], std::make_pair(std::string("Probe_Service"), 0u));

    // Already registered: answered at once.
    availability again;
    ASSERT_EQ(TmsComponentWait("Probe_Service", componentNoticed, &again, &key),
              TMS_STATUS_SUCCESS);
    ASSERT_TRUE(TestPollUntil([&] { return again.seen.size() == 1; }, 5s));
    EXPECT_EQ(again.seen[0].second, 0u);

    TmsAddressSpaceUnloaded("Quillon");
    ASSERT_TRUE(
        TestPollUntil([&] { return probe.seen.size() == 2 && again.seen.size() == 2; }, 5s));
    EXPECT_EQ(probe.seen[1].second, 1u);
    EXPECT_EQ(again.seen[1].second, 1u);

    // Registered again after the unload: available again for both.
    TmsServerComponentRegister("Probe_Service", 0);
    ASSERT_TRUE(
        TestPollUntil([&] { return probe.seen.size() == 3 && again.seen.size() == 3; }, 5s));
    EXPECT_EQ(probe.seen[2].second, 0u);
    EXPECT_EQ(again.seen[2].second, 0u);
}

TEST(TmsServer, ComponentWaitIsAnsweredAtRegistrationAndUnload)
{
    EXPECT_EQ(runAgainstMonitor("wait", componentWaitIsAnsweredAtRegistrationAndUnload), 0);
}

// Registration requests written element by element, as a client that gets
// them wrong would.
void registrationElements(svrHandleT message, const char *componentName, valueT watchdogSeconds)
{
    const svrMsgBlockV2T &m = tmsIfaceSvrApiPt_g->messages;
    EXPECT_EQ(m.MsgAddString(message, componentName), SVR_STATUS_SUCCESS);
    EXPECT_EQ(m.MsgAddString(message, "Quillon"), SVR_STATUS_SUCCESS);
    EXPECT_EQ(m.MsgAddOsObject(message, OsThreadCurrent()), SVR_STATUS_SUCCESS);
    EXPECT_EQ(m.MsgAddOsObject(message, OsAddressSpaceCurrent()), SVR_STATUS_SUCCESS);
    EXPECT_EQ(m.MsgAddBoolean(message, FALSE), SVR_STATUS_SUCCESS);
    EXPECT_EQ(m.MsgAddValue(message, watchdogSeconds), SVR_STATUS_SUCCESS);
    EXPECT_EQ(m.MsgAddValue(message, 0), SVR_STATUS_SUCCESS);
    EXPECT_EQ(m.MsgAddValue(message, 0), SVR_STATUS_SUCCESS);
}

// The monitor's answer to a registration request filled by `fill`: TRUE
// when it granted a watchdog (which is then taken).
BOOL registrationAnswer(const std::function<void(svrHandleT)> &fill)
{
    const svrClientApiV2T *api = tmsIfaceSvrApiPt_g;
    svrHandleT message = 0;
    svrHandleT transaction = 0;
    BOOL granted = FALSE;
    EXPECT_EQ(api->messages.MsgCreate(&message), SVR_STATUS_SUCCESS);
    fill(message);
    EXPECT_EQ(api->TransactionStartTwoWayBlocking(TMS_TRANS_PRIM_SERVERCOMPONENTREGISTER,
                                                  tmsIfaceHandle_g, &transaction),
              SVR_STATUS_SUCCESS);
    EXPECT_EQ(api->MsgSend(transaction, message), SVR_STATUS_SUCCESS);
    EXPECT_EQ(api->MsgReceive(transaction, &message), SVR_STATUS_SUCCESS);
    EXPECT_EQ(api->messages.MsgRemoveBoolean(message, &granted), SVR_STATUS_SUCCESS);
    if (granted)
        EXPECT_EQ(SvrIfaceWatchdogReceive(transaction), SVR_STATUS_SUCCESS);
    api->TransactionStop(transaction);
    api->messages.MsgClose(message);
    return granted;
}

// A bad or repeated registration is answered FALSE, grants nothing,
// announces nothing, and the monitor serves on.
void badAndRepeatedRegistrationsAreRefused()
{
    ClientStart();
    availability probe;
    svrHandleT key = 0;
    ASSERT_EQ(TmsComponentWait("Dup_Service", componentNoticed, &probe, &key),
              TMS_STATUS_SUCCESS);
    const std::string longName(TMS_COMPONENT_NAME_SIZE, 'n');
    const struct {
        const char *what;
        std::function<void(svrHandleT)> fill;
    } malformed[] = {
        {"name only",
         [](svrHandleT m) { tmsIfaceSvrApiPt_g->messages.MsgAddString(m, "Dup_Service"); }},
        {"value for the name",
         [](svrHandleT m) {
             tmsIfaceSvrApiPt_g->messages.MsgAddValue(m, 7);
             registrationElements(m, "Dup_Service", 5);
         }},
        {"name too long", [&longName](svrHandleT m) { registrationElements(m, longName.c_str(), 5); }},
        {"empty request", [](svrHandleT) {}},
    };
    for (const auto &request : malformed)
        EXPECT_FALSE(registrationAnswer(request.fill)) << request.what;

    // A first registration without a time-out: no watchdog.
    EXPECT_FALSE(registrationAnswer([](svrHandleT m) { registrationElements(m, "Dup_Service", 0); }));
    ASSERT_TRUE(TestPollUntil([&] { return probe.seen.size() == 1; }, 5s));
    EXPECT_EQ(probe.seen[0].second, 0u);
    // The same component from the same thread again, now asking for a
    // watchdog: refused, and the subscriber hears nothing new.
    EXPECT_FALSE(registrationAnswer([](svrHandleT m) { registrationElements(m, "Dup_Service", 5); }));
    TestPollUntil([] { return false; }, 300ms);
    EXPECT_EQ(probe.seen.size(), 1u);

    uint32_t cause = 9;
    EXPECT_EQ(TmsRestartCauseGet(&cause), TMS_STATUS_SUCCESS);
}

TEST(TmsServer, BadAndRepeatedRegistrationsAreRefused)
{
    EXPECT_EQ(runAgainstMonitor("refuse", badAndRepeatedRegistrationsAreRefused), 0);
}

// A thread-failure subscriber whose queue stays full: the notice is tried
// five times, then the monitor stops with fatal trap 13. Recoverable traps
// are not failures and are not announced.
void failureNoticeToAFullQueue()
{
    ASSERT_TRUE(SvrInitialise(1));
    SvrIfaceInitialise();
    ASSERT_TRUE(TmsApiAuxInitialise());
    ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 1, 100, nullptr), SVR_STATUS_SUCCESS);
    notices slow;
    svrHandleT key = 0;
    ASSERT_EQ(TmsExceptionNotifyRegister(exceptionNoticed, &slow, &key), TMS_STATUS_SUCCESS);
    svrInterruptRxQueueT &queue = SvrThreadContextGet()->interruptRxQueue;
    const auto used = [&queue] { return std::atomic_ref<uint32_t>(queue.usedCount).load(); };
    const auto refused = [&queue] {
        return std::atomic_ref<uint32_t>(queue.totalOverflows).load();
    };

    std::thread([] { UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA); }).join();
    TestWaitUntil([] { return false; }, 300ms);
    EXPECT_EQ(used(), 0u);
    // A thread that stays stopped: its notice takes the queue's one slot.
    std::thread([] { UtlTrap(UTL_TRAP_API_ERROR); }).detach();
    ASSERT_TRUE(TestWaitUntil([&] { return used() == 1; }, 8s));
    EXPECT_EQ(refused(), 0u);
    // The next one finds the queue full.
    std::thread([] { UtlTrap(UTL_TRAP_API_ERROR); }).detach();
    ASSERT_TRUE(TestWaitUntil([&] { return refused() >= 5; }, 8s));
    TestWaitUntil([] { return false; }, 500ms);
    EXPECT_EQ(refused(), 5u);
    TestPollUntil([] { return false; }, 300ms);
    ASSERT_EQ(slow.seen.size(), 1u);
    EXPECT_EQ(slow.seen[0].first, OsAddressSpaceUniqueIdGet());
}

TEST(TmsServer, FailureNoticeToAFullQueueIsTriedFiveTimesThenTrap13)
{
    // The monitor reports, through a pipe, its count of lost notices once
    // it has raised trap 13.
    int counts[2];
    ASSERT_EQ(pipe2(counts, O_NONBLOCK), 0);
    Unit unit("slow");
    unit.Start([&counts] {
        ServeThreadMonitor(TmsGetRequiredInterface(), [&counts] {
            osExceptionT history[64];
            const uint32_t count = OsExceptionHistoryGet(history, 64);
            for (uint32_t index = 0; index < count; ++index) {
                if (history[index].code != (OS_EXCEPTION_FATAL | 13))
                    continue;
                const uint32_t dropped = TmsServerNotificationsDroppedGet();
                EXPECT_EQ(write(counts[1], &dropped, sizeof(dropped)), ssize_t{sizeof(dropped)});
                break;
            }
        });
    });
    EXPECT_EQ(unit.Wait(unit.Start(failureNoticeToAFullQueue), 20s), 0);
    uint32_t dropped = 0;
    EXPECT_TRUE(TestWaitUntil(
        [&] { return read(counts[0], &dropped, sizeof(dropped)) > 0; }, 3s));
    EXPECT_EQ(dropped, 1u);
    close(counts[0]);
    close(counts[1]);
}

}  // namespace

// The thread monitor's service against clients in other processes of a
// unit: settings, the software watchdog it grants, the exceptions that
// reach it and the thread-failure notices of those that stop a thread,
// component availability, registrations it refuses, a subscriber too slow
// to take its notices, and its own entry with the software manager once
// the unit has started.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board_scratch.h"

#include "char_session.h"
#include "sms_interface.h"
#include "stderr_capture.h"
#include "svr_sw_watchdog.h"
#include "svr_timer.h"
#include "test_addrspace.h"
#include "test_unit.h"
#include "tms_server.h"
#include "tms_test_unit.h"
#include "uart_interface.h"
#include "uis_interface.h"
#include "utl_trap.h"

namespace {

using namespace tmstest;

// The kernel as a board that refuses to reboot, so the monitor's handler
// comes back and announces the stopped thread; the other requests are
// granted.
constexpr uint32_t rebootSystemCall_f = 5;

osErrorT rebootRefusing(uint32_t, uint32_t request, osErrorT *status, uint32_t *, uint32_t *)
{
    *status = request == rebootSystemCall_f ? Failure : Success;
    return Success;
}

// The kernel's part before the monitor starts: the scratch area of a board
// directory, published. The directory goes at once; the region stays
// mapped.
void scratchAreaPublish()
{
    char pattern[] = "/tmp/tms-server-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    setenv("QUILLON_BOARD_DIR", pattern, 1);
    const std::filesystem::path scratch =
        std::filesystem::path(pattern) / SYSTEM_SCRATCH_AREA_FILE_NAME;
    std::ofstream(scratch).close();
    std::filesystem::resize_file(scratch, 64 * 1024);
    const bootRecordT release{};
    uintptr_t workArea = 0;
    uintptr_t regionLast = 0;
    EXPECT_TRUE(SystemScratchAreaInitialise(&release, &workArea, &regionLast));
    std::filesystem::remove_all(pattern);
}

// The monitor's AddressSpace as the kernel image starts it: the unit's
// broker and start-up semaphores, the scratch area, the framework, the
// "Thread_Monitor" thread with the real component, and (through `clients`)
// what the AddressSpace sets up before its thread starts; runs eachSecond
// (when given) once a second while it serves. `countsStartup`: the monitor
// counts in the unit's start-up.
void serveMonitor(const std::function<void()> &clients = {},
                  const std::function<void()> &eachSecond = {}, BOOL countsStartup = FALSE)
{
    TestAddressSpaceSet("Thread_Monitor", TRUE, countsStartup);
    ASSERT_EQ(OsBrokerStart(), Success);
    // A handler a test installed before stays.
    OsSystemCallHandlerInstall(rebootRefusing);
    ASSERT_TRUE(TestStartupSemaphoresPublish());
    scratchAreaPublish();
    ASSERT_TRUE(SvrInitialise(0));
    SvrIfaceInitialise();
    uint32_t thread = 0;
    ASSERT_EQ(SvrThreadCreate("Thread_Monitor", 250, 0x10000, 0, 16, 10, &thread),
              SVR_STATUS_SUCCESS);
    svrHandleT handle = 0;
    ASSERT_EQ(SvrComponentCreateV2(thread, TMS_SERVICE_NAME, TMS_INTERFACE_VERSION,
                                   TmsGetRequiredInterface(), &handle),
              SVR_STATUS_SUCCESS);
    if (clients)
        clients();
    if (::testing::Test::HasFailure())
        return;
    ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
    for (;;) {
        std::this_thread::sleep_for(1s);
        if (eachSecond)
            eachSecond();
    }
}

void serveRealMonitor() { serveMonitor(); }

// Runs the client scenario against the real service: the client's exit
// status, 0 when every check passed.
int runAgainstMonitor(const char *name, const std::function<void()> &client,
                      std::chrono::milliseconds timeout = 20s)
{
    Unit unit(name);
    unit.Start(serveRealMonitor);
    return unit.Wait(unit.Start(client), timeout);
}

struct notices {
    std::vector<std::pair<uint32_t, uint32_t>> seen;
};

void exceptionNoticed(svrHandleT, uint32_t addressSpaceId, uint32_t threadId, void *argument)
{
    static_cast<notices *>(argument)->seen.emplace_back(addressSpaceId, threadId);
}

void keepsSettingsAndAnswersTheSimplePrimitives()
{
    ClientStart();
    // Both core-dump modes start at 2; a 0 leaves a mode as it is.
    uint32_t sections = 0;
    uint32_t threads = 0;
    ASSERT_EQ(TmsCoreDumpConfigGet(&sections, &threads), TMS_STATUS_SUCCESS);
    EXPECT_EQ(sections, 2u);
    EXPECT_EQ(threads, 2u);
    EXPECT_EQ(TmsCoreDumpConfigSet(0, 1), TMS_STATUS_SUCCESS);
    ASSERT_EQ(TmsCoreDumpConfigGet(&sections, &threads), TMS_STATUS_SUCCESS);
    EXPECT_EQ(sections, 2u);
    EXPECT_EQ(threads, 1u);
    EXPECT_EQ(TmsCoreDumpConfigSet(1, 0), TMS_STATUS_SUCCESS);
    ASSERT_EQ(TmsCoreDumpConfigGet(&sections, &threads), TMS_STATUS_SUCCESS);
    EXPECT_EQ(sections, 1u);
    EXPECT_EQ(threads, 1u);

    // The mirrors are refreshed through the file server, which this unit
    // lacks: the set fails, the mask is kept.
    uint32_t locations = 0;
    ASSERT_EQ(TmsExceptionLogLocationGet(&locations), TMS_STATUS_SUCCESS);
    EXPECT_EQ(locations, TMS_LOG_LOCATION_FLASH);
    EXPECT_EQ(TmsExceptionLogLocationSet(TMS_LOG_LOCATION_NVS | TMS_LOG_LOCATION_CARD1), 4u);
    ASSERT_EQ(TmsExceptionLogLocationGet(&locations), TMS_STATUS_SUCCESS);
    EXPECT_EQ(locations, TMS_LOG_LOCATION_NVS | TMS_LOG_LOCATION_CARD1);

    // A scratch area whose reason word is 0: a restart of no known cause.
    uint32_t cause = 9;
    EXPECT_EQ(TmsRestartCauseGet(&cause), TMS_STATUS_SUCCESS);
    EXPECT_EQ(cause, 1u);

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
// refreshes it every second while it polls; blocked, it is parked with
// fatal trap 2, the reboot is asked for and, since the kernel's stand-in
// does not reboot, its thread-failure notice goes out.
TEST(TmsServer, BlockedWatchedThreadIsParkedAndReported)
{
    Unit unit("watchdog");
    unit.Start(serveRealMonitor);
    int tid[2];
    ASSERT_EQ(pipe(tid), 0);
    const pid_t watched = unit.Start([&tid] {
        ClientStart(2);
        svrThreadContextT *context = SvrThreadContextGet();
        ASSERT_NE(context->watchdogLink, 0u);
        uint64_t refreshMs = 0;
        ASSERT_EQ(TimerPeriodGet(context->watchdogTimer, &refreshMs), SVR_STATUS_SUCCESS);
        EXPECT_EQ(refreshMs, 1000u);
        const uint32_t self = CurrentTid();
        EXPECT_EQ(write(tid[1], &self, sizeof self), ssize_t{sizeof self});
        TestPollUntil([] { return false; }, 3s);
        std::this_thread::sleep_for(30s);  // blocked: the watchdog expires
    });
    uint32_t watchedTid = 0;
    ASSERT_EQ(read(tid[0], &watchedTid, sizeof watchedTid), ssize_t{sizeof watchedTid});
    const pid_t observer = unit.Start([watched, watchedTid] {
        ClientStart();
        notices failures;
        svrHandleT key = 0;
        ASSERT_EQ(TmsExceptionNotifyRegister(exceptionNoticed, &failures, &key),
                  TMS_STATUS_SUCCESS);
        TestPollUntil([&] { return !failures.seen.empty(); }, 2s);
        EXPECT_TRUE(failures.seen.empty());  // still refreshed
        ASSERT_TRUE(TestPollUntil([&] { return !failures.seen.empty(); }, 12s));
        EXPECT_EQ(failures.seen.front(), std::make_pair(uint32_t(watched), watchedTid));
    });
    EXPECT_EQ(unit.Wait(observer, 25s), 0);
    // The watched process is still there, its thread parked.
    EXPECT_EQ(unit.Wait(watched, 100ms), -1);
    close(tid[0]);
    close(tid[1]);
}

void suspendedMonitoringLetsABlockedThreadGo()
{
    ClientStart(2);
    notices failures;
    svrHandleT key = 0;
    ASSERT_EQ(TmsExceptionNotifyRegister(exceptionNoticed, &failures, &key), TMS_STATUS_SUCCESS);
    ASSERT_TRUE(TmsSwWatchdogSuspend());
    BOOL enabled = TRUE;
    ASSERT_TRUE(TmsSwWatchdogEnabledGet(&enabled));
    EXPECT_FALSE(enabled);
    std::this_thread::sleep_for(3500ms);  // past the period
    ASSERT_TRUE(TmsSwWatchdogResume());
    TestPollUntil([] { return false; }, 1500ms);
    ASSERT_TRUE(TmsSwWatchdogEnabledGet(&enabled));
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(failures.seen.empty());
}

TEST(TmsServer, SuspendedMonitoringLetsABlockedThreadGo)
{
    EXPECT_EQ(runAgainstMonitor("suspend", suspendedMonitoringLetsABlockedThreadGo), 0);
}

void segfaultIsAnnouncedToEverySubscriber()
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
}

TEST(TmsServer, SegfaultIsAnnouncedToEverySubscriber)
{
    EXPECT_EQ(runAgainstMonitor("segv", segfaultIsAnnouncedToEverySubscriber), 0);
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
    if (granted) {
        EXPECT_EQ(SvrIfaceWatchdogReceive(transaction), SVR_STATUS_SUCCESS);
    }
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
        serveMonitor({}, [&counts] {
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


// ------------------------------------------------------------ the decision

// Reports travel from a unit's children to the test through a pipe, one
// short write each.
struct reportPipeT {
    int ends[2] = {-1, -1};
    reportPipeT() { EXPECT_EQ(pipe2(ends, O_NONBLOCK), 0); }
    ~reportPipeT()
    {
        close(ends[0]);
        close(ends[1]);
    }
    void Write(const std::string &text) const
    {
        EXPECT_EQ(write(ends[1], text.data(), text.size()), ssize_t(text.size()));
    }
    // Everything written since the last read.
    std::string Take() const
    {
        std::string text;
        char chunk[256];
        for (ssize_t got; (got = read(ends[0], chunk, sizeof chunk)) > 0;)
            text.append(chunk, size_t(got));
        return text;
    }
};

const reportPipeT *systemCalls_g = nullptr;

// The kernel's part for the monitor: each reboot request is reported as
// "5;" and refused; every other system call is granted.
osErrorT systemCallRecord(uint32_t addressSpace, uint32_t request, osErrorT *status,
                          uint32_t *argument, uint32_t *further)
{
    if (request == rebootSystemCall_f)
        systemCalls_g->Write(std::to_string(request) + ";");
    return rebootRefusing(addressSpace, request, status, argument, further);
}

// A client that raises one trap on a thread of its own: a recoverable trap
// lets the thread go on; after a fatal one the thread stays parked and,
// since the kernel's stand-in does not reboot, its failure is announced.
void trapClient(const char *name, BOOL systemImage, BOOL fatal)
{
    TestAddressSpaceSet(name, systemImage, FALSE);
    ClientStart();
    notices failures;
    svrHandleT key = 0;
    ASSERT_EQ(TmsExceptionNotifyRegister(exceptionNoticed, &failures, &key), TMS_STATUS_SUCCESS);
    std::atomic<bool> continued{false};
    std::atomic<uint32_t> trapTid{0};
    std::thread([fatal, &continued, &trapTid] {
        trapTid = CurrentTid();
        if (fatal)
            UtlTrap(UTL_TRAP_API_ERROR);
        else
            UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA);
        continued = true;
    }).detach();
    if (!fatal) {
        EXPECT_TRUE(TestWaitUntil([&continued] { return continued.load(); }, 8s));
        TestPollUntil([&] { return !failures.seen.empty(); }, 300ms);
        EXPECT_TRUE(failures.seen.empty());
        return;
    }
    ASSERT_TRUE(TestPollUntil([&] { return !failures.seen.empty(); }, 8s));
    EXPECT_EQ(failures.seen.front(),
              std::make_pair(OsAddressSpaceUniqueIdGet(), trapTid.load()));
    EXPECT_FALSE(continued.load());
}

// Exceptions reach the monitor from other processes: a recoverable trap
// continues with no system call; any other exception asks the kernel for
// the reboot with system call 5, and when that returns the thread's
// failure is announced. A fatal exception of the system image first halts
// the system image's registered threads: the client's own main thread
// never finishes.
TEST(TmsServer, RecoverableTrapsContinueAndOthersAskForTheReboot)
{
    const reportPipeT calls;
    systemCalls_g = &calls;
    Unit unit("decide");
    unit.Start([] {
        ASSERT_EQ(OsSystemCallHandlerInstall(systemCallRecord), Success);
        serveMonitor();
    });
    const struct {
        const char *name;
        BOOL systemImage;
        BOOL fatal;
        int exit;
    } cases[] = {
        {"Trap_Client", FALSE, FALSE, 0},
        {"Trap_Client", FALSE, TRUE, 0},
        {"Kernel_Client", TRUE, FALSE, 0},
        {"Kernel_Client", TRUE, TRUE, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.fatal ? " fatal" : " recoverable"));
        EXPECT_EQ(unit.Wait(unit.Start([&c] { trapClient(c.name, c.systemImage, c.fatal); }),
                            c.exit == 0 ? 15s : 4s),
                  c.exit);
        // A recoverable trap makes no request.
        const std::string expected = c.fatal ? "5;" : "";
        std::string requests;
        TestWaitUntil([&] { return (requests += calls.Take()) == expected && c.fatal; }, 1s);
        EXPECT_EQ(requests, expected);
    }
}

// ------------------------------------------------------------ start-up

// The peers the monitor waits for at start-up, played in the test's kernel
// child: "UisServer" holds a phase-2 wait until the test lets the phase be
// reached; "SoftwareMgmtService" reports each thread registration. Both
// report to the test as "wait <phase>;" and "register <name> <flag>;".
const reportPipeT *peerReports_g = nullptr;
int phaseRelease_g = -1;  // read end: a byte lets phase 2 be reached
const svrApiV2T *peerApi_g = nullptr;  // of the unit information's thread
const svrApiV2T *peerSmsApi_g = nullptr;
std::vector<svrHandleT> phaseWaiters_g;

void peerPhaseWait(svrHandleT transaction, svrHandleT request)
{
    valueT phase = 0;
    peerApi_g->messages.MsgRemoveValue(request, &phase);
    peerApi_g->messages.MsgClose(request);
    peerReports_g->Write("wait " + std::to_string(phase) + ";");
    phaseWaiters_g.push_back(transaction);
}

// Answers the held waits once the test has released the phase.
void peerPhaseCheck(svrHandleT, uintptr_t)
{
    char byte = 0;
    if (read(phaseRelease_g, &byte, 1) != 1)
        return;
    for (const svrHandleT transaction : phaseWaiters_g) {
        svrHandleT reply = 0;
        peerApi_g->messages.MsgCreate(&reply);
        peerApi_g->messages.MsgAddValue(reply, UIS_STATUS_SUCCESS);
        peerApi_g->messages.MsgAddValue(reply, 2);
        peerApi_g->MsgSend(transaction, reply);
        peerApi_g->transactions.TransactionStop(transaction);
    }
    phaseWaiters_g.clear();
}

const svrRequiredInterfaceT *peerUisInterface();

void peerUisStartup(const void *api)
{
    peerApi_g = static_cast<const svrApiV2T *>(api);
    const svrHandleT component = SvrComponentHandleOfInterface(peerUisInterface());
    ASSERT_NE(component, 0u);
    ASSERT_EQ(peerApi_g->transactions.TransactionRegisterTwoWay(component, UIS_PRIM_PHASE_WAIT,
                                                                peerPhaseWait),
              SVR_STATUS_SUCCESS);
    svrHandleT timer = 0;
    ASSERT_EQ(peerApi_g->timers.TimerCreate(20, TRUE, peerPhaseCheck, 0, &timer),
              SVR_STATUS_SUCCESS);
    ASSERT_EQ(peerApi_g->timers.TimerStart(timer), SVR_STATUS_SUCCESS);
}

const svrRequiredInterfaceT *peerUisInterface()
{
    static const svrRequiredInterfaceT callbacks = {peerUisStartup, nullptr, nullptr, nullptr,
                                                    nullptr};
    return &callbacks;
}

void peerThreadRegister(svrHandleT transaction, svrHandleT request)
{
    char name[SMS_PARTITION_NAME_SIZE] = "";
    BOOL inSystemImage = FALSE;
    peerSmsApi_g->messages.MsgRemoveStringBounded(request, name, sizeof name);
    peerSmsApi_g->messages.MsgRemoveBoolean(request, &inSystemImage);
    peerSmsApi_g->messages.MsgClose(request);
    peerSmsApi_g->transactions.TransactionStop(transaction);
    peerReports_g->Write("register " + std::string(name) + " " + std::to_string(inSystemImage) +
                         ";");
}

const svrRequiredInterfaceT *peerSmsInterface();

void peerSmsStartup(const void *api)
{
    peerSmsApi_g = static_cast<const svrApiV2T *>(api);
    const svrHandleT component = SvrComponentHandleOfInterface(peerSmsInterface());
    ASSERT_NE(component, 0u);
    ASSERT_EQ(peerSmsApi_g->transactions.TransactionRegisterOneWay(
                  component, SMS_PRIM_UNLOAD_REGISTER, peerThreadRegister),
              SVR_STATUS_SUCCESS);
}

const svrRequiredInterfaceT *peerSmsInterface()
{
    static const svrRequiredInterfaceT callbacks = {peerSmsStartup, nullptr, nullptr, nullptr,
                                                    nullptr};
    return &callbacks;
}

// The kernel's side of the start-up: each peer on a framework thread of
// its own, as the kernel hosts them, and the main task registered after
// the threads have started.
void servePeers()
{
    TestAddressSpaceSet("Peer_Kernel", TRUE, TRUE);
    ASSERT_TRUE(SvrInitialise(1));
    SvrIfaceInitialise();
    ASSERT_TRUE(TmsApiAuxInitialise());
    const struct {
        const char *thread;
        const char *component;
        uint32_t version;
        const svrRequiredInterfaceT *callbacks;
    } peers[] = {
        {"Peer_Information", UIS_INTERFACE_NAME, UIS_INTERFACE_VERSION, peerUisInterface()},
        {"Peer_Software", SMS_INTERFACE_NAME, SMS_INTERFACE_VERSION, peerSmsInterface()},
    };
    for (const auto &peer : peers) {
        uint32_t thread = 0;
        ASSERT_EQ(SvrThreadCreate(peer.thread, 127, 0x10000, 0, 16, 10, &thread),
                  SVR_STATUS_SUCCESS);
        svrHandleT handle = 0;
        ASSERT_EQ(SvrComponentCreateV2(thread, peer.component, peer.version, peer.callbacks,
                                       &handle),
                  SVR_STATUS_SUCCESS);
    }
    ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
    ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 16, 10, nullptr), SVR_STATUS_SUCCESS);
    SvrNonFrameworkThreadInitialised();
    for (;;)
        TestPollUntil([] { return false; }, 1s);
}

// The monitor counting in the unit's start-up, with the clients of the
// peers (this test's kernel plays only the peers).
void serveCountingMonitor()
{
    serveMonitor(
        [] {
            ASSERT_TRUE(SmsInterfaceInitialise());
            ASSERT_TRUE(UisInterfaceInitialise());
        },
        {}, TRUE);
}

// Once every counted thread has registered, the monitor waits for phase 2
// and only then enters its own thread with the software manager, as
// "Thread_Monitor" of the system image.
TEST(TmsServer, MonitorRegistersWithTheSoftwareManagerAfterPhaseTwo)
{
    const reportPipeT reports;
    const reportPipeT release;
    peerReports_g = &reports;
    phaseRelease_g = release.ends[0];
    Unit unit("started");
    unit.Start(serveCountingMonitor);
    unit.Start(servePeers);
    // Everything reported until `last` shows, and a little after it.
    std::string seen;
    const auto reportedUpTo = [&reports, &seen](const char *last) {
        const bool shown = TestWaitUntil(
            [&] {
                seen += reports.Take();
                return seen.find(last) != std::string::npos;
            },
            10s);
        TestWaitUntil([] { return false; }, 500ms);
        seen += reports.Take();
        return shown;
    };
    ASSERT_TRUE(reportedUpTo("wait 2;")) << seen;
    // Held at the phase: no registration yet.
    EXPECT_EQ(seen, "wait 2;");
    release.Write("!");
    ASSERT_TRUE(reportedUpTo("register ")) << seen;
    EXPECT_EQ(seen, "wait 2;register Thread_Monitor 1;");
}

}  // namespace

// The software manager's AddressSpace table on its own framework thread,
// driven through its requests: thread registrations and deregistrations,
// restarts of one AddressSpace that end at the last deregistration or at the
// stop timer, unit restarts that stop only the application AddressSpaces, and
// the requests that must do nothing. The AddressSpaces stopped are real
// processes run by the dynamic loader from this test program's own image;
// reinstalling and rebooting are recorded instead of done.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "os_debug_agent.h"
#include "sms_install_int.h"
#include "sms_interface_int.h"
#include "sms_server.h"
#include "sms_table.h"
#include "svr_config.h"
#include "svr_event.h"
#include "svr_interface.h"
#include "test_exception.h"
#include "test_unit.h"
#include "utl_trap.h"

namespace fs = std::filesystem;

namespace {

// ---- the image the loader runs: it idles until it is ended; asked to end
// (SIGTERM) it leaves "<name>.term" in the marker directory first. It tells
// it is ready for that with "<name>.ready".

constexpr char IDLE_VARIABLE[] = "SMS_TABLE_TEST_MARKERS";
char termMarker_f[512];

void IdleTerm(int)
{
    const int fd = open(termMarker_f, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0)
        close(fd);
    _exit(0);
}

const bool idleImage_f = [] {
    const char *markers = std::getenv(IDLE_VARIABLE);
    if (markers == nullptr)
        return false;
    const std::string path = std::string(markers) + "/" + program_invocation_short_name + ".term";
    if (path.size() >= sizeof termMarker_f)
        _exit(1);
    std::memcpy(termMarker_f, path.c_str(), path.size() + 1);
    std::signal(SIGTERM, IdleTerm);
    std::ofstream(std::string(markers) + "/" + program_invocation_short_name + ".ready") << "ready";
    for (;;)
        pause();
}();

// ---- what a stop ends in, recorded

std::mutex recordLock_f;
std::vector<std::string> reinstalled_f;
std::vector<uint32_t> reboots_f;

uint32_t RecordReinstall(const char *name)
{
    const std::lock_guard<std::mutex> lock(recordLock_f);
    reinstalled_f.emplace_back(name);
    return 0;
}

// A reboot starts the table again, as the next boot would.
void RecordReboot(uint32_t reason)
{
    {
        const std::lock_guard<std::mutex> lock(recordLock_f);
        reboots_f.push_back(reason);
    }
    SmsAddressSpaceTableInitialise();
}

const smsStopOpsT recordOps_f = {RecordReinstall, RecordReboot};

bool Reinstalled(const std::string &name)
{
    const std::lock_guard<std::mutex> lock(recordLock_f);
    for (const std::string &done : reinstalled_f)
        if (done == name)
            return true;
    return false;
}

std::vector<uint32_t> Reboots()
{
    const std::lock_guard<std::mutex> lock(recordLock_f);
    return reboots_f;
}

// ---- configuration files of primitive 29, in a host directory

fs::path directory_f;

fs::path PathOf(const char *name) { return directory_f / name; }

BOOL HostExists(const char *name) { return fs::exists(PathOf(name)) ? TRUE : FALSE; }

uint32_t HostLineWrite(const char *name, const char *text)
{
    std::ofstream out(PathOf(name), std::ios::trunc);
    out << text << "\r\n";
    return out ? SMS_STATUS_SUCCESS : SMS_INSTALL_STATUS_FILE;
}

uint32_t HostNone(const char *, uint8_t *, uint32_t, uint32_t *) { return SMS_INSTALL_STATUS_FILE; }
uint32_t HostWriteNone(const char *, const uint8_t *, uint32_t) { return SMS_INSTALL_STATUS_FILE; }
uint32_t HostDeleteNone(const char *) { return SMS_INSTALL_STATUS_FILE; }
uint32_t HostLineReadNone(const char *, char *, uint32_t) { return SMS_INSTALL_STATUS_NO_FILE; }
void HostConsole(const char *) {}

const smsInstallFileOpsT hostOps_f = {HostNone,         HostWriteNone, HostDeleteNone, HostExists,
                                      HostLineReadNone, HostLineWrite, HostConsole};

// ---- the test's side of the requests

void TaskIdle(uintptr_t) {}

// A thread of an AddressSpace as the software manager sees it: a task of
// this process and the semaphore it releases to ask the thread to stop.
struct testThreadT {
    osObjectT task = 0;
    uint32_t threadId = 0;
    osObjectT semaphore = 0;

    bool StopAsked() const
    {
        uint32_t value = 0;
        return OsSemaphoreGetValue(semaphore, &value) == Success && value > 0;
    }
};

void OneWay(uint16_t primitive, const std::vector<const char *> &strings)
{
    const svrHandleT request = SmsRequestCreate();
    for (const char *text : strings)
        smsSvrIfaceApiPt_f->messages.MsgAddString(request, text);
    SmsTransactionOneWay(primitive, request);
}

testThreadT Register(const char *addressSpace, BOOL inSystemImage = FALSE)
{
    testThreadT thread;
    EXPECT_EQ(OsTaskCreate(TaskIdle, 0, 100, 0x4000, "sms_table_test", &thread.task), Success);
    EXPECT_EQ(OsThreadIdGet(thread.task, &thread.threadId), Success);
    EXPECT_EQ(OsSemaphoreCreateCounting(0, &thread.semaphore), Success);
    const svrMsgBlockV2T &msg = smsSvrIfaceApiPt_f->messages;
    const svrHandleT request = SmsRequestCreate();
    msg.MsgAddString(request, addressSpace);
    msg.MsgAddBoolean(request, inSystemImage);
    msg.MsgAddOsObject(request, OsAddressSpaceCurrent());
    msg.MsgAddOsObject(request, thread.task);
    msg.MsgAddOsObject(request, thread.semaphore);
    SmsTransactionOneWay(SMS_PRIM_UNLOAD_REGISTER, request);
    return thread;
}

void Deregister(const char *addressSpace, const testThreadT &thread)
{
    const svrHandleT request = SmsRequestCreate();
    smsSvrIfaceApiPt_f->messages.MsgAddString(request, addressSpace);
    smsSvrIfaceApiPt_f->messages.MsgAddValue(request, thread.threadId);
    SmsTransactionOneWay(SMS_PRIM_UNLOAD_READY, request);
}

void RestartAddressSpace(const char *name) { OneWay(SMS_PRIM_PARTITION_STOP, {name}); }

// Runs this program's image as the loader's AddressSpace `loaderName`.
::testing::AssertionResult ImageLoad(const char *loaderName)
{
    std::ifstream in("/proc/self/exe", std::ios::binary);
    const std::vector<char> image{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
    const osErrorT status = OsLoaderLoadAndRun(loaderName, image.data(), image.size());
    if (status != Success)
        return ::testing::AssertionFailure() << loaderName << ": loader status " << status;
    const fs::path ready = directory_f / (std::string(loaderName) + ".ready");
    if (!TestWaitUntil([&] { return fs::exists(ready); }))
        return ::testing::AssertionFailure() << loaderName << " did not get ready";
    return ::testing::AssertionSuccess();
}

size_t RecoverableTraps()
{
    size_t count = 0;
    for (const osExceptionT &exception : ExceptionHistory())
        count += exception.code == (OS_EXCEPTION_RECOVERABLE | UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA);
    return count;
}

bool Unloaded(const char *loaderName)
{
    uint32_t id = 0;
    return OsLoaderAddressSpaceGet(loaderName, &id) == AddressSpaceNotFound;
}

bool TermMarked(const char *loaderName)
{
    return fs::exists(directory_f / (std::string(loaderName) + ".term"));
}

int mainUnloads_f = 0;
void MainUnload() { ++mainUnloads_f; }

void RemoveDirectory() { fs::remove_all(directory_f); }

class SmsTable : public ::testing::Test {
protected:
    // The process plays the kernel: the software manager runs on
    // "Software_Manager"; the main thread is a non-framework thread of
    // "Quillon", whose image the loader runs too.
    static void SetUpTestSuite()
    {
        std::string pattern = (fs::temp_directory_path() / "sms-table-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory_f = pattern;
        setenv(IDLE_VARIABLE, directory_f.c_str(), 1);
        ASSERT_TRUE(TestFrameworkStart(RemoveDirectory));
        SmsStopOpsSet(&recordOps_f);
        SmsInstallFileOpsSet(&hostOps_f);
        ASSERT_EQ(OsDebugAgentStart(SvrResourcePasswordGet()), Success);
        uint32_t thread = 0;
        ASSERT_EQ(SvrThreadCreate(SMS_THREAD_NAME, 200, 0, 0, 2, 0, &thread), SVR_STATUS_SUCCESS);
        svrHandleT component = 0;
        ASSERT_EQ(SvrComponentCreateV2(thread, SMS_INTERFACE_NAME, SMS_INTERFACE_VERSION,
                                       SmsGetRequiredInterface(), &component),
                  SVR_STATUS_SUCCESS);
        ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
        ASSERT_TRUE(SmsInterfaceInitialise());
        ASSERT_TRUE(ImageLoad("quillon"));
        ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 0, 0, MainUnload), SVR_STATUS_SUCCESS);
    }
};

// Every thread is asked to stop, one that registers during the stop at
// once; the stop waits for the last deregistration, then the image is asked
// to end, unloaded and reinstalled.
TEST_F(SmsTable, RestartCompletesAtTheLastDeregistration)
{
    ASSERT_TRUE(ImageLoad("smsidlea"));
    const testThreadT first = Register("SmsIdleA");
    const testThreadT second = Register("SmsIdleA");
    RestartAddressSpace("smsidlea");
    ASSERT_TRUE(TestWaitUntil([&] { return first.StopAsked() && second.StopAsked(); }));
    const testThreadT late = Register("SmsIdleA");
    ASSERT_TRUE(TestWaitUntil([&] { return late.StopAsked(); }));

    Deregister("SmsIdleA", first);
    Deregister("SmsIdleA", second);
    Deregister("SmsIdleA", late);
    ASSERT_TRUE(TestWaitUntil([] { return Reinstalled("SmsIdleA"); }));
    EXPECT_TRUE(Unloaded("smsidlea"));
    EXPECT_TRUE(TermMarked("smsidlea")) << "the image was killed instead of asked to end";
    EXPECT_TRUE(Reboots().empty());
}

// Threads that never deregister: the stop timer completes the stop and the
// image is killed (never asked), unloaded and reinstalled.
TEST_F(SmsTable, RestartOfThreadsThatStayEndsAtTheStopTimer)
{
    ASSERT_TRUE(ImageLoad("smsidleb"));
    const testThreadT stuck = Register("SmsIdleB");
    RestartAddressSpace("SMSIDLEB");
    ASSERT_TRUE(TestWaitUntil([&] { return stuck.StopAsked(); }));
    ASSERT_TRUE(TestWaitUntil([] { return Reinstalled("SmsIdleB"); }));
    EXPECT_TRUE(Unloaded("smsidleb"));
    EXPECT_FALSE(TermMarked("smsidleb"));
}

// Restarts of the kernel, of the thread monitor, of a name the table does not
// hold and of an overlong name do nothing; neither do unit restarts while an
// AddressSpace restarts (refused), nor one with a missing configuration
// file. Requests are served in order, so once a later restart has asked its
// thread to stop, the ones before it have been served.
TEST_F(SmsTable, RequestsThatMustDoNothing)
{
    const testThreadT monitor = Register("Thread_Monitor", TRUE);
    ASSERT_TRUE(ImageLoad("smsidlec"));
    const testThreadT worker = Register("SmsIdleC");
    for (const char *name : {"system", "Thread_Monitor", "thread_monitor", "Nowhere",
                             "SmsIdleC_and_a_much_longer_name"})
        RestartAddressSpace(name);
    RestartAddressSpace("SmsIdleC");
    ASSERT_TRUE(TestWaitUntil([&] { return worker.StopAsked(); }));
    EXPECT_FALSE(monitor.StopAsked());

    // While "SmsIdleC" restarts: a unit restart is refused, with or without
    // a configuration.
    std::ofstream(PathOf("present.cfg")) << "x\r\n";
    OneWay(SMS_PRIM_RESTART, {});
    OneWay(SMS_PRIM_RESTART_WITH_CONFIG, {});
    OneWay(SMS_PRIM_RESTART_WITH_CONFIG, {"present.cfg"});
    // Once the restart is done, a configuration file that does not exist
    // changes nothing either.
    Deregister("SmsIdleC", worker);
    ASSERT_TRUE(TestWaitUntil([] { return Reinstalled("SmsIdleC"); }));
    OneWay(SMS_PRIM_RESTART_WITH_CONFIG, {"missing.cfg"});
    OneWay(SMS_PRIM_NO_OP, {});

    // A final restart marks the end of the requests above.
    ASSERT_TRUE(ImageLoad("smsidlez"));
    const testThreadT marker = Register("SmsIdleZ");
    RestartAddressSpace("SmsIdleZ");
    ASSERT_TRUE(TestWaitUntil([&] { return marker.StopAsked(); }));
    EXPECT_TRUE(Reboots().empty());
    EXPECT_FALSE(fs::exists(PathOf(SMS_TEMP_CONFIG_FILE)));
    EXPECT_FALSE(monitor.StopAsked());
    EXPECT_FALSE(Reinstalled("system"));
    EXPECT_FALSE(Reinstalled("Thread_Monitor"));
    Deregister("SmsIdleZ", marker);
    ASSERT_TRUE(TestWaitUntil([] { return Reinstalled("SmsIdleZ"); }));
}

// A registration without its objects or with a name longer than 20
// characters is dropped with the recoverable trap for bad framework data,
// and the software manager goes on serving.
TEST_F(SmsTable, MalformedRegistrationsAreDroppedAndReported)
{
    const size_t trapsBefore = RecoverableTraps();
    OneWay(SMS_PRIM_UNLOAD_REGISTER, {"SmsIdleG"});
    const testThreadT overlong = Register("SmsIdleG_twenty_one_c");
    ASSERT_TRUE(TestWaitUntil([&] { return RecoverableTraps() == trapsBefore + 2; }));

    RestartAddressSpace("SmsIdleG_twenty_one_c");
    RestartAddressSpace("SmsIdleG");
    ASSERT_TRUE(ImageLoad("smsidleh"));
    const testThreadT marker = Register("SmsIdleH");
    RestartAddressSpace("SmsIdleH");
    ASSERT_TRUE(TestWaitUntil([&] { return marker.StopAsked(); }));
    EXPECT_FALSE(overlong.StopAsked());
    Deregister("SmsIdleH", marker);
    ASSERT_TRUE(TestWaitUntil([] { return Reinstalled("SmsIdleH"); }));
    EXPECT_FALSE(Reinstalled("SmsIdleG"));
}

// A unit restart stops the application AddressSpaces ("Idle_Empty", whose
// only thread has gone, "Quillon", whose thread is this test's main thread,
// and "SmsIdleD") but never the kernel or the thread monitor, then reboots
// with the requested-restart reason once the last of them has stopped.
TEST_F(SmsTable, ZzUnitRestartStopsOnlyApplicationsThenReboots)
{
    const testThreadT monitor = Register("Thread_Monitor", TRUE);
    ASSERT_TRUE(ImageLoad("idle_empty"));
    Deregister("Idle_Empty", Register("Idle_Empty"));
    ASSERT_TRUE(ImageLoad("smsidled"));
    const testThreadT worker = Register("SmsIdleD");
    const size_t rebootsBefore = Reboots().size();
    OneWay(SMS_PRIM_RESTART, {});
    const int mainUnloadsBefore = mainUnloads_f;
    ASSERT_TRUE(
        TestPollUntil([&] { return worker.StopAsked() && mainUnloads_f > mainUnloadsBefore; }));
    EXPECT_FALSE(monitor.StopAsked());
    EXPECT_EQ(Reboots().size(), rebootsBefore);

    Deregister("SmsIdleD", worker);
    ASSERT_TRUE(TestPollUntil([&] { return Reboots().size() == rebootsBefore + 1; }));
    EXPECT_EQ(Reboots().back(), SMS_REBOOT_REASON_RESTART);
    EXPECT_TRUE(Unloaded("quillon"));
    EXPECT_TRUE(Unloaded("smsidled"));
    EXPECT_TRUE(Unloaded("idle_empty"));
    EXPECT_FALSE(monitor.StopAsked());
    EXPECT_FALSE(Reinstalled("SmsIdleD"));
}

// With an existing configuration file the unit restart takes it for the next
// boot through "tempconfig.ins".
TEST_F(SmsTable, ZzUnitRestartWithConfigurationWritesItForTheNextBoot)
{
    std::ofstream(PathOf("next.cfg")) << "x\r\n";
    ASSERT_TRUE(ImageLoad("smsidlee"));
    const testThreadT worker = Register("SmsIdleE");
    const size_t rebootsBefore = Reboots().size();
    OneWay(SMS_PRIM_RESTART_WITH_CONFIG, {"next.cfg"});
    ASSERT_TRUE(TestWaitUntil([&] { return worker.StopAsked(); }));
    Deregister("SmsIdleE", worker);
    // Run alone, "Quillon" (this thread) stops too.
    ASSERT_TRUE(TestPollUntil([&] { return Reboots().size() == rebootsBefore + 1; }));
    EXPECT_EQ(Reboots().back(), SMS_REBOOT_REASON_RESTART);
    std::ifstream in(PathOf(SMS_TEMP_CONFIG_FILE));
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "next.cfg\r");
}

}  // namespace

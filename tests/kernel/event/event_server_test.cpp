// The event server on its own framework thread, driven through the client
// library from the main thread (a non-framework thread that polls its
// events): the start-up queue held while another framework thread is still
// starting, and its bound; subscribers by type and once each, the record's
// bounds as they arrive, and the drop of an unknown type.
#include <gtest/gtest.h>

#include <chrono>
#include <semaphore>
#include <string>
#include <vector>

#include "../../framework/interfaces/tms_test_unit.h"
#include "event_interface.h"
#include "event_server.h"
#include "svr_context.h"
#include "svr_event.h"
#include "svr_interface.h"
#include "test_addrspace.h"
#include "test_exception.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

struct receivedT {
    svrHandleT key;
    eventDataT event;
};

std::vector<receivedT> received_g;

void Collect(svrHandleT key, const eventDataT *event) { received_g.push_back({key, *event}); }

// Serves the main thread's events until `count` records were received or
// the time is up; TRUE when they were.
bool ReceiveAtLeast(size_t count, std::chrono::milliseconds timeout = 5s)
{
    return TestPollUntil([count] { return received_g.size() >= count; }, timeout);
}

BOOL SendDiagnostic(const char *text)
{
    return EventIfaceLogSend(EVENT_TYPE_DIAGNOSTIC, "event_server_test.cpp", 7, 0, 0, "%s", text);
}

// A framework thread whose component's start-up waits until the test lets
// it go: until then the unit's start-up is not over.
std::binary_semaphore lateStartupRelease_g{0};

void LateStartup(const void *) { lateStartupRelease_g.acquire(); }

const svrRequiredInterfaceT lateInterface_g = {LateStartup, nullptr, nullptr, nullptr, nullptr};

class EventServer : public ::testing::Test {
protected:
    // The process plays the kernel: the start-up semaphores (this process
    // counts in them), the framework with the event server's thread and a
    // thread still starting, the client, and the main thread as an
    // initialised non-framework thread with a receive queue for
    // notifications.
    static void SetUpTestSuite()
    {
        TestAddressSpaceSet("Event_Test", FALSE, TRUE);
        ASSERT_TRUE(TestFrameworkStart());
        ASSERT_EQ(EventServerCreate(), SVR_STATUS_SUCCESS);
        ASSERT_EQ(EventServerCreate(), SVR_STATUS_FUNCTION_CAN_ONLY_BE_CALLED_ONCE);
        uint32_t late = 0;
        ASSERT_EQ(SvrThreadCreate("Late_Starter", 127, 0x1000, 0, 0, 0, &late),
                  SVR_STATUS_SUCCESS);
        svrHandleT component = 0;
        ASSERT_EQ(SvrComponentCreateV2(late, "LateStarter", 1, &lateInterface_g, &component),
                  SVR_STATUS_SUCCESS);
        ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
        ASSERT_TRUE(EventApiAuxInitialise());
        ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 64, 10, nullptr), SVR_STATUS_SUCCESS);
        SvrNonFrameworkThreadInitialised();
    }

    void SetUp() override { received_g.clear(); }

    // The test's subscriptions end with it, so that the next test (in the
    // same process) hears only its own.
    void TearDown() override
    {
        for (const svrHandleT key : subscriptions_)
            EventApiNotifyLogCancel(key);
    }

    svrHandleT Subscribe(BOOL (*enable)(eventNotifyFuncT, svrHandleT *))
    {
        svrHandleT key = 0;
        EXPECT_TRUE(enable(Collect, &key));
        subscriptions_.push_back(key);
        return key;
    }
    svrHandleT Diagnostics() { return Subscribe(EventApiNotifyDiagnosticsEnable); }
    svrHandleT Log() { return Subscribe(EventApiNotifyLogEnable); }

    // Lets the late thread finish its start-up, once per process; every
    // test but the first runs with the start-up over (each may run in a
    // process of its own).
    static void StartupFinish()
    {
        if (startupFinished_)
            return;
        startupFinished_ = true;
        lateStartupRelease_g.release();
        ASSERT_TRUE(TestWaitUntil([] { return SvrThreadsAllInitialised() == TRUE; }));
    }

    static bool startupFinished_;

    std::vector<svrHandleT> subscriptions_;
};

bool EventServer::startupFinished_ = false;

TEST_F(EventServer, RecordsBeforeStartupArriveInOrderAfterIt)
{
    if (startupFinished_)
        GTEST_SKIP() << "start-up finished earlier in this process";
    const svrHandleT diagnostics = Diagnostics();
    const svrHandleT log = Log();
    ASSERT_TRUE(SendDiagnostic("first"));
    ASSERT_TRUE(EventIfaceLogSend(EVENT_TYPE_LOG, "f", 1, 1, 5, "second"));
    ASSERT_TRUE(SendDiagnostic("third"));
    ASSERT_TRUE(SendDiagnostic("fourth"));

    // Nothing comes while a thread of the unit is still starting.
    EXPECT_FALSE(SvrThreadsAllInitialised());
    EXPECT_FALSE(ReceiveAtLeast(1, 300ms));
    StartupFinish();
    ASSERT_TRUE(ReceiveAtLeast(4));
    ASSERT_EQ(received_g.size(), 4u);
    const char *texts[] = {"first", "second", "third", "fourth"};
    for (size_t index = 0; index < 4; ++index)
        EXPECT_STREQ(received_g[index].event.text, texts[index]) << index;
    EXPECT_EQ(received_g[1].key, log);
    EXPECT_EQ(received_g[1].event.type, EVENT_TYPE_LOG);
    EXPECT_EQ(received_g[1].event.firstValue, 1u);
    EXPECT_EQ(received_g[1].event.secondValue, 5u);
    EXPECT_EQ(received_g[0].key, diagnostics);

    // Afterwards a record is passed on at once.
    ASSERT_TRUE(SendDiagnostic("fifth"));
    ASSERT_TRUE(ReceiveAtLeast(5));
    EXPECT_STREQ(received_g[4].event.text, "fifth");
}

// A thread holds one subscription per type: the second answers FALSE and
// the thread hears each record once. After a cancel it hears nothing more
// of that type and may subscribe again.
TEST_F(EventServer, SecondSubscriptionIsRefusedAndACancelledOneHearsNothing)
{
    StartupFinish();
    const svrHandleT diagnostics = Diagnostics();
    const svrHandleT log = Log();
    svrHandleT second = 0;
    EXPECT_FALSE(EventApiNotifyDiagnosticsEnable(Collect, &second));
    EXPECT_FALSE(EventApiNotifyLogEnable(Collect, &second));
    EXPECT_FALSE(EventApiNotifyDiagnosticsEnable(nullptr, &second));
    EXPECT_FALSE(EventApiNotifyLogEnable(Collect, nullptr));

    ASSERT_TRUE(SendDiagnostic("once"));
    ASSERT_TRUE(EventIfaceLogSend(EVENT_TYPE_LOG, "f", 1, 0, 0, "logged"));
    ASSERT_TRUE(ReceiveAtLeast(2));
    EXPECT_FALSE(ReceiveAtLeast(3, 200ms));
    ASSERT_EQ(received_g.size(), 2u);
    EXPECT_EQ(received_g[0].key, diagnostics);
    EXPECT_STREQ(received_g[0].event.text, "once");
    EXPECT_EQ(received_g[1].key, log);
    EXPECT_STREQ(received_g[1].event.text, "logged");

    // The cancelled type is silent; the other goes on.
    ASSERT_TRUE(EventApiNotifyDiagnosticsCancel(diagnostics));
    EXPECT_FALSE(EventApiNotifyDiagnosticsCancel(diagnostics));
    received_g.clear();
    ASSERT_TRUE(SendDiagnostic("unheard"));
    ASSERT_TRUE(EventIfaceLogSend(EVENT_TYPE_LOG, "f", 1, 0, 0, "heard"));
    ASSERT_TRUE(ReceiveAtLeast(1));
    EXPECT_FALSE(ReceiveAtLeast(2, 200ms));
    ASSERT_EQ(received_g.size(), 1u);
    EXPECT_STREQ(received_g[0].event.text, "heard");

    const svrHandleT again = Diagnostics();
    EXPECT_NE(again, 0u);
    received_g.clear();
    ASSERT_TRUE(SendDiagnostic("again"));
    ASSERT_TRUE(ReceiveAtLeast(1));
    EXPECT_EQ(received_g[0].key, again);
}

// The bounds of the record's texts, as a subscriber sees them.
TEST_F(EventServer, LongFileAndTextArriveCut)
{
    StartupFinish();
    Diagnostics();
    const std::string file(200, 'f');
    const std::string text(300, 't');
    ASSERT_TRUE(EventIfaceLogSend(EVENT_TYPE_DIAGNOSTIC, file.c_str(), 4242, 0, 0, "%s",
                                  text.c_str()));
    ASSERT_TRUE(EventIfaceLogSend(EVENT_TYPE_DIAGNOSTIC, "", 0, 0, 0, ""));
    ASSERT_TRUE(ReceiveAtLeast(2));
    const eventDataT &cut = received_g[0].event;
    EXPECT_EQ(std::string(cut.file), file.substr(0, EVENT_FILE_MAX));
    EXPECT_EQ(std::string(cut.text), text.substr(0, EVENT_TEXT_MAX));
    EXPECT_EQ(cut.line, 4242u);
    EXPECT_STREQ(received_g[1].event.text, "");
    EXPECT_STREQ(received_g[1].event.file, "");
}

// A record of type 3 is dropped with recoverable trap 5 on the server's
// thread; the server goes on serving.
TEST_F(EventServer, UnknownTypeIsDroppedWithRecoverableTrap5)
{
    StartupFinish();
    Diagnostics();
    Log();
    ASSERT_TRUE(EventIfaceLogSend(3, "f", 1, 0, 0, "unknown"));
    osExceptionT exception{};
    ASSERT_TRUE(WaitForException(OS_EXCEPTION_RECOVERABLE | 5, &exception));
    ASSERT_TRUE(SendDiagnostic("after"));
    ASSERT_TRUE(ReceiveAtLeast(1));
    ASSERT_EQ(received_g.size(), 1u);
    EXPECT_STREQ(received_g[0].event.text, "after");
}

// The start-up queue keeps the first EVENT_SERVER_QUEUE_MAX records and
// counts the rest as dropped. Needs a process whose start-up is still
// pending (ctest runs each test in a process of its own).
TEST_F(EventServer, StartupQueueKeepsTheFirstRecordsAndCountsTheDrops)
{
    if (startupFinished_)
        GTEST_SKIP() << "start-up finished earlier in this process";
    Diagnostics();
    ASSERT_TRUE(SendDiagnostic("kept"));
    // Log records without a subscriber fill the queue up.
    for (uint32_t record = 1; record < EVENT_SERVER_QUEUE_MAX; ++record)
        ASSERT_TRUE(EventIfaceLogSend(EVENT_TYPE_LOG, "f", record, 0, 0, "filler"));
    ASSERT_TRUE(SendDiagnostic("dropped"));
    ASSERT_TRUE(SendDiagnostic("dropped too"));
    ASSERT_TRUE(TestWaitUntil([] { return EventServerQueueDropCountGet() == 2; }, 5s));

    StartupFinish();
    ASSERT_TRUE(ReceiveAtLeast(1));
    ASSERT_TRUE(SendDiagnostic("after"));
    ASSERT_TRUE(ReceiveAtLeast(2));
    EXPECT_FALSE(ReceiveAtLeast(3, 200ms));
    ASSERT_EQ(received_g.size(), 2u);
    EXPECT_STREQ(received_g[0].event.text, "kept");
    EXPECT_STREQ(received_g[1].event.text, "after");
    EXPECT_EQ(EventServerQueueDropCountGet(), 2u);
}

}  // namespace

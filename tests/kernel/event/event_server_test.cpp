// The event server on its own framework thread, driven through the client
// library from the main thread (a non-framework thread that polls its
// events): the start-up queue, subscribers by type and in subscription
// order, the record's bounds as they arrive, and the drop of an unknown type.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "../../framework/interfaces/tms_test_unit.h"
#include "event_interface.h"
#include "event_server.h"
#include "svr_event.h"
#include "svr_interface.h"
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

class EventServer : public ::testing::Test {
protected:
    // The process plays the kernel: the start-up semaphores, the framework
    // with the event server's thread, the client, and the main thread as a
    // non-framework thread with a receive queue for notifications.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(TestFrameworkStart());
        ASSERT_EQ(EventServerStartupComplete(),
                  SVR_STATUS_FRAMEWORK_INTERFACE_COMPONENT_NOT_INITIALISED);
        ASSERT_EQ(EventServerCreate(), SVR_STATUS_SUCCESS);
        ASSERT_EQ(EventServerCreate(), SVR_STATUS_FUNCTION_CAN_ONLY_BE_CALLED_ONCE);
        ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
        ASSERT_TRUE(EventApiAuxInitialise());
        ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 64, 10, nullptr), SVR_STATUS_SUCCESS);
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

    // Every test but the first runs with start-up finished (each may run in
    // a process of its own).
    static void StartupFinish() { EventServerStartupComplete(); }

    std::vector<svrHandleT> subscriptions_;
};

TEST_F(EventServer, RecordsBeforeStartupArriveInOrderAfterIt)
{
    const svrHandleT diagnostics = Diagnostics();
    const svrHandleT log = Log();
    ASSERT_TRUE(SendDiagnostic("first"));
    ASSERT_TRUE(EventIfaceLogSend(EVENT_TYPE_LOG, "f", 1, 1, 5, "second"));
    ASSERT_TRUE(SendDiagnostic("third"));
    ASSERT_TRUE(SendDiagnostic("fourth"));

    // Nothing comes while the kernel's start-up is not done.
    EXPECT_FALSE(ReceiveAtLeast(1, 300ms));
    ASSERT_EQ(EventServerStartupComplete(), SVR_STATUS_SUCCESS);
    EXPECT_EQ(EventServerStartupComplete(), SVR_STATUS_FUNCTION_CAN_ONLY_BE_CALLED_ONCE);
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

TEST_F(EventServer, SubscribersOfATypeInSubscriptionOrderUntilCancelled)
{
    StartupFinish();
    const svrHandleT first = Diagnostics();
    const svrHandleT log = Log();
    svrHandleT second = Diagnostics();
    EXPECT_FALSE(EventApiNotifyDiagnosticsEnable(nullptr, &second));
    EXPECT_FALSE(EventApiNotifyLogEnable(Collect, nullptr));

    ASSERT_TRUE(SendDiagnostic("both"));
    ASSERT_TRUE(ReceiveAtLeast(2));
    ASSERT_EQ(received_g.size(), 2u);
    EXPECT_EQ(received_g[0].key, first);
    EXPECT_EQ(received_g[1].key, second);

    // After the cancel only the second hears; the log subscriber hears the
    // log record and nothing else.
    ASSERT_TRUE(EventApiNotifyDiagnosticsCancel(first));
    received_g.clear();
    ASSERT_TRUE(SendDiagnostic("one"));
    ASSERT_TRUE(EventIfaceLogSend(EVENT_TYPE_LOG, "f", 1, 0, 0, "logged"));
    ASSERT_TRUE(ReceiveAtLeast(2));
    ASSERT_EQ(received_g.size(), 2u);
    EXPECT_EQ(received_g[0].key, second);
    EXPECT_STREQ(received_g[0].event.text, "one");
    EXPECT_EQ(received_g[1].key, log);
    EXPECT_STREQ(received_g[1].event.text, "logged");
    EXPECT_TRUE(EventApiNotifyLogCancel(log));
    EXPECT_FALSE(EventApiNotifyLogCancel(log));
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

}  // namespace

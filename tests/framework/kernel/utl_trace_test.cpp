// Trace buffers: filling once without wrap-around, the enable word, and the
// dump to a character session (the process's console) and to the event log
// (the event server on its own framework thread, the main thread a
// non-framework thread subscribed to diagnostic events).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "char_session.h"
#include "event_interface.h"
#include "event_server.h"
#include "stderr_capture.h"
#include "svr_event.h"
#include "test_unit.h"
#include "utl_trace.h"

namespace {

// A trace record that is destroyed with the test.
struct TraceFixture {
    explicit TraceFixture(uint32_t size) { EXPECT_EQ(UtlTraceCreate(&trace, size), 1u); }
    ~TraceFixture() { UtlTraceDestroy(&trace); }
    std::string Text() const { return trace.buffer != nullptr ? trace.buffer : ""; }
    utlTraceT trace;
};

TEST(UtlTrace, WithoutBufferNothingIsAcceptedAndNothingDumped)
{
    TraceFixture fixture(0);
    utlTraceT &trace = fixture.trace;
    EXPECT_EQ(trace.buffer, nullptr);
    EXPECT_EQ(trace.size, 0u);
    EXPECT_EQ(trace.enabled, 0u);
    EXPECT_EQ(UtlTracePrintf(&trace, "%s", "lost"), 0u);
    EXPECT_EQ(UtlTraceEnable(&trace, 1), 0u);
    EXPECT_EQ(UtlTracePrintf(&trace, "%s", "lost"), 0u);
    EXPECT_EQ(trace.used, 0u);
    StderrCapture console;
    charSessionT session{};
    ASSERT_EQ(CharSessionOpenConsole(&session), CHAR_SESSION_STATUS_SUCCESS);
    EXPECT_EQ(UtlTraceDump(&session, &trace), 0u);
    EXPECT_EQ(UtlTraceDump(nullptr, &trace), 0u);
    EXPECT_EQ(console.Text(), "");
}

// Prints add up from the start; once full, a print writes nothing until the
// trace is cleared.
TEST(UtlTrace, FillsOnceAndCutsAtItsSizeUntilCleared)
{
    TraceFixture fixture(64);
    utlTraceT &trace = fixture.trace;
    EXPECT_EQ(UtlTracePrintf(&trace, "%u-%s;", 7u, "a"), 4u);
    EXPECT_EQ(UtlTracePrintf(&trace, "%X", 0xBEEFu, 4), 4u);
    EXPECT_EQ(fixture.Text(), "7-a;BEEF");
    EXPECT_EQ(trace.used, 8u);

    const std::string hundred(100, 'z');
    EXPECT_EQ(UtlTracePrintf(&trace, "%s", hundred.c_str()), 56u);
    EXPECT_EQ(trace.used, 64u);
    EXPECT_EQ(fixture.Text(), "7-a;BEEF" + std::string(56, 'z'));
    EXPECT_EQ(UtlTracePrintf(&trace, "%s", "more"), 0u);
    EXPECT_EQ(trace.used, 64u);
    EXPECT_EQ(trace.buffer[64], '\0');

    UtlTraceClear(&trace);
    EXPECT_EQ(trace.used, 0u);
    EXPECT_EQ(trace.start, 0u);
    EXPECT_EQ(fixture.Text(), "");
    EXPECT_EQ(UtlTracePrintf(&trace, "%s", hundred.c_str()), 64u);
    EXPECT_EQ(trace.used, 64u);
    EXPECT_EQ(fixture.Text(), std::string(64, 'z'));
}

TEST(UtlTrace, DisabledTraceStaysDisabledAcrossAClear)
{
    TraceFixture fixture(32);
    utlTraceT &trace = fixture.trace;
    EXPECT_EQ(UtlTraceEnable(&trace, 0), 1u);
    EXPECT_EQ(UtlTracePrintf(&trace, "%s", "lost"), 0u);
    UtlTraceClear(&trace);
    EXPECT_EQ(UtlTracePrintf(&trace, "%s", "lost"), 0u);
    EXPECT_EQ(trace.used, 0u);
    EXPECT_EQ(UtlTraceEnable(&trace, 1), 0u);
    EXPECT_EQ(UtlTracePrintf(&trace, "%s", "kept"), 4u);
    EXPECT_EQ(fixture.Text(), "kept");
}

TEST(UtlTrace, DumpWritesTheTextToTheSession)
{
    TraceFixture fixture(200);
    utlTraceT &trace = fixture.trace;
    UtlTracePrintf(&trace, "step %u\r\n", 1u);
    UtlTracePrintf(&trace, "step %u\r\n", 2u);
    StderrCapture console;
    charSessionT session{};
    ASSERT_EQ(CharSessionOpenConsole(&session), CHAR_SESSION_STATUS_SUCCESS);
    EXPECT_EQ(UtlTraceDump(&session, &trace), 1u);
    EXPECT_TRUE(console.WaitFor("step 1\r\nstep 2\r\n"));
    EXPECT_EQ(console.Text(), "step 1\r\nstep 2\r\n");
    // A session that writes nothing reports the failure.
    charSessionT closed{-1, CHAR_SESSION_TYPE_UART};
    EXPECT_EQ(UtlTraceDump(&closed, &trace), 0u);
}

std::vector<eventDataT> events_f;

void EventSeen(svrHandleT, const eventDataT *event) { events_f.push_back(*event); }

// Without a session the text is one diagnostic event, conversion characters
// and all.
TEST(UtlTrace, DumpWithoutSessionSendsTheTextUnchangedAsOneEvent)
{
    ASSERT_TRUE(TestFrameworkStart());
    ASSERT_EQ(EventServerCreate(), SVR_STATUS_SUCCESS);
    ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
    ASSERT_TRUE(EventApiAuxInitialise());
    ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 64, 10, nullptr), SVR_STATUS_SUCCESS);
    SvrNonFrameworkThreadInitialised();
    svrHandleT registration = 0;
    ASSERT_TRUE(EventApiNotifyDiagnosticsEnable(EventSeen, &registration));

    TraceFixture fixture(100);
    utlTraceT &trace = fixture.trace;
    UtlTracePrintf(&trace, "%s", "load 50% of %u and %s");
    EXPECT_EQ(UtlTraceDump(nullptr, &trace), 1u);
    ASSERT_TRUE(TestPollUntil([] { return !events_f.empty(); }));
    EXPECT_FALSE(TestPollUntil([] { return events_f.size() > 1; }, std::chrono::milliseconds(100)));
    const eventDataT &event = events_f[0];
    EXPECT_EQ(event.type, EVENT_TYPE_DIAGNOSTIC);
    EXPECT_STREQ(event.text, "load 50% of %u and %s");
    EXPECT_STREQ(event.file, "system_operating\\framework\\utilities\\utl_trace");
    EXPECT_EQ(event.line, 372u);
    EXPECT_EQ(event.firstValue, 0u);
    EXPECT_EQ(event.secondValue, 0u);
}

}  // namespace

#include "ping_poll_fixture.h"

#include <cstdio>

#include "cmd.h"
#include "ping.h"
#include "sys.h"
#include "utlprint.h"
#include "utltimer.h"
#include "utltimerint.h"

namespace {

// Steps the 100 ms ticks until every sample's probe has ended (bounded: a
// probe of one request lasts at most twice the longest timeout).
void probesEnd_f()
{
    constexpr uint32_t TICKS_MAX = 2 * PING_POLL_TIMEOUT_MAX * 10 + 10;
    for (uint32_t tick = 0; tick < TICKS_MAX && pingProbeTimerQueue_g.first != nullptr; ++tick) {
        utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_100MS]);
        if (tick % 10 == 9)
            utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_1S]);
        utlTimerProcess();
        for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
            utlTimerProcess();
    }
}

}  // namespace

void pingPollTest::SetUp()
{
    ipgTest::SetUp();
    vlan1_ = VlanLogInt(1, 0, PING_POLL_TEST_OWN, 0xFFFFFF00);
    // The module's start as the unit runs it: the ping engine's session
    // lists and timer queues (a sample is a real probe), then the poll table.
    pingInit();
    cmdDriverCollect();
}

void pingPollTest::TearDown()
{
    pingPollInit();
    // The samples still in flight end (their polls are gone) and free their sessions.
    probesEnd_f();
    EXPECT_EQ(pingProbeTimerQueue_g.first, nullptr) << "a sample's probe never ended";
    cmdDriverCollect();
    ipgTest::TearDown();
}

std::string pingPollTest::Run(const std::string &line) { return cmdDriverRun(line).text(PING_POLL_TEST_TTY); }

std::string pingPollTest::Walk(const utlCmdRecordT &record, const std::string &rest)
{
    const utlCmdEntryT top[] = {{"\004PING", 1, 0, UTL_CMD_KIND_RECORD, PING_MODULE_ID, nullptr, &record},
                                {nullptr, 0, 0, 0, 0, nullptr, nullptr}};
    std::string line = "ping " + rest + "\r";
    cmdContextT context{};
    context.line = line.data();
    context.lineLimit = line.data() + line.size();
    context.handle = PING_POLL_TEST_TTY;
    context.privilege = 2;
    context.module = PING_MODULE_ID;
    context.mode = CMD_MODE_EXECUTE;
    utlCmdItemT item{};
    cmdServiceSelectTable(&context, top, &item);
    return cmdDriverCollect().text(PING_POLL_TEST_TTY);
}

void pingPollTest::Samples(uint32_t poll, const std::string &results)
{
    for (char c : results) {
        pingPollT *record = pingPollGet(poll);
        ASSERT_NE(record, nullptr);
        pingPollSampleResult(pingPollOwnerNext(record), c == 'R');
    }
}

pingPollT *pingPollTest::Poll(uint32_t poll, const std::string &extra, bool enable)
{
    const std::string n = std::to_string(poll);
    const std::string added = Run("add ping poll=" + n + " ipaddress=198.18.1.2 " + extra);
    EXPECT_NE(added.find("Operation successful"), std::string::npos) << extra << ": " << added;
    if (enable)
        Run("enable ping poll=" + n);
    return pingPollGet(poll);
}

std::string pingPollCode(uint32_t severity, uint32_t module, uint32_t number)
{
    char text[16];
    std::snprintf(text, sizeof text, "(%u%03u%03u)", severity, module, number);
    return text;
}

#include "ping_poll_fixture.h"

#include <cstdio>

#include "cmd.h"
#include "utlprint.h"

void pingPollTest::SetUp()
{
    ipgTest::SetUp();
    vlan1_ = VlanLogInt(1, 0, PING_POLL_TEST_OWN, 0xFFFFFF00);
    pingPollInit();
    cmdDriverCollect();
}

void pingPollTest::TearDown()
{
    pingPollInit();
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

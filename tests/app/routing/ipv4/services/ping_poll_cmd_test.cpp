// The poll commands through the command processor (ADD, DELETE, ENABLE,
// DISABLE, RESET PING) and handed to their records (SET and SHOW PING
// POLL): what each stores, each refusal with its message and nothing
// changed, and the summary and detail displays.
#include <cstring>
#include <string>

#include "ping_poll_fixture.h"
#include "pingpoll.h"
#include "shell_cmd_debug.h"

namespace {

constexpr uint32_t ERROR = 3;

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class pingPollCmdTest : public pingPollTest {};

TEST_F(pingPollCmdTest, AddStoresEveryValueAndTheInstanceStartsDisabled)
{
    const std::string out = Run("add ping poll=7 ipaddress=198.18.1.2 criticalinterval=3 description=core "
                                "failcount=2 length=64 normalinterval=45 sipaddress=198.18.1.1 timeout=4 upcount=6 "
                                "samplesize=8");
    EXPECT_TRUE(has(out, "Operation successful")) << out;
    const pingPollT *record = pingPollGet(7);
    ASSERT_NE(record, nullptr);
    const pingPollSettingsT &s = record->settings;
    EXPECT_EQ(record->state, PING_POLL_DISABLED);
    EXPECT_EQ(s.family, PING_ADDR_IP);
    EXPECT_EQ(s.destination.ipv4, ipgAddr(198, 18, 1, 2));
    EXPECT_EQ(s.criticalInterval, 3u);
    EXPECT_STREQ(s.description, "core");
    EXPECT_EQ(s.failCount, 2u);
    EXPECT_EQ(s.length, 64u);
    EXPECT_EQ(s.normalInterval, 45u);
    EXPECT_EQ(s.sourceGiven, 1u);
    EXPECT_EQ(s.source.ipv4, PING_POLL_TEST_OWN);
    EXPECT_EQ(s.timeout, 4u);
    EXPECT_EQ(s.upCount, 6u);
    EXPECT_EQ(s.sampleSize, 8u);
    EXPECT_EQ(utlTimerIsRunning(&record->intervalTimer), 0u);

    Run("add ping poll=8 ipaddress=198.18.1.3");
    const pingPollSettingsT &d = pingPollGet(8)->settings;
    EXPECT_EQ(d.normalInterval, 30u);
    EXPECT_EQ(d.criticalInterval, 1u);
    EXPECT_EQ(d.sampleSize, 5u);
    EXPECT_EQ(d.failCount, 5u);
    EXPECT_EQ(d.upCount, 30u);
    EXPECT_EQ(d.timeout, 1u);
    EXPECT_EQ(d.length, 32u);
    EXPECT_EQ(d.sourceGiven, 0u);

    // An IPv6 destination the unit has no route to yet is taken without a source.
    EXPECT_TRUE(has(Run("add ping poll=9 ipaddress=2001:db8::5"), "Operation successful"));
    EXPECT_EQ(pingPollGet(9)->settings.family, PING_ADDR_IPV6);
}

TEST_F(pingPollCmdTest, AddRefusesWithItsMessageAndCreatesNothing)
{
    Run("add ping poll=1 ipaddress=198.18.1.2");
    struct caseT {
        const char *line;
        std::string message;
    };
    const caseT refusals[] = {
        {"add ping poll=1 ipaddress=198.18.1.9", "PING poll instance already exists"},
        {"add ping poll=2", "Parameter IPADDRESS was required in the command line but not given"},
        {"add ping ipaddress=198.18.1.2", "Parameter POLL was required in the command line but not given"},
        {"add ping poll ipaddress=198.18.1.2", "Parameter POLL requires a value"},
        {"add ping poll=251 ipaddress=198.18.1.2", "value too high; maximum is 250"},
        {"add ping poll=2 ipaddress=198.18.1.2 samplesize=4 failcount=5", pingPollCode(ERROR, 58, 280)},
        {"add ping poll=2 ipaddress=198.18.1.2 failcount=6", pingPollCode(ERROR, 58, 280)},
        {"add ping poll=2 ipaddress=198.18.1.300", "invalid IP address or netmask \"198.18.1.300\""},
        {"add ping poll=2 ipaddress=somehost", "invalid IP address or netmask \"somehost\""},
        {"add ping poll=2 ipaddress=2001:db8::1%vlan1", "invalid IP address or netmask"},
        {"add ping poll=2 ipaddress=fe80::1%nosuch9", "invalid IP address or netmask"},
        {"add ping poll=2 ipaddress=198.18.1.2 sipaddress=198.18.1.9", pingPollCode(ERROR, 58, 268)},
        {"add ping poll=2 ipaddress=198.18.1.2 sipaddress=2001:db8::1", pingPollCode(ERROR, 58, 273)},
        {"add ping poll=2 ipaddress=2001:db8::2 sipaddress=2001:db8::1", pingPollCode(ERROR, 58, 276)},
        {"add ping poll=2 ipaddress=fe80::1", pingPollCode(ERROR, 58, 279)},
        {"add ping poll=2 ipaddress=198.18.1.2 failcount=1 failcount=2", "incorrectly entered twice"},
        {"add ping poll=2 ipaddress=198.18.1.2 description=123456789012345678901234567890123",
         "string too long; maximum length is 32"},
        {"add ping poll=2 ipaddress=198.18.1.2 timeout=31", "value too high; maximum is 30"},
        {"add ping poll=2 ipaddress=198.18.1.2 length=3", "value too low; minimum is 4"},
    };
    for (const caseT &c : refusals) {
        const std::string out = Run(c.line);
        EXPECT_TRUE(has(out, c.message)) << c.line << ": " << out;
        EXPECT_FALSE(has(out, "Operation successful")) << c.line;
    }
    EXPECT_EQ(pingPollGet(2), nullptr);
    EXPECT_EQ(pingPollGet(1)->settings.destination.ipv4, ipgAddr(198, 18, 1, 2));

    // Without an address of its own the unit has no source toward any destination.
    ipIntReset();
    EXPECT_TRUE(has(Run("add ping poll=3 ipaddress=198.18.1.2"), pingPollCode(ERROR, 58, 279)));
    EXPECT_EQ(pingPollGet(3), nullptr);
}

TEST_F(pingPollCmdTest, APollNumberIsRequiredEverywhereButShow)
{
    Poll(4, "");
    struct caseT {
        std::string out;
        const char *what;
    };
    const caseT cases[] = {
        {Run("delete ping poll"), "delete"},
        {Run("enable ping poll"), "enable"},
        {Run("disable ping poll debug"), "disable"},
        {Run("reset ping poll"), "reset"},
        {Walk(pingPollSetRecord_g, "poll failcount=2"), "set"},
    };
    for (const caseT &c : cases) {
        EXPECT_TRUE(has(c.out, "Parameter POLL requires a value")) << c.what << ": " << c.out;
        EXPECT_FALSE(has(c.out, "Operation successful")) << c.what;
    }
    EXPECT_TRUE(has(Run("delete ping"), "Parameter POLL was required"));
    for (const char *line : {"delete ping poll=5", "enable ping poll=5", "disable ping poll=5", "reset ping poll=5"})
        EXPECT_TRUE(has(Run(line), "PING poll instance not found")) << line;
    EXPECT_TRUE(has(Walk(pingPollSetRecord_g, "poll=5 failcount=2"), "PING poll instance not found"));
    EXPECT_TRUE(has(Walk(pingPollShowRecord_g, "poll=5"), "PING poll instance not found"));
    ASSERT_NE(pingPollGet(4), nullptr);
    EXPECT_EQ(pingPollGet(4)->state, PING_POLL_UP);
    EXPECT_EQ(pingPollGet(4)->settings.failCount, 5u);
    EXPECT_TRUE(has(Walk(pingPollShowRecord_g, "poll"), "Ping Status"));
    EXPECT_TRUE(has(Walk(pingPollShowRecord_g, "poll=4"), "Ping Polling Information"));
}

TEST_F(pingPollCmdTest, SetChangesWhatItNamesAndRestartsAnEnabledPoll)
{
    pingPollT *record = Poll(1, "failcount=2 samplesize=4 sipaddress=198.18.1.1");
    Samples(1, "FF");
    ASSERT_EQ(record->state, PING_POLL_DOWN);
    EXPECT_TRUE(has(Walk(pingPollSetRecord_g, "poll=1 upcount=3 description=\"edge router\""), "Operation successful"));
    EXPECT_EQ(record->settings.upCount, 3u);
    EXPECT_STREQ(record->settings.description, "edge router");
    EXPECT_EQ(record->settings.failCount, 2u);
    EXPECT_EQ(record->state, PING_POLL_UP) << "an enabled poll starts again";
    EXPECT_EQ(record->failCountCurrent, 0u);
    EXPECT_EQ(record->downStateEntered, 0u);

    const pingPollSettingsT kept = record->settings;
    struct caseT {
        const char *rest;
        std::string message;
    };
    const caseT refusals[] = {
        {"poll=1 failcount=5", pingPollCode(ERROR, 58, 280)},
        {"poll=1 samplesize=1", pingPollCode(ERROR, 58, 280)},
        {"poll=1 sipaddress=198.18.1.77", pingPollCode(ERROR, 58, 268)},
        {"poll=1 ipaddress=2001:db8::1", pingPollCode(ERROR, 58, 273)},
        {"poll=1 upcount=0", "value too low; minimum is 1"},
    };
    for (const caseT &c : refusals) {
        const std::string out = Walk(pingPollSetRecord_g, c.rest);
        EXPECT_TRUE(has(out, c.message)) << c.rest << ": " << out;
        EXPECT_EQ(std::memcmp(&record->settings, &kept, sizeof kept), 0) << c.rest;
    }
    EXPECT_TRUE(has(Walk(pingPollSetRecord_g, "poll=1 sipaddress=0.0.0.0 ipaddress=198.18.1.5"), "successful"));
    EXPECT_EQ(record->settings.sourceGiven, 0u);
    EXPECT_EQ(record->settings.destination.ipv4, ipgAddr(198, 18, 1, 5));
    Run("disable ping poll=1");
    Samples(1, "F");
    EXPECT_TRUE(has(Walk(pingPollSetRecord_g, "poll=1 normalinterval=9"), "successful"));
    EXPECT_EQ(record->state, PING_POLL_DISABLED) << "a disabled poll stays disabled";
}

TEST_F(pingPollCmdTest, ResetDeleteAndDebugSwitches)
{
    pingPollT *record = Poll(2, "failcount=1 samplesize=1 upcount=5");
    Samples(2, "FRR");
    ASSERT_EQ(record->state, PING_POLL_DOWN);
    EXPECT_TRUE(has(Run("reset ping poll=2"), "Operation successful"));
    EXPECT_EQ(record->state, PING_POLL_UP);
    EXPECT_EQ(record->upCountCurrent, 0u);
    EXPECT_EQ(record->pingsFailedUpstate, 0u);
    EXPECT_EQ(utlTimerRemainingGet(&record->intervalTimer), 1u);

    Run("enable ping poll=2 debug");
    EXPECT_EQ(record->debug, 1u);
    EXPECT_EQ(record->debugHandle, PING_POLL_TEST_TTY);
    Run("disable ping poll=2 debug");
    EXPECT_EQ(record->debug, 0u);
    EXPECT_EQ(record->state, PING_POLL_UP) << "debug switches leave the poll running";
    // The shell's debug commands see the poll's debug and switch it off.
    Run("enable ping poll=2 debug");
    pingPollDebugRegister();
    shellDebugShow(PING_POLL_TEST_TTY, PING_MODULE_ID);
    const std::string shown = cmdDriverCollect().text(PING_POLL_TEST_TTY);
    EXPECT_TRUE(has(shown, "Polling Instance") && has(shown, "Debug Enabled")) << shown;
    EXPECT_TRUE(has(shown, "2")) << shown;
    shellDebugDisable(PING_POLL_TEST_TTY, PING_MODULE_ID);
    EXPECT_EQ(record->debug, 0u);
    shellDebugModuleUnregister(PING_MODULE_ID);
    Run("enable ping poll=2 debug");
    pingPollDisableAll();
    EXPECT_EQ(record->debug, 0u);
    EXPECT_EQ(record->state, PING_POLL_DISABLED);
    EXPECT_NE(pingPollGet(2), nullptr) << "the purge keeps the instances";
    EXPECT_TRUE(has(Run("delete ping poll=2"), "Operation successful"));
    EXPECT_EQ(pingPollGet(2), nullptr);
}

TEST_F(pingPollCmdTest, ShowSummaryAndDetailsWithTheStateFilter)
{
    Poll(1, "");
    Poll(2, "failcount=3");
    Samples(2, "F");
    Poll(3, "failcount=1 samplesize=1");
    Samples(3, "F");
    Poll(4, "description=spare", false);
    const std::string rule(75, '-');
    EXPECT_EQ(Walk(pingPollShowRecord_g, "poll"),
              "\r\nPing Status\r\n" + rule +
                  "\r\nID   State                    Destination\r\n"
                  "      upCountCurrent   Upcount   failCountCurrent   Failcount/Sample Size\r\n" +
                  rule +
                  "\r\n"
                  "1    Up                       198.18.1.2\r\n"
                  "      0                30        0                  5/5\r\n"
                  "2    Critical Up              198.18.1.2\r\n"
                  "      0                30        1                  3/5\r\n"
                  "3    Down                     198.18.1.2\r\n"
                  "      0                30        1                  1/1\r\n"
                  "4    -                        198.18.1.2\r\n"
                  "      0                30        0                  5/5\r\n" +
                  rule + "\r\n");
    struct caseT {
        const char *state;
        const char *listed;
    };
    for (const caseT &c : {caseT{"up", "1"}, caseT{"down", "3"}, caseT{"critical", "2"}}) {
        const std::string out = Walk(pingPollShowRecord_g, std::string("poll state=") + c.state);
        for (const char *n : {"1", "2", "3", "4"})
            EXPECT_EQ(has(out, std::string("\r\n") + n + "    "), std::string(n) == c.listed) << c.state << out;
    }

    Samples(2, "R");
    const std::string detail = Walk(pingPollShowRecord_g, "poll=2 counter");
    const std::string rule80(80, '-');
    EXPECT_EQ(detail.substr(0, 2 + 26 + 82),
              "\r\nPing Polling Information\r\n" + rule80 + "\r\n");
    EXPECT_TRUE(has(detail,
                    "Poll 2:\r\n"
                    "  Destination IP address .............. 198.18.1.2\r\n"
                    "  Description ......................... \r\n"
                    "  State ............................... Critical Up\r\n"
                    "  Poll enabled ........................ Yes\r\n"
                    "  Normal interval (seconds) ........... 30\r\n"
                    "  Critical interval (seconds) ......... 1\r\n"
                    "  Samplesize .......................... 5\r\n"
                    "  Failcount ........................... 3\r\n"
                    "  Upcount ............................. 30\r\n"
                    "  Timeout (seconds) ................... 1\r\n"
                    "  Source IP address ................... -\r\n"
                    "  Length (bytes) ...................... 32\r\n"
                    "\r\n Counters:"))
        << detail;
    for (const char *counter : {"upStateEntered", "downStateEntered", "pingsSent", "pingsFailedUpstate",
                                "pingsFailedDownstate", "upCountCurrent", "failCountCurrent"})
        EXPECT_TRUE(has(detail, counter)) << counter;
    EXPECT_FALSE(has(detail, "Poll 1:"));
    EXPECT_TRUE(has(detail, rule80 + "\r\n"));

    const std::string full = Walk(pingPollShowRecord_g, "poll full state=up");
    EXPECT_TRUE(has(full, "Poll 1:"));
    EXPECT_FALSE(has(full, "Poll 2:"));
    EXPECT_FALSE(has(full, "Counters"));
    EXPECT_TRUE(has(Walk(pingPollShowRecord_g, "poll full"), "  Description ......................... spare\r\n"));
}

}  // namespace

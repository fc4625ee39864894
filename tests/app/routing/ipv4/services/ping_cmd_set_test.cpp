// SET PING and SET TRACE: what they store and refuse, the configuration
// lines they lead to and the replay of those lines, the hand-over of SET
// PING POLL and SHOW PING POLL, and PURGE PING.
#include <vector>

#include "ping_cmd_fixture.h"

namespace {

// The SET PING and SET TRACE lines of the configuration text.
std::vector<std::string> setLines_f(const std::string &config)
{
    std::vector<std::string> lines;
    for (const std::string &line : ipgLinesOf(config))  // lines without their CR LF
        if (line.rfind("set ping ", 0) == 0 || line.rfind("set trace ", 0) == 0)
            lines.push_back(line);
    return lines;
}

TEST_F(pingCmdTest, SetRefusalsLeaveTheDefaults)
{
    struct caseT {
        const char *line;
        const char *message;
    };
    const caseT cases[] = {
        {"set ping timeout=61", "Error (3058274): The timeout must be less than or equal to 60 seconds"},
        {"set ping sipaddress=198.18.9.9", "Error (3058268): Invalid IP source address 198.18.9.9"},
        {"set ping sipaddress=2001:db8::1", "Error (3058276): Invalid IPv6 source address"},
        {"set trace source=198.18.9.9", "Error (3058268): Invalid IP source address 198.18.9.9"},
        {"set trace source=2001:db8::1", "Error:Invalid IPv6 source address 2001:db8::1.\r\n"},
        // Both bounds on one line are held against each other.
        {"set trace minttl=50 maxttl=40", "Error (3058283): MAXTTL must be greater than MINTTL"},
        {"set trace number=0", "NUMBER"},
    };
    for (const caseT &c : cases) {
        const std::string out = Run(c.line);
        EXPECT_TRUE(has(out, c.message)) << c.line << "\n" << out;
        EXPECT_FALSE(has(out, "Operation successful")) << c.line;
    }
    EXPECT_EQ(pingDefaults_g.timeout, 1);
    EXPECT_EQ(pingDefaults_g.sourceSet, 0u);
    EXPECT_EQ(traceDefaults_g.minimumTtl, 1);
    EXPECT_EQ(traceDefaults_g.maximumTtl, 30);
    EXPECT_EQ(traceDefaults_g.modified, 0u);
    EXPECT_TRUE(setLines_f(Config()).empty());
}

// A bound alone is held against the stored other; both on one line against
// each other, so the configuration's line replays from the defaults.
TEST_F(pingCmdTest, TtlBoundsAreHeldAgainstTheOtherAsTheLineLeavesIt)
{
    EXPECT_TRUE(has(Run("set trace maxttl=50"), "Operation successful"));
    EXPECT_TRUE(has(Run("set trace minttl=40"), "Operation successful"));
    EXPECT_TRUE(has(Run("set trace maxttl=39"), "Error (3058283): MAXTTL must be greater than MINTTL"));
    EXPECT_EQ(traceDefaults_g.minimumTtl, 40);
    EXPECT_EQ(traceDefaults_g.maximumTtl, 50);
    const std::vector<std::string> written = setLines_f(Config());
    ASSERT_EQ(written.size(), 1u);
    traceDefaults_g.minimumTtl = 1;
    traceDefaults_g.maximumTtl = 30;
    EXPECT_TRUE(has(Run(written[0]), "Operation successful")) << written[0];
    EXPECT_EQ(traceDefaults_g.minimumTtl, 40);
    EXPECT_EQ(traceDefaults_g.maximumTtl, 50);
    EXPECT_TRUE(has(Run("set ping timeout=60"), "Operation successful"));
    EXPECT_EQ(pingDefaults_g.timeout, 60);
}

TEST_F(pingCmdTest, ConfigurationLeavesOutBuiltInValues)
{
    EXPECT_TRUE(has(Config(), "\r\n# Ping configuration\r\n")) << "the module header";
    Run("set ping number=5");
    Run("set trace number=3");
    // The ping values are compared with the built-in ones; the trace line
    // stands once SET TRACE changed anything.
    EXPECT_EQ(setLines_f(Config()), std::vector<std::string>{"set trace "});
}

TEST_F(pingCmdTest, ConfigurationLinesReplayToTheSameDefaults)
{
    ASSERT_TRUE(has(Run("set ping 198.18.1.9 sipaddress=198.18.1.1 number=continuous length=100 timeout=5 "
                        "delay=0 tos=8 pattern=1234abcd screenoutput=no"),
                    "Operation successful"));
    ASSERT_TRUE(has(Run("set trace far.test source=198.18.1.1 number=4 timeout=5 tos=3 port=40000 minttl=2 "
                        "maxttl=20 addronly=no screenoutput=off"),
                    "Operation successful"));
    const std::vector<std::string> lines = setLines_f(Config());
    const std::vector<std::string> expected = {
        "set ping ipaddress=198.18.1.9 sipaddress=198.18.1.1 number=continuous length=100 timeout=5 delay=0 "
        "tos=8 pattern=1234abcd screenoutput=no ",
        "set trace ipaddress=far.test source=198.18.1.1 number=4 timeout=5 tos=3 port=40000 minttl=2 maxttl=20 "
        "addronly=No screenoutput=no ",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(pingDefaults_g.type, PING_ADDR_IP);
    ASSERT_TRUE(has(Run("add ping poll=1 ipaddress=198.18.1.9"), "Operation successful"));
    EXPECT_TRUE(has(Config(), "add ping poll=1")) << "the poll lines follow";

    EXPECT_TRUE(has(Run("purge ping totally"), "Operation successful"));
    EXPECT_TRUE(setLines_f(Config()).empty());
    for (const std::string &line : lines)
        EXPECT_TRUE(has(Run(line), "Operation successful")) << line;
    EXPECT_EQ(setLines_f(Config()), expected);
}

TEST_F(pingCmdTest, PollLinesGoToThePollCommands)
{
    ASSERT_TRUE(has(Run("add ping poll=3 ipaddress=198.18.1.9"), "Operation successful"));
    const std::string set = Run("set ping poll=3 failcount=4");
    EXPECT_TRUE(has(set, "Operation successful")) << set;
    ASSERT_NE(pingPollGet(3), nullptr);
    EXPECT_EQ(pingPollGet(3)->settings.failCount, 4u);
    const std::string show = Run("show ping poll=3");
    EXPECT_TRUE(has(show, "198.18.1.9")) << show;
    EXPECT_FALSE(has(show, "Ping Information")) << show;
    EXPECT_EQ(pingDefaults_g.modified, 0);
    EXPECT_EQ(pingDefaults_g.destination.ipv4, 0u);
}

TEST_F(pingCmdTest, PurgeSparesOtherUsersUnlessTotally)
{
    ASSERT_TRUE(has(Run("add ping poll=1 ipaddress=198.18.1.9"), "Operation successful"));
    Run("enable ping poll=1");
    ASSERT_EQ(pingPollGet(1)->state, PING_POLL_UP);
    Run("set ping number=9");
    Run("ping 198.18.1.5", PING_OTHER_TTY);
    Run("trace 198.18.1.5", PING_OTHER_TTY);
    const std::string refused = Run("purge ping");
    EXPECT_TRUE(has(refused, "Other logged-in users still using the PING and/or TRACE")) << refused;
    EXPECT_FALSE(has(refused, "Operation successful"));
    EXPECT_EQ(pingDefaults_g.number, 9u);
    EXPECT_NE(pingSessionGet(PING_OTHER_TTY, nullptr), nullptr);

    cmdDriverLineT how;
    const cmdDriverResultT purged = cmdDriverRun("purge ping totally", how);
    EXPECT_TRUE(has(purged.text(PING_CONSOLE), "Operation successful"));
    const std::string told = purged.text(PING_OTHER_TTY);
    EXPECT_TRUE(has(told, "Warning (2058266): The current PING information has been purged by device 16")) << told;
    EXPECT_TRUE(has(told, "The current TRACE information has been purged by device 16")) << told;
    EXPECT_EQ(pingSessionGet(PING_OTHER_TTY, nullptr), nullptr);
    EXPECT_EQ(traceSessionGet(PING_OTHER_TTY, nullptr), nullptr);
    EXPECT_EQ(pingDefaults_g.number, 5u);
    EXPECT_EQ(pingPollGet(1)->state, PING_POLL_DISABLED);
    // The other terminal's ping and trace ended: nothing more goes out.
    Sent();
    Ticks(50);
    EXPECT_TRUE(Sent().empty());

    // With no other terminal's session left the plain purge goes ahead, and
    // says so as the TOTALLY one does.
    Run("set ping number=9");
    const std::string plain = Run("purge ping");
    EXPECT_TRUE(has(plain, "Operation successful")) << plain;
    EXPECT_EQ(pingDefaults_g.number, 5u);
}

}  // namespace

namespace {

// AppleTalk, IPX and OSI-CLNS addresses are stored, shown and saved; the
// engine sends nothing to them.
TEST_F(pingCmdTest, OtherFamiliesAreStoredAndSaved)
{
    struct caseT {
        const char *line;
        pingAddrTypeT type;
        const char *saved;
    };
    const caseT cases[] = {
        {"set ping appleaddr=300:7 sappleaddress=300:9", PING_ADDR_APPLETALK,
         "set ping appleaddr=300:7 sappleaddress=300:9 "},
        {"set ping ipxaddr=c0ffee:0000a1b2c3d4 sipxaddress=c0ffee:0000a1b2c3d5 number=2", PING_ADDR_IPX,
         "set ping ipxaddr=00c0ffee:0000a1b2c3d4 sipxaddress=00c0ffee:0000a1b2c3d5 number=2 "},
        {"set ping osiaddr=49.0001.aabb sosiaddress=49.0001.aacc", PING_ADDR_OSI,
         "set ping osiaddr=4900.01aa.bb sosiaddress=4900.01aa.cc "},
    };
    for (const caseT &c : cases) {
        EXPECT_TRUE(has(Run("purge ping totally"), "Operation successful"));
        EXPECT_TRUE(has(Run(c.line), "Operation successful")) << c.line;
        EXPECT_EQ(pingDefaults_g.type, c.type) << c.line;
        const std::vector<std::string> lines = setLines_f(Config());
        ASSERT_EQ(lines, std::vector<std::string>{c.saved}) << c.line;
        Run("purge ping totally");
        Run(lines[0]);
        EXPECT_EQ(setLines_f(Config()), lines) << c.line;
    }
    EXPECT_EQ(pingDefaults_g.type, PING_ADDR_OSI);

    // Leaving a stored family of these takes both addresses of the new one.
    Run("purge ping totally");
    Run("set ping appleaddr=300:7 sappleaddress=300:9");
    EXPECT_TRUE(has(Run("set ping 198.18.1.9"), "Error (3058273): Incompatible source and destination types"));
    EXPECT_TRUE(has(Run("set ping 198.18.1.9 sipaddress=198.18.1.1"), "Operation successful"));
    EXPECT_EQ(pingDefaults_g.type, PING_ADDR_IP);

    EXPECT_TRUE(has(Run("set ping appleaddr=1:2 ipaddress=198.18.1.9"),
                    "Illegal parameter combination, refer to online HELP (HELP PING)"));
    EXPECT_TRUE(has(Run("ping appleaddr=1:2 length=501"), "Maximum packet length for AppleTalk PING is 500"));
    EXPECT_TRUE(has(Run("ping ipxaddr=1:2"), "Parameter IPXADDR"));
    // The longest AppleTalk ping is taken and handed to the engine, which
    // sends nothing and ends it.
    const std::string longest = Run("ping appleaddr=1:2 length=500");
    EXPECT_FALSE(has(longest, "Error")) << longest;
    const pingSessionT *session = pingSessionGet(PING_CONSOLE, nullptr);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->type, PING_ADDR_APPLETALK);
    EXPECT_EQ(session->length, 500);
    EXPECT_EQ(session->result->active, 0u);
    EXPECT_EQ(LastMessage(session->result->lastMessage), "Operation aborted");
    EXPECT_TRUE(Sent().empty());
}

}  // namespace

// The OSPF commands through the real parser: the module's messages, the
// checks of the interface commands, the templates the store fills, debugging,
// logging, counters and purge, and secrets kept out of every output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ip.h"
#include "ospf_unit.h"
#include "ospfcmd.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospfnbr.h"

namespace {

constexpr uint16_t CONSOLE = 16;

class ospfCmdTest : public ospfTwoVlanTest {
protected:
    static cmdDriverResultT Line(const std::string &line)
    {
        cmdDriverLineT how;
        how.handle = CONSOLE;
        return cmdDriverRun(line, how);
    }
    static std::string Run(const std::string &line) { return Line(line).text(CONSOLE); }
    // The backbone with a range over vlan1's network.
    static void Backbone()
    {
        Run("ADD OSPF AREA=BACKBONE");
        Run("ADD OSPF RANGE=198.18.1.0 AREA=BACKBONE MASK=255.255.255.0");
    }
    static const ospfIfCfgT *Config(uint32_t vid)
    {
        ospfIfCfgT key{};
        key.ifId = ipIfIdVlan(vid);
        const ospfIfT *iface = ospfIfFindByCfg(&key);
        return iface != nullptr ? &iface->cfg : nullptr;
    }
};

struct lineCaseT {
    const char *line;
    const char *expected;
};

TEST_F(ospfCmdTest, ModuleCommandsAnswerWithTheirMessages)
{
    const lineCaseT cases[] = {
        {"ENABLE OSPF", "Operation successful"},
        {"ENABLE OSPF", "OSPF - already enabled"},
        {"DISABLE OSPF", "Operation successful"},
        {"DISABLE OSPF", "OSPF - already disabled"},
        {"RESET OSPF", "OSPF - is disabled - it cannot be reset"},
        {"ENABLE OSPF LOG", "Operation successful"},
        {"ENABLE OSPF LOG", "LOG - already enabled"},
        {"DISABLE OSPF LOG", "Operation successful"},
        {"DISABLE OSPF LOG", "LOG - already disabled"},
        {"SET OSPF", "One or more parameters may be missing"},
        {"SET OSPF ROUTERID=198.18.0.1 ROUTERID=198.18.0.2", "Parameter ROUTERID was incorrectly entered twice"},
    };
    for (const lineCaseT &c : cases)
        EXPECT_NE(Run(c.line).find(c.expected), std::string::npos) << c.line;
    EXPECT_NE(ospf_g.cfg.routerId, ipgAddr(198, 18, 0, 2)) << "a refused line changes nothing";
    ipEnabledSet(0);
    EXPECT_NE(Run("ENABLE OSPF").find("OSPF - IP must be enabled to do this"), std::string::npos);
}

// A user may look at OSPF but only a manager may change it.
TEST_F(ospfCmdTest, ChangesNeedManagerPrivilege)
{
    cmdDriverLineT user;
    user.handle = CONSOLE;
    user.privilege = 0;
    EXPECT_EQ(cmdDriverRun("ADD OSPF AREA=BACKBONE", user).text(CONSOLE).find("Operation successful"),
              std::string::npos);
    EXPECT_NE(cmdDriverRun("SHOW OSPF AREA", user).text(CONSOLE).find("AREA - none found"), std::string::npos);
    EXPECT_NE(Run("ADD OSPF AREA=BACKBONE").find("Operation successful"), std::string::npos);
}

TEST_F(ospfCmdTest, InterfaceChecksRefuseWithTheirMessages)
{
    Backbone();
    Run("ADD OSPF AREA=0.0.0.5");
    const lineCaseT cases[] = {
        {"ADD OSPF INTERFACE=vlan1", "INTERFACE - AREA not given - please specify AREA"},
        {"ADD OSPF INTERFACE=vlan1 AREA=BACKBONE DEADINTERVAL=1 HELLOINTERVAL=1",
         "INTERFACE - DEADINTERVAL must be 2 x HELLOINTERVAL or better"},
        {"ADD OSPF INTERFACE=vlan2 AREA=BACKBONE", "INTERFACE - IP subnet is outside any of AREA's defined RANGEs"},
        {"ADD OSPF INTERFACE=vlan1 AREA=0.0.0.9", "INTERFACE - non-existent AREA given"},
        {"ADD OSPF INTERFACE=vlan1 AREA=BACKBONE POLLINTERVAL=100", "INTERFACE - use POLLINTERVAL with NBMA interfaces"},
        {"ADD OSPF INTERFACE=vlan1 AREA=BACKBONE VIRTUALLINK=198.18.0.9",
         "INTERFACE - use VIRTUALLINK with virtual interfaces"},
        {"ADD OSPF INTERFACE=vlan1 AREA=BACKBONE NETWORK=NON-BROADCAST HELLOINTERVAL=30 POLLINTERVAL=30",
         "INTERFACE - POLLINTERVAL must be larger than HELLOINTERVAL"},
        {"ADD OSPF INTERFACE=vlan1 AREA=BACKBONE AREA=0.0.0.5", "Parameter AREA was incorrectly entered twice"},
        {"SET OSPF INTERFACE=vlan1", "One or more parameters may be missing"},
        {"DELETE OSPF INTERFACE=vlan1", "INTERFACE - not found"},
        {"ADD OSPF MD5KEY=abc ID=1", "MD5KEY - INTERFACE not given - please specify INTERFACE"},
        {"ADD OSPF MD5KEY=abc ID=1 INTERFACE=vlan1", "INTERFACE - does not exist"},
        {"ADD OSPF NEIGHBOUR=198.18.1.7", "NEIGHBOUR - PRIORITY not given - please specify PRIORITY"},
    };
    for (const lineCaseT &c : cases)
        EXPECT_NE(Run(c.line).find(c.expected), std::string::npos) << c.line;
    EXPECT_EQ(Config(1), nullptr) << "no refused line made an interface";
}

TEST_F(ospfCmdTest, AddInterfaceFillsTheIntervalsByNetworkType)
{
    Backbone();
    Run("ADD OSPF RANGE=198.18.2.0 AREA=BACKBONE MASK=255.255.255.0");
    EXPECT_NE(Run("ADD OSPF INTERFACE=vlan1 AREA=BACKBONE").find("Operation successful"), std::string::npos);
    EXPECT_NE(Run("ADD OSPF INTERFACE=vlan2 AREA=BACKBONE NETWORK=NON-BROADCAST").find("Operation successful"),
              std::string::npos);
    const ospfIfCfgT *broadcast = Config(1);
    const ospfIfCfgT *nbma = Config(2);
    ASSERT_NE(broadcast, nullptr);
    ASSERT_NE(nbma, nullptr);
    EXPECT_EQ(broadcast->helloInterval, 10u);
    EXPECT_EQ(broadcast->deadInterval, 40u);
    EXPECT_EQ(nbma->networkType, OSPF_IF_NET_NBMA);
    EXPECT_EQ(nbma->helloInterval, 30u);
    EXPECT_EQ(nbma->pollInterval, 120u);
    EXPECT_EQ(nbma->deadInterval, 120u);
    EXPECT_NE(Run("ADD OSPF INTERFACE=vlan1 AREA=BACKBONE").find("INTERFACE - already exists"), std::string::npos);
    // SET changes only what the line names.
    EXPECT_NE(Run("SET OSPF INTERFACE=vlan1 PRIORITY=7").find("Operation successful"), std::string::npos);
    EXPECT_EQ(Config(1)->priority, 7u);
    EXPECT_EQ(Config(1)->helloInterval, 10u);
    EXPECT_NE(Run("DELETE OSPF INTERFACE=vlan2").find("Operation successful"), std::string::npos);
    EXPECT_EQ(Config(2), nullptr);
}

TEST_F(ospfCmdTest, DebugOptionsAndDetail)
{
    EXPECT_NE(Run("DISABLE OSPF DEBUG=ALL").find("DEBUG - already disabled"), std::string::npos);
    EXPECT_NE(Run("ENABLE OSPF DEBUG=SPF DETAIL=BRIEF").find("Parameter DETAIL was present in the command"),
              std::string::npos);
    EXPECT_EQ(ospf_g.debugBits, 0u);
    Run("ENABLE OSPF DEBUG=PACKET DETAIL=LSAFULL");
    EXPECT_EQ(ospf_g.debugBits, 0x808u);
    EXPECT_EQ(ospf_g.debugHandle, CONSOLE);
    Run("ENABLE OSPF DEBUG=STATE");
    EXPECT_EQ(ospf_g.debugBits, 0x80Bu);
    Run("DISABLE OSPF DEBUG=PACKET");
    EXPECT_EQ(ospf_g.debugBits, 0x3u);
    Run("ENABLE OSPF DEBUG=ALL");
    EXPECT_EQ(ospf_g.debugBits, 0x16Bu);
    ospfCmdDebugShow(CONSOLE);
    const std::string shown = cmdDriverCollect().text(CONSOLE);
    EXPECT_NE(shown.find("    all                          header"), std::string::npos) << shown;
    Run("DISABLE OSPF DEBUG=ALL");
    EXPECT_EQ(ospf_g.debugBits, 0u);
    EXPECT_EQ(ospf_g.debugHandle, OSPF_DEBUG_HANDLE_DEFAULT);
}

TEST_F(ospfCmdTest, DebugTimeoutSwitchesDebuggingOff)
{
    Run("ENABLE OSPF DEBUG=IFSTATE TIMEOUT=2");
    EXPECT_EQ(ospf_g.debugBits, OSPF_DEBUG_IF_STATE);
    EXPECT_EQ(ospfEventTimeGet(OSPF_EV_DEBUGTIMEOUT, 0, nullptr), 0u) << "only the command's own event is known";
    Tick(19);
    EXPECT_EQ(ospf_g.debugBits, OSPF_DEBUG_IF_STATE);
    Tick(2);
    EXPECT_EQ(ospf_g.debugBits, 0u);
    EXPECT_EQ(ospf_g.debugHandle, OSPF_DEBUG_HANDLE_DEFAULT);
}

TEST_F(ospfCmdTest, CountersResetAndPurgeClearTheirRecords)
{
    Backbone();
    Run("ADD OSPF INTERFACE=vlan1 AREA=BACKBONE HELLOINTERVAL=1 DEADINTERVAL=3");
    Run("SET OSPF ROUTERID=198.18.0.1");
    Run("ENABLE OSPF");
    Tick(50);
    EXPECT_GT(ospfLsdb_g.originatedCount, 0u);
    EXPECT_NE(Run("RESET OSPF COUNTER").find("Operation successful"), std::string::npos);
    EXPECT_EQ(ospfLsdb_g.originatedCount, 0u);
    EXPECT_NE(Run("PURGE OSPF").find("Operation successful"), std::string::npos);
    EXPECT_NE(Run("SHOW OSPF AREA").find("AREA - none found"), std::string::npos);
    EXPECT_EQ(ospf_g.cfg.moduleState, OSPF_STATE_DISABLED);
}

// The password and MD5 keys never leave the router: neither the displays nor
// the messages and log records of the commands carry them.
TEST_F(ospfCmdTest, SecretsNeverAppearInOutputOrLog)
{
    Backbone();
    std::string everything;
    std::vector<std::string> logs;
    for (const char *line : {"ADD OSPF INTERFACE=vlan1 AREA=BACKBONE AUTHENTICATION=PASSWORD PASSWORD=abcdefgh",
                             "ADD OSPF MD5KEY=secret1 ID=1 INTERFACE=vlan1", "ADD OSPF MD5KEY=secret1 ID=1 INTERFACE=vlan1",
                             "SHOW OSPF INTERFACE=vlan1", "SHOW OSPF MD5KEY INTERFACE=vlan1",
                             "DELETE OSPF MD5KEY ID=1 INTERFACE=vlan1"}) {
        const cmdDriverResultT result = Line(line);
        everything += result.text(CONSOLE);
        for (const logRecordedT &log : result.logs)
            logs.push_back(log.text);
    }
    EXPECT_NE(everything.find("MD5KEY already exists"), std::string::npos);
    EXPECT_NE(everything.find("  Password ...................... ********"), std::string::npos) << everything;
    EXPECT_NE(everything.find("vlan1       1     ********           No"), std::string::npos) << everything;
    EXPECT_EQ(everything.find("abcdefgh"), std::string::npos);
    EXPECT_EQ(everything.find("secret1"), std::string::npos);
    for (const std::string &log : logs) {
        EXPECT_EQ(log.find("abcdefgh"), std::string::npos) << log;
        EXPECT_EQ(log.find("secret1"), std::string::npos) << log;
    }
}

// An MD5 interface without keys authenticates nothing: the command that
// leaves it so says that no key is set, and so does the display.
TEST_F(ospfCmdTest, Md5InterfaceWithoutKeysIsReported)
{
    Backbone();
    Run("ADD OSPF INTERFACE=vlan1 AREA=BACKBONE");
    EXPECT_NE(Run("SET OSPF INTERFACE=vlan1 AUTHENTICATION=MD5").find("MD5KEY - none found"), std::string::npos);
    EXPECT_NE(Run("SHOW OSPF INTERFACE=vlan1").find("MD5 (no key set)"), std::string::npos);
    Run("ADD OSPF MD5KEY=key1 ID=4 INTERFACE=vlan1");
    EXPECT_EQ(Run("SHOW OSPF INTERFACE=vlan1").find("no key set"), std::string::npos);
    EXPECT_NE(Run("DELETE OSPF MD5KEY ID=4 INTERFACE=vlan1").find("MD5KEY - none found"), std::string::npos);
    EXPECT_NE(Run("DELETE OSPF MD5KEY ID=4 INTERFACE=vlan1").find("MD5KEY not found"), std::string::npos);
}

// A key a neighbour has agreed on goes only with FORCE.
TEST_F(ospfCmdTest, ActiveMd5KeyNeedsForce)
{
    Backbone();
    Run("ADD OSPF INTERFACE=vlan1 AREA=BACKBONE AUTHENTICATION=MD5");
    Run("ADD OSPF MD5KEY=key1 ID=1 INTERFACE=vlan1");
    Run("ADD OSPF MD5KEY=key2 ID=2 INTERFACE=vlan1");
    ospfIfCfgT key{};
    key.ifId = ipIfIdVlan(1);
    ospfIfT *iface = ospfIfFindByCfg(&key);
    ASSERT_NE(iface, nullptr);
    ospfNbrCfgT cfg{OSPF_NBR_CFG_KIND, ipgAddr(198, 18, 1, 2), 1, {}};
    ospfNbrT *nbr = ospfNbrCreate(&cfg, iface, OSPF_NBR_KIND_LEARNED, ipgAddr(198, 18, 0, 2));
    ASSERT_NE(nbr, nullptr);
    nbr->md5KeyAgreed = 1;
    nbr->md5KeyId = 2;
    EXPECT_NE(Run("SHOW OSPF MD5KEY INTERFACE=vlan1").find("            2     ********           Yes"),
              std::string::npos);
    EXPECT_NE(Run("DELETE OSPF MD5KEY ID=2 INTERFACE=vlan1").find("MD5 key is active - use FORCE to force deletion"),
              std::string::npos);
    EXPECT_NE(ospfMd5KeyFind(iface, 2), nullptr);
    EXPECT_NE(Run("DELETE OSPF MD5KEY ID=1 INTERFACE=vlan1").find("Operation successful"), std::string::npos);
    EXPECT_NE(Run("DELETE OSPF MD5KEY ID=2 INTERFACE=vlan1 FORCE").find("Operation successful"), std::string::npos);
    EXPECT_EQ(ospfMd5KeyFind(iface, 2), nullptr);
}

TEST_F(ospfCmdTest, NbmaNeighbourCommands)
{
    Backbone();
    Run("ADD OSPF RANGE=198.18.2.0 AREA=BACKBONE MASK=255.255.255.0");
    Run("ADD OSPF INTERFACE=vlan1 AREA=BACKBONE");
    Run("ADD OSPF INTERFACE=vlan2 AREA=BACKBONE NETWORK=NON-BROADCAST");
    const lineCaseT cases[] = {
        {"ADD OSPF NEIGHBOUR=198.18.9.2 PRIORITY=1", "NEIGHBOUR - no OSPF INTERFACE covers neighbour IP address"},
        {"ADD OSPF NEIGHBOUR=198.18.1.2 PRIORITY=1", "NEIGHBOUR - OSPF INTERFACE type is wrong - should be NBMA"},
        {"ADD OSPF NEIGHBOUR=198.18.2.2 PRIORITY=1", "Operation successful"},
        {"ADD OSPF NEIGHBOUR=198.18.2.2 PRIORITY=1", "NEIGHBOUR - already exists"},
        {"SET OSPF NEIGHBOUR=198.18.2.2", "One or more parameters may be missing"},
        {"SET OSPF NEIGHBOUR=198.18.2.2 PRIORITY=5", "Operation successful"},
        {"SHOW OSPF NEIGHBOUR", "\r\n198.18.2.2       down       vlan2     0.0.0.0              5         0    Nbma"},
        {"DELETE OSPF NEIGHBOUR=198.18.2.2", "Operation successful"},
        {"DELETE OSPF NEIGHBOUR=198.18.2.2", "NEIGHBOUR - not found"},
    };
    for (const lineCaseT &c : cases)
        EXPECT_NE(Run(c.line).find(c.expected), std::string::npos) << c.line << "\n" << Run(c.line);
}

}  // namespace

// Name-server configurations through the command line: ADD, SET, DELETE and
// SHOW IP DNS with their refusals, the domain rules and the choice of a
// configuration for a name, servers learned from the DHCP client, the
// configuration lines and their replay, SET IP NAMESERVER and
// SECONDARYNAMESERVER, SET IP DNSRELAY INTERFACE and the purge.
#include <cstdio>
#include <string>
#include <vector>

#include "if_table.h"
#include "ipg.h"
#include "ipg_fixture.h"
#include "ipgnam.h"
#include "ipgnamint.h"
#include "ipgoutput.h"
#include "mono.h"
#include "shim_board_info.h"
#include "vlan.h"

namespace {

constexpr uint16_t CONSOLE = 16;
constexpr uint16_t CONFIG_HANDLE = 40;
constexpr uint32_t VID = 10;
constexpr uint32_t H3 = ipgAddr(198, 18, 2, 10);
constexpr uint32_t H4 = ipgAddr(198, 18, 2, 20);

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// Queries leave through here instead of a link layer this process lacks.
void linkSink_f(switchPktT *packet, const ipLogIntT *, uint32_t) { monoAppBufferChainFree(packet); }

class ipgDnsCfgTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        // VLAN interfaces name servers are learned on exist only on a board
        // with switch ports.
        boardMade_ = boardRecordGet(0) == nullptr;
        if (boardMade_)
            boardInfoBaseMake({BOARD_TYPE_BASE_24, 0, 0, 1, "A12345"});
        ASSERT_TRUE(boardIsSwitch());
        vlanInit();
        vlanKeyT key{};
        std::snprintf(key.name, sizeof key.name, "v%u", VID);
        key.vid = VID;
        int32_t status = 1;
        vlan_ = vlanCreate(&key, 1, VLAN_TYPE_PORT, &status);
        ASSERT_NE(vlan_, nullptr) << status;
        vlanListAdd(vlan_);
        ASSERT_EQ(vlanGetIfIndex(VID, &ifIndex_), 1u);
        VlanLogInt(VID, 0, ipgAddr(198, 18, 1, 1), 0xFFFFFF00);
        ipLogIntT *vlan20 = VlanLogInt(20, 0, ipgAddr(198, 18, 2, 1), 0xFFFFFF00);
        ASSERT_NE(Route(ipgAddr(198, 18, 2, 0), 0xFFFFFF00, 0, vlan20, IP_PROTO_STATIC), nullptr);
        ipLinkSinkSet(linkSink_f);
        cmdDriverCollect();
    }
    void TearDown() override
    {
        ipgDnsPurge();
        ipLinkSinkSet(nullptr);
        ipgDnsConfig_g.learned[ifIndex_] = ipgDnsLearnedT{};
        if (vlan_ != nullptr) {
            const vlanKeyT key = vlanKeyOf(vlan_);
            vlanListFindRemove(&key);
            vlanDestroy(vlan_);
        }
        if (boardMade_)
            boardInfoClear();
        ipgTest::TearDown();
    }
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(CONSOLE); }
    void LinkUp(bool up) { ifRecordGet(ifIndex_)->ifOperStatus = up ? 1 : 2; }
    // The DNS lines of the IP configuration.
    static std::vector<std::string> Config()
    {
        return ipgConfigLines(CONFIG_HANDLE, [](const std::string &line) {
            return line.find(" ip dns ") != std::string::npos;
        });
    }
    static std::string Shown(void (*show)(uint32_t))
    {
        show(CONSOLE);
        return cmdDriverCollect().text(CONSOLE);
    }
    vlanRecordT *vlan_ = nullptr;
    uint32_t ifIndex_ = 0;
    bool boardMade_ = false;
};

TEST_F(ipgDnsCfgTest, CommandRefusalsNameTheParameters)
{
    struct caseT {
        const char *line;
        const char *message;
    };
    const caseT cases[] = {
        {"add ip dns secondary=198.18.2.20",
         "Parameter PRIMARY was required in the command line but not given"},
        {"add ip dns", "Parameter INTERFACE or PRIMARY was required in the command line but not given"},
        {"add ip dns interface=vlan10 primary=198.18.2.10",
         "Parameters INTERFACE and PRIMARY/SECONDARY mutually exclusive"},
        {"set ip dns size=10",
         "Parameter SIZE was present in the command, but requires the presence of CACHE parameter(s)"},
        {"set ip dns timeout=5", "Parameter TIMEOUT was present in the command, but requires the presence of CACHE"},
        {"set ip dns cache domain=x size=10", "The string \"DOMAIN\" was not recognised as a parameter"},
        {"set ip dns cache primary=198.18.2.10", "The string \"PRIMARY\" was not recognised"},
        {"set ip dns cache", "Parameter SIZE or TIMEOUT was required"},
        {"set ip dns", "Parameter INTERFACE or PRIMARY or SECONDARY was required"},
        {"set ip dns interface=vlan10 secondary=198.18.2.20", "Parameters INTERFACE and PRIMARY/SECONDARY mutually"},
        {"set ip dns primary=198.18.2.10", "Default name server configuration not found"},
        {"set ip dns domain=b.test primary=198.18.2.10", "Specified name server configuration not found"},
        {"delete ip dns", "Default name server configuration not found"},
    };
    for (const caseT &c : cases) {
        const std::string out = Run(c.line);
        EXPECT_TRUE(has(out, c.message)) << c.line << "\n" << out;
        EXPECT_FALSE(has(out, "Operation successful")) << c.line;
    }
    EXPECT_EQ(ipgDnsConfig_g.defaultConfig, nullptr);
    EXPECT_TRUE(Config().empty());
    // Values outside the descriptors' ranges never reach the handler.
    EXPECT_FALSE(has(Run("set ip dns cache size=1001"), "Operation successful"));
    EXPECT_FALSE(has(Run("set ip dns cache timeout=0"), "Operation successful"));
    EXPECT_FALSE(has(Run("set ip dns cache timeout=61"), "Operation successful"));
}

TEST_F(ipgDnsCfgTest, DomainsNeedTheDefaultAndAreLimitedToTen)
{
    EXPECT_TRUE(has(Run("add ip dns domain=b.test primary=198.18.2.20"),
                    "Must add default name server before domain specific"));
    EXPECT_TRUE(has(Run("add ip dns primary=198.18.2.10"), "Operation successful"));
    EXPECT_TRUE(has(Run("add ip dns primary=198.18.2.20"), "Default name server configuration already exists"));
    EXPECT_TRUE(has(Run("add ip dns domain=any primary=198.18.2.20"),
                    "Default name server configuration already exists"));
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(has(Run("add ip dns domain=d" + std::to_string(i) + ".test primary=198.18.2.20"),
                        "Operation successful"));
    EXPECT_TRUE(has(Run("add ip dns domain=d3.test primary=198.18.2.20"), "Specified domain already exists"));
    EXPECT_TRUE(has(Run("add ip dns domain=d10.test primary=198.18.2.20"),
                    "Maximum domain specific name servers already exist"));
    EXPECT_EQ(ipgDnsConfig_g.domainCount, 10u);
    EXPECT_TRUE(has(Run("delete ip dns"), "Cannot delete default name server while domain specific exists"));
    EXPECT_TRUE(has(Run("delete ip dns domain=d3.test"), "Operation successful"));
    EXPECT_TRUE(has(Run("delete ip dns domain=d3.test"), "Specified name server configuration not found"));
    EXPECT_EQ(ipgDnsConfig_g.domainCount, 9u);
    EXPECT_NE(ipgDnsConfig_g.defaultConfig, nullptr);
}

TEST_F(ipgDnsCfgTest, NameGoesToTheLongestDomainEndingAtALabel)
{
    Run("add ip dns primary=198.18.2.10");
    Run("add ip dns domain=test primary=198.18.2.30");
    Run("add ip dns domain=b.test primary=198.18.2.20");
    struct caseT {
        const char *name;
        uint32_t server;
    };
    const caseT cases[] = {
        {"a.b.test", H4},       {"A.B.TEST", H4},         {"b.test", H4},
        {"xb.test", ipgAddr(198, 18, 2, 30)},              {"c.test", ipgAddr(198, 18, 2, 30)},
        {"b.test.example", H3}, {"atest", H3},            {"h5", H3},
    };
    for (const caseT &c : cases) {
        const ipgDnsConfigT *config = ipgDnsConfigForName(c.name, 0);
        ASSERT_NE(config, nullptr) << c.name;
        EXPECT_EQ(config->primary, c.server) << c.name;
    }
    // A reverse look-up always uses the default and counts nothing.
    const uint32_t before = ipgDnsConfig_g.defaultConfig->requests;
    EXPECT_EQ(ipgDnsConfigForName(nullptr, 1), ipgDnsConfig_g.defaultConfig);
    EXPECT_EQ(ipgDnsConfig_g.defaultConfig->requests, before);
    EXPECT_EQ(before, 3u);
}

TEST_F(ipgDnsCfgTest, ShowListsTheConfigurationsAndTheCacheSettings)
{
    const std::string empty = Run("show ip dns");
    EXPECT_TRUE(has(empty, "No info to display\r\n")) << empty;
    Run("add ip dns primary=198.18.2.10 secondary=198.18.2.20");
    Run("add ip dns domain=b.test primary=198.18.2.20");
    const std::string longName(30, 'x');
    Run("add ip dns domain=" + longName + " primary=198.18.2.30");
    ipgDnsConfigForName("h5.test", 0);
    const std::string rule(80, '-');
    const std::string out = Run("show ip dns");
    const std::string header = "\r\nDNS Server Configuration\r\n" + rule + "\r\nDomain" + std::string(21, ' ') +
                               "Int/Status" + std::string(3, ' ') + "Primary" + std::string(9, ' ') + "Secondary" +
                               std::string(7, ' ') + "Requests\r\n" + rule + "\r\n";
    EXPECT_TRUE(has(out, header)) << out;
    const std::string noInterface = "No" + std::string(11, ' ');
    EXPECT_TRUE(has(out, "ANY" + std::string(24, ' ') + noInterface + "198.18.2.10     198.18.2.20            1\r\n"))
        << out;
    EXPECT_TRUE(has(out, "b.test" + std::string(21, ' ') + noInterface + "198.18.2.20     0.0.0.0")) << out;
    EXPECT_TRUE(has(out, longName + "\r\n" + std::string(27, ' ') + noInterface)) << out;
    EXPECT_TRUE(has(out, "\r\nCache:\r\n  Maximum entries ................... 0\r\n")) << out;
    EXPECT_TRUE(has(out, "  Current entries ................... 0 (0 bytes)\r\n")) << out;
    EXPECT_TRUE(has(out, "  Timeout (minutes) ................. 30\r\n")) << out;
    EXPECT_TRUE(has(out, "  Cache hits ........................ 0\r\n")) << out;
}

TEST_F(ipgDnsCfgTest, ConfigurationLinesRebuildTheSameConfigurations)
{
    Run("add ip dns primary=198.18.2.10 secondary=198.18.2.20");
    Run("add ip dns domain=b.test primary=198.18.2.20");
    Run("add ip dns domain=c.test interface=vlan10");
    Run("set ip dns cache size=10 timeout=5");
    const std::vector<std::string> lines = Config();
    const std::vector<std::string> expected = {
        "add ip dns prim=198.18.2.10 seco=198.18.2.20",
        "add ip dns domain=b.test prim=198.18.2.20 ",
        "add ip dns domain=c.test int=vlan10",
        "set ip dns cache si=10 tim=5",
    };
    EXPECT_EQ(lines, expected);
    ipgDnsPurge();
    EXPECT_TRUE(Config().empty());
    EXPECT_EQ(ipgDnsCache_g.timeout, IP_DNS_CACHE_TIMEOUT_DEFAULT);
    for (const std::string &line : lines)
        EXPECT_TRUE(has(Run(line), "Operation successful")) << line;
    EXPECT_EQ(Config(), expected);
    // Only a changed setting of the cache is written.
    Run("set ip dns cache size=0 timeout=30");
    Run("set ip dns cache timeout=7");
    EXPECT_EQ(Config().back(), "set ip dns cache tim=7");
}

TEST_F(ipgDnsCfgTest, LearnedServersMakeADynamicDefaultFollowingTheInterface)
{
    LinkUp(true);
    ipgDnsLearnedServersSet(H3, H4, ifIndex_, ipIfIdVlan(VID));
    ASSERT_NE(ipgDnsConfig_g.defaultConfig, nullptr);
    EXPECT_EQ(ipgDnsServerGet(), H3);
    EXPECT_TRUE(has(Run("show ip dns"), "ANY*" + std::string(23, ' ') + "vlan10/Up    198.18.2.10     198.18.2.20"));
    EXPECT_TRUE(Config().empty());
    EXPECT_EQ(Shown(ipgDnsPrimaryShow), "198.18.2.10 (vlan10)\r\n");
    // A dynamic default blocks an operator's until it is gone.
    EXPECT_TRUE(
        has(Run("add ip dns primary=198.18.2.30"), "Dynamically configured name servers must be deleted first"));

    LinkUp(false);
    EXPECT_EQ(ipgDnsServerGet(), 1u);
    EXPECT_EQ(ipgDnsConfigRefresh(ipgDnsConfig_g.defaultConfig), 0u);
    EXPECT_EQ(Shown(ipgDnsPrimaryShow), "(vlan10)\r\n");
    EXPECT_EQ(Shown(ipgDnsSecondaryShow), "(vlan10)\r\n");
    EXPECT_TRUE(has(Run("show ip dns"), "vlan10/Down  0.0.0.0         0.0.0.0"));

    LinkUp(true);
    ipgDnsLearnedServersSet(ipgAddr(198, 18, 2, 30), 0, ifIndex_, ipIfIdVlan(VID));
    EXPECT_EQ(ipgDnsConfigRefresh(ipgDnsConfig_g.defaultConfig), 1u);
    EXPECT_EQ(ipgDnsConfig_g.defaultConfig->primary, ipgAddr(198, 18, 2, 30));
    EXPECT_EQ(ipgDnsConfig_g.defaultConfig->secondary, H4);
    // The lease ends: the dynamic default goes with it.
    ipgDnsLearnedServersSet(0, 0, ifIndex_, ipIfIdVlan(VID));
    EXPECT_EQ(ipgDnsConfig_g.defaultConfig, nullptr);
    EXPECT_EQ(ipgDnsServerGet(), 0u);
    EXPECT_EQ(Shown(ipgDnsPrimaryShow), "Not Set\r\n");
}

TEST_F(ipgDnsCfgTest, OperatorTakesOverTheDynamicDefault)
{
    LinkUp(true);
    ipgDnsLearnedServersSet(H3, 0, ifIndex_, ipIfIdVlan(VID));
    const std::string out = Run("set ip dns primary=198.18.2.20");
    EXPECT_TRUE(has(out, "Dynamically configured name servers no longer in use")) << out;
    EXPECT_TRUE(has(out, "Operation successful")) << out;
    EXPECT_EQ(ipgDnsServerGet(), H4);
    EXPECT_EQ(Config(), std::vector<std::string>{"add ip dns prim=198.18.2.20 "});
    // A lease no longer touches it.
    ipgDnsLearnedServersSet(0, 0, ifIndex_, ipIfIdVlan(VID));
    EXPECT_EQ(ipgDnsServerGet(), H4);
}

TEST_F(ipgDnsCfgTest, NameServerCommandsActOnTheDefault)
{
    EXPECT_TRUE(has(Run("set ip secondarynameserver=198.18.2.20"),
                    "Cannot set secondary DNS when static primary DNS not found"));
    EXPECT_EQ(ipgDnsConfig_g.defaultConfig, nullptr);
    EXPECT_TRUE(has(Run("set ip nameserver=198.18.2.10"), "Name server successfully updated"));
    EXPECT_EQ(ipgDnsServerGet(), H3);
    EXPECT_TRUE(has(Run("set ip secondarynameserver=198.18.2.20"), "Secondary name server successfully updated"));
    EXPECT_EQ(Shown(ipgDnsSecondaryShow), "198.18.2.20\r\n");
    EXPECT_TRUE(has(Run("set ip dns secondary=198.18.2.30"), "Operation successful"));
    EXPECT_EQ(ipgDnsConfig_g.defaultConfig->primary, H3);
    EXPECT_EQ(ipgDnsConfig_g.defaultConfig->secondary, ipgAddr(198, 18, 2, 30));
    EXPECT_TRUE(has(Run("set ip dns domain=any primary=198.18.2.20"), "Operation successful"));
    EXPECT_EQ(ipgDnsServerGet(), H4);
}

TEST_F(ipgDnsCfgTest, DnsRelayInterfaceBindsAndReleasesTheDefault)
{
    LinkUp(true);
    ipgDnsConfig_g.learned[ifIndex_] = ipgDnsLearnedT{H3, 0};
    EXPECT_TRUE(has(Run("set ip dnsrelay interface=vlan10"), "Operation successful"));
    ASSERT_NE(ipgDnsConfig_g.defaultConfig, nullptr);
    EXPECT_EQ(ipgDnsConfig_g.defaultConfig->dynamic, 0u);
    EXPECT_EQ(ipgDnsServerGet(), H3);
    EXPECT_EQ(Config(), std::vector<std::string>{"add ip dns int=vlan10"});
    EXPECT_TRUE(has(Run("set ip dnsrelay interface=none"), "Operation successful"));
    EXPECT_EQ(ipgDnsConfig_g.defaultConfig, nullptr);
    // A static default is not the relay's to delete.
    Run("add ip dns primary=198.18.2.20");
    EXPECT_TRUE(has(Run("set ip dnsrelay interface=none"), "Operation successful"));
    EXPECT_EQ(ipgDnsServerGet(), H4);
    EXPECT_TRUE(has(Run("set ip dnsrelay interface=vlan10"), "Operation successful"));
    EXPECT_EQ(ipgDnsServerGet(), H3);
}

TEST_F(ipgDnsCfgTest, RelaySwitchOpensAndClosesTheRelayAndPurgeEndsIt)
{
    EXPECT_TRUE(has(Run("enable ip dnsrelay"), "Operation successful"));
    EXPECT_NE(ipgDnsRelay_g.udp, nullptr);
    EXPECT_TRUE(has(Run("enable ip dnsrelay"), "IP DNSRELAY is already enabled"));
    EXPECT_TRUE(has(Run("disable ip dnsrelay"), "Operation successful"));
    EXPECT_EQ(ipgDnsRelay_g.udp, nullptr);
    EXPECT_TRUE(has(Run("disable ip dnsrelay"), "IP DNSRELAY is already disabled"));
    // PURGE IP turns the switch off: the relay's port must not stay open.
    Run("enable ip dnsrelay");
    Run("add ip dns primary=198.18.2.10");
    Run("set ip dns cache size=10");
    EXPECT_TRUE(has(Run("purge ip"), "IP module configuration has been reset"));
    EXPECT_EQ(ipGlobal_g.dnsRelay, 0u);
    EXPECT_EQ(ipgDnsRelay_g.udp, nullptr);
    EXPECT_EQ(ipgDnsServerGet(), 0u);
    EXPECT_EQ(ipgDnsCache_g.maximum, 0u);
    EXPECT_TRUE(has(Run("enable ip dnsrelay"), "Operation successful"));
    EXPECT_NE(ipgDnsRelay_g.udp, nullptr);
    Run("disable ip dnsrelay");
}

TEST_F(ipgDnsCfgTest, VlanBindingNeedsABoardWithSwitchPorts)
{
    if (!boardMade_)
        GTEST_SKIP() << "the board is not this test's to take away";
    Run("add ip dns primary=198.18.2.10");
    boardInfoClear();
    // A refused binding leaves the static servers in use.
    EXPECT_TRUE(has(Run("set ip dns interface=vlan10"), "VLAN module unavailable on this product"));
    EXPECT_EQ(ipgDnsServerGet(), H3);
    EXPECT_EQ(ipgDnsConfig_g.defaultConfig->ifIndex, 0u);
    EXPECT_TRUE(has(Run("add ip dns domain=b.test interface=vlan10"), "VLAN module unavailable on this product"));
    EXPECT_EQ(ipgDnsConfig_g.domainCount, 0u);
}

std::vector<ipDnsResultT> results_f;
void collect_f(const ipDnsResultT *result) { results_f.push_back(*result); }

TEST_F(ipgDnsCfgTest, ChangingOrDeletingAConfigurationFailsItsLookUps)
{
    Run("add ip dns primary=198.18.2.10");
    Run("add ip dns domain=b.test primary=198.18.2.20");
    results_f.clear();
    ipDnsRequestT request{};
    request.module = IP_MODULE_ID;
    request.callback = collect_f;
    request.kind = IP_DNS_KIND_NAME;
    request.queryType = IP_DNS_TYPE_A;
    request.family = IP_DNS_FAMILY_IPV4;
    request.handle = 1;
    request.name = "h5.test";
    ASSERT_EQ(ipDnsResolve(&request), 1u);
    request.handle = 2;
    request.name = "a.b.test";
    ASSERT_EQ(ipDnsResolve(&request), 1u);
    ASSERT_TRUE(results_f.empty());

    Run("delete ip dns domain=b.test");
    ASSERT_EQ(results_f.size(), 1u);
    EXPECT_EQ(results_f[0].handle, 2u);
    EXPECT_EQ(results_f[0].status, IP_DNS_STATUS_IPV4_FAILED);
    Run("set ip dns secondary=198.18.2.20");
    ASSERT_EQ(results_f.size(), 2u);
    EXPECT_EQ(results_f[1].handle, 1u);
    EXPECT_EQ(results_f[1].status, IP_DNS_STATUS_IPV4_FAILED);
    EXPECT_EQ(ipDnsActiveCountGet(), 0u);
}

}  // namespace

// The route and ARP commands through the command line: static and blackhole routes,
// preferences, the table's switches, the displays and the configuration
// lines that restore them.
#include <string>
#include <vector>

#include "ip.h"
#include "ipg.h"
#include "ipgarpint.h"
#include "ipg_fixture.h"
#include "utlcmd.h"
#include "vlan.h"

namespace {

constexpr uint16_t CONSOLE = 16;
constexpr uint16_t CONFIG_HANDLE = 40;

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class ipgRouteArpCmdTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        vlanInit();
        vlanKeyT key{};
        std::snprintf(key.name, sizeof key.name, "default");
        key.vid = 1;
        int32_t status = 1;
        vlan_ = vlanCreate(&key, 1, VLAN_TYPE_PORT, &status);
        ASSERT_NE(vlan_, nullptr) << status;
        vlanListAdd(vlan_);
        if (ipArp_g.buckets[0].next == nullptr)
            ipArpInit();
        VlanLogInt(1, 0, ipgAddr(198, 18, 1, 1), 0xFFFFFF00);
        VlanLogInt(1, 1, ipgAddr(198, 18, 2, 1), 0xFFFFFF00);
        // Names carry the logical number once a second logical interface exists.
        ipLogIntExtraCount_g = 1;
        cmdDriverCollect();
    }
    void TearDown() override
    {
        if (vlan_ != nullptr) {
            const vlanKeyT key = vlanKeyOf(vlan_);
            vlanListFindRemove(&key);
            vlanDestroy(vlan_);
        }
        ipArpReset();
        ipgGlobalDefaults();
        ipgTest::TearDown();
    }
    vlanRecordT *vlan_ = nullptr;
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(CONSOLE); }
    // The route lines of the configuration.
    static std::vector<std::string> Config()
    {
        ipRouteConfigWrite(CONFIG_HANDLE);
        ipRoutePreferenceConfigWrite(CONFIG_HANDLE);
        const std::string text = cmdDriverCollect().text(CONFIG_HANDLE);
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
            lines.push_back(text.substr(start, end - start));
            EXPECT_NE(lines.back().back(), ' ') << "a line ends in a blank: \"" << lines.back() << "\"";
            start = end + 2;
        }
        return lines;
    }
};

constexpr const char *ADD_F = "add ip route=198.18.3.0 mask=255.255.255.0 interface=vlan1-1 nexthop=198.18.2.20";

TEST_F(ipgRouteArpCmdTest, StaticRouteIsAddedShownWrittenAndDeleted)
{
    EXPECT_TRUE(has(Run(ADD_F), "IP route successfully added")) << Run("show ip route");
    ipRouteT *route = ipRouteFind(ipgAddr(198, 18, 3, 0), 0xFFFFFF00, 0, 0, 0, IP_PROTO_STATIC, IP_TOS_ANY);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->type, IP_ROUTE_DIRECT);
    EXPECT_EQ(route->preference, 60u);
    // Without PORT a VLAN route names no port.
    EXPECT_EQ(route->port, 0xFFFFFFFFu);
    EXPECT_TRUE(has(Run(ADD_F), "IP route already exists or not allowed by route filter"));
    EXPECT_TRUE(has(Run("add ip route=198.18.5.0 mask=255.255.255.0 interface=vlan1 nexthop=198.18.1.30 metric=2"),
                    "IP route successfully added"));

    const std::string shown = Run("show ip route");
    EXPECT_TRUE(has(shown, "Destination       Mask              NextHop             Interface           Age")) << shown;
    EXPECT_TRUE(has(shown, "198.18.3.0        255.255.255.0     198.18.2.20         vlan1-1")) << shown;
    EXPECT_TRUE(has(shown, "direct   0        static     0        1            60\r\n")) << shown;
    EXPECT_TRUE(has(shown, "remote   0        static     0        2            60\r\n")) << shown;
    const std::string one = Run("show ip route=198.18.3.7");
    EXPECT_TRUE(has(one, "198.18.3.0")) << one;
    EXPECT_FALSE(has(one, "198.18.5.0")) << one;

    EXPECT_EQ(Config(), (std::vector<std::string>{
                            "add ip rou=198.18.3.0 mask=255.255.255.0 int=vlan1-1 next=198.18.2.20",
                            "add ip rou=198.18.5.0 mask=255.255.255.0 int=vlan1-0 next=198.18.1.30 metric1=2",
                        }));
    EXPECT_TRUE(has(Run("delete ip route=198.18.3.0 interface=vlan1-1 nexthop=198.18.2.20 mask=255.255.255.0"),
                    "IP route successfully deleted"));
    EXPECT_EQ(ipRouteFind(ipgAddr(198, 18, 3, 0), 0xFFFFFF00, 0, 0, 0, IP_PROTO_STATIC, IP_TOS_ANY), nullptr);
}

TEST_F(ipgRouteArpCmdTest, RefusalsNameTheirReasonAndAddNothing)
{
    const struct {
        const char *line;
        const char *message;
    } cases[] = {
        {"add ip route=198.18.3.0 blackhole nexthop=198.18.2.20",
         "Parameters BLACKHOLE and NEXTHOP are mutually exclusive"},
        {"add ip route=198.18.3.0 mask=255.255.255.0 nexthop=198.18.2.20", "Must specify INTERFACE and NEXTHOP"},
        {"add ip route=198.18.3.0 mask=255.255.0.255 interface=vlan1 nexthop=198.18.1.9",
         "Specified IP address and netmask values are inconsistent"},
        {"add ip route=198.18.3.0 mask=255.255.255.0 interface=vlan1-5 nexthop=198.18.1.9",
         "Specified IP interface does not exist"},
        {"add ip route mask=255.255.255.0 interface=vlan1 nexthop=198.18.1.9", "Must specify ROUTE with a value"},
        {"delete ip route=198.18.3.0 interface=vlan1-1 nexthop=198.18.2.20", "Must specify INTERFACE, NEXTHOP and MASK"},
        {"delete ip route=198.18.3.0 interface=vlan1-1 nexthop=198.18.2.20 mask=255.255.255.0",
         "No matching static route found"},
        {"delete ip route=198.18.4.0 blackhole preference=5",
         "Parameters BLACKHOLE and PREFERENCE (when deleting a blackhole route) are mutually exclusive"},
        {"set ip route=198.18.3.0 interface=vlan1-1 nexthop=198.18.2.20 metric=3", "No matching ROUTE found"},
        {"set ip route preference=50", "Parameter PROTOCOL was required in the command line but not given"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const std::string text = Run(c.line);
        EXPECT_TRUE(has(text, c.message)) << text;
    }
    EXPECT_TRUE(Config().empty());
    EXPECT_EQ(ipRoutePreferences_g[0], 100u);
}

TEST_F(ipgRouteArpCmdTest, BlackholeRouteIsShownAsDiscardingAndWritten)
{
    EXPECT_TRUE(has(Run("add ip route=198.18.4.0 mask=255.255.255.0 blackhole"), "IP Blackhole route successfully added"));
    const std::string shown = Run("show ip route");
    EXPECT_TRUE(has(shown, "198.18.4.0        255.255.255.0     0.0.0.0             ---")) << shown;
    EXPECT_TRUE(has(shown, "---      0        blackhole  0        1            5\r\n")) << shown;
    EXPECT_TRUE(has(Run("set ip route=198.18.4.0 mask=255.255.255.0 blackhole preference=7"),
                    "Blackhole Route successfully updated"));
    EXPECT_EQ(Config(), std::vector<std::string>{"add ip rou=198.18.4.0 bla mask=255.255.255.0 pref=7"});
    EXPECT_TRUE(has(Run("delete ip route=198.18.4.0 mask=255.255.255.0 blackhole"),
                    "IP Blackhole route successfully deleted"));
    EXPECT_TRUE(has(Run("delete ip route=198.18.4.0 mask=255.255.255.0 blackhole"), "No matching blackhole route found"));
}

TEST_F(ipgRouteArpCmdTest, DefaultRouteTakesItsOwnPreferenceAndAChangedOneIsWritten)
{
    Run("add ip route=0.0.0.0 mask=0.0.0.0 interface=vlan1 nexthop=198.18.1.254");
    EXPECT_TRUE(has(Run("show ip route"), "remote   0        static     0        1            360\r\n") ||
                has(Run("show ip route"), "direct   0        static     0        1            360\r\n"));
    EXPECT_EQ(Config(), std::vector<std::string>{"add ip rou=0.0.0.0 mask=0.0.0.0 int=vlan1-0 next=198.18.1.254"});
    // Without MASK the default route keeps its empty mask.
    EXPECT_TRUE(has(Run("set ip route=0.0.0.0 interface=vlan1 nexthop=198.18.1.254 preference=50"),
                    "Route successfully updated"));
    EXPECT_EQ(Config().back(), "set ip rou=0.0.0.0 mask=0.0.0.0 int=vlan1-0 next=198.18.1.254 pref=50");
}

TEST_F(ipgRouteArpCmdTest, PreferencesAreShownSetAndWrittenAsOneLineWhenAllAgree)
{
    EXPECT_TRUE(has(Run("set ip route preference=100 protocol=rip"), "RIP preference already set to 100"));
    const std::string shown = Run("show ip route preference");
    EXPECT_TRUE(has(shown, " RIP ............................... 100 (default)\r\n")) << shown;
    EXPECT_TRUE(has(Run("set ip route preference=120 protocol=rip"), "Operation successful"));
    EXPECT_EQ(Config(), std::vector<std::string>{"set ip route preference=120 protocol=rip"});
    EXPECT_TRUE(has(Run("set ip route preference=5 protocol=ospf-inter"),
                    "OSPF-INTER must be between OSPF-INTRA (10) and OSPF-EXT1 (150)"));
    EXPECT_EQ(ipRoutePreferences_g[2], 5u);
    Run("set ip route preference=50 protocol=all");
    EXPECT_EQ(Config(), std::vector<std::string>{"set ip route preference=50 protocol=all"});
    Run("set ip route preference=default protocol=all");
    EXPECT_TRUE(Config().empty());
}

TEST_F(ipgRouteArpCmdTest, SwitchesReportAndTheCacheEmptiesWhenDisabled)
{
    const std::string general = Run("show ip route general");
    EXPECT_TRUE(has(general, "IP Route General Information")) << general;
    EXPECT_TRUE(has(general, "Cache size ..................... 1024")) << general;
    EXPECT_TRUE(has(general, "Multipath routing .............. YES")) << general;
    Run(ADD_F);
    ipRouteLookup(ipgAddr(198, 18, 3, 9), IP_TOS_ANY, 0);
    EXPECT_TRUE(has(Run("show ip route cache"), "198.18.3.9"));
    const std::string off = Run("disable ip route cache multipath");
    EXPECT_TRUE(has(off, "Route caching has been disabled")) << off;
    EXPECT_TRUE(has(off, "Multipath routing has been disabled")) << off;
    EXPECT_TRUE(has(Run("show ip route cache"), "Route cache is empty or no matching entry"));
    EXPECT_TRUE(has(Run("enable ip route"), "One or more parameters may be missing"));
    EXPECT_EQ(Config().front(), "disable ip rou cac");
    EXPECT_EQ(Config()[1], "disable ip rou mul");
    Run("enable ip route cache multipath");
    EXPECT_EQ(ipRouteSettings_g.cacheMode, IP_ROUTE_CACHE_SIZE);
    EXPECT_EQ(ipRouteSettings_g.multipath, 1u);
}

constexpr uint8_t MAC_A_F[6] = {0x00, 0x00, 0x5e, 0x00, 0x53, 0x01};

TEST_F(ipgRouteArpCmdTest, ArpCommandsCheckTheirParametersInOrder)
{
    const struct {
        const char *line;
        const char *message;
    } cases[] = {
        {"add ip arp=198.18.1.99 interface=vlan1 ethernet=00-00-5e-00-53-01",
         "Parameter PORT required for vlan interfaces"},
        // No switch port exists in this process.
        {"add ip arp=198.18.1.99 interface=vlan1 ethernet=00-00-5e-00-53-01 port=2", "Port value is invalid"},
        {"add ip arp=198.18.1.99 ethernet=00-00-5e-00-53-01",
         "Must specify ARP, INTERFACE and one of ETHERNET, DLCI or CIRCUIT"},
        {"set ip arp timeout=5 interface=vlan1", "Invalid parameter combination"},
        {"set ip arp=198.18.1.99 interface=vlan1 ethernet=00-00-5e-00-53-01", "No matching ARP found"},
        {"delete ip arp=198.18.1.99", "No matching ARP found"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const std::string text = Run(c.line);
        EXPECT_TRUE(has(text, c.message)) << text;
    }
    EXPECT_EQ(ipArpTimeoutGet(), 4u);
}

TEST_F(ipgRouteArpCmdTest, ArpSettingsAreStored)
{
    EXPECT_TRUE(has(Run("set ip arp timeout=5"), "ARP aging timer successfully updated"));
    EXPECT_EQ(ipArpTimeoutGet(), 5u);
    EXPECT_TRUE(has(Run("set ip arp refresharp=off"), "ARP refresh successfully updated"));
    EXPECT_EQ(ipGlobal_g.arpRefresh, 0u);
    Run("set ip arpwaittimeout=7");
    EXPECT_EQ(ipGlobal_g.arpWaitTimeout, 7u);
}

TEST_F(ipgRouteArpCmdTest, OnlyStaticEntriesChangeAndTheLearnedOnesGoTogether)
{
    const uint32_t index = ipIntGetIndexByIfId(ipIfIdVlan(1));
    ASSERT_NE(ipArpAdd(MAC_A_F, ipgAddr(198, 18, 1, 10), index, 0, IP_ARP_HW_SWITCH_PORT, IP_ARP_TYPE_DYNAMIC,
                       IP_ARP_NO_PORT, 0),
              nullptr);
    ASSERT_NE(ipArpAdd(MAC_A_F, ipgAddr(198, 18, 1, 11), index, 0, IP_ARP_HW_SWITCH_PORT, IP_ARP_TYPE_STATIC,
                       IP_ARP_NO_PORT, 0),
              nullptr);
    EXPECT_TRUE(has(Run("set ip arp=198.18.1.10 interface=vlan1 ethernet=00-00-5e-00-53-02"),
                    "Operation restricted to static ARPs only"));
    const std::string changed = Run("set ip arp=198.18.1.11 interface=vlan1 ethernet=00-00-5e-00-53-02");
    EXPECT_TRUE(has(changed, "198.18.1.11      00-00-5e-00-53-02     Static")) << changed;
    EXPECT_TRUE(has(Run("delete ip arp=alldynamic"), "All Dynamic ARP entries successfully deleted"));
    EXPECT_EQ(ipArpFind(ipgAddr(198, 18, 1, 10), nullptr), nullptr);
    EXPECT_NE(ipArpFind(ipgAddr(198, 18, 1, 11), nullptr), nullptr);
    EXPECT_TRUE(has(Run("delete ip arp=198.18.1.11"), "ARP entry successfully deleted"));
    EXPECT_EQ(ipArpFind(ipgAddr(198, 18, 1, 11), nullptr), nullptr);
}

TEST_F(ipgRouteArpCmdTest, FiltersDecideWhichLearnedRoutesEnter)
{
    const ipLogIntT *vlan1 = ipLogIntGet(ipIntGetIndexByIfId(ipIfIdVlan(1)), 0);
    EXPECT_TRUE(has(Run("add ip route filter ip=10.*.*.* mask=255.0.0.0 action=include protocol=rip"),
                    "IP route filter successfully added"));
    // A Send entry takes no part in what enters the table.
    EXPECT_TRUE(has(Run("add ip route filter ip=20.*.*.* mask=*.*.*.* action=include direction=send"),
                    "IP route filter successfully added"));
    EXPECT_TRUE(has(Run("add ip route filter ip=10.*.*.* mask=255.0.0.0 action=exclude protocol=rip"),
                    "Route filter already exists"));
    EXPECT_NE(Route(ipgAddr(10, 0, 0, 0), 0xFF000000, ipgAddr(198, 18, 1, 9), vlan1, IP_PROTO_RIP), nullptr);
    ipRouteT *refused = Route(ipgAddr(20, 0, 0, 0), 0xFF000000, ipgAddr(198, 18, 1, 9), vlan1, IP_PROTO_RIP);
    EXPECT_EQ(refused, nullptr);
    EXPECT_NE(Route(ipgAddr(20, 0, 0, 0), 0xFF000000, ipgAddr(198, 18, 1, 9), vlan1, IP_PROTO_STATIC), nullptr);
    // An interface route passes even an Exclude entry that matches everything.
    Run("add ip route filter=1 ip=255.255.255.255 mask=*.*.*.* action=exclude");
    EXPECT_NE(Route(ipgAddr(198, 18, 7, 0), 0xFFFFFF00, 0, vlan1, IP_PROTO_INTERFACE, 1, IP_ROUTE_DIRECT), nullptr);
    EXPECT_EQ(Route(ipgAddr(10, 1, 0, 0), 0xFFFF0000, ipgAddr(198, 18, 1, 9), vlan1, IP_PROTO_RIP), nullptr);

    const std::string shown = Run("show ip route filter");
    EXPECT_TRUE(has(shown, "IP Route Filters")) << shown;
    EXPECT_TRUE(has(shown, "Exclude")) << shown;
    const std::vector<std::string> lines = Config();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "add ip rou fil ip=255.255.255.255 mask=*.*.*.* ac=Exclude");
    EXPECT_EQ(lines[lines.size() - 2], "add ip rou fil ip=10.*.*.* mask=255.0.0.0 ac=Include prot=RIP");
    EXPECT_EQ(lines[lines.size() - 1], "add ip rou fil ip=20.*.*.* mask=*.*.*.* ac=Include di=Send");

    EXPECT_TRUE(has(Run("delete ip route filter=1"), "IP route filter successfully deleted"));
    EXPECT_TRUE(has(Run("set ip route filter=2 action=switch"), "Route filter successfully updated"));
    ASSERT_NE(ipRouteFilterGet(2), nullptr);
    EXPECT_EQ(ipRouteFilterGet(2)->action, IP_FILTER_SWITCH);
    EXPECT_TRUE(has(Run("set ip route filter=3 action=include"), "Specified route filter not found"));
    for (uint32_t n = 3; n <= IP_ROUTE_FILTER_MAX; ++n)
        Run("add ip route filter ip=30.0.0." + std::to_string(n) + " mask=*.*.*.* action=include");
    EXPECT_TRUE(has(Run("add ip route filter ip=31.0.0.1 mask=*.*.*.* action=include"),
                    "No more route filters may be added"));
}

TEST_F(ipgRouteArpCmdTest, TemplatesAreFoundCaselesslyAndWrittenWithTheirChanges)
{
    EXPECT_TRUE(has(Run("add ip route template=Alpha interface=vlan1-1 nexthop=198.18.2.9"),
                    "IP route template successfully added"));
    EXPECT_TRUE(has(Run("add ip route template=ALPHA interface=vlan1 nexthop=198.18.1.9"),
                    "Route template already exists"));
    EXPECT_EQ(Config(), std::vector<std::string>{"add ip rou temp=Alpha int=vlan1-1 next=198.18.2.9"});
    EXPECT_TRUE(has(Run("set ip route template=alpha metric=3"), "Route template successfully updated"));
    EXPECT_EQ(Config().back(), "set ip rou temp=Alpha metric1=3");
    const std::string one = Run("show ip route template=alpha");
    EXPECT_TRUE(has(one, "  IP route template ................... Alpha\r\n  Interface ........................... vlan1-1"))
        << one;
    EXPECT_TRUE(has(one, "  Rip metric .......................... 3\r\n")) << one;
    EXPECT_TRUE(has(Run("show ip route template"), "  Alpha"));
    EXPECT_FALSE(has(Run("show ip route all"), "Template"));
    EXPECT_TRUE(has(Run("delete ip route template=ALPHA"), "IP route template successfully deleted"));
    EXPECT_TRUE(has(Run("delete ip route template=alpha"), "Specified route template not found"));
}

TEST_F(ipgRouteArpCmdTest, TheThirtyThirdTrustedRouterIsRefusedUntilOneGoes)
{
    for (uint32_t n = 1; n <= IP_TRUSTED_MAX; ++n)
        EXPECT_TRUE(has(Run("add ip trusted=198.18.9." + std::to_string(n)), "Trusted entry successfully added"));
    EXPECT_TRUE(has(Run("add ip trusted=198.18.9.1"), "Trusted host entry already exists"));
    EXPECT_TRUE(has(Run("add ip trusted=198.18.9.33"), "No more trusted routers may be added"));
    EXPECT_EQ(ipTrustedIs(ipgAddr(198, 18, 9, 33)), 0u);
    EXPECT_TRUE(has(Run("delete ip trusted=198.18.9.5"), "trusted entry successfully deleted"));
    EXPECT_TRUE(has(Run("add ip trusted=198.18.9.33"), "Trusted entry successfully added"));
    const std::string shown = Run("show ip trusted");
    EXPECT_LT(shown.find("   198.18.9.4\r\n"), shown.find("   198.18.9.33\r\n")) << shown;
    EXPECT_EQ(Config().back(), "add ip trusted=198.18.9.33");
}

TEST_F(ipgRouteArpCmdTest, TheRouteLinesRestoreWhatTheyDescribe)
{
    for (const char *line : {
             "add ip route=198.18.3.0 mask=255.255.255.0 interface=vlan1-1 nexthop=198.18.2.20 metric=3 tag=7",
             "add ip route=0.0.0.0 mask=0.0.0.0 interface=vlan1 nexthop=198.18.1.254 preference=20",
             "add ip route=198.18.4.0 mask=255.255.255.0 blackhole preference=9",
             "add ip route filter ip=10.*.*.* mask=255.0.0.0 action=include protocol=rip direction=receive",
             "add ip route template=Alpha interface=vlan1-1 nexthop=198.18.2.9 metric=2",
             "add ip trusted=198.18.2.9",
             "set ip route preference=120 protocol=ospf-ext1",
             "disable ip route multipath",
         })
        EXPECT_FALSE(has(Run(line), "Error")) << line;
    const std::vector<std::string> written = Config();
    ASSERT_EQ(written.size(), 10u);
    ipRouteFlushAll();
    ipRouteTemplateDeleteAll();
    ipRoutePreferenceReset();
    ipRouteSettings_g.multipath = 1;
    ASSERT_TRUE(Config().empty());
    for (const std::string &line : written)
        EXPECT_FALSE(has(Run(line), "Error")) << line;
    EXPECT_EQ(Config(), written);
}

}  // namespace

// The IP module's switches and global options through the command line, and
// their configuration lines.
#include <string>
#include <vector>

#include "ip.h"
#include "ipg.h"
#include "ipg_fixture.h"
#include "ipgaddrc.h"
#include "ipgcmd.h"
#include "ipgarp.h"
#include "ipgrx.h"
#include "utlcmd.h"
#include "vrrpint.h"

namespace {

constexpr uint16_t CONSOLE = 16;
constexpr uint16_t CONFIG_HANDLE = 40;

class ipgCmdTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        ipEnabledSet(0);
        cmdDriverCollect();
    }
    void TearDown() override
    {
        vrrp_g.enabled = 0;
        ipgTest::TearDown();
    }
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(CONSOLE); }
    static bool Refused(const std::string &line) { return cmdDriverRun(line).walkResult == UTL_CMD_WALK_REPORTED; }
    // The IP module's configuration lines, without the module header.
    static std::vector<std::string> Config()
    {
        return ipgConfigLines(CONFIG_HANDLE, [](const std::string &line) { return !line.empty() && line[0] != '#'; });
    }
};

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

TEST_F(ipgCmdTest, EnableAndDisableReportTheirStateAndVrrpKeepsIpEnabled)
{
    EXPECT_TRUE(Config().empty());
    EXPECT_TRUE(has(Run("enable ip"), "Info (1005287): IP module has been enabled."));
    EXPECT_TRUE(has(Run("enable ip"), "Error (3005283): IP module is already enabled."));
    vrrp_g.enabled = 1;
    EXPECT_TRUE(has(Run("disable ip"), "Error (3005347): Cannot disable IP while VRRP is enabled."));
    EXPECT_EQ(ipIsEnabled(), 1u);
    vrrp_g.enabled = 0;
    EXPECT_TRUE(has(Run("disable ip"), "IP module has been disabled"));
    EXPECT_EQ(ipIsEnabled(), 0u);
}

TEST_F(ipgCmdTest, AnInterfaceAVirtualRouterRunsOverIsNotDeleted)
{
    int32_t status = 1;
    vlanRecordT *vlan = ipgVlanFresh(70, &status);
    ASSERT_NE(vlan, nullptr) << status;
    VlanLogInt(70, 0, ipgAddr(198, 18, 70, 1), 0xFFFFFF00);
    vrrpVrT router{};
    router.vrid = 3;
    router.state = VRRP_STATE_BACKUP;
    router.ifType = VRRP_IF_TYPE_VLAN;
    router.ifNumber = 70;
    vrrp_g.vrTable[3] = &router;
    const std::string refused = Run("delete ip interface=vlan70");
    vrrp_g.vrTable[3] = nullptr;
    EXPECT_TRUE(has(refused, "Internal Error: Interface is in use by VRRP")) << refused;
    ipLogIntT *kept = nullptr;
    EXPECT_EQ(ipLogIntGetByIfId(ipIfIdVlan(70), 0, &kept), 1u);
    const std::string deleted = Run("delete ip interface=vlan70");
    EXPECT_TRUE(has(deleted, "IP interface successfully deleted")) << deleted;
    ipgVlanDrop(vlan);
}

TEST_F(ipgCmdTest, ResetIpLeavesVrrpAsItWas)
{
    Run("enable ip");
    for (const uint32_t enabled : {1u, 0u}) {
        vrrp_g.enabled = enabled;
        EXPECT_TRUE(has(Run("reset ip"), "IP module has been reset"));
        EXPECT_EQ(vrrpIsEnabled(), enabled);
    }
}

TEST_F(ipgCmdTest, ForwardingOnADisabledModuleIsOnlyStored)
{
    EXPECT_TRUE(has(Run("disable ip forwarding"), "IP packet forwarding has been disabled"));
    EXPECT_EQ(ipIsEnabled(), 0u);
    EXPECT_EQ(ipGlobal_g.forwarding, 2u);
    EXPECT_EQ(Config(), std::vector<std::string>{"disable ip forwarding"});
    Run("enable ip");
    EXPECT_TRUE(has(Run("enable ip forwarding"), "IP packet forwarding has been enabled"));
    EXPECT_EQ(ipIsEnabled(), 1u);
}

TEST_F(ipgCmdTest, EveryListedDebugOptionIsAppliedWithItsOwnMessage)
{
    const std::string on = Run("enable ip debug=packet,arp");
    EXPECT_TRUE(has(on, "IP Packet debugging has been enabled")) << on;
    EXPECT_TRUE(has(on, "IP ARP debugging has been enabled")) << on;
    EXPECT_EQ(ipGlobal_g.debug & (IP_DEBUG_PACKET | IP_DEBUG_ARP), IP_DEBUG_PACKET | IP_DEBUG_ARP);
    const std::string off = Run("disable ip debug=arp");
    EXPECT_TRUE(has(off, "IP ARP debugging has been disabled")) << off;
    EXPECT_EQ(ipGlobal_g.debug & (IP_DEBUG_PACKET | IP_DEBUG_ARP), IP_DEBUG_PACKET);
    EXPECT_TRUE(has(Run("enable ip debug=all"), "All IP debugging has been enabled"));
    EXPECT_EQ(ipGlobal_g.debug & (IP_DEBUG_PACKET | IP_DEBUG_ARP), IP_DEBUG_PACKET | IP_DEBUG_ARP);
}

TEST_F(ipgCmdTest, GlobalOptionsReportAndWriteTheirLines)
{
    EXPECT_EQ(ipGlobal_g.srcRoute, 0u) << "source-routed packets are discarded by default";
    EXPECT_TRUE(has(Run("enable ip spoofcheck"), "Error (3005283): IP SPOOFCHECK is already enabled."));
    EXPECT_TRUE(has(Run("enable ip echoreply"), "IP Echo Reply is already enabled"));
    EXPECT_TRUE(has(Run("disable ip broadcastecho"), "IP broadcast echo reply is already disabled"));
    EXPECT_TRUE(has(Run("disable ip maskreply"), "IP address mask reply is already disabled"));
    EXPECT_TRUE(has(Run("enable ip broadcastecho"), "Operation successful"));
    EXPECT_TRUE(has(Run("enable ip maskreply"), "Operation successful"));
    EXPECT_TRUE(has(Run("enable ip srcroute"), "Source-routed IP packets will now be Forwarded."));
    EXPECT_TRUE(has(Run("disable ip srcroute=strict"), "Source-routed IP packets will now be Loose Forwarded."));
    Run("disable ip icmpreplymsg=all");
    Run("enable ip icmpreplymsg=redirect");
    const std::string shown = Run("show ip icmpreplymsg");
    EXPECT_TRUE(has(shown, "  Network Unreachable ... DISABLED\r\n")) << shown;
    EXPECT_TRUE(has(shown, "  Host Unreachable ...... DISABLED\r\n"));
    EXPECT_TRUE(has(shown, "  Redirect .............. ENABLED\r\n"));
    EXPECT_TRUE(has(Run("set ip dscpoverride=64"), "Parameter DSCPOVERRIDE, value too high; maximum is 63"));
    EXPECT_TRUE(Refused("set ip dnsrelay"));
    EXPECT_TRUE(has(Run("set ip dnsrelay"), "Error (3005257): Must specify DNSRELAY and INTERFACE."));
    EXPECT_EQ(Config(), (std::vector<std::string>{"enable ip srcroute=loose", "enable ip broadcastecho",
                                                  "enable ip maskreply", "disable ip icmp=net",
                                                  "disable ip icmp=host"}));
}

TEST_F(ipgCmdTest, InterfaceRefusalsReturnRefusedAndChangeNothing)
{
    ipLocalIntSet(1, true);
    const struct {
        const char *line;
        const char *message;
    } cases[] = {
        {"set ip interface=local1",
         "Must specify at least one of IPADDRESS, MASK, RMETRIC, OMETRIC, PROXYARP, INVERSEARP, VJC, FILTER, "
         "POFILTER, PRFILTER, SAMODE, SACACHE, MULTICAST, DIRECTEDBROADCAST, BROADCAST, FRAGMENT or IGMPPROXY"},
        {"set ip interface=local1 filter=5", "Interface not attached to IP module"},
        {"add ip interface=local1 ipaddress=198.18.3.1 mask=255.255.255.0 netmask=255.255.255.0",
         "Parameter NETMASK was incorrectly entered twice on the command line"},
        {"add ip interface=local1 ipaddress=198.18.20.1.5 mask=255.255.255.0",
         "Error (3005025): Parameter IPADDRESS, invalid IP address or netmask \"198.18.20.1.5\"."},
        {"enable ip interface=local2", "Invalid interface"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const cmdDriverResultT result = cmdDriverRun(c.line);
        EXPECT_TRUE(has(result.text(CONSOLE), c.message)) << result.text(CONSOLE);
        EXPECT_EQ(result.walkResult, UTL_CMD_WALK_REPORTED);
    }
    EXPECT_EQ(ipLocalIntGetAddress(1), 0u);
}

TEST_F(ipgCmdTest, PurgeLeavesOnlyTheLocalRow)
{
    Run("enable ip");
    ipLocalIntSet(2, true);
    EXPECT_TRUE(has(Run("purge ip"), "IP module configuration has been reset"));
    const std::string shown = Run("show ip interface");
    EXPECT_TRUE(has(shown, "Interface     Type     IP Address       Bc Fr PArp  Filt RIP Met.")) << shown;
    EXPECT_TRUE(has(shown, "LOCAL         ---      Not set")) << shown;
    EXPECT_FALSE(has(shown, "local2")) << shown;
    EXPECT_TRUE(has(shown, "The IP module is not enabled")) << shown;
    EXPECT_TRUE(Config().empty());
}

TEST_F(ipgCmdTest, ResetClearsTheCountersButNotTheTtlAndReassemblyTimeout)
{
    Run("enable ip");
    ipCounters_g.defaultTtl = 64;
    ipCounters_g.reasmTimeout = 60;
    ipCounters_g.inReceives = 5;
    ipCounters_g.routingDiscards = 2;
    ipCounters_g.spoofedPkts = 3;
    ipCounters_g.saEncodeFails = 1;
    ipIcmpCounters_g.inMsgs = 7;
    ipArpCounters_g.arpRxPkts = 4;
    ipAddressCacheAdd(1, ipgAddr(198, 18, 1, 10), ipgAddr(198, 18, 1, 1), 1, 0, nullptr);
    ipAddressCacheLookup(1, ipgAddr(198, 18, 1, 10), ipgAddr(198, 18, 1, 1));
    ASSERT_EQ(ipAddressCacheStats().hits, 1u);
    EXPECT_TRUE(has(Run("reset ip"), "IP module has been reset"));
    EXPECT_EQ(ipAddressCacheStats().hits, 0u);
    EXPECT_EQ(ipCounters_g.defaultTtl, 64u);
    EXPECT_EQ(ipCounters_g.reasmTimeout, 60u);
    for (const uint32_t counter : {ipCounters_g.inReceives, ipCounters_g.routingDiscards, ipCounters_g.spoofedPkts,
                                   ipCounters_g.saEncodeFails, ipIcmpCounters_g.inMsgs, ipArpCounters_g.arpRxPkts})
        EXPECT_EQ(counter, 0u);
}

TEST_F(ipgCmdTest, AContextMadeOutsideTheParserShowsWithTheDefaults)
{
    Run("enable ip");
    ipLocalIntSet(2, true);
    Run("show ip interface counter");
    cmdContextT context{};
    ipgCmdContextInit(&context, CONSOLE, 1);
    EXPECT_EQ(context.handle, CONSOLE);
    EXPECT_TRUE(ipCmdGiven(IP_P_INTERFACE));
    EXPECT_FALSE(ipCmdValued(IP_P_INTERFACE));
    EXPECT_FALSE(ipCmdGiven(IP_P_COUNTER)) << "nothing kept from the last command";
    cmdDriverDiscard();
    EXPECT_EQ(ipIntCmdShow(&context, nullptr), 1);
    const std::string shown = cmdDriverCollect().text(CONSOLE);
    EXPECT_TRUE(has(shown, "Interface     Type     IP Address       Bc Fr PArp  Filt RIP Met.")) << shown;
    EXPECT_TRUE(has(shown, "local2")) << shown;
    ipgCmdContextInit(&context, CONSOLE, 0);
    EXPECT_FALSE(ipCmdGiven(IP_P_INTERFACE));
}

TEST_F(ipgCmdTest, CounterGroupsShowTheirBlocksAndAllShowsEveryOne)
{
    ipLocalIntSet(2, true);
    ipCounters_g.inReceives = 5;
    ipCounters_g.spoofedPkts = 3;
    ipIcmpCounters_g.outEchoReps = 7;
    ipArpCounters_g.arpRxPkts = 4;
    const std::string arp = Run("show ip counter=arp");
    EXPECT_TRUE(has(arp, "\r\nIP ARP counters\r\n")) << arp;
    EXPECT_FALSE(has(arp, "IP counters")) << arp;
    EXPECT_TRUE(has(arp, "Warning (2005267): The IP module is not enabled.")) << arp;
    const std::string ip = Run("show ip counter=ip");
    EXPECT_TRUE(has(ip, "\r\nIP counters\r\n")) << ip;
    EXPECT_TRUE(has(ip, "IP Gateway Discards\r\n")) << ip;
    EXPECT_FALSE(has(ip, "ICMP counters")) << ip;
    Run("enable ip");
    const std::string all = Run("show ip counter");
    for (const char *part : {"Management Information Block Counters", "IP Interface Counters", "\r\nIP counters\r\n",
                             "IP Gateway Discards", "\r\nICMP counters\r\n", "\r\nUDP counters\r\n",
                             "\r\nIP ARP counters\r\n", "hits", "inReceives", "outEchoReps", "arpRxPkts"})
        EXPECT_TRUE(has(all, part)) << part << "\n" << all;
    EXPECT_FALSE(has(all, "not enabled")) << all;
    EXPECT_EQ(Run("show ip counter=all"), all);
}

}  // namespace

// The IP module's displays and counter commands: SHOW IP, SHOW and RESET IP
// COUNTER, SHOW and SET IP FLOW, SHOW IP UDP, SHOW IP DEBUG, SHOW IP CASSI
// and the module's part of the system-wide debug display.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ip.h"
#include "ipg.h"
#include "ipg_fixture.h"
#include "ipgcmd.h"
#include "ipgflow.h"
#include "ipgoutput.h"
#include "ipgrip.h"
#include "ipgroute.h"
#include "ipgrx.h"
#include "mono.h"
#include "shell_cmd_debug.h"
#include "vlan.h"

namespace {

constexpr uint16_t CONSOLE = 16;

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class ipgShowTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        shellDebugYieldSet([]() -> BOOL { return TRUE; });
        vlan1_ = VlanLogInt(1, 0, ipgAddr(198, 18, 1, 1), 0xFFFFFF00);
        vlan2_ = VlanLogInt(2, 0, ipgAddr(198, 18, 2, 1), 0xFFFFFF00);
        cmdDriverCollect();
    }
    void TearDown() override
    {
        ipDebugQueueFlush();
        ipDebugDisableAll();
        shellDebugYieldSet(nullptr);
        ipgTest::TearDown();
    }
    static std::string Run(const std::string &line, uint8_t privilege = 2)
    {
        cmdDriverLineT how;
        how.privilege = privilege;
        return cmdDriverRun(line, how).text(CONSOLE);
    }
    // A datagram from h1 on vlan1 to `destination`, its header checksum
    // right or wrong.
    void Receive(uint32_t destination, bool goodChecksum = true)
    {
        std::vector<uint8_t> ip(28, 0);
        ip[0] = 0x45;
        ipPut16(&ip[2], 28);
        ip[8] = 64;
        ip[9] = 17;
        ipPut32(&ip[12], ipgAddr(198, 18, 1, 10));
        ipPut32(&ip[16], destination);
        ipPut16(&ip[10], goodChecksum ? ipChecksum(ip.data(), 20) : 0x1234);
        switchPktT *packet = ipPktFromData(ip.data(), static_cast<uint32_t>(ip.size()));
        ASSERT_NE(packet, nullptr);
        ipRxEnqueue(packet, vlan1_->ipInt->index, 0, IP_L2_UNICAST);
        ipRxQueueProcess();
    }
    ipLogIntT *vlan1_ = nullptr;
    ipLogIntT *vlan2_ = nullptr;
};

// The value a dotted SHOW IP line ends with.
std::string lineValue(const std::string &text, const std::string &label)
{
    const size_t at = text.find(label);
    if (at == std::string::npos)
        return "<missing " + label + ">";
    const size_t end = text.find("\r\n", at);
    size_t start = text.rfind(' ', end - 1) + 1;
    return text.substr(start, end - start);
}

TEST_F(ipgShowTest, ShowIpLaysOutTheModuleConfiguration)
{
    Route(ipgAddr(198, 19, 0, 0), 0xFFFF0000, ipgAddr(198, 18, 1, 2), vlan1_, IP_PROTO_STATIC);
    Route(ipgAddr(198, 19, 1, 0), 0xFFFFFF00, ipgAddr(198, 18, 1, 2), vlan1_, IP_PROTO_STATIC);
    Route(ipgAddr(198, 19, 2, 0), 0xFFFFFF00, ipgAddr(198, 18, 1, 3), vlan1_, IP_PROTO_RIP);
    const std::string shown = Run("show ip");
    EXPECT_EQ(shown.rfind("\r\nIP Module Configuration\r\n" + std::string(78, '-') + "\r\n\r\n", 0), 0u) << shown;
    const struct {
        const char *label;
        const char *value;
    } lines[] = {
        {"Module Status .................. ", "ENABLED"},
        {"IP Packet Forwarding ........... ", "ENABLED"},
        {"IP Echo Reply .................. ", "ENABLED"},
        {"Debugging ...................... ", "DISABLED"},
        {"  Primary Name Server .......... ", "Set"},  // "Not Set"
        {"  Secondary Name Server ........ ", "Set"},
        {"Source-Routed Packets .......... ", "Discarded"},
        {"RIP Neighbours ................. ", "0"},
        {"EGP Status ..................... ", "DISABLED"},
        {"Autonomous System Number ....... ", "Set"},
        {"Transfer RIP to EGP ............ ", "Disabled"},
        {"Arp wait timeout ............... ", "secs"},
        {"OSPF Status .................... ", "DISABLED"},
        {"BGP Status ..................... ", "DISABLED"},
        {"Static ......................... ", "2"},
        {"RIP ............................ ", "1"},
        {"EGP ............................ ", "0"},
        {"Total filters .................. ", "0"},
        {"Dynamic Interfaces ............. ", "0"},
    };
    for (const auto &line : lines)
        EXPECT_EQ(lineValue(shown, line.label), line.value) << line.label;
    EXPECT_TRUE(has(shown, "  Primary Name Server .......... Not Set\r\n")) << shown;
    EXPECT_TRUE(has(shown, "\r\nIP Filter Configuration\r\n\r\n")) << shown;
    // The interface routes the two subnets made, as the route table counts them.
    ipRouteProtocolCountsT counts{};
    ipRouteCountByProtocol(&counts);
    EXPECT_EQ(lineValue(shown, "Interface ...................... "), std::to_string(counts.interfaceRoutes));
    const std::string routes = Run("show ip route");
    EXPECT_TRUE(has(routes, "198.19.2.0")) << routes;
}

TEST_F(ipgShowTest, ShowIpListsTheFiltersAndTheirPatterns)
{
    for (const char *line : {"add ip filter=150 source=198.18.1.10 smask=255.255.255.255 action=exclude protocol=icmp",
                             "add ip filter=150 source=0.0.0.0 action=include",
                             "add ip filter=5 source=198.18.0.0 smask=255.254.0.0 action=include"})
        ASSERT_TRUE(has(Run(line), "Operation successful")) << line;
    const std::string shown = Run("show ip");
    const std::string block = "\r\nIP Filter Configuration\r\n\r\n"
                              "Filter 005 ..................... 1 pattern\r\n"
                              "Filter 150 ..................... 2 patterns\r\n"
                              "Total filters .................. 2\r\n";
    EXPECT_TRUE(has(shown, block)) << shown;
}

TEST_F(ipgShowTest, ShowIpFollowsTheSettings)
{
    ipGlobal_g.autonomousSystem = 100;
    ipGlobal_g.egpEnabled = 1;
    ipGlobal_g.forwarding = 2;
    ipGlobal_g.srcRoute = IP_SRCROUTE_ALL;
    ipGlobal_g.debug = IP_DEBUG_QUEUE;
    Run("set ip nameserver=198.18.1.53");
    const std::string shown = Run("show ip");
    EXPECT_EQ(lineValue(shown, "Autonomous System Number ....... "), "100");
    EXPECT_EQ(lineValue(shown, "EGP Status ..................... "), "ENABLED");
    EXPECT_EQ(lineValue(shown, "IP Packet Forwarding ........... "), "DISABLED");
    EXPECT_EQ(lineValue(shown, "Source-Routed Packets .......... "), "Forwarded");
    EXPECT_EQ(lineValue(shown, "Debugging ...................... "), "ENABLED");
    EXPECT_TRUE(has(shown, "  Primary Name Server .......... 198.18.1.53")) << shown;
}

TEST_F(ipgShowTest, CounterGroupsAndTheirRows)
{
    const std::string ip = Run("show ip counter=ip");
    // inDelivers and saEncodeFails each end their row: the next counter
    // starts a new line.
    for (const char *alone : {"inDelivers", "saEncodeFails"}) {
        const size_t at = ip.find(alone);
        ASSERT_NE(at, std::string::npos) << alone;
        const std::string row = ip.substr(at, ip.find("\r\n", at) - at);
        EXPECT_EQ(row.find(' ', row.find_first_of("0123456789")), std::string::npos) << row;
    }
    EXPECT_TRUE(has(ip, "IP Gateway Discards\r\n")) << ip;

    const std::string rip = Run("show ip counter=rip");
    EXPECT_TRUE(has(rip, "IP RIP Counters")) << rip;
    const std::string all = Run("show ip counter");
    EXPECT_FALSE(has(all, "IP RIP Counters")) << all;
    EXPECT_EQ(Run("show ip counter=all"), all);
    // ALL in its order: interface, IP, ICMP, UDP, EGP, ..., multicast, cache.
    size_t last = 0;
    for (const char *title : {"Management Information Block Counters", "IP Interface Counters", "IP counters",
                              "ICMP counters", "UDP counters", "EGP counters", "IP Multicast Counters"}) {
        const size_t at = all.find(title);
        ASSERT_NE(at, std::string::npos) << title;
        EXPECT_GT(at, last) << title;
        last = at;
    }
    const std::string multicast = Run("show ip counter=multicast");
    EXPECT_TRUE(has(multicast, "vlan1 ")) << multicast;
    EXPECT_TRUE(has(multicast, "vlan2 ")) << multicast;
    EXPECT_FALSE(has(multicast, "local")) << multicast;
    EXPECT_TRUE(has(Run("show ip counter=egp"), "inMsgs")) << multicast;
    EXPECT_FALSE(has(all, "The IP module is not enabled"));
}

TEST_F(ipgShowTest, CountersWithIpDisabledEndWithTheWarning)
{
    ipEnabledSet(0);
    for (const char *line : {"show ip counter", "show ip counter=udp", "show ip counter=rip"}) {
        const std::string shown = Run(line);
        const std::string warning = "The IP module is not enabled";
        ASSERT_TRUE(has(shown, warning)) << line << shown;
        EXPECT_EQ(shown.find_first_not_of(".\r\n ", shown.find(warning) + warning.size()), std::string::npos)
            << line << shown.substr(shown.find(warning));
    }
}

TEST_F(ipgShowTest, ResetIpCounterKeepsTheLeadingWordAndReassemblyTimeout)
{
    std::memset(&ipCounters_g, 0x11, sizeof ipCounters_g);
    ipUdpCounters_g.inDatagrams = 5;
    ipIcmpCounters_g.inMsgs = 6;
    EXPECT_TRUE(has(Run("reset ip counter=ip"), "Operation successful"));
    const auto *words = reinterpret_cast<const uint32_t *>(&ipCounters_g);
    const uint32_t count = sizeof ipCounters_g / sizeof(uint32_t);
    const uint32_t kept[] = {0, static_cast<uint32_t>(offsetof(ipCountersT, reasmTimeout) / sizeof(uint32_t))};
    for (uint32_t i = 0; i < count; ++i) {
        const bool keep = i == kept[0] || i == kept[1];
        EXPECT_EQ(words[i], keep ? 0x11111111u : 0u) << "word " << i;
    }
    // The other groups are left alone, then ALL clears them too.
    EXPECT_EQ(ipUdpCounters_g.inDatagrams, 5u);
    EXPECT_EQ(ipIcmpCounters_g.inMsgs, 6u);
    vlan1_->counters[IP_CNT_IN_PKTS] = 7;
    vlan1_->ipInt->multicastCounters[IP_MCNT_OUT_PKTS] = 8;
    EXPECT_TRUE(has(Run("reset ip counter=all"), "Operation successful"));
    EXPECT_EQ(ipUdpCounters_g.inDatagrams, 0u);
    EXPECT_EQ(ipIcmpCounters_g.inMsgs, 0u);
    EXPECT_EQ(vlan1_->counters[IP_CNT_IN_PKTS], 0u);
    EXPECT_EQ(vlan1_->ipInt->multicastCounters[IP_MCNT_OUT_PKTS], 0u);
    EXPECT_EQ(ipCounters_g.defaultTtl, 0x11111111u);
    EXPECT_EQ(ipCounters_g.reasmTimeout, 0x11111111u);
    EXPECT_EQ(ipCounters_g.inReceives, 0u);
    EXPECT_FALSE(has(Run("reset ip counter"), "Operation successful"));
}

TEST_F(ipgShowTest, ResetIpCounterNeedsThePrivilege)
{
    ipCounters_g.inReceives = 3;
    EXPECT_FALSE(has(Run("reset ip counter=ip", 0), "Operation successful"));
    EXPECT_EQ(ipCounters_g.inReceives, 3u);
}

TEST_F(ipgShowTest, SetIpFlowMessages)
{
    EXPECT_TRUE(has(Run("set ip flow"), "Must specify NUMBER"));
    const std::string tooHigh = Run("set ip flow number=4001");
    EXPECT_TRUE(has(tooHigh, "Parameter NUMBER, value too high")) << tooHigh;
    EXPECT_EQ(ipFlowTableMax(), IP_FLOW_DEFAULT_MAX);
    EXPECT_TRUE(has(Run("set ip flow number=4000"), "Flow number successfully updated"));
}

TEST_F(ipgShowTest, ShrinkingTheFlowTableUnderLoadLeavesNoDanglingFlow)
{
    ipRouteT *route = Route(ipgAddr(198, 19, 0, 0), 0xFFFF0000, ipgAddr(198, 18, 2, 2), vlan2_, IP_PROTO_STATIC);
    ASSERT_NE(route, nullptr);
    for (uint32_t n = 0; n < 50; ++n) {
        ipFlowT *flow = ipFlowCreate(ipgAddr(198, 18, 1, 10), ipgAddr(198, 19, 1, n), 17, 1000, 53);
        ASSERT_NE(flow, nullptr);
        ipFlowHalfStart(flow, 1, vlan1_->ipInt->index);
        ipFlowRouteSet(flow, 1, route);
    }
    ASSERT_EQ(ipFlowInUseCount(), 50u);
    EXPECT_TRUE(has(Run("set ip flow number=10"), "Flow number successfully updated"));
    EXPECT_EQ(ipFlowTableMax(), 10u);
    EXPECT_LE(ipFlowInUseCount(), 10u);
    EXPECT_LE(ipFlowRouteRefCount(), 10u);
    // The route goes and traffic goes on through the smaller table.
    ipRouteDelete(route);
    EXPECT_EQ(ipFlowRouteRefCount(), 0u);
    for (uint32_t n = 0; n < 30; ++n)
        Receive(ipgAddr(198, 18, 2, 100 + n));
    EXPECT_LE(ipFlowInUseCount(), 10u);
    EXPECT_TRUE(has(Run("show ip flow"), "(Max. Flows = 10)"));
}

TEST_F(ipgShowTest, ShowIpFlowRowsPerFlow)
{
    const std::string empty = Run("show ip flow");
    EXPECT_TRUE(has(empty, "\r\nIP Flow Table (Max. Flows = 4000)\r\n")) << empty;
    EXPECT_TRUE(has(empty, "No flows established yet....\r\n")) << empty;
    ipFlowT *udp = ipFlowCreate(ipgAddr(198, 18, 1, 10), ipgAddr(198, 18, 2, 10), 17, 1000, 53);
    ipFlowHalfStart(udp, 1, vlan1_->ipInt->index);
    udp->half[0].inLogInt = vlan1_;
    udp->half[0].outLogInt = vlan2_;
    ipFlowT *other = ipFlowCreate(ipgAddr(198, 18, 1, 11), ipgAddr(198, 18, 2, 11), 200, 0, 0);
    ipFlowHalfStart(other, 1, vlan1_->ipInt->index);
    const std::string shown = Run("show ip flow");
    EXPECT_FALSE(has(shown, "No flows established yet")) << shown;
    EXPECT_TRUE(has(shown, "198.18.1.10     - 198.18.2.10       UDP")) << shown;
    EXPECT_TRUE(has(shown, "0 vlan1     -vlan2     ")) << shown;
    EXPECT_TRUE(has(shown, "198.18.1.11     - 198.18.2.11       200   ")) << shown;
}

TEST_F(ipgShowTest, ShowIpUdpListsTheRegistrations)
{
    const std::string empty = Run("show ip udp");
    EXPECT_TRUE(has(empty, "   No UDP-over-IPv4 sessions currently active\r\n")) << empty;
    // A RIP neighbour needs its VLAN in the VLAN module.
    vlanInit();
    vlanKeyT key{};
    std::snprintf(key.name, sizeof key.name, "v2");
    key.vid = 2;
    int32_t status = 1;
    vlanRecordT *vlan = vlanCreate(&key, 1, VLAN_TYPE_PORT, &status);
    ASSERT_NE(vlan, nullptr) << status;
    vlanListAdd(vlan);
    const std::string added = Run("add ip rip int=vlan2");
    EXPECT_TRUE(has(added, "successfully added")) << added;
    const std::string relay = Run("enable ip dnsrelay");
    EXPECT_TRUE(has(relay, "Operation successful")) << relay;
    const std::string shown = Run("show ip udp");
    EXPECT_TRUE(has(shown, "     520          0.0.0.0               0           RIP\r\n")) << shown;
    EXPECT_TRUE(has(shown, "      53          0.0.0.0               0           DNS RELAY\r\n")) << shown;
    EXPECT_FALSE(has(shown, "No UDP-over-IPv4 sessions")) << shown;
    Run("disable ip dnsrelay");
    ipRipPurge();
    vlanListFindRemove(&key);
    vlanDestroy(vlan);
}

TEST_F(ipgShowTest, ShowIpDebugCountsAndEntries)
{
    EXPECT_TRUE(has(Run("show ip debug"), "There are no packets in the IP debug queue"));
    ipGlobal_g.debug |= IP_DEBUG_QUEUE;
    Receive(ipgAddr(198, 18, 1, 1), false);
    const std::string count = Run("show ip debug");
    EXPECT_TRUE(has(count, "\r\n1 packets are in the IP debug queue.\r\n")) << count;
    EXPECT_FALSE(has(count, "Error     = ")) << count;
    EXPECT_TRUE(has(Run("show ip debug=1"), "\r\nError     = Bad IP header checksum\r\n"));
    EXPECT_TRUE(has(Run("show ip debug=5"), "Debug entry not found"));
}

TEST_F(ipgShowTest, SystemDebugDisplayListsAndClearsTheIpOptions)
{
    EXPECT_EQ(ipDebugShowAll(CONSOLE), 0u);
    Run("enable ip debug");
    Run("enable ip debug=packet");
    Run("enable ip route debug=route");
    cmdDriverDiscard();
    const std::string shown = Run("show debug active");
    EXPECT_TRUE(has(shown, "    IP Debug Options Enabled:\r\n")) << shown;
    EXPECT_TRUE(has(shown, "      IP Debug Queue\r\n")) << shown;
    EXPECT_TRUE(has(shown, "      IP Packet\r\n")) << shown;
    EXPECT_TRUE(has(shown, "    IP Route Debug Options Enabled: \r\n")) << shown;
    EXPECT_TRUE(has(shown, "      route\r\n")) << shown;
    EXPECT_FALSE(has(shown, "      ripraw\r\n")) << shown;
    Run("disable debug active");
    EXPECT_EQ(ipGlobal_g.debug, 0u);
    EXPECT_EQ(ipRouteSettings_g.debugHandle, 0u);
    const std::string after = Run("show debug active");
    EXPECT_FALSE(has(after, "IP Debug Options Enabled")) << after;
    EXPECT_FALSE(has(after, "IP Route Debug Options Enabled")) << after;
}

TEST_F(ipgShowTest, ShowIpCassiPrintsTheConfigurationToPrivilegedSessionsOnly)
{
    Run("set ip nameserver=198.18.1.53");
    const std::string shown = Run("show ip cassi");
    EXPECT_TRUE(has(shown, "198.18.1.53")) << shown;
    const std::string refused = Run("show ip cassi", 0);
    EXPECT_FALSE(has(refused, "198.18.1.53")) << refused;
}

}  // namespace

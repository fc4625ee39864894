// ADD, SET and DELETE IP LOCAL through the command line: each refusal and
// its message, the host route and switch entry of a local interface and
// their move with its address, the default local address, the refused
// delete of a local interface a service sends from, the configuration lines
// read back after a purge, and an echo request to a local interface's
// address answered from that address.
#include <cstring>
#include <string>
#include <vector>

#include "ip.h"
#include "ipg.h"
#include "ipg_fixture.h"
#include "ipgarp.h"
#include "ipgfilt.h"
#include "ipgipint.h"
#include "ipgoutput.h"
#include "ipgpkt.h"
#include "ipgrx.h"
#include "ipgutl.h"
#include "mono.h"
#include "mono_app_int.h"
#include "snmp_agent.h"
#include "utlcmd.h"

namespace {

constexpr uint16_t CONSOLE = 16;
constexpr uint16_t CONFIG_HANDLE = 40;
constexpr uint32_t MASK24 = 0xFFFFFF00;
constexpr uint32_t HOST = 0xFFFFFFFF;
constexpr uint32_t VLAN1 = ipgAddr(198, 18, 1, 1);
constexpr uint32_t VLAN2 = ipgAddr(198, 18, 2, 1);
constexpr uint32_t H1 = ipgAddr(198, 18, 1, 10);
constexpr uint32_t LOCAL_A = ipgAddr(198, 18, 100, 1);
constexpr uint32_t LOCAL_B = ipgAddr(198, 18, 100, 2);
constexpr const char *OK = "Operation successful";

// Filters of each type, one entry each: 150 traffic, 5 routing, 6 policy,
// 7 priority. Filter 8 has no entries.
void FilterMake(uint32_t number, uint32_t type)
{
    ipFilterEntryT entry{};
    entry.protocol = IP_FILTER_PROTOCOL_ANY;
    entry.protocolAny = 1;
    entry.options = IP_FILTER_OPTIONS_ANY;
    entry.size = IP_FILTER_SIZE_ANY;
    entry.icmpType = entry.icmpCode = IP_FILTER_ICMP_ANY;
    entry.action = type == IP_FILTER_TYPE_POLICY || type == IP_FILTER_TYPE_PRIORITY ? 3 : IP_FILTER_ACTION_INCLUDE;
    const uint32_t routing = type == IP_FILTER_TYPE_ROUTING ? 1 : 0;
    ipFilterPatternSet(&entry.source, 0, 0, IP_FILTER_PORT_ANY, IP_FILTER_PORT_ANY, 1, routing);
    ipFilterPatternSet(&entry.destination, 0, 0, IP_FILTER_PORT_ANY, IP_FILTER_PORT_ANY, 1, routing);
    ASSERT_NE(ipFilterPatternsCheck(&entry, routing), 0u);
    ipFilterTypeSet(number, type);
    ASSERT_NE(ipFilterEntryAdd(&entry, number, IP_FILTER_ENTRY_APPEND), 0u);
}

std::vector<std::vector<uint8_t>> own_f;  // the router's own datagrams

void OwnSink(switchPktT *packet)
{
    own_f.emplace_back(packet->data, packet->data + packet->length);
    monoAppBufferChainFree(packet);
}
void LinkSink(switchPktT *packet, const ipLogIntT *, uint32_t) { monoAppBufferChainFree(packet); }

class ipgLocalCmdTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        ipArpInit();
        own_f.clear();
        Scene();
        FilterMake(150, IP_FILTER_TYPE_TRAFFIC);
        FilterMake(5, IP_FILTER_TYPE_ROUTING);
        FilterMake(6, IP_FILTER_TYPE_POLICY);
        FilterMake(7, IP_FILTER_TYPE_PRIORITY);
        ipOutputSinkSet(OwnSink);
        ipLinkSinkSet(LinkSink);
    }
    void TearDown() override
    {
        ipOutputSinkSet(nullptr);
        ipLinkSinkSet(nullptr);
        snmpSourceInterfacesReset();
        ipFilterDeleteAll();
        ipArpReset();
        ipgTest::TearDown();
    }
    // vlan1 and vlan2 with their subnet routes.
    void Scene()
    {
        vlan1_ = VlanNetwork(1, VLAN1, MASK24);
        vlan2_ = VlanNetwork(2, VLAN2, MASK24);
    }
    static cmdDriverResultT Line(const std::string &line)
    {
        cmdDriverLineT how;
        how.handle = CONSOLE;
        return cmdDriverRun(line, how);
    }
    static std::string Run(const std::string &line) { return Line(line).text(CONSOLE); }
    // The local interface lines of the IP configuration.
    static std::vector<std::string> LocalLines()
    {
        return ipgConfigLines(CONFIG_HANDLE, [](const std::string &line) {
            return line.rfind("add ip local", 0) == 0 || line.rfind("set ip local", 0) == 0;
        });
    }
    static const ipRouteT *HostRoute(uint32_t address, uint32_t number)
    {
        return ipRouteFind(address, HOST, 0, IP_INT_LOCAL_INDEX, number, IP_PROTO_INTERFACE, 0);
    }
    static ipLogIntT *Local(uint32_t number)
    {
        ipLogIntT *logInt = nullptr;
        return ipLocalIntGet(number, &logInt) != 0 ? logInt : nullptr;
    }
    // The switch's interface requests ('I' add, 'X' delete) for an address.
    std::string Hardware(uint32_t address)
    {
        std::string kinds;
        for (const ipgSwitchCallT &call : SwitchCalls(address)) {
            if ((call.kind == 'I' || call.kind == 'X') && call.mask == HOST)
                kinds += call.kind;
        }
        return kinds;
    }
    ipLogIntT *vlan1_ = nullptr;
    ipLogIntT *vlan2_ = nullptr;
};

uint32_t LogIntCount()
{
    uint32_t count = 0;
    for (const ipLogIntT *logInt = ipLogIntFirst(); logInt != nullptr; logInt = logInt->next)
        ++count;
    return count;
}

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

TEST_F(ipgLocalCmdTest, EachRefusalPrintsItsMessageAndChangesNothing)
{
    ASSERT_TRUE(has(Run("add ip local=1 ipaddress=198.18.100.1"), OK));
    const uint32_t logInts = LogIntCount();
    const uint32_t hardware = ipgIp_g.hwInterfaces;
    struct caseT {
        const char *line;
        const char *message;
    };
    const caseT cases[] = {
        {"add ip local=1 ipaddress=198.18.100.9", "Interface is already attached to IP module"},
        {"add ip local=2", "Must specify IPADDRESS"},
        {"add ip local=2 ipaddress=0.0.0.0", "Invalid IP address 0.0.0.0"},
        {"add ip local=2 ipaddress=224.0.0.5", "Invalid IP address 224.0.0.5"},
        {"add ip local=2 ipaddress=255.255.255.255", "Invalid IP address 255.255.255.255"},
        {"add ip local=2 ipaddress=198.18.1.1", "IP address 198.18.1.1 already assigned to another interface"},
        {"add ip local=2 ipaddress=198.18.100.1", "IP address 198.18.100.1 already assigned to another interface"},
        {"add ip local=2 ipaddress=198.18.100.2 filter=8", "Filter 8 has not been defined"},
        {"add ip local=2 ipaddress=198.18.100.2 filter=6", "Filter 6 is not a traffic type filter"},
        {"add ip local=2 ipaddress=198.18.100.2 policyfilter=150", "Filter 150 is not a policy type filter"},
        {"add ip local=2 ipaddress=198.18.100.2 filter=150 priorityfilter=6",
         "Filter 6 is not a priority type filter"},
        {"add ip local=16 ipaddress=198.18.100.2", "maximum is 15"},
        {"set ip local=4", "One or more parameters may be missing"},
        {"set ip local=4 filter=150", "The specified local interface does not exist"},
        {"set ip local=1 filter=5", "Filter 5 is not a traffic type filter"},
        {"set ip local=1 ipaddress=0.0.0.0", "Invalid IP address 0.0.0.0"},
        {"set ip local=1 ipaddress=240.0.0.1", "Invalid IP address 240.0.0.1"},
        {"set ip local=1 ipaddress=198.18.2.1", "IP address 198.18.2.1 already assigned to another interface"},
        {"set ip local ipaddress=198.18.100.1", "IP address 198.18.100.1 not valid as the default local address"},
        {"set ip local ipaddress=198.18.9.9", "IP address 198.18.9.9 not valid as the default local address"},
        {"set ip local=default filter=150",
         "The default local IP interface must have an assigned IP\r\naddress when configuring its parameters"},
        {"set ip local ipaddress=0.0.0.0 filter=150", "The default local IP interface must have an assigned IP"},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.line);
        calls_.clear();
        const cmdDriverResultT result = Line(c.line);
        EXPECT_TRUE(has(result.text(CONSOLE), c.message)) << result.text(CONSOLE);
        EXPECT_EQ(result.walkResult, UTL_CMD_WALK_REPORTED);
        EXPECT_EQ(LogIntCount(), logInts);
        EXPECT_EQ(ipgIp_g.hwInterfaces, hardware);
        EXPECT_TRUE(calls_.empty());
    }
    EXPECT_EQ(Local(2), nullptr);
    EXPECT_EQ(Local(1)->filter, IP_FILTER_NONE);
    EXPECT_EQ(ipLocalLogIntGet()->address, 0u);
    EXPECT_EQ(ipLocalLogIntGet()->filter, IP_FILTER_NONE);
}

TEST_F(ipgLocalCmdTest, TheHostRouteAndSwitchEntryFollowTheAddress)
{
    const uint32_t hardware = ipgIp_g.hwInterfaces;
    EXPECT_TRUE(has(Run("add ip local=3 ipaddress=198.18.100.1 filter=150"), OK));
    ipLogIntT *local3 = Local(3);
    ASSERT_NE(local3, nullptr);
    EXPECT_EQ(local3->mask, HOST);
    EXPECT_EQ(local3->filter, 150u);
    EXPECT_EQ(local3->mibIfIndex, ipLocalLogIntGet()->mibIfIndex);
    const ipRouteT *route = HostRoute(LOCAL_A, 3);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->type, IP_ROUTE_DIRECT);
    EXPECT_EQ(route->metric1, 1u);
    EXPECT_EQ(Hardware(LOCAL_A), "I");
    EXPECT_EQ(ipgIp_g.hwInterfaces, hardware + 1);
    EXPECT_EQ(ipFilterUseUpdate(), 1u);

    // The same address again changes no route and no switch entry.
    calls_.clear();
    EXPECT_TRUE(has(Run("set ip local=3 ipaddress=198.18.100.1 policyfilter=6"), OK));
    EXPECT_EQ(HostRoute(LOCAL_A, 3), route);
    EXPECT_EQ(Hardware(LOCAL_A), "");
    EXPECT_EQ(local3->policyFilter, 6u);
    EXPECT_EQ(local3->filter, 150u);

    calls_.clear();
    EXPECT_TRUE(has(Run("set ip local=3 ipaddress=198.18.100.2"), OK));
    EXPECT_EQ(local3->address, LOCAL_B);
    EXPECT_EQ(HostRoute(LOCAL_A, 3), nullptr);
    EXPECT_NE(HostRoute(LOCAL_B, 3), nullptr);
    EXPECT_EQ(Hardware(LOCAL_A), "X");
    EXPECT_EQ(Hardware(LOCAL_B), "I");
    EXPECT_EQ(ipgIp_g.hwInterfaces, hardware + 1);
    EXPECT_NE(ipAddressIsOwn(LOCAL_B), 0u);
    EXPECT_EQ(ipAddressIsOwn(LOCAL_A), 0u);
    // The freed address may be taken again.
    EXPECT_TRUE(has(Run("add ip local=4 ipaddress=198.18.100.1"), OK));

    calls_.clear();
    const cmdDriverResultT deleted = Line("delete ip local=3");
    EXPECT_TRUE(has(deleted.text(CONSOLE), OK));
    EXPECT_EQ(Local(3), nullptr);
    EXPECT_EQ(HostRoute(LOCAL_B, 3), nullptr);
    EXPECT_EQ(Hardware(LOCAL_B), "X");
    EXPECT_EQ(ipgIp_g.hwInterfaces, hardware + 1);
    EXPECT_EQ(ipFilterUseUpdate(), 0u);

    // An absent local interface is told and the command counts as done.
    const cmdDriverResultT absent = Line("delete ip local=5");
    EXPECT_TRUE(has(absent.text(CONSOLE), "The local interface 5 does not exist"));
    EXPECT_NE(absent.walkResult, UTL_CMD_WALK_REPORTED);
}

TEST_F(ipgLocalCmdTest, TheDefaultLocalAddressIsAnotherInterfacesAndClearsWithItsFilters)
{
    EXPECT_TRUE(has(Run("set ip local ipaddress=198.18.2.1"), OK));
    ipLogIntT *local = ipLocalLogIntGet();
    EXPECT_EQ(local->address, VLAN2);
    EXPECT_EQ(local->referencedNumber, 0u);
    EXPECT_EQ(local->ipInt->index, IP_INT_LOCAL_INDEX);
    EXPECT_EQ(HostRoute(VLAN2, 0), nullptr);
    EXPECT_TRUE(calls_.empty());

    EXPECT_TRUE(has(Run("set ip local=default filter=150 priorityfilter=7"), OK));
    EXPECT_EQ(local->filter, 150u);
    EXPECT_EQ(local->priorityFilter, 7u);
    EXPECT_EQ(local->address, VLAN2);
    EXPECT_EQ(LocalLines(), std::vector<std::string>{"set ip local ip=198.18.2.1 fil=150 pri=7"});

    EXPECT_TRUE(has(Run("set ip local ipaddress=0.0.0.0"), OK));
    EXPECT_EQ(local->address, 0u);
    EXPECT_EQ(local->filter, IP_FILTER_NONE);
    EXPECT_EQ(local->policyFilter, IP_FILTER_NONE);
    EXPECT_EQ(local->priorityFilter, IP_FILTER_NONE);
    EXPECT_TRUE(LocalLines().empty());

    // A second logical interface of vlan1 names its number.
    VlanLogInt(1, 2, ipgAddr(198, 18, 3, 1), MASK24);
    EXPECT_TRUE(has(Run("set ip local ipaddress=198.18.3.1"), OK));
    EXPECT_EQ(local->referencedNumber, 2u);
}

TEST_F(ipgLocalCmdTest, ALocalInterfaceAServiceSendsFromIsNotDeleted)
{
    ASSERT_TRUE(has(Run("add ip local=1 ipaddress=198.18.100.1"), OK));
    ASSERT_TRUE(has(Run("add ip local=2 ipaddress=198.18.100.2"), OK));
    snmpSourceInterfaceSet(SNMP_VERSION_2C, 1);
    EXPECT_TRUE(has(Run("delete ip local=1"), "Local interface cannot be deleted, in use by another protocol"));
    EXPECT_NE(Local(1), nullptr);
    EXPECT_NE(HostRoute(LOCAL_A, 1), nullptr);
    EXPECT_TRUE(has(Run("delete ip local=2"), OK));
    snmpSourceInterfacesReset();

    // A syslog output sending from any local interface holds them all.
    ASSERT_TRUE(has(Run("add ip local=2 ipaddress=198.18.100.2"), OK));
    Run("create log output=4 destination=syslog server=198.18.1.10 local=2");
    EXPECT_TRUE(has(Run("delete ip local=1"), "Local interface cannot be deleted, in use by another protocol"));
    Run("destroy log output=4");
    EXPECT_TRUE(has(Run("delete ip local=1"), OK));
    EXPECT_EQ(Local(1), nullptr);
}

TEST_F(ipgLocalCmdTest, TheWrittenLinesRebuildTheSameLocalInterfaces)
{
    const std::vector<std::string> commands = {
        "add ip local=1 ipaddress=198.18.100.1 filter=150",
        "add ip local=2 ipaddress=198.18.100.2 policyfilter=6 priorityfilter=7",
        "set ip local ipaddress=198.18.1.1 filter=150",
    };
    for (const std::string &line : commands)
        ASSERT_TRUE(has(Run(line), OK)) << line;
    const std::vector<std::string> written = LocalLines();
    ASSERT_EQ(written, (std::vector<std::string>{
                           "set ip local ip=198.18.1.1 fil=150",
                           "add ip local=1 ip=198.18.100.1 fil=150",
                           "add ip local=2 ip=198.18.100.2 pol=6 pri=7",
                       }));

    ipRouteFlushAll();
    ipIntReset();
    calls_.clear();
    EXPECT_EQ(Local(1), nullptr);
    Scene();
    for (const std::string &line : written)
        EXPECT_TRUE(has(Run(line), OK)) << line;
    EXPECT_EQ(LocalLines(), written);
    EXPECT_NE(HostRoute(LOCAL_A, 1), nullptr);
    EXPECT_NE(HostRoute(LOCAL_B, 2), nullptr);
    EXPECT_EQ(Hardware(LOCAL_A), "I");
    EXPECT_EQ(Hardware(LOCAL_B), "I");
    EXPECT_EQ(Local(2)->priorityFilter, 7u);
    EXPECT_EQ(ipLocalLogIntGet()->address, VLAN1);
}

// An echo request from a host behind vlan1 to `destination`; the replies
// the router sent, taken.
std::vector<std::vector<uint8_t>> Echo(const ipLogIntT *arrival, uint32_t source, uint32_t destination)
{
    std::vector<uint8_t> datagram(28);
    ipHeaderBuild(datagram.data(), static_cast<uint32_t>(datagram.size()), 1, source, destination, 0, 64);
    datagram[10] = datagram[11] = 0;
    ipPut16(&datagram[10], ipChecksum(datagram.data(), 20));
    datagram[20] = 8;
    ipPut16(&datagram[22], ipChecksum(&datagram[20], 8));
    switchPktT *packet = ipPktNew(100);
    EXPECT_NE(packet, nullptr);
    if (packet == nullptr)
        return {};
    std::memcpy(packet->data, datagram.data(), datagram.size());
    packet->length = static_cast<uint16_t>(datagram.size());
    packet->totalLength = static_cast<uint32_t>(datagram.size());
    ipRxEnqueue(packet, arrival->ipInt->index, 3, IP_L2_UNICAST);
    ipRxQueueProcess();
    std::vector<std::vector<uint8_t>> sent;
    sent.swap(own_f);
    return sent;
}

// An echo request to a local interface's address is answered from that
// address.
TEST_F(ipgLocalCmdTest, AnEchoRequestToALocalAddressIsAnswered)
{
    ASSERT_TRUE(has(Run("add ip local=1 ipaddress=198.18.100.1"), OK));
    const std::vector<std::vector<uint8_t>> sent = Echo(vlan1_, H1, LOCAL_A);
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<uint8_t> &reply = sent[0];
    ASSERT_GE(reply.size(), 28u);
    EXPECT_EQ(reply[9], 1u);
    EXPECT_EQ(reply[20], 0u);
    EXPECT_EQ(ipGet32(&reply[12]), LOCAL_A);
    EXPECT_EQ(ipGet32(&reply[16]), H1);
}

// A local interface's traffic filter decides over the datagrams addressed
// to it, whichever interface they arrive on, for each datagram afresh.
TEST_F(ipgLocalCmdTest, ALocalInterfacesTrafficFilterDecidesOverItsDatagrams)
{
    constexpr uint32_t H2 = ipgAddr(198, 18, 1, 20);
    for (const char *line : {"add ip filter=151 source=198.18.1.10 smask=255.255.255.255 action=exclude protocol=icmp",
                             "add ip filter=151 source=0.0.0.0 action=include",
                             "add ip local=1 ipaddress=198.18.100.1 filter=151"})
        ASSERT_TRUE(has(Run(line), OK)) << line;
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(Echo(vlan1_, H1, LOCAL_A).empty());
        EXPECT_EQ(Echo(vlan1_, H2, LOCAL_A).size(), 1u);
    }
    // vlan1's own address is not behind local1's filter.
    EXPECT_EQ(Echo(vlan1_, H1, VLAN1).size(), 1u);
    EXPECT_TRUE(has(Run("set ip local=1 filter=none"), OK));
    EXPECT_EQ(Echo(vlan1_, H1, LOCAL_A).size(), 1u);
}

}  // namespace

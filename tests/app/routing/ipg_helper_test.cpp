// The UDP helper: its commands, the copies it makes of datagrams received on
// the receive path, its displays and configuration lines, and the output
// paths' handling of source 0.0.0.0 that its switch governs.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ip.h"
#include "ip_capture.h"
#include "ipg.h"
#include "ipg_fixture.h"
#include "ipgarp.h"
#include "ipghelp.h"
#include "ipgoutput.h"
#include "ipgpkt.h"
#include "ipgrx.h"
#include "mono.h"
#include "vlan.h"

namespace {

constexpr uint16_t CONSOLE = 16;
constexpr uint16_t CONFIG_HANDLE = 40;
constexpr uint32_t MASK24 = 0xFFFFFF00;
constexpr uint32_t OWN10 = ipgAddr(198, 18, 1, 1);
constexpr uint32_t OWN20 = ipgAddr(198, 18, 2, 1);
constexpr uint32_t OWN30 = ipgAddr(198, 18, 3, 1);
constexpr uint32_t H1 = ipgAddr(198, 18, 1, 10);
constexpr uint32_t H3 = ipgAddr(198, 18, 2, 10);
constexpr uint32_t H5 = ipgAddr(198, 18, 3, 10);
constexpr uint32_t FAR = ipgAddr(198, 18, 50, 10);  // behind a router on vlan10

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
std::string Cmd(const std::string &line) { return cmdDriverRun(line).text(CONSOLE); }

uint32_t Get16(const uint8_t *p) { return static_cast<uint32_t>(p[0] << 8 | p[1]); }
uint32_t Get32(const uint8_t *p) { return Get16(p) << 16 | Get16(p + 2); }

// A UDP datagram from `source` with 12 bytes of data, the UDP checksum set
// unless `checksum` is false.
std::vector<uint8_t> Datagram(uint32_t source, uint32_t destination, uint32_t port, uint32_t ttl = 64,
                              bool checksum = true, uint32_t dataLength = 12)
{
    std::vector<uint8_t> b(28 + dataLength);
    b[0] = 0x45;
    ipPut16(&b[2], static_cast<uint32_t>(b.size()));
    ipPut16(&b[4], 0x4321);
    b[8] = static_cast<uint8_t>(ttl);
    b[9] = 17;
    ipPut32(&b[12], source);
    ipPut32(&b[16], destination);
    ipPut16(&b[10], ipChecksum(b.data(), 20));
    ipPut16(&b[20], 1024);
    ipPut16(&b[22], port);
    ipPut16(&b[24], 8 + dataLength);
    for (uint32_t i = 0; i < dataLength; ++i)
        b[28 + i] = static_cast<uint8_t>('a' + i % 26);
    if (checksum) {
        const uint8_t pseudo[12] = {b[12], b[13], b[14], b[15], b[16], b[17], b[18], b[19], 0, 17, 0,
                                    static_cast<uint8_t>(8 + dataLength)};
        const auto sum = static_cast<uint16_t>(~ipChecksumAdd(ipChecksumAdd(0, pseudo, 12), &b[20], 8 + dataLength));
        ipPut16(&b[26], sum == 0 ? 0xFFFF : sum);
    }
    return b;
}

// The UDP checksum of a datagram is present and checks.
bool UdpChecks(const std::vector<uint8_t> &b)
{
    const uint32_t length = Get16(&b[24]);
    const uint8_t pseudo[12] = {b[12], b[13], b[14], b[15], b[16], b[17], b[18], b[19], 0, 17,
                                static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
    return Get16(&b[26]) != 0 && ipChecksumAdd(ipChecksumAdd(0, pseudo, 12), &b[20], length) == 0xFFFF;
}

struct LinkedT {
    std::vector<uint8_t> bytes;
    const ipLogIntT *logInt;
};
std::vector<LinkedT> linked_f;
void LinkSink(switchPktT *packet, const ipLogIntT *logInt, uint32_t)
{
    linked_f.push_back({std::vector<uint8_t>(packet->data, packet->data + packet->length), logInt});
    monoAppBufferChainFree(packet);
}

class ipgHelperTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        ipArpInit();
        vlanInit();
        for (uint32_t vid : {10u, 20u, 30u}) {
            vlanKeyT key{};
            std::snprintf(key.name, sizeof key.name, "v%u", vid);
            key.vid = vid;
            int32_t status = 1;
            vlanRecordT *vlan = vlanCreate(&key, 1, VLAN_TYPE_PORT, &status);
            ASSERT_NE(vlan, nullptr) << status;
            vlanListAdd(vlan);
            vlans_.push_back(vlan);
        }
        vlan10_ = VlanLogInt(10, 0, OWN10, MASK24);
        vlan20_ = VlanLogInt(20, 0, OWN20, MASK24);
        vlan30_ = VlanLogInt(30, 0, OWN30, MASK24);
        for (const ipLogIntT *logInt : {vlan10_, vlan20_, vlan30_})
            Route(logInt->address & MASK24, MASK24, 0, logInt, IP_PROTO_INTERFACE, 1, IP_ROUTE_DIRECT);
        Route(FAR & MASK24, MASK24, ipgAddr(198, 18, 1, 254), vlan10_, IP_PROTO_STATIC);
        linked_f.clear();
        ipLinkSinkSet(LinkSink);
        ipUdpSentTake();
        cmdDriverCollect();
    }
    void TearDown() override
    {
        ipLinkSinkSet(nullptr);
        ipgHelperPurge();
        ipArpReset();
        for (vlanRecordT *vlan : vlans_) {
            const vlanKeyT key = vlanKeyOf(vlan);
            vlanListFindRemove(&key);
            vlanDestroy(vlan);
        }
        ipgTest::TearDown();
    }
    // The datagram as the link layer hands it on to IP on the interface.
    static void Receive(const std::vector<uint8_t> &bytes, const ipLogIntT *on, uint32_t l2Class = IP_L2_BROADCAST)
    {
        switchPktT *packet = ipPktNew(100);
        ASSERT_NE(packet, nullptr);
        std::memcpy(packet->data, bytes.data(), bytes.size());
        packet->length = static_cast<uint16_t>(bytes.size());
        packet->totalLength = static_cast<uint32_t>(bytes.size());
        ipRxEnqueue(packet, on->ipInt->index, 3, l2Class);
        ipRxQueueProcess();
    }
    // The helper's configuration lines.
    static std::string Config()
    {
        ipgHelperConfigWrite(CONFIG_HANDLE);
        return cmdDriverCollect().text(CONFIG_HANDLE);
    }
    std::vector<vlanRecordT *> vlans_;
    ipLogIntT *vlan10_ = nullptr;
    ipLogIntT *vlan20_ = nullptr;
    ipLogIntT *vlan30_ = nullptr;
};

TEST_F(ipgHelperTest, AddRefusesMissingParametersUnknownInterfacesAndUnusableDestinations)
{
    struct CaseT {
        const char *line;
        const char *message;
    };
    const CaseT cases[] = {
        {"add ip helper port=tftp dest=198.18.2.10", "Must specify INTERFACE"},
        {"add ip helper int=vlan10 dest=198.18.2.10", "Must specify PORT"},
        {"add ip helper int=vlan10 port=tftp", "Must specify DESTINATION"},
        {"add ip helper int=vlan10-3 port=tftp dest=198.18.2.10", "Specified IP interface does not exist"},
        {"add ip helper int=vlan10 port=tftp dest=198.18.1.20", "Invalid IP address 198.18.1.20"},
        {"add ip helper int=vlan10 port=tftp dest=0.0.0.0", "Invalid IP address 0.0.0.0"},
        {"add ip helper int=vlan10 port=tftp dest=255.255.255.255", "Invalid IP address 255.255.255.255"},
        {"delete ip helper int=vlan10 port=tftp dest=198.18.2.10", "IP HELPER entry interface not found"},
    };
    for (const CaseT &c : cases)
        EXPECT_TRUE(Has(Cmd(c.line), c.message)) << c.line;
    EXPECT_EQ(Config(), "");
    EXPECT_TRUE(Has(Cmd("show ip helper"), "No interfaces active\r\n"));
}

TEST_F(ipgHelperTest, NetbiosAddsTwoPortsAndADuplicateDestinationStopsTheAdd)
{
    EXPECT_TRUE(Has(Cmd("add ip helper int=vlan10 port=netbios dest=198.18.2.10"), "IP HELPER entry successfully added"));
    EXPECT_TRUE(Has(Cmd("add ip helper int=vlan10 port=137 dest=198.18.2.10"), "Specified destination already exists"));
    EXPECT_EQ(Config(), "add ip helper port=137 int=vlan10 destination=198.18.2.10\r\n"
                        "add ip helper port=138 int=vlan10 destination=198.18.2.10\r\n");

    // Deleting goes port by port: 137 goes, 139 is not there and stops it.
    EXPECT_TRUE(Has(Cmd("delete ip helper int=vlan10 port=137 dest=198.18.2.10"), "IP HELPER entry successfully deleted"));
    EXPECT_TRUE(Has(Cmd("delete ip helper int=vlan10 port=netbios dest=198.18.2.10"), "IP HELPER entry port not found"));
    EXPECT_TRUE(Has(Cmd("delete ip helper int=vlan10 port=138 dest=198.18.2.11"), "IP HELPER entry destination not found"));
    EXPECT_EQ(Config(), "add ip helper port=138 int=vlan10 destination=198.18.2.10\r\n");
    EXPECT_TRUE(Has(Cmd("delete ip helper int=vlan10 port=nt dest=198.18.2.10"), "IP HELPER entry port not found"));
    EXPECT_TRUE(Has(Cmd("delete ip helper int=vlan10 port=138 dest=198.18.2.10"), "successfully deleted"));
    EXPECT_TRUE(Has(Cmd("show ip helper"), "No interfaces active\r\n"));
}

TEST_F(ipgHelperTest, OnePortRegistrationIsSharedWhileEnabledAndClosedWithTheLastDestination)
{
    const uint32_t before = ipUdpRegistrationCountGet();
    Cmd("add ip helper int=vlan10 port=tftp dest=198.18.2.10");
    Cmd("add ip helper int=vlan20 port=69 dest=198.18.3.10");
    EXPECT_EQ(ipUdpPortFind(69), nullptr) << "no registration while disabled";

    EXPECT_TRUE(Has(Cmd("enable ip helper"), "IP HELPER has been enabled"));
    EXPECT_TRUE(Has(Cmd("enable ip helper"), "IP HELPER is already enabled"));
    const ipUdpPortT *registration = ipUdpPortFind(69);
    ASSERT_NE(registration, nullptr);
    EXPECT_STREQ(registration->owner, "UDP FWD");
    EXPECT_EQ(registration->remotePort, 69u);
    EXPECT_EQ(registration->receive, ipgHelperForward);
    EXPECT_EQ(ipUdpRegistrationCountGet(), before + 1);

    // A third interface with the port, and a new port, while enabled.
    Cmd("add ip helper int=vlan30 port=tftp dest=198.18.2.10");
    Cmd("add ip helper int=vlan30 port=time dest=198.18.2.10");
    EXPECT_EQ(ipUdpRegistrationCountGet(), before + 2);
    EXPECT_EQ(ipUdpPortFind(69), registration);
    ASSERT_NE(ipUdpPortFind(37), nullptr);

    Cmd("delete ip helper int=vlan10 port=tftp dest=198.18.2.10");
    Cmd("delete ip helper int=vlan30 port=tftp dest=198.18.2.10");
    EXPECT_EQ(ipUdpPortFind(69), registration) << "vlan20 still has the port";
    Cmd("delete ip helper int=vlan20 port=tftp dest=198.18.3.10");
    EXPECT_EQ(ipUdpPortFind(69), nullptr);

    EXPECT_TRUE(Has(Cmd("disable ip helper"), "IP HELPER has been disabled"));
    EXPECT_TRUE(Has(Cmd("disable ip helper"), "IP HELPER is already disabled"));
    EXPECT_EQ(ipUdpPortFind(37), nullptr);
    EXPECT_EQ(ipUdpRegistrationCountGet(), before);
    EXPECT_EQ(Config(), "add ip helper port=37 int=vlan30 destination=198.18.2.10\r\n");
}

TEST_F(ipgHelperTest, ABroadcastGoesToEveryDestinationWithItsTtlLoweredAndBothChecksumsRight)
{
    Cmd("add ip helper int=vlan10 port=tftp dest=198.18.3.10");
    Cmd("add ip helper int=vlan10 port=tftp dest=198.18.2.10");
    Cmd("enable ip helper");
    for (const bool checksum : {true, false}) {
        const std::vector<uint8_t> data = Datagram(H1, IP_ADDRESS_BROADCAST, 69, 64, checksum);
        Receive(data, vlan10_);
        const std::vector<ipUdpSentT> sent = ipUdpSentTake();
        ASSERT_EQ(sent.size(), 2u);
        // Ascending by destination, each out of the interface of its subnet.
        EXPECT_EQ(sent[0].destination, H3);
        EXPECT_EQ(sent[1].destination, H5);
        for (const ipUdpSentT &copy : sent) {
            const std::vector<uint8_t> &b = copy.packet;
            EXPECT_EQ(Get32(&b[12]), H1) << "the source stays the host's";
            EXPECT_EQ(b[8], 63);
            EXPECT_EQ(ipChecksum(b.data(), 20), 0);
            EXPECT_TRUE(UdpChecks(b));
            EXPECT_EQ(std::vector<uint8_t>(b.begin() + 28, b.end()), std::vector<uint8_t>(data.begin() + 28, data.end()));
        }
        ASSERT_EQ(linked_f.size(), 2u);
        EXPECT_EQ(linked_f[0].logInt, vlan20_);
        EXPECT_EQ(linked_f[1].logInt, vlan30_);
        linked_f.clear();
    }
    // The port's registration holds the address the copies were sent from.
    EXPECT_EQ(ipUdpPortFind(69)->address, OWN30);
    const std::string counters = Cmd("show ip helper counter");
    EXPECT_TRUE(Has(counters, "  InPackets ............ 2\r\n")) << counters;
    EXPECT_TRUE(Has(counters, "    OutPackets ......... 4\r\n")) << counters;
}

TEST_F(ipgHelperTest, CopiesAreNotSentBackOutTheArrivalInterfaceNorWithoutARoute)
{
    Cmd("add ip helper int=vlan10 port=tftp dest=198.18.2.10");
    Cmd("add ip helper int=vlan10 port=tftp dest=198.18.50.10");
    Cmd("add ip helper int=vlan10 port=dns dest=198.18.60.10");
    Cmd("enable ip helper");
    Receive(Datagram(H1, IP_ADDRESS_BROADCAST, 69), vlan10_);
    std::vector<ipUdpSentT> sent = ipUdpSentTake();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].destination, H3) << "198.18.50.10 is reached through vlan10 itself";

    Receive(Datagram(H1, IP_ADDRESS_BROADCAST, 53), vlan10_);
    EXPECT_TRUE(ipUdpSentTake().empty());
    const std::string counters = Cmd("show ip helper counter");
    EXPECT_TRUE(Has(counters, "  InPackets ............ 2\r\n")) << counters;
    EXPECT_TRUE(Has(counters, "  InNoDestination ...... 1\r\n")) << counters;
}

// Fault: copies kept the TTL they arrived with, so two helpers naming each
// other (or a destination that is a directed broadcast) passed one
// broadcast round for ever.
TEST_F(ipgHelperTest, ADatagramAtItsLastHopOrToOurOwnBroadcastIsNeverCopied)
{
    Cmd("add ip helper int=vlan10 port=tftp dest=198.18.2.10");
    Cmd("add ip helper int=vlan10 port=dns dest=198.18.3.255");
    Cmd("enable ip helper");
    Receive(Datagram(H1, IP_ADDRESS_BROADCAST, 69, 2), vlan10_);
    std::vector<ipUdpSentT> sent = ipUdpSentTake();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].packet[8], 1);
    for (const uint32_t ttl : {1u, 0u}) {
        Receive(Datagram(H1, IP_ADDRESS_BROADCAST, 69, ttl), vlan10_);
        EXPECT_TRUE(ipUdpSentTake().empty()) << ttl;
    }
    Receive(Datagram(H1, IP_ADDRESS_BROADCAST, 53), vlan10_);
    EXPECT_TRUE(ipUdpSentTake().empty());
    EXPECT_EQ(linked_f.size(), 1u);

    // Longer than a reassembled datagram may be: not copied either.
    const std::vector<uint8_t> longer = Datagram(H1, IP_ADDRESS_BROADCAST, 69, 64, true, 1689 - 28);
    EXPECT_EQ(ipgHelperForward(longer.data(), vlan10_->ipInt->index, 0, nullptr), 0u);
    const std::vector<uint8_t> longest = Datagram(H1, IP_ADDRESS_BROADCAST, 69, 64, true, 1688 - 28);
    EXPECT_EQ(ipgHelperForward(longest.data(), vlan10_->ipInt->index, 0, nullptr), 1u);
    const std::string counters = Cmd("show ip helper counter");
    EXPECT_TRUE(Has(counters, "  InNoDestination ...... 4\r\n")) << counters;
}

TEST_F(ipgHelperTest, ADirectedBroadcastTheHelperPassedOnIsNotForwardedToo)
{
    vlan20_->directedBroadcast = 1;
    const std::vector<uint8_t> directed = Datagram(H1, ipgAddr(198, 18, 2, 255), 69);
    Receive(directed, vlan10_, IP_L2_UNICAST);
    ASSERT_EQ(linked_f.size(), 1u) << "forwarded as a directed broadcast";
    EXPECT_EQ(Get32(&linked_f[0].bytes[16]), ipgAddr(198, 18, 2, 255));
    linked_f.clear();

    Cmd("add ip helper int=vlan10 port=tftp dest=198.18.3.10");
    Cmd("enable ip helper");
    Receive(directed, vlan10_, IP_L2_UNICAST);
    ASSERT_EQ(linked_f.size(), 1u);
    EXPECT_EQ(Get32(&linked_f[0].bytes[16]), H5);
}

TEST_F(ipgHelperTest, TheDisplaysListNewestInterfaceFirstAndWrapLongDestinationLists)
{
    for (const char *host : {"13", "10", "14", "12", "11"})
        Cmd(std::string("add ip helper int=vlan10 port=netbios dest=198.18.2.") + host);
    Cmd("add ip helper int=vlan20 port=tftp dest=198.18.3.10");
    Cmd("enable ip helper");
    const std::string rule79(79, '-');
    const std::string destinations = "     Destination(s) ...... 198.18.2.10 198.18.2.11 198.18.2.12 198.18.2.13 \r\n"
                                     "                           198.18.2.14 \r\n";
    EXPECT_EQ(Cmd("show ip helper"), "\r\nIP HELPER Configuration\r\n\r\nStatus : Enabled\r\n" + rule79 + "\r\n" +
                                         "Interface : vlan20\r\n"
                                         "  UDP port : 69\r\n"
                                         "     Destination(s) ...... 198.18.3.10 \r\n"
                                         "\r\n"
                                         "Interface : vlan10\r\n"
                                         "  UDP port : 137\r\n" +
                                         destinations + "  UDP port : 138\r\n" + destinations + rule79 + "\r\n\r\n");
    const std::string rule40(40, '-');
    EXPECT_EQ(Cmd("show ip helper counter"), "\r\nIP HELPER Counters\r\n\r\n" + rule40 + "\r\n" +
                                                 "Interface : vlan20\r\n"
                                                 "  InPackets ............ 0\r\n"
                                                 "  InNoDestination ...... 0\r\n"
                                                 "  Port : 69\r\n"
                                                 "    OutPackets ......... 0\r\n"
                                                 "\r\n"
                                                 "Interface : vlan10\r\n"
                                                 "  InPackets ............ 0\r\n"
                                                 "  InNoDestination ...... 0\r\n"
                                                 "  Port : 137\r\n"
                                                 "    OutPackets ......... 0\r\n"
                                                 "  Port : 138\r\n"
                                                 "    OutPackets ......... 0\r\n" +
                                                 rule40 + "\r\n\r\n");
}

TEST_F(ipgHelperTest, TheConfigurationLinesRebuildTheSameHelper)
{
    Cmd("add ip helper int=vlan10 port=netbios dest=198.18.3.10");
    Cmd("add ip helper int=vlan10 port=netbios dest=198.18.2.10");
    Cmd("add ip helper int=vlan20 port=tftp dest=198.18.3.10");
    Cmd("enable ip helper");
    const std::string config = Config();
    const std::string shown = Cmd("show ip helper");
    EXPECT_EQ(config, "enable ip helper\r\n"
                      "add ip helper port=137 int=vlan10 destination=198.18.2.10\r\n"
                      "add ip helper port=137 int=vlan10 destination=198.18.3.10\r\n"
                      "add ip helper port=138 int=vlan10 destination=198.18.2.10\r\n"
                      "add ip helper port=138 int=vlan10 destination=198.18.3.10\r\n"
                      "add ip helper port=69 int=vlan20 destination=198.18.3.10\r\n");

    ipgHelperPurge();
    EXPECT_EQ(ipUdpPortFind(69), nullptr);
    EXPECT_EQ(Config(), "");
    for (size_t start = 0, end = config.find("\r\n"); end != std::string::npos;
         start = end + 2, end = config.find("\r\n", start))
        EXPECT_FALSE(Has(Cmd(config.substr(start, end - start)), "Error")) << config.substr(start, end - start);
    EXPECT_EQ(Config(), config);
    EXPECT_EQ(Cmd("show ip helper"), shown);
    EXPECT_NE(ipUdpPortFind(138), nullptr);
}

// The router's own datagrams from 0.0.0.0 leave only as limited broadcasts
// while the helper is off, both through IP output and at the link output.
TEST_F(ipgHelperTest, OwnDatagramsFromNoAddressLeaveOnlyAsLimitedBroadcastsWhileTheHelperIsOff)
{
    const auto own = [&](uint32_t destination) {
        const std::vector<uint8_t> b = Datagram(0, destination, 67);
        switchPktT *packet = ipPktFromData(b.data(), static_cast<uint32_t>(b.size()));
        ipPktInfo(packet)->txIpIndex = vlan20_->ipInt->index;
        ipPacketOutput(packet, destination);
    };
    constexpr uint32_t SUBNET_BROADCAST = ipgAddr(198, 18, 2, 255);
    const uint32_t localDiscards = ipLocalLogIntGet()->counters[IP_CNT_IN_DISCARDS];
    own(H3);
    own(SUBNET_BROADCAST);
    EXPECT_TRUE(linked_f.empty());
    EXPECT_EQ(ipLocalLogIntGet()->counters[IP_CNT_IN_DISCARDS], localDiscards + 2);
    own(IP_ADDRESS_BROADCAST);
    ASSERT_EQ(linked_f.size(), 1u);
    EXPECT_EQ(linked_f[0].logInt, vlan20_);

    // The link output on its own: a unicast from 0.0.0.0 is an output discard.
    const ipRouteT *route = ipRouteLookup(H3, IP_TOS_ANY, 0);
    ASSERT_NE(route, nullptr);
    const std::vector<uint8_t> b = Datagram(0, H3, 67);
    const uint32_t outDiscards = ipCounters_g.outDiscards;
    ipPacketSend(ipPktFromData(b.data(), static_cast<uint32_t>(b.size())), route, IP_KIND_UNICAST);
    EXPECT_EQ(ipCounters_g.outDiscards, outDiscards + 1);
    EXPECT_EQ(linked_f.size(), 1u);

    Cmd("enable ip helper");
    own(H3);
    own(SUBNET_BROADCAST);
    ipPacketSend(ipPktFromData(b.data(), static_cast<uint32_t>(b.size())), route, IP_KIND_UNICAST);
    EXPECT_EQ(linked_f.size(), 4u);
}

}  // namespace

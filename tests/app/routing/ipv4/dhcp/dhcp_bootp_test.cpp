// BOOTP requests (no DHCP message type) received on vlan10 with BOOTP
// enabled: the length check, a static entry's client answered at once, a
// new client answered once the probe of a permanent free address ends, the
// reply's vendor options and boot fields, and where the reply goes when a
// relay agent forwarded the request.
#include <string>
#include <vector>

#include "dhcp_fixture.h"
#include "ipgarp.h"

namespace {

constexpr utlPrintHandleT QUIET = 0x2000;
constexpr uint32_t RELAY = ipgAddr(198, 18, 60, 2);

std::vector<uint8_t> Text(const std::string &text)
{
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

class dhcpBootpTest : public dhcpTest {
protected:
    void SetUp() override
    {
        dhcpTest::SetUp();
        Policy("boot", DHCP_LEASE_INFINITE);
        range_ = Range("lan", "boot", Host(100), 8);
        FreeAll(range_);
        dhcpRangeGivenT given{};
        given.name = "lan";
        given.addressGiven = 1;
        given.address = Host(101);
        given.hardwareGiven = 1;
        std::copy(MAC_A.begin(), MAC_A.end(), given.hardwareAddress);
        ASSERT_EQ(dhcpCmdAddRange(QUIET, &given), 1u);
        Enable();
        dhcp_g.bootpEnabled = 1;
    }
    // A BOOTP request from MAC_A.
    static dhcpRequestT Request()
    {
        dhcpRequestT request;
        request.Mac(MAC_A);
        return request;
    }
    // The request received on vlan10 at port 1 with BOOTP enabled, its UDP
    // length `udpLength` (0: the message and the header); what left.
    std::vector<dhcpSentT> Process(dhcpRequestT request, uint32_t udpLength = 0)
    {
        request.udpLength = udpLength;
        Receive(request);
        return Sent();
    }

    // ARP's once-a-second timer until a probe's requests are used up.
    static void ProbesEnd()
    {
        for (int second = 0; second < 4; ++second)
            ipArpPendingTimer();
    }

    dhcpRangeT *range_ = nullptr;
};

// A BOOTP request needs 308 UDP bytes (a DHCP request 251).
TEST_F(dhcpBootpTest, TheRequestLengthIsChecked)
{
    DebugOn();
    dhcpRequestT request = Request();
    request.messageLength = 300;
    EXPECT_TRUE(Process(request, 307).empty());
    EXPECT_NE(DebugText().find("DHCP - BOOTP rejected, bad packet length 307\r\n"), std::string::npos);
    EXPECT_EQ(Process(request, 308).size(), 1u);
}

// The client of a static entry gets its address at once: the reply to its
// address (an ARP entry made for it), the entry's hardware identity, a
// 300-byte message, the counters.
TEST_F(dhcpBootpTest, AStaticEntrysClientIsAnsweredAtOnce)
{
    DebugOn();
    const std::vector<dhcpSentT> sent = Process(Request());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Op(), DHCP_OP_REPLY);
    EXPECT_EQ(sent[0].Yiaddr(), Host(101));
    EXPECT_EQ(sent[0].destination, Host(101));
    EXPECT_EQ(sent[0].sourcePort, DHCP_SERVER_PORT);
    EXPECT_EQ(sent[0].destinationPort, DHCP_CLIENT_PORT);
    EXPECT_EQ(sent[0].Chaddr(), MAC_A);
    EXPECT_EQ(sent[0].message[DHCP_OFF_HTYPE], 1u);
    EXPECT_EQ(sent[0].message[DHCP_OFF_HLEN], 6u);
    EXPECT_EQ(sent[0].message.size(), DHCP_REPLY_BOOTP_MIN);
    EXPECT_EQ(sent[0].Word(DHCP_OFF_COOKIE), DHCP_MAGIC_COOKIE);
    EXPECT_NE(DebugText().find("DHCP Send MSG - injected ARP (Ok)\r\n"), std::string::npos);
    const ipArpEntryT *arp = ipArpFind(Host(101), nullptr);
    ASSERT_NE(arp, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(arp->hwAddress, arp->hwAddress + 6),
              std::vector<uint8_t>(MAC_A.begin(), MAC_A.end()));
    const dhcpEntryT *entry = dhcpEntryFindByAddress(Host(101));
    EXPECT_EQ(entry->state, DHCP_STATE_IN_USE);
    EXPECT_EQ(entry->type, DHCP_TYPE_STATIC);
    EXPECT_EQ(range_->inBootp, 1u);
    EXPECT_EQ(range_->outBootp, 1u);
    EXPECT_EQ(dhcp_g.outBootp, 1u);
    EXPECT_EQ(dhcp_g.outMessages, 1u);
}

// A relayed request is answered through its relay agent, unless the
// client already holds the address; a relayed client gets no ARP entry.
TEST_F(dhcpBootpTest, ARelayedRequestIsAnsweredThroughTheRelayUnlessTheClientHoldsTheAddress)
{
    OtherVlan(60);
    struct caseT {
        const char *name;
        uint32_t giaddr;
        uint32_t ciaddr;
        uint32_t destination;
        uint16_t port;
    };
    const caseT cases[] = {
        {"relayed", RELAY, 0, RELAY, DHCP_SERVER_PORT},
        {"relayed, address held", RELAY, Host(101), Host(101), DHCP_CLIENT_PORT},
        {"relayed, another address", RELAY, Host(102), RELAY, DHCP_SERVER_PORT},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        dhcpRequestT request = Request();
        request.giaddr = c.giaddr;
        request.ciaddr = c.ciaddr;
        const std::vector<dhcpSentT> sent = Process(request);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].destination, c.destination);
        EXPECT_EQ(sent[0].destinationPort, c.port);
        EXPECT_EQ(sent[0].Giaddr(), c.giaddr);
        EXPECT_EQ(sent[0].Ciaddr(), c.ciaddr);
        EXPECT_EQ(sent[0].Yiaddr(), Host(101));
        EXPECT_EQ(ipArpFind(Host(101), nullptr), nullptr);
    }
}

// Vendor options: codes 1 to 49 of the policy chain in ascending order
// within 64 bytes from the cookie (one that does not fit is left out),
// never the lease; the boot fields come from the entry's own policy only.
TEST_F(dhcpBootpTest, VendorOptionsFit64BytesAndBootFieldsAreTheOwnPolicys)
{
    std::vector<uint8_t> routers;
    for (uint32_t n = 1; n <= 8; ++n)
        routers.insert(routers.end(), {198, 18, 50, static_cast<uint8_t>(n)});
    const std::vector<uint8_t> domain = Text(std::string(30, 'd'));
    const std::vector<uint8_t> name = Text("bootsrv");
    const std::vector<uint8_t> file = Text("pxelinux.0");
    const std::vector<dhcpOptionGivenT> options{
        {DHCP_OPT_SUBNET_MASK, 1, 4, 0xFFFFFF00, nullptr},
        {DHCP_OPT_ROUTER, 1, static_cast<uint32_t>(routers.size()), 0, routers.data()},
        {DHCP_OPT_DOMAIN_NAME, 1, static_cast<uint32_t>(domain.size()), 0, domain.data()},
        {DHCP_OPT_INTERFACE_MTU, 1, 4, 1500, nullptr},
        {DHCP_SLOT_SERVER, 1, 4, Host(5), nullptr},
        {DHCP_SLOT_SERVER_NAME, 1, static_cast<uint32_t>(name.size()), 0, name.data()},
        {DHCP_SLOT_FILE, 1, static_cast<uint32_t>(file.size()), 0, file.data()},
    };
    ASSERT_EQ(dhcpPolicyOptionsAdd(QUIET, "boot", options.data(), static_cast<uint32_t>(options.size())), 1u);
    std::vector<dhcpSentT> sent = Process(Request());
    ASSERT_EQ(sent.size(), 1u);
    // 4 + 6 (mask) + 34 (routers) = 44; the domain's 31 do not fit; 44 + 4 (MTU) = 48; the end option.
    EXPECT_EQ(sent[0].Codes(), (std::vector<uint8_t>{DHCP_OPT_SUBNET_MASK, DHCP_OPT_ROUTER, DHCP_OPT_INTERFACE_MTU,
                                                     DHCP_OPT_END}));
    EXPECT_EQ(sent[0].Value(DHCP_OPT_ROUTER), routers);
    EXPECT_EQ(sent[0].Siaddr(), Host(5));
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(sent[0].message.data() + DHCP_OFF_SNAME)), "bootsrv");
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(sent[0].message.data() + DHCP_OFF_FILE)), "pxelinux.0");

    // A policy that inherits them supplies the options but not the boot fields.
    ASSERT_EQ(dhcpPolicyCreate(QUIET, "child", 1, DHCP_LEASE_INFINITE, "boot"), 1u);
    dhcpEntryFindByAddress(Host(101))->policy = dhcpPolicyFind("child");
    sent = Process(Request());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Value(DHCP_OPT_ROUTER), routers);
    EXPECT_EQ(sent[0].Siaddr(), 0u);
    EXPECT_EQ(sent[0].message[DHCP_OFF_SNAME], 0u);
    EXPECT_EQ(sent[0].message[DHCP_OFF_FILE], 0u);
}

// A client without a binding gets the first free address of a range with
// an infinite lease, after the ARP probe of it went unanswered; while that
// probe runs, the client's repeated request gets no reply and no second
// probe. The binding never expires.
TEST_F(dhcpBootpTest, ANewClientIsAnsweredOnceTheProbeOfAPermanentAddressEnds)
{
    Policy("short", 3600);
    FreeAll(Range("dyn", "short", Host(120), 4));
    dhcpRequestT request = Request();
    request.Mac(MAC_B);
    EXPECT_TRUE(Process(request).empty());
    const dhcpEntryT *entry = dhcpEntryFindByAddress(Host(100));
    ASSERT_NE(entry->probe, nullptr);
    EXPECT_EQ(range_->inBootp, 1u);
    EXPECT_TRUE(Process(request).empty());
    EXPECT_EQ(range_->inBootp, 1u);
    ProbesEnd();
    const std::vector<dhcpSentT> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Yiaddr(), Host(100));
    EXPECT_EQ(sent[0].Chaddr(), MAC_B);
    EXPECT_EQ(sent[0].destination, Host(100));
    EXPECT_EQ(entry->state, DHCP_STATE_IN_USE);
    EXPECT_EQ(entry->probe, nullptr);
    EXPECT_FALSE(utlTimerIsRunning(&entry->timer));

    // Asked again, the client keeps its address at once.
    ASSERT_EQ(Process(request).size(), 1u);
    EXPECT_EQ(dhcpEntryFindByAddress(Host(100))->state, DHCP_STATE_IN_USE);
    EXPECT_EQ(dhcpEntryFindByAddress(Host(102))->state, DHCP_STATE_FREE);
}

}  // namespace

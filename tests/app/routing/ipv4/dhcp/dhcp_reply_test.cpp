// DHCP replies built for requests on vlan10: where each goes (broadcast,
// the client's new address through an ARP entry made for it, the relay
// agent), the options it carries in the client's order, the room they
// have, and the server identifier and policy of a reply without an entry.
#include <string>
#include <vector>

#include "dhcp_fixture.h"
#include "ip.h"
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

std::vector<uint8_t> Addresses(std::initializer_list<uint32_t> addresses)
{
    std::vector<uint8_t> bytes;
    for (const uint32_t address : addresses) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<uint8_t>(address >> shift));
    }
    return bytes;
}

// An option given with bytes (kept alive by the caller) or a number.
dhcpOptionGivenT Bytes(uint8_t code, const std::vector<uint8_t> &bytes)
{
    return {code, 1, static_cast<uint32_t>(bytes.size()), 0, bytes.data()};
}
dhcpOptionGivenT Number(uint8_t code, uint32_t number) { return {code, 1, 4, number, nullptr}; }

class dhcpReplyTest : public dhcpTest {
protected:
    void SetUp() override
    {
        dhcpTest::SetUp();
        Policy("base", 3600);
        range_ = Range("lan", "base", Host(100), 8);
        FreeAll(range_);
    }

    static void Options(const char *policy, const std::vector<dhcpOptionGivenT> &options)
    {
        ASSERT_EQ(dhcpPolicyOptionsAdd(QUIET, policy, options.data(), static_cast<uint32_t>(options.size())), 1u);
    }
    // The entry of the address, taken by the client of the request as an
    // offer would take it.
    static dhcpEntryT *Entry(uint32_t address, const dhcpRequestT &request)
    {
        dhcpEntryT *entry = dhcpEntryFindByAddress(address);
        if (entry == nullptr)
            return nullptr;
        entry->hardwareType = request.htype;
        entry->hardwareLength = request.hlen;
        std::copy(request.chaddr.begin(), request.chaddr.end(), entry->hardwareAddress);
        return entry;
    }
    // The reply of the type to the request, sent as the server sends it
    // for a request that arrived on vlan10 at port 1; what left.
    std::vector<dhcpSentT> Reply(const dhcpRequestT &request, dhcpEntryT *entry, uint8_t type, uint32_t lease = 0)
    {
        const std::vector<uint8_t> message = request.Bytes();
        dhcpReplySend(message.data(), static_cast<uint32_t>(message.size()) + 8, entry, Index(), 0, 1, lease, type);
        return Sent();
    }

    dhcpRangeT *range_ = nullptr;
};

// Where a reply goes: a broadcast out of the receiving interface when the
// client asks for one or is refused, its new address otherwise (an ARP
// entry for it made first from the request's hardware address), its own
// address when it has one, the relay agent's port 67 when relayed.
TEST_F(dhcpReplyTest, EachReplyGoesWhereItsClientCanHearIt)
{
    OtherVlan(60);
    struct caseT {
        const char *name;
        uint8_t type;
        uint16_t flags;
        uint32_t ciaddr;
        uint32_t giaddr;
        uint8_t htype;
        uint32_t destination;
        uint16_t port;
        uint16_t flagsSent;
        const char *debug;  // nullptr: no ARP line
    };
    const caseT cases[] = {
        {"broadcast flag", DHCP_OFFER, DHCP_FLAG_BROADCAST, 0, 0, 1, IP_ADDRESS_BROADCAST, DHCP_CLIENT_PORT,
         DHCP_FLAG_BROADCAST, nullptr},
        {"no broadcast flag", DHCP_OFFER, 0, 0, 0, 1, Host(100), DHCP_CLIENT_PORT, 0,
         "DHCP Send MSG - injected ARP for 198.18.50.100 (Ok)\r\n"},
        {"renewal", DHCP_ACK, 0, Host(100), 0, 1, Host(100), DHCP_CLIENT_PORT, 0,
         "DHCP Send MSG - injected ARP for 198.18.50.100 (Ok)\r\n"},
        {"offer to a client with an address", DHCP_OFFER, DHCP_FLAG_BROADCAST, Host(100), 0, 1, Host(100),
         DHCP_CLIENT_PORT, DHCP_FLAG_BROADCAST, "DHCP Send MSG - injected ARP for 198.18.50.100 (Ok)\r\n"},
        {"other hardware", DHCP_OFFER, 0, 0, 0, 6, Host(100), DHCP_CLIENT_PORT, 0,
         "DHCP Send MSG - no arp inject for hardware type 6, ip 198.18.50.100\r\n"},
        {"refused", DHCP_NAK, 0, Host(100), 0, 1, IP_ADDRESS_BROADCAST, DHCP_CLIENT_PORT, 0, nullptr},
        {"relayed", DHCP_ACK, 0, 0, RELAY, 1, RELAY, DHCP_SERVER_PORT, 0, nullptr},
        {"relayed refusal", DHCP_NAK, 0, 0, RELAY, 1, RELAY, DHCP_SERVER_PORT, DHCP_FLAG_BROADCAST, nullptr},
    };
    DebugOn();
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        ipArpDeleteByIpAddress(Host(100));
        DebugText();
        dhcpRequestT request = Message(DHCP_REQUEST);
        request.flags = c.flags;
        request.ciaddr = c.ciaddr;
        request.giaddr = c.giaddr;
        request.htype = c.htype;
        const std::vector<dhcpSentT> sent = Reply(request, Entry(Host(100), request), c.type, 3600);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].destination, c.destination);
        EXPECT_EQ(sent[0].sourcePort, DHCP_SERVER_PORT);
        EXPECT_EQ(sent[0].destinationPort, c.port);
        EXPECT_EQ(sent[0].Flags(), c.flagsSent);
        EXPECT_EQ(sent[0].Type(), c.type);
        EXPECT_EQ(sent[0].Ciaddr(), c.type == DHCP_OFFER ? 0 : c.ciaddr);
        if (c.giaddr == 0) {
            EXPECT_EQ(sent[0].ipIntIndex, Index());
            EXPECT_EQ(sent[0].nextHop, c.destination);
        }
        const std::string debug = DebugText();
        const ipArpEntryT *arp = ipArpFind(Host(100), nullptr);
        if (c.debug != nullptr) {
            EXPECT_NE(debug.find(c.debug), std::string::npos) << debug;
        } else {
            EXPECT_EQ(debug.find("arp"), std::string::npos) << debug;
            EXPECT_EQ(debug.find("ARP"), std::string::npos) << debug;
        }
        const bool injected = c.debug != nullptr && c.htype == 1;
        ASSERT_EQ(arp != nullptr, injected);
        if (injected) {
            EXPECT_EQ(std::vector<uint8_t>(arp->hwAddress, arp->hwAddress + 6),
                      std::vector<uint8_t>(MAC_A.begin(), MAC_A.end()));
            EXPECT_EQ(arp->port, 1u);
        }
    }
}

// The options: 53 and 54, the lease given (never the policy's), the
// client's parameter list in its order, then every other code the policy
// chain sets in ascending order; a code asked twice, one above 59 or one
// nobody sets adds nothing.
TEST_F(dhcpReplyTest, OptionsFollowTheClientsListThenAscendingCodes)
{
    const std::vector<uint8_t> routers = Addresses({Host(1)});
    const std::vector<uint8_t> baseDns = Addresses({Host(2)});
    const std::vector<uint8_t> ownDns = Addresses({Host(3), Host(4)});
    const std::vector<uint8_t> domain = Text("lan");
    Options("base", {Number(DHCP_OPT_SUBNET_MASK, 0xFFFFFF00), Bytes(DHCP_OPT_ROUTER, routers),
                     Bytes(DHCP_OPT_DNS, baseDns), Number(DHCP_OPT_INTERFACE_MTU, 1500)});
    ASSERT_EQ(dhcpPolicyCreate(QUIET, "child", 1, 7200, "base"), 1u);
    Options("child", {Bytes(DHCP_OPT_DNS, ownDns), Bytes(DHCP_OPT_DOMAIN_NAME, domain)});
    dhcpEntryT *entry = dhcpEntryFindByAddress(Host(101));
    entry->policy = dhcpPolicyFind("child");
    dhcpRequestT request = Message(DHCP_DISCOVER);
    request.Option(DHCP_OPT_PARAMETER_LIST, {DHCP_OPT_DNS, DHCP_OPT_ROUTER, 66, DHCP_OPT_DNS, 2, DHCP_OPT_LEASE_TIME});
    request.flags = DHCP_FLAG_BROADCAST;
    const std::vector<dhcpSentT> sent = Reply(request, Entry(Host(101), request), DHCP_OFFER, 600);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Codes(), (std::vector<uint8_t>{DHCP_OPT_MESSAGE_TYPE, DHCP_OPT_SERVER_ID, DHCP_OPT_LEASE_TIME,
                                                     DHCP_OPT_DNS, DHCP_OPT_ROUTER, DHCP_OPT_SUBNET_MASK,
                                                     DHCP_OPT_DOMAIN_NAME, DHCP_OPT_INTERFACE_MTU, DHCP_OPT_END}));
    EXPECT_EQ(sent[0].Value32(DHCP_OPT_SERVER_ID), OWN);
    EXPECT_EQ(sent[0].Value32(DHCP_OPT_LEASE_TIME), 600u);
    EXPECT_EQ(sent[0].Value(DHCP_OPT_DNS), ownDns);
    EXPECT_EQ(sent[0].Value(DHCP_OPT_ROUTER), routers);
    EXPECT_EQ(sent[0].Value32(DHCP_OPT_SUBNET_MASK), 0xFFFFFF00u);
    EXPECT_EQ(sent[0].Value(DHCP_OPT_DOMAIN_NAME), domain);
    EXPECT_EQ(sent[0].Value(DHCP_OPT_INTERFACE_MTU), (std::vector<uint8_t>{0x05, 0xDC}));
    EXPECT_EQ(sent[0].Yiaddr(), Host(101));
    EXPECT_EQ(sent[0].Ciaddr(), 0u);
    EXPECT_EQ(sent[0].Chaddr(), MAC_A);
    EXPECT_EQ(sent[0].message.size(), DHCP_REPLY_DHCP_MIN);
}

// The lease option is the server's: in an OFFER or ACK that grants one,
// never in the ACK of an INFORM or any NAK, and never from the policy.
// The NAK carries 53, 54 and the end option only.
TEST_F(dhcpReplyTest, TheLeaseOptionIsInGrantsOnlyAndANakCarriesNothingElse)
{
    const std::vector<uint8_t> routers = Addresses({Host(1)});
    Options("base", {Bytes(DHCP_OPT_ROUTER, routers)});
    struct caseT {
        const char *name;
        uint8_t type;
        bool entry;
        uint32_t lease;
        std::vector<uint8_t> codes;
    };
    const caseT cases[] = {
        {"offer", DHCP_OFFER, true, 3600, {53, 54, 51, 3, 255}},
        {"ack", DHCP_ACK, true, 120, {53, 54, 51, 3, 255}},
        {"inform ack", DHCP_ACK, false, 0, {53, 54, 3, 255}},
        {"nak", DHCP_NAK, true, 0, {53, 54, 255}},
        {"nak without entry", DHCP_NAK, false, 0, {53, 54, 255}},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        dhcpRequestT request = Message(c.entry ? DHCP_REQUEST : DHCP_INFORM);
        request.flags = DHCP_FLAG_BROADCAST;
        request.ciaddr = c.entry ? 0 : Host(102);
        request.Option(DHCP_OPT_PARAMETER_LIST, {DHCP_OPT_LEASE_TIME, DHCP_OPT_ROUTER});
        const std::vector<dhcpSentT> sent = Reply(request, c.entry ? Entry(Host(100), request) : nullptr, c.type,
                                                  c.lease);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].Codes(), c.codes);
        if (c.lease != 0) {
            EXPECT_EQ(sent[0].Value32(DHCP_OPT_LEASE_TIME), c.lease);
        }
        EXPECT_EQ(sent[0].Chaddr(), MAC_A);
    }
    EXPECT_EQ(range_->outOffer, 1u);
    EXPECT_EQ(range_->outAck, 1u);
    EXPECT_EQ(range_->outNak, 1u);
    EXPECT_EQ(range_->outDhcp, 3u);
    EXPECT_EQ(dhcp_g.outDhcp, 5u);
    EXPECT_EQ(dhcp_g.outMessages, 5u);
}

// 312 bytes from the cookie on: an option whose value does not fit is
// left out and a shorter one after it still goes in; when the options end
// exactly at 312 there is no room for the end option.
TEST_F(dhcpReplyTest, OptionsStopAt312BytesAndTheEndOptionNeedsRoom)
{
    const std::vector<uint8_t> host = Text(std::string(99, 'h'));    // 100 bytes: 19 + 102 = 121
    const std::vector<uint8_t> merit = Text(std::string(254, 'm'));  // 255 bytes: 121 + 255 does not fit
    Options("base", {Bytes(12, host), Bytes(14, merit)});
    struct caseT {
        uint32_t domainLength;  // with its NUL: 121 + 2 + length
        bool end;
    };
    bool first = true;
    for (const caseT c : {caseT{189, false}, caseT{188, true}}) {
        SCOPED_TRACE(c.domainLength);
        const std::vector<uint8_t> domain = Text(std::string(c.domainLength - 1, 'd'));
        const dhcpOptionGivenT given = Bytes(DHCP_OPT_DOMAIN_NAME, domain);
        const auto change = first ? dhcpPolicyOptionsAdd : dhcpPolicyOptionsSet;
        ASSERT_EQ(change(QUIET, "base", &given, 1), 1u);
        first = false;
        dhcpRequestT request = Message(DHCP_DISCOVER);
        request.flags = DHCP_FLAG_BROADCAST;
        const std::vector<dhcpSentT> sent = Reply(request, Entry(Host(100), request), DHCP_OFFER, 3600);
        ASSERT_EQ(sent.size(), 1u);
        std::vector<uint8_t> expected{53, 54, 51, 12, 15};
        if (c.end)
            expected.push_back(DHCP_OPT_END);
        EXPECT_EQ(sent[0].Codes(), expected);
        EXPECT_EQ(sent[0].OptionsLength(), DHCP_REPLY_OPTIONS_MAX);
        EXPECT_EQ(sent[0].message.size(), DHCP_REPLY_DHCP_MIN);
    }
}

// The server names itself by the receiving interface's address, else by
// the router's local address, else by the first address it has; with no
// address at all nothing is sent.
TEST_F(dhcpReplyTest, TheServerIdentifierFallsBackAndWithoutOneNothingIsSent)
{
    const ipLogIntT *bare = VlanLogInt(70, 0, 0, 0);
    EXPECT_EQ(dhcpServerIdGet(Index(), 0), OWN);
    EXPECT_EQ(dhcpServerIdGet(bare->ipInt->index, 0), OWN);
    ipLocalLogIntGet()->address = ipgAddr(198, 18, 200, 1);
    EXPECT_EQ(dhcpServerIdGet(bare->ipInt->index, 0), ipgAddr(198, 18, 200, 1));
    EXPECT_EQ(dhcpServerIdGet(Index(), 0), OWN);
    ipLocalLogIntGet()->address = 0;
    vlan10_->address = 0;
    EXPECT_EQ(dhcpServerIdGet(Index(), 0), 0u);
    dhcpRequestT request = Message(DHCP_DISCOVER);
    request.flags = DHCP_FLAG_BROADCAST;
    EXPECT_TRUE(Reply(request, Entry(Host(100), request), DHCP_OFFER, 3600).empty());
    vlan10_->address = OWN;
}

// A reply without an entry takes the policy of the client's own address
// when a range holds it, else that of the last address (in range name
// and address order) reached through the receiving interface; with none
// it is not sent.
TEST_F(dhcpReplyTest, AnInformsPolicyIsItsAddressesOrTheInterfacesLast)
{
    Policy("other", 3600);
    Policy("far", 3600);
    const std::vector<uint8_t> lanDomain = Text("lan");
    const std::vector<uint8_t> otherDomain = Text("other");
    Options("base", {Bytes(DHCP_OPT_DOMAIN_NAME, lanDomain)});
    Options("other", {Bytes(DHCP_OPT_DOMAIN_NAME, otherDomain)});
    FreeAll(Range("more", "other", Host(120), 4));
    OtherVlan(60);
    FreeAll(Range("far", "far", ipgAddr(198, 18, 60, 100), 4));
    EXPECT_EQ(dhcpInformPolicyFind(Host(101), Index()), dhcpPolicyFind("base"));
    EXPECT_EQ(dhcpInformPolicyFind(Host(20), Index()), dhcpPolicyFind("other"));
    const ipLogIntT *bare = OtherVlan(70);
    EXPECT_EQ(dhcpInformPolicyFind(ipgAddr(198, 18, 70, 5), bare->ipInt->index), nullptr);

    dhcpRequestT inform = Message(DHCP_INFORM);
    inform.ciaddr = Host(101);
    std::vector<dhcpSentT> sent = Reply(inform, nullptr, DHCP_ACK);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].destination, Host(101));
    EXPECT_EQ(sent[0].Value(DHCP_OPT_DOMAIN_NAME), lanDomain);
    EXPECT_EQ(sent[0].Yiaddr(), 0u);
    EXPECT_EQ(sent[0].Ciaddr(), Host(101));

    DebugOn();
    const std::vector<uint8_t> message = inform.Bytes();
    dhcpReplySend(message.data(), static_cast<uint32_t>(message.size()) + 8, nullptr, bare->ipInt->index, 0, 1, 0,
                  DHCP_ACK);
    EXPECT_TRUE(Sent().empty());
    EXPECT_NE(DebugText().find("DHCP Send MSG - aborted, no policy\r\n"), std::string::npos);
}

// The same destinations through the server: a static entry's client is
// offered its address at once, by broadcast or by unicast after the ARP
// entry; a relayed REQUEST is acknowledged to the relay's port 67, and
// refused there with the broadcast flag when the range is not the relay's.
TEST_F(dhcpReplyTest, TheServersRepliesReachDirectAndRelayedClients)
{
    const ipLogIntT *vlan60 = OtherVlan(60);
    FreeAll(Range("far", "base", ipgAddr(198, 18, 70, 100), 8, DHCP_PROBE_ICMP, RELAY));
    const auto staticAdd = [](const char *range, uint32_t address, const dhcpMacT &mac) {
        dhcpRangeGivenT given{};
        given.name = range;
        given.addressGiven = 1;
        given.address = address;
        given.hardwareGiven = 1;
        std::copy(mac.begin(), mac.end(), given.hardwareAddress);
        ASSERT_EQ(dhcpCmdAddRange(QUIET, &given), 1u);
    };
    staticAdd("lan", Host(101), MAC_A);
    staticAdd("far", ipgAddr(198, 18, 70, 101), MAC_B);
    Enable();
    DebugOn();

    dhcpRequestT discover = Message(DHCP_DISCOVER);
    discover.flags = DHCP_FLAG_BROADCAST;
    Receive(discover);
    std::vector<dhcpSentT> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Type(), DHCP_OFFER);
    EXPECT_EQ(sent[0].destination, IP_ADDRESS_BROADCAST);
    EXPECT_EQ(sent[0].ipIntIndex, Index());
    EXPECT_EQ(sent[0].Yiaddr(), Host(101));

    discover.flags = 0;
    DebugText();
    Receive(discover);
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].destination, Host(101));
    EXPECT_EQ(sent[0].nextHop, Host(101));
    EXPECT_NE(DebugText().find("DHCP Send MSG - injected ARP for 198.18.50.101 (Ok)\r\n"), std::string::npos);
    ASSERT_NE(ipArpFind(Host(101), nullptr), nullptr);

    dhcpRequestT request = Message(DHCP_REQUEST, MAC_B);
    request.giaddr = RELAY;
    request.Address(DHCP_OPT_SERVER_ID, ipgAddr(198, 18, 60, 1)).Address(DHCP_OPT_REQUESTED_ADDRESS,
                                                                         ipgAddr(198, 18, 70, 101));
    Receive(request, 2, vlan60->ipInt->index);
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Type(), DHCP_ACK);
    EXPECT_EQ(sent[0].destination, RELAY);
    EXPECT_EQ(sent[0].destinationPort, DHCP_SERVER_PORT);
    EXPECT_EQ(sent[0].Flags(), 0u);

    request = Message(DHCP_REQUEST, MAC_A);
    request.giaddr = RELAY;
    request.Address(DHCP_OPT_SERVER_ID, OWN).Address(DHCP_OPT_REQUESTED_ADDRESS, Host(101));
    Receive(request);
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Type(), DHCP_NAK);
    EXPECT_EQ(sent[0].destination, RELAY);
    EXPECT_EQ(sent[0].destinationPort, DHCP_SERVER_PORT);
    EXPECT_EQ(sent[0].Flags(), DHCP_FLAG_BROADCAST);
}

}  // namespace

// REQUEST, DECLINE and RELEASE: what a client may bind, and how addresses
// come back.
#include "dhcp_fixture.h"

namespace {

class dhcpRequestTest : public dhcpTest {
protected:
    // The replies sent since the last take, by type.
    static std::vector<uint8_t> Types()
    {
        std::vector<uint8_t> types;
        for (const dhcpSentT &sent : Sent())
            types.push_back(sent.Type());
        return types;
    }
    // A client of vlan10 holding an offer of the address (the probe done).
    void Offered(const dhcpMacT &mac, uint32_t expected)
    {
        Receive(Message(DHCP_DISCOVER, mac));
        Seconds(PROBE_SECONDS + 1);
        const std::vector<dhcpSentT> sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        ASSERT_EQ(sent[0].Yiaddr(), expected);
    }
    static const dhcpEntryT *At(uint32_t n) { return dhcpEntryFindByAddress(Host(n)); }
};

using types_t = std::vector<uint8_t>;

TEST_F(dhcpRequestTest, SelectingBindsTheOfferedAddress)
{
    dhcpRangeT *lan = Lan();
    Offered(MAC_A, Host(100));
    Receive(Selecting(MAC_A, Host(100)));
    const std::vector<dhcpSentT> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Type(), DHCP_ACK);
    EXPECT_EQ(sent[0].Yiaddr(), Host(100));
    const dhcpEntryT *entry = At(100);
    EXPECT_EQ(entry->state, DHCP_STATE_IN_USE);
    EXPECT_EQ(entry->probe, nullptr);
    EXPECT_EQ(entry->leaseTime, 3600u);
    EXPECT_EQ(entry->inClientHash, 1u);
    EXPECT_EQ(utlTimerRemainingGet(&entry->timer), 3600u);
    EXPECT_EQ(lan->inRequest, 1u);
    EXPECT_EQ(utlListCountGet(lan->freeEntries), 7u);
    // The binding ends with its lease.
    Seconds(3600);
    EXPECT_EQ(entry->state, DHCP_STATE_RECLAIMING);
}

TEST_F(dhcpRequestTest, RefusalsAndSilences)
{
    struct caseT {
        const char *name;
        dhcpRequestT request;
        types_t replies;
        const char *line;
    };
    Lan();
    Offered(MAC_A, Host(100));
    dhcpRequestT otherServer = Message(DHCP_REQUEST, MAC_A);
    otherServer.Address(DHCP_OPT_SERVER_ID, ipgAddr(198, 18, 50, 2)).Address(DHCP_OPT_REQUESTED_ADDRESS, Host(100));
    dhcpRequestT selectingNoAddress = Message(DHCP_REQUEST, MAC_A);
    selectingNoAddress.Address(DHCP_OPT_SERVER_ID, OWN);
    dhcpRequestT unknownClient = Selecting(MAC_B, Host(100));
    dhcpRequestT unknownAddress = Selecting(MAC_A, ipgAddr(198, 18, 50, 20));
    const caseT cases[] = {
        {"another server", otherServer, {}, "DHCP Process RQST - ignored  - serverId mismatch"},
        {"wrong combination", selectingNoAddress, {DHCP_NAK},
         "DHCP process RQST - sending NAK - invalid parameter combination\r\n"},
        {"unknown client", unknownClient, {}, "DHCP REQUEST ignored for unknown client 02000000000b gw 0.0.0.0\r\n"},
        {"unknown address", unknownAddress, {DHCP_NAK},
         "DHCP Process RQST - sending NAK - request for unknown IP address 198.18.50.20\r\n"},
    };
    DebugOn();
    for (const caseT &c : cases) {
        Receive(c.request);
        EXPECT_EQ(Types(), c.replies) << c.name;
        const std::string text = DebugText();
        EXPECT_NE(text.find(c.line), std::string::npos) << c.name << "\n" << text;
    }
    // None of them took the offer away.
    Receive(Selecting(MAC_A, Host(100)));
    EXPECT_EQ(Types(), types_t{DHCP_ACK});
}

TEST_F(dhcpRequestTest, InitRebootForAnAddressNotHeldIsNakedAndTheAddressProbed)
{
    Lan();
    ASSERT_EQ(Lease(MAC_A), Host(100));
    dhcpRequestT reboot = Message(DHCP_REQUEST, MAC_A);
    reboot.Address(DHCP_OPT_REQUESTED_ADDRESS, Host(105));
    const uint32_t echoes = EchoRequests(Host(105));
    Receive(reboot);
    EXPECT_EQ(Types(), types_t{DHCP_NAK});
    EXPECT_EQ(At(105)->state, DHCP_STATE_RECLAIMING);
    EXPECT_GT(EchoRequests(Host(105)), echoes);
    EXPECT_EQ(At(100)->state, DHCP_STATE_IN_USE);  // the client's own binding stays
    // Its own address is ACKed.
    reboot.options.clear();
    reboot.Type(DHCP_REQUEST).Address(DHCP_OPT_REQUESTED_ADDRESS, Host(100));
    Receive(reboot);
    EXPECT_EQ(Types(), types_t{DHCP_ACK});
}

TEST_F(dhcpRequestTest, RequestForAReclaimingAddressGetsNoAnswer)
{
    dhcpRangeT *lan = Lan();
    Offered(MAC_A, Host(100));
    dhcpEntryT *reclaiming = dhcpEntryFindByAddress(Host(107));
    dhcpEntryListRemove(lan->freeEntries, reclaiming);
    reclaiming->state = DHCP_STATE_RECLAIMING;
    dhcpEntryListPut(lan->reclaimEntries, reclaiming);
    DebugOn();
    Receive(Selecting(MAC_A, Host(107)));
    EXPECT_TRUE(Sent().empty());
    EXPECT_NE(DebugText().find("DHCP process RQST - ignoring request - Req IP in reclaim state\r\n"),
              std::string::npos);
}

TEST_F(dhcpRequestTest, RenewalLeaseIsKeptWithinBounds)
{
    struct {
        std::vector<uint8_t> option;
        uint32_t lease;
    } const cases[] = {
        {{}, 3600},
        {{0, 0, 0, 1}, 2},
        {{0, 0, 0, 0}, 2},
        {{0, 0, 0x02, 0x58}, 600},
        {{0, 0, 0x1C, 0x20}, 3600},
    };
    Lan();
    ASSERT_EQ(Lease(MAC_A), Host(100));
    for (const auto &c : cases) {
        dhcpRequestT renew = Message(DHCP_REQUEST, MAC_A);
        renew.ciaddr = renew.source = Host(100);
        renew.destination = OWN;
        if (!c.option.empty())
            renew.Option(DHCP_OPT_LEASE_TIME, c.option);
        Receive(renew);
        const std::vector<dhcpSentT> sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].Type(), DHCP_ACK);
        EXPECT_EQ(sent[0].Value32(DHCP_OPT_LEASE_TIME), c.lease);
        EXPECT_EQ(At(100)->leaseTime, c.lease);
        EXPECT_EQ(sent[0].destination, Host(100));  // unicast to ciaddr
    }
}

TEST_F(dhcpRequestTest, RelayedRequestMustComeThroughTheRangesGateway)
{
    Lan();
    ASSERT_EQ(Lease(MAC_A), Host(100));
    dhcpRequestT relayed = Message(DHCP_REQUEST, MAC_A);
    relayed.Address(DHCP_OPT_REQUESTED_ADDRESS, Host(100));
    relayed.giaddr = Host(254);
    DebugOn();
    Receive(relayed);
    EXPECT_EQ(Types(), types_t{DHCP_NAK});
    EXPECT_NE(DebugText().find("DHCP Process RQST - entry 198.18.50.100 expects gateway 0.0.0.0 packet gateway "
                               "198.18.50.254\r\n"),
              std::string::npos);
}

TEST_F(dhcpRequestTest, ReleaseNamingAnotherClientsAddressReleasesTheSendersOwn)
{
    dhcpRangeT *lan = Lan();
    ASSERT_EQ(Lease(MAC_A), Host(100));
    ASSERT_EQ(Lease(MAC_B), Host(101));
    dhcpRequestT release = Message(DHCP_RELEASE, MAC_B);
    release.ciaddr = Host(100);
    Receive(release);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(At(100)->state, DHCP_STATE_IN_USE);
    EXPECT_EQ(At(101)->state, DHCP_STATE_FREE);
    EXPECT_EQ(At(101)->clientIdLength, 0u);
    EXPECT_EQ(At(101)->inClientHash, 0u);
    EXPECT_EQ(lan->inRelease, 2u);  // the misnamed entry's range counts it too
    // A release of an address that is not in use changes nothing.
    Receive(release);
    EXPECT_EQ(At(100)->state, DHCP_STATE_IN_USE);
}

TEST_F(dhcpRequestTest, DeclinePutsADynamicAddressToReclaimingAndLeavesAStaticOneInUse)
{
    dhcpRangeT *lan = Lan();
    ASSERT_EQ(Lease(MAC_A), Host(100));
    dhcpRequestT decline = Message(DHCP_DECLINE, MAC_A);
    decline.Address(DHCP_OPT_REQUESTED_ADDRESS, Host(100));
    Receive(decline);
    EXPECT_TRUE(Sent().empty());
    const dhcpEntryT *entry = At(100);
    EXPECT_EQ(entry->state, DHCP_STATE_RECLAIMING);
    EXPECT_EQ(entry->clientIdLength, 0u);
    EXPECT_EQ(entry->inClientHash, 0u);
    EXPECT_EQ(lan->inDecline, 1u);
    EXPECT_EQ(lan->reclaimRunning, 1u);  // probed before it is offered again

    dhcpRangeGivenT fixed{};
    fixed.name = "lan";
    fixed.addressGiven = 1;
    fixed.address = Host(106);
    fixed.hardwareGiven = 1;
    std::copy(MAC_B.begin(), MAC_B.end(), fixed.hardwareAddress);
    ASSERT_EQ(dhcpCmdAddRange(0x2000, &fixed), 1u);
    dhcpRequestT staticDecline = Message(DHCP_DECLINE, MAC_B);
    staticDecline.Address(DHCP_OPT_REQUESTED_ADDRESS, Host(106));
    Receive(staticDecline);
    EXPECT_EQ(At(106)->state, DHCP_STATE_IN_USE);
    EXPECT_EQ(At(106)->type, DHCP_TYPE_STATIC);
    // A decline from a client the address is not bound to is ignored.
    ASSERT_EQ(Lease(MAC_A), Host(101));
    dhcpRequestT stranger = Message(DHCP_DECLINE, MAC_B);
    stranger.Address(DHCP_OPT_REQUESTED_ADDRESS, Host(101));
    Receive(stranger);
    EXPECT_EQ(At(101)->state, DHCP_STATE_IN_USE);
}

}  // namespace

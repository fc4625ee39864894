// The relay's receive path: the length, op and hops checks, requests
// relayed to each destination, replies delivered to the client, and the
// replies accepted only from the relay's destinations.
#include <functional>
#include <string>

#include "bootp_fixture.h"
#include "ip.h"
#include "ipgarp.h"
#include "ipgbytes.h"
#include "ipgpkt.h"
#include "ipgpktinfo.h"
#include "ipgrx.h"
#include "mono.h"

namespace {

class bootpRelayTest : public bootpTest {};

const dhcpSentT *SentTo(const std::vector<dhcpSentT> &sent, uint32_t destination)
{
    for (const dhcpSentT &one : sent) {
        if (one.destination == destination)
            return &one;
    }
    return nullptr;
}

TEST_F(bootpRelayTest, LengthOpAndHopsDecideWhatIsRelayed)
{
    struct caseT {
        const char *name;
        std::function<dhcpRequestT()> message;
        bool relayed;
    };
    const auto bootp = [](uint32_t length) {
        dhcpRequestT request = Request();
        request.options.clear();
        request.end = false;
        request.messageLength = length;
        return request;
    };
    const auto hops = [](dhcpRequestT message, uint8_t count) {
        message.hops = count;
        return message;
    };
    const caseT cases[] = {
        {"BOOTP request of 299 bytes", [&] { return bootp(299); }, false},
        {"BOOTP request of 300 bytes", [&] { return bootp(300); }, true},
        {"DHCP request of 243 bytes",
         [] {
             dhcpRequestT request = Request();
             request.end = false;
             request.messageLength = 243;
             return request;
         },
         true},
        {"request with hops at the limit", [&] { return hops(Request(), 4); }, true},
        {"request with hops past the limit", [&] { return hops(Request(), 5); }, false},
        {"reply with hops at the limit", [&] { return hops(Reply(), 4); }, true},
        {"reply with hops past the limit", [&] { return hops(Reply(), 5); }, false},
        {"message of op 3",
         [] {
             dhcpRequestT request = Request();
             request.op = 3;
             return request;
         },
         false},
    };
    for (const caseT &one : cases) {
        SCOPED_TRACE(one.name);
        bootp_g.counters = bootpCountersT{};
        const dhcpRequestT message = one.message();
        Relay(message);
        const std::vector<dhcpSentT> sent = Sent();
        const bool request = message.op == DHCP_OP_REQUEST;
        EXPECT_EQ(Counters().inPackets, 1u);
        EXPECT_EQ(Counters().inRejects, one.relayed ? 0u : 1u);
        EXPECT_EQ(Counters().inRequests, request && one.relayed ? 1u : 0u);
        EXPECT_EQ(Counters().inReplies, !request && one.relayed ? 1u : 0u);
        ASSERT_EQ(sent.size(), one.relayed ? (request ? 2u : 1u) : 0u);
        EXPECT_EQ(Counters().outPackets, sent.size());
        if (one.relayed) {
            EXPECT_EQ(sent[0].message.size(), message.Bytes().size());
            EXPECT_EQ(sent[0].message[DHCP_OFF_HOPS], request ? message.hops + 1 : message.hops);
        }
    }
}

TEST_F(bootpRelayTest, AUdpLengthPastWhatArrivedIsDropped)
{
    // The UDP length says 400 bytes of message, 300 arrived: an exact-size
    // copy, so that a read past it would be seen.
    std::vector<uint8_t> datagram = dhcpDatagram(Request());
    ipPut16(datagram.data() + 20 + 4, 8 + 400);
    const std::vector<uint8_t> exact(datagram);
    ASSERT_EQ(exact.size(), 20u + 8u + 300u);
    bootpRelayReceive(exact.data(), Index(), 0, nullptr);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Counters().inPackets, 1u);
    EXPECT_EQ(Counters().inRejects, 1u);
    EXPECT_EQ(Counters().inRequests, 0u);
}

TEST_F(bootpRelayTest, WithoutAFreeBufferAMessageIsCountedByItsOpAndDropped)
{
    for (const dhcpRequestT &message : {Request(), Reply()}) {
        SCOPED_TRACE(message.op);
        bootp_g.counters = bootpCountersT{};
        const std::vector<uint8_t> datagram = dhcpDatagram(message);
        std::vector<void *> held;
        while (void *buffer = monoAppBufferTryGet())
            held.push_back(buffer);
        bootpRelayReceive(datagram.data(), Index(), 0, nullptr);
        for (void *buffer : held)
            monoAppBufferFree(buffer);
        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(Counters().inPackets, 1u);
        EXPECT_EQ(Counters().inRequests, message.op == DHCP_OP_REQUEST ? 1u : 0u);
        EXPECT_EQ(Counters().inReplies, message.op == DHCP_OP_REPLY ? 1u : 0u);
        EXPECT_EQ(Counters().inRejects, 1u);
    }
}

TEST_F(bootpRelayTest, ARequestGoesToEachDestinationFromTheClientPort)
{
    ASSERT_EQ(bootpRelayDestAdd(Host(9)), BOOTP_OK);  // on the client network: it heard the broadcast
    dhcpRequestT request = Request();
    request.hops = 1;
    Relay(request);
    const std::vector<dhcpSentT> sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(SentTo(sent, Host(9)), nullptr);
    for (const uint32_t destination : {SERVER, FAR}) {
        SCOPED_TRACE(destination);
        const dhcpSentT *one = SentTo(sent, destination);
        ASSERT_NE(one, nullptr);
        EXPECT_EQ(one->sourcePort, DHCP_CLIENT_PORT);
        EXPECT_EQ(one->destinationPort, DHCP_SERVER_PORT);
        EXPECT_EQ(one->source, OWN20);
        EXPECT_EQ(one->ipIntIndex, Vlan20()->ipInt->index);
        EXPECT_EQ(one->nextHop, destination == FAR ? FAR_ROUTER : SERVER);
        EXPECT_EQ(one->Giaddr(), OWN);
        EXPECT_EQ(one->message[DHCP_OFF_HOPS], 2u);
        EXPECT_EQ(one->Chaddr(), MAC_A);
        EXPECT_EQ(one->Type(), DHCP_DISCOVER);
    }
    EXPECT_EQ(Counters().outPackets, 2u);
    EXPECT_EQ(Counters().inRequests, 1u);

    // One that came through another relay keeps that relay's giaddr.
    request.giaddr = ipgAddr(198, 18, 77, 1);
    Relay(request);
    for (const dhcpSentT &one : Sent())
        EXPECT_EQ(one.Giaddr(), ipgAddr(198, 18, 77, 1));
}

TEST_F(bootpRelayTest, ABroadcastOrOwnDestinationIsSkippedAndTheOthersStillServed)
{
    struct caseT {
        const char *name;
        uint32_t destination;
    };
    const caseT cases[] = {
        {"the limited broadcast", IP_ADDRESS_BROADCAST},
        {"the switch's address on vlan20", OWN20},
    };
    for (const caseT &one : cases) {
        SCOPED_TRACE(one.name);
        // The skipped destination stands in the slot before FAR's.
        ASSERT_EQ(bootpRelayDestDelete(FAR), BOOTP_OK);
        ASSERT_EQ(bootpRelayDestAdd(one.destination), BOOTP_OK);
        ASSERT_EQ(bootpRelayDestAdd(FAR), BOOTP_OK);
        bootp_g.counters = bootpCountersT{};
        Relay(Request());
        ipRxQueueProcess();  // a copy to the switch itself would come back here
        const std::vector<dhcpSentT> sent = Sent();
        EXPECT_EQ(sent.size(), 2u);
        EXPECT_NE(SentTo(sent, SERVER), nullptr);
        EXPECT_NE(SentTo(sent, FAR), nullptr);
        EXPECT_EQ(Counters().outPackets, 2u);
        EXPECT_EQ(Counters().inPackets, 1u);
        ASSERT_EQ(bootpRelayDestDelete(one.destination), BOOTP_OK);
    }
}

TEST_F(bootpRelayTest, ARequestReachesTheRelayThroughPort67)
{
    const ipUdpPortT *port = ipUdpPortFind(DHCP_SERVER_PORT);
    ASSERT_NE(port, nullptr);
    EXPECT_STREQ(port->owner, "BOOTP");
    ReceiveThroughIp(Request(), 2);
    EXPECT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Counters().inRequests, 1u);
}

TEST_F(bootpRelayTest, AReplyIsBroadcastOrSentToTheClientsNewAddress)
{
    Relay(Reply(0x8000));
    std::vector<dhcpSentT> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].destination, IP_ADDRESS_BROADCAST);
    EXPECT_EQ(sent[0].ipIntIndex, Index());
    EXPECT_EQ(sent[0].sourcePort, DHCP_SERVER_PORT);
    EXPECT_EQ(sent[0].destinationPort, DHCP_CLIENT_PORT);
    EXPECT_EQ(sent[0].Yiaddr(), CLIENT_ADDRESS);
    uint8_t bucket = 0;
    EXPECT_EQ(ipArpFind(CLIENT_ADDRESS, &bucket), nullptr);

    // The client cannot answer ARP yet: the relay makes its entry.
    Relay(Reply());
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].destination, CLIENT_ADDRESS);
    EXPECT_EQ(sent[0].nextHop, CLIENT_ADDRESS);
    EXPECT_EQ(sent[0].source, OWN);
    EXPECT_EQ(sent[0].sourcePort, DHCP_SERVER_PORT);
    EXPECT_EQ(sent[0].destinationPort, DHCP_CLIENT_PORT);
    const ipArpEntryT *entry = ipArpFind(CLIENT_ADDRESS, &bucket);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(std::equal(MAC_A.begin(), MAC_A.end(), entry->hwAddress));
    EXPECT_EQ(entry->ifIndex, Index());
    EXPECT_EQ(Counters().inReplies, 2u);
    EXPECT_EQ(Counters().outPackets, 2u);

    // A NAK has no address to go to: it is broadcast on the giaddr's network.
    dhcpRequestT nak = Reply();
    nak.yiaddr = 0;
    Relay(nak);
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].destination, IP_ADDRESS_BROADCAST);
    EXPECT_EQ(sent[0].ipIntIndex, Index());
}

TEST_F(bootpRelayTest, ABroadcastReplyLeavesByTheInterfaceOfItsYiaddr)
{
    // giaddr names vlan10, the offered address lies on vlan20.
    dhcpRequestT reply = Reply(0x8000);
    reply.yiaddr = ipgAddr(198, 18, 20, 50);
    Relay(reply);
    const std::vector<dhcpSentT> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].destination, IP_ADDRESS_BROADCAST);
    EXPECT_EQ(sent[0].ipIntIndex, Vlan20()->ipInt->index);
}

TEST_F(bootpRelayTest, TheClientsArpEntryTakesItsTypeFromTheHardwareType)
{
    struct caseT {
        uint8_t htype;
        uint32_t hwType;
    };
    const caseT cases[] = {{1, IP_ARP_HW_ETHERNET}, {15, IP_ARP_HW_DLCI}};
    for (const caseT &one : cases) {
        SCOPED_TRACE(one.htype);
        ipArpReset();
        dhcpRequestT reply = Reply();
        reply.htype = one.htype;
        Relay(reply);
        EXPECT_EQ(Sent().size(), 1u);
        uint8_t bucket = 0;
        const ipArpEntryT *entry = ipArpFind(CLIENT_ADDRESS, &bucket);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->hwType, one.hwType);
    }
}

TEST_F(bootpRelayTest, AReplyWithoutAnInterfaceForItIsDropped)
{
    dhcpRequestT foreign = Reply();
    foreign.giaddr = ipgAddr(198, 18, 77, 1);
    dhcpRequestT nowhere = Reply(0x8000);
    nowhere.yiaddr = ipgAddr(198, 18, 77, 10);
    for (const dhcpRequestT &reply : {foreign, nowhere}) {
        bootp_g.counters = bootpCountersT{};
        Relay(reply);
        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(Counters().inReplies, 1u);
        EXPECT_EQ(Counters().inRejects, 1u);
    }
}

TEST_F(bootpRelayTest, AUnicastReplyMakesAnArpEntryOnlyForAnAddressOfTheClientNetwork)
{
    BootpDebugOn();
    constexpr absPortNumT PORT20 = 6;  // not in VLAN 10
    const uint32_t vlan20 = Vlan20()->ipInt->index;
    struct caseT {
        const char *name;
        uint32_t yiaddr;
    };
    // A reply through 198.18.50.1 whose yiaddr names a neighbour of another
    // network, the switch itself, or no network of the switch.
    const caseT cases[] = {
        {"the router of vlan20", FAR_ROUTER},
        {"the switch's address on vlan10", OWN},
        {"the switch's address on vlan20", OWN20},
        {"an address of no network", ipgAddr(198, 18, 77, 10)},
    };
    for (const caseT &one : cases) {
        SCOPED_TRACE(one.name);
        ASSERT_NE(ipArpAdd(MAC_B.data(), FAR_ROUTER, vlan20, 0, IP_ARP_HW_SWITCH_PORT, IP_ARP_TYPE_DYNAMIC, PORT20, 0),
                  nullptr);
        bootp_g.counters = bootpCountersT{};
        dhcpRequestT forged = Reply();
        forged.yiaddr = one.yiaddr;
        Relay(forged);
        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(Counters().inRejects, 1u);
        const std::string text = DebugText();
        EXPECT_NE(text.find("is not for the client network, dropped"), std::string::npos) << text;
        uint8_t bucket = 0;
        const ipArpEntryT *router = ipArpFind(FAR_ROUTER, &bucket);
        ASSERT_NE(router, nullptr);
        EXPECT_EQ(router->ifIndex, vlan20);
        EXPECT_EQ(router->port, PORT20);
        EXPECT_TRUE(std::equal(MAC_B.begin(), MAC_B.end(), router->hwAddress));
        if (one.yiaddr != FAR_ROUTER) {
            EXPECT_EQ(ipArpFind(one.yiaddr, &bucket), nullptr);
        }
    }

    // An entry of the client's address on another interface lends the new
    // one no port.
    ASSERT_NE(ipArpAdd(MAC_B.data(), CLIENT_ADDRESS, vlan20, 0, IP_ARP_HW_SWITCH_PORT, IP_ARP_TYPE_DYNAMIC, PORT20, 0),
              nullptr);
    Relay(Reply());
    EXPECT_EQ(Sent().size(), 1u);
    uint8_t bucket = 0;
    const ipArpEntryT *entry = ipArpFind(CLIENT_ADDRESS, &bucket);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->ifIndex, Index());
    EXPECT_EQ(entry->port, IP_ARP_NO_PORT);
    EXPECT_TRUE(std::equal(MAC_A.begin(), MAC_A.end(), entry->hwAddress));
}

TEST_F(bootpRelayTest, AReplyIsTakenOnlyFromADestination)
{
    BootpDebugOn();
    // A host on the client network answering in the servers' place.
    dhcpRequestT rogue = Reply();
    rogue.source = Host(50);
    Relay(rogue);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Counters().inReplies, 1u);
    EXPECT_EQ(Counters().inRejects, 1u);
    const std::string text = DebugText();
    EXPECT_NE(text.find("Reply from 198.18.50.50 is not from a relay destination, dropped"), std::string::npos)
        << text;
    uint8_t bucket = 0;
    EXPECT_EQ(ipArpFind(CLIENT_ADDRESS, &bucket), nullptr);

    // The server behind the router answers from its own address.
    dhcpRequestT far = Reply();
    far.source = FAR;
    Relay(far);
    EXPECT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Counters().inRejects, 1u);
}

TEST_F(bootpRelayTest, DebugFollowsTheRequest)
{
    BootpDebugOn();
    Relay(Request(), 1);
    const std::string text = DebugText();
    for (const char *line : {"BOOTP_Relay_Info:[", "] Processing packet (port 2)\r\n",
                             "] Sending packet to UDP Port 67 (IP:198.18.20.2)\r\n",
                             "] Sending packet to UDP Port 67 (IP:198.18.99.2)\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    bootp_g.debugFlags = 0;
    Relay(Request(), 1);
    EXPECT_EQ(DebugText(), "");
}

}  // namespace

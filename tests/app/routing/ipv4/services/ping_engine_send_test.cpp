// The echo requests the engine sends: their bytes, their pacing, the
// sequence numbers' wrap, the destinations the router answers itself, and
// the address types that have no transport.
#include <cstdio>

#include "ip.h"
#include "ipgbytes.h"
#include "ipgutl.h"
#include "ping_engine_fixture.h"
#include "vrrpint.h"

namespace {

constexpr uint32_t OWNER = 0x0517;

class pingSendTest : public pingEngineTest {};

TEST_F(pingSendTest, TheRequestCarriesTheSendTimeThenThePatternMostSignificantByteFirst)
{
    struct caseT {
        uint16_t length;
        uint16_t patternNotSet;
        std::vector<uint8_t> pattern;  // the data after the send time
    };
    const caseT cases[] = {
        {4, 0, {}},
        {10, 0, {0x11, 0x22, 0x33, 0x44, 0x11, 0x22}},
        {0, 0, {}},  // shorter than the send time: the send time alone
        {7, 1, {0, 0, 0}},
    };
    for (const caseT &c : cases) {
        pingSessionT *session = Session(OWNER, PING_TEST_HOST, 1);
        session->length = c.length;
        session->pattern = c.patternNotSet != 0 ? 0 : 0x11223344;
        session->patternNotSet = c.patternNotSet;
        session->tos = 0x1A0;
        ASSERT_EQ(pingStart(OWNER), 1u);
        const std::vector<std::vector<uint8_t>> sent = Sent();
        ASSERT_EQ(sent.size(), 1u) << "length " << c.length;
        const std::vector<uint8_t> &ip = sent[0];
        EXPECT_EQ(ip[1], 0xA0) << "the TOS byte";
        EXPECT_EQ(ip[8], 255) << "TTL";
        EXPECT_EQ(ip[9], 1) << "ICMP";
        EXPECT_EQ(ipGet32(&ip[12]), PING_TEST_OWN);
        EXPECT_EQ(ipGet32(&ip[16]), PING_TEST_HOST);
        const std::vector<uint8_t> icmp = pingIcmpOf(ip);
        ASSERT_EQ(icmp.size(), 8u + 4u + c.pattern.size()) << "length " << c.length;
        EXPECT_EQ(icmp[0], 8);
        EXPECT_EQ(icmp[1], 0);
        EXPECT_EQ(ipChecksum(icmp.data(), static_cast<uint32_t>(icmp.size())), 0);
        EXPECT_EQ(ipGet16(&icmp[4]), OWNER);
        EXPECT_EQ(ipGet16(&icmp[6]), 1u);
        EXPECT_EQ(std::vector<uint8_t>(icmp.begin() + 12, icmp.end()), c.pattern) << "length " << c.length;
        pingFinish(OWNER, PING_MSG_ABORTED);
    }
}

TEST_F(pingSendTest, RequestsArePacedByTheDelayAndDelayZeroSendsEveryHundredMilliseconds)
{
    pingSessionT *session = Session(OWNER, PING_TEST_HOST, PING_NUMBER_CONTINUOUS);
    session->timeout = 30;
    ASSERT_EQ(pingStart(OWNER), 1u);
    EXPECT_EQ(Sent().size(), 1u);
    Ticks(9);
    EXPECT_EQ(Sent().size(), 0u);
    Ticks(1);
    EXPECT_EQ(Sent().size(), 1u) << "DELAY=1: one a second";
    session->delay = 0;
    Ticks(10);
    EXPECT_EQ(Sent().size(), 1u) << "the running interval ends first";
    Ticks(5);
    EXPECT_EQ(Sent().size(), 5u) << "DELAY=0: one each 100 ms";
    EXPECT_EQ(session->result->sent, 8u);
}

TEST_F(pingSendTest, SequenceNumbersWrapFrom65534ToZeroOnTheWireAndInTheLines)
{
    pingSessionT *session = Session(PING_TEST_TTY, PING_TEST_HOST, PING_NUMBER_CONTINUOUS);
    session->delay = 0;
    session->timeout = 30;
    ASSERT_EQ(pingStart(PING_TEST_TTY), 1u);
    Sent();
    Output();
    session->result->sent = 65533;
    Ticks(3);
    const std::vector<std::vector<uint8_t>> sent = Sent();
    ASSERT_EQ(sent.size(), 3u);
    std::vector<uint32_t> sequences;
    for (const std::vector<uint8_t> &datagram : sent)
        sequences.push_back(ipGet16(&pingIcmpOf(datagram)[6]));
    EXPECT_EQ(sequences, (std::vector<uint32_t>{65534, 0, 1}));
    for (const std::vector<uint8_t> &datagram : sent)
        Answer(datagram);
    const std::string out = Output();
    EXPECT_NE(out.find("\r\nEcho reply 65534 from 198.18.1.10 time delay "), std::string::npos) << out;
    EXPECT_NE(out.find("\r\nEcho reply 0 from 198.18.1.10 time delay "), std::string::npos) << out;
    EXPECT_EQ(session->result->received, 3u);
    EXPECT_EQ(session->result->active, 1u) << "continuous never ends by count";
}

TEST_F(pingSendTest, OwnLoopbackAndVrrpAdoptedAddressesAreAnsweredAtOnceWithoutAPacket)
{
    constexpr uint32_t ADOPTED = ipgAddr(198, 18, 1, 254);
    // A Master virtual router over the VLAN that adopts its address.
    static vrrpVrT master{};
    master.vrid = 9;
    master.state = VRRP_STATE_MASTER;
    master.adopt = 1;
    master.primaryAddress = ADOPTED;
    master.ifType = VRRP_IF_TYPE_VLAN;
    master.ifNumber = ipIfIdNumber(vlan1_->ipInt->ifId);
    vrrp_g.vrTable[master.vrid] = &master;
    vrrp_g.enabled = 1;
    for (const uint32_t destination : {PING_TEST_OWN, ipgAddr(127, 0, 0, 1), ADOPTED}) {
        pingSessionT *session = Session(PING_TEST_TTY, destination, 3);
        session->delay = 0;
        ASSERT_EQ(pingStart(PING_TEST_TTY), 1u);
        Ticks(3);
        EXPECT_TRUE(Sent().empty());
        const std::string out = Output();
        EXPECT_NE(out.find("\r\nEcho reply 3 from "), std::string::npos) << out;
        EXPECT_NE(out.find(" time delay 0 ms\r\n"), std::string::npos) << out;
        EXPECT_EQ(session->result->received, 3u);
        EXPECT_EQ(session->result->rttMaximum, 0u);
        EXPECT_EQ(LastMessage(session), "Finished successfully");
    }
    // Without adoption, or without VRRP, the address is an ordinary neighbour.
    master.adopt = 0;
    Session(PING_TEST_TTY, ADOPTED, 1);
    ASSERT_EQ(pingStart(PING_TEST_TTY), 1u);
    EXPECT_EQ(Sent().size(), 1u);
    master.adopt = 1;
    vrrp_g.enabled = 0;
    Session(OWNER, ADOPTED, 1);
    ASSERT_EQ(pingStart(OWNER), 1u);
    EXPECT_EQ(Sent().size(), 1u);
    vrrp_g.vrTable[master.vrid] = nullptr;
}

TEST_F(pingSendTest, AddressTypesWithoutATransportEndAtOnceWithOperationAborted)
{
    for (const pingAddrTypeT type : {PING_ADDR_APPLETALK, PING_ADDR_IPX, PING_ADDR_OSI, PING_ADDR_NONE}) {
        pingSessionT *session = Session(OWNER, 0, 5);
        session->type = type;
        session->destination.appletalk.network = 7;
        session->destinationSet = 1;
        pingStart(OWNER);
        EXPECT_EQ(session->result->active, 0u) << pingAddrTypeName(type);
        EXPECT_EQ(session->result->sent, 0u);
        EXPECT_EQ(LastMessage(session), "Operation aborted") << pingAddrTypeName(type);
        Ticks(20);
        EXPECT_TRUE(Sent().empty());
    }
}

TEST_F(pingSendTest, ADestinationNamedInTheHostTableIsLookedUpAndAnUnknownNameStaysTheReason)
{
    cmdDriverRun("add ip host=gw1 ipaddress=198.18.1.10");
    pingSessionT *session = Session(OWNER, 0, 1);
    std::snprintf(session->hostName, sizeof session->hostName, "GW1");
    ASSERT_EQ(pingStart(OWNER), 1u);
    EXPECT_EQ(session->destination.ipv4, PING_TEST_HOST);
    EXPECT_EQ(Sent().size(), 1u);
    pingFinish(OWNER, PING_MSG_ABORTED);

    session = Session(OWNER, 0, 1);
    std::snprintf(session->hostName, sizeof session->hostName, "nosuch");
    pingStart(OWNER);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(session->result->active, 0u);
    EXPECT_EQ(session->result->sent, 0u);
    EXPECT_EQ(LastMessage(session), "Hostname is not found in host table");
}

}  // namespace

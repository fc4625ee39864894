// IPv6 pings: the route's interface and a source on it chosen at the start,
// the ICMPv6 echo request handed to the IPv6 output, and the router's own
// IPv6 addresses answered at once.
#include <cstring>
#include <vector>

#include "ipgbytes.h"
#include "ipv6.h"
#include "ipv6tcp.h"
#include "mono.h"
#include "ping_engine_fixture.h"

namespace {

constexpr uint32_t TTY = PING_TEST_TTY;
constexpr uint32_t IF_INDEX = 3;
// ::ffff:198.18.1.1 (the router) and ::ffff:198.18.1.10 (the host).
constexpr ipv6AddressEntryT OWN6 = {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 198, 18, 1, 1}, IF_INDEX, 0};
constexpr uint8_t HOST6[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 198, 18, 1, 10};

std::vector<std::vector<uint8_t>> sent6_f;
uint16_t checksum6_f = 0;

uint32_t route_f(const uint8_t *, uint32_t *ifIndex, uint32_t *addrIndex)
{
    *ifIndex = IF_INDEX;
    *addrIndex = 0;
    return 1;
}
uint32_t source_f(const uint8_t *, uint32_t ifIndex, uint8_t *source)
{
    if (ifIndex != IF_INDEX)
        return 0;
    std::memcpy(source, OWN6.address, 16);
    return 1;
}
const ipv6AddressEntryT *entry_f(uint32_t, uint32_t)
{
    return &OWN6;
}
const ipv6AddressEntryT *find_f(ipv6AddressMatchT match, const void *argument1, uint32_t argument2)
{
    return match(&OWN6, argument1, argument2) ? &OWN6 : nullptr;
}
void output_f(switchPktT *packet, const ipv6AddressEntryT *, const uint8_t *)
{
    checksum6_f = ipv6Checksum(packet, 0, 58);
    sent6_f.emplace_back(packet->data, packet->data + packet->length);
    monoAppBufferChainFree(packet);
}
constexpr ipv6TcpOpsT OPS_f = {route_f, source_f, entry_f, find_f, output_f};

class pingIpv6Test : public pingEngineTest {
protected:
    void SetUp() override
    {
        pingEngineTest::SetUp();
        ipv6TcpOpsSet(&OPS_f);
        ipv6Enabled_g = 1;
        sent6_f.clear();
    }
    void TearDown() override
    {
        ipv6Enabled_g = 0;
        ipv6TcpOpsSet(nullptr);
        pingEngineTest::TearDown();
    }
    pingSessionT *Session6(const uint8_t *destination, uint32_t number)
    {
        pingSessionT *session = Session(TTY, 0, number);
        session->type = PING_ADDR_IPV6;
        session->destinationIsIpv6 = 1;
        std::memcpy(session->destination.ipv6, destination, 16);
        session->destinationSet = 1;
        return session;
    }
};

TEST_F(pingIpv6Test, TheEchoRequestGoesFromTheSourceOnTheRoutesInterface)
{
    pingSessionT *session = Session6(HOST6, 1);
    session->length = 10;
    session->pattern = 0xA1B2C3D4;
    session->patternNotSet = 0;
    session->tos = 0x20;
    ASSERT_EQ(pingStart(TTY), 1u);
    EXPECT_EQ(session->interface, IF_INDEX);
    EXPECT_EQ(session->sourceIsIpv6, 1u);
    EXPECT_EQ(std::memcmp(session->source.ipv6, OWN6.address, 16), 0);
    ASSERT_EQ(sent6_f.size(), 1u);
    const std::vector<uint8_t> &ip = sent6_f[0];
    ASSERT_EQ(ip.size(), 40u + 8u + 10u);
    EXPECT_EQ(ip[6], 58) << "ICMPv6";
    EXPECT_EQ(ip[7], 64) << "hop limit";
    EXPECT_EQ((ip[0] & 0x0F) << 4 | ip[1] >> 4, 0x20) << "traffic class";
    EXPECT_EQ(std::memcmp(&ip[24], HOST6, 16), 0);
    const uint8_t *icmp = &ip[40];
    EXPECT_EQ(icmp[0], 128);
    EXPECT_EQ(icmp[1], 0);
    EXPECT_EQ(ipGet16(icmp + 2), checksum6_f);
    EXPECT_EQ(ipGet16(icmp + 4), TTY);
    EXPECT_EQ(ipGet16(icmp + 6), 1u);
    EXPECT_EQ(std::vector<uint8_t>(icmp + 12, icmp + 18), (std::vector<uint8_t>{0xA1, 0xB2, 0xC3, 0xD4, 0xA1, 0xB2}));
    EXPECT_TRUE(Sent().empty()) << "nothing on IPv4";
    pingEchoReplyProcess(TTY, 2000, 1);
    EXPECT_EQ(session->result->received, 1u);
    EXPECT_EQ(LastMessage(session), "Finished successfully");
}

TEST_F(pingIpv6Test, TheRoutersOwnAddressAndLoopbackAreAnsweredAtOnce)
{
    constexpr uint8_t LOOPBACK6[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    for (const uint8_t *destination : {OWN6.address, LOOPBACK6}) {
        pingSessionT *session = Session6(destination, 2);
        session->delay = 0;
        ASSERT_EQ(pingStart(TTY), 1u);
        Ticks(2);
        EXPECT_TRUE(sent6_f.empty());
        EXPECT_EQ(session->result->received, 2u);
        EXPECT_NE(Output().find(" time delay 0 ms\r\n"), std::string::npos);
    }
}

TEST_F(pingIpv6Test, ALinkLocalSourceIsRefused)
{
    pingSessionT *session = Session6(HOST6, 1);
    const uint8_t linkLocal[16] = {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    std::memcpy(session->source.ipv6, linkLocal, 16);
    session->sourceIsIpv6 = 1;
    session->sourceSet = 1;
    EXPECT_EQ(pingStart(TTY), 0u);
    EXPECT_EQ(LastMessage(session), "Operation aborted");
    EXPECT_TRUE(sent6_f.empty());
}

}  // namespace

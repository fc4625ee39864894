// A booted unit of board 255 whose TSEC1 is attached to a veth end in a
// namespace of its own, the other end "e0" in the host namespace hm
// (198.18.255.2/24): with IP enabled and 198.18.255.1/24 on eth0 from the
// console, the host's pings are answered with TTL 64 and the interface
// counts them. As root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "eth_unit_peers_fixture.h"

namespace {

using namespace std::chrono_literals;

class EthUnitIpPeersTest : public EthUnitPeersFixture {
protected:
    EthUnitIpPeersTest() : EthUnitPeersFixture("eth-ip-peers") {}
};

TEST_F(EthUnitIpPeersTest, TheHostsPingsToEth0AreAnswered)
{
    ASSERT_NO_FATAL_FAILURE(Boot("uip", "hip", false));
    TestNetns &hm = Host();
    Command("set asyn page=off");
    ASSERT_TRUE(CommandUntil("show eth=0 state", "    Link ............................ up"));
    std::string shown = Command("enable ip");
    shown += Command("add ip interface=eth0 ipaddress=198.18.255.1 mask=255.255.255.0");
    EXPECT_FALSE(has(shown, "Error")) << shown;

    std::string output;
    TestProcess ping({"ping", "-c", "3", "-i", "0.3", "-W", "2", "198.18.255.1"}, &hm);
    int status = -1;
    ASSERT_TRUE(ping.Wait(10s, &status, &output)) << output;
    EXPECT_EQ(status, 0) << output;
    std::string neighbours;
    hm.Run({"ip", "neigh", "show", "dev", "e0"}, &neighbours);
    EXPECT_TRUE(has(output, "3 received")) << output << shown << neighbours;
    EXPECT_TRUE(has(output, "from 198.18.255.1: icmp_seq=1 ttl=64")) << output;
}

}  // namespace

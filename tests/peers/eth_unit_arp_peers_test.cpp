// A booted unit of board 255 whose TSEC1 is on a veth end ("if:") in a
// namespace of its own, the host hm (198.18.255.2/24) on the other end:
// with the IP interface 198.18.255.1/24 added on eth0 from the console, the
// host's arping is answered and the host resolves eth0's address. As root;
// skipped otherwise.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "eth_unit_peers_fixture.h"

namespace {

using namespace std::chrono_literals;

class EthUnitArpPeersTest : public EthUnitPeersFixture {
protected:
    EthUnitArpPeersTest() : EthUnitPeersFixture("eth-arp") {}
    void SetUp() override
    {
        EthUnitPeersFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (access("/usr/sbin/arping", X_OK) != 0 && access("/usr/bin/arping", X_OK) != 0)
            GTEST_SKIP() << "no arping (iputils-arping; tools/install-deps installs it)";
    }
};

TEST_F(EthUnitArpPeersTest, TheHostsArpingIsAnsweredFromEth0)
{
    ASSERT_NO_FATAL_FAILURE(Boot("aun", "ahm", false));
    TestNetns &hm = Host();
    const std::string enabled = Command("enable ip");
    ASSERT_FALSE(has(enabled, "Error")) << enabled;
    const std::string added = Command("add ip interface=eth0 ipaddress=198.18.255.1 mask=255.255.255.0");
    ASSERT_FALSE(has(added, "Error")) << added;

    std::string output;
    bool answered = false;
    for (int attempt = 0; attempt < 3 && !answered; ++attempt) {
        output.clear();
        hm.Run({"arping", "-c", "3", "-w", "5", "-I", "e0", "198.18.255.1"}, &output, 8s);
        answered = has(output, "Received 3 response");
    }
    EXPECT_TRUE(answered) << output << Command("show ip interface");
    hm.Run({"ping", "-c", "1", "-W", "1", "198.18.255.1"});
    std::string neighbours;
    ASSERT_TRUE(hm.Run({"ip", "neigh", "show", "dev", "e0"}, &neighbours));
    EXPECT_TRUE(has(neighbours, "198.18.255.1 lladdr ")) << neighbours;
    EXPECT_FALSE(has(neighbours, "FAILED")) << neighbours;
}

}  // namespace

// ARP on eth0 facing a Linux host: the ETH module and TSEC driver in this
// process over the controller model, TSEC1 on a veth end in a namespace of
// its own and the host hm (198.18.255.2/24) on the other end; the IP
// interface 198.18.255.1/24 on eth0 with ARP attached. The host's arping
// gets its replies, the host's own resolution learns eth0's address, and
// eth0 learns the host. As root; skipped otherwise.
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

#include "eth_veth_peers.h"
#include "ipgarp_eth_attach.h"
#include "ipgarp.h"
#include "ipgarppkt.h"
#include "ipgip.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t OWN = 198u << 24 | 18u << 16 | 255u << 8 | 1;
constexpr uint32_t HM = 198u << 24 | 18u << 16 | 255u << 8 | 2;

std::string MacText(const uint8_t *mac)
{
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return text;
}

class ArpEthPeers : public ethVethPeersTest {
protected:
    ArpEthPeers() : ethVethPeersTest("ahm", "ams") {}
    void SetUp() override
    {
        if (access("/usr/sbin/arping", X_OK) != 0 && access("/usr/bin/arping", X_OK) != 0)
            GTEST_SKIP() << "no arping (iputils-arping; tools/install-deps installs it)";
        ethVethPeersTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(IpgArpEthInterfaceAdd(OWN));
    }
    void TearDown() override
    {
        if (Started()) {
            ipArpReset();
            ipgipInit();
        }
        ethVethPeersTest::TearDown();
    }
};

TEST_F(ArpEthPeers, ArpingFromTheHostIsAnsweredAndBothSidesLearn)
{
    // The main loop's ETH service runs beside the host's arping, bounded.
    std::atomic<bool> stop = false;
    std::thread loop([&] {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (!stop && std::chrono::steady_clock::now() < end)
            ServeFor(20ms);
    });
    TestProcess arping({"arping", "-c", "3", "-w", "6", "-I", "e0", "198.18.255.1"}, host_.get());
    int status = -1;
    std::string output;
    const bool ended = arping.Wait(8s, &status, &output);
    // The host's own resolution (its ping goes unanswered: no IP here yet).
    TestProcess ping({"ping", "-c", "1", "-W", "1", "198.18.255.1"}, host_.get());
    int pingStatus = -1;
    ping.Wait(3s, &pingStatus);
    stop = true;
    loop.join();
    ASSERT_TRUE(ended) << output;
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("Received 3 response"), std::string::npos) << output;
    std::string neighbours;
    ASSERT_TRUE(host_->Run({"ip", "neigh", "show", "dev", "e0"}, &neighbours));
    EXPECT_NE(neighbours.find("198.18.255.1 lladdr " + MacText(ethGetMacAddress(0))), std::string::npos)
        << neighbours;
    const ipArpEntryT *entry = ipArpFind(HM, nullptr);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->hwType, IP_ARP_HW_ETHERNET);
    EXPECT_EQ(entry->port, IP_ARP_NO_PORT);
    EXPECT_EQ(ipArpCounters_g.arpTxRespPkts, 4u) << "three for arping, one for the host's own request";
}

}  // namespace

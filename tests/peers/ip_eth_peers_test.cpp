// IPv4 on eth0 facing a Linux host: the ETH module and TSEC driver in this
// process over the controller model, TSEC1 on a veth end in a namespace of
// its own and the host hm (198.18.255.2/24) on the other end; the IP
// interface 198.18.255.1/24 on eth0 started by the IP module itself. The
// host's pings are answered with TTL 64 from the interface's address. As
// root; skipped otherwise.
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "eth_veth_peers.h"
#include "ip.h"
#include "ipg.h"
#include "ipgarp.h"
#include "ipgip.h"
#include "ipgrx.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t OWN = 198u << 24 | 18u << 16 | 255u << 8 | 1;

class IpEthPeers : public ethVethPeersTest {
protected:
    IpEthPeers() : ethVethPeersTest("ihm", "ims") {}
    void SetUp() override
    {
        ethVethPeersTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ipgipInit();
        ipArpInit();
        ipgRxInit();
        ipgGlobalDefaults();
        ipEnabledSet(1);
        ipIntConfigT config = ipIntConfigDefault(ipIfIdEth(0), 0);
        config.address = OWN;
        config.mask = 0xFFFFFF00;
        ipLogIntT *logInt = nullptr;
        ASSERT_EQ(ipLogIntAdd(&config, IP_INT_ORIGIN_CONFIG, &logInt), IP_ADD_STARTED);
        ASSERT_NE(logInt, nullptr);
    }
    void TearDown() override
    {
        if (Started()) {
            ipEnabledSet(0);
            ipArpReset();
            ipgipInit();
            ipgRxInit();
        }
        ethVethPeersTest::TearDown();
    }
    // Runs the host's command beside the ETH and IP services, bounded.
    bool RunBeside(const std::vector<std::string> &command, std::chrono::seconds limit, std::string *output)
    {
        std::atomic<bool> stop = false;
        std::thread loop([&] {
            const auto end = std::chrono::steady_clock::now() + limit + 2s;
            while (!stop && std::chrono::steady_clock::now() < end) {
                ServeFor(10ms);
                if (ipWork_g != 0)
                    ipService();
            }
        });
        TestProcess process(command, host_.get());
        int status = -1;
        const bool ended = process.Wait(limit, &status, output);
        stop = true;
        loop.join();
        return ended && status == 0;
    }
};

TEST_F(IpEthPeers, TheHostsPingsAreAnsweredFromTheInterfaceAddressWithTtl64)
{
    std::string output;
    EXPECT_TRUE(RunBeside({"ping", "-c", "3", "-i", "0.2", "-W", "2", "198.18.255.1"}, 8s, &output)) << output;
    EXPECT_NE(output.find("3 received"), std::string::npos) << output;
    EXPECT_NE(output.find("from 198.18.255.1: icmp_seq=1 ttl=64"), std::string::npos) << output;
    EXPECT_EQ(ipIcmpCounters_g.inEchos, 3u);
    EXPECT_EQ(ipIcmpCounters_g.outEchoReps, 3u);
    const ipLogIntT *logInt = ipLogIntMatch(OWN);
    ASSERT_NE(logInt, nullptr);
    EXPECT_GE(logInt->counters[IP_CNT_IN_PKTS], 3u);
}

}  // namespace

namespace {

TEST_F(IpEthPeers, LargePingsAreReassembledAndAnsweredInFragmentsUpToTheLargestDatagram)
{
    // 1660 data bytes make a datagram of one buffer, 1661 one of two; 65507
    // the largest datagram, 65,535 bytes in 45 fragments each way.
    uint32_t answered = 0;
    for (const char *size : {"1660", "1661", "8000", "65507"}) {
        std::string output;
        EXPECT_TRUE(RunBeside({"ping", "-c", "1", "-W", "2", "-s", size, "198.18.255.1"}, 5s, &output)) << output;
        const std::string answer = std::to_string(std::stoul(size) + 8) + " bytes from 198.18.255.1";
        EXPECT_NE(output.find(answer), std::string::npos) << output;
        EXPECT_EQ(ipCounters_g.reasmOKs, ++answered);
    }
    EXPECT_EQ(ipCounters_g.fragCreates, 2u + 2 + 6 + 45);
    EXPECT_EQ(ipCounters_g.reasmFails, 0u);
}

TEST_F(IpEthPeers, RecordRouteAndTimestampOptionsAreFilledIn)
{
    std::string output;
    EXPECT_TRUE(RunBeside({"ping", "-R", "-c", "1", "-W", "2", "198.18.255.1"}, 5s, &output)) << output;
    EXPECT_NE(output.find("RR:"), std::string::npos) << output;
    EXPECT_NE(output.find("198.18.255.1"), std::string::npos) << output;
    EXPECT_TRUE(RunBeside({"ping", "-T", "tsonly", "-c", "1", "-W", "2", "198.18.255.1"}, 5s, &output)) << output;
    EXPECT_NE(output.find("TS:"), std::string::npos) << output;
}

}  // namespace

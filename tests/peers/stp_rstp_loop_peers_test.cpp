// A booted board-255 unit in rapid mode with hosts on front ports 1 and 2
// and its ports 5 and 6 cabled to each other: its own RST BPDU replayed
// into port 1 holds the port as a Backup port blocking, counted once per
// four hello times; the cable between two of its ports leaves one of them
// Backup and discarding, and a broadcast does not loop; a peer that keeps
// changing its information gets at most three BPDUs a second. As root;
// skipped otherwise (and without scapy or tshark).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "front_hosts_unit.h"
#include "stp_rstp_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr char SUCCESS[] = "Operation successful";
constexpr uint32_t HELLO_SECONDS = 1;
constexpr uint32_t LOOP_A = 5;  // cabled to LOOP_B
constexpr uint32_t LOOP_B = 6;
constexpr uint32_t TX_HOLD = 3;  // BPDUs a port sends at most per second
constexpr auto SETTLE_LIMIT = 20s;
// The capture of the transmit hold: the unit's first hello, scapy's start
// and its 10 s of changes, with time to spare.
constexpr auto CHANGES_CAPTURE = 17s;

frontHostsUnitT *unit_f = nullptr;

std::string Console(const std::string &command)
{
    return StpRstpConsole(*unit_f, command);
}

std::string PortField(uint32_t port, const std::string &label)
{
    return StpRstpPortField(*unit_f, port, label);
}

bool PortFieldIs(uint32_t port, const std::string &label, const std::string &value,
                 std::chrono::milliseconds limit = SETTLE_LIMIT)
{
    return StpRstpPortFieldIs(*unit_f, port, label, value, limit);
}

// The port's "Loopback Disabled" counter (-1 when not shown).
long LoopbackEvents(uint32_t port)
{
    const std::string shown = Console("show stp=default port=" + std::to_string(port));
    std::smatch match;
    return std::regex_search(shown, match, std::regex("Loopback Disabled +([0-9]+)")) ? std::stol(match[1].str())
                                                                                       : -1;
}

const TestNetns &Host(uint32_t port)
{
    return *unit_f->hosts[port - 1];
}

class StpRstpLoopPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unit_f = new frontHostsUnitT;
        frontHostsSetupT setup;
        setup.hosts = 2;
        setup.looped = {{LOOP_A - 1, LOOP_B - 1}};
        FrontHostsUnitStart(*unit_f, "rq", setup);
    }

    static void TearDownTestSuite()
    {
        FrontHostsUnitEnd(*unit_f);
        delete unit_f;
        unit_f = nullptr;
    }

    void SetUp() override
    {
        if (const std::string reason = StpRstpToolsMissing(*unit_f); !reason.empty())
            GTEST_SKIP() << reason;
        ASSERT_TRUE(unit_f->booted) << "the unit did not boot";
    }
};

TEST_F(StpRstpLoopPeersTest, OwnBpdusHoldThePortTheCableBetweenTwoPortsDoesNotLoopAndTransmitsAreHeld)
{
    // The cable between ports 5 and 6 gets its carrier only once spanning
    // tree runs.
    const std::string cableEnd = "rqp" + std::to_string(LOOP_B);
    ASSERT_TRUE(unit_f->unitNs->Run({"ip", "link", "set", cableEnd, "down"}));
    ASSERT_TRUE(FrontHostsHas(Console("set stp=default forwarddelay=4 hellotime=1 maxage=6"), SUCCESS));
    ASSERT_TRUE(FrontHostsHas(Console("set stp=default mode=rapid"), SUCCESS));
    ASSERT_TRUE(FrontHostsHas(Console("enable stp=default"), SUCCESS));

    // The unit's own RST BPDU, caught on host 1 and sent back every half
    // second for 14 s: port 1 is held blocking as a Backup port, and the
    // hold is counted at most once per four hello times.
    const std::string unitMac = StpRstpUnitMac(*unit_f);
    auto replay = StpRstpScapyStart(Host(1), "own = sniff(iface='eth0', count=1, timeout=10, filter='ether src " + unitMac +
                                          " and ether dst 01:80:c2:00:00:00')\n"
                                          "sendp(own[0], iface='eth0', count=28, inter=0.5, verbose=False)\n");
    EXPECT_TRUE(PortFieldIs(1, "     RSTP Port Role", "BackUp (Loopback Disabled)", 15s))
        << PortField(1, "     RSTP Port Role");
    EXPECT_EQ(PortField(1, "     State"), "Discarding");
    EXPECT_EQ(StpRstpKitState(*unit_f, 1), "blocking");
    const long first = LoopbackEvents(1);
    const auto held = std::chrono::steady_clock::now();
    EXPECT_GE(first, 1);
    // The time is what is checked: the hold counted over 9 s of replays.
    std::this_thread::sleep_for(9s);
    EXPECT_EQ(PortField(1, "     RSTP Port Role"), "BackUp (Loopback Disabled)");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - held).count();
    const long grown = LoopbackEvents(1) - first;
    EXPECT_LE(grown, static_cast<long>(seconds / (4 * HELLO_SECONDS)) + 1) << seconds << " s";
    std::printf("loopback events: %ld, then %ld more in %.1f s\n", first, grown, seconds);
    int status = -1;
    std::string output;
    EXPECT_TRUE(replay->Wait(15s, &status, &output)) << output;
    EXPECT_EQ(status, 0) << output;

    // The cable: one end Backup and discarding, the other the designated
    // port; three broadcasts from host 1 reach host 2 three times.
    ASSERT_TRUE(unit_f->unitNs->Run({"ip", "link", "set", cableEnd, "up"}));
    EXPECT_TRUE(StpRstpWaitFor(
        []() {
            return PortField(LOOP_A, "     RSTP Port Role") == "BackUp" ||
                   PortField(LOOP_B, "     RSTP Port Role") == "BackUp";
        },
        10s));
    const uint32_t backup = PortField(LOOP_A, "     RSTP Port Role") == "BackUp" ? LOOP_A : LOOP_B;
    const uint32_t designated = backup == LOOP_A ? LOOP_B : LOOP_A;
    EXPECT_EQ(PortField(backup, "     State"), "Discarding");
    EXPECT_EQ(StpRstpKitState(*unit_f, backup), "blocking");
    EXPECT_TRUE(PortFieldIs(designated, "     State", "Forwarding"));
    EXPECT_TRUE(PortFieldIs(2, "     State", "Forwarding"));
    EXPECT_EQ(StpRstpBroadcastsSeen(*unit_f, 0, 1, &output), 3) << output;
    ASSERT_TRUE(unit_f->unitNs->Run({"ip", "link", "set", cableEnd, "down"}));

    // Transmit hold: host 2's designated port alternates a root better than
    // the unit and one worse every 50 ms for 10 s (sent by the same bridge
    // and port, the worse one replaces the better); each change makes the
    // unit select roles again and want to send. After the first second of
    // it (a count of 3 lowered once a second lets one more BPDU through
    // there) no second from the start carries more than three of its BPDUs.
    const std::string host = unit_f->macs[1];
    const std::string superior = StpRstpBpduBody(0x0C, 4096, host, 0, 4096, host, 0x8001);
    const std::string inferior = StpRstpBpduBody(0x0C, 61440, host, 0, 4096, host, 0x8001);
    auto capture = StpRstpCapture(Host(2), "eth0", CHANGES_CAPTURE);
    EXPECT_TRUE(StpRstpScapy(Host(2),
                             "better = " + StpRstpBpduFrame(host, superior) + "\nworse = " +
                                 StpRstpBpduFrame(host, inferior) +
                                 "\nsendp([better, worse] * 100, iface='eth0', inter=0.05, verbose=False)\n",
                             &output))
        << output;
    const std::vector<stpRstpBpduT> seen = StpRstpCaptureEnd(capture);
    const auto changes = std::find_if(seen.begin(), seen.end(), [&](const stpRstpBpduT &b) { return b.source == host; });
    ASSERT_NE(changes, seen.end()) << "host 2's BPDUs were not captured";
    const double begun = changes->time;
    std::vector<uint32_t> perSecond;
    bool asRoot = false, asDesignated = false;  // the changes reached the unit's roles
    for (const stpRstpBpduT &bpdu : seen) {
        if (bpdu.source != unitMac || bpdu.time < begun)
            continue;
        asRoot = asRoot || (bpdu.flags & 0x0C) == 0x08;
        asDesignated = asDesignated || (bpdu.flags & 0x0C) == 0x0C;
        const size_t second = static_cast<size_t>(bpdu.time - begun);
        if (perSecond.size() <= second)
            perSecond.resize(second + 1, 0);
        perSecond[second]++;
    }
    uint32_t sent = 0;
    std::printf("the unit's BPDUs per second of the changes:");
    for (size_t second = 0; second < perSecond.size(); second++) {
        sent += perSecond[second];
        std::printf(" %u", perSecond[second]);
        EXPECT_LE(perSecond[second], second == 0 ? TX_HOLD + 1 : TX_HOLD) << "second " << second;
    }
    std::printf("\n");
    EXPECT_GE(perSecond.size(), 9u) << "the unit answered the changes";
    // Over the whole time: three, then one a second.
    EXPECT_LE(sent, TX_HOLD + perSecond.size() + 1);
    EXPECT_TRUE(asRoot && asDesignated) << "the port's role followed the changes";
}

}  // namespace

// The ring of the spanning-tree peers checks with a booted board-255 unit
// (not the root, at 32768) and two Linux bridges running the kernel's
// 802.1D spanning tree, every timer the shortest the unit's commands allow
// (forward delay 4, hello 1, max age 6), and how fast it heals:
// - the link of the unit's root port goes down: the unit disables the port
//   (SHOW STP PORT says "Disabled") and its port to B takes over as root
//   port at once, so the host behind the unit reaches the host behind A
//   again within two forward delays plus a second, as a Linux bridge in
//   its place does; the link back makes it the root port again;
// - the link between the bridges is cut and closed again twenty times in a
//   row: each cut heals once B's old information has aged out and the
//   unit's port to B has passed Listening and Learning (max age plus two
//   forward delays), each closing settles within two forward delays (B's
//   new root port's way to Forwarding), both with 2 s to spare.
// On a failure the message gives what the unit and the bridges held
// (StpRingDiagnostics). As root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "stp_peers.h"
#include "stp_ring.h"

namespace {

using namespace std::chrono_literals;

constexpr char SUCCESS[] = "Operation successful";
constexpr uint32_t FORWARD_DELAY = 4;
constexpr uint32_t MAX_AGE = 6;
constexpr auto START_LIMIT = 30s;
constexpr uint32_t CUTS = 20;

stpRingT *ring_f = nullptr;

std::string Console(const std::string &command)
{
    return SystemCommand(&ring_f->unit.launcher, command, frontHostsUnitT::COMMAND_LIMIT);
}

std::string PortState(uint32_t port)
{
    return StpField(Console("show stp=default port=" + std::to_string(port)), "     State");
}

std::string Diagnostics()
{
    return StpRingDiagnostics(*ring_f);
}

// The first reply of pings every 0.1 s from `from` to `to`, waited for at
// most `limit`; seconds from `since`, negative when none came. A ping that
// ends early (its ARP request unanswered) is started again.
double PingBack(const TestNetns &from, const std::string &to, std::chrono::steady_clock::time_point since,
                std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (auto now = std::chrono::steady_clock::now(); now < deadline; now = std::chrono::steady_clock::now()) {
        const auto left = std::chrono::ceil<std::chrono::seconds>(deadline - now);
        if (from.Run({"ping", "-n", "-q", "-c", "1", "-i", "0.1", "-w", std::to_string(left.count()), to}, nullptr,
                     left + 5s))
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
    }
    return -1;
}

// The closed ring settled: the unit blocks its port to B, the bridges
// forward on every port and an ARP request from the host behind B gets the
// unit's host's answer (a broadcast: the bridges' addresses learnt while the
// ring was open do not hold it up). Seconds from `since` to the start of the
// first look that found it so, polled until `limit`; negative when none did.
double Settled(std::chrono::steady_clock::time_point since, std::chrono::seconds limit)
{
    for (auto look = std::chrono::steady_clock::now(); look < since + limit; look = std::chrono::steady_clock::now()) {
        if (PortState(2) == "Blocking" && PortState(1) == "Forwarding" &&
            StpRingBridgePortsIn(*ring_f->a, "forwarding") == 3 &&
            StpRingBridgePortsIn(*ring_f->b, "forwarding") == 3 &&
            ring_f->hostB->Run({"arping", "-c", "1", "-w", "1", "-I", "eth0", STP_RING_HOST_C}, nullptr, 5s))
            return std::chrono::duration<double>(look - since).count();
        std::this_thread::sleep_for(200ms);
    }
    return -1;
}

class StpRingHealPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ring_f = new stpRingT;
        StpRingBuild(*ring_f, "sh", stpRingKindT::UNIT);
        if (!ring_f->built)
            return;
        // The unit's spanning tree runs before the ring closes.
        const std::string times = "set stp=default forwarddelay=" + std::to_string(FORWARD_DELAY) +
                                  " hellotime=1 maxage=" + std::to_string(MAX_AGE);
        started_f = FrontHostsHas(Console(times), SUCCESS) && FrontHostsHas(Console("enable stp=default"), SUCCESS) &&
                    StpWaitFor([]() { return PortState(1) == "Forwarding" && PortState(2) == "Forwarding"; },
                               START_LIMIT) &&
                    ring_f->a->Run({"ip", "link", "set", "ab", "up"}) &&
                    Settled(std::chrono::steady_clock::now(), START_LIMIT) >= 0;
    }

    static void TearDownTestSuite()
    {
        StpRingEnd(*ring_f);
        delete ring_f;
        ring_f = nullptr;
    }

    void SetUp() override
    {
        if (!ring_f->unit.missing.empty())
            GTEST_SKIP() << ring_f->unit.missing;
        ASSERT_TRUE(ring_f->unit.booted) << "the unit did not boot";
        ASSERT_TRUE(ring_f->built) << "the ring could not be built";
        ASSERT_TRUE(started_f) << "the ring did not settle" << Diagnostics();
    }

    static bool started_f;
};

bool StpRingHealPeersTest::started_f = false;

TEST_F(StpRingHealPeersTest, RootPortLinkDownDisablesThePortAndHealsWithinTwoForwardDelays)
{
    const auto cut = std::chrono::steady_clock::now();
    ASSERT_TRUE(ring_f->a->Run({"ip", "link", "set", "u1", "down"}));
    const double took = PingBack(*ring_f->hostC, STP_RING_HOST_A, cut, 20s);
    std::printf("root port link down to restored ping: %.1f s\n", took);
    EXPECT_GE(took, 0) << Diagnostics();
    // Two forward delays from the cut, with room for a loaded host's ping
    // and ARP; waiting out max age first, as a port that stays Forwarding
    // without link makes the ring do, takes MAX_AGE seconds more.
    EXPECT_LE(took, 2 * FORWARD_DELAY + 3.0) << Diagnostics();
    static_assert(2 * FORWARD_DELAY + 3 < MAX_AGE + 2 * FORWARD_DELAY);
    EXPECT_EQ(PortState(1), "Disabled");
    const std::string shown = Console("show stp=default");
    EXPECT_TRUE(FrontHostsHas(shown, " Root Port ............. 2")) << shown;

    const auto back = std::chrono::steady_clock::now();
    ASSERT_TRUE(ring_f->a->Run({"ip", "link", "set", "u1", "up"}));
    EXPECT_GE(Settled(back, std::chrono::seconds(2 * FORWARD_DELAY + 2)), 0) << Diagnostics();
    EXPECT_TRUE(FrontHostsHas(Console("show stp=default"), " Root Port ............. 1"));
}

TEST_F(StpRingHealPeersTest, TwentyCutsBetweenTheBridgesEachHealAndSettle)
{
    const auto healLimit = std::chrono::seconds(MAX_AGE + 2 * FORWARD_DELAY + 2);
    const auto settleLimit = std::chrono::seconds(2 * FORWARD_DELAY + 2);
    for (uint32_t cut = 1; cut <= CUTS; ++cut) {
        const auto at = std::chrono::steady_clock::now();
        ASSERT_TRUE(ring_f->a->Run({"ip", "link", "set", "ab", "down"}));
        const double took = PingBack(*ring_f->hostB, STP_RING_HOST_C, at, healLimit);
        std::printf("cut %u: restored ping after %.1f s\n", cut, took);
        ASSERT_GE(took, 0) << "cut " << cut << Diagnostics();
        const auto closed = std::chrono::steady_clock::now();
        ASSERT_TRUE(ring_f->a->Run({"ip", "link", "set", "ab", "up"}));
        const double settled = Settled(closed, settleLimit);
        std::printf("closing %u: settled after %.1f s\n", cut, settled);
        ASSERT_GE(settled, 0) << "closing " << cut << Diagnostics();
    }
}

}  // namespace

// The end of a BGP session with frr r1 (AS 65002) on the unit's vlan1 and
// its return. Fast fall-over first, with hold 30 / keepalive 10 on both
// sides: with FASTFALLOVER=YES r1's veth end going down (the unit's port 1
// losing link) ends the session at once, traced by bgpPeerInterfaceDown;
// without it the session outlives the link for as long as the hold time
// runs. Then with hold 3 / keepalive 1: a bgpd gone silent (stopped, its
// kernel keeping the connection) is caught by the unit's hold timer, which
// sends NOTIFICATION 4/0, logs it and, with the debug option STATE, prints
// the 60-second restart; bgpd killed and started again is Established
// within 75 s, by the unit's restart (bgpd is passive from then on). A
// Cease from frr comes back the same way (the second and last restart
// wait of this file); DISABLE BGP PEER sends a Cease and
// closes, ENABLE brings the session back; the link going down and up
// under a session frr drops ends it on the unit too, and it comes back
// through DISABLE and ENABLE. One unit, as root with frr, bird2 and
// tshark; skipped otherwise.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "bgp_peers.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

class BgpDeathPeersTest : public BgpPeersTest {
protected:
    // r1's end of the wire to the unit's port 1 down or up.
    bool Link(const char *state) { return Host(0).Run({"ip", "link", "set", "eth0", state}); }
    // r1's link up again, once zebra has its address back: until bgpd has
    // heard of it from zebra, bgpd resets the connection it is offered
    // ("nexthop_set failed"), which sends the unit into its minute's
    // restart.
    bool LinkUp()
    {
        return Link("up") && OspfWait(
                                 [&] {
                                     const std::string shown = BgpFrrVtysh(Frr(0), "show interface eth0");
                                     return has(shown, "is up, line protocol is up") &&
                                            has(shown, "inet " + BGP_R1 + "/");
                                 },
                                 10s);
    }
    // Whether the unit's peer r1 leaves Established within `limit`.
    bool Leaves(std::chrono::milliseconds limit)
    {
        return OspfWait([&] { return PeerState(BGP_R1) != "Established"; }, limit, 50ms);
    }
    // The capture's segments and messages, for a failure's message.
    std::string Wire(const std::string &file)
    {
        std::string text;
        for (const auto &s : BgpSegments(Host(0), file))
            text += s[0] + " > " + s[1] + " " + s[2] + "\n";
        for (const auto &m : BgpDecoded(Host(0), file, {}))
            text += m.source + " type " + std::to_string(m.type) + " at " + std::to_string(m.time) + "\n";
        return text;
    }
    // The NOTIFICATIONs (code, subcode) the unit sent r1 in the capture.
    std::vector<std::vector<std::string>> Notifications(const std::string &file)
    {
        std::vector<std::vector<std::string>> sent;
        for (const auto &m : BgpMessagesOf(
                 BgpDecoded(Host(0), file,
                            {"bgp.notify.major_error", "bgp.notify.minor_error_expired", "bgp.notify.minor_error_cease"}),
                 3,
                 BGP_UNIT1))
            sent.push_back(m.fields);
        return sent;
    }
};

TEST_F(BgpDeathPeersTest, HoldTimerCeaseResetAndFastFallOverBringTheSessionDownAndBack)
{
    ASSERT_EQ(StartBgp("bd", 1, 1), "");

    // Fast fall-over, with timers long enough that only the link ends the
    // session: frr offers hold 30 too.
    ASSERT_TRUE(FrrR1({"timers 10 30"}));
    ASSERT_EQ(Configure({("add bgp peer=" + BGP_R1 +
                          " remoteas=65002 holdtime=30 keepalive=10 connectretry=1 capabilitymatching=loose "
                          "fastfallover=yes")
                             .c_str(),
                         ("enable bgp peer=" + BGP_R1).c_str()}),
              "");
    ASSERT_TRUE(UpWithR1()) << WhyR1();
    EXPECT_EQ(OspfLabel(Peer(BGP_R1), "Hold time"), "30s (actual 30s)");
    ASSERT_EQ(Command("enable bgp debug=trace peer=" + BGP_R1).find("rror"), std::string::npos);
    size_t from = ConsoleLength();
    ASSERT_TRUE(Link("down"));
    const auto down = std::chrono::steady_clock::now();
    // At once, not at the hold time's end (30 s): a loaded machine may take
    // a few seconds to pass the link's change on.
    EXPECT_TRUE(Leaves(5s)) << Peer(BGP_R1);
    EXPECT_LT(std::chrono::steady_clock::now() - down, 6s);
    EXPECT_TRUE(OspfWait([&] { return has(ConsoleSince(from), "bgpPeerInterfaceDown"); }, 2s)) << ConsoleSince(from);
    Command("disable bgp debug=all");
    ASSERT_TRUE(LinkUp()) << BgpFrrVtysh(Frr(0), "show interface eth0");
    // Without fast fall-over the session stays up while the link is down,
    // for less than the hold time.
    ASSERT_EQ(ReconfigureR1("fastfallover=no"), "");
    ASSERT_TRUE(UpWithR1(20s)) << WhyR1();
    ASSERT_TRUE(Link("down"));
    EXPECT_FALSE(Leaves(5s)) << Peer(BGP_R1);
    ASSERT_TRUE(LinkUp()) << BgpFrrVtysh(Frr(0), "show interface eth0");

    // The shortest timers from here on; debug STATE for the restart line.
    ASSERT_TRUE(FrrR1());
    ASSERT_EQ(ReconfigureR1("holdtime=3 keepalive=1"), "");
    ASSERT_TRUE(UpWithR1()) << WhyR1();
    ASSERT_EQ(Command("enable bgp debug=state peer=" + BGP_R1).find("rror"), std::string::npos);

    // bgpd silent: the hold timer (3 s) runs out within 4 s and the unit
    // says why on the wire, in its log and on the debug output.
    std::string file = CaptureFile("hold");
    auto capture = BgpCaptureStart(Host(0), file, 6);
    from = ConsoleLength();
    ASSERT_TRUE(BgpFrrSignal(Frr(0), SIGSTOP));
    const auto silent = std::chrono::steady_clock::now();
    EXPECT_TRUE(Leaves(5s)) << Peer(BGP_R1);
    EXPECT_LT(std::chrono::steady_clock::now() - silent, 4500ms);
    OspfCaptureEnd(capture, 6);
    // A second connection of a collision, still opening when the session
    // came up, may be closed within the capture with a Cease (connection
    // collision resolution, 7): the session's own end is the hold timer's.
    std::vector<std::vector<std::string>> told;
    for (const std::vector<std::string> &n : Notifications(file))
        if (n[0] != "6" || n[2] != "7")
            told.push_back({n[0], n[1]});
    EXPECT_EQ(told, (std::vector<std::vector<std::string>>{{"4", "0"}})) << Wire(file);
    const std::string log = Log();
    EXPECT_TRUE(has(log, "NOTIFICATION sent to BGP Peer " + BGP_R1)) << log;
    EXPECT_TRUE(has(log, "Hold Timer Expired error")) << log;
    EXPECT_TRUE(OspfWait([&] { return has(ConsoleSince(from), "Restarting Peer 198.18.0.2 in 60 seconds"); }, 2s))
        << ConsoleSince(from);
    // bgpd killed and started again, passive from now on so that only the
    // unit's restart can bring the session back: after the minute's
    // restart and a connect retry, not before.
    BgpFrrKill(Frr(0));
    ASSERT_TRUE(FrrR1({"passive"}));
    EXPECT_TRUE(UpWithR1(75s)) << WhyR1();
    EXPECT_GT(std::chrono::steady_clock::now() - silent, 55s);

    // A Cease from frr: the session ends and comes back the same way.
    from = ConsoleLength();
    BgpFrrVtysh(Frr(0), "clear bgp " + BGP_UNIT1);
    const auto cleared = std::chrono::steady_clock::now();
    EXPECT_TRUE(Leaves(3s)) << Peer(BGP_R1);
    EXPECT_TRUE(OspfWait([&] { return has(ConsoleSince(from), "Restarting Peer 198.18.0.2 in 60 seconds"); }, 2s))
        << ConsoleSince(from);
    EXPECT_TRUE(UpWithR1(75s)) << WhyR1();
    EXPECT_GT(std::chrono::steady_clock::now() - cleared, 55s);

    // DISABLE sends a Cease and closes; ENABLE brings the session back.
    file = CaptureFile("disable");
    capture = BgpCaptureStart(Host(0), file, 3);
    ASSERT_EQ(Configure({("disable bgp peer=" + BGP_R1).c_str()}), "");
    EXPECT_TRUE(Leaves(1s));
    OspfCaptureEnd(capture, 3);
    const auto ceased = Notifications(file);
    ASSERT_EQ(ceased.size(), 1U) << Wire(file) << Log() << WhyR1();
    EXPECT_EQ(ceased[0][0], "6");
    ASSERT_EQ(Configure({("enable bgp peer=" + BGP_R1).c_str()}), "");
    EXPECT_TRUE(UpWithR1()) << WhyR1();

    // r1's link down and up: frr drops the session and the unit loses its
    // connection (frr's kernel resets it) and restarts; DISABLE and ENABLE
    // bring it back without the minute's wait.
    from = ConsoleLength();
    ASSERT_TRUE(Link("down"));
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(LinkUp()) << BgpFrrVtysh(Frr(0), "show interface eth0");
    EXPECT_TRUE(Leaves(10s)) << Peer(BGP_R1);
    EXPECT_TRUE(OspfWait([&] { return has(ConsoleSince(from), "Restarting Peer"); }, 2s)) << ConsoleSince(from);
    ASSERT_EQ(Configure({("disable bgp peer=" + BGP_R1).c_str(), ("enable bgp peer=" + BGP_R1).c_str()}), "");
    EXPECT_TRUE(UpWithR1()) << WhyR1();
    Command("disable bgp debug=all");
}

}  // namespace

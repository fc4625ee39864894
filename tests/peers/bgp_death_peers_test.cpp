// The end of BGP sessions with three frr routers and their return, each
// router on its own port and VLAN so that the minute-long restarts run
// side by side. r2 (AS 65003) on vlan2, hold 3 / keepalive 1: a bgpd gone
// silent (stopped, its kernel keeping the connection) is caught by the
// unit's hold timer, which sends NOTIFICATION 4/0, logs it and, with the
// debug option STATE, prints the 60-second restart; bgpd killed and
// started again is Established within 75 s, by the unit's restart (bgpd is
// passive from then on). r3 (AS 65004, passive) on vlan3: a Cease from
// frr comes back the same way. During those minutes r1 (AS 65002) on
// vlan1: fast fall-over, with hold 30 / keepalive 10 on both sides: with
// FASTFALLOVER=YES r1's veth end going down (the unit's port 1 losing
// link) ends the session at once, traced by bgpPeerInterfaceDown; without
// it the session outlives the link for as long as the hold time runs.
// Then with hold 3 / keepalive 1: DISABLE BGP PEER sends a Cease and
// closes, ENABLE brings the session back; the link going down and up under
// a session frr drops ends it on the unit too, and it comes back through
// DISABLE and ENABLE. One unit, as root with frr, bird2 and tshark;
// skipped otherwise.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "bgp_peers.h"

namespace {

using namespace std::chrono_literals;
using clockT = std::chrono::steady_clock;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

// The routers r2 and r3 (hosts 1 and 2): the unit's address on their VLAN,
// theirs, their AS and router ID.
struct routerT {
    uint32_t host;
    std::string unit;
    std::string address;
    uint32_t as;
    std::string id;
};
const routerT R2{1, "198.18.2.1", BGP_R2, 65003, "198.18.0.3"};
const routerT R3{2, "198.18.3.1", BGP_R3, 65004, "198.18.0.4"};

// When frr's session with the unit came up, read from "up for hh:mm:ss"
// (whole seconds): the earliest and the latest moment it can have been;
// and how many sessions that bgpd has had with the unit.
struct upT {
    bool up = false;
    clockT::time_point earliest;
    clockT::time_point latest;
    long established = -1;
};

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
    // Whether the unit's peer leaves Established within `limit`.
    bool Leaves(const std::string &address, std::chrono::milliseconds limit)
    {
        return OspfWait([&] { return PeerState(address) != "Established"; }, limit, 50ms);
    }
    // bgpd on the router with the shortest timers and the neighbour's
    // `extra` lines; whether it answers.
    bool StartFrr(const routerT &r, std::initializer_list<std::string> extra = {})
    {
        return BgpFrrStart(Frr(r.host), BgpFrrConfig(r.as, r.id, BgpFrrNeighbour(r.unit, BGP_UNIT_AS, extra)));
    }
    // Whether the unit and the router both hold the session Established
    // within `limit` (checked once when it has passed).
    bool Up(const routerT &r, std::chrono::milliseconds limit)
    {
        return OspfWait(
            [&] { return BgpFrrEstablished(Frr(r.host), r.unit) && PeerState(r.address) == "Established"; },
            std::max(limit, 0ms));
    }
    // The router's session with the unit as its bgpd shows it.
    upT UpAt(const routerT &r)
    {
        upT at;
        const auto before = clockT::now();
        const std::string shown = BgpFrrVtysh(Frr(r.host), "show bgp neighbor " + r.unit);
        const auto after = clockT::now();
        const std::string established = "Connections established ";
        if (const size_t count = shown.find(established); count != std::string::npos)
            at.established = std::strtol(shown.c_str() + count + established.size(), nullptr, 10);
        const std::string state = "BGP state = Established, up for ";
        const size_t time = shown.find(state);
        if (time == std::string::npos || shown.size() < time + state.size() + 8)
            return at;
        const std::string hms = shown.substr(time + state.size(), 8);
        if (hms[2] != ':' || hms[5] != ':')
            return at;
        const std::chrono::seconds upFor(std::strtol(hms.substr(0, 2).c_str(), nullptr, 10) * 3600 +
                                         std::strtol(hms.substr(3, 2).c_str(), nullptr, 10) * 60 +
                                         std::strtol(hms.substr(6, 2).c_str(), nullptr, 10));
        at.up = true;
        at.earliest = before - upFor - 1s;
        at.latest = after - upFor;
        return at;
    }
    // Both sides' view of the session, for a failure's message.
    std::string Why(const routerT &r)
    {
        return Peer(r.address) + BgpFrrVtysh(Frr(r.host), "show bgp neighbor " + r.unit) + BgpFrrLog(Frr(r.host));
    }
    // The capture's segments and messages, for a failure's message.
    std::string Wire(uint32_t host, const std::string &file)
    {
        std::string text;
        for (const auto &s : BgpSegments(Host(host), file))
            text += s[0] + " > " + s[1] + " " + s[2] + "\n";
        for (const auto &m : BgpDecoded(Host(host), file, {}))
            text += m.source + " type " + std::to_string(m.type) + " at " + std::to_string(m.time) + "\n";
        return text;
    }
    // The NOTIFICATIONs (code, subcode) the unit sent from `unit` in the
    // capture on the host.
    std::vector<std::vector<std::string>> Notifications(uint32_t host, const std::string &unit,
                                                        const std::string &file)
    {
        std::vector<std::vector<std::string>> sent;
        for (const auto &m : BgpMessagesOf(
                 BgpDecoded(Host(host), file,
                            {"bgp.notify.major_error", "bgp.notify.minor_error_expired", "bgp.notify.minor_error_cease"}),
                 3,
                 unit))
            sent.push_back(m.fields);
        return sent;
    }
    // The router came back by the unit's restart alone, within 75 s of
    // `asked` and not before 55 s after `gone`: one more session than
    // `before` on its bgpd, begun in that window.
    void BackByRestart(const routerT &r, clockT::time_point gone, clockT::time_point asked, long before)
    {
        EXPECT_TRUE(Up(r, std::chrono::duration_cast<std::chrono::milliseconds>(asked + 75s - clockT::now())))
            << Why(r);
        const upT at = UpAt(r);
        ASSERT_TRUE(at.up) << Why(r);
        EXPECT_EQ(at.established, before + 1) << Why(r);
        EXPECT_GT(at.earliest - gone, 55s) << Why(r);
        EXPECT_LT(at.latest - asked, 75s) << Why(r);
    }
};

TEST_F(BgpDeathPeersTest, HoldTimerCeaseResetAndFastFallOverBringTheSessionDownAndBack)
{
    ASSERT_EQ(StartBgp("bd", 3, 3), "");

    // r1 for fast fall-over, with timers long enough that only the link
    // ends the session: frr offers hold 30 too. r2 and r3 with the
    // shortest timers, r3 passive so that only the unit's restart brings
    // its session back.
    ASSERT_TRUE(FrrR1({"timers 10 30"}));
    ASSERT_TRUE(StartFrr(R2));
    ASSERT_TRUE(StartFrr(R3, {"passive"}));
    const std::string shortest = " holdtime=3 keepalive=1 connectretry=1 capabilitymatching=loose";
    ASSERT_EQ(Configure({("add bgp peer=" + BGP_R1 +
                          " remoteas=65002 holdtime=30 keepalive=10 connectretry=1 capabilitymatching=loose "
                          "fastfallover=yes")
                             .c_str(),
                         ("add bgp peer=" + R2.address + " remoteas=65003" + shortest).c_str(),
                         ("add bgp peer=" + R3.address + " remoteas=65004" + shortest).c_str(),
                         ("enable bgp peer=" + BGP_R1).c_str(), ("enable bgp peer=" + R2.address).c_str(),
                         ("enable bgp peer=" + R3.address).c_str()}),
              "");
    ASSERT_TRUE(UpWithR1()) << WhyR1();
    ASSERT_TRUE(Up(R2, 10s)) << Why(R2);
    ASSERT_TRUE(Up(R3, 10s)) << Why(R3);
    for (const routerT *r : {&R2, &R3})
        ASSERT_EQ(Command("enable bgp debug=state peer=" + r->address).find("rror"), std::string::npos);

    // A Cease from frr r3: the session ends and the restart is announced.
    size_t from = ConsoleLength();
    const long r3Sessions = UpAt(R3).established;
    BgpFrrVtysh(Frr(R3.host), "clear bgp " + R3.unit);
    const auto cleared = clockT::now();
    EXPECT_TRUE(Leaves(R3.address, 3s)) << Peer(R3.address);
    EXPECT_TRUE(OspfWait([&] { return has(ConsoleSince(from), "Restarting Peer " + R3.id + " in 60 seconds"); }, 2s))
        << ConsoleSince(from);
    const auto ceaseRestart = clockT::now();

    // r2's bgpd silent: the hold timer (3 s) runs out within 4 s and the
    // unit says why on the wire, in its log and on the debug output.
    std::string file = CaptureFile("hold");
    auto capture = BgpCaptureStart(Host(R2.host), file, 6);
    from = ConsoleLength();
    ASSERT_TRUE(BgpFrrSignal(Frr(R2.host), SIGSTOP));
    const auto silent = clockT::now();
    EXPECT_TRUE(Leaves(R2.address, 5s)) << Peer(R2.address);
    EXPECT_LT(clockT::now() - silent, 4500ms);
    OspfCaptureEnd(capture, 6);
    // A second connection of a collision, still opening when the session
    // came up, may be closed within the capture with a Cease (connection
    // collision resolution, 7): the session's own end is the hold timer's.
    std::vector<std::vector<std::string>> told;
    for (const std::vector<std::string> &n : Notifications(R2.host, R2.unit, file))
        if (n[0] != "6" || n[2] != "7")
            told.push_back({n[0], n[1]});
    EXPECT_EQ(told, (std::vector<std::vector<std::string>>{{"4", "0"}})) << Wire(R2.host, file);
    const std::string log = Log();
    EXPECT_TRUE(has(log, "NOTIFICATION sent to BGP Peer " + R2.address)) << log;
    EXPECT_TRUE(has(log, "Hold Timer Expired error")) << log;
    EXPECT_TRUE(OspfWait([&] { return has(ConsoleSince(from), "Restarting Peer " + R2.id + " in 60 seconds"); }, 2s))
        << ConsoleSince(from);
    // bgpd killed and started again, passive from now on so that only the
    // unit's restart can bring the session back: after the minute's
    // restart and a connect retry, not before (checked at the end).
    BgpFrrKill(Frr(R2.host));
    ASSERT_TRUE(StartFrr(R2, {"passive"}));
    const auto killed = clockT::now();

    // While r2 and r3 wait out their minute: r1's fast fall-over.
    EXPECT_EQ(OspfLabel(Peer(BGP_R1), "Hold time"), "30s (actual 30s)");
    ASSERT_EQ(Command("enable bgp debug=trace peer=" + BGP_R1).find("rror"), std::string::npos);
    from = ConsoleLength();
    ASSERT_TRUE(Link("down"));
    const auto down = clockT::now();
    // At once, not at the hold time's end (30 s): a loaded machine may take
    // a few seconds to pass the link's change on. The trace tells, not SHOW
    // BGP PEER: a command typed while the trace runs has its echo broken by
    // the trace's lines.
    const auto left = [&] {
        const std::string trace = ConsoleSince(from);
        return has(trace, "peer: " + BGP_R1 + " conn: ACTIVE event: STOP newState: Idle") ||
               has(trace, "peer: " + BGP_R1 + " conn: PASSIVE event: STOP newState: Idle");
    };
    EXPECT_TRUE(OspfWait(left, 5s)) << ConsoleSince(from);
    EXPECT_LT(clockT::now() - down, 6s);
    EXPECT_TRUE(OspfWait([&] { return has(ConsoleSince(from), "bgpPeerInterfaceDown"); }, 2s)) << ConsoleSince(from);
    Command("disable bgp debug=all");
    ASSERT_TRUE(LinkUp()) << BgpFrrVtysh(Frr(0), "show interface eth0");
    // Without fast fall-over the session stays up while the link is down,
    // for less than the hold time.
    ASSERT_EQ(ReconfigureR1("fastfallover=no"), "");
    ASSERT_TRUE(UpWithR1(20s)) << WhyR1();
    ASSERT_TRUE(Link("down"));
    EXPECT_FALSE(Leaves(BGP_R1, 5s)) << Peer(BGP_R1);
    ASSERT_TRUE(LinkUp()) << BgpFrrVtysh(Frr(0), "show interface eth0");

    // The shortest timers from here on; debug STATE for the restart line.
    ASSERT_TRUE(FrrR1());
    ASSERT_EQ(ReconfigureR1("holdtime=3 keepalive=1"), "");
    ASSERT_TRUE(UpWithR1()) << WhyR1();
    ASSERT_EQ(Command("enable bgp debug=state peer=" + BGP_R1).find("rror"), std::string::npos);

    // DISABLE sends a Cease and closes; ENABLE brings the session back.
    file = CaptureFile("disable");
    capture = BgpCaptureStart(Host(0), file, 3);
    ASSERT_EQ(Configure({("disable bgp peer=" + BGP_R1).c_str()}), "");
    EXPECT_TRUE(Leaves(BGP_R1, 1s));
    OspfCaptureEnd(capture, 3);
    const auto ceased = Notifications(0, BGP_UNIT1, file);
    ASSERT_EQ(ceased.size(), 1U) << Wire(0, file) << Log() << WhyR1();
    EXPECT_EQ(ceased[0][0], "6");
    ASSERT_EQ(Configure({("enable bgp peer=" + BGP_R1).c_str()}), "");
    EXPECT_TRUE(UpWithR1()) << WhyR1();

    // r1's link down and up: frr drops the session and the unit loses its
    // connection (frr's kernel resets it) and restarts; DISABLE and ENABLE
    // bring it back without the minute's wait.
    // frr's next connection can bring the session back between two looks at
    // its state, so a transition more counts as having left it too.
    from = ConsoleLength();
    const std::string transitions = OspfLabel(Peer(BGP_R1), "Established transitions");
    ASSERT_TRUE(Link("down"));
    // The link comes back once frr has dropped the session over it.
    EXPECT_TRUE(OspfWait([&] { return !BgpFrrEstablished(Frr(0), BGP_UNIT1); }, 5s, 50ms))
        << BgpFrrVtysh(Frr(0), "show bgp neighbor " + BGP_UNIT1);
    ASSERT_TRUE(LinkUp()) << BgpFrrVtysh(Frr(0), "show interface eth0");
    EXPECT_TRUE(OspfWait(
        [&] {
            const std::string shown = Peer(BGP_R1);
            return OspfLabel(shown, "State") != "Established" ||
                   OspfLabel(shown, "Established transitions") != transitions;
        },
        10s, 50ms))
        << Peer(BGP_R1);
    EXPECT_TRUE(OspfWait([&] { return has(ConsoleSince(from), "Restarting Peer 198.18.0.2"); }, 2s))
        << ConsoleSince(from);
    ASSERT_EQ(Configure({("disable bgp peer=" + BGP_R1).c_str(), ("enable bgp peer=" + BGP_R1).c_str()}), "");
    EXPECT_TRUE(UpWithR1()) << WhyR1();
    Command("disable bgp debug=all");

    // r3 and r2 back by the unit's restarts, r2's bgpd with its first
    // session.
    BackByRestart(R3, cleared, ceaseRestart, r3Sessions);
    BackByRestart(R2, silent, killed, 0);
}

}  // namespace

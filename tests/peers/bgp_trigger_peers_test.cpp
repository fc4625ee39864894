// BGP's module triggers on a booted unit with frr r1 (AS 65002, external)
// on vlan1 and frr r3 (AS 65001, internal) on vlan3: PEERSTATE triggers
// whose scripts append their arguments to a script file of their own run
// when r1's session enters Established, when killing r1's bgpd takes it out
// (once), and when it comes back; PEER=ANY runs for r3 too. SHOW TRIGGER and
// the configuration give the BGP parameters. Then a MEMORY trigger runs when
// the routes r1 announces take BGP's share of a small buffer pool over the
// memory limit, and the command help names BGP's parameters. One unit, as
// root with frr; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "bgp_peers.h"

namespace {

using namespace std::chrono_literals;

// Buffers of the unit's pool: a few thousand routes take a fair share.
constexpr const char *POOL_f = "4096";
constexpr uint32_t ANNOUNCED_f = 2000;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

// The unit's launcher takes the pool size from the test's environment.
struct poolSizeT {
    explicit poolSizeT(const char *buffers) { setenv(OS_BUFFER_POOL_VARIABLE, buffers, 1); }
    ~poolSizeT() { unsetenv(OS_BUFFER_POOL_VARIABLE); }
    poolSizeT(const poolSizeT &) = delete;
    poolSizeT &operator=(const poolSizeT &) = delete;
};

// frr r1's neighbour towards the unit, announcing `count` /32s of
// 198.19.0.0/16 when count is not 0.
std::string R1Config(uint32_t count)
{
    std::string text = BgpFrrConfig(65002, "198.18.0.2", BgpFrrNeighbour(BGP_UNIT1, BGP_UNIT_AS));
    if (count == 0)
        return text;
    text += " address-family ipv4 unicast\n";
    for (uint32_t k = 0; k < count; ++k)
        text += "  network 198.19." + std::to_string(k / 256) + "." + std::to_string(k % 256) + "/32\n";
    return text + " exit-address-family\n";
}

class BgpTriggerPeersTest : public BgpPeersTest {
protected:
    // The lines the script file holds, as SHOW SCRIPT prints them.
    std::string Hits(const std::string &name) { return Command("show script=" + name); }
    bool HitsReach(const std::string &name, const std::string &line)
    {
        return OspfWait([&] { return has(Hits(name), line); }, 15s);
    }
    bool BothUp()
    {
        return PeerState(BGP_R1) == "Established" && PeerState(BGP_R3) == "Established";
    }
    std::string Why() { return Peer(BGP_R1) + Peer(BGP_R3) + Command("show trigger") + Log(); }
};

TEST_F(BgpTriggerPeersTest, PeerStateTriggersRunOnEnterAndLeaveAndMemoryAtTheLimit)
{
    {
        const poolSizeT pool(POOL_f);
        ASSERT_EQ(StartBgp("btg", 3, 3), "");
    }
    const std::string peer = " holdtime=3 keepalive=1 connectretry=1 capabilitymatching=loose minrouteadvert=0";
    ASSERT_EQ(Configure({"set bgp selection_timer=3", ("add bgp peer=" + BGP_R1 + " remoteas=65002" + peer).c_str(),
                         ("add bgp peer=" + BGP_R3 + " remoteas=65001" + peer).c_str(), "enable trigger"}),
              "");
    // Each script appends its trigger's arguments to a file of its own
    // (a MEMORY trigger has none: mem.scp appends "m").
    ASSERT_TRUE(has(Command("add script=mem text=\"add script=memhits text=m\""), "mem.scp"));
    for (const char *name : {"leave", "enter", "any"}) {
        const std::string line = std::string("add script=") + name + " text=\"add script=" + name +
                                 "hits text=%1,%2,%3\"";
        ASSERT_TRUE(has(Command(line), std::string(name) + ".scp")) << line;
    }
    const std::string leave = "create trigger=1 module=bgp event=peerstate peer=" + BGP_R1 +
                              " bgpstate=established direction=leave script=leave.scp";
    const std::string enter = "create trigger=2 module=bgp event=peerstate peer=" + BGP_R1 +
                              " bgpstate=established direction=enter script=enter.scp";
    const std::string any = "create trigger=3 module=bgp event=peerstate peer=any bgpstate=established "
                            "direction=enter script=any.scp";
    for (const std::string &line : {leave, enter, any})
        ASSERT_TRUE(Answers(line, "Operation successful"));
    EXPECT_TRUE(Answers("create trigger=4 module=bgp event=peerstate peer=198.18.9.9 bgpstate=idle direction=both",
                        "Specified BGP peer not found"));
    EXPECT_TRUE(Answers("create trigger=4 module=bgp event=peerstate peer=any bgpstate=idle",
                        "Parameter DIRECTION was required in the command line but not given"));

    ASSERT_TRUE(BgpFrrStart(Frr(0), R1Config(0)));
    ASSERT_TRUE(BgpFrrStart(Frr(2), BgpFrrConfig(65001, "198.18.0.4", BgpFrrNeighbour("198.18.3.1", BGP_UNIT_AS))));
    ASSERT_EQ(Configure({("enable bgp peer=" + BGP_R1).c_str(), ("enable bgp peer=" + BGP_R3).c_str()}), "");
    ASSERT_TRUE(OspfWait([&] { return BothUp(); }, 20s)) << Why();

    // Entering Established: r1's own trigger, and the ANY trigger for both peers.
    EXPECT_TRUE(HitsReach("enterhits", "1:" + BGP_R1 + ",established,entered")) << Hits("enterhits");
    EXPECT_TRUE(HitsReach("anyhits", BGP_R1 + ",established,entered")) << Hits("anyhits");
    EXPECT_TRUE(HitsReach("anyhits", BGP_R3 + ",established,entered")) << Hits("anyhits");
    EXPECT_FALSE(has(Hits("leavehits"), ",leave")) << "nothing left Established yet";

    // r1's bgpd killed: the session leaves Established once.
    BgpFrrKill(Frr(0));
    EXPECT_TRUE(HitsReach("leavehits", "1:" + BGP_R1 + ",established,leave")) << Why();
    EXPECT_TRUE(has(Command("show trigger=1"), "Number of Activations ....... 1")) << Command("show trigger=1");
    // No second run over four of the unit's one-second connect retries,
    // each a round of state changes: the time is what is tested.
    std::this_thread::sleep_for(4s);
    EXPECT_FALSE(has(Hits("leavehits"), "2:")) << "the script runs once";
    EXPECT_EQ(PeerState(BGP_R3), "Established") << "r3's session stays up";

    // r1 back: the ENTER trigger runs a second time.
    ASSERT_TRUE(BgpFrrStart(Frr(0), R1Config(0)));
    EXPECT_TRUE(HitsReach("enterhits", "2:" + BGP_R1 + ",established,entered")) << Why();
    EXPECT_TRUE(has(Command("show trigger=2"), "Number of Activations ....... 2")) << Command("show trigger=2");

    // The BGP parameters in SHOW TRIGGER and in the configuration.
    const std::string shown = Command("show trigger=1");
    EXPECT_TRUE(has(shown, "Module (BGP) PEERSTATE")) << shown;
    EXPECT_TRUE(has(shown, "Other parameters ............ PEER=" + BGP_R1 + " BGPSTATE=established DIRECTION=leave"))
        << shown;
    EXPECT_TRUE(has(Command("show trigger=3"), "PEER=any BGPSTATE=established DIRECTION=enter"))
        << Command("show trigger=3");
    const std::string config = Command("show config dynamic=trigger");
    EXPECT_TRUE(has(config, "create trigger=1 module=bgp event=peerstate peer=" + BGP_R1 +
                                " bgpstate=established direction=leave"))
        << config;

    // MEMORY: r1's routes take BGP's share over a limit just above its use now.
    ASSERT_TRUE(Answers("create trigger=5 module=bgp event=memory script=mem.scp", "Operation successful"));
    const std::string memory = Command("show bgp memlimit");
    const size_t at = memory.find("Actual Use:  ");
    ASSERT_NE(at, std::string::npos) << memory;
    const int use = std::atoi(memory.c_str() + at + 13);
    ASSERT_LT(use, 90) << memory;
    const std::string limit = std::to_string(use + 2);
    ASSERT_TRUE(Answers("set bgp memlimit=" + limit, "Operation successful"));
    ASSERT_TRUE(BgpFrrStart(Frr(0), R1Config(ANNOUNCED_f)));
    EXPECT_TRUE(OspfWait([&] { return has(Log(), "BGP MEMLIMIT reached " + limit + "%. Peers disabled."); }, 40s))
        << Why() << Command("show bgp memlimit");
    EXPECT_TRUE(HitsReach("memhits", "1:m")) << Hits("memhits") << Log();
    EXPECT_TRUE(has(Command("show trigger=5"), "Number of Activations ....... 1")) << Command("show trigger=5");

    // The help of the PEERSTATE event names BGP's parameters. The disabled
    // peers' log lines may print while it is typed and break the echo the
    // answer is cut at, so the console is read from before the line.
    const size_t from = ConsoleLength();
    Command("create trigger=6 module=bgp event=peerstate ?");
    for (const char *text : {"BGP peers for which state changes cause triggers", "BGP state(s) monitored for triggers",
                             "Direction of state change that causes trigger"})
        EXPECT_TRUE(OspfWait([&] { return has(ConsoleSince(from), text); }, 5s)) << ConsoleSince(from);
}

}  // namespace

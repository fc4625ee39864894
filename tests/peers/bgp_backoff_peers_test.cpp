// BGP's memory back-off against a real peer: a unit booted with a small
// buffer pool and bird2 r1 (AS 65003) announcing a few thousand /32s from
// static protocols. With the back-off thresholds put a little above the
// pool's use at rest, the announcements back BGP off: the log says so,
// SHOW BGP BACKOFF shows BACKED OFF, the session stays up through several
// hold times, and the unit answers pings and telnet logins meanwhile. More
// room given, ingest goes on after the back-off time; a second burst
// backed off past the consecutive limit disables the peer, and so does BGP's
// own share of the pool over the memory limit. One unit, as root with
// bird2; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "bgp_peers.h"
#include "hostile_unit.h"

namespace {

using namespace std::chrono_literals;

// Buffers of the unit's pool: a few thousand prefixes fill a fair share.
constexpr const char *POOL_f = "4096";
constexpr uint32_t FIRST_BURST_f = 3000;
constexpr uint32_t SECOND_BURST_f = 1000;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

// A static protocol of `count` /32s in 198.19.0.0/16 from the `first`th on.
std::string StaticRoutes(const std::string &name, uint32_t first, uint32_t count, bool disabled)
{
    std::string text = "protocol static " + name + " {\n" + (disabled ? " disabled;\n" : "") + " ipv4;\n";
    for (uint32_t k = first; k < first + count; ++k)
        text += " route 198.19." + std::to_string(k / 256) + "." + std::to_string(k % 256) + "/32 blackhole;\n";
    return text + "}\n";
}

// bird2 r1: the first burst announced at once, the second when enabled.
std::string BirdConfig()
{
    return "router id 198.18.0.3;\nprotocol device {}\n" + StaticRoutes("burst1", 0, FIRST_BURST_f, false) +
           StaticRoutes("burst2", FIRST_BURST_f, SECOND_BURST_f, true) +
           "protocol bgp unit {\n local 198.18.1.2 as 65003;\n neighbor 198.18.1.1 as 65001;\n"
           " hold time 3;\n keepalive time 1;\n connect retry time 1;\n"
           " ipv4 { import none; export where source = RTS_STATIC; };\n}\n";
}

// The unit's launcher takes the pool size from the test's environment.
struct poolSizeT {
    explicit poolSizeT(const char *buffers) { setenv(OS_BUFFER_POOL_VARIABLE, buffers, 1); }
    ~poolSizeT() { unsetenv(OS_BUFFER_POOL_VARIABLE); }
    poolSizeT(const poolSizeT &) = delete;
    poolSizeT &operator=(const poolSizeT &) = delete;
};

class BgpBackOffPeersTest : public BgpPeersTest {
protected:
    std::string BackOff() { return Command("show bgp backoff"); }
    // A number SHOW BGP BACKOFF or COUNTERS=RIB prints after the label; -1 without.
    static int64_t NumberAfter(const std::string &shown, const std::string &label)
    {
        const size_t at = shown.find(label);
        if (at == std::string::npos)
            return -1;
        const size_t digits = shown.find_first_of("0123456789", at + label.size());
        return digits == std::string::npos ? -1 : std::stoll(shown.substr(digits));
    }
    int64_t MemUse() { return NumberAfter(BackOff(), "Current Mem use"); }
    int64_t Paths() { return NumberAfter(Command("show bgp counters=rib"), "Paths:"); }
    bool State(const std::string &state) { return has(BackOff(), "backOff state      " + state); }
    bool SessionUp() { return BgpBirdEstablished(Bird(0), "unit") && PeerState(BGP_R1) == "Established"; }
    // Whether `holds` stays true, looked at every half second, until `end`.
    template <typename F>
    static bool HoldsUntil(F holds, std::chrono::steady_clock::time_point end)
    {
        while (std::chrono::steady_clock::now() < end) {
            if (!holds())
                return false;
            std::this_thread::sleep_for(500ms);  // the watch's step: it must hold the whole time
        }
        return holds();
    }
    std::string Why() { return BackOff() + Log() + Peer(BGP_R1) + BgpBirdc(Bird(0), "show protocols all unit"); }
};

TEST_F(BgpBackOffPeersTest, BacksOffStaysUpResumesAndDisablesPastTheLimit)
{
    {
        const poolSizeT pool(POOL_f);
        ASSERT_EQ(StartBgp("bbk", 1, 0), "");
    }
    ASSERT_EQ(StartBird(0, "bbkr1", BirdConfig()), "");
    EXPECT_TRUE(Answers("set bgp backoff=50 low=60",
                        "BACKOFF parameter value 50 too low; must be greater than LOW parameter value 60"));
    EXPECT_TRUE(Answers("set bgp memlimit=80", "Operation successful"));
    EXPECT_TRUE(Answers("show bgp memlimit", "BGP Memory Limit:  80%,   Actual Use:  "));
    EXPECT_TRUE(State("PEER DISABLED")) << BackOff();

    // Thresholds a little above the pool's use at rest: the first burst
    // crosses the upper one on its way in.
    const int64_t rest = MemUse();
    ASSERT_GT(rest, 0);
    ASSERT_LT(rest, 70);
    const std::string upper = std::to_string(rest + 6);
    const std::string lower = std::to_string(rest + 3);
    ASSERT_TRUE(Answers("set bgp backoff=" + upper + " low=" + lower, "Backoff Lower Threshold is now " + lower));
    const std::string peer = " holdtime=3 keepalive=1 connectretry=1 capabilitymatching=loose minrouteadvert=0";
    ASSERT_EQ(Configure({"set bgp selection_timer=3", ("add bgp peer=" + BGP_R1 + " remoteas=65003" + peer).c_str(),
                         ("enable bgp peer=" + BGP_R1).c_str()}),
              "");
    const std::string backingOff = "BACKOFF limit reached " + upper + "%. Backing off for 10 seconds. Consec 0";
    EXPECT_TRUE(OspfWait([&] { return has(Log(), backingOff); }, 20s)) << Why();
    EXPECT_TRUE(has(Log(), "Upper BACKOFF threshold reached.  Initiating Lower threshold " + lower + "%")) << Log();
    const auto backedOff = std::chrono::steady_clock::now();
    EXPECT_TRUE(State("   BACKED OFF")) << BackOff();
    const int64_t held = Paths();
    EXPECT_LT(held, int64_t{FIRST_BURST_f}) << "ingest stops while backed off";

    // Backed off, the unit serves the rest: echo replies and a telnet login
    // on vlan1, and the session outlives two hold times and more.
    EXPECT_TRUE(HostilePing(Host(0), BGP_UNIT1, 5s));
    EXPECT_TRUE(HostileTelnetLogin(Host(0), BGP_UNIT1, 10s));
    EXPECT_TRUE(HoldsUntil([&] { return SessionUp() && State("   BACKED OFF") && Paths() == held; }, backedOff + 7s))
        << Why();

    // Room given: the episode ends when the back-off time runs out and the
    // rest of the burst comes in.
    EXPECT_TRUE(Answers("set bgp backoff=95 low=90", "Backoff Upper Threshold is now 95"));
    EXPECT_TRUE(OspfWait([&] { return Paths() == int64_t{FIRST_BURST_f}; }, 20s)) << Why();
    EXPECT_TRUE(has(Log(), "Lower BACKOFF threshold reached.  Initiating Upper threshold 95%")) << Log();
    EXPECT_TRUE(State("       NORMAL")) << BackOff();
    EXPECT_TRUE(SessionUp()) << Why();

    // A second burst over thresholds just above the use now, with a short
    // back-off time and a consecutive limit of 2: the peer is disabled.
    int64_t now = MemUse();
    ASSERT_TRUE(OspfWait(
        [&] {
            // Settled means unchanged over a whole second: the time is the test.
            std::this_thread::sleep_for(1s);
            const int64_t later = MemUse();
            const bool settled = later == now;
            now = later;
            return settled;
        },
        15s));
    const std::string upper2 = std::to_string(now + 2);
    ASSERT_TRUE(Answers("set bgp backoff=" + upper2 + " low=" + std::to_string(now) + " base=2 cons=2",
                        "Operation successful"));
    BgpBirdc(Bird(0), "enable burst2");
    EXPECT_TRUE(OspfWait([&] { return State("PEER DISABLED"); }, 30s)) << Why();
    const std::string log = Log();
    EXPECT_TRUE(has(log, "BACKOFF limit reached " + upper2 + "%. Backing off for 2 seconds. Consec 0")) << log;
    EXPECT_TRUE(has(log, "BACKOFF limit reached " + upper2 + "%. Backing off for 2 seconds. Consec 1")) << log;
    EXPECT_TRUE(has(log, "Consecutive BACKOFF limit reached 2. Disabling Peers")) << log;
    EXPECT_TRUE(OspfWait([&] { return !BgpBirdEstablished(Bird(0), "unit") && Paths() == 0; }, 15s)) << Why();
    EXPECT_TRUE(HostilePing(Host(0), BGP_UNIT1, 5s));

    EXPECT_TRUE(Answers("disable bgp backoff", "Backoff functionality has been disabled"));
    EXPECT_TRUE(State("     DISABLED")) << BackOff();

    // BGP's own share over the memory limit disables the peer too, once.
    EXPECT_TRUE(Answers("set bgp memlimit=5", "Operation successful"));
    EXPECT_TRUE(Answers("enable bgp peer=" + BGP_R1, "Operation successful"));
    EXPECT_TRUE(OspfWait([&] { return has(Log(), "BGP MEMLIMIT reached 5%. Peers disabled. BGP 5% ("); }, 30s))
        << Why();
    EXPECT_TRUE(Answers("enable bgp peer=" + BGP_R1, "Operation successful")) << "the peer was disabled";
    EXPECT_TRUE(HostileTelnetLogin(Host(0), BGP_UNIT1, 10s));
}

}  // namespace

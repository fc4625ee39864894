// Two booted board-255 units as the redundant gateway of two LANs, each LAN
// a Linux bridge in a namespace of its own with one host: LAN A (VLAN 10,
// front port 2: U1 198.18.80.1, U2 .2, host .3) and LAN B (VLAN 20, front
// port 3: U1 198.18.82.1, U2 .2, host .3). Each LAN has a virtual router
// (VRID 1 on A at 198.18.80.254, VRID 2 on B at 198.18.82.254, ADINTERVAL
// 1, preemption on) with U1 at priority 200 and U2 at the default 100, and
// each host's default route is its LAN's virtual address, so a ping from A
// to B crosses the virtual routers both ways. U1 boots its set-up from the
// configuration file it wrote; it is power cycled, and later loses power
// (its launcher ended by pid), each time under a `ping -i 0.2` that loses
// no more than U2's master-down interval allows, and takes both routers
// back when it returns. One boot for the file, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "pim_peers.h"
#include "system_shown_file.h"
#include "vrrp_show.h"

namespace {

using namespace std::chrono_literals;

constexpr size_t U1 = 0;
constexpr size_t U2 = 1;
constexpr size_t LAN_A = 0;
constexpr size_t LAN_B = 1;
constexpr char VIRTUAL_A[] = "198.18.80.254";
constexpr char VIRTUAL_B[] = "198.18.82.254";
constexpr char HOST_B[] = "198.18.82.3";
constexpr char CONFIG_FILE[] = "flash:m5vr.cfg";
constexpr char SECOND_FILE[] = "flash:m5vr2.cfg";
constexpr uint32_t VRIDS[] = {1, 2};
// ADINTERVAL 1 at priority 100: 3 s and a skew of 156/256 s without an
// advertisement before U2 takes over.
constexpr auto MASTER_DOWN = 3610ms;
constexpr auto PING_INTERVAL = 200ms;
// What the routers' timer ticks, ARP and a loaded machine add to each
// change of Master.
constexpr auto LOAD_MARGIN = 1s;
// Pings lost in a row to the takeover: U2's master-down interval (3 x
// ADINTERVAL + (256 - 100) / 256 s, counted from U1's last advertisement,
// which came before U1 went), the ping in flight, and the load margin.
constexpr int64_t TAKEOVER_LOSS = (MASTER_DOWN + LOAD_MARGIN) / PING_INTERVAL + 1;
// Pings lost while U1 preempts again: a freshly booted U1 resolves ARP for
// both hosts before it forwards, within the load margin.
constexpr int64_t RETURN_LOSS = LOAD_MARGIN / PING_INTERVAL;
// The unit's boot and login, its master-down interval and the load of the
// suite.
constexpr auto RETURN_LIMIT = 60s;
// The ping outlasts U1's boot and its return with room to spare, so that
// it still runs when U1 is Master again; ended by SIGINT once it is.
constexpr int64_t PING_COUNT =
    (frontHostsUnitT::BOOT_LIMIT + RETURN_LIMIT + 30s) / PING_INTERVAL;

std::string LanAAddress(uint32_t h) { return "198.18.80." + std::to_string(3 + h); }
std::string LanBAddress(uint32_t h) { return "198.18.82." + std::to_string(3 + h); }

// ENABLE VRRP and the CREATE lines of both virtual routers, `more` (each
// parameter with its leading blank) at the end of each.
std::vector<std::string> VrrpLines(const std::string &more)
{
    std::vector<std::string> lines = {"enable vrrp"};
    lines.push_back(std::string("create vrrp=1 over=vlan10 ipaddress=") + VIRTUAL_A + " adinterval=1 preempt=on" +
                    more);
    lines.push_back(std::string("create vrrp=2 over=vlan20 ipaddress=") + VIRTUAL_B + " adinterval=1 preempt=on" +
                    more);
    return lines;
}

// SHOW VRRP's configuration and triggers: from "Configuration:" up to the
// counters.
std::string VrrpSetUp(const std::string &shown)
{
    const size_t from = shown.find("Configuration:");
    const size_t to = shown.find("Counters:");
    return from == std::string::npos || to == std::string::npos ? "" : shown.substr(from, to - from);
}

// What a ping's output says: the echoes sent, those never answered, and
// the longest run of unanswered sequence numbers.
struct pingLossT {
    int64_t sent = -1;
    int64_t lost = -1;
    int64_t longestGap = -1;
};

pingLossT PingLoss(const std::string &output)
{
    pingLossT loss;
    std::set<int64_t> answered;
    for (const std::string &line : FrontHostsLinesWith(output, " bytes from ")) {
        const size_t at = line.find("icmp_seq=");
        if (at != std::string::npos)
            answered.insert(std::strtoll(line.c_str() + at + 9, nullptr, 10));
    }
    const size_t summary = output.find(" packets transmitted");
    if (summary == std::string::npos)
        return loss;
    const size_t digits = output.rfind('\n', summary);
    loss.sent = std::strtoll(output.c_str() + (digits == std::string::npos ? 0 : digits + 1), nullptr, 10);
    loss.lost = loss.sent - static_cast<int64_t>(answered.size());
    int64_t gap = 0;
    loss.longestGap = 0;
    for (int64_t seq = 1; seq <= loss.sent; seq++) {
        gap = answered.count(seq) != 0 ? 0 : gap + 1;
        loss.longestGap = std::max(loss.longestGap, gap);
    }
    return loss;
}

class M5ServiceVrrpPeersTest : public PimUnitsTest<M5ServiceVrrpPeersTest> {
public:
    static pimTopologyT Topology()
    {
        pimTopologyT t;
        t.tag = "m5vr";
        pimUnitPlanT u1;
        u1.lines = PimIpLines({{10, "2", "198.18.80.1"}, {20, "3", "198.18.82.1"}}, {});
        for (const std::string &line : VrrpLines(" priority=200"))
            u1.lines.push_back(line);
        u1.lines.push_back(std::string("create config=") + CONFIG_FILE + " set");
        pimUnitPlanT u2;
        u2.lines = PimIpLines({{10, "2", "198.18.80.2"}, {20, "3", "198.18.82.2"}}, {});
        for (const std::string &line : VrrpLines(""))
            u2.lines.push_back(line);
        t.units = {u1, u2};
        frontHostsLanT a;
        a.ends = {{U1, 1}, {U2, 1}};
        a.hosts = 1;
        a.address = LanAAddress;
        frontHostsLanT b;
        b.ends = {{U1, 2}, {U2, 2}};
        b.hosts = 1;
        b.address = LanBAddress;
        t.lans = {a, b};
        return t;
    }

protected:
    // Each host's gateway is its LAN's virtual address (once for the file).
    void SetUp() override
    {
        PimUnitsTest::SetUp();
        if (IsSkipped() || HasFatalFailure() || routed_)
            return;
        ASSERT_TRUE(LanHost(LAN_A, 0).Run({"ip", "route", "add", "default", "via", VIRTUAL_A}));
        ASSERT_TRUE(LanHost(LAN_B, 0).Run({"ip", "route", "add", "default", "via", VIRTUAL_B}));
        routed_ = true;
    }

    static std::string Show(size_t k, uint32_t vrid) { return Command(k, "show vrrp=" + std::to_string(vrid)); }

    // Unit k shows both routers in the state within the limit.
    static ::testing::AssertionResult BothInState(size_t k, const std::string &state,
                                                  std::chrono::milliseconds limit = 20s)
    {
        for (uint32_t vrid : VRIDS) {
            std::string shown;
            const ::testing::AssertionResult held = Until(
                k, "show vrrp=" + std::to_string(vrid),
                [&](const std::string &text) { return VrrpShown(text, "State") == state; }, limit, &shown);
            if (!held)
                return held;
        }
        return ::testing::AssertionSuccess();
    }

    // A ping from LAN A's host to LAN B's, every 0.2 s, PING_COUNT at most.
    static std::unique_ptr<TestProcess> PingStart()
    {
        return std::make_unique<TestProcess>(
            std::vector<std::string>{"ping", "-n", "-i", "0.2", "-c", std::to_string(PING_COUNT), "-W", "1", HOST_B},
            &LanHost(LAN_A, 0));
    }
    static std::string PingEnd(std::unique_ptr<TestProcess> &ping)
    {
        ping->Signal(SIGINT);
        int status = -1;
        std::string output;
        ping->Wait(5s, &status, &output);
        ping.reset();
        return output;
    }

    // LAN A's host reaches LAN B's: a first echo answered within 10 s (it
    // waits for both sides' ARP), then ten of ten.
    static ::testing::AssertionResult Reaches()
    {
        const TestNetns &host = LanHost(LAN_A, 0);
        std::string out;
        if (!OspfWait([&] { return host.Run({"ping", "-n", "-c", "1", "-W", "1", HOST_B}, &out); }, 10s, POLL))
            return ::testing::AssertionFailure() << "no echo answered:\n" << out;
        host.Run({"ping", "-n", "-c", "10", "-i", "0.2", "-W", "1", HOST_B}, &out, 20s);
        const pingLossT loss = PingLoss(out);
        if (loss.sent != 10 || loss.lost != 0)
            return ::testing::AssertionFailure() << "echoes lost:\n" << out;
        return ::testing::AssertionSuccess();
    }

    // U1, Master of both routers, loses power under the ping by `lose`,
    // which returns once U1 is logged in again: U2 takes over both (its
    // Master Periods count one more), U1 comes back with the set-up it
    // booted from (SHOW VRRP's configuration and triggers read as before)
    // and preempts both back, and the ping lost no more than the takeover
    // and the preemption allow.
    template <typename F> static void FailsOverAndBack(F lose)
    {
        ASSERT_TRUE(BothInState(U1, "MASTER"));
        ASSERT_TRUE(BothInState(U2, "BACKUP"));
        ASSERT_TRUE(Reaches());
        int64_t periods[2];
        std::string setUps[2];
        for (size_t v = 0; v < 2; v++) {
            periods[v] = VrrpCounter(Show(U2, VRIDS[v]), "Master Periods");
            setUps[v] = VrrpSetUp(Show(U1, VRIDS[v]));
            ASSERT_FALSE(setUps[v].empty()) << Show(U1, VRIDS[v]);
        }

        auto ping = PingStart();
        ASSERT_TRUE(ping->WaitForOutput("icmp_seq=5 ", 10s));
        ASSERT_TRUE(lose());
        EXPECT_TRUE(BothInState(U1, "MASTER", RETURN_LIMIT));
        EXPECT_TRUE(BothInState(U2, "BACKUP"));
        const std::string pinged = PingEnd(ping);

        for (size_t v = 0; v < 2; v++) {
            const std::string shown = Show(U2, VRIDS[v]);
            EXPECT_GE(VrrpCounter(shown, "Master Periods"), periods[v] + 1) << "U2 never took over\n" << shown;
            EXPECT_EQ(VrrpSetUp(Show(U1, VRIDS[v])), setUps[v]) << "U1's router " << VRIDS[v] << " came back otherwise";
        }
        const pingLossT loss = PingLoss(pinged);
        ASSERT_GT(loss.sent, 0) << pinged;
        // Fewer than the count: SIGINT ended it after U1's return, so its
        // losses cover the return too.
        EXPECT_LT(loss.sent, PING_COUNT) << "the ping ended before U1 was Master again\n" << pinged;
        EXPECT_LE(loss.longestGap, TAKEOVER_LOSS) << pinged;
        EXPECT_LE(loss.lost, TAKEOVER_LOSS + RETURN_LOSS) << pinged;
        RecordProperty("longest_gap_pings", static_cast<int>(loss.longestGap));
        RecordProperty("lost_pings", static_cast<int>(loss.lost));
        // Through U1 again, every echo answered.
        EXPECT_TRUE(Reaches());
    }

    static inline bool routed_ = false;
};

// U1 (200) is Master of both routers and U2 (100) Backup; LAN A's host
// reaches LAN B's through them, every echo answered.
TEST_F(M5ServiceVrrpPeersTest, TheHostsReachEachOtherThroughTheMastersVirtualRouters)
{
    ASSERT_TRUE(BothInState(U1, "MASTER"));
    ASSERT_TRUE(BothInState(U2, "BACKUP"));
    EXPECT_TRUE(Reaches());
}

// U1 power cycled under the ping: U2 takes over both routers within its
// master-down interval, U1 boots its written set-up, preempts both back,
// and the ping lost no more than the takeover and the preemption allow;
// the file written again after the boot is the same.
TEST_F(M5ServiceVrrpPeersTest, APowerCycledMasterCostsOnlyTheMasterDownIntervalAndTakesOverAgain)
{
    ASSERT_NO_FATAL_FAILURE(
        FailsOverAndBack([] { return FrontHostsUnitReset(Unit(U1), "set asyn=0 page=off", "power-cycle"); }));

    // What U1 booted from, written again, is the same file.
    EXPECT_TRUE(Takes(U1, std::string("create config=") + SECOND_FILE));
    const std::vector<std::string> booted = SystemShownFileLines(Command(U1, std::string("show file=") + CONFIG_FILE),
                                                                 CONFIG_FILE);
    const std::vector<std::string> again = SystemShownFileLines(Command(U1, std::string("show file=") + SECOND_FILE),
                                                                SECOND_FILE);
    EXPECT_EQ(again, booted);
    std::string file;
    for (const std::string &line : booted)
        file += line + "\n";
    for (const char *vr : {"create vrrp=1 over=vlan10 ipaddress=198.18.80.254 priority=200",
                           "create vrrp=2 over=vlan20 ipaddress=198.18.82.254 priority=200"})
        EXPECT_TRUE(FrontHostsHas(file, vr)) << file;
}

// U1's launcher ended by pid under the ping, as a power loss: SIGKILL of
// its process tree, so no priority-0 advertisement tells U2, which takes
// over both routers within its master-down interval while U1 is off; U1
// booted again on its board (its flash as the loss left it) preempts both
// back.
TEST_F(M5ServiceVrrpPeersTest, AMasterWhoseLauncherIsKilledCostsOnlyTheMasterDownIntervalAndTakesOverAgain)
{
    ASSERT_NO_FATAL_FAILURE(FailsOverAndBack([] {
        FrontHostsUnitKill(Unit(U1));
        EXPECT_TRUE(BothInState(U2, "MASTER"));
        return FrontHostsUnitPowerOn(Unit(U1));
    }));
}

}  // namespace

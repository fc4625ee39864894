// The routed core at scale: exabgp in r3 (AS 65004, 198.18.3.2 on the
// unit's vlan3) announces 100,000 /32 prefixes counting up from
// 198.18.100.0 (to 198.19.234.159, clear of the rig's 198.18.0-3
// subnets) through its API process, about 50 prefixes an UPDATE, as fast
// as the unit reads them. All of them reach the unit's RIB (SHOW BGP
// "Number of routes") and its route table (SHOW IP ROUTE GENERAL) while
// the console keeps answering SHOW SYSTEM within a few seconds; the chips
// take what their prefix table holds (SHOW SWITCH TABLE=IPSWCOUNT, printed).
// The withdrawal of all of them leaves none in the RIB, the route table or
// the chips. The unit's memory per route (its RIB's own figure, the pool's
// free buffers and quillon's VmRSS) is printed, never asserted. One unit,
// as root with exabgp and the BGP rig's programs; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bgp_exabgp.h"
#include "bgp_peers.h"
#include "ospf_route_peers.h"
#include "system_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t ROUTES = 100000;
constexpr uint32_t EXABGP_AS = 65004;
// The first prefix, 198.18.100.0.
constexpr uint32_t FIRST = (198u << 24) | (18u << 16) | (100u << 8);

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

long vmRssKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

class M4CoreScalePeersTest : public BgpPeersTest {
protected:
    void SetUp() override
    {
        BgpPeersTest::SetUp();
        if (IsSkipped())
            return;
        if (const std::string missing = BgpExabgpMissing(); !missing.empty())
            GTEST_SKIP() << missing;
    }
    void TearDown() override
    {
        BgpExabgpEnd(exabgp_);
        BgpPeersTest::TearDown();
    }

    // exabgp in r3 towards the unit's vlan3, lines of 400 prefixes, the
    // shortest hold time: empty when it runs, else why not.
    std::string StartExabgp()
    {
        return BgpExabgpStart(exabgp_, Host(2), "m4s", "198.18.0.4", EXABGP_AS,
                              {{BGP_R3, "198.18.3.1", BGP_UNIT_AS}}, FIRST, ROUTES, 400, 3);
    }

    uint32_t Number(const std::string &command, const std::string &label)
    {
        const std::string value = OspfLabel(Command(command), label);
        return value.empty() ? 0 : static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
    }
    bool Up() { return PeerState(BGP_R3) == "Established"; }
    uint32_t RibRoutes() { return Number("show bgp", "Number of routes"); }
    uint32_t TableRoutes() { return Number("show ip route general", "Number of routes"); }
    uint32_t ChipPrefixes() { return After("show switch table=ipswcount", "Total number of IP Prefixes = "); }
    // The pool's free buffers.
    uint32_t FreeBuffers() { return After("show bgp counters=rib", "Free buffers: "); }
    // The number right after `text` in the command's answer, 0 without it.
    uint32_t After(const std::string &command, const std::string &text)
    {
        const std::string shown = Command(command);
        const size_t at = shown.find(text);
        return at == std::string::npos
                   ? 0
                   : static_cast<uint32_t>(std::strtoul(shown.c_str() + at + text.size(), nullptr, 10));
    }
    // quillon's VmRSS in kB, -1 when it is not found.
    long QuillonRss()
    {
        for (pid_t pid : SystemUnitProcesses(unit_.unitId))
            if (SystemProcessName(pid) == "quillon")
                return vmRssKb(pid);
        return -1;
    }
    // Polls `done` until it holds or `limit` passes, a SHOW SYSTEM before
    // each poll; the longest one took goes to *slowest. Whether it held; a
    // SHOW SYSTEM unanswered (the unit gone) ends the wait at once.
    template <typename F>
    bool WaitAnswering(F done, std::chrono::milliseconds limit, std::chrono::milliseconds *slowest)
    {
        bool answered = true;
        const bool held = OspfWait(
            [&] {
                const auto start = std::chrono::steady_clock::now();
                answered = has(SystemPagedCommand(&unit_.launcher, "show system", 20s), "SysContact");
                const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - start);
                *slowest = std::max(*slowest, took);
                return !answered || done();
            },
            limit, 200ms);
        return held && answered;
    }
    std::string Why()
    {
        return Command("show bgp") + Peer(BGP_R3) + Command("show bgp counters=rib") + Command("show bgp backoff") +
               Command("show log module=bgp") + "exabgp:\n" + BgpExabgpLog(exabgp_);
    }

    bgpExabgpT exabgp_;
};

TEST_F(M4CoreScalePeersTest, HundredThousandRoutesInAndOut)
{
    ASSERT_EQ(StartBgp("m4s", 3, 0), "");
    const std::string peer = "add bgp peer=" + BGP_R3 + " remoteas=" + std::to_string(EXABGP_AS) +
                             " holdtime=3 keepalive=1 connectretry=1 minrouteadvert=0 capabilitymatching=loose";
    ASSERT_EQ(Configure({"set bgp selection_timer=3", peer.c_str(), ("enable bgp peer=" + BGP_R3).c_str()}), "");
    ASSERT_EQ(StartExabgp(), "");
    ASSERT_TRUE(PeerReaches(BGP_R3, "Established", 20s)) << Why();

    const uint32_t tableBefore = TableRoutes();
    const uint32_t chipsBefore = ChipPrefixes();
    const uint32_t memoryBefore = Number("show bgp", "Route table memory");
    const long rssBefore = QuillonRss();
    const uint32_t freeBefore = FreeBuffers();

    // Announced: every prefix in the RIB, the route table and the chips,
    // the console answering all along.
    BgpExabgpTrigger(exabgp_, "announce");
    std::chrono::milliseconds slowest{0};
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitAnswering([&] { return RibRoutes() == ROUTES || !Up(); }, 240s, &slowest)) << Why();
    ASSERT_TRUE(Up()) << Why();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(WaitAnswering([&] { return TableRoutes() == tableBefore + ROUTES; }, 120s, &slowest))
        << Command("show ip route general") << Why();
    EXPECT_LT(slowest, 5s) << "SHOW SYSTEM took " << slowest.count() << " ms during the load";
    EXPECT_EQ(PeerState(BGP_R3), "Established") << Why();

    const uint32_t memoryAfter = Number("show bgp", "Route table memory");
    const long rssAfter = QuillonRss();
    const uint32_t freeAfter = FreeBuffers();
    std::printf("[ scale    ] %u routes in the RIB after %.1f s, %u more prefixes in the chips; slowest SHOW SYSTEM "
                "%lld ms\n",
                RibRoutes(), seconds, ChipPrefixes() - chipsBefore, static_cast<long long>(slowest.count()));
    std::printf("[ scale    ] route table memory %u -> %u bytes (%.1f bytes a route); quillon VmRSS %ld -> %ld kB "
                "(%.1f bytes a route)\n",
                memoryBefore, memoryAfter, (static_cast<double>(memoryAfter) - memoryBefore) / ROUTES, rssBefore,
                rssAfter, (static_cast<double>(rssAfter) - rssBefore) * 1024.0 / ROUTES);
    std::printf("[ scale    ] pool buffers free %u -> %u (%.1f bytes of 2080-byte buffers a route)\n", freeBefore,
                freeAfter, (static_cast<double>(freeBefore) - freeAfter) * 2080.0 / ROUTES);

    // Withdrawn: none left in the RIB, the route table or the chips.
    BgpExabgpTrigger(exabgp_, "withdraw");
    slowest = 0ms;
    ASSERT_TRUE(WaitAnswering([&] { return RibRoutes() == 0 || !Up(); }, 240s, &slowest)) << Why();
    ASSERT_TRUE(Up()) << Why();
    ASSERT_TRUE(WaitAnswering([&] { return TableRoutes() == tableBefore; }, 120s, &slowest))
        << Command("show ip route general");
    ASSERT_TRUE(WaitAnswering([&] { return ChipPrefixes() == chipsBefore; }, 120s, &slowest))
        << Command("show switch table=ipswcount");
    EXPECT_LT(slowest, 5s) << "SHOW SYSTEM took " << slowest.count() << " ms during the withdrawal";
    const std::string table = Command("show ip route");
    EXPECT_FALSE(has(table, "bgp")) << table;
    const std::string chips = Command("show switch table=ip");
    EXPECT_FALSE(has(chips, "198.18.100.") || has(chips, "198.19.")) << chips;
    EXPECT_EQ(PeerState(BGP_R3), "Established") << Why();
}

}  // namespace

// A booted unit against a hostile network (hostile_unit.h): each attack is
// sent from h1 in a namespace, bounded in count and time, while the unit's
// CPU plane is checked; during the attack and right after it the unit's
// VLAN and eth0 addresses answer ping, the management host logs in over
// telnet, the console answers within 2 s and the routed path between VLAN
// 10 and VLAN 20 carries a ping; afterwards SHOW BUFFER's free count is
// back within 5 % of its level before, and the unit's counters show what it
// dropped. One unit for the whole file, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "hostile_unit.h"

namespace {

using namespace std::chrono_literals;

hostileUnitT *unit_f = nullptr;

class UnitHostilePeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unit_f = new hostileUnitT;
        HostileUnitStart(*unit_f, "hs");
    }

    static void TearDownTestSuite()
    {
        HostileUnitEnd(*unit_f);
        delete unit_f;
        unit_f = nullptr;
    }

    void SetUp() override
    {
        if (!unit_f->unit.missing.empty())
            GTEST_SKIP() << unit_f->unit.missing;
        ASSERT_TRUE(unit_f->unit.booted) << SystemOutputGet(&unit_f->unit.launcher);
    }

    static hostileUnitT &Unit() { return *unit_f; }
    static const TestNetns &Host(uint32_t h) { return *unit_f->unit.hosts[h]; }
    static std::string Command(const std::string &line) { return SystemCheckedCommand(&unit_f->unit.launcher, line); }
};

// Before any attack every check of the health check passes: the ground the
// attacks below are measured from.
TEST_F(UnitHostilePeersTest, AQuietUnitAnswersEveryCheck)
{
    EXPECT_TRUE(HostileHealthy(Unit())) << Unit().console;
    EXPECT_GT(HostileFreeBuffers(Unit()), 0);
}

// ICMP errors and ARP: closed-port floods draw few errors, zero senders are refused.

// The number after `label` in a counter display; -1 without one.
int64_t CounterOf(const std::string &shown, const std::string &label)
{
    const size_t at = shown.find(label + " ");
    const size_t digits = at == std::string::npos ? at : shown.find_first_of("0123456789", at + label.size());
    return digits == std::string::npos ? -1 : std::stoll(shown.substr(digits));
}

// 1,000 UDP datagrams to closed ports of the unit, sent as fast as scapy
// sends, while the attacker counts the port unreachables that come back:
// its bucket gives a burst of 6, then one a second; the rest are counted.
constexpr char CLOSED_PORT_FLOOD[] = R"(import time
from scapy.all import *
conf.verb = 0
seen = AsyncSniffer(iface='eth0', filter='icmp[0] == 3 and icmp[1] == 3', store=True)
seen.start()
time.sleep(0.5)
start = time.monotonic()
send([IP(dst='198.18.1.254')/UDP(sport=40000, dport=20000 + i)/b'x' for i in range(1000)])
elapsed = time.monotonic() - start
time.sleep(1.5)
seen.stop()
print('seconds %d answers %d' % (int(elapsed + 1.5) + 1, len(seen.results)))
)";

TEST_F(UnitHostilePeersTest, AClosedPortFloodDrawsOnlyTheRateLimitsErrors)
{
    const int64_t limitedBefore = CounterOf(Command("show ip counter=icmp"), "outRateLimitHost");
    std::string said;
    EXPECT_TRUE(HostileSurvives(Unit(), {HOSTILE_PYTHON, "-c", CLOSED_PORT_FLOOD}, 60s, &said));
    const int64_t seconds = CounterOf(said, "seconds");
    const int64_t answers = CounterOf(said, "answers");
    ASSERT_GT(seconds, 0) << said;
    EXPECT_GE(answers, 1) << said;
    EXPECT_LE(answers, 6 + seconds) << said;
    const int64_t limited = CounterOf(Command("show ip counter=icmp"), "outRateLimitHost") - limitedBefore;
    EXPECT_GE(limited, 1000 - answers) << said;
}

// ARP requests from the attacker naming the victim's address with the
// sender hardware address 00-00-00-00-00-00, ten over two seconds: the
// unit keeps the victim's entry and the victim keeps reaching the unit.
constexpr char ZERO_SENDER_ARP[] = R"(from scapy.all import *
conf.verb = 0
sendp(Ether(dst='ff:ff:ff:ff:ff:ff')/ARP(op=1, hwsrc='00:00:00:00:00:00', psrc='198.18.1.2',
      pdst='198.18.1.254'), iface='eth0', count=10, inter=0.2)
print('sent 10')
)";

TEST_F(UnitHostilePeersTest, ArpFromAZeroSenderLeavesTheVictimsEntry)
{
    ASSERT_TRUE(HostilePing(Host(HOSTILE_VICTIM), HOSTILE_VLAN1_ADDRESS));
    const int64_t discardedBefore = CounterOf(Command("show ip counter=arp"), "arpRxDiscPkts");
    std::string said;
    EXPECT_TRUE(HostileSurvives(Unit(), {HOSTILE_PYTHON, "-c", ZERO_SENDER_ARP}, 30s, &said));
    EXPECT_NE(said.find("sent 10"), std::string::npos) << said;
    EXPECT_GE(CounterOf(Command("show ip counter=arp"), "arpRxDiscPkts") - discardedBefore, 10);
    const std::string arp = Command("show ip arp");
    EXPECT_EQ(arp.find("00-00-00-00-00-00"), std::string::npos) << arp;
    EXPECT_NE(arp.find("198.18.1.2 "), std::string::npos) << arp;
}

}  // namespace

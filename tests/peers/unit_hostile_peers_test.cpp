// A booted unit against a hostile network (hostile_unit.h): each attack is
// sent from h1 in a namespace, bounded in count and time, while the unit's
// CPU plane is checked; during the attack and right after it the unit's
// VLAN and eth0 addresses answer ping, the management host logs in over
// telnet, the console answers within 2 s and the routed path between VLAN
// 10 and VLAN 20 carries a ping; afterwards SHOW BUFFER's free count is
// back within 5 % of its level before, and the unit's counters show what it
// dropped. One unit for the whole file, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <chrono>
#include <string>
#include <thread>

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

}  // namespace

// Fragment flood and large datagrams: reassembly's buffer budget.
namespace {

// Rounds of 256 datagrams to ADDRESS, each sent as its fragments 1 to 8 (8
// bytes each) with the first never sent, a pause of PAUSE seconds after
// each round; prints how many fragments went.
constexpr char FRAGMENT_FLOOD[] = R"(import socket, struct, sys, time
address, rounds, pause = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
s = socket.socket(socket.AF_INET, socket.SOCK_RAW, socket.IPPROTO_RAW)
destination = socket.inet_aton(address)
sent = 0
for r in range(rounds):
    for n in range(256):
        identification = (r * 256 + n + 1) & 0xFFFF
        for k in range(1, 9):
            flags = (0x2000 if k < 8 else 0) | k
            header = struct.pack('!BBHHHBBH4s4s', 0x45, 0, 28, identification, flags, 64, 17, 0,
                                 bytes(4), destination)
            s.sendto(header + bytes(8), (address, 0))
            sent += 1
        if n % 32 == 31:
            time.sleep(0.02)
    time.sleep(pause)
print('sent', sent)
)";

// A counter of SHOW IP COUNTER=IP by its name; -1 when it is not shown.
int64_t IpCounter(const std::string &shown, const std::string &name)
{
    const size_t at = shown.find(name);
    if (at == std::string::npos)
        return -1;
    const size_t digits = shown.find_first_of("0123456789", at + name.size());
    return digits == std::string::npos ? -1 : std::stoll(shown.substr(digits));
}

TEST_F(UnitHostilePeersTest, PingsUpToTheLargestDatagramAreAnswered)
{
    const int64_t before = IpCounter(Command("show ip counter=ip"), "reasmOKs");
    for (const char *size : {"2000", "8000", "65507"}) {
        std::string out;
        EXPECT_TRUE(Host(HOSTILE_VICTIM).Run({"ping", "-n", "-c", "1", "-W", "3", "-s", size, HOSTILE_VLAN1_ADDRESS},
                                             &out, 10s))
            << out;
    }
    std::string out;
    EXPECT_TRUE(Unit().unit.management->Run({"ping", "-n", "-c", "1", "-W", "3", "-s", "8000", HOSTILE_ETH0_ADDRESS},
                                            &out, 10s))
        << out;
    EXPECT_EQ(IpCounter(Command("show ip counter=ip"), "reasmOKs") - before, 4);
}

// 256 datagrams a round whose first fragment never comes held the whole
// pool for the reassembly timeout; now reassembly keeps at most its budget
// (a 32nd of the pool, one source 3/4 of that), every other fragment is a
// reassembly failure, and another host's large ping still goes through.
TEST_F(UnitHostilePeersTest, AFragmentFloodHoldsOnlyReassemblysBudget)
{
    const std::string shownBefore = Command("show ip counter=ip");
    std::atomic<bool> victimAnswered{false};
    std::string victimSaid;
    std::thread victim([&] {
        std::this_thread::sleep_for(3s);
        victimAnswered = static_cast<bool>(Host(HOSTILE_VICTIM).Run(
            {"ping", "-n", "-c", "2", "-i", "1", "-W", "3", "-s", "8000", HOSTILE_VLAN1_ADDRESS}, &victimSaid, 15s));
    });
    std::string said;
    EXPECT_TRUE(HostileSurvives(Unit(), {HOSTILE_PYTHON, "-c", FRAGMENT_FLOOD, HOSTILE_VLAN1_ADDRESS, "4", "2"}, 40s,
                                &said));
    victim.join();
    EXPECT_NE(said.find("sent 8192"), std::string::npos) << said;
    EXPECT_TRUE(victimAnswered) << "the victim's ping -s 8000 during the flood: " << victimSaid;
    const std::string shown = Command("show ip counter=ip");
    const int64_t requests = IpCounter(shown, "reasmReqds") - IpCounter(shownBefore, "reasmReqds");
    const int64_t failures = IpCounter(shown, "reasmFails") - IpCounter(shownBefore, "reasmFails");
    EXPECT_GE(requests, 2048) << shown;
    EXPECT_GE(failures, requests - 64) << "all the flood's fragments but those held are counted: " << shown;
}

}  // namespace

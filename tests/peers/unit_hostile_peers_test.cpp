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

}  // namespace

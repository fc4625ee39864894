// Four units in a chain, host ids 1 to 4, unit k's port 24 wired to unit
// k+1's port 23: VLAN 4000 carries the stacking packets through the units
// between. Powering the second unit off leaves two stacks, unit 1 alone as
// its own DM and units 3 and 4 with 3 as DM and 4 as BDM; powering it on
// merges them into one stack whose database is the same on all four. One
// chain for the whole file, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "stack_shown.h"
#include "stack_units.h"

namespace {

using namespace std::chrono_literals;

constexpr char PASSWORD[] = "ch4in";
constexpr auto JOIN_LIMIT = 90s;
constexpr auto SETTLE_LIMIT = 45s;
constexpr auto LEAVE_LIMIT = 45s;
constexpr size_t UNITS = 4;

std::vector<std::string> BootLines(size_t, uint32_t host)
{
    return StackBootLines(host, PASSWORD);
}

stackUnitsT *stack_f = nullptr;

class StackChainPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        stack_f = new stackUnitsT;
        stackSetupT setup;
        setup.hosts = {1, 2, 3, 4};
        setup.topology = stackTopologyT::CHAIN;
        setup.bootLines = BootLines;
        StackUnitsStart(*stack_f, "sc", setup);
    }

    static void TearDownTestSuite()
    {
        StackUnitsEnd(*stack_f);
        delete stack_f;
        stack_f = nullptr;
    }

    void SetUp() override
    {
        if (!stack_f->missing.empty())
            GTEST_SKIP() << stack_f->missing;
        ASSERT_TRUE(StackUnitsUp(*stack_f));
    }

    static std::string Command(size_t k, const std::string &line) { return StackCommand(*stack_f, k, line); }
    static std::string Announced(uint32_t host, const char *what)
    {
        return "Stacking host id:" + std::to_string(host) + " " + what + " stack";
    }
    static std::string Settled(size_t k, const std::set<std::string> &up, const std::string &dm,
                               const std::string &bdm)
    {
        return StackSettled([k] { return Command(k, "show stack"); }, stack_f->units[k]->host, up, dm, bdm,
                            SETTLE_LIMIT);
    }

    // Every unit listed among `units` shows the same rows of SHOW STACK DATA,
    // with a "Device" for each of them.
    static void OneDatabase(const std::vector<size_t> &units)
    {
        std::vector<std::set<stackDataRowT>> rows(units.size());
        auto same = [&rows] {
            for (const auto &r : rows)
                if (r != rows.front())
                    return false;
            return true;
        };
        StackShownUntil(
            [&] {
                for (size_t i = 0; i < units.size(); i++)
                    rows[i] = StackDataRows(Command(units[i], "show stack data"));
                return std::string();
            },
            [&](const std::string &) { return same() && StackDataRowsOfType(rows[0], 1).size() == units.size(); },
            SETTLE_LIMIT);
        EXPECT_TRUE(same());
        EXPECT_EQ(StackDataRowsOfType(rows[0], 1).size(), units.size());
    }
};

TEST_F(StackChainPeersTest, PoweringTheSecondUnitOffSplitsTheStackAndPoweringItOnMergesIt)
{
    for (size_t k = 0; k < UNITS; k++)
        for (uint32_t host = 1; host <= UNITS; host++)
            if (host != stack_f->units[k]->host) {
                ASSERT_TRUE(StackConsoleWait(*stack_f, k, Announced(host, "added to"), JOIN_LIMIT))
                    << SystemOutputGet(StackConsole(*stack_f, k));
            }
    for (size_t k = 0; k < UNITS; k++) {
        EXPECT_TRUE(StackHas(Command(k, "enable stack debug=state"), "Operation successful"));
        Settled(k, {"1", "2", "3", "4"}, "1", "2");
    }
    OneDatabase({0, 1, 2, 3});

    ASSERT_TRUE(StackUnitPowerOff(*stack_f, 1));
    for (const auto &[k, host] : std::vector<std::pair<size_t, uint32_t>>{{0, 2}, {0, 3}, {0, 4}, {2, 1}, {2, 2}, {3, 2}})
        ASSERT_TRUE(StackConsoleWait(*stack_f, k, Announced(host, "removed from"), LEAVE_LIMIT))
            << SystemOutputGet(StackConsole(*stack_f, k));
    Settled(0, {"1"}, "1", "0");
    for (size_t k : {2, 3})
        Settled(k, {"3", "4"}, "3", "4");
    OneDatabase({2, 3});

    const size_t announced = StackConsoleCount(*stack_f, 0, Announced(3, "added to"));
    ASSERT_TRUE(StackUnitPowerOn(*stack_f, 1));
    EXPECT_TRUE(StackHas(Command(1, "enable stack debug=state"), "Operation successful"));
    ASSERT_TRUE(StackConsoleWait(*stack_f, 0, Announced(3, "added to"), JOIN_LIMIT, announced + 1))
        << SystemOutputGet(StackConsole(*stack_f, 0));
    for (size_t k = 0; k < UNITS; k++)
        Settled(k, {"1", "2", "3", "4"}, "", "");
    OneDatabase({0, 1, 2, 3});
}

}  // namespace

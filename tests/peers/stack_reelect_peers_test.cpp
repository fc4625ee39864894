// Three units in the star, host ids 3, 7 and 9: 3 is DM and 7 BDM. Powered
// off, the DM is announced removed once its neighbours' inactivity timer and
// the database purge have run, the BDM takes over as DM and 9 becomes BDM,
// with the state changes traced on the sessions that asked for them.
// Powered on again, 3 is announced again and rejoins with neither role:
// the election keeps a DM and a BDM that declare themselves (no
// pre-emption), and all three hold the same records. One stack for the whole file, as
// root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "stack_shown.h"
#include "stack_units.h"

namespace {

using namespace std::chrono_literals;

constexpr char PASSWORD[] = "re3lect";
constexpr auto JOIN_LIMIT = 60s;
constexpr auto SETTLE_LIMIT = 30s;
// Inactivity (12 s) and purge (2 s) with room for a loaded machine.
constexpr auto LEAVE_LIMIT = 45s;

std::vector<std::string> BootLines(size_t, uint32_t host)
{
    return StackBootLines(host, PASSWORD);
}

stackUnitsT *stack_f = nullptr;

class StackReelectPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        stack_f = new stackUnitsT;
        stackSetupT setup;
        setup.hosts = {3, 7, 9};
        setup.bootLines = BootLines;
        StackUnitsStart(*stack_f, "sr", setup);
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
    static std::string Added(uint32_t host) { return "Stacking host id:" + std::to_string(host) + " added to stack"; }

    static std::string Settled(size_t k, const std::set<std::string> &up, const std::string &dm,
                               const std::string &bdm)
    {
        return StackSettled([k] { return Command(k, "show stack"); }, stack_f->units[k]->host, up, dm, bdm,
                            SETTLE_LIMIT);
    }
};

TEST_F(StackReelectPeersTest, TheBdmTakesOverFromAPoweredOffDmWhichRejoinsWithoutPreemption)
{
    for (size_t k = 0; k < 3; k++)
        for (uint32_t host : {3u, 7u, 9u})
            if (host != stack_f->units[k]->host) {
                ASSERT_TRUE(StackConsoleWait(*stack_f, k, Added(host), JOIN_LIMIT))
                    << SystemOutputGet(StackConsole(*stack_f, k));
            }
    for (size_t k = 0; k < 3; k++)
        EXPECT_TRUE(StackHas(Command(k, "enable stack debug=state"), "Operation successful"));
    for (size_t k = 0; k < 3; k++)
        Settled(k, {"3", "7", "9"}, "3", "7");

    ASSERT_TRUE(StackUnitPowerOff(*stack_f, 0));
    for (size_t k = 1; k < 3; k++)
        ASSERT_TRUE(StackConsoleWait(*stack_f, k, "Stacking host id:3 removed from stack", LEAVE_LIMIT))
            << SystemOutputGet(StackConsole(*stack_f, k));
    const std::string traced = SystemOutputGet(StackConsole(*stack_f, 1));
    EXPECT_TRUE(StackHas(traced, "Stack NbrStateChange:3  Event:Inactive")) << traced;
    EXPECT_TRUE(StackHas(traced, "STACK IfStateChange:")) << traced;
    EXPECT_TRUE(StackHas(traced, "->DM\r\n")) << traced;
    for (size_t k = 1; k < 3; k++)
        Settled(k, {"7", "9"}, "7", "9");

    const size_t announced = StackConsoleCount(*stack_f, 1, Added(3));
    ASSERT_TRUE(StackUnitPowerOn(*stack_f, 0));
    for (size_t k = 1; k < 3; k++)
        EXPECT_TRUE(StackConsoleWait(*stack_f, k, Added(3), JOIN_LIMIT, announced + 1))
            << SystemOutputGet(StackConsole(*stack_f, k));
    EXPECT_TRUE(StackHas(Command(0, "enable stack debug=state"), "Operation successful"));
    for (size_t k = 0; k < 3; k++)
        Settled(k, {"3", "7", "9"}, "7", "9");

    // One database again: the same rows on all three, a "Device" for each.
    std::set<stackDataRowT> rows[3];
    StackShownUntil(
        [&rows] {
            for (size_t k = 0; k < 3; k++)
                rows[k] = StackDataRows(Command(k, "show stack data"));
            return std::string();
        },
        [&rows](const std::string &) { return rows[0] == rows[1] && rows[1] == rows[2]; }, SETTLE_LIMIT);
    EXPECT_EQ(rows[0], rows[1]);
    EXPECT_EQ(rows[1], rows[2]);
    EXPECT_EQ(StackDataRowsOfType(rows[0], 1).size(), 3u);
}

}  // namespace

// GUI pages across a stack: two units in the star, host ids 1 and 2, in
// package mode (the release's resource file installed on each). The port page that unit 1 serves
// lists the ports of both units; with unit 2 powered off it is served after
// the one-second wait for the answer with unit 1's ports only, and once
// unit 2 is back the next page lists both again. Requests come by curl
// from the lan namespace. One stack for the file, as root; skipped
// otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "stack_units.h"

namespace {

using namespace std::chrono_literals;

constexpr char PASSWORD[] = "gu1stack";
constexpr char MANAGER[] = "manager:friend";
constexpr auto JOIN_LIMIT = 60s;
constexpr auto BACK_LIMIT = 90s;

std::vector<std::string> BootLines(size_t, uint32_t host) { return StackBootLines(host, PASSWORD); }

stackUnitsT *stack_f = nullptr;

// What one GET of a page on unit 1 gave: the body and the seconds it took.
struct pageT {
    bool ok = false;
    std::string body;
    double seconds = 0;
};

pageT Get(const std::string &path)
{
    std::string output;
    pageT page;
    page.ok = stack_f->lan->Run({"curl", "-sS", "--max-time", "20", "-u", MANAGER, "-w", "\n@time %{time_total}",
                                 "http://" + StackLanAddressOf(0) + "/" + path},
                                &output, 30s);
    const size_t at = output.rfind("\n@time ");
    if (at != std::string::npos) {
        page.seconds = std::stod(output.substr(at + 7));
        output.resize(at);
    }
    page.body = output;
    return page;
}

// The names in the port page's rows.
std::vector<std::string> PortNames(const std::string &body)
{
    static const std::regex row("<tr class=\"port\"><td class=\"name\">([^<]*)</td>");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), row); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1].str());
    return names;
}

// The names that a unit with the host id numbers its ports with.
size_t OfHost(const std::vector<std::string> &names, uint32_t host)
{
    const std::string prefix = std::to_string(host) + ".";
    size_t count = 0;
    for (const std::string &name : names)
        count += name.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

class GuiStackPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        stack_f = new stackUnitsT;
        stackSetupT setup;
        setup.hosts = {1, 2};
        setup.bootLines = BootLines;
        setup.package = true;
        StackUnitsStart(*stack_f, "gs", setup);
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

    // Polls unit 1's port page until `done` holds of its port names
    // (bounded); the last page.
    static pageT PortsUntil(bool (*done)(const std::vector<std::string> &), std::chrono::seconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        pageT page;
        do {
            Get("MAIN");
            page = Get("ports");
            if (page.ok && done(PortNames(page.body)))
                break;
        } while (std::chrono::steady_clock::now() < deadline);
        return page;
    }
};

bool BothUnits(const std::vector<std::string> &names)
{
    return OfHost(names, 1) > 0 && OfHost(names, 1) == OfHost(names, 2);
}

TEST_F(GuiStackPeersTest, ThePortPageOfTheMasterListsThePortsOfBothUnits)
{
    ASSERT_TRUE(StackConsoleWait(*stack_f, 0, "Stacking host id:2 added to stack", JOIN_LIMIT))
        << SystemOutputGet(StackConsole(*stack_f, 0));
    const pageT page = PortsUntil(BothUnits, JOIN_LIMIT);
    const std::vector<std::string> names = PortNames(page.body);
    ASSERT_TRUE(BothUnits(names)) << page.body;
    // This unit's ports first, then the other unit's.
    EXPECT_EQ(names.front().rfind("1.", 0), 0u) << page.body;
    EXPECT_EQ(names.back().rfind("2.", 0), 0u) << page.body;
    EXPECT_EQ(names.size(), OfHost(names, 1) + OfHost(names, 2)) << page.body;
}

TEST_F(GuiStackPeersTest, WithTheOtherUnitOffThePageWaitsOneSecondAndShowsTheOwnPorts)
{
    ASSERT_TRUE(StackUnitPowerOff(*stack_f, 1));
    Get("MAIN");
    const pageT page = Get("ports");
    ASSERT_TRUE(page.ok) << page.body;
    const std::vector<std::string> names = PortNames(page.body);
    EXPECT_GT(OfHost(names, 1), 0u) << page.body;
    EXPECT_EQ(OfHost(names, 2), 0u) << page.body;
    // Ten ticks of 100 ms, the first of them begun already.
    EXPECT_GE(page.seconds, 0.9) << "served before the request timed out";
}

TEST_F(GuiStackPeersTest, TheUnitBackOnListsItsPortsAgain)
{
    // Back within the master's dead interval, unit 2 is no new member to
    // it: unit 2's own console tells that the two are together again.
    ASSERT_TRUE(StackUnitPowerOn(*stack_f, 1));
    ASSERT_TRUE(StackConsoleWait(*stack_f, 1, "Stacking host id:1 added to stack", BACK_LIMIT))
        << SystemOutputGet(StackConsole(*stack_f, 1));
    const pageT page = PortsUntil(BothUnits, BACK_LIMIT);
    EXPECT_TRUE(BothUnits(PortNames(page.body))) << page.body;
}

}  // namespace

// Front ports of a booted unit on real interfaces: the unit runs in a
// network namespace of the test's own with one end of a veth pair whose
// other end is host h1's eth0, and its board description attaches port
// 0.1 to that end with "if:" and port 0.3 to a TAP the model makes. The
// port's link in the hosted model follows h1's link; a port naming an
// interface that does not exist is refused with the reason while the unit
// starts as ever; the TAP goes with the unit's power-off.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "system_launch.h"
#include "test_netns.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr auto LINK_LIMIT = 5s;

class UnitSwitchPortPeersTest : public SystemBoardTest {
protected:
    // The port's entry in `boardctl switch show`; empty when it is missing.
    std::string PortShown(const std::string &port)
    {
        const boardctlRunT show = Control({"switch", "show"});
        const size_t at = show.reply.find("{\"port\":\"" + port + "\"");
        return at == std::string::npos ? "" : show.reply.substr(at, show.reply.find('}', at) - at + 1);
    }
    // Waits (bounded) until the port's link shows `link`.
    ::testing::AssertionResult LinkShows(const std::string &port, const std::string &link)
    {
        std::string entry;
        if (TestWaitUntil(
                [&] {
                    entry = PortShown(port);
                    return entry.find("\"link\":\"" + link + "\"") != std::string::npos;
                },
                LINK_LIMIT, 50ms))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << port << " is not " << link << ": " << entry;
    }
};

TEST_F(UnitSwitchPortPeersTest, InterfacePortFollowsTheHostsLink)
{
    const std::string missing = TestNetnsMissing();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    TestNetns unit("unit");
    TestNetns h1("h1");
    ASSERT_TRUE(unit.Made());
    ASSERT_TRUE(h1.Made());
    TestVeth wire(unit, "sw1", h1, "eth0");
    ASSERT_TRUE(wire.Made());
    std::ofstream(board_ + "/board.json")
        << "{\"switch\": {\"ports\": {\"0.1\": \"if:sw1\", \"0.2\": \"if:qtabsent\", "
           "\"0.3\": \"tap:sw3\"}}}\n";

    systemProcessT *launcher = nullptr;
    {
        // The launcher and every process of the unit live in the namespace.
        TestNetnsEnter inside(unit);
        ASSERT_TRUE(inside.Entered());
        launcher = Boot({"--app", QUILLON_PATH});
    }
    ASSERT_TRUE(SystemOutputWait(launcher, " Switch startup complete", BOOT_LIMIT))
        << SystemOutputGet(launcher);
    EXPECT_TRUE(SystemOutputWait(launcher, "quillon: switch-chip model: switch.ports.0.2: ", 1s))
        << SystemOutputGet(launcher);

    EXPECT_TRUE(LinkShows("0.1", "up"));
    EXPECT_NE(PortShown("0.1").find("\"attachment\":\"if:sw1\""), std::string::npos)
        << PortShown("0.1");
    EXPECT_EQ(PortShown("0.2"), "{\"port\":\"0.2\",\"attachment\":\"none\",\"link\":\"down\"}");

    ASSERT_TRUE(h1.Run({"ip", "link", "set", "eth0", "down"}));
    EXPECT_TRUE(LinkShows("0.1", "down"));
    ASSERT_TRUE(h1.Run({"ip", "link", "set", "eth0", "up"}));
    EXPECT_TRUE(LinkShows("0.1", "up"));

    EXPECT_TRUE(unit.Run({"ip", "link", "show", "sw3"}));
    PowerOff(launcher);
    EXPECT_FALSE(unit.Run({"ip", "link", "show", "sw3"}));
    EXPECT_TRUE(unit.Run({"ip", "link", "show", "sw1"}));
}

}  // namespace

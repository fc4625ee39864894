// A front port's link through the chip layer in a booted unit: host h2's
// eth0 on the other end of the veth that port 0.2 of the model attaches
// to; the port's interface follows h2's link down and, after the link-up
// timer, up again, as SHOW INTERFACE shows it.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"
#include "test_netns.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr auto STATE_LIMIT = 10s;

bool has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

class UnitSwitchLinkPeersTest : public SystemBoardTest {
protected:
    // Repeats SHOW INTERFACE (bounded) until one of the front ports' rows
    // shows the operational state; the row's port name, or empty.
    std::string PortWithState(systemProcessT *launcher, const std::string &state, std::string *last)
    {
        std::string found;
        TestWaitUntil(
            [&] {
                *last = SystemPagedCommand(launcher, "show interface");
                // Rows: number, name, administrative and operational state, last change.
                std::istringstream rows(*last);
                std::string line;
                while (std::getline(rows, line)) {
                    std::istringstream row(line);
                    std::string number, name, admin, oper;
                    if (row >> number >> name >> admin >> oper && name.rfind("port", 0) == 0 && oper == state) {
                        found = name;
                        return true;
                    }
                }
                return false;
            },
            STATE_LIMIT, 200ms);
        return found;
    }
    // The operational state of one port's interface, polled (bounded) until it is `state`.
    bool PortState(systemProcessT *launcher, const std::string &name, const std::string &state, std::string *last)
    {
        return TestWaitUntil(
            [&] {
                *last = SystemPagedCommand(launcher, "show interface=" + name);
                return has(*last, "ifOperStatus............. " + state + " ");
            },
            STATE_LIMIT, 200ms);
    }
};

TEST_F(UnitSwitchLinkPeersTest, APortsInterfaceFollowsTheHostsLink)
{
    const std::string missing = TestNetnsMissing();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    TestNetns unit("lunit");
    TestNetns h2("lh2");
    ASSERT_TRUE(unit.Made());
    ASSERT_TRUE(h2.Made());
    TestVeth wire(unit, "sw2", h2, "eth0");
    ASSERT_TRUE(wire.Made());
    std::ofstream(board_ + "/board.json") << "{\"switch\": {\"ports\": {\"0.2\": \"if:sw2\"}}}\n";
    systemProcessT *launcher = nullptr;
    {
        TestNetnsEnter inside(unit);
        ASSERT_TRUE(inside.Entered());
        launcher = Boot({"--app", QUILLON_PATH});
    }
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT)) << SystemOutputGet(launcher);
    std::string last;
    const std::string name = PortWithState(launcher, "Up", &last);
    ASSERT_FALSE(name.empty()) << "no front port came up: " << last;
    ASSERT_TRUE(h2.Run({"ip", "link", "set", "eth0", "down"}));
    EXPECT_TRUE(PortState(launcher, name, "Down", &last)) << last;
    ASSERT_TRUE(h2.Run({"ip", "link", "set", "eth0", "up"}));
    EXPECT_TRUE(PortState(launcher, name, "Up", &last)) << last;
    PowerOff(launcher);
}

}  // namespace

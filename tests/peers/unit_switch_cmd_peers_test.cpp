// The SWITCH commands at the console of a booted board-255 unit whose front
// ports 1 to 3 are veth ends to hosts h1 to h3 (198.18.1.1-3/24, IPv6 off so
// that nothing but the test's own traffic refreshes the table): SHOW SWITCH
// FDB lists what the chips learnt, SHOW SWITCH PORT follows a host's link,
// the ageing timer empties the table, DISABLE SWITCH PORT stops a port's
// traffic and the refusals of the port list and the ageing values.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "system_boardctl.h"
#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"
#include "test_netns.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t HOSTS = 3;
// The device-0 ports behind front ports 1 to 3 on board 255.
constexpr const char *FRONT_DEVICE_PORT[HOSTS] = {"0.4", "0.3", "0.11"};

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// The line of text that holds part ("" when none).
std::string lineWith(const std::string &text, const std::string &part)
{
    const size_t at = text.find(part);
    if (at == std::string::npos)
        return "";
    const size_t start = text.rfind('\n', at);
    const size_t end = text.find('\r', at);
    return text.substr(start == std::string::npos ? 0 : start + 1, end == std::string::npos ? end : end - start - 1);
}

class UnitSwitchCmdPeersTest : public SystemBoardTest {
protected:
    std::string Show(const std::string &line) { return SystemPagedCommand(launcher_, line); }

    // Polls a command until its output holds (or, with present false, no
    // longer holds) part, for at most limit; the last output.
    std::string WaitFor(const std::string &line, const std::string &part, bool present,
                        std::chrono::seconds limit)
    {
        std::string text;
        TestWaitUntil(
            [&] {
                text = Show(line);
                return has(text, part) == present;
            },
            limit, 500ms);
        return text;
    }

    systemProcessT *launcher_ = nullptr;
};

TEST_F(UnitSwitchCmdPeersTest, FdbPortsAgeingAndPortDisable)
{
    const std::string missing = TestNetnsMissing();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    TestNetns unit("cunit");
    ASSERT_TRUE(unit.Made());
    std::unique_ptr<TestNetns> hosts[HOSTS];
    std::unique_ptr<TestVeth> wires[HOSTS];
    std::string macs[HOSTS];
    std::string ports;
    for (uint32_t i = 0; i < HOSTS; ++i) {
        const std::string n = std::to_string(i + 1);
        hosts[i] = std::make_unique<TestNetns>("ch" + n);
        ASSERT_TRUE(hosts[i]->Made());
        wires[i] = std::make_unique<TestVeth>(unit, "cp" + n, *hosts[i], "eth0");
        ASSERT_TRUE(wires[i]->Made());
        ASSERT_TRUE(hosts[i]->Run({"sysctl", "-qw", "net.ipv6.conf.all.disable_ipv6=1"}));
        ASSERT_TRUE(hosts[i]->Run({"sysctl", "-qw", "net.ipv6.conf.eth0.disable_ipv6=1"}));
        ASSERT_TRUE(hosts[i]->AddressAdd("eth0", "198.18.1." + n + "/24"));
        std::string mac;
        hosts[i]->Run({"cat", "/sys/class/net/eth0/address"}, &mac);
        macs[i] = mac.substr(0, 17);
        std::replace(macs[i].begin(), macs[i].end(), ':', '-');
        ports += std::string(i == 0 ? "" : ", ") + "\"" + FRONT_DEVICE_PORT[i] + "\": \"if:cp" + n + "\"";
    }
    std::ofstream(board_ + "/board.json") << "{\"main_board_type\": 255, \"switch\": {\"ports\": {" << ports
                                          << "}}}\n";
    {
        TestNetnsEnter inside(unit);
        ASSERT_TRUE(inside.Entered());
        launcher_ = Boot({"--app", QUILLON_PATH});
    }
    ASSERT_TRUE(ConsoleLogin(launcher_, BOOT_LIMIT));

    // Refusals stop before any handler runs.
    struct refusalT {
        const char *line, *message;
    };
    const refusalT refusals[] = {
        {"show switch port=0", "Port 0 does not exist; minimum port is 1"},
        {"show switch port=25", "Port 25 was not found"},
        {"show switch fdb vlan=4095", "Parameter VLAN, value too high; maximum is 4094"},
        {"show switch fdb vlan=nosuch", "The VLAN specified does not exist"},
        {"show switch fdb vlan=all", "Cannot specify ALL for parameter VLAN"},
        {"show switch fdb port=1 port=2", "Parameter PORT was incorrectly entered twice on the command line"},
        {"show switch counter instance=3", "The INSTANCE specified does not exist"},
        {"set switch ageingtimer=5", "Parameter AGEINGTIMER, value too low"},
    };
    for (const refusalT &r : refusals)
        EXPECT_TRUE(has(Show(r.line), r.message)) << r.line;

    // h1 and h2 ping each other: both stations are learnt, dynamic, on their ports.
    std::string output;
    ASSERT_TRUE(hosts[0]->Run({"ping", "-c", "3", "-i", "0.2", "-W", "2", "198.18.1.2"}, &output, 15s)) << output;
    std::string text;
    std::string fdb = WaitFor("show switch fdb", macs[1], true, 5s);
    for (uint32_t i = 0; i < 2; ++i) {
        const std::string line = lineWith(fdb, macs[i]);
        EXPECT_TRUE(has(line, "dynamic")) << fdb;
        EXPECT_TRUE(has(line, macs[i] + "  " + std::to_string(i + 1) + " ")) << fdb;
    }
    EXPECT_TRUE(has(Show("show switch fdb port=2"), macs[1]));
    EXPECT_FALSE(has(Show("show switch fdb port=2"), macs[0]));
    // Only the unit's own address is static.
    text = Show("show switch fdb status=static");
    EXPECT_TRUE(has(text, "Total number of entries = 1")) << text;
    EXPECT_FALSE(has(text, macs[0])) << text;

    // The port displays and the CPU counters.
    text = Show("show switch port=1,3");
    EXPECT_TRUE(has(text, "\r\n Switch Port Information\r\n" + std::string(75, '-') + "\r\n")) << text;
    text = Show("show switch port=1 counter");
    EXPECT_TRUE(has(text, "\r\n Switch Port Counters\r\n")) << text;
    text = Show("show switch counter");
    EXPECT_TRUE(has(text, "\r\nSwitch Counters\r\n")) << text;
    EXPECT_TRUE(has(text, "Switch instance:        0\r\n\n")) << text;
    EXPECT_TRUE(has(text, " Receive:" + std::string(31, ' ') + "Transmit:\r\n")) << text;

    // The ageing timer: values off the step are rounded before the chips
    // get them; 10 s of ageing and silence take both stations out.
    text = Show("set switch ageingtimer=300");
    EXPECT_TRUE(has(text, "Ageing timer unchanged")) << text;
    text = Show("set switch ageingtimer=15");
    EXPECT_TRUE(has(text, "Parameter AGEINGTIMER, value has been rounded to 10")) << text;
    // The chips got the rounded time, the one the settings hold.
    const std::string calls = Boardctl({"--board", board_, "switch", "calls", "gfdbSetDevAgingTime"}).reply;
    EXPECT_TRUE(has(calls, ",10],")) << calls;
    EXPECT_FALSE(has(calls, ",15]")) << calls;
    text = Show("enable switch ageingtimer");
    EXPECT_TRUE(has(text, "AGEING TIMER already enabled")) << text;
    fdb = WaitFor("show switch fdb", macs[0], false, 25s);
    EXPECT_FALSE(has(fdb, macs[0])) << fdb;
    EXPECT_FALSE(has(fdb, macs[1])) << fdb;

    // h2's link goes down: port 2 says so.
    ASSERT_TRUE(hosts[1]->Run({"ip", "link", "set", "eth0", "down"}));
    text = WaitFor("show switch port=2", "   Link State .................... Down", true, 10s);
    EXPECT_TRUE(has(text, "   Link State .................... Down")) << text;
    ASSERT_TRUE(hosts[1]->Run({"ip", "link", "set", "eth0", "up"}));

    // A disabled port passes nothing; enabled again it does.
    text = Show("disable switch port=3");
    EXPECT_TRUE(has(text, "Operation successful")) << text;
    EXPECT_FALSE(hosts[0]->Run({"ping", "-c", "2", "-i", "0.2", "-W", "1", "198.18.1.3"}, &output, 10s)) << output;
    // The configuration says so, with the ageing time, as lines the commands take.
    text = Show("show config dynamic=switch");
    EXPECT_TRUE(has(text, "\r\n# L3 switch configuration\r\n")) << text;
    EXPECT_TRUE(has(text, "\r\nset switch ageingtimer=10\r\n")) << text;
    EXPECT_TRUE(has(text, "\r\ndisable switch port=3\r\n")) << text;
    text = Show("enable switch port=3");
    EXPECT_TRUE(has(text, "Operation successful")) << text;
    EXPECT_TRUE(hosts[0]->Run({"ping", "-c", "2", "-i", "0.2", "-W", "2", "198.18.1.3"}, &output, 15s)) << output;
    PowerOff(launcher_);
}

}  // namespace

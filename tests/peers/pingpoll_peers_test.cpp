// Ping polling and the ping MIB of a booted board-255 unit against a Linux
// host: vlan10 198.18.1.1/24 with h1 198.18.1.2 (front port 1). The host
// stops answering echo requests and answers again (its kernel's
// icmp_echo_ignore_all), the poll goes down and up, logs it and runs the
// DEVICEDOWN and DEVICEUP triggers' scripts; net-snmp in h1 runs a ping
// through the ping MIB. One unit, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "front_hosts_unit.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

std::string address_f(uint32_t) { return "198.18.1.2"; }

// The ping MIB below the private enterprise branch, as net-snmp prints it with -On.
const std::string PING_MIB = ".1.3.6.1.4.1.32473.8.4.4.4.58";

class PingPollPeersTest : public ::testing::Test {
protected:
    void TearDown() override { FrontHostsUnitEnd(unit_); }

    std::string Start()
    {
        if (const std::string why = FrontHostsUnitBoot(unit_, "pp", 1, address_f); !why.empty())
            return why;
        return FrontHostsUnitConfigure(
            unit_, {"create vlan=v10 vid=10", "add vlan=10 port=1", "enable ip",
                    "add ip interface=vlan10 ipaddress=198.18.1.1 mask=255.255.255.0", "enable snmp",
                    "create snmp community=w access=write", "add snmp community=w manager=198.18.1.2"});
    }

    const TestNetns &Host() const { return *unit_.hosts[0]; }
    std::string Command(const std::string &line) { return SystemPagedCommand(&unit_.launcher, line); }
    bool Answering(bool on) const
    {
        return Host().Run({"sysctl", "-qw", std::string("net.ipv4.icmp_echo_ignore_all=") + (on ? "0" : "1")});
    }
    // The console's answer to `line` once it holds `part`, polled.
    std::string Await(const std::string &line, const std::string &part, std::chrono::seconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        std::string shown;
        do {
            shown = Command(line);
            if (has(shown, part))
                break;
            std::this_thread::sleep_for(500ms);  // the poll's step
        } while (std::chrono::steady_clock::now() < deadline);
        return shown;
    }
    // A net-snmp tool run in h1 against the unit with the write community.
    std::string Snmp(const std::string &tool, const std::vector<std::string> &arguments)
    {
        std::vector<std::string> argv = {tool, "-On", "-v2c", "-c", "w", "-t", "3", "-r", "1", "198.18.1.1"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::string output;
        Host().Run(argv, &output, 30s);
        return output;
    }

    void PollCommands();
    void PollDownAndUp();
    void MibPing();

    frontHostsUnitT unit_;
};

void PingPollPeersTest::PollCommands()
{
    const std::string refused = Command("add ping poll=2 ipaddress=198.18.1.2 samplesize=4 failcount=5");
    EXPECT_TRUE(has(refused, "058280)")) << refused;
    const std::string missing = Command("set ping poll failcount=2");
    EXPECT_TRUE(has(missing, "Error")) << missing;
    const std::string added = Command("add ping poll=1 ipaddress=198.18.1.2 criticalinterval=1 normalinterval=2 "
                                      "failcount=3 samplesize=5 upcount=2");
    EXPECT_FALSE(has(added, "Error")) << added;
    EXPECT_TRUE(has(Command("enable trigger"), "trigger module has been enabled"));
    EXPECT_TRUE(has(Command("add script=down text=\"add script=downs text=x\""), "down.scp"));
    EXPECT_TRUE(has(Command("add script=up text=\"add script=ups text=x\""), "up.scp"));
    for (const char *line : {"create trigger=1 module=ping event=devicedown poll=1 script=down.scp",
                             "create trigger=2 module=ping event=deviceup poll=1 script=up.scp"}) {
        const std::string shown = Command(line);
        EXPECT_FALSE(has(shown, "Error")) << line << ":\n" << shown;
    }
    const std::string twice = Command("create trigger=3 module=ping event=devicedown poll=1");
    EXPECT_TRUE(has(twice, "PING poll instance already has this trigger defined")) << twice;
    EXPECT_FALSE(has(Command("enable ping poll=1"), "Error"));
    const std::string config = Command("show config dynamic=ping");
    EXPECT_TRUE(has(config, "add ping poll=1 ") || has(config, "ADD PING POLL=1 ")) << config;
}

// The host stops answering: the third failure in the window takes the poll
// down and runs DEVICEDOWN once; two replies in a row bring it up again.
void PingPollPeersTest::PollDownAndUp()
{
    std::string shown = Await("show ping poll=1", "Up", 20s);
    ASSERT_TRUE(std::regex_search(shown, std::regex(R"(State \.+ Up)"))) << shown;
    ASSERT_TRUE(Answering(false));
    shown = Await("show script=downs", "1:x\r\n", 30s);
    EXPECT_TRUE(has(shown, "1:x\r\n")) << shown;
    EXPECT_TRUE(std::regex_search(Command("show ping poll=1"), std::regex(R"(State \.+ Down)")));
    EXPECT_TRUE(has(Command("show log"), "198.18.1.2 is not reachable (poll=1)"));
    EXPECT_FALSE(has(Command("show script=ups"), "1:x")) << "no DEVICEUP while down";

    ASSERT_TRUE(Answering(true));
    shown = Await("show script=ups", "1:x\r\n", 30s);
    EXPECT_TRUE(has(shown, "1:x\r\n")) << shown;
    EXPECT_TRUE(has(Command("show log"), "198.18.1.2 is reachable (poll=1)"));
    EXPECT_FALSE(has(Command("show script=downs"), "2:x")) << "DEVICEDOWN ran once";
    EXPECT_FALSE(has(Command("disable ping poll=1"), "Error"));
}

// Row 2 of the MIB: destination, number 3, delay 1, timeout 2, control 1;
// the results once the run is over (4 s); the refusals.
void PingPollPeersTest::MibPing()
{
    const std::string row = PING_MIB + ".1.1.";
    const std::string control = PING_MIB + ".2.0";
    const std::string early = Snmp("snmpset", {row + "2.2", "i", "2"});
    EXPECT_FALSE(has(early, "Error")) << early;
    const std::string unset = Snmp("snmpset", {control, "i", "1"});
    EXPECT_TRUE(has(unset, "inconsistentValue")) << unset;
    const std::string ipv6 = Snmp("snmpset", {row + "2.2", "i", "5"});
    EXPECT_TRUE(has(ipv6, "Error")) << ipv6;
    const std::string set = Snmp("snmpset", {row + "3.2", "x", "C6120102", row + "4.2", "i", "3", row + "7.2", "i",
                                             "1", row + "6.2", "i", "2"});
    EXPECT_FALSE(has(set, "Error")) << set;
    const std::string started = Snmp("snmpset", {control, "i", "1"});
    EXPECT_FALSE(has(started, "Error")) << started;
    const std::string again = Snmp("snmpset", {control, "i", "1"});
    EXPECT_TRUE(has(again, "badValue")) << again;
    // The results once the control says the pings are done (2), 10 s at most.
    std::string results;
    TestWaitUntil(
        [&] {
            results = Snmp("snmpget", {PING_MIB + ".3.1.0", PING_MIB + ".3.2.0", control});
            return has(results, control + " = INTEGER: 2");
        },
        10s, 300ms);
    EXPECT_TRUE(has(results, PING_MIB + ".3.1.0 = INTEGER: 3")) << results;
    EXPECT_TRUE(has(results, PING_MIB + ".3.2.0 = INTEGER: 3")) << results;
    EXPECT_TRUE(has(results, control + " = INTEGER: 2")) << results;
}

TEST_F(PingPollPeersTest, PollsTriggersAndTheMibAgainstALinuxHost)
{
    const std::string missing = TestNetnsMissing();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    const std::string why = Start();
    ASSERT_TRUE(why.empty()) << why;

    PollCommands();
    PollDownAndUp();
    MibPing();
}

}  // namespace

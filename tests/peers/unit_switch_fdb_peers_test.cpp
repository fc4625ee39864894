// A booted board-255 unit whose switch chips' front ports 1 to 4 are veth
// ends, the other ends eth0 of hosts h1 to h4 (198.18.1.1-4/24) in
// namespaces of their own. Its post-initialisation is read back from the
// hosted model's call log through `boardctl switch calls`; hosts on the
// front ports reach each other through the chips, which learn both
// stations and send nothing of their unicast to the third host. The
// devices are of silicon revision 1 without the D2 test, so the lockup poll
// runs, and device 1's probe reads wrong. One unit for the whole file, as
// root; skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "front_hosts_unit.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr auto COMMAND_LIMIT = 10s;
constexpr uint32_t HOSTS = 4;
// The device-0 port behind front ports 1 to 4: the positions of board 255's
// bay table (display number = position + 1: device port 4 is front port 1,
// 3 is 2, 11 is 3 and 5 is 4).
constexpr uint32_t FRONT_DEVICE_PORT[HOSTS] = {4, 3, 11, 5};
constexpr uint32_t PORTS_PER_DEVICE = 12;

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

size_t countOf(const std::string &text, const std::string &part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

std::string frontPort(uint32_t h) { return "0." + std::to_string(FRONT_DEVICE_PORT[h]); }

frontHostsUnitT *unit_f = nullptr;

class UnitSwitchFdbPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unit_f = new frontHostsUnitT;
        FrontHostsUnitStart(*unit_f, "f",
                            {.hosts = HOSTS,
                             .addressed = HOSTS,
                             .switchMembers = "\"devices\": {\"0\": {\"revision\": 1}, "
                                              "\"1\": {\"revision\": 1, \"lockup_probe_fails\": true}}, ",
                             .settings = ""});
    }

    static void TearDownTestSuite()
    {
        FrontHostsUnitEnd(*unit_f);
        delete unit_f;
        unit_f = nullptr;
    }

    void SetUp() override
    {
        if (!unit_f->missing.empty())
            GTEST_SKIP() << unit_f->missing;
        ASSERT_TRUE(unit_f->booted) << SystemOutputGet(&unit_f->launcher);
    }

    static boardctlRunT Switch(const std::vector<std::string> &words)
    {
        std::vector<std::string> all = {"--board", unit_f->board, "switch"};
        all.insert(all.end(), words.begin(), words.end());
        return Boardctl(all);
    }

    static std::string Command(const std::string &line)
    {
        systemProcessT *launcher = &unit_f->launcher;
        const size_t from = SystemOutputGet(launcher).size();
        const size_t prompts = SystemOutputCount(launcher, SYSTEM_MANAGER_PROMPT);
        SystemInputWrite(launcher, line + "\r");
        SystemOutputWait(launcher, SYSTEM_MANAGER_PROMPT, COMMAND_LIMIT, prompts + 1);
        return SystemOutputGet(launcher).substr(from);
    }

    static const TestNetns &Host(uint32_t h) { return *unit_f->hosts[h]; }
};

TEST_F(UnitSwitchFdbPeersTest, PostInitialisationSetsEveryPortAndTheDevicesUp)
{
    // The reserved-address filters (address, then mask), once each, to the CPU:
    // the GARP block 01-80-C2-00-00-2x and the bridge group addresses.
    EXPECT_EQ(Switch({"calls", "gfdbAddMacFilter"}).reply,
              "{\"calls\":[{\"args\":[3,2],\"record\":\"0180c2000020fffffffffff0\",\"status\":0},"
              "{\"args\":[3,2],\"record\":\"0180c2000000fffffffffff0\",\"status\":0}]}\n");
    // System-wide settings, each made once: VID range, VLAN 1 with the CPU
    // and no ports, ageing, spanning-tree mode, the trap classes, the
    // traffic-class length type of device 0.
    // The VLAN module then gives VLAN 1 its ports, so VLAN 1's first
    // membership call is the post-initialisation's and more follow.
    struct onceT {
        const char *call, *args;
        bool vlanModuleRepeats;
    };
    const onceT once[] = {{"gvlnSetVidRange", "[4095]", false},     {"gvlnSetVlanPorts", "[1,0,1]", true},
                          {"gfdbSetAgingTimeout", "[300]", false},  {"gstpSetMode", "[1,256]", false},
                          {"gbrgSetArpIgmpTrapTc", "[7]", false},   {"gbrgSetControlPktTc", "[7]", false},
                          {"gtcmSetTcLengthType", "[0,1]", false}};
    for (const onceT &c : once) {
        const std::string calls = Switch({"calls", c.call}).reply;
        if (c.vlanModuleRepeats)
            EXPECT_GE(countOf(calls, "\"args\""), 1u) << c.call << " " << calls;
        else
            EXPECT_EQ(countOf(calls, "\"args\""), 1u) << c.call << " " << calls;
        EXPECT_TRUE(has(calls, std::string("{\"args\":") + c.args + ",")) << c.call << " " << calls;
    }
    // Every port of both devices: learning on, PVID 1, spanning-tree state
    // forwarding, default class 2, the board's PHY LED register 25 = 0x0FE3
    // and never the 52-port register 24 fix.
    struct perPortT {
        const char *call;
        std::string (*args)(uint32_t device, uint32_t port);
    };
    const perPortT perPort[] = {
        {"gfdbPortLearnEnable", [](uint32_t d, uint32_t p) { return "[" + std::to_string(d << 8 | p) + ",1,1]"; }},
        {"gvlnSetPvid", [](uint32_t d, uint32_t p) { return "[" + std::to_string(d << 8 | p) + ",1]"; }},
        {"gstpSetPortState", [](uint32_t d, uint32_t p) { return "[" + std::to_string(d << 8 | p) + ",0,3]"; }},
        {"gcosSetPortDefaultTc", [](uint32_t d, uint32_t p) { return "[" + std::to_string(d << 8 | p) + ",2]"; }},
        {"corePhyRegWrite",
         [](uint32_t d, uint32_t p) { return "[" + std::to_string(d) + "," + std::to_string(p) + ",25,4067]"; }},
    };
    // The VLAN module sets each member's PVID 1 again when it gives VLAN 1
    // its ports, and spanning tree's start-up leaves every port forwarding
    // again in the default group.
    for (const perPortT &c : perPort) {
        const std::string calls = Switch({"calls", c.call}).reply;
        const bool repeated = std::string(c.call) == "gvlnSetPvid" || std::string(c.call) == "gstpSetPortState";
        for (uint32_t device = 0; device < 2; device++)
            for (uint32_t port = 0; port < PORTS_PER_DEVICE; port++) {
                if (repeated)
                    EXPECT_GE(countOf(calls, c.args(device, port)), 1u) << c.call << " " << c.args(device, port);
                else
                    EXPECT_EQ(countOf(calls, c.args(device, port)), 1u) << c.call << " " << c.args(device, port);
            }
    }
    EXPECT_FALSE(has(Switch({"calls", "corePhyRegWrite"}).reply, ",24,16903]"));
    EXPECT_EQ(Switch({"calls", "noSuchCall"}).reply, "{\"calls\":[]}\n");

    // Both devices have the silicon bug: the lockup poll runs, and device
    // 1's failing probe is logged once.
    Command("set asyn page=off");
    std::string shown;
    TestWaitUntil(
        [&] {
            shown = Command("show log");
            return has(shown, "PP memory check");
        },
        COMMAND_LIMIT, 200ms);
    EXPECT_EQ(countOf(shown, "PP memory check"), 1u) << shown;
}

TEST_F(UnitSwitchFdbPeersTest, HostsOnFrontPortsReachEachOtherAndUnicastIsNotFlooded)
{
    std::string ports;
    for (uint32_t h = 0; h < HOSTS; h++)
        ports += (h == 0 ? "" : ",") + frontPort(h);
    // The VLAN module is not built yet: VLAN 1's members are written as it
    // will write them.
    ASSERT_EQ(Switch({"vlan", "1", ports}).reply, "{\"ok\":\"vlan\"}\n");

    // h3 listens to everything but IPv6's own traffic while h1 and h2 ping
    // each other for 5 s.
    TestProcess listen({"tcpdump", "-e", "-n", "-l", "-i", "eth0", "not", "ip6"}, &Host(2));
    ASSERT_TRUE(listen.WaitForOutput("listening on eth0", 5s));
    std::string out;
    EXPECT_TRUE(Host(0).Run({"ping", "-c", "25", "-i", "0.2", "-W", "1", FrontHostsAddress(1)}, &out, 8s)) << out;
    EXPECT_TRUE(Host(1).Run({"ping", "-c", "5", "-i", "0.2", "-W", "1", FrontHostsAddress(0)}, &out, 4s)) << out;
    // The capture's last moment: a flooded echo would reach h3 within it, and
    // what is checked is that none does, so there is nothing to poll for.
    std::this_thread::sleep_for(500ms);
    int status = 0;
    std::string heard;
    listen.Wait(0ms, &status, &heard);
    EXPECT_TRUE(has(heard, unit_f->macs[0] + " > ff:ff:ff:ff:ff:ff")) << heard;
    EXPECT_TRUE(has(heard, "Request who-has " + FrontHostsAddress(1))) << heard;
    EXPECT_FALSE(has(heard, "ICMP echo")) << heard;
    EXPECT_FALSE(has(heard, "Reply " + FrontHostsAddress(1))) << heard;

    // Both stations are in the hardware table on their ports with VID 1.
    const std::string fdb = Switch({"fdb"}).reply;
    for (uint32_t h = 0; h < 2; h++) {
        std::string mac = unit_f->macs[h];
        std::replace(mac.begin(), mac.end(), ':', '-');
        EXPECT_TRUE(has(fdb, "{\"mac\":\"" + mac + "\",\"vid\":1,\"port\":\"" + frontPort(h) + "\",\"static\":false}"))
            << mac << " " << fdb;
    }
}

}  // namespace

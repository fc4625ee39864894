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
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "system_boardctl.h"
#include "system_console.h"
#include "system_unit.h"
#include "test_netns.h"

namespace {

using namespace std::chrono_literals;

constexpr auto BOOT_LIMIT = 30s;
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

std::string hostName(uint32_t h) { return "h" + std::to_string(h + 1); }
std::string frontPort(uint32_t h) { return "0." + std::to_string(FRONT_DEVICE_PORT[h]); }
std::string hostAddress(uint32_t h) { return "198.18.1." + std::to_string(h + 1); }

// Everything the file's one unit needs, made once and removed at the end.
struct unitT {
    std::string missing;  // why the tests cannot run here
    std::unique_ptr<TestNetns> unitNs;
    std::vector<std::unique_ptr<TestNetns>> hosts;
    std::vector<std::unique_ptr<TestVeth>> wires;
    std::vector<std::string> macs;
    std::string unitId = SystemUnitIdMake();
    std::string board;
    systemProcessT launcher;
    bool booted = false;
};

unitT *unit_f = nullptr;

class UnitSwitchFdbPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unit_f = new unitT;
        unitT &u = *unit_f;
        u.missing = TestNetnsMissing();
        if (!u.missing.empty())
            return;
        std::string pattern = std::filesystem::temp_directory_path().string() + "/fdb-peers-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            u.missing = "no board directory";
            return;
        }
        u.board = pattern;
        u.unitNs = std::make_unique<TestNetns>("fu");
        if (!u.unitNs->Made())
            return;
        std::string ports;
        for (uint32_t h = 0; h < HOSTS; h++) {
            u.hosts.push_back(std::make_unique<TestNetns>("f" + hostName(h)));
            const TestNetns &host = *u.hosts.back();
            if (!host.Made())
                return;
            u.wires.push_back(std::make_unique<TestVeth>(*u.unitNs, "fp" + std::to_string(h + 1), host, "eth0"));
            if (!u.wires.back()->Made() || !host.AddressAdd("eth0", hostAddress(h) + "/24"))
                return;
            std::string mac;
            host.Run({"cat", "/sys/class/net/eth0/address"}, &mac);
            u.macs.push_back(mac.substr(0, 17));
            ports += std::string(h == 0 ? "" : ", ") + "\"" + frontPort(h) + "\": \"if:fp" + std::to_string(h + 1) + "\"";
        }
        std::ofstream(u.board + "/board.json")
            << "{\"main_board_type\": 255, \"switch\": {\"devices\": {\"0\": {\"revision\": 1}, "
               "\"1\": {\"revision\": 1, \"lockup_probe_fails\": true}}, \"ports\": {"
            << ports << "}}}\n";
        u.booted = SystemProcessStart(&u.launcher,
                                      {"/usr/sbin/ip", "netns", "exec", u.unitNs->Name(), VORNAK_PATH, "--unit",
                                       u.unitId, "--app", QUILLON_PATH},
                                      u.unitId, {"QUILLON_BOARD_DIR=" + u.board}) &&
                   ConsoleLogin(&u.launcher, BOOT_LIMIT);
    }

    static void TearDownTestSuite()
    {
        unitT &u = *unit_f;
        if (u.booted)
            Boardctl({"--board", u.board, "power-off"});
        SystemUnitKill(u.unitId);
        SystemProcessEnd(&u.launcher);
        u.wires.clear();
        u.hosts.clear();
        u.unitNs.reset();
        if (!u.board.empty())
            std::filesystem::remove_all(u.board);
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
    // The reserved-address filters (address, then mask), once each, to the CPU.
    EXPECT_EQ(Switch({"calls", "gfdbAddMacFilter"}).reply,
              "{\"calls\":[{\"args\":[3,2],\"record\":\"0180c2000021ffffffffffff\",\"status\":0},"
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
    // its ports.
    for (const perPortT &c : perPort) {
        const std::string calls = Switch({"calls", c.call}).reply;
        const bool repeated = std::string(c.call) == "gvlnSetPvid";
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
    const auto limit = std::chrono::steady_clock::now() + COMMAND_LIMIT;
    while (std::chrono::steady_clock::now() < limit) {
        shown = Command("show log");
        if (has(shown, "PP memory check"))
            break;
        std::this_thread::sleep_for(200ms);
    }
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
    EXPECT_TRUE(Host(0).Run({"ping", "-c", "25", "-i", "0.2", "-W", "1", hostAddress(1)}, &out, 8s)) << out;
    EXPECT_TRUE(Host(1).Run({"ping", "-c", "5", "-i", "0.2", "-W", "1", hostAddress(0)}, &out, 4s)) << out;
    std::this_thread::sleep_for(500ms);
    int status = 0;
    std::string heard;
    listen.Wait(0ms, &status, &heard);
    EXPECT_TRUE(has(heard, unit_f->macs[0] + " > ff:ff:ff:ff:ff:ff")) << heard;
    EXPECT_TRUE(has(heard, "Request who-has " + hostAddress(1))) << heard;
    EXPECT_FALSE(has(heard, "ICMP echo")) << heard;
    EXPECT_FALSE(has(heard, "Reply " + hostAddress(1))) << heard;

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

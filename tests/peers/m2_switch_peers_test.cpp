// Switching between real hosts in a booted board-255 unit: hosts h1, h2 and
// h3 (198.18.1.10, .20, .30/24) on front ports 1 to 3, each port's device
// port found through the switch layer's board table. The link poll reads the
// ports' links from the start, before any frame; the hosts reach each other
// through the chips, which learn the stations, age them out, flood to an
// unknown station, flush a station whose link went, count the frames of a
// port and stop a disabled port's traffic. One unit for the whole file, as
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

#include "swi.h"
#include "system_boardctl.h"
#include "system_console.h"
#include "system_session.h"
#include "system_unit.h"
#include "test_netns.h"

namespace {

using namespace std::chrono_literals;

constexpr auto BOOT_LIMIT = 30s;
constexpr uint32_t BOARD = 255;
constexpr uint32_t HOSTS = 3;
constexpr uint32_t DEVICE_PORTS = 12;
constexpr char PYTHON[] = "/usr/bin/python3";
constexpr char LINK_UP[] = "   Link State .................... Up";
constexpr char LINK_DOWN[] = "   Link State .................... Down";

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

size_t countOf(const std::string &text, const std::string &part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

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

// Device 0's port behind a front port (1..12) of board 255, from the
// switch layer's board table.
std::string devicePortOf(uint32_t front)
{
    for (uint32_t k = 0; k < DEVICE_PORTS; ++k) {
        if (switchBayPortPosition(BOARD, k) == static_cast<int32_t>(front - 1))
            return "0." + std::to_string(k);
    }
    return "";
}

std::string hostAddress(uint32_t h) { return "198.18.1." + std::to_string((h + 1) * 10); }

// Everything the file's one unit needs, made once and removed at the end.
struct unitT {
    std::string missing;  // why the tests cannot run here
    std::unique_ptr<TestNetns> unitNs;
    std::vector<std::unique_ptr<TestNetns>> hosts;
    std::vector<std::unique_ptr<TestVeth>> wires;
    std::vector<std::string> macs;  // "aa:bb:..." as the hosts print them
    std::string unitId = SystemUnitIdMake();
    std::string board;
    systemProcessT launcher;
    bool booted = false;
};

unitT *unit_f = nullptr;

// The namespaces take no IPv6 before their interfaces exist: nothing but
// the test's own frames reaches the unit.
bool quiet_f(const TestNetns &ns)
{
    return ns.Run({"sysctl", "-qw", "net.ipv6.conf.all.disable_ipv6=1"}) &&
           ns.Run({"sysctl", "-qw", "net.ipv6.conf.default.disable_ipv6=1"});
}

class M2SwitchPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unit_f = new unitT;
        unitT &u = *unit_f;
        u.missing = TestNetnsMissing();
        if (!u.missing.empty())
            return;
        std::string pattern = std::filesystem::temp_directory_path().string() + "/m2sw-peers-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            u.missing = "no board directory";
            return;
        }
        u.board = pattern;
        u.unitNs = std::make_unique<TestNetns>("mu");
        if (!u.unitNs->Made() || !quiet_f(*u.unitNs))
            return;
        std::string ports;
        for (uint32_t h = 0; h < HOSTS; h++) {
            const std::string n = std::to_string(h + 1);
            u.hosts.push_back(std::make_unique<TestNetns>("mh" + n));
            const TestNetns &host = *u.hosts.back();
            if (!host.Made() || !quiet_f(host))
                return;
            u.wires.push_back(std::make_unique<TestVeth>(*u.unitNs, "mp" + n, host, "eth0"));
            if (!u.wires.back()->Made() || !host.Run({"ip", "link", "set", "eth0", "gso_max_size", "1500"}) ||
                !host.AddressAdd("eth0", hostAddress(h) + "/24"))
                return;
            std::string mac;
            host.Run({"cat", "/sys/class/net/eth0/address"}, &mac);
            u.macs.push_back(mac.substr(0, 17));
            ports += std::string(h == 0 ? "" : ", ") + "\"" + devicePortOf(h + 1) + "\": \"if:mp" + n + "\"";
        }
        std::ofstream(u.board + "/board.json")
            << "{\"main_board_type\": " << BOARD << ", \"switch\": {\"ports\": {" << ports << "}}}\n";
        u.booted = SystemProcessStart(&u.launcher,
                                      {"/usr/sbin/ip", "netns", "exec", u.unitNs->Name(), VORNAK_PATH, "--unit",
                                       u.unitId, "--app", QUILLON_PATH},
                                      u.unitId, {"QUILLON_BOARD_DIR=" + u.board}) &&
                   ConsoleLogin(&u.launcher, BOOT_LIMIT);
        if (u.booted)
            SystemPagedCommand(&u.launcher, "set asyn page=off");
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

    static std::string Show(const std::string &line) { return SystemPagedCommand(&unit_f->launcher, line); }

    // Repeats a command (bounded) until its output holds part, or with
    // present false no longer holds it; the last output.
    static std::string WaitFor(const std::string &line, const std::string &part, bool present,
                               std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        std::string text = Show(line);
        while (has(text, part) != present && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(200ms);
            text = Show(line);
        }
        return text;
    }

    static boardctlRunT Switch(const std::vector<std::string> &words)
    {
        std::vector<std::string> all = {"--board", unit_f->board, "switch"};
        all.insert(all.end(), words.begin(), words.end());
        return Boardctl(all);
    }

    static const TestNetns &Host(uint32_t h) { return *unit_f->hosts[h]; }
    // A host's MAC as SHOW SWITCH FDB prints it.
    static std::string FdbMac(uint32_t h)
    {
        std::string mac = unit_f->macs[h];
        std::replace(mac.begin(), mac.end(), ':', '-');
        return mac;
    }
};

// Right after start-up and before any frame, the ports show the links the
// kit reads; a host's link going and coming back is seen by the poll.
TEST_F(M2SwitchPeersTest, ThePortsShowTheirLinksFromStartUp)
{
    // The first display, with nothing sent: the link was read at start-up.
    std::string text = Show("show switch port=1");
    EXPECT_TRUE(has(text, LINK_UP)) << text;
    EXPECT_TRUE(has(Show("show switch port=4"), LINK_DOWN));
    text = Show("show switch port=1 counter");
    EXPECT_TRUE(has(lineWith(text, "  Pkts "), "  Pkts                               0 ")) << text;

    ASSERT_TRUE(Host(0).Run({"ip", "link", "set", "eth0", "down"}));
    text = WaitFor("show switch port=1", LINK_DOWN, true, 5s);
    EXPECT_TRUE(has(text, LINK_DOWN)) << text;
    ASSERT_TRUE(Host(0).Run({"ip", "link", "set", "eth0", "up"}));
    text = WaitFor("show switch port=1", LINK_UP, true, 5s);
    EXPECT_TRUE(has(text, LINK_UP)) << text;
}

}  // namespace

// EGP of a booted board-255 unit against a Python EGP neighbour on a raw IP
// socket in a host namespace: vlan10 198.18.1.1/24 with h1 198.18.1.10
// (front port 1), vlan20 198.18.2.1/24 with h3 198.18.2.10 (front port 3;
// h2 198.18.1.20 on port 2 stays quiet). The neighbour (egp_peer.py, run
// by the test and ended by its pid) confirms the unit's acquisition,
// answers its hellos, answers its polls with 198.18.20.0 and 198.18.21.0
// behind itself, and polls the unit once it is up. In phases on one boot:
// the commands, the 14-byte requests, the neighbour up in SHOW IP EGP, the
// learned routes carrying h1's pings to an address of h3, the unit's own
// update naming vlan10's network, and the EGP lines after a reboot. One
// unit, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "front_hosts_unit.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

constexpr uint32_t H1 = 0;
constexpr uint32_t H3 = 2;
const char *const HOST_ADDRESS[] = {"198.18.1.10", "198.18.1.20", "198.18.2.10"};
std::string address_f(uint32_t h) { return HOST_ADDRESS[h]; }

const char PYTHON[] = "/usr/bin/python3";
// Seconds the neighbour runs at most: acquisition and three hello periods,
// the polls, the reboot and its new acquisition.
constexpr uint32_t PEER_SECONDS = 300;

class EgpPeersTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        peer_.reset();
        FrontHostsUnitEnd(unit_);
        if (!dir_.empty())
            std::filesystem::remove_all(dir_);
    }

    // Boots the unit with h1 to h3 and gives it its VLANs and interfaces;
    // h3 holds 198.18.20.1 for the learned route to carry pings to. Empty
    // when done, else why not.
    std::string Start()
    {
        if (const std::string why = FrontHostsUnitBoot(unit_, "eg", 3, address_f); !why.empty())
            return why;
        if (!Host(H1).Run({"ip", "route", "add", "default", "via", "198.18.1.1"}) ||
            !Host(H3).Run({"ip", "route", "add", "default", "via", "198.18.2.1"}) ||
            !Host(H3).Run({"ip", "address", "add", "198.18.20.1/32", "dev", "lo"}))
            return "no host routes";
        dir_ = FrontHostsTempDir("eg-egp-");
        if (dir_.empty())
            return "no directory for the neighbour's log";
        return FrontHostsUnitConfigure(
            unit_,
            {"create vlan=v10 vid=10", "add vlan=10 port=1-2", "create vlan=v20 vid=20", "add vlan=20 port=3",
             "enable ip", "add ip interface=vlan10 ipaddress=198.18.1.1 mask=255.255.255.0",
             "add ip interface=vlan20 ipaddress=198.18.2.1 mask=255.255.255.0"});
    }

    // The neighbour in h3, its output in the test's directory.
    bool PeerStart()
    {
        const std::string script = std::string(EGP_PEER);
        log_ = dir_ + "/peer.log";
        const std::string line = std::string("exec ") + PYTHON + " " + script + " 198.18.2.10 198.18.2.1 200 " +
                                 std::to_string(PEER_SECONDS) + " >" + log_ + " 2>&1";
        peer_ = std::make_unique<TestProcess>(std::vector<std::string>{"sh", "-c", line}, &Host(H3));
        return Wait([&] { return has(PeerLog(), "ready"); }, 10s);
    }
    std::string PeerLog() const
    {
        std::ifstream in(log_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    const TestNetns &Host(uint32_t h) const { return *unit_.hosts[h]; }
    std::string Command(const std::string &line) { return SystemPagedCommand(&unit_.launcher, line); }
    template <typename F> static bool Wait(F done, std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(200ms);  // the poll's step
        }
        return true;
    }
    // The neighbour's line in SHOW IP EGP matches the state and figures.
    bool Shown(const std::string &state, std::string *shown)
    {
        *shown = Command("show ip egp");
        return std::regex_search(*shown, std::regex("198\\.18\\.2\\.10 +" + state + " +active +00200 +030 +120"));
    }

    // SHOW IP ROUTE lists the network through h3 as an EGP route.
    static bool Learned(const std::string &routes, const std::string &network)
    {
        const std::string row = network + " +255\\.255\\.255\\.0 +198\\.18\\.2\\.10 +vlan20 [^\r\n]*\r\n";
        return std::regex_search(routes, std::regex(row + " +remote +0 +egp +0 +2 "));
    }

    frontHostsUnitT unit_;
    std::unique_ptr<TestProcess> peer_;
    std::string dir_;
    std::string log_;
};

TEST_F(EgpPeersTest, NeighbourUpRoutesLearnedUpdatesAnsweredAndSaved)
{
    const std::string missing = TestNetnsMissing();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    if (!std::filesystem::exists(PYTHON))
        GTEST_SKIP() << "no " << PYTHON;
    const std::string why = Start();
    ASSERT_TRUE(why.empty()) << why;
    ASSERT_TRUE(PeerStart()) << PeerLog();

    // The commands.
    EXPECT_TRUE(has(Command("show ip egp"), "No matching EGP neighbours found"));
    std::string shown = Command("set ip autonomous=100");
    EXPECT_TRUE(has(shown, "Autonomous system number successfully updated")) << shown;
    shown = Command("add ip egp=198.18.2.10");
    EXPECT_TRUE(has(shown, "EGP neighbour 198.18.2.10 added")) << shown;
    shown = Command("enable ip egp");
    EXPECT_TRUE(has(shown, "EGP has been enabled")) << shown;

    // The unit's acquisition request, confirmed at once.
    EXPECT_TRUE(Wait([&] { return has(PeerLog(), "request length 14 version 2 as 100 hello 30 poll 120"); }, 40s))
        << PeerLog();
    EXPECT_TRUE(Wait([&] { return has(PeerLog(), "hello sequence"); }, 20s)) << PeerLog();

    // Three answered hello periods bring the neighbour up; the unit polls.
    EXPECT_TRUE(Wait([&] { return Shown("up", &shown); }, 150s)) << shown << PeerLog();
    EXPECT_TRUE(Wait([&] { return has(PeerLog(), "poll sequence"); }, 20s)) << PeerLog();

    // The neighbour's update: its two networks through it, as EGP routes.
    EXPECT_TRUE(Wait(
        [&] {
            shown = Command("show ip route");
            return Learned(shown, "198\\.18\\.20\\.0") && Learned(shown, "198\\.18\\.21\\.0");
        },
        20s))
        << shown;
    // And they carry h1's traffic to h3's address in 198.18.20.0.
    std::string out;
    EXPECT_TRUE(Wait([&] { return Host(H1).Run({"ping", "-c", "1", "-W", "2", "198.18.20.1"}, &out, 5s); }, 20s))
        << out << Command("show ip route");

    // The neighbour's poll is answered with the network the unit reaches
    // on vlan10, with the unit itself (host 1 of 198.18.2.0) as gateway.
    EXPECT_TRUE(Wait([&] { return has(PeerLog(), "update-network 198.18.1.0 distance 0 gateway 1"); }, 20s))
        << PeerLog();
    EXPECT_FALSE(has(PeerLog(), "bad-message")) << PeerLog();

    // Saved and rebooted: the EGP lines come back and the neighbour is
    // acquired again.
    shown = Command("enable ip exportrip");
    EXPECT_TRUE(has(shown, "EGP EXPORTRIP has been enabled")) << shown;
    EXPECT_TRUE(has(Command("create config=egp.cfg"), "Operation successful"));
    EXPECT_TRUE(Wait([&] { return has(shown = Command("set config=egp.cfg"), "Operation successful"); }, 10s))
        << shown;
    const std::string file = Command("show file=flash:egp.cfg");
    for (const char *line : {"set ip autonomous=100\r\n", "enable ip egp\r\n", "enable ip exp\r\n",
                             "add ip egp=198.18.2.10\r\n"})
        EXPECT_TRUE(has(file, line)) << line << file;
    size_t from = 0;
    ASSERT_TRUE(ConsoleRebootLogin(&unit_.launcher, frontHostsUnitT::BOOT_LIMIT, &from));
    SystemCommand(&unit_.launcher, "set asyn=0 page=off", frontHostsUnitT::COMMAND_LIMIT);
    shown = Command("show config dynamic=ip");
    for (const char *line : {"set ip autonomous=100\r\n", "enable ip egp\r\n", "enable ip exp\r\n",
                             "add ip egp=198.18.2.10\r\n"})
        EXPECT_TRUE(has(shown, line)) << line << shown;
    EXPECT_TRUE(Wait([&] { return Shown("(aqsn|down|up)", &shown); }, 40s)) << shown;
}

}  // namespace

// A private VLAN on a booted board-255 unit, made at its console: VLAN 50
// with front port 3 as its uplink and ports 1 and 2 as private ports. Hosts
// h1 and h2 (198.18.1.1 and .2/24) each reach h3 on the uplink but never
// each other, not even by broadcast; the VLAN is shown and written as made.
// Before it, a VLAN made and given port 3 while its link is up is up at once.
// One unit for the whole file, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "front_hosts_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t HOSTS = 3;

frontHostsUnitT *unit_f = nullptr;

class M2VlanPrivatePeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unit_f = new frontHostsUnitT;
        frontHostsSetupT setup;
        setup.hosts = HOSTS;
        setup.addressed = HOSTS;
        FrontHostsUnitStart(*unit_f, "mp", setup);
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
    static const TestNetns &Host(uint32_t h) { return *unit_f->hosts[h]; }
    static std::string Command(const std::string &line)
    {
        return SystemCheckedCommand(&unit_f->launcher, line, frontHostsUnitT::COMMAND_LIMIT);
    }
    static bool Pings(uint32_t from, uint32_t to)
    {
        std::string output;
        return Host(from).Run({"ping", "-c", "2", "-i", "0.2", "-W", "1", FrontHostsAddress(to)}, &output, 10s);
    }
};

// A port whose link is up when it joins a VLAN brings the VLAN's
// interface up at once: no later link event is needed. The port goes back
// to the default VLAN afterwards.
TEST_F(M2VlanPrivatePeersTest, APortJoiningWithItsLinkUpBringsTheVlanUp)
{
    // Traffic first, so port 3's link is seen up before it joins.
    Pings(0, 2);
    ASSERT_TRUE(Pings(0, 2));
    EXPECT_TRUE(FrontHostsHas(Command("create vlan=v60 vid=60"), "Operation successful"));
    EXPECT_TRUE(FrontHostsHas(Command("add vlan=60 port=3"), "Operation successful"));
    const std::string text = Command("show interface=vlan60");
    EXPECT_TRUE(FrontHostsHas(text, "  ifOperStatus............. Up")) << text;
    EXPECT_TRUE(FrontHostsHas(Command("delete vlan=60 port=3"), "Operation successful"));
    EXPECT_TRUE(FrontHostsHas(Command("destroy vlan=60"), "Operation successful"));
}

TEST_F(M2VlanPrivatePeersTest, PrivatePortsReachTheUplinkAndNeverEachOther)
{
    EXPECT_TRUE(FrontHostsHas(Command("create vlan=priv vid=50 private"), "Operation successful"));
    std::string text = Command("add vlan=50 port=1-2");
    EXPECT_TRUE(FrontHostsHas(text, "VLAN 50 has no uplink ports")) << text;
    EXPECT_TRUE(FrontHostsHas(Command("add vlan=50 port=3 uplink"), "Operation successful"));
    EXPECT_TRUE(FrontHostsHas(Command("add vlan=50 port=1-2"), "Operation successful"));
    text = Command("show vlan=50");
    for (const char *line : {" Private ............ Yes\r\n", " Uplink Ports ....... 3\r\n",
                             " Private Ports ...... 1-2\r\n", " Untagged ports ..... 1-3\r\n"})
        EXPECT_TRUE(FrontHostsHas(text, line)) << line << "\n" << text;

    // A first round wakes each port's link before the counted pings.
    for (uint32_t h : {0u, 1u})
        Pings(h, 2);
    EXPECT_TRUE(Pings(0, 2));
    EXPECT_TRUE(Pings(1, 2));
    EXPECT_FALSE(Pings(0, 1));
    // h1's broadcast ARP for h2 reaches the uplink, never the other private port.
    auto atH2 = FrontHostsCapture(Host(1), "arp");
    auto atH3 = FrontHostsCapture(Host(2), "arp");
    std::string output;
    Host(0).Run({"arping", "-c", "2", "-w", "2", "-I", "eth0", FrontHostsAddress(1)}, &output, 5s);
    const std::string h2Seen = FrontHostsCaptureEnd(atH2);
    const std::string h3Seen = FrontHostsCaptureEnd(atH3, 0ms);
    const std::string fromH1 = unit_f->macs[0] + " > ff:ff:ff:ff:ff:ff";
    EXPECT_TRUE(FrontHostsLinesWith(h2Seen, fromH1).empty()) << h2Seen;
    EXPECT_FALSE(FrontHostsLinesWith(h3Seen, fromH1).empty()) << h3Seen;

    text = Command("show config dynamic=vlan");
    for (const char *line : {"create vlan=\"priv\" vid=50 private\r\n", "add vlan=\"50\" port=3 uplink\r\n",
                             "add vlan=\"50\" port=1-2\r\n"})
        EXPECT_TRUE(FrontHostsHas(text, line)) << line << "\n" << text;

    // The ports go back to the default VLAN, for the check that may follow.
    for (const char *line : {"delete vlan=50 port=1-2", "delete vlan=50 port=3", "destroy vlan=50"}) {
        text = Command(line);
        EXPECT_TRUE(FrontHostsHas(text, "Operation successful")) << line << "\n" << text;
    }
}

}  // namespace

// VLANs on a booted board-255 unit, made at its console: VLAN 10 holds
// front ports 1 and 2, VLAN 20 ports 3 and 4, and port 5 is a tagged member
// of both; VLAN 30 takes port 4's IPv4 from 198.18.30.0/24 by a subnet rule
// and VLAN 40 its IPX frames by a protocol rule (port 5 tagged in both).
// Hosts h1 to h4 share one subnet (198.18.1.0/24) yet reach only the host
// of their own VLAN; h5 on port 5 captures and sends tagged frames with
// scapy's raw sockets (the kernel has no 802.1Q module). The saved
// configuration, made the boot script, brings the same VLANs back after a
// reset of the board. One unit for the whole file, as root; skipped
// otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "front_hosts_unit.h"
#include "system_shown_file.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr auto COMMAND_LIMIT = frontHostsUnitT::COMMAND_LIMIT;
constexpr uint32_t HOSTS = 5;
// h1 to h4 have addresses; h5 only captures and sends raw.
constexpr uint32_t ADDRESSED = 4;
constexpr char PYTHON[] = "/usr/bin/python3";
constexpr char SCRIPT[] = "m2vlan.cfg";
constexpr char SECOND_SCRIPT[] = "m2vlan2.cfg";
// The console commands that make the VLANs, in order. VLAN 30 takes port
// 4's IPv4 from 198.18.30.0/24 by a subnet rule and VLAN 40 its IPX frames
// by a protocol rule; port 5 is tagged in both. The default VLAN gets a
// rule of its own, without ports.
const std::vector<std::string> VLAN_COMMANDS = {
    "create vlan=v10 vid=10",           "create vlan=v20 vid=20",
    "add vlan=10 port=1-2",             "add vlan=20 port=3-4",
    "add vlan=10 port=5 frame=tagged",  "add vlan=20 port=5 frame=tagged",
    "create vlan=v30 vid=30",           "add vlan=30 subnet=198.18.30.0",
    "add vlan=30 port=4 subnet=198.18.30.0", "add vlan=30 port=5 frame=tagged",
    "create vlan=v40 vid=40",           "add vlan=40 protocol=ipx",
    "add vlan=40 port=4 protocol=ipx",  "add vlan=40 port=5 frame=tagged",
    "add vlan=1 protocol=arp"};

// The file's one unit, made once and removed at the end.
struct unitT : frontHostsUnitT {
    std::vector<std::string> replies;  // of VLAN_COMMANDS
};

unitT *unit_f = nullptr;

class M2VlanPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unit_f = new unitT;
        frontHostsSetupT setup;
        setup.hosts = HOSTS;
        setup.addressed = ADDRESSED;
        FrontHostsUnitStart(*unit_f, "mv", setup);
        if (!unit_f->booted)
            return;
        for (const std::string &command : VLAN_COMMANDS)
            unit_f->replies.push_back(SystemCommand(&unit_f->launcher, command, COMMAND_LIMIT));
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
        if (!Host(4).Run({PYTHON, "-c", "import scapy.all"}))
            GTEST_SKIP() << "needs scapy (python3-scapy) for the tagged host";
    }

    static const TestNetns &Host(uint32_t h) { return *unit_f->hosts[h]; }
    static const std::string &Mac(uint32_t h) { return unit_f->macs[h]; }
    static std::string Command(const std::string &line)
    {
        return SystemCheckedCommand(&unit_f->launcher, line, COMMAND_LIMIT);
    }

    // SHOW VLAN=vid for each VLAN of the file.
    static std::vector<std::string> VlansShown()
    {
        std::vector<std::string> shown;
        for (const char *vid : {"1", "10", "20", "30", "40"})
            shown.push_back(Command(std::string("show vlan=") + vid));
        return shown;
    }

    static std::unique_ptr<TestProcess> Capture(uint32_t h, const std::string &filter = "")
    {
        return FrontHostsCapture(Host(h), filter);
    }
    static std::string CaptureEnd(std::unique_ptr<TestProcess> &capture, std::chrono::milliseconds after = 1s)
    {
        return FrontHostsCaptureEnd(capture, after);
    }

    // The checks of the VLANs' traffic, run before and after the reboot.
    static void HostsOfAVlanReachOnlyEachOther()
    {
        std::string output;
        // The first frames of a port may meet its link not yet seen up:
        // one round to wake each port, then the counted pings.
        for (uint32_t h : {0u, 2u})
            Host(h).Run({"ping", "-c", "2", "-i", "0.2", "-W", "1", FrontHostsAddress(h + 1)}, &output, 10s);
        output.clear();
        EXPECT_TRUE(Host(0).Run({"ping", "-c", "3", "-i", "0.2", "-W", "2", FrontHostsAddress(1)}, &output, 15s))
            << output;
        output.clear();
        EXPECT_TRUE(Host(2).Run({"ping", "-c", "3", "-i", "0.2", "-W", "2", FrontHostsAddress(3)}, &output, 15s))
            << output;
        output.clear();
        EXPECT_FALSE(Host(0).Run({"arping", "-c", "2", "-w", "3", "-I", "eth0", FrontHostsAddress(2)}, &output, 10s))
            << output;
        EXPECT_FALSE(FrontHostsHas(output, "reply from")) << output;
    }

    static void TheTaggedPortCarriesBothVlans()
    {
        // h1's and h3's broadcast ARP reach h5 tagged with their VLANs.
        auto capture = Capture(4, "arp or (vlan and arp)");
        std::string output;
        Host(0).Run({"arping", "-c", "1", "-w", "1", "-I", "eth0", "198.18.1.200"}, &output, 5s);
        Host(2).Run({"arping", "-c", "1", "-w", "1", "-I", "eth0", "198.18.1.201"}, &output, 5s);
        const std::string seen = CaptureEnd(capture);
        const std::vector<std::string> fromH1 = FrontHostsLinesWith(seen, Mac(0) + " > ff:ff:ff:ff:ff:ff");
        const std::vector<std::string> fromH3 = FrontHostsLinesWith(seen, Mac(2) + " > ff:ff:ff:ff:ff:ff");
        ASSERT_FALSE(fromH1.empty()) << seen;
        ASSERT_FALSE(fromH3.empty()) << seen;
        for (const std::string &line : fromH1)
            EXPECT_TRUE(FrontHostsHas(line, "vlan 10,")) << line;
        for (const std::string &line : fromH3)
            EXPECT_TRUE(FrontHostsHas(line, "vlan 20,")) << line;

        // A broadcast tagged 20 from h5 reaches h3 untagged and never h1.
        auto atH3 = Capture(2, "udp port 7");
        auto atH1 = Capture(0, "udp port 7 or (vlan and udp port 7)");
        EXPECT_TRUE(FrontHostsSendTagged(Host(4), Mac(4), 20, "198.18.1.5", "198.18.1.255", &output)) << output;
        const std::string h3Seen = CaptureEnd(atH3);
        const std::string h1Seen = CaptureEnd(atH1, 0ms);
        const std::vector<std::string> atH3Lines = FrontHostsLinesWith(h3Seen, Mac(4));
        EXPECT_EQ(atH3Lines.size(), 3u) << h3Seen;
        for (const std::string &line : atH3Lines)
            EXPECT_FALSE(FrontHostsHas(line, "vlan")) << line;
        EXPECT_TRUE(FrontHostsLinesWith(h1Seen, Mac(4)).empty()) << h1Seen;
    }

    // Frames h4 sends with scapy: three broadcasts of IPX, or of UDP to
    // port 7 from the source address given.
    static void SendFromH4(const std::string &source)
    {
        const bool ipv4 = !source.empty();
        const std::string payload = ipv4 ? "IP(src='" + source + "', dst='255.255.255.255')/UDP(sport=7, dport=7)/"
                                                                 "b'from h4'"
                                         : "Raw(b'ipx from h4' + bytes(40))";
        const std::string script = "from scapy.all import Ether, IP, UDP, Raw, sendp\n"
                                   "sendp(Ether(src='" +
                                   Mac(3) + "', dst='ff:ff:ff:ff:ff:ff'" + (ipv4 ? "" : ", type=0x8137") +
                                   ")/" + payload + ", iface='eth0', count=3, inter=0.1, verbose=False)\n";
        std::string output;
        EXPECT_TRUE(Host(3).Run({PYTHON, "-c", script}, &output, 20s)) << output;
    }

    // Port 4's IPX frames go to VLAN 40 by its protocol rule and its IPv4
    // from 198.18.30.0/24 to VLAN 30 by its subnet rule: h5 sees them
    // tagged so and h3 (VLAN 20, port 4's own) never; its other IPv4 stays
    // in VLAN 20.
    static void TheRulesTakeOnlyTheirFrames()
    {
        auto atH5 = Capture(4);
        auto atH3 = Capture(2);
        SendFromH4("");
        SendFromH4("198.18.30.4");
        SendFromH4("198.18.1.4");
        const std::string h5Seen = CaptureEnd(atH5);
        const std::string h3Seen = CaptureEnd(atH3, 0ms);
        const struct {
            const char *frame;  // as tcpdump shows it
            const char *tag;    // on port 5; nullptr: never at h3
            bool atH3;
        } kinds[] = {{"(0x8137)", "vlan 40,", false},
                     {"198.18.30.4.7 > 255.255.255.255.7", "vlan 30,", false},
                     {"198.18.1.4.7 > 255.255.255.255.7", "vlan 20,", true}};
        for (const auto &kind : kinds) {
            const std::vector<std::string> atPort5 = FrontHostsLinesWith(h5Seen, kind.frame);
            EXPECT_EQ(atPort5.size(), 3u) << kind.frame << "\n" << h5Seen;
            for (const std::string &line : atPort5)
                EXPECT_TRUE(FrontHostsHas(line, Mac(3)) && FrontHostsHas(line, kind.tag)) << line;
            EXPECT_EQ(FrontHostsLinesWith(h3Seen, kind.frame).size(), kind.atH3 ? 3u : 0u) << kind.frame << "\n" << h3Seen;
        }
    }
};

TEST_F(M2VlanPeersTest, TwoVlansSeparateOneSubnetAndThePortTaggedInBothCarriesEach)
{
    ASSERT_EQ(unit_f->replies.size(), VLAN_COMMANDS.size());
    for (size_t i = 0; i < VLAN_COMMANDS.size(); i++)
        EXPECT_TRUE(FrontHostsHas(unit_f->replies[i], "Operation successful")) << VLAN_COMMANDS[i] << unit_f->replies[i];
    const std::string shown = Command("show vlan=20");
    EXPECT_TRUE(FrontHostsHas(shown, " Untagged ports ..... 3-4\r\n")) << shown;
    EXPECT_TRUE(FrontHostsHas(shown, " Tagged ports ....... 5\r\n")) << shown;
    // The switch layer's port display names the port's VLANs as the VLAN
    // module keeps them.
    const std::string port = Command("show switch port=5");
    EXPECT_TRUE(FrontHostsHas(port, "   VLAN(s) ....................... default (1)\r\n" + std::string(35, ' ') +
                              "v10 (10)\r\n" + std::string(35, ' ') + "v20 (20)\r\n"))
        << port;
    HostsOfAVlanReachOnlyEachOther();
    TheTaggedPortCarriesBothVlans();
}

TEST_F(M2VlanPeersTest, APortsRulesClassifyItsFramesIntoTheRulesVlans)
{
    std::string shown = Command("show vlan=40");
    EXPECT_TRUE(FrontHostsHas(shown, "    0    ETHII        IPX               8137  4\r\n")) << shown;
    EXPECT_TRUE(FrontHostsHas(shown, " Untagged ports ..... 4\r\n")) << shown;
    shown = Command("show vlan=30");
    EXPECT_TRUE(FrontHostsHas(shown, " 198.18.30.0          255.255.255.0     4\r\n")) << shown;
    // The default VLAN's rule made it a VLAN of several kinds.
    shown = Command("show vlan=1");
    EXPECT_TRUE(FrontHostsHas(shown, " Type ............... Multiple Type\r\n")) << shown;
    EXPECT_TRUE(FrontHostsHas(shown, "    0    ETHII        ARP               0806  None\r\n")) << shown;
    TheRulesTakeOnlyTheirFrames();
}

// VLAN 1 keeps only port 5 of the attached ports (1 to 4 went to VLANs 10
// and 20): its interface goes down with h5's link and up again with it,
// running its down and up triggers once each, while VLAN 10 keeps its
// other members up and runs neither.
TEST_F(M2VlanPeersTest, AVlansInterfaceFollowsItsMembersLinks)
{
    // Each script adds a line to its log script when it runs.
    for (const char *name : {"down", "up", "flap"})
        Command(std::string("add script=") + name + " text=\"add script=" + name + "s text=x\"");
    Command("enable trigger");
    for (const char *line : {"create trigger=2 interface=vlan1 event=down script=down.scp",
                             "create trigger=3 interface=vlan1 event=up script=up.scp",
                             "create trigger=4 interface=vlan10 event=down script=flap.scp",
                             "create trigger=5 interface=vlan10 event=up script=flap.scp"})
        EXPECT_TRUE(FrontHostsHas(Command(line), "Trigger successfully added")) << line;
    // How many times the script ran: the lines of its log.
    const auto runs = [](const char *name) {
        const std::string shown = Command(std::string("show script=") + name + "s");
        size_t count = 0;
        for (size_t at = shown.find(":x\r\n"); at != std::string::npos; at = shown.find(":x\r\n", at + 1))
            ++count;
        return count;
    };
    const auto status = [](const char *vlan, const char *state) {
        const std::string line = std::string("  ifOperStatus............. ") + state;
        std::string shown;
        if (TestWaitUntil(
                [&] {
                    shown = Command(std::string("show interface=") + vlan);
                    return FrontHostsHas(shown, line);
                },
                10s, 200ms))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << vlan << " not " << state << ":\n" << shown;
    };
    EXPECT_TRUE(status("vlan1", "Up"));
    ASSERT_TRUE(Host(4).Run({"ip", "link", "set", "eth0", "down"}));
    EXPECT_TRUE(status("vlan1", "Down"));
    EXPECT_TRUE(status("vlan10", "Up"));
    ASSERT_TRUE(Host(4).Run({"ip", "link", "set", "eth0", "up"}));
    EXPECT_TRUE(status("vlan1", "Up"));
    // The scripts run from the trigger poll: bounded wait for the up run.
    TestWaitUntil([&] { return runs("up") != 0; }, 10s, 200ms);
    EXPECT_EQ(runs("down"), 1u);
    EXPECT_EQ(runs("up"), 1u);
    EXPECT_EQ(runs("flap"), 0u);
    Command("disable trigger");
}

// The last test of the file: it reboots the unit.
TEST_F(M2VlanPeersTest, TheSavedConfigurationBringsTheSameVlansBackAfterAReset)
{
    const std::vector<std::string> before = VlansShown();
    std::string shown = Command(std::string("create config=") + SCRIPT);
    EXPECT_TRUE(FrontHostsHas(shown, "Operation successful")) << shown;
    const std::vector<std::string> written =
        SystemShownFileLines(Command(std::string("show file=flash:") + SCRIPT), std::string("flash:") + SCRIPT);
    ASSERT_FALSE(written.empty());
    shown = Command(std::string("set config=") + SCRIPT);
    EXPECT_TRUE(FrontHostsHas(shown, "Operation successful")) << shown;

    ASSERT_TRUE(FrontHostsUnitReset(*unit_f));
    // The boot script gave VLAN 10 its ports before start-up completed,
    // their links up: the VLAN's interface is up without a link event.
    shown = Command("show interface=vlan10");
    EXPECT_TRUE(FrontHostsHas(shown, "  ifOperStatus............. Up")) << shown;

    const std::vector<std::string> after = VlansShown();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); i++)
        EXPECT_EQ(after[i], before[i]);
    HostsOfAVlanReachOnlyEachOther();
    TheTaggedPortCarriesBothVlans();
    TheRulesTakeOnlyTheirFrames();

    shown = Command(std::string("create config=") + SECOND_SCRIPT);
    EXPECT_TRUE(FrontHostsHas(shown, "Operation successful")) << shown;
    EXPECT_EQ(SystemShownFileLines(Command(std::string("show file=flash:") + SECOND_SCRIPT),
                                   std::string("flash:") + SECOND_SCRIPT),
              written);
}

}  // namespace

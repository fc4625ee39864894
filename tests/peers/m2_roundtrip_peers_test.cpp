// A board-255 unit set up at its console, then rebooted on its saved
// configuration: VLAN 10 holds front port 1 and VLAN 20 front port 2, both
// untagged, and port 3 is a tagged member of both; IP interfaces vlan10
// 198.18.10.1/24 and vlan20 198.18.20.1/24 route between h1 (198.18.10.10)
// and h2 (198.18.20.10), which use the unit as their gateway. h3 on port 3
// sends tagged frames with scapy's raw sockets (the kernel has no 802.1Q
// module). CREATE CONFIG and SET CONFIG make the running configuration the
// boot script; after a reset of the board the hosts reach each other
// again and Debian telnet from h1 logs in at vlan10's address, nothing
// retyped, and the configuration written anew is the same file. One unit
// for the whole file, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "front_hosts_unit.h"
#include "system_shown_file.h"
#include "system_tmux_pane.h"

namespace {

using namespace std::chrono_literals;

constexpr auto COMMAND_LIMIT = frontHostsUnitT::COMMAND_LIMIT;
constexpr uint32_t HOSTS = 3;
// h1 and h2 have addresses; h3 only sends raw.
constexpr uint32_t ADDRESSED = 2;
constexpr char PYTHON[] = "/usr/bin/python3";
constexpr char SCRIPT[] = "m2.cfg";
constexpr char SECOND_SCRIPT[] = "m2again.cfg";
const char *const ADDRESSES[] = {"198.18.10.10", "198.18.20.10"};
const char *const GATEWAYS[] = {"198.18.10.1", "198.18.20.1"};

std::string hostAddress(uint32_t h) { return ADDRESSES[h]; }

// The console commands that set the unit up, each with its answer.
struct commandT {
    const char *line;
    const char *answer;
};
const std::vector<commandT> SETUP_COMMANDS = {
    {"create vlan=v10 vid=10", "Operation successful"},
    {"create vlan=v20 vid=20", "Operation successful"},
    {"add vlan=10 port=1", "Operation successful"},
    {"add vlan=20 port=2", "Operation successful"},
    {"add vlan=10 port=3 frame=tagged", "Operation successful"},
    {"add vlan=20 port=3 frame=tagged", "Operation successful"},
    {"enable ip", "IP module has been enabled."},
    {"add ip interface=vlan10 ipaddress=198.18.10.1 mask=255.255.255.0", "interface successfully added."},
    {"add ip interface=vlan20 ipaddress=198.18.20.1 mask=255.255.255.0", "interface successfully added."}};

struct unitT : frontHostsUnitT {
    std::vector<std::string> replies;  // of SETUP_COMMANDS
    bool routed = false;               // the hosts have their default routes
};

unitT *unit_f = nullptr;

class M2RoundtripPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unit_f = new unitT;
        frontHostsSetupT setup;
        setup.hosts = HOSTS;
        setup.addressed = ADDRESSED;
        setup.address = hostAddress;
        FrontHostsUnitStart(*unit_f, "mr", setup);
        if (!unit_f->booted)
            return;
        for (const commandT &command : SETUP_COMMANDS)
            unit_f->replies.push_back(SystemCommand(&unit_f->launcher, command.line, COMMAND_LIMIT));
        unit_f->routed = Host(0).Run({"ip", "route", "add", "default", "via", GATEWAYS[0]}) &&
                         Host(1).Run({"ip", "route", "add", "default", "via", GATEWAYS[1]});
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
        ASSERT_TRUE(unit_f->routed);
    }

    static const TestNetns &Host(uint32_t h) { return *unit_f->hosts[h]; }
    static std::string Command(const std::string &line)
    {
        return SystemCheckedCommand(&unit_f->launcher, line, COMMAND_LIMIT);
    }
    // CREATE CONFIG=name, then the file's lines as SHOW FILE displays them.
    static std::vector<std::string> ConfigWritten(const std::string &name)
    {
        const std::string shown = Command("create config=" + name);
        EXPECT_TRUE(FrontHostsHas(shown, "Operation successful")) << shown;
        return SystemShownFileLines(Command("show file=flash:" + name), "flash:" + name);
    }

    // h1 and h2 ping each other across the unit, both ways.
    static void TheVlansRouteToEachOther()
    {
        std::string output;
        // The first frames of a port may meet its link not yet seen up and
        // the unit's ARP not yet done: one round to wake them.
        Host(0).Run({"ping", "-c", "2", "-i", "0.3", "-W", "2", ADDRESSES[1]}, &output, 10s);
        for (uint32_t h : {0u, 1u}) {
            output.clear();
            EXPECT_TRUE(Host(h).Run({"ping", "-c", "3", "-i", "0.3", "-W", "2", ADDRESSES[1 - h]}, &output, 10s))
                << "from h" << h + 1 << ":\n"
                << output;
        }
    }

    // Debian telnet from h1 to vlan10's address: the login prompt, the
    // manager's login, and LOGOFF closing the connection.
    static void TelnetFromH1LogsIn()
    {
        systemTmuxPaneT telnet(unit_f->unitId);
        telnet.Start("ip netns exec " + Host(0).Name() + " telnet 198.18.10.1");
        ASSERT_TRUE(telnet.Shows("TELNET session now in ESTABLISHED state"));
        ASSERT_TRUE(telnet.ManagerLogin());
        const size_t from = telnet.Mark();
        telnet.Line("logoff");
        EXPECT_TRUE(telnet.Shows("Connection closed by foreign host.", from));
    }

    // Three broadcasts tagged 20 from h3 reach h2 untagged.
    static void AFrameTagged20ReachesVlan20Untagged()
    {
        std::string output;
        if (!Host(2).Run({PYTHON, "-c", "import scapy.all"}, &output))
            GTEST_SKIP() << "needs scapy (python3-scapy) for the tagged host";
        auto atH2 = FrontHostsCapture(Host(1), "udp port 7");
        EXPECT_TRUE(FrontHostsSendTagged(Host(2), unit_f->macs[2], 20, "198.18.20.30", "198.18.20.255", &output))
            << output;
        const std::string seen = FrontHostsCaptureEnd(atH2);
        const std::vector<std::string> lines = FrontHostsLinesWith(seen, unit_f->macs[2]);
        EXPECT_EQ(lines.size(), 3u) << seen;
        for (const std::string &line : lines)
            EXPECT_FALSE(FrontHostsHas(line, "vlan")) << line;
    }
};

// Everything is set up at the console once, saved as the boot script and
// brought back by a reset of the board.
TEST_F(M2RoundtripPeersTest, TheSavedConfigurationRoutesAndTagsAgainAfterAResetAndIsWrittenTheSame)
{
    ASSERT_EQ(unit_f->replies.size(), SETUP_COMMANDS.size());
    for (size_t i = 0; i < SETUP_COMMANDS.size(); i++)
        EXPECT_TRUE(FrontHostsHas(unit_f->replies[i], SETUP_COMMANDS[i].answer))
            << SETUP_COMMANDS[i].line << unit_f->replies[i];
    TheVlansRouteToEachOther();
    TelnetFromH1LogsIn();

    const std::vector<std::string> written = ConfigWritten(SCRIPT);
    ASSERT_FALSE(written.empty());
    const std::string shown = Command(std::string("set config=") + SCRIPT);
    EXPECT_TRUE(FrontHostsHas(shown, "Operation successful")) << shown;

    ASSERT_TRUE(FrontHostsUnitReset(*unit_f));
    TheVlansRouteToEachOther();
    TelnetFromH1LogsIn();
    EXPECT_EQ(ConfigWritten(SECOND_SCRIPT), written);
    // Last: it skips where scapy is missing.
    AFrameTagged20ReachesVlan20Untagged();
}

}  // namespace

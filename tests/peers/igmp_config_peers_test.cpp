// The IGMP and IGMP snooping commands at the console of a booted board-255
// unit, the lines CREATE CONFIG writes for them, and a reboot with that
// file: VLAN 10 on front ports 1 and 2 is IP interface vlan10
// (198.18.1.1/24); h1 (198.18.1.11) and h2 (198.18.1.12) are set to
// `force_igmp_version=2`, and h2 holds a group with a socket held open by
// python3 across the reboot, so the unit learns it again from h2's answer
// to its query. One unit for the whole file, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "igmp_peers.h"
#include "system_shown_file.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t HOSTS = 2;

std::string Address(uint32_t h) { return "198.18.1." + std::to_string(11 + h); }

class IgmpConfigPeersTest : public IgmpUnitTest<IgmpConfigPeersTest> {
public:
    static igmpUnitSetupT UnitSetup()
    {
        igmpUnitSetupT setup;
        setup.tag = "ic";
        setup.front.hosts = HOSTS;
        setup.front.addressed = HOSTS;
        setup.front.address = Address;
        setup.lines = {"create vlan=v10 vid=10", "add vlan=10 port=1-2", "enable ip",
                       "add ip interface=vlan10 ipaddress=198.18.1.1 mask=255.255.255.0"};
        setup.forcedV2 = {0, 1};
        return setup;
    }

protected:
    // The IGMP and IGMP snooping lines of the configuration CREATE CONFIG
    // writes to the file.
    static std::vector<std::string> IgmpLines(const std::string &file)
    {
        const std::string made = Command("create config=" + file);
        EXPECT_TRUE(FrontHostsHas(made, "Operation successful")) << made;
        std::vector<std::string> igmp;
        for (const std::string &line : SystemShownFileLines(Command("show file=flash:" + file), "flash:" + file))
            if (FrontHostsHas(line, "igmp"))
                igmp.push_back(line);
        return igmp;
    }
};

using linesT = std::vector<std::string>;

// Only what differs from the defaults is written: nothing at first, the
// enable and the query interval after them, no timeout line for the
// timeout's derived value.
TEST_F(IgmpConfigPeersTest, TheConfigurationHoldsOnlyTheSettingsThatDifferFromTheDefaults)
{
    EXPECT_EQ(IgmpLines("igmpc1.cfg"), linesT{});
    for (const char *line : {"enable ip igmp", "set ip igmp queryinterval=60"})
        EXPECT_TRUE(FrontHostsHas(Command(line), "Operation successful")) << line;
    EXPECT_EQ(IgmpLines("igmpc2.cfg"), (linesT{"ena ip igmp", "set ip igmp queryinterval=60"}));
    EXPECT_TRUE(FrontHostsHas(Command("set ip igmp timeout=260"), "Operation successful"));
    EXPECT_EQ(IgmpLines("igmpc3.cfg"), (linesT{"ena ip igmp", "set ip igmp queryinterval=60"}));
    const std::string shown = Command("show ip igmp");
    // 2 x 60 s + 100 tenths / 10.
    EXPECT_TRUE(FrontHostsHas(shown, "Default Timeout Interval ......... 130 secs\r\n")) << shown;
}

// The snooping commands' answers and displays, and the parser's ranges.
TEST_F(IgmpConfigPeersTest, TheSnoopingCommandsAnswerAndShowAsTheirTableSays)
{
    const std::string rule70(70, '-');
    const std::string rule56(56, '-');
    const struct {
        const char *line;
        std::vector<std::string> answers;
        bool refused = false;  // and nothing changed
    } cases[] = {
        {"enable igmpsnooping", {"Internal Error: IGMP snooping already enabled"}},
        {"add igmpsnooping routeraddress=224.0.0.22", {"IGMPSnooping Routermode must be IP"}, true},
        {"add igmpsnooping routeraddress=225.0.0.1", {"Error ("}, true},
        {"show igmpsnooping vlan=nosuchname", {"The VLAN specified does not exist"}},
        {"show igmpsnooping routeraddress",
         {"\r\nIGMP Snooping Router Address\r\n" + rule70 + "\r\n",
          "IGMP Snooping Router Mode ......... default\r\n\r\n", "Router Address List\r\n" + rule56 + "\r\n"}},
        {"set igmpsnooping routermode=ip", {"IGMPSnooping Routermode successfully updated"}},
        // Typed at the prompt, mode ip keeps the table (the eight defaults),
        // shown column by column in two rows of four.
        {"show igmpsnooping routeraddress",
         {"IGMP Snooping Router Mode ......... ip\r\n\r\n",
          IgmpPadded("224.0.0.1") + IgmpPadded("224.0.0.4") + IgmpPadded("224.0.0.6") + IgmpPadded("224.0.0.13"),
          IgmpPadded("224.0.0.2") + IgmpPadded("224.0.0.5") + IgmpPadded("224.0.0.9") + IgmpPadded("224.0.0.15")}},
        {"add igmpsnooping routeraddress=224.0.0.22", {"Multicast addresses successfully added"}},
        {"set ip igmp robustness=6", {"Error (", "ROBUSTNESS", "value too high; maximum is 5"}, true},
        {"set ip igmp lmqi=0", {"Error (", "LMQI", "value too low; minimum is 1"}, true},
        {"set igmpsnooping routermode=none", {"IGMPSnooping Routermode successfully updated"}},
        {"show igmpsnooping routeraddress", {"No reserved multicast addresses configured\r\n"}},
        {"set igmpsnooping routermode=default", {"IGMPSnooping Routermode successfully updated"}},
    };
    for (const auto &c : cases) {
        const std::string shown = Command(c.line);
        // The command and its parameter exist: refused for its value only.
        EXPECT_FALSE(FrontHostsHas(shown, "was not recognised")) << c.line << "\n" << shown;
        for (const std::string &answer : c.answers)
            EXPECT_TRUE(FrontHostsHas(shown, answer)) << c.line << "\n" << shown;
        if (c.refused) {
            EXPECT_FALSE(FrontHostsHas(shown, "successful")) << c.line << "\n" << shown;
        }
    }
}

// Every kind of IGMP line is written, a reboot with the file gives the
// same lines back, and h2's group is learnt again from its answer to the
// unit's query.
TEST_F(IgmpConfigPeersTest, ARebootWithTheSavedConfigurationKeepsTheSettingsAndLearnsTheGroupsAgain)
{
    for (const char *line : {"set ip igmp queryinterval=20 queryresponseinterval=20", "enable ip igmp interface=vlan10",
                             "create ip igmp destination=239.1.1.1 interface=vlan10", "set igmpsnooping routermode=ip",
                             "add igmpsnooping routeraddress=224.0.0.22"}) {
        const std::string shown = Command(line);
        EXPECT_TRUE(FrontHostsHas(shown, "success")) << line << "\n" << shown;
    }
    const std::string fast = Command("set igmpsnooping fastleave=on interface=vlan10");
    EXPECT_TRUE(FrontHostsHas(fast, "IGMPSnooping 'Fast Leave' was successfully set ")) << fast;
    igmpListenerT h2;
    ASSERT_TRUE(IgmpListen(h2, Host(1), "239.3.3.3", Address(1), 180s));
    const std::string learnt = "  Group. " + IgmpPadded("239.3.3.3") + "    Last Adv. " + IgmpPadded(Address(1));
    std::string shown;
    EXPECT_TRUE(TestWaitUntil([&] { return FrontHostsHas(shown = Command("show ip igmp"), learnt); }, 30s, 500ms))
        << shown;

    const linesT written = IgmpLines("igmpc4.cfg");
    // The router addresses fill "add" lines of at most 80 characters.
    linesT others;
    std::string addresses;
    for (const std::string &line : written) {
        const std::string add = "add igmpsnooping routeraddress=";
        if (line.rfind(add, 0) != 0) {
            others.push_back(line);
            continue;
        }
        EXPECT_LE(line.size(), 80u) << line;
        addresses += (addresses.empty() ? "" : ",") + line.substr(add.size());
    }
    EXPECT_EQ(addresses, "224.0.0.1,224.0.0.2,224.0.0.4,224.0.0.5,224.0.0.6,224."
                         "0.0.9,224.0.0.13,224.0.0.15,224.0.0.22");
    const linesT expected = {"ena ip igmp",
                             "set ip igmp queryinterval=20",
                             "set ip igmp queryresponseinterval=20",
                             "set igmpsnooping routermode=ip",
                             "set igmpsnooping fastleave=on interface=vlan10",
                             "ena ip igmp interface=vlan10",
                             "create ip igmp destination=239.1.1.1 interface=vlan10 port="};
    EXPECT_EQ(others, expected);
    // The addresses follow the router mode's line.
    const auto mode = std::find(written.begin(), written.end(), "set igmpsnooping routermode=ip");
    ASSERT_NE(mode, written.end());
    ASSERT_NE(mode + 1, written.end());
    EXPECT_EQ((mode + 1)->rfind("add igmpsnooping routeraddress=224.0.0.1,", 0), 0u) << *(mode + 1);
    shown = Command("set config=igmpc4.cfg");
    EXPECT_TRUE(FrontHostsHas(shown, "Operation successful")) << shown;

    ASSERT_TRUE(FrontHostsUnitReset(*unit_));
    EXPECT_TRUE(TestWaitUntil([&] { return FrontHostsHas(shown = Command("show ip igmp"), learnt); }, 40s, 500ms))
        << shown;
    EXPECT_TRUE(FrontHostsHas(shown, "  Group. " + IgmpPadded("239.1.1.1") +
                                         "    Static association           Refresh time Infinity\r\n"))
        << shown;
    EXPECT_EQ(IgmpLineAfter(shown, learnt), "  Ports  2") << shown;
    const std::string snooped = Command("show igmpsnooping vlan=10");
    EXPECT_TRUE(FrontHostsHas(snooped, "Fast Leave .............. On\r\n")) << snooped;
    EXPECT_EQ(IgmpLines("igmpc5.cfg"), written);
    IgmpListenEnd(h2);
}

}  // namespace

// The IGMPSNOOPING commands on a booted unit: a table of console lines and
// their answers, the displays, then the snooping lines that CREATE CONFIG
// writes (router mode, router addresses, fast leave) surviving a reboot
// with that file. One unit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"
#include "system_shown_file.h"

namespace {

constexpr char SUCCESS[] = "Operation successful";

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

std::vector<std::string> SnoopLines(systemProcessT *launcher, const std::string &name)
{
    const std::string made = SystemCheckedCommand(launcher, "create config=" + name);
    EXPECT_TRUE(Has(made, SUCCESS)) << made;
    std::vector<std::string> lines;
    for (const std::string &line :
         SystemShownFileLines(SystemCheckedCommand(launcher, "show file=flash:" + name), "flash:" + name))
        if (Has(line, "igmpsnooping"))
            lines.push_back(line);
    return lines;
}

class SystemIgmpSnoopTest : public SystemBoardTest {};

TEST_F(SystemIgmpSnoopTest, ConsoleLinesThenTheConfigurationSurvivesAReboot)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    SystemCheckedCommand(launcher, "set asyn=0 page=off");
    SystemCheckedCommand(launcher, "create vlan=v10 vid=10");

    const struct {
        const char *line;
        std::vector<const char *> answers;
    } lines[] = {
        {"enable igmpsnooping", {"Internal Error: IGMP snooping already enabled"}},
        {"show igmpsnooping",
         {"IGMP Snooping\r\n", "Status ........................... Enabled\r\n",
          "Vlan Name (vlan id) ..... default (1)\r\nFast Leave .............. Off\r\n",
          "Vlan Name (vlan id) ..... v10 (10)\r\n"}},
        {"show igmpsnooping vlan=nosuchname", {"The VLAN specified does not exist"}},
        {"add igmpsnooping routeraddress=224.0.0.22", {"IGMPSnooping Routermode must be IP"}},
        {"add igmpsnooping routeraddress=225.0.0.1", {"225.0.0.1"}},
        {"show igmpsnooping routeraddress",
         {"IGMP Snooping Router Mode ......... default\r\n",
          "224.0.0.1      224.0.0.4      224.0.0.6      224.0.0.13     \r\n"
          "224.0.0.2      224.0.0.5      224.0.0.9      224.0.0.15     \r\n"}},
        {"set igmpsnooping routermode=ip", {"IGMPSnooping Routermode successfully updated"}},
        {"delete igmpsnooping routeraddress=224.0.0.1,224.0.0.2,224.0.0.4,224.0.0.9,224.0.0.13,224.0.0.15",
         {"Multicast addresses successfully deleted"}},
        {"add igmpsnooping routeraddress=224.0.0.22", {"Multicast addresses successfully added"}},
        {"set igmpsnooping fastleave=on interface=vlan10",
         {"IGMPSnooping 'Fast Leave' was successfully set on for VLAN10"}},
        {"show igmpsnooping vlan=10", {"Vlan Name (vlan id) ..... v10 (10)\r\nFast Leave .............. On\r\n"}},
        {"show igmpsnooping counters vlan=v10", {"Vlan Name=v10 (Vlan Id=10):", "inQuery", "badTotal"}},
        {"disable igmpsnooping", {"IGMP snooping has been disabled"}},
        {"show igmpsnooping", {"Status ........................... Disabled\r\n"}},
        {"enable igmpsnooping", {"IGMP snooping has been enabled"}},
    };
    for (const auto &one : lines) {
        const std::string answer = SystemCheckedCommand(launcher, one.line);
        for (const char *part : one.answers)
            EXPECT_TRUE(Has(answer, part)) << one.line << "\n" << answer;
    }

    const std::vector<std::string> expected = {
        "set igmpsnooping routermode=ip",
        "add igmpsnooping routeraddress=224.0.0.5,224.0.0.6,224.0.0.22",
        "set igmpsnooping fastleave=on interface=vlan10",
    };
    EXPECT_EQ(SnoopLines(launcher, "snoop.cfg"), expected);

    // The file as the boot script: mode IP starts from an empty table there.
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "set config=snoop.cfg"), SUCCESS));
    size_t rebooted = 0;
    ASSERT_TRUE(ConsoleRebootLogin(launcher, BOOT_LIMIT, &rebooted));
    const std::string boot = SystemOutputGet(launcher).substr(rebooted);
    EXPECT_FALSE(Has(boot, "Error (")) << boot;
    SystemCheckedCommand(launcher, "set asyn=0 page=off");
    const std::string addresses = SystemPagedCommand(launcher, "show igmpsnooping routeraddress");
    EXPECT_TRUE(Has(addresses, "IGMP Snooping Router Mode ......... ip\r\n")) << addresses;
    EXPECT_TRUE(Has(addresses, "224.0.0.5      224.0.0.6      224.0.0.22     \r\n")) << addresses;
    EXPECT_EQ(SnoopLines(launcher, "snoop2.cfg"), expected);
}

}  // namespace

// The IP IGMP commands on a booted unit: a table of console lines and
// their answers (static associations on a VLAN and an Ethernet interface,
// the switches, the timers, the displays), then the IGMP lines that CREATE
// CONFIG writes surviving a reboot with that file, the association's ports
// included (an empty port list: every member port). One unit.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"
#include "system_shown_file.h"

namespace {

constexpr char STARTED[] = " Switch startup complete";
constexpr char SUCCESS[] = "Operation successful";

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

std::vector<std::string> Written(systemProcessT *launcher, const std::string &name)
{
    const std::string made = SystemCheckedCommand(launcher, "create config=" + name);
    EXPECT_TRUE(Has(made, SUCCESS)) << made;
    return SystemShownFileLines(SystemCheckedCommand(launcher, "show file=flash:" + name), "flash:" + name);
}

std::vector<std::string> IgmpLines(const std::vector<std::string> &lines)
{
    std::vector<std::string> igmp;
    for (const std::string &line : lines)
        if (Has(line, " igmp"))
            igmp.push_back(line);
    return igmp;
}

// SHOW IP IGMP polled until the condition holds (at most 10 s).
bool Settled(systemProcessT *launcher, const std::function<bool(const std::string &)> &holds,
             std::string *shown = nullptr)
{
    for (int tries = 0; tries < 40; ++tries) {
        const std::string text = SystemPagedCommand(launcher, "show ip igmp");
        if (holds(text)) {
            if (shown != nullptr)
                *shown = text;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return false;
}

class SystemIgmpCmdTest : public SystemBoardTest {};

TEST_F(SystemIgmpCmdTest, ConsoleLinesThenTheConfigurationSurvivesAReboot)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    SystemCheckedCommand(launcher, "set asyn=0 page=off");
    for (const char *line : {"enable ip", "add ip interface=vlan1 ipaddress=198.18.1.1 mask=255.255.255.0",
                             "add ip interface=eth0 ipaddress=198.18.254.15 mask=255.255.255.0",
                             "create vlan=v2 vid=2"})
        SystemCheckedCommand(launcher, line);

    // Phase 1: console lines and their answers, in order.
    const struct {
        const char *line;
        std::vector<const char *> answers;
    } lines[] = {
        {"create ip igmp destination=224.0.0.5 interface=vlan1",
         {"Invalid address: cannot use any 224.0.0.x address"}},
        {"create ip igmp destination=224.0.1.5 interface=vlan1 port=1", {SUCCESS}},
        {"create ip igmp destination=224.0.1.5 interface=vlan1", {"Specified IGMP association already exists"}},
        {"create ip igmp destination=225.1.1.1 interface=eth0 port=1",
         {"Warning", "Can only specify ports for VLAN interfaces: PORT parameter ignored", SUCCESS}},
        {"destroy ip igmp destination=226.1.1.1 interface=vlan1", {"Specified IGMP association not found"}},
        {"add ip igmp destination=224.0.1.5 interface=vlan1 port=2", {SUCCESS}},
        {"add ip igmp destination=224.0.1.5 interface=vlan1 port=2",
         {"These ports already belong to the static association: 2"}},
        {"add ip igmp destination=225.1.1.1 interface=eth0 port=2",
         {"Invalid interface: can only add static IGMP ports to a VLAN interface"}},
        {"delete ip igmp destination=224.0.1.5 interface=vlan1 port=3",
         {"These ports were not found in the static association: 3"}},
        {"enable ip igmp interface=vlan2", {"Interface type not known or not supported by IP module"}},
        {"set ip igmp interface=vlan1 querytimeout=30", {"Warning", "IGMP is not enabled", SUCCESS}},
        {"enable ip igmp", {SUCCESS}},
        {"enable ip igmp", {"IGMP is already enabled"}},
        {"enable ip igmp interface=vlan1", {SUCCESS}},
        {"set ip igmp timeout=300 queryinterval=60", {SUCCESS}},
        {"disable ip igmp allgroups=5-7", {SUCCESS}},
        {"enable ip igmp allgroups=7", {SUCCESS}},
        {"enable ip igmp debug destination=224.0.1.5", {SUCCESS}},
        {"show ip igmp debug",
         {"    IP IGMP Debug Options Enabled:\r\n", "      Filter by group destination ..... 224.0.1.5\r\n"}},
    };
    for (const auto &one : lines) {
        const std::string answer = SystemCheckedCommand(launcher, one.line);
        for (const char *part : one.answers)
            EXPECT_TRUE(Has(answer, part)) << one.line << "\n" << answer;
    }
    // vlan1 is querier; with no port up its queries are not sent, and not counted.
    const std::string counters = SystemPagedCommand(launcher, "show ip igmp counter interface=vlan1");
    EXPECT_TRUE(Has(counters, "Interface Name: vlan1\r\n")) << counters;
    EXPECT_TRUE(std::regex_search(counters, std::regex("outQuery \\.+ 0\r\n"))) << counters;
    // While debugging is on the display lists the associations too. The
    // associations are applied 2 s after the enables.
    std::string shown;
    EXPECT_TRUE(Settled(launcher, [](const std::string &text) { return Has(text, "Static association"); }, &shown));
    EXPECT_TRUE(Has(shown, "Default Query Interval ........... 60 secs\r\n")) << shown;
    EXPECT_TRUE(Has(shown, "Default Timeout Interval ......... 300 secs\r\n")) << shown;
    EXPECT_TRUE(Has(shown, "Disabled All-groups ports ........ 5-6\r\n")) << shown;
    EXPECT_TRUE(Has(shown, "Interface Name ..................... vlan1(DR)\r\n")) << shown;
    EXPECT_TRUE(Has(shown, "  Group. 224.0.1.5          Static association           Refresh time Infinity\r\n"))
        << shown;
    EXPECT_TRUE(Has(shown, "  Static Ports  1-2\r\n")) << shown;
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "disable ip igmp debug"), SUCCESS));
    EXPECT_FALSE(Has(SystemPagedCommand(launcher, "show ip igmp"), "User-created static IGMP associations"));

    // Phase 2: emptied (then it covers every member port) and destroyed; a
    // second association keeps its ports.
    for (const char *line : {"delete ip igmp destination=224.0.1.5 interface=vlan1 port=all",
                             "destroy ip igmp destination=224.0.1.5 interface=vlan1"}) {
        const std::string answer = SystemCheckedCommand(launcher, line);
        EXPECT_TRUE(Has(answer, SUCCESS)) << line << "\n" << answer;
    }
    // Its group ends as one whose last member left, 2 s later.
    EXPECT_TRUE(Settled(launcher, [](const std::string &text) { return !Has(text, "224.0.1.5"); }));
    for (const char *line : {"create ip igmp destination=239.1.1.1 interface=vlan1 port=2",
                             "add ip igmp destination=239.1.1.1 interface=vlan1 port=4",
                             "create ip igmp destination=239.1.1.2 interface=vlan1 port=3",
                             "delete ip igmp destination=239.1.1.2 interface=vlan1 port=all",
                             "create ip igmp destination=239.1.1.3 interface=vlan1"})
        EXPECT_TRUE(Has(SystemCheckedCommand(launcher, line), SUCCESS)) << line;

    const std::vector<std::string> written = IgmpLines(Written(launcher, "igmp.cfg"));
    const std::vector<std::string> expected = {
        "ena ip igmp",
        "set ip igmp queryinterval=60",
        "set ip igmp timeout=300",
        "dis ip igmp allg=5-6",
        "ena ip igmp interface=vlan1",
        "set ip igmp interface=vlan1 querytimeout=30",
        "create ip igmp destination=225.1.1.1 interface=eth0",
        "create ip igmp destination=239.1.1.1 interface=vlan1 port=2,4",
        "create ip igmp destination=239.1.1.2 interface=vlan1 port=",
        // Made without PORT: every member port, whichever they are then.
        "create ip igmp destination=239.1.1.3 interface=vlan1 port=",
    };
    EXPECT_EQ(written, expected);
    // The emptied association covers every member port again once the
    // associations are next applied: no group is left to age, and port 3,
    // taken out of it, leaves its snooped group at the end of its last-member
    // time.
    std::string before;
    EXPECT_TRUE(Settled(
        launcher, [](const std::string &text) { return !Has(text, "Last Adv.") && !Has(text, "  Ports  3\r\n"); },
        &before));

    // Phase 3: the file as the boot script; after the reboot it reads the same.
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "set config=igmp.cfg"), SUCCESS));
    const size_t rebooted = SystemOutputGet(launcher).size();
    const size_t logins = SystemOutputCount(launcher, "login: ");
    ASSERT_TRUE(SystemInputWrite(launcher, "restart reboot\r"));
    ASSERT_TRUE(SystemOutputWait(launcher, STARTED, BOOT_LIMIT, 2)) << SystemOutputGet(launcher);
    ASSERT_TRUE(SystemOutputWait(launcher, "login: ", BOOT_LIMIT, logins + 1)) << SystemOutputGet(launcher);
    const std::string boot = SystemOutputGet(launcher).substr(rebooted);
    EXPECT_FALSE(Has(boot, "Error (")) << boot;
    const size_t prompts = SystemOutputCount(launcher, SYSTEM_MANAGER_PROMPT);
    ASSERT_TRUE(SystemInputWrite(launcher, "manager\r"));
    ASSERT_TRUE(SystemOutputWait(launcher, "Password: ", BOOT_LIMIT, 2));
    ASSERT_TRUE(SystemInputWrite(launcher, std::string(SYSTEM_MANAGER_PASSWORD) + "\r"));
    ASSERT_TRUE(SystemOutputWait(launcher, SYSTEM_MANAGER_PROMPT, BOOT_LIMIT, prompts + 1))
        << SystemOutputGet(launcher);
    SystemCheckedCommand(launcher, "set asyn=0 page=off");
    Settled(launcher, [&before](const std::string &text) { return text == before; });
    EXPECT_EQ(SystemPagedCommand(launcher, "show ip igmp"), before);
    EXPECT_EQ(IgmpLines(Written(launcher, "igmp2.cfg")), expected);
}

}  // namespace

// The spanning-tree configuration of a booted unit: a unit at its defaults
// writes the STP heading alone; a rapid user instance, a port cost, rapid
// port settings and a port disabled by command are written in the order a
// replay needs (with the STP limit on, every port line names its
// instance), and after SET CONFIG and RESTART REBOOT the unit shows the
// same SHOW STP and SHOW STP PORT as before. One unit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"
#include "system_shown_file.h"

namespace {

constexpr char STARTED[] = " Switch startup complete";
constexpr char SUCCESS[] = "Operation successful";

bool Has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// The lines of a configuration file that CREATE CONFIG wrote.
std::vector<std::string> Written(systemProcessT *launcher, const std::string &name)
{
    const std::string made = SystemCheckedCommand(launcher, "create config=" + name);
    EXPECT_TRUE(Has(made, SUCCESS)) << made;
    return SystemShownFileLines(SystemCheckedCommand(launcher, "show file=flash:" + name), "flash:" + name);
}

// The index of the first line equal to `line` at or after `from`; the
// number of lines when there is none.
size_t Find(const std::vector<std::string> &lines, const std::string &line, size_t from = 0)
{
    while (from < lines.size() && lines[from] != line)
        ++from;
    return from;
}

// What SHOW STP and SHOW STP PORT print of the configuration: without the
// topology-change lines, which follow the clock, and the root and
// designated values, which the protocol learns.
std::string Shown(systemProcessT *launcher)
{
    const std::string text = SystemPagedCommand(launcher, "show stp") + SystemPagedCommand(launcher, "show stp port");
    std::string kept;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find("\r\n", at);
        end = end == std::string::npos ? text.size() : end + 2;
        const std::string line = text.substr(at, end - at);
        bool learnt = false;
        for (const char *label : {" TC ", "Root Bridge", "Designated", "Root Port"})
            learnt = learnt || Has(line, label);
        if (!learnt)
            kept += line;
        at = end;
    }
    return kept;
}

class SystemStpCfgTest : public SystemBoardTest {};

TEST_F(SystemStpCfgTest, WrittenInReplayOrderAndTheSameAfterAReboot)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    SystemCheckedCommand(launcher, "set asyn=0 page=off");

    // At its defaults the unit writes the STP headings and nothing under them.
    const std::vector<std::string> defaults = Written(launcher, "d.cfg");
    for (const char *heading : {"# STP general configuration", "# STP port configuration"}) {
        const size_t at = Find(defaults, heading);
        ASSERT_LT(at, defaults.size()) << heading;
        ASSERT_LT(at + 2, defaults.size()) << heading;
        EXPECT_EQ(defaults[at + 1], "") << heading;
        EXPECT_EQ(defaults[at + 2].substr(0, 2), "# ") << heading << ": " << defaults[at + 2];
    }

    const char *const settings[] = {
        "create vlan=blue vid=10",
        "add vlan=10 port=6",
        "create stp=x",
        "add stp=x vlan=blue",
        "set stp=x mode=rapid",
        "set stp=x port=6 edgeport=yes ptp=yes",
        "enable stp=x",
        "set stp=default forwarddelay=4 hellotime=1 maxage=6 priority=4096",
        "set stp=default port=5 pathcost=100",
        "set stp=default port=8 portpriority=64",
        "enable stp=default",
        "disable stp=default port=7",
    };
    for (const char *line : settings)
        EXPECT_TRUE(Has(SystemCheckedCommand(launcher, line), SUCCESS)) << line;

    const std::vector<std::string> lines = Written(launcher, "s.cfg");
    const size_t general = Find(lines, "# STP general configuration");
    ASSERT_LT(general, lines.size());
    // The default instance's part, then x's four lines in a row.
    const size_t create = Find(lines, "create stp=\"x\"", general);
    ASSERT_LT(create + 3, lines.size());
    EXPECT_EQ(lines[create + 1], "add stp=\"x\" vlan=\"blue\"");
    EXPECT_EQ(lines[create + 2], "enable stp=\"x\"");
    EXPECT_EQ(lines[create + 3], "set stp=\"x\" mode=rapid ");
    EXPECT_LT(Find(lines, "enable stp=\"default\"", general), create);
    EXPECT_LT(Find(lines, "set stp=\"default\" forwarddelay=4 hellotime=1 maxage=6 priority=4096 ", general), create);
    // The port part comes after VLAN's second part; the port disabled by
    // command comes after the instance's port settings.
    const size_t ports = Find(lines, "# STP port configuration", create);
    ASSERT_LT(ports, lines.size());
    const size_t cost = Find(lines, "set stp=\"default\" port=5 pathcost=100 ", ports);
    const size_t priority = Find(lines, "set stp=\"default\" port=8 portpriority=64 ", ports);
    const size_t disabled = Find(lines, "disable stp=\"default\" port=7", ports);
    EXPECT_LT(cost, priority);
    EXPECT_LT(priority, disabled);
    EXPECT_LT(disabled, lines.size());
    EXPECT_LT(Find(lines, "set stp=\"x\" port=6 edgeport=yes ptp=yes ", ports), lines.size());

    const std::vector<std::string> replayed = Written(launcher, "r.cfg");
    const std::string before = Shown(launcher);
    ASSERT_TRUE(Has(before, " Mode .................. Rapid\r\n")) << before;

    // The file as the boot script: after the reboot every line runs again.
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "set config=r.cfg"), SUCCESS));
    const size_t rebooted = SystemOutputGet(launcher).size();
    const size_t logins = SystemOutputCount(launcher, "login: ");
    ASSERT_TRUE(SystemInputWrite(launcher, "restart reboot\r"));
    ASSERT_TRUE(SystemOutputWait(launcher, STARTED, BOOT_LIMIT, 2)) << SystemOutputGet(launcher);
    ASSERT_TRUE(SystemOutputWait(launcher, "login: ", BOOT_LIMIT, logins + 1)) << SystemOutputGet(launcher);
    const std::string boot = SystemOutputGet(launcher).substr(rebooted);
    EXPECT_FALSE(Has(boot, "Error (")) << boot;
    EXPECT_FALSE(Has(boot, "ERR : ")) << boot;
    const size_t prompts = SystemOutputCount(launcher, SYSTEM_MANAGER_PROMPT);
    ASSERT_TRUE(SystemInputWrite(launcher, "manager\r"));
    ASSERT_TRUE(SystemOutputWait(launcher, "Password: ", BOOT_LIMIT, 2));
    ASSERT_TRUE(SystemInputWrite(launcher, std::string(SYSTEM_MANAGER_PASSWORD) + "\r"));
    ASSERT_TRUE(SystemOutputWait(launcher, SYSTEM_MANAGER_PROMPT, BOOT_LIMIT, prompts + 1)) << SystemOutputGet(launcher);
    SystemCheckedCommand(launcher, "set asyn=0 page=off");

    EXPECT_EQ(Shown(launcher), before);
    EXPECT_EQ(Written(launcher, "r2.cfg"), replayed);
}

}  // namespace

// Route maps, community lists and AS-path lists on a booted unit: a few
// console lines and their answers, then a configuration of prefix lists,
// AS-path lists, community lists and route maps that CREATE CONFIG writes
// in replay order and that reads back the same after a reboot with that
// file, the second file equal to the first; PURGE IP empties all of them.
// One unit.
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

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// The lines of a configuration file that CREATE CONFIG wrote.
std::vector<std::string> Written(systemProcessT *launcher, const std::string &name)
{
    const std::string made = SystemCheckedCommand(launcher, "create config=" + name);
    EXPECT_TRUE(Has(made, SUCCESS)) << made;
    return SystemShownFileLines(SystemCheckedCommand(launcher, "show file=flash:" + name), "flash:" + name);
}

bool Holds(const std::vector<std::string> &lines, const std::string &line)
{
    for (const std::string &one : lines)
        if (one == line)
            return true;
    return false;
}

// The four displays the configuration must bring back.
std::string Shown(systemProcessT *launcher)
{
    std::string shown;
    for (const char *line : {"show ip routemap", "show ip communitylist", "show ip aspathlist", "show ip prefixlist"})
        shown += SystemPagedCommand(launcher, line);
    return shown;
}

class SystemRouteMapTest : public SystemBoardTest {};

TEST_F(SystemRouteMapTest, ConsoleLinesThenAConfigurationThatSurvivesAReboot)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    SystemCheckedCommand(launcher, "set asyn=0 page=off");

    // Phase 1: console lines and their answers.
    const struct {
        const char *line;
        const char *answer;
    } lines[] = {
        {"show ip routemap", "No route maps defined.\r\n"},
        {"add ip routemap=t entry=1 match tag=5 med=3", "exactly one MATCH clause required"},
        {"add ip routemap=t-1 entry=1 match tag=5", "Parameter \"ROUTEMAP\", Invalid characters found"},
        {"add ip routemap=t entry=1 match aspath=3,4",
         "Invalid ASPATH number, must be in singular value in the range [1..99]"},
        {"add ip routemap=t entry=2 action=exclude set localpref=200",
         "Route-map entries that have SET clauses must have an action of INCLUDE"},
        {"add ip routemap=t entry=2 set community=0:0",
         "Legal community number range is 1(0:1) to 4294967295(65535:65535)"},
        {"add ip routemap=t entry=2 match prefixlist=nosuch", "PREFIXLIST nosuch not found"},
        {"add ip communitylist=1 include=1 exclude=2", "EXCLUDE or INCLUDE only permitted"},
        {"add ip aspathlist=1 include=65000|65001", "Parameter \"INCLUDE\", Invalid characters found"},
        {"delete ip communitylist=1", "Specified COMMUNITY list has no entries"},
    };
    for (const auto &one : lines) {
        const std::string answer = SystemCheckedCommand(launcher, one.line);
        EXPECT_TRUE(Has(answer, one.answer)) << one.line << "\n" << answer;
    }

    // Phase 2: a configuration of every kind, the lists before the maps that name them.
    const char *const settings[] = {
        "add ip prefixlist=a entry=1 prefix=198.18.0.0 masklength=16-24",
        "add ip prefixlist=b entry=5 masklength=0-32 action=nomatch",
        "add ip aspathlist=1 entry=1 include=^65000$",
        "add ip aspathlist=1 entry=2 exclude=\"^100 200+$\"",
        "add ip aspathlist=7 include=.*",
        "add ip communitylist=1 entry=1 include=65000:100,noexport",
        "add ip communitylist=1 entry=2 exclude=7,internet",
        "add ip communitylist=3 include=1:0,0:1,noadvertise,noexportsubconfed",
        "add ip routemap=map1 entry=1 action=exclude match tag=5",
        "add ip routemap=map1 entry=2 set localpref=200 med=remove",
        "add ip routemap=map1 entry=3 set community=1:1,2:2,3:3,4:4,5:5,6:6,7:7,8:8,9:9",
        "add ip routemap=map1 entry=3 set origin=igp tag=9",
        "add ip routemap=Map1 entry=1 match prefixlist=a",
        "add ip routemap=Map1 entry=2 match aspath=1",
        "add ip routemap=Map1 entry=3 match communitylist=3 exact=yes",
    };
    for (const char *line : settings)
        EXPECT_TRUE(Has(SystemCheckedCommand(launcher, line), SUCCESS)) << line;

    const std::vector<std::string> written = Written(launcher, "rm.cfg");
    EXPECT_TRUE(Holds(written, "add ip routemap=map1 entry=1 action=exclude match tag=5"));
    EXPECT_TRUE(Holds(written, "add ip routemap=map1 entry=2 set localpref=200 med=remove"));
    const std::string before = Shown(launcher);
    ASSERT_TRUE(Has(before, "map1")) << before;
    ASSERT_TRUE(Has(before, "Map1")) << before;

    // Phase 3: the file as the boot script; after the reboot it reads the same.
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "set config=rm.cfg"), SUCCESS));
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
    EXPECT_EQ(Shown(launcher), before);
    EXPECT_EQ(Written(launcher, "rm2.cfg"), written);

    // Phase 4: PURGE IP empties every map and list.
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "purge ip"), "IP module configuration has been reset"));
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "show ip routemap"), "No route maps defined."));
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "show ip communitylist"), "No communities defined."));
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "show ip aspathlist"), "No AS paths defined."));
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "show ip prefixlist"), "No Prefixlists exist."));
}

}  // namespace

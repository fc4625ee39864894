// The PIM commands on a booted unit, one unit shared by the suite: SHOW PIM
// with nothing configured, a table of console lines and the answers they
// give (the interface checks, the candidate and static RP checks, logging
// and debugging), the lines the configuration writer gives back, and that
// configuration surviving CREATE CONFIG and a reboot; PURGE PIM then leaves
// no PIM line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"
#include "system_shown_file.h"

namespace {

constexpr char SUCCESS[] = "Operation successful";
constexpr char NOTHING[] = "Nothing to display";

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

size_t Count(const std::string &text, const std::string &part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

std::vector<std::string> PimLines(const std::vector<std::string> &lines)
{
    std::vector<std::string> pim;
    for (const std::string &line : lines)
        if (Has(line, " pim"))
            pim.push_back(line);
    return pim;
}

struct lineT {
    const char *line;
    std::vector<const char *> answers;
    std::vector<const char *> absent = {};
};

class PimCmdSystemTest : public SystemSuiteUnitTest<PimCmdSystemTest, SystemBoardTest> {
public:
    static void SuiteUnitStart(systemSuiteUnitT *unit)
    {
        ASSERT_TRUE(SystemSuiteUnitStart(unit, {"--no-factory-config"}));
        ASSERT_TRUE(ConsoleLogin(&unit->launcher, BOOT_LIMIT));
        SystemCheckedCommand(&unit->launcher, "set asyn=0 page=off");
        for (const char *line : {"enable ip", "add ip interface=vlan1 ipaddress=198.18.1.1 mask=255.255.255.0",
                                 "create vlan=v2 vid=2", "add ip interface=vlan2 ipaddress=198.18.2.1 mask=255.255.255.0"})
            SystemCheckedCommand(&unit->launcher, line);
    }

protected:
    static std::string Command(const std::string &line) { return SystemPagedCommand(Launcher(), line); }

    static void Lines(const std::vector<lineT> &lines)
    {
        for (const lineT &one : lines) {
            const std::string answer = Command(one.line);
            for (const char *part : one.answers)
                EXPECT_TRUE(Has(answer, part)) << one.line << "\n" << answer;
            for (const char *part : one.absent)
                EXPECT_FALSE(Has(answer, part)) << one.line << "\n" << answer;
        }
    }

    // The PIM lines CREATE CONFIG writes into the file.
    static std::vector<std::string> Written(const std::string &name)
    {
        const std::string made = Command("create config=" + name);
        EXPECT_TRUE(Has(made, SUCCESS)) << made;
        return PimLines(SystemShownFileLines(Command("show file=flash:" + name), "flash:" + name));
    }

    void SetUp() override
    {
        SystemSuiteUnitTest::SetUp();
        EXPECT_TRUE(Has(Command("purge pim"), "has been purged"));
    }
};

TEST_F(PimCmdSystemTest, ShowPimUnconfiguredPrintsEverySectionAndAnEmptyConfiguration)
{
    const std::string shown = Command("show pim");
    for (const char *title : {"PIM4 Interface Table", "PIM4 Sparse Mode Tree Information Base",
                              "PIM4 Dense Mode Tree Information Base", "PIM4 Neighbour Table", "PIM4 Counters",
                              "PIM4 Debug Options", "PIM4 RP Candidate", "PIM4 BSR Candidate",
                              "PIM4 Static RP Mapping", "PIM4 RP Set Information", "PIM4 Timers",
                              "PIM4 Configuration"})
        EXPECT_TRUE(Has(shown, std::string("\r\n") + title + "\r\n" + std::string(79, '-') + "\r\n"))
            << title << "\n" << shown;
    // Interfaces, both trees, neighbours, counters and the BSR candidate.
    EXPECT_EQ(Count(shown, NOTHING), 6u) << shown;
    EXPECT_TRUE(Has(shown, "No RP Candidate groups currently available or configured")) << shown;
    EXPECT_TRUE(Has(shown, "Debug Options Enabled   : None \r\n")) << shown;
    EXPECT_TRUE(Has(shown, "Join/Prune interval ................... 60\r\n")) << shown;
    const size_t config = shown.find("PIM4 Configuration");
    ASSERT_NE(config, std::string::npos);
    // The block holds its header alone; the prompt follows.
    EXPECT_EQ(shown.substr(config), "PIM4 Configuration\r\n" + std::string(79, '-') +
                                        "\r\n\r\n# PIM configuration\r\n\r\nManager > ")
        << shown;
}

TEST_F(PimCmdSystemTest, InterfaceCommandsCheckTheirParametersAndWriteBack)
{
    Lines({
        {"add pim interface=vlan1 mode=dense drpriority=5",
         {"Parameters DRPRIORITY when MODE=DENSE mutually exclusive"}, {SUCCESS}},
        {"show pim interface", {"PIM4 Interface Table", NOTHING}},
        {"add pim interface=vlan1 mode=dense mode=sparse",
         {"Parameter MODE was incorrectly entered twice on the command line"}, {SUCCESS}},
        {"add pim interface=vlan1 metric=3", {"The string \"metric\" was not recognised as a parameter"},
         {SUCCESS}},
        {"add pim interface=vlan1 dlci=5", {"Parameter DLCI invalid for non Frame Relay interfaces"}, {SUCCESS}},
        {"add pim interface", {"Parameter INTERFACE requires a value"}, {SUCCESS}},
        {"add pim interface=vlan1 hellointerval=15001",
         {"Parameter HELLOINTERVAL, value too high; maximum is 15000"}, {SUCCESS}},
        {"add pim interface=vlan1 hellointerval=35",
         {"Parameter HELLOINTERVAL, value has been rounded to 30", SUCCESS, "The PIM module is not enabled"}},
        {"add pim interface=vlan1", {"PIM interface already exists"}, {SUCCESS}},
        {"add dvmrp interface=vlan2", {}},
        {"add pim interface=vlan2", {"DVMRP interface already exists"}, {SUCCESS}},
        {"set pim interface=vlan2 drpriority=3", {"PIM interface not found"}},
        {"set pim interface=vlan1", {"MODE / DRPRIORITY / ELECTBY / SRCAPABLE / HELLOINTERVAL"}},
        {"set pim interface=vlan1 mode=dense drpriority=3",
         {"Error", "Parameters DRPRIORITY when MODE=DENSE mutually exclusive"}, {SUCCESS}},
        {"set pim interface=vlan1 srcapable=yes",
         {"Parameters SRCAPABLE when MODE=SPARSE mutually exclusive"}, {SUCCESS}},
        {"show pim interface",
         {"PIM4 Sparse mode Interface Table", "Interface ........................ vlan1\r\n",
          "  IP address ..................... 198.18.1.1\r\n", "    DR winner .................... Me\r\n",
          "  Hello interval ................. 30\r\n", "PIM4 Dense mode Interface Table", NOTHING}},
        {"show pim neighbour", {"PIM4 Sparse mode Neighbour Table", "PIM4 Dense mode Neighbour Table", NOTHING}},
        {"show pim counters", {"Sparse Mode\r\n", "vlan1:\r\n", "inHello", "outHello", "inCRPAdv", "inTotal",
                               "vlan1 Bad:", "badTotal"},
         {"Dense Mode", "Wrong Mode"}},
    });
    EXPECT_EQ(Written("pimint1.cfg"), std::vector<std::string>{"add pim interface=vlan1"});
    Lines({{"set pim interface=vlan1 drpriority=65535", {SUCCESS}},
           {"show pim interface", {"    DR election by ............... IP address\r\n"}}});
    EXPECT_EQ(Written("pimint2.cfg"), std::vector<std::string>{"add pim interface=vlan1 drpriority=65535 electby=ipaddress"});
    Lines({{"delete pim interface=vlan1", {SUCCESS}}, {"add pim interface=vlan1 drpriority=65535", {SUCCESS}}});
    EXPECT_EQ(Written("pimint2a.cfg"),
              std::vector<std::string>{"add pim interface=vlan1 drpriority=65535 electby=ipaddress"});
    Lines({{"set pim interface=vlan1 electby=drpriority", {SUCCESS}}});
    EXPECT_EQ(Written("pimint2b.cfg"),
              std::vector<std::string>{"add pim interface=vlan1 drpriority=65535 electby=drpriority"});
    Lines({{"delete pim interface=vlan1", {SUCCESS}},
           {"delete pim interface=vlan1", {"PIM interface not found"}},
           {"add pim interface=vlan1 mode=dense srcapable=yes hellointerval=65535", {SUCCESS}},
           {"show pim interface", {"  State refresh capable .......... Yes\r\n",
                                   "  Hello interval ................. 65535\r\n"}}});
    EXPECT_EQ(Written("pimint3.cfg"),
              std::vector<std::string>{"add pim interface=vlan1 mode=dense srcapable=yes hellointerval=65535"});
    // RESET keeps the mode and state refresh capability; the hello interval
    // returns to its default.
    Lines({{"reset pim interface=vlan1", {SUCCESS}}, {"reset pim interface=vlan2", {"PIM interface not found"}}});
    EXPECT_EQ(Written("pimint4.cfg"), std::vector<std::string>{"add pim interface=vlan1 mode=dense srcapable=yes"});
    Lines({{"set pim interface=vlan1 mode=sparse drpriority=9", {SUCCESS}}});
    EXPECT_EQ(Written("pimint5.cfg"), std::vector<std::string>{"add pim interface=vlan1 drpriority=9"});
}

TEST_F(PimCmdSystemTest, CandidateAndStaticRPCommands)
{
    Lines({
        {"add pim rpcandidate=198.18.1.1 group=224.1.1.1 priority=5",
         {"PRIORITY not valid when RPCANDIDATE=<static-rp-address>"}, {SUCCESS}},
        {"add pim rpcandidate=224.0.0.1 group=224.1.1.1", {"Not a valid unicast address"}, {SUCCESS}},
        {"add pim rpcandidate=198.18.1.1 group=10.1.1.1", {"Not a multicast address"}, {SUCCESS}},
        {"add pim rpcandidate=198.18.1.1", {"Parameter GROUP was required"}, {SUCCESS}},
        {"add pim rpcandidate=198.18.1.1 group=224.1.1.1", {SUCCESS}},
        {"add pim rpcandidate=198.18.1.2 group=224.1.1.1", {"Static RP Mapping for group already exists"},
         {SUCCESS}},
        {"delete pim bsrcandidate", {"No BSR currently available or configured"}},
        {"add pim bsrcandidate preference=7 interface=vlan1", {SUCCESS}},
        {"add pim bsrcandidate", {"BSR Candidate configuration already exists"}},
        {"add pim rpcandidate group=239.0.0.0 mask=255.0.0.0 priority=3 interface=vlan1", {SUCCESS}},
        {"add pim rpcandidate group=239.0.0.0 mask=255.0.0.0", {"RP Candidate for group already exists"},
         {SUCCESS}},
        {"add pim rpcandidate group=239.0.0.0 interface=vlan9", {"Invalid interface"}, {SUCCESS}},
        {"show pim rpset", {"  RP Address .......................... 198.18.1.1\r\n",
                            "    Group address/Mask ................ 224.1.1.1 / 255.255.255.255\r\n"}},
        {"show pim rpcandidate", {"  Priority ............................ 3\r\n",
                                  "  Interface ........................... vlan1\r\n",
                                  "    Group address/Mask ................ 239.0.0.0 / 255.0.0.0\r\n"}},
        {"show pim bsrcandidate", {"  Preference .......................... 7\r\n"}},
        {"set pim bsrcandidate", {"Parameter PREFERENCE or HASHMASKLENGTH was required"}, {SUCCESS}},
        {"set pim bsrcandidate preference=9 hashmasklength=26", {SUCCESS}},
        {"set pim rpcandidate", {"Parameter PRIORITY or INTERFACE was required"}, {SUCCESS}},
        {"set pim rpcandidate group=238.0.0.0 priority=4",
         {"No RP Candidate for group currently available or configured"}, {SUCCESS}},
        {"set pim rpcandidate group=239.0.0.0 mask=255.0.0.0 priority=4", {SUCCESS}},
        // ADVINTERVAL on ADD is the old way of setting the advertisement interval.
        {"add pim rpcandidate group=239.1.0.0 mask=255.255.0.0 advinterval=30", {SUCCESS}},
        {"add pim rpcandidate group=239.2.0.0 mask=255.0.255.0", {"Parameter MASK has been entered with incorrect syntax"},
         {SUCCESS}},
    });
    EXPECT_EQ(Written("pimrp.cfg"), (std::vector<std::string>{
                                        "add pim bsrcandidate preference=9 hashmasklen=26 interface=vlan1",
                                        "add pim rpcandidate=198.18.1.1 group=224.1.1.1",
                                        "add pim rpcandidate group=239.0.0.0 mask=255.0.0.0 priority=4 interface=vlan1",
                                        "add pim rpcandidate group=239.1.0.0 mask=255.255.0.0",
                                        "set pim advinterval=30",
                                    }));
    Lines({{"delete pim bsrcandidate", {"BSR Candidate configuration has been disabled"}},
           {"delete pim rpcandidate=198.18.1.1 group=224.1.1.1", {SUCCESS}},
           {"delete pim rpcandidate=198.18.1.1 group=224.1.1.1", {"No Static RP Mapping for group currently"}},
           {"set pim bsrcandidate preference=3", {"No BSR Candidate currently available or configured"}},
           {"delete pim rpcandidate group=239.0.0.0 mask=255.0.0.0", {SUCCESS}},
           {"delete pim rpcandidate group=239.1.0.0 mask=255.255.0.0", {SUCCESS}},
           {"delete pim rpcandidate group=239.1.0.0 mask=255.255.0.0",
            {"No RP Candidate for group currently available or configured"}},
           {"set pim advinterval=default", {SUCCESS}}});
    EXPECT_TRUE(Written("pimrp2.cfg").empty());
}

TEST_F(PimCmdSystemTest, TimersLoggingAndDebugging)
{
    Lines({
        {"set pim jpinterval=30 probetime=10", {SUCCESS}},
        {"set pim keepalivetime=default", {SUCCESS}},
        {"set pim jpinterval=0", {"value too low"}, {SUCCESS}},
        {"set pim trap=all", {}, {SUCCESS}},
        {"set pim log trap=all", {SUCCESS}},
        {"show pim timer", {"Join/Prune interval ................... 30\r\n",
                            "Register probe time ................... 10\r\n",
                            "Keep Alive time ....................... 210\r\n"}},
        {"enable pim debug=all", {"PIM Debug has been enabled"}},
        {"show pim debug", {"Debug Options Enabled   : All \r\n", "Logging Options Enabled : Status\r\n",
                            "Trapping Options Enabled: All\r\n"}},
        {"show debug active", {"    PIM4 Debug Options Enabled: \r\n      all\r\n"}},
        {"disable pim debug", {"All PIM Debugging has been disabled"}},
        {"enable pim debug=developer", {"PIM Debug has been enabled"}},
        {"show pim debug", {"Debug Options Enabled   : Develop \r\n"}},
        {"disable pim debug", {"PIM Debug option has been disabled"}},
        {"show pim debug", {"Debug Options Enabled   : Develop \r\n"}},
        // The develop option traces the handlers to this session.
        {"add pim interface=vlan1 drpriority=65535",
         {"pim4: info: pim4CmdAddInterfacePostHandler\r\n", "              interface=vlan1\r\n",
          "              Parsing 65535 as drpriority so treat as electby=ipaddress\r\n", SUCCESS}},
        {"delete pim interface=vlan1", {SUCCESS}},
        {"disable pim debug=developer", {"All PIM Debugging has been disabled"}},
        // MROUTE alone has no name in SHOW PIM DEBUG; a number up to 0x13FF is a set of options.
        {"enable pim debug=4096", {"PIM Debug has been enabled"}},
        {"show pim debug", {"Debug Options Enabled   :  \r\n"}},
        {"show debug active", {"      mroute\r\n"}},
        {"disable pim debug=mroute", {"All PIM Debugging has been disabled"}},
        {"enable pim debug=5120", {"Parameter DEBUG, value too high; maximum is 5119"}, {"has been enabled"}},
        {"enable pim debug=hello,bsr", {"PIM Debug has been enabled"}},
        {"show pim debug", {"Debug Options Enabled   : Hello, BSR \r\n"}},
        {"disable pim debug=hello,bsr", {"All PIM Debugging has been disabled"}},
        {"enable pim", {"The PIM module has been enabled"}},
        {"enable pim", {"The PIM module is already enabled"}},
        {"disable pim bsmsecuritycheck", {}},
    });
    EXPECT_EQ(Written("pimglobal.cfg"), (std::vector<std::string>{
                                            "set pim jpinterval=30",
                                            "set pim probetime=10",
                                            "set pim log=Status trap=All",
                                            "disable pim bsmsecuritycheck",
                                            "enable pim",
                                        }));
    Lines({{"disable pim", {"The PIM module has been disabled"}},
           {"disable pim", {"The PIM module is already disabled"}}});
}

// Last: the configuration as the boot script; after the reboot the unit
// writes the same PIM lines, and PURGE PIM then leaves none.
TEST_F(PimCmdSystemTest, ConfigurationSurvivesARebootAndPurgeLeavesNoPimLine)
{
    for (const char *line : {"add pim interface=vlan1 drpriority=7 hellointerval=20",
                             "add pim rpcandidate=198.18.1.1 group=224.0.0.0 mask=240.0.0.0",
                             "add pim bsrcandidate hashmasklength=28", "set pim suppressiontime=90",
                             "set pim log=error", "enable pim"})
    {
        const std::string answer = Command(line);
        EXPECT_FALSE(Has(answer, "Error (")) << line << "\n" << answer;
    }
    const std::vector<std::string> expected = {
        "add pim interface=vlan1 drpriority=7 hellointerval=20",
        "add pim bsrcandidate hashmasklen=28",
        "add pim rpcandidate=198.18.1.1 group=224.0.0.0 mask=240.0.0.0",
        "set pim suppressiontime=90",
        "set pim log=Error ",
        "enable pim",
    };
    ASSERT_EQ(Written("pim.cfg"), expected);
    EXPECT_TRUE(Has(Command("set config=pim.cfg"), SUCCESS));
    size_t from = 0;
    ASSERT_TRUE(ConsoleRebootLogin(Launcher(), BOOT_LIMIT, &from));
    const std::string boot = SystemOutputGet(Launcher()).substr(from);
    EXPECT_FALSE(Has(boot, "Error (")) << boot;
    SystemCheckedCommand(Launcher(), "set asyn=0 page=off");
    EXPECT_EQ(Written("pim2.cfg"), expected);
    EXPECT_TRUE(Has(Command("purge pim"), "The PIM module has been purged"));
    EXPECT_TRUE(Written("pim3.cfg").empty());
}

}  // namespace

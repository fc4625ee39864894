// Classifier rules on a booted unit: the console lines of CREATE, SET,
// DESTROY and SHOW CLASSIFIER and their answers (a rule in a hardware
// filter among them), the SHOW layouts, then a configuration of rules of
// every layer that CREATE CONFIG writes in its short keyword forms and that
// reads back the same after a reboot with that file, the second file equal
// to the first. One unit.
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

class SystemClassifierTest : public SystemBoardTest {};

TEST_F(SystemClassifierTest, ConsoleLinesLayoutsAndAConfigurationThatSurvivesAReboot)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    SystemCheckedCommand(launcher, "set asyn=0 page=off");
    const std::string dashes(80, '-');

    // Phase 1: console lines and their answers.
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "show classifier"),
                    " Classifier General Info\r\n" + dashes + "\r\n No rules exist\r\n"));
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "destroy classifier=all"), "No Classifiers exist"));
    const struct {
        const char *line;
        const char *answer;
    } lines[] = {
        {"create classifier=5 tcpdport=80", SUCCESS},
        {"create classifier=6 protocol=0800", "Parameter ETHFORMAT was required in the command line but not given"},
        {"create classifier=6 tcpdport=80 udpdport=53", "Invalid combination: TCP parameter and UDP parameter"},
        {"create classifier=6 vlan=1 vlan=1", "Parameter VLAN was incorrectly entered twice on the command line"},
        {"create classifier=6 macdaddr=00-00-00-00-00-00", "Parameter MACDADDR, invalid Ethernet address"},
        {"create classifier=6 ipdscp=af2", SUCCESS},
        {"set classifier=5 tcpdport=80", "A classifier (id=5) with the same fields and values already exists"},
        {"create classifier=1 vlan=1", SUCCESS},
        {"create classifier=2 macdaddr=02-00-00-00-00-02", SUCCESS},
        {"create classifier=3 macdaddr=02-00-00-00-00-03", SUCCESS},
        {"add switch hwfilter=1 classifier=2 action=discard", SUCCESS},
        // A rule the chips cannot match is refused with the reason.
        {"create classifier=7 ipdscp=10,20", SUCCESS},
        {"add switch hwfilter=2 classifier=7 action=discard", "Only one DSCP value per classifier is supported"},
        {"destroy classifier=7", SUCCESS},
        {"destroy classifier=1-3", "CLASSIFIER=2 is currently being used by the L3 switch module"},
    };
    for (const auto &one : lines) {
        const std::string answer = SystemCheckedCommand(launcher, one.line);
        EXPECT_TRUE(Has(answer, one.answer)) << one.line << "\n" << answer;
    }
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "set classifier=5 tcpdport=80"), "Warning"));
    // The hardware filter cannot take an IPv6 source address: the rule stays as it was.
    const std::string rule2 = SystemCheckedCommand(launcher, "show classifier=2");
    EXPECT_FALSE(Has(SystemCheckedCommand(launcher, "set classifier=2 ipsaddr=2001:db8::1/128"), SUCCESS));
    EXPECT_EQ(SystemCheckedCommand(launcher, "show classifier=2"), rule2);
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "destroy classifier=1,3"), SUCCESS));

    // Phase 2: the layouts.
    const std::string summary = SystemPagedCommand(launcher, "show classifier");
    EXPECT_TRUE(Has(summary, " Total number of rules .... 3\r\n")) << summary;
    EXPECT_TRUE(Has(summary, "\r\n Rule  Type            Related Module(s)\r\n")) << summary;
    EXPECT_TRUE(Has(summary, "    2  L2              L3 switch\r\n")) << summary;
    EXPECT_TRUE(Has(summary, "    5  L4,L3,L2        None\r\n")) << summary;
    const std::string five = SystemCheckedCommand(launcher, "show classifier=5");
    EXPECT_TRUE(Has(five, " Rule .................. 5\r\n")) << five;
    EXPECT_TRUE(Has(five, "  IP Protocol .......... TCP\r\n")) << five;
    EXPECT_TRUE(Has(five, "  D-TCP Port ........... 80\r\n")) << five;
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "show classifier=6"), "  DSCP ................. 18,20,22 (AF2)\r\n"));
    const std::string ip = SystemPagedCommand(launcher, "show classifier=all protocol=ip");
    EXPECT_TRUE(Has(ip, " Rule .................. 5\r\n") && Has(ip, " Rule .................. 6\r\n")) << ip;
    EXPECT_FALSE(Has(ip, " Rule .................. 2\r\n")) << ip;

    // Phase 3: rules of every layer; the file as the boot script reads back the same.
    const char *const rules[] = {
        "create vlan=v10 vid=10",
        "create classifier=10 ipdscp=46",
        "create classifier=11 iptos=5",
        "create classifier=12 vlanpriority=5",
        "create classifier=13 vlan=10",
        "create classifier=14 ipsaddr=198.18.1.10",
        "create classifier=15 ipdaddr=198.18.1.0/24",
        "create classifier=16 udpdport=5000",
        "create classifier=17 tcpdport=1000-1100",
        "create classifier=18 tcpflags=syn",
        "create classifier=19 icmptype=8",
        "create classifier=20 macsaddr=02-00-00-00-00-01 macsmask=ff-ff-ff-00-00-00",
        "create classifier=21 mactype=l2bcast",
        "create classifier=22 ethformat=ethii-untagged protocol=0806",
        "create classifier=23 ethformat=ethii-untagged protocol=86dd ipdscp=46",
        "create classifier=24 ethformat=ethii-untagged protocol=8137 ipxdsocket=sap",
        "create classifier=25 udpdport=7 l5byte01=0,47",
        "create classifier=26 ethformat=ethii-untagged protocol=88b5 eipbyte01=2,aa",
    };
    for (const char *line : rules)
        EXPECT_TRUE(Has(SystemCheckedCommand(launcher, line), SUCCESS)) << line;
    const std::vector<std::string> written = Written(launcher, "class.cfg");
    EXPECT_TRUE(Holds(written, "create class=5 tcpd=80 ")) << ::testing::PrintToString(written);
    EXPECT_TRUE(Holds(written, "create class=17 tcpd=1000-1100 ")) << ::testing::PrintToString(written);
    EXPECT_TRUE(Holds(written, "add switch hwf=1 class=2 ac=dis")) << ::testing::PrintToString(written);
    const std::string before = SystemPagedCommand(launcher, "show classifier=all");
    ASSERT_TRUE(Has(before, " Rule .................. 26\r\n")) << before;

    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "set config=class.cfg"), SUCCESS));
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
    EXPECT_EQ(SystemPagedCommand(launcher, "show classifier=all"), before);
    EXPECT_TRUE(Has(SystemPagedCommand(launcher, "show classifier"), "    2  L2              L3 switch\r\n"));
    EXPECT_EQ(Written(launcher, "class2.cfg"), written);
}

}  // namespace

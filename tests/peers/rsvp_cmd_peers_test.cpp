// The RSVP commands of one booted unit at its console: the answers that
// refuse a command, SHOW RSVP INTERFACE before any IP interface exists,
// and the configuration written by CREATE CONFIG, which as the boot script
// brings everything back after a reset of the board and is written again
// line for line. The unit has VLANs 10 and 20 with h1 and h2; the tests
// add the IP interfaces. One boot for the file, as root with scapy and
// tshark; skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "rsvp_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr char SCRIPT[] = "rsvpcmd.cfg";
constexpr char SECOND_SCRIPT[] = "rsvpcmd2.cfg";

class RsvpCmdPeersTest : public RsvpUnitTest<RsvpCmdPeersTest> {
public:
    static rsvpPlanT Plan()
    {
        rsvpPlanT plan;
        plan.tag = "rsc";
        plan.hosts = 2;
        plan.interfaces = false;
        return plan;
    }

protected:
    // The hosts' IP interfaces, added once.
    static void Interfaces()
    {
        const std::string shown = Command("show ip interface");
        if (RsvpHas(shown, "vlan20"))
            return;
        for (const std::string &line : RsvpInterfaceLines(2)) {
            const std::string answer = Command(line);
            EXPECT_TRUE(RsvpHas(answer, "interface successfully added")) << answer;
        }
    }
    // The lines of the configuration file that belong to RSVP (from its
    // module heading to the next heading).
    static std::vector<std::string> RsvpLinesOf(const std::vector<std::string> &file)
    {
        std::vector<std::string> lines;
        bool in = false;
        for (const std::string &line : file) {
            if (line.rfind("#", 0) == 0) {
                in = RsvpHas(line, "RSVP");
                continue;
            }
            if (in && !line.empty())
                lines.push_back(line);
        }
        return lines;
    }
    static std::vector<std::string> Written(const std::string &name)
    {
        EXPECT_TRUE(Done("create config=" + name));
        return SystemShownFileLines(Command("show file=flash:" + name), "flash:" + name);
    }
    static std::string Joined(const std::vector<std::string> &lines)
    {
        std::string text;
        for (const std::string &line : lines)
            text += line + "\n";
        return text;
    }
};

// The refusals and messages of the commands, in a table: each command and
// a part of its answer.
TEST_F(RsvpCmdPeersTest, CommandsAnswerWithTheirMessages)
{
    // Before any IP interface exists there is no RSVP interface to show.
    EXPECT_TRUE(RsvpHas(Command("show rsvp interface"), "No RSVP interfaces currently available or configured"))
        << Command("show rsvp interface");
    struct caseT {
        const char *command;
        const char *answer;
    };
    const caseT cases[] = {
        {"enable rsvp debug=pkt", "Parameter INTERFACE was required in the command line but not given"},
        {"enable rsvp debug=resv", "Parameter INTERFACE was required in the command line but not given"},
        {"show rsvp proxy counter=x", "A value was given for parameter COUNTER, but it does not accept values"},
        {"reset rsvp proxy=nosuch", "RSVP proxy entry not found"},
        {"create rsvp proxy=abcdefghijklmnop type=path session=udp,239.1.1.1/5000 path=198.18.90.2 "
         "tspec=[t,1000,2000,1000,64,1500]",
         "Parameter PROXY, string too long; maximum length is 15"},
        {"create rsvp proxy=p2 session=udp,239.1.1.1/5000", "Parameter TYPE was required in the command line"},
        {"enable rsvp", "Operation successful"},
        {"enable rsvp", "The RSVP module is already enabled"},
        {"disable rsvp", "Operation successful"},
        {"disable rsvp", "The RSVP module is already disabled"},
    };
    for (const caseT &c : cases) {
        const std::string shown = Command(c.command);
        EXPECT_TRUE(RsvpHas(shown, c.answer)) << c.command << ":\n" << shown;
    }
    // EVENT alone needs no interface; its debug lines then stop again.
    EXPECT_TRUE(Done("enable rsvp debug=event"));
    EXPECT_TRUE(DebugOff());
    // The 16-character name made nothing.
    EXPECT_FALSE(RsvpHas(Command("show rsvp proxy"), "abcdefghijklmno")) << Command("show rsvp proxy");
    // A new IP interface has an RSVP record of its own, disabled, 75 %.
    Interfaces();
    const std::vector<std::string> rows = FrontHostsLinesWith(Command("show rsvp interface"), "vlan20 ");
    ASSERT_EQ(rows.size(), 1u) << Command("show rsvp interface");
    EXPECT_TRUE(std::regex_search(rows[0], std::regex("vlan20 +No +75 +0 +0 +None +RAW"))) << rows[0];
}

// RSVP's settings, written by CREATE CONFIG and made the boot script, are
// back after a reset of the board, and the configuration then written is
// the same, line for line.
TEST_F(RsvpCmdPeersTest, TheConfigurationSurvivesCreateConfigAndAReboot)
{
    Interfaces();
    for (const char *line : {"enable rsvp", "enable rsvp interface=vlan20",
                             "set rsvp interface=vlan20 encapsulation=udp maxbandwidth=50",
                             "set rsvp interface=vlan10 maxbandwidth=90", "enable rsvp interface=dynamic",
                             "set rsvp interface=dynamic encapsulation=udp maxbandwidth=60", "enable rsvp proxy",
                             "CREATE RSVP PROXY=p1 TYPE=PATH SESSION=UDP,239.1.1.1/5000 PATH=198.18.90.2 "
                             "TSPEC=[T,1000,2000,1000,64,1500]",
                             "create rsvp proxy=p3 type=path session=udp,239.1.1.1/5000 path=198.18.90.2 "
                             "tspec=[t,1000,2000,1000,64,1500] timeout=30",
                             "set rsvp proxy=p3 smask=255.255.255.0",
                             "create rsvp proxy=r1 type=resv session=udp,198.18.91.2/5000-5010 interface=vlan20 "
                             "style=ff flowspec=[cl,1000,2000,1000,64,1500]",
                             "disable rsvp proxy=r1"})
        ASSERT_TRUE(Done(line));
    const std::vector<std::string> written = RsvpLinesOf(Written(SCRIPT));
    const std::string text = Joined(written);
    for (const char *line : {"enable rsvp", "enable rsvp interface=dynamic", "enable rsvp interface=vlan20",
                             "set rsvp interface=dynamic encap=udp max=60", "set rsvp interface=vlan10 max=90",
                             "set rsvp interface=vlan20 encap=udp max=50", "enable rsvp proxy",
                             "set rsvp prox=p3 smask=255.255.255.0", "disable rsvp proxy=r1",
                             // The default timeout writes no tim=.
                             "cre rsvp prox=p1 ty=PATH sess=UDP,239.1.1.1/5000 path=198.18.90.2 "
                             "tspec=[t,1000,2000,1000,64,1500]"})
        EXPECT_TRUE(std::find(written.begin(), written.end(), line) != written.end()) << line << "\n" << text;
    EXPECT_TRUE(RsvpHas(text, "cre rsvp prox=p3 ty=PATH sess=UDP,239.1.1.1/5000 path=198.18.90.2 "
                              "tspec=[t,1000,2000,1000,64,1500] tim=30"))
        << text;
    EXPECT_TRUE(RsvpHas(text, "cre rsvp prox=r1 ty=RESV sess=UDP,198.18.91.2/5000-5010 int=vlan20")) << text;
    ASSERT_TRUE(Done(std::string("set config=") + SCRIPT));

    const size_t console = ConsoleLength();
    ASSERT_TRUE(FrontHostsUnitReset(*unit_));
    const std::string booted = ConsoleSince(console);
    EXPECT_FALSE(RsvpHas(booted, "Error")) << booted;
    const std::string shown = Command("show rsvp");
    EXPECT_TRUE(RsvpHas(shown, "Enabled ...................... Yes")) << shown;
    const std::vector<std::string> rows = FrontHostsLinesWith(Command("show rsvp interface"), "vlan20 ");
    ASSERT_EQ(rows.size(), 1u) << Command("show rsvp interface");
    EXPECT_TRUE(std::regex_search(rows[0], std::regex("vlan20 +Yes +50 +.*UDP"))) << rows[0];
    const std::string proxies = Command("show rsvp proxy");
    EXPECT_TRUE(RsvpHas(proxies, "p1\r\n  Enabled ..... Yes")) << proxies;
    EXPECT_TRUE(RsvpHas(proxies, "p3\r\n  Enabled ..... Yes")) << proxies;
    EXPECT_TRUE(RsvpHas(proxies, "r1\r\n  Enabled ..... No ")) << proxies;
    EXPECT_EQ(RsvpLinesOf(Written(SECOND_SCRIPT)), written);
    EXPECT_TRUE(Done("set config=none"));
}

}  // namespace

// The BOOTP relay commands on a booted unit, one unit shared by the suite:
// tables of console lines and the answers they give (the destinations'
// refusals, start and stop, the parser's limits, the option 82 settings of
// the switch ports), the displays, the lines CREATE CONFIG writes for each
// setting, the purge, and the configuration replaying at the next boot
// without an error.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"
#include "system_shown_file.h"

namespace {

constexpr char SUCCESS[] = "Operation successful";
constexpr char NO_DESTINATIONS[] = "No relay destinations configured...\r\n";
constexpr char OPTION82_LINE[] = "enable bootp relay option82";
constexpr char ENABLE_LINE[] = "enable bootp relay";

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

size_t Count(const std::string &text, const std::string &part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// "label" then `dots` dots and the value, as the displays line them up.
std::string Dotted(const std::string &label, size_t dots, const std::string &value)
{
    return label + " " + std::string(dots, '.') + " " + value + "\r\n";
}

bool Contains(const std::vector<std::string> &lines, const std::string &line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

struct lineT {
    std::string line;
    std::vector<std::string> answers;
    std::vector<std::string> absent = {};
};

class BootpCmdSystemTest : public SystemSuiteUnitTest<BootpCmdSystemTest, SystemBoardTest> {
public:
    static void SuiteUnitStart(systemSuiteUnitT *unit)
    {
        ASSERT_TRUE(SystemSuiteUnitStart(unit, {"--no-factory-config"}));
        ASSERT_TRUE(ConsoleLogin(&unit->launcher, BOOT_LIMIT));
        SystemCheckedCommand(&unit->launcher, "set asyn=0 page=off");
        for (const char *line : {"enable ip", "add ip interface=vlan1 ipaddress=198.18.61.1 mask=255.255.255.0"})
            SystemCheckedCommand(&unit->launcher, line);
    }

protected:
    void TearDown() override
    {
        // Each test starts from the relay's start values.
        EXPECT_TRUE(Has(Command("purge bootp relay"), SUCCESS));
        SystemSuiteUnitTest::TearDown();
    }

    static std::string Command(const std::string &line) { return SystemPagedCommand(Launcher(), line); }

    static void Lines(const std::vector<lineT> &lines)
    {
        for (const lineT &one : lines) {
            const std::string answer = Command(one.line);
            for (const std::string &part : one.answers)
                EXPECT_TRUE(Has(answer, part)) << one.line << "\n" << answer;
            for (const std::string &part : one.absent)
                EXPECT_FALSE(Has(answer, part)) << one.line << "\n" << answer;
        }
    }

    // The relay's lines CREATE CONFIG writes into the file.
    static std::vector<std::string> Written(const std::string &name)
    {
        const std::string made = Command("create config=" + name);
        EXPECT_TRUE(Has(made, SUCCESS)) << made;
        std::vector<std::string> relay;
        for (const std::string &line : SystemShownFileLines(Command("show file=flash:" + name), "flash:" + name))
            if (Has(line, " bootp relay"))
                relay.push_back(line);
        return relay;
    }
};

TEST_F(BootpCmdSystemTest, DestinationsAndTheRelaysState)
{
    Lines({
        {"show bootp relay",
         {"\r\nBOOTP Relaying Agent Configuration\r\n" + std::string(75, '-') + "\r\n\r\n" +
              Dotted("Status", 22, "Disabled") + Dotted("Maximum hops", 16, "4") + "\r\nDHCP Option 82:\r\n" +
              Dotted("  Insertion status", 10, "Disabled") + Dotted("  Check", 21, "Yes") +
              Dotted("  Reforwarding policy", 7, "Replace") + Dotted("  Debugging", 17, "Disabled") +
              "\r\nBOOTP Relay Destinations\r\n" + std::string(75, '-') + "\r\n" + NO_DESTINATIONS,
          "BOOTP Counters\r\n", "InPackets", "OutPackets", "InRejects", "InRequests", "InReplies"}},
        {"add bootp relay=0.0.0.0", {"Invalid BOOTP relay destination"}, {SUCCESS}},
        {"show bootp relay", {NO_DESTINATIONS}},
        {"add boot rela=198.18.62.2", {SUCCESS}},
        {"add bootp relay=198.18.62.2", {"Specified relay destination already exists"}, {SUCCESS}},
        {"add bootp relay=198.18.63.2", {SUCCESS}},
        {"delete bootp relay=198.18.64.2", {"Specified relay destination does not exist"}, {SUCCESS}},
        {"delete bootp relay=198.18.63.2", {SUCCESS}},
        {"add bootp relay=198.18.62.3 relay=198.18.62.4",
         {"Parameter RELAY was incorrectly entered twice on the command line"}, {SUCCESS}},
        {"disable bootp relay", {"BOOTP relay agent is already disabled"}, {SUCCESS}},
        {"enable bootp relay", {SUCCESS}},
        {"enable bootp relay", {"BOOTP relay agent is already enabled"}, {SUCCESS}},
        {"show bootp relay",
         {Dotted("Status", 22, "Enabled"), std::string(75, '-') + "\r\n198.18.62.2\r\n" + std::string(75, '-')},
         {"198.18.63.2", "198.18.62.3", NO_DESTINATIONS}},
        {"disable bootp relay", {SUCCESS}},
        {"enable dhcp", {SUCCESS}},
        {"enable bootp relay", {"There is a conflict with DHCP. Only one of BOOTP RELAY or DHCP can be enabled"},
         {SUCCESS}},
        {"disable dhcp", {SUCCESS}},
        {"show bootp relay", {Dotted("Status", 22, "Disabled")}},
    });
    EXPECT_EQ(Written("bootp1.cfg"), std::vector<std::string>{"add bootp relay=198.18.62.2"});
}

TEST_F(BootpCmdSystemTest, HopsAndOption82SettingsAndTheirLines)
{
    Lines({
        {"set bootp maxhops=17", {"MAXHOPS"}, {SUCCESS}},
        {"set bootp maxhops=0", {"MAXHOPS"}, {SUCCESS}},
        {"set bootp maxhops=16 maxhops=16", {"Parameter MAXHOPS was incorrectly entered twice on the command line"},
         {SUCCESS}},
        {"show bootp relay", {Dotted("Maximum hops", 16, "4")}},
        {"set bootp maxhops=16", {SUCCESS}},
        {"show bootp relay", {Dotted("Maximum hops", 16, "16")}},
        {"set bootp maxhops=4", {SUCCESS}},
        {"set bootp relay maxh=16", {SUCCESS}},
        {"show bootp relay", {Dotted("Maximum hops", 16, "16")}},
        {"set bootp relay option82 port=1", {"Parameter SUBSCRIBERID or TRUSTED was required in the command line but "
                                             "not given"},
         {SUCCESS}},
        {"set bootp relay option82 check=off policy=keep", {SUCCESS}},
        {"show bootp relay", {Dotted("  Check", 21, "No"), Dotted("  Reforwarding policy", 7, "Keep")}},
        {"enable bootp relay option82", {"The BOOTP Relay module is not currently enabled"}, {SUCCESS}},
        {"enable bootp relay opt debug", {SUCCESS}},
        {"show bootp relay", {Dotted("  Insertion status", 10, "Enabled"), Dotted("  Debugging", 17, "Enabled")}},
    });
    std::vector<std::string> written = Written("bootp2.cfg");
    EXPECT_EQ(written, (std::vector<std::string>{"set bootp relay maxhops=16", OPTION82_LINE,
                                                 "set bootp relay option82 check=no policy=keep"}));
    EXPECT_FALSE(Contains(written, ENABLE_LINE));

    Lines({
        {"set bootp relay option82 policy=drop", {SUCCESS}},
        {"show bootp relay", {Dotted("  Check", 21, "No"), Dotted("  Reforwarding policy", 7, "Drop")}},
        {"set bootp relay option82 policy=replace check=yes", {SUCCESS}},
        {"disable bootp relay option82 debug", {SUCCESS}},
        {"disable bootp relay option82", {SUCCESS}},
        {"show bootp relay", {Dotted("  Insertion status", 10, "Disabled"), Dotted("  Check", 21, "Yes"),
                              Dotted("  Reforwarding policy", 7, "Replace"), Dotted("  Debugging", 17, "Disabled")}},
    });
    EXPECT_EQ(Written("bootp3.cfg"), std::vector<std::string>{"set bootp relay maxhops=16"});
}

TEST_F(BootpCmdSystemTest, PortSettingsAndTheirLines)
{
    const std::string trusted = Dotted("    Trusted", 16, "Yes");
    const std::string untrusted = Dotted("    Trusted", 16, "No");
    const std::string before = Command("show bootp relay port");
    const size_t ports = Count(before, "\r\nPort ");
    ASSERT_GE(ports, 2u) << before;
    EXPECT_TRUE(Has(before, "\r\nBOOTP Relay Port Information:\r\n" + std::string(75, '-') + "\r\n\r\n" +
                                Dotted("Port", 21, "1") + "  DHCP Option 82:\r\n" + untrusted + "    Subscriber-ID " +
                                std::string(10, '.') + " \r\n\r\n"))
        << before;
    EXPECT_EQ(Count(before, untrusted), ports);

    EXPECT_TRUE(Has(Command("set bootp relay option82 port=all trusted=on"), SUCCESS));
    const std::string all = Command("show bootp relay port");
    EXPECT_EQ(Count(all, trusted), ports) << all;
    std::vector<std::string> written = Written("bootp4.cfg");
    EXPECT_EQ(written.size(), ports);
    for (size_t port = 1; port <= ports; ++port)
        EXPECT_TRUE(Contains(written, "set bootp relay option82 port=" + std::to_string(port) + " trusted=yes"))
            << port;

    Lines({
        {"set bootp relay option82 port=1-2 trusted=false subscriberid=\"circuit two\"", {SUCCESS}},
        {"set bootp relay option82 port=2 trus=yes", {SUCCESS}},
        {"set bootp relay option82 port=3 subscriberid=a\"b", {"imbedded double quote"}, {SUCCESS}},
        {"set bootp relay option82 port=3 subscriberid=" + std::string(51, 'x'), {"SUBSCRIBERID"}, {SUCCESS}},
        {"show bootp relay port=2",
         {Dotted("Port", 21, "2") + "  DHCP Option 82:\r\n" + trusted + "    Subscriber-ID " + std::string(10, '.') +
          " circuit two\r\n\r\n"},
         {Dotted("Port", 21, "1"), Dotted("Port", 21, "3")}},
        {"set bootp relay option82 port=all trusted=no", {SUCCESS}},
        {"set bootp relay option82 port=1 subscriberid", {SUCCESS}},
    });
    written = Written("bootp5.cfg");
    EXPECT_EQ(written, std::vector<std::string>{"set bootp relay option82 port=2 subscriberid=\"circuit two\""});
}

// The purge takes every setting back to its start value.
TEST_F(BootpCmdSystemTest, PurgeForgetsEverySetting)
{
    Lines({
        {"add bootp relay=198.18.62.2", {SUCCESS}},
        {"enable bootp relay", {SUCCESS}},
        {"set bootp relay maxhops=9", {SUCCESS}},
        {"enable bootp relay option82", {SUCCESS}},
        {"set bootp relay option82 check=no", {SUCCESS}},
        {"set bootp relay option82 port=1 trusted=yes", {SUCCESS}},
        {"purge bootp relay", {SUCCESS}},
        {"show bootp relay",
         {Dotted("Status", 22, "Disabled"), Dotted("Maximum hops", 16, "4"),
          Dotted("  Insertion status", 10, "Disabled"), Dotted("  Check", 21, "Yes"), NO_DESTINATIONS}},
        {"show bootp relay port=1", {Dotted("    Trusted", 16, "No")}},
    });
    EXPECT_TRUE(Written("bootp6.cfg").empty());
}

// Last: the configuration as the boot script; after the reboot the unit
// writes the same relay lines.
TEST_F(BootpCmdSystemTest, TheConfigurationReplaysAtBootWithoutAnError)
{
    Lines({
        {"add bootp relay=198.18.62.2", {SUCCESS}},
        {"add bootp relay=198.18.63.2", {SUCCESS}},
        {"enable bootp relay", {SUCCESS}},
        {"set bootp relay maxhops=8", {SUCCESS}},
        {"enable bootp relay option82", {SUCCESS}},
        {"set bootp relay option82 check=no policy=drop", {SUCCESS}},
        {"set bootp relay option82 port=1 trusted=yes subscriberid=\"Desk 1, floor 2\"", {SUCCESS}},
        {"set bootp relay option82 port=3 trusted=yes", {SUCCESS}},
    });
    const std::vector<std::string> expected = Written("bootp7.cfg");
    EXPECT_EQ(expected, (std::vector<std::string>{
                            ENABLE_LINE,
                            "set bootp relay maxhops=8",
                            "add bootp relay=198.18.62.2",
                            "add bootp relay=198.18.63.2",
                            OPTION82_LINE,
                            "set bootp relay option82 check=no policy=drop",
                            "set bootp relay option82 port=1 trusted=yes subscriberid=\"Desk 1, floor 2\"",
                            "set bootp relay option82 port=3 trusted=yes",
                        }));
    EXPECT_TRUE(Has(Command("set config=bootp7.cfg"), SUCCESS));
    size_t from = 0;
    ASSERT_TRUE(ConsoleRebootLogin(Launcher(), BOOT_LIMIT, &from));
    const std::string boot = SystemOutputGet(Launcher()).substr(from);
    EXPECT_FALSE(Has(boot, "Error (")) << boot;
    EXPECT_FALSE(Has(boot, "The BOOTP Relay module is not currently enabled")) << boot;
    SystemCheckedCommand(Launcher(), "set asyn=0 page=off");
    EXPECT_EQ(Written("bootp8.cfg"), expected);
    EXPECT_TRUE(Has(Command("show bootp relay port=1"), " Desk 1, floor 2\r\n"));
}

}  // namespace

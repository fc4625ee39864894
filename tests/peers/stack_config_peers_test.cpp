// The stacking commands on booted units in the star. Under MD5 (hosts 3
// and 7): the commands refuse what they must while stacking is enabled and
// report what it lacks once disabled, and the stacking MIB answers net-snmp
// on the lan with what SHOW STACK and SHOW STACK COUNTERS show and refuses
// the SETs it must; CREATE CONFIG writes the stack's lines with the
// password as its 64-digit key text, from which both units, restarted,
// form the stack again. Under PLAINTEXT (hosts 3 and 7, and host 5 whose
// password only begins with theirs) host 5 never joins, and the writer's
// "authentication=simple" line forms the stack again after a restart. One
// stack a test, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "stack_shown.h"
#include "stack_units.h"

namespace {

using namespace std::chrono_literals;

constexpr char PASSWORD[] = "c0nf1g";
constexpr char LONGER_PASSWORD[] = "c0nf1gXY";  // begins with PASSWORD
constexpr auto JOIN_LIMIT = 60s;
constexpr char MIB[] = ".1.3.6.1.4.1.32473.8.4.4.4.120";

std::vector<std::string> Md5Lines(size_t, uint32_t host)
{
    std::vector<std::string> lines = {"enable snmp", "create snmp community=stk access=write",
                                      "add snmp community=stk manager=198.18.255.254"};
    for (const std::string &line : StackBootLines(host, PASSWORD))
        lines.push_back(line);
    return lines;
}

std::vector<std::string> PlainLines(size_t k, uint32_t host)
{
    std::vector<std::string> lines = StackBootLines(host, k == 2 ? LONGER_PASSWORD : PASSWORD);
    lines[4] = "set stack authentication=plaintext password=" + std::string(k == 2 ? LONGER_PASSWORD : PASSWORD);
    return lines;
}

stackUnitsT *stack_f = nullptr;

class StackConfigPeersTest : public ::testing::Test {
protected:
    static void Start(std::vector<std::string> (*lines)(size_t, uint32_t), std::vector<uint32_t> hosts)
    {
        stack_f = new stackUnitsT;
        stackSetupT setup;
        setup.hosts = std::move(hosts);
        setup.bootLines = lines;
        StackUnitsStart(*stack_f, "sg", setup);
        if (!stack_f->missing.empty())
            GTEST_SKIP() << stack_f->missing;
        ASSERT_TRUE(StackUnitsUp(*stack_f));
    }

    void TearDown() override
    {
        if (stack_f == nullptr)
            return;
        StackUnitsEnd(*stack_f);
        delete stack_f;
        stack_f = nullptr;
    }

    static std::string Command(size_t k, const std::string &line) { return StackCommand(*stack_f, k, line); }

    // CREATE CONFIG into stk.cfg, made the boot configuration; the file's
    // lines as SHOW FILE prints them.
    static std::string SavedConfig(size_t k)
    {
        const std::string created = Command(k, "create config=stk.cfg");
        EXPECT_TRUE(StackHas(created, "Operation successful")) << created;
        Command(k, "set config=stk.cfg");
        const std::string boot = Command(k, "show config");
        EXPECT_TRUE(StackHas(boot, "Boot configuration file: stk.cfg")) << boot;
        EXPECT_FALSE(StackHas(boot, "doesn't exist")) << boot;
        return Command(k, "show file=flash:stk.cfg");
    }

    // Both units powered off and on again, booting what they saved; they
    // announce each other again.
    static void RestartBoth()
    {
        for (size_t k : {0, 1}) {
            ASSERT_TRUE(StackUnitPowerOff(*stack_f, k));
            ASSERT_TRUE(StackUnitPowerOn(*stack_f, k));
        }
        Joined(0, 7);
        Joined(1, 3);
        for (size_t k : {0, 1}) {
            const std::string boot = SystemOutputGet(StackConsole(*stack_f, k));
            EXPECT_TRUE(StackHas(boot, "Executing configuration script <stk.cfg>")) << boot;
            EXPECT_FALSE(StackHas(boot, "ERR :")) << boot;
        }
    }

    static void Joined(size_t k, uint32_t other)
    {
        ASSERT_TRUE(StackConsoleWait(*stack_f, k, "Stacking host id:" + std::to_string(other) + " added to stack",
                                     JOIN_LIMIT))
            << SystemOutputGet(StackConsole(*stack_f, k));
    }

    static std::string Snmp(const std::string &tool, size_t k, const std::vector<std::string> &arguments)
    {
        return StackSnmp(*stack_f, tool, k, "stk", arguments);
    }
};

TEST_F(StackConfigPeersTest, Md5CommandsMibAndSavedConfigurationFormTheStackAgain)
{
    Start(Md5Lines, {3, 7});
    if (IsSkipped() || HasFatalFailure())
        return;
    Joined(0, 7);

    // While enabled, what needs stacking disabled is refused.
    const struct {
        const char *line;
        const char *answer;
    } refused[] = {
        {"set stack stackid=2", "Stacking must be disabled to SET STACK STACKID"},
        {"set stack authentication=none", "Stacking must be disabled to SET STACK AUTHENTICATION"},
        {"delete stack interface=vlan4000", "Stacking must be disabled to DELETE STACK INTERFACE"},
        {"add stack interface=vlan4000", "An interface(vlan4000) has already been added to stacking"},
        {"set stack authentication=md5 password=123456789",
         "Parameter PASSWORD, string too long; maximum length is 8"},
    };
    for (const auto &c : refused) {
        const std::string shown = Command(0, c.line);
        EXPECT_TRUE(StackHas(shown, c.answer)) << c.line << ":\n" << shown;
        EXPECT_FALSE(StackHas(shown, "Operation successful")) << c.line << ":\n" << shown;
    }
    const std::string seventeen = Command(0, "set stack stackid=17");
    EXPECT_TRUE(StackHas(seventeen, "Error")) << seventeen;

    // The stacking MIB through the agent: the objects, the counters, the
    // member table with this unit "full", and the refusals of SET.
    const std::string walked = Snmp("snmpwalk", 0, {MIB});
    const std::string base = std::string(MIB) + ".";
    EXPECT_TRUE(StackHas(walked, base + "1.0 = INTEGER: 1")) << walked;
    EXPECT_TRUE(StackHas(walked, base + "2.0 = INTEGER: 3")) << walked;
    EXPECT_TRUE(StackHas(walked, base + "3.0 = INTEGER: 1")) << walked;
    EXPECT_TRUE(StackHas(walked, base + "5.0 = INTEGER: 2")) << walked;
    EXPECT_TRUE(StackHas(walked, base + "6.0 = \"\"\n")) << "the password reads empty:\n" << walked;
    EXPECT_FALSE(StackHas(walked, PASSWORD)) << walked;
    for (const char *column : {"1", "2", "3", "4", "5"})
        for (const char *host : {"3", "7"})
            EXPECT_TRUE(StackHas(walked, base + "8.1." + column + "." + host + " = ")) << walked;
    EXPECT_TRUE(StackHas(walked, base + "8.1.5.3 = STRING: \"full\"")) << walked;
    EXPECT_TRUE(StackHas(walked, base + "8.1.5.7 = STRING: \"full\"")) << walked;
    const int64_t discards = StackCounter(Command(0, "show stack counters"), "rxStkPktDiscard");
    EXPECT_TRUE(std::regex_search(walked, std::regex(base + "7\\.3\\.0 = Counter32: " + std::to_string(discards))))
        << walked;
    EXPECT_TRUE(StackHas(Snmp("snmpset", 0, {base + "1.0", "i", "17"}), "wrongValue")) << "stack id 17";
    EXPECT_TRUE(StackHas(Snmp("snmpset", 0, {base + "6.0", "s", "123456789"}), "wrongLength")) << "9 octets";

    // The saved configuration holds the stack's lines, the password only as
    // its key text; both units restarted from it form the stack again.
    for (size_t k : {0, 1}) {
        const std::string saved = SavedConfig(k);
        EXPECT_TRUE(std::regex_search(saved, std::regex("set stack authentication=md5 password=[0-9A-Fa-f]{64}")))
            << saved;
        EXPECT_TRUE(StackHas(saved, "add stack interface=vlan4000")) << saved;
        EXPECT_TRUE(StackHas(saved, "enable stack")) << saved;
        EXPECT_FALSE(StackHas(saved, PASSWORD)) << saved;
    }
    RestartBoth();
    EXPECT_EQ(StackLabelValue(Command(0, "show stack"), "Authentication"), "MD5");

    // Disabled, the unit reports what stacking still lacks, in order.
    const std::string disabled = Command(0, "disable stack");
    EXPECT_TRUE(StackHas(disabled, "Operation successful")) << disabled;
    EXPECT_TRUE(StackHas(Command(0, "set stack authentication=none"), "Operation successful"));
    EXPECT_TRUE(StackHas(Command(0, "set stack stackid=1"), "Stack Id is already set to that stack Id"));
    EXPECT_TRUE(StackHas(Command(0, "delete stack interface=vlan4000"), "Operation successful"));
    EXPECT_TRUE(StackHas(Command(0, "add stack interface=eth0"), "Invalid interface"));
    EXPECT_TRUE(StackHas(Command(0, "enable stack"),
                         "A stacking interface must be added before stacking can be enabled"));
    EXPECT_TRUE(StackHas(Command(0, "set stack authentication=none"), "SET STACK AUTHENTICATION is already set to NONE"));
    const std::string noPassword = Snmp("snmpset", 0, {base + "5.0", "i", "2"});
    EXPECT_TRUE(StackHas(noPassword, "commitFailed")) << noPassword;
}

TEST_F(StackConfigPeersTest, PlaintextTakesTheWholePasswordAndItsSavedLineFormsTheStackAgain)
{
    Start(PlainLines, {3, 7, 5});
    if (IsSkipped() || HasFatalFailure())
        return;
    Joined(0, 7);
    Joined(1, 3);
    // Two more of host 5's Hellos (every 2 s, fixed): that none of them
    // joins is what is tested.
    std::this_thread::sleep_for(4s);
    for (size_t k : {0, 1}) {
        const std::string shown = Command(k, "show stack");
        EXPECT_EQ(StackLabelValue(shown, "Authentication"), "PlainText") << shown;
        EXPECT_EQ(StackMembers(shown).size(), 2u) << "host 5's password only begins with theirs:\n" << shown;
    }

    // The writer's "authentication=simple" line forms the stack again.
    ASSERT_TRUE(StackUnitPowerOff(*stack_f, 2));
    for (size_t k : {0, 1}) {
        const std::string saved = SavedConfig(k);
        EXPECT_TRUE(std::regex_search(saved, std::regex("set stack authentication=simple password=[0-9A-Fa-f]{64}")))
            << saved;
    }
    RestartBoth();
    EXPECT_EQ(StackLabelValue(Command(1, "show stack"), "Authentication"), "PlainText");
}

}  // namespace

// ADD, SET, DELETE, SHOW, ENABLE and DISABLE IP PREFIXLIST through the
// command line: their messages, the configuration lines and their replay,
// the limit on lists, the refused delete of a list in use, and tracing.
#include <string>
#include <vector>

#include "ipg.h"
#include "ipg_fixture.h"
#include "ipgprefl.h"
#include "ipgpreflint.h"

namespace {

constexpr uint16_t CONSOLE = 16;
constexpr uint16_t OTHER_TTY = 17;
constexpr uint16_t CONFIG_HANDLE = 40;

class ipgPreflCmdTest : public ipgTest {
protected:
    static std::string Run(const std::string &line, uint16_t handle = CONSOLE)
    {
        cmdDriverLineT how;
        how.handle = handle;
        return cmdDriverRun(line, how).text(handle);
    }
    // The prefix-list lines of the IP configuration.
    static std::vector<std::string> Config()
    {
        return ipgConfigLines(CONFIG_HANDLE, [](const std::string &line) {
            return line.rfind("add ip prefixlist", 0) == 0;
        });
    }
};

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

TEST_F(ipgPreflCmdTest, EachRefusalPrintsItsMessageAndChangesNothing)
{
    EXPECT_TRUE(has(Run("show ip prefixlist"), "\r\nNo Prefixlists exist."));
    EXPECT_TRUE(has(Run("add ip prefixlist=a entry=1 prefix=10.1.0.0"),
                    "Specified prefix address and mask length values are inconsistent"));
    EXPECT_EQ(ipgPreflPrefixlistExists("a"), IPG_PREFL_NOT_FOUND);
    EXPECT_TRUE(has(Run("add ip prefixlist=a prefix=10.0.0.0"),
                    "Parameter ENTRY was required in the command line but not given"));
    EXPECT_TRUE(has(Run("add ip prefixlist=a entry=1"),
                    "Parameter PREFIX or MASKLENGTH was required in the command line but not given"));
    EXPECT_TRUE(has(Run("add ip prefixlist=a entry=1 prefix=10.1.0.0 masklength=16-24"), "Operation successful"));
    EXPECT_TRUE(has(Run("add ip prefixlist=a entry=1 prefix=10.1.0.0 masklength=16"),
                    "The prefixlist a entry with ID 1 already exists, use SET IP PREFIXLIST to alter"));
    EXPECT_TRUE(has(Run("set ip prefixlist=a entry=2 action=nomatch"),
                    "The prefixlist a entry with ID 2 does not exist"));
    EXPECT_TRUE(has(Run("set ip prefixlist=b entry=2 action=nomatch"), "The prefixlist b does not exist"));
    EXPECT_TRUE(has(Run("set ip prefixlist=a entry=1 masklength=16-28"), "Operation successful"));
    // 10.1.0.0 has bits outside /8: the change is refused and the entry kept.
    EXPECT_TRUE(has(Run("set ip prefixlist=a entry=1 masklength=8"),
                    "Specified prefix address and mask length values are inconsistent"));
    EXPECT_TRUE(has(Run("add ip prefixlist=a entry=2 masklength=33"), "value too high; maximum is 32"));
    EXPECT_TRUE(has(Run("add ip prefixlist=a entry=2 masklength=1x"), "invalid decimal integer"));
    EXPECT_TRUE(has(Run("delete ip prefixlist=nolist"), "The prefixlist nolist does not exist"));
    EXPECT_TRUE(has(Run("show ip prefixlist=nolist"), "The prefixlist nolist does not exist"));
    EXPECT_TRUE(has(Run("delete ip prefixlist=a entry=7"), "The prefixlist a entry with ID 7 does not exist"));
    EXPECT_EQ(Config(), std::vector<std::string>{
                            "add ip prefixlist=a entry=1 action=match prefix=10.1.0.0 masklength=16-28"});
}

TEST_F(ipgPreflCmdTest, ConfigurationLinesRebuildTheSameLists)
{
    Run("add ip prefixlist=a entry=1 prefix=10.1.0.0 masklength=16-24");
    Run("add ip prefixlist=a entry=3 prefix=192.168.1.0 masklength=24 action=nomatch");
    Run("add ip prefixlist=b entry=5 masklength=0-32 action=nomatch");
    // An entry without a prefix and a minimum length keeps matching any address.
    Run("add ip prefixlist=b entry=9 masklength=8-16");
    const std::vector<std::string> lines = Config();
    const std::vector<std::string> expected{
        "add ip prefixlist=a entry=1 action=match prefix=10.1.0.0 masklength=16-24",
        "add ip prefixlist=a entry=3 action=nomatch prefix=192.168.1.0 masklength=24",
        "add ip prefixlist=b entry=5 action=nomatch prefix=0.0.0.0 masklength=0-32",
        "add ip prefixlist=b entry=9 action=match masklength=8-16",
    };
    EXPECT_EQ(lines, expected);
    const std::string showA = Run("show ip prefixlist=a");
    const std::string showB = Run("show ip prefixlist=b");
    const std::string showAll = Run("show ip prefixlist");
    EXPECT_TRUE(has(showA, " Name .................... a")) << showA;
    EXPECT_TRUE(has(showA, "\r\n        3   No Match       192.168.1.0              ")) << showA;

    ipgPreflPrefixlistPurge();
    for (const std::string &line : lines)
        EXPECT_TRUE(has(Run(line), "Operation successful")) << line;
    EXPECT_EQ(Config(), expected);
    EXPECT_EQ(Run("show ip prefixlist=a"), showA);
    EXPECT_EQ(Run("show ip prefixlist=b"), showB);
    EXPECT_EQ(Run("show ip prefixlist"), showAll);
    EXPECT_EQ(ipgPreflPrefixlistGetAction("b", ipgAddr(172, 16, 0, 0), 12), IPG_PREFL_NO_MATCH);
    Run("delete ip prefixlist=b entry=5");
    EXPECT_EQ(ipgPreflPrefixlistGetAction("b", ipgAddr(172, 16, 0, 0), 12), IPG_PREFL_MATCH);
}

TEST_F(ipgPreflCmdTest, ListsAndEntriesStopAtTheirLimits)
{
    for (uint32_t i = 0; i < IPG_PREFL_LISTS_MAX; ++i)
        ASSERT_TRUE(has(Run("add ip prefixlist=l" + std::to_string(i) + " entry=1 masklength=0-32"),
                        "Operation successful"))
            << i;
    EXPECT_TRUE(has(Run("add ip prefixlist=new entry=1 masklength=0-32"), "No more prefixlists may be added"));
    EXPECT_EQ(ipgPreflPrefixlistExists("new"), IPG_PREFL_NOT_FOUND);
    EXPECT_TRUE(has(Run("add ip prefixlist=l7 entry=2 masklength=0-32"), "Operation successful"));
    EXPECT_EQ(ipgPreflDbNumEntriesGet("l7"), 2u);
    for (uint32_t id = 3; id <= IPG_PREFL_ENTRIES_MAX; ++id)
        ASSERT_TRUE(has(Run("add ip prefixlist=l7 entry=" + std::to_string(id) + " masklength=0-32"),
                        "Operation successful"))
            << id;
    EXPECT_TRUE(has(Run("add ip prefixlist=l7 entry=5000 masklength=0-32"),
                    "No more entries on this prefixlist may be added"));
    EXPECT_EQ(ipgPreflDbNumEntriesGet("l7"), IPG_PREFL_ENTRIES_MAX);
}

TEST_F(ipgPreflCmdTest, AListInUseIsKeptUntilItsUserLeaves)
{
    Run("add ip prefixlist=used entry=1 masklength=0-32");
    ASSERT_EQ(ipgPreflPrefixlistUserRegister("used", 0xbeef, IPG_PREFL_USER_IP), IPG_PREFL_OK);
    const std::string refused = Run("delete ip prefixlist=used");
    const size_t user = refused.find("\r\n\tUserKey: [0xbeef], User Module: IP");
    const size_t message = refused.find("The prefixlist used has users and cannot be deleted");
    ASSERT_NE(user, std::string::npos) << refused;
    ASSERT_NE(message, std::string::npos) << refused;
    EXPECT_LT(user, message);
    EXPECT_TRUE(has(Run("show ip prefixlist=used"), " In Use .................. Yes"));
    ASSERT_EQ(ipgPreflPrefixlistUserUnRegister("used", 0xbeef), IPG_PREFL_OK);
    EXPECT_TRUE(has(Run("delete ip prefixlist=used"), "Operation successful"));
    EXPECT_EQ(ipgPreflPrefixlistExists("used"), IPG_PREFL_NOT_FOUND);
    // PURGE IP removes lists whatever their users.
    Run("add ip prefixlist=used entry=1 masklength=0-32");
    ASSERT_EQ(ipgPreflPrefixlistUserRegister("used", 0xbeef, IPG_PREFL_USER_IP), IPG_PREFL_OK);
    Run("purge ip");
    EXPECT_EQ(ipgPreflPrefixlistExists("used"), IPG_PREFL_NOT_FOUND);
}

TEST_F(ipgPreflCmdTest, TracingGoesToTheSessionThatEnabledItAndCountersCountEvaluations)
{
    Run("add ip prefixlist=t entry=10 prefix=10.0.0.0 masklength=8-24 action=nomatch");
    EXPECT_TRUE(has(Run("enable ip prefixlist debug=all", OTHER_TTY), "Operation successful"));
    cmdDriverCollect();
    EXPECT_EQ(ipgPreflPrefixlistGetAction("t", ipgAddr(10, 1, 0, 0), 16), IPG_PREFL_NO_MATCH);
    const cmdDriverResultT traced = cmdDriverCollect();
    const std::string lines = traced.text(OTHER_TTY);
    EXPECT_TRUE(has(lines, "\r\nPREFL TRACE: ipgPreflPrefixlistGetAction: ")) << lines;
    EXPECT_TRUE(has(lines, "10.1.0.0/16")) << lines;
    EXPECT_EQ(traced.text(CONSOLE), "");

    // A trace text of more than three conversions is named, not printed.
    ipgPreflTrace("ipgprefd.cpp", "someOperation", "%u %u %u %u", 1u, 2u, 3u, 4u);
    const std::string refused = cmdDriverCollect().text(OTHER_TTY);
    EXPECT_TRUE(has(refused, "PREFL ERROR:")) << refused;
    EXPECT_TRUE(has(refused, "TRACE expects 4 args in function someOperation")) << refused;
    EXPECT_FALSE(has(refused, "1 2 3 4")) << refused;

    const std::string debug = Run("show ip prefixlist=t debug");
    EXPECT_TRUE(has(debug, "Parameter DEBUG ignores parameter(s) PREFIXLIST=t")) << debug;
    EXPECT_TRUE(has(debug, "\r\nIP Prefixlist Debug Modes:\r\n")) << debug;
    EXPECT_TRUE(has(debug, "All: Error Info Trace \"ALL\"")) << debug;

    // A filter that names neither the operation nor the text holds the line back.
    Run("enable ip prefixlist trace=nothing-like-this", OTHER_TTY);
    cmdDriverCollect();
    ipgPreflPrefixlistGetAction("t", ipgAddr(10, 1, 0, 0), 16);
    EXPECT_FALSE(has(cmdDriverCollect().text(OTHER_TTY), "PREFL TRACE"));

    EXPECT_TRUE(has(Run("disable ip prefixlist debug", OTHER_TTY), "Operation successful"));
    cmdDriverCollect();
    ipgPreflPrefixlistGetAction("t", ipgAddr(10, 1, 0, 0), 16);
    EXPECT_FALSE(has(cmdDriverCollect().text(OTHER_TTY), "PREFL"));
    EXPECT_TRUE(has(Run("show ip prefixlist debug"), "None"));

    const std::string counters = Run("show ip prefixlist counters");
    EXPECT_TRUE(has(counters, "\r\nIP Prefix List Counters\r\n")) << counters;
    const size_t at = counters.find("preflDBAccesses");
    ASSERT_NE(at, std::string::npos) << counters;
    EXPECT_NE(counters.find('3', at), std::string::npos) << counters;
    EXPECT_EQ(ipgPreflCounters_g.dbAccesses, 3u);
}

}  // namespace

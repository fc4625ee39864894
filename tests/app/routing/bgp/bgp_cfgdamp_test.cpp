// The damping lines of BGP's saved configuration: set 0 only when changed,
// the other sets with what differs from the defaults, the switches that are
// on; run back as a boot script on a fresh unit they are written the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bgp_unit.h"
#include "bgpcfg.h"
#include "bgpdamp.h"
#include "cmd_driver.h"
#include "ipg.h"

namespace {

class bgpCfgDampTest : public bgpTest {
protected:
    void TearDown() override
    {
        cmdDriverRun("disable bgp damping");
        bgpTest::TearDown();
    }
    static void RunAll(const std::vector<std::string> &lines, const cmdDriverLineT &how = {})
    {
        for (const std::string &line : lines) {
            const std::string text = cmdDriverRun(line, how).text();
            EXPECT_EQ(text.find("Error"), std::string::npos) << line << ": " << text;
        }
    }
    // The damping step's lines.
    static std::vector<std::string> Written()
    {
        cmdDriverDiscard();
        bgpConfigWriteDamping(16);
        return ipgLinesOf(cmdDriverCollect().text());
    }
    // Damping as a fresh process has it.
    void Wipe()
    {
        cmdDriverRun("disable bgp damping");
        bgpTest::TearDown();
        bgpTest::SetUp();
    }
};

TEST_F(bgpCfgDampTest, EachDampingConfigurationGivesItsLines)
{
    const struct {
        std::vector<std::string> commands;
        std::vector<std::string> lines;
    } cases[] = {
        {{}, {}},
        // Set 0 given its own values again is not written.
        {{"set bgp damping parameterset=0 suppression=2000 halflife=default description=DEFAULT"}, {}},
        {{"set bgp damping parameterset=0 halflife=20"}, {"set bgp dam par=0 hal=20 "}},
        {{"set bgp damping parameterset=0 description=\"core set\" reuse=500 maxhold=6"},
         {"set bgp dam par=0 desc=\"core set\" reu=500 max=6 "}},
        {{"create bgp damping parameterset=5 halflife=4"}, {"cre bgp dam par=5 hal=4 "}},
        {{"create bgp damping parameterset=2"}, {"cre bgp dam par=2 "}},
        {{"create bgp damping parameterset=1 suppression=1500 reuse=750 halflife=1 maxhold=1 description=fast",
          "enable bgp damping"},
         {"cre bgp dam par=1 desc=\"fast\" sup=1500 max=1 hal=1 ", "ena bgp dam"}},
        {{"create bgp damping parameterset=3", "create bgp damping parameterset=100 suppression=32000",
          "enable bgp damping parameterset=100", "enable bgp damping parameterset=0"},
         {"cre bgp dam par=3 ", "cre bgp dam par=100 sup=32000 ", "ena bgp dam par=0", "ena bgp dam par=100"}},
    };
    cmdDriverLineT script;
    script.fromScript = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.commands.empty() ? "nothing" : c.commands.front());
        Wipe();
        RunAll(c.commands);
        const std::vector<std::string> lines = Written();
        EXPECT_EQ(lines, c.lines);
        Wipe();
        RunAll(lines, script);
        EXPECT_EQ(Written(), lines);
    }
}

TEST_F(bgpCfgDampTest, TheWriterPlacesDampingAfterTheNetworks)
{
    RunAll({"add bgp network=198.18.70.0/24", "create bgp damping parameterset=4", "set bgp processes=5"});
    cmdDriverDiscard();
    bgpConfigWrite(16, 1);
    const std::vector<std::string> lines = ipgLinesOf(cmdDriverCollect().text());
    const std::vector<std::string> tail(lines.end() - 3, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"add bgp net=198.18.70.0/24", "cre bgp dam par=4 ", "set bgp proc=5"}));
}

}  // namespace

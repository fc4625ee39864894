// The damping commands through the command processor: a script of commands
// with the text each answers, the sets each leaves, the parser's ranges and
// the values kept or restored by SET and PURGE.
#include <gtest/gtest.h>

#include <string>

#include "bgp_unit.h"
#include "bgpcmd.h"
#include "bgpdamp.h"
#include "cmd_driver.h"

namespace {

const std::string OK_f = "Operation successful";

class bgpDampCmdTest : public bgpTest {
protected:
    void TearDown() override
    {
        cmdDriverRun("disable bgp damping");
        bgpTest::TearDown();
    }
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(); }
    static bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
};

TEST_F(bgpDampCmdTest, EachCommandAnswersWithItsText)
{
    struct stepT {
        const char *command;
        const char *expected;
    };
    // In order: each step works on what the steps before it left.
    const stepT steps[] = {
        {"create bgp damping", "Parameter PARAMETERSET was required in the command line but not given"},
        {"create bgp damping parameterset=101", "Parameter PARAMETERSET, value too high; maximum is 100"},
        {"create bgp damping parameterset=0", "value too low; minimum is 1"},
        {"create bgp damping parameterset=1 suppression=1500 reuse=750 halflife=1 maxhold=1 description=fast",
         "Operation successful"},
        {"create bgp damping parameterset=1", "The specified parameter set is already defined"},
        {"create bgp damping parameterset=5 reuse=3000", "Reuse can't be greater than suppression"},
        {"create bgp damping parameterset=5 halflife=46", "value too high; maximum is 45"},
        {"create bgp damping parameterset=5 maxhold=9", "value too high; maximum is 8"},
        {"create bgp damping parameterset=5 suppression=32001", "value too high; maximum is 32000"},
        {"create bgp damping parameterset=5 reuse=0", "value too low; minimum is 1"},
        {"create bgp damping parameterset=5 description=\"why?\"", "Invalid characters found"},
        {"set bgp damping suppression=3000", "Parameter PARAMETERSET was required"},
        // The description field holds 62 characters and its end.
        {"set bgp damping parameterset=1 description=abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijk",
         "string too long; maximum length is 62"},
        {"set bgp damping parameterset=7 halflife=3", "The specified parameter set does not exist"},
        {"set bgp damping parameterset=1 suppression=500", "Reuse can't be greater than suppression"},
        {"enable bgp damping parameterset=7", "The specified parameter set does not exist"},
        {"enable bgp damping", "DAMPING has been enabled"},
        {"enable bgp damping", "BGP Damping is already enabled"},
        {"enable bgp damping parameterset=1", "BGP Damping is already enabled for parameter set 1"},
        {"set bgp damping parameterset=1 halflife=2", "Parameter set 1 must be disabled for this operation"},
        {"destroy bgp damping parameterset=1", "Damping must be disabled for this operation"},
        {"destroy bgp damping parameterset=all", "Damping must be disabled for this operation"},
        {"destroy bgp damping parameterset=x", "\"x\" was not recognised as either"},
        {"destroy bgp damping parameterset=0", "value too low; minimum is 1"},
        {"destroy bgp damping", "Parameter PARAMETERSET was required"},
        {"reset bgp damping parameterset=1", "Parameter set 1 has been reset"},
        {"reset bgp damping", "Operation successful"},
        {"disable bgp damping parameterset=1", "parameter set 1 has been disabled"},
        {"disable bgp damping parameterset=1", "BGP Damping is already disabled for parameter set 1"},
        {"reset bgp damping parameterset=1", "Parameter set 1 must be enabled for this operation"},
        {"enable bgp damping parameterset=1", "parameter set 1 has been enabled"},
        {"disable bgp damping parameterset=1", "parameter set 1 has been disabled"},
        {"destroy bgp damping parameterset=1", "Damping must be disabled for this operation"},
        {"disable bgp damping parameterset=all", "DAMPING has been disabled"},
        {"disable bgp damping", "BGP Damping is already disabled"},
        {"reset bgp damping", "Damping must be enabled for this operation"},
        {"destroy bgp damping parameterset=5", "The specified parameter set does not exist"},
        {"destroy bgp damping parameterset=1", "Operation successful"},
        {"destroy bgp damping parameterset=all", "Operation successful"},
    };
    for (const stepT &step : steps) {
        const std::string text = Run(step.command);
        EXPECT_TRUE(Has(text, step.expected)) << step.command << ":\n" << text;
    }
    // Only the default set is left, and nothing refused made a set.
    EXPECT_EQ(bgpDampParamSetCount(), 1u);
    EXPECT_EQ(bgpDampParamSetGet(5), nullptr);
}

TEST_F(bgpDampCmdTest, SetChangesOnlyWhatItNamesAndPurgeRestoresTheDefault)
{
    ASSERT_TRUE(Has(Run("set bgp damping parameterset=0 halflife=20"), OK_f));
    const bgpDampParamSetT *standard = bgpDampParamSetGet(0);
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(standard->halfLife, 20u);
    EXPECT_EQ(standard->suppression, 2000u);
    EXPECT_EQ(standard->reuse, 750u);
    EXPECT_EQ(standard->maxHold, 4u);
    EXPECT_STREQ(standard->description, "DEFAULT");
    // 0 keeps the suppression of 2000: a reuse above it is refused, and the
    // set is left as it was.
    EXPECT_TRUE(Has(Run("set bgp damping parameterset=0 reuse=3000"), "Reuse can't be greater than suppression"));
    EXPECT_EQ(standard->reuse, 750u);
    // A change derives the set's values and its index table again.
    ASSERT_TRUE(Has(Run("set bgp damping parameterset=0 reuse=500 maxhold=2 halflife=1"), OK_f));
    EXPECT_EQ(standard->ceiling, 2000u);
    ASSERT_LT(standard->indexLookupTableLength, 150u);
    EXPECT_EQ(standard->indexLookupTable[0], 500u);
    EXPECT_LE(standard->indexLookupTable[standard->indexLookupTableLength - 1], 2000u);
    EXPECT_GT(standard->indexLookupTable[standard->indexLookupTableLength], 2000u);
    ASSERT_TRUE(Has(Run("set bgp damping parameterset=0 reuse=default maxhold=default"), OK_f));
    EXPECT_EQ(standard->ceiling, 12000u);
    // An empty description clears it; the default keyword restores a value.
    ASSERT_TRUE(Has(Run("set bgp damping parameterset=0 description= halflife=default"), OK_f));
    EXPECT_STREQ(standard->description, "");
    EXPECT_EQ(standard->halfLife, 15u);

    ASSERT_TRUE(Has(Run("create bgp damping parameterset=9 description=\"nine lives\" suppression=default"), OK_f));
    ASSERT_TRUE(Has(Run("enable bgp damping parameterset=9"), "parameter set 9 has been enabled"));
    EXPECT_EQ(bgpDampIsEnabled(), 1u) << "one set switches damping on";
    EXPECT_STREQ(bgpDampParamSetGet(9)->description, "nine lives");
    ASSERT_TRUE(Has(Run("purge bgp damping"), OK_f));
    EXPECT_EQ(bgpDampIsEnabled(), 0u);
    EXPECT_EQ(bgpDampParamSetCount(), 1u);
    EXPECT_STREQ(standard->description, "DEFAULT");
    EXPECT_EQ(standard->enabled, 0u);
}

TEST_F(bgpDampCmdTest, EnableAllSwitchesOnTheSetsLeftOff)
{
    ASSERT_TRUE(Has(Run("create bgp damping parameterset=3"), OK_f));
    ASSERT_TRUE(Has(Run("enable bgp damping parameterset=all"), "DAMPING has been enabled"));
    EXPECT_EQ(bgpDampParamSetEnabled(0), 1u);
    EXPECT_EQ(bgpDampParamSetEnabled(3), 1u);
    ASSERT_TRUE(Has(Run("disable bgp damping parameterset=3"), "parameter set 3 has been disabled"));
    EXPECT_EQ(bgpDampIsEnabled(), 1u) << "set 0 still runs";
    ASSERT_TRUE(Has(Run("enable bgp damping parameterset=all"), "DAMPING has been enabled"));
    EXPECT_EQ(bgpDampParamSetEnabled(3), 1u);
    // A set created while damping runs is enabled at once.
    ASSERT_TRUE(Has(Run("create bgp damping parameterset=4"), OK_f));
    EXPECT_EQ(bgpDampParamSetEnabled(4), 1u);
}

}  // namespace

// The PIM interface commands over the real PIM core, on the virtual clock:
// a changed hello interval brings a Hello with its new holdtime within a
// second while the interface is up, and none while PIM is disabled.
#include <gtest/gtest.h>

#include <string>

#include "pim_fixture.h"

namespace {

class pimCmdTest : public pimTest {};

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

TEST_F(pimCmdTest, ANewHelloIntervalSendsAHelloSoonOnlyWhileTheInterfaceIsUp)
{
    pim4InterfaceT *pimInt = PimVlan(10, PIM4_MODE_SPARSE, false);
    Sent();
    EXPECT_TRUE(Has(Run("set pim interface=vlan10 hellointerval=20"), "Operation successful"));
    Seconds(12);
    EXPECT_TRUE(SentOfType(PIM4_TYPE_HELLO).empty());
    EXPECT_EQ(pimInt->helloInterval, 20u);
    EXPECT_EQ(pimInt->helloHoldtime, 70u);

    EXPECT_TRUE(Has(Run("enable pim"), "The PIM module has been enabled"));
    Seconds(12);  // the first Hello after the random start delay
    Sent();
    EXPECT_TRUE(Has(Run("set pim interface=vlan10 hellointerval=40"), "Operation successful"));
    Tenths(11);
    const std::vector<pimSentT> hellos = SentOfType(PIM4_TYPE_HELLO);
    ASSERT_EQ(hellos.size(), 1u);
    pim4HelloT hello{};
    ASSERT_EQ(pim4HelloParse(hellos[0].Body(), hellos[0].BodyLength(), &hello), PIM4_MSG_OK);
    EXPECT_EQ(hello.holdtime, 140u);
}

}  // namespace

// The formatted name of a logical interface that every SHOW IP INTERFACE row
// prints: the interface and its logical number, marked "#" exactly while the
// logical interface is not up (link down or disabled), cut to 12 characters.
#include <string>

#include "ip.h"
#include "ipg.h"
#include "ipg_fixture.h"
#include "ipgcmdint.h"

namespace {

class ipgIntNameTest : public ipgTest {
protected:
    void TearDown() override
    {
        ipLogIntExtraCount_g = 0;
        ipgTest::TearDown();
    }
    static std::string Name(const ipLogIntT *logInt)
    {
        char buffer[40];
        const uint32_t length = ipIntNameFormat(logInt, buffer);
        EXPECT_EQ(length, std::string(buffer).size());
        return buffer;
    }
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(16); }
};

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

TEST_F(ipgIntNameTest, TheMarkFollowsTheLinkAndTheEnableOfTheLogicalInterface)
{
    ipLogIntT *logInt = VlanLogInt(7, 0, ipgAddr(198, 18, 7, 1), 0xFFFFFF00);
    const uint32_t index = logInt->ipInt->index;
    EXPECT_EQ(Name(logInt), "vlan7");
    ipIntVlanLinkChange(index, 0);
    EXPECT_EQ(Name(logInt), "vlan7#") << "link down";
    ipIntVlanLinkChange(index, 1);
    EXPECT_EQ(Name(logInt), "vlan7") << "link up again";
    ipLogIntDisable(logInt);
    EXPECT_EQ(Name(logInt), "vlan7#") << "disabled";
    ipLogIntEnable(logInt);
    EXPECT_EQ(Name(logInt), "vlan7");
}

TEST_F(ipgIntNameTest, LogicalNumbersShowOnceAnInterfaceHasSeveralAndTheLongestNameKeepsItsMark)
{
    ipLogIntT *first = VlanLogInt(4094, 0, ipgAddr(198, 18, 8, 1), 0xFFFFFF00);
    ipLogIntT *second = VlanLogInt(4094, 15, ipgAddr(198, 18, 9, 1), 0xFFFFFF00);
    ipLogIntExtraCount_g = 1;
    EXPECT_EQ(Name(first), "vlan4094-0");
    EXPECT_EQ(Name(second), "vlan4094-15");
    ipLogIntDisable(second);
    EXPECT_EQ(Name(second), "vlan4094-15#") << "twelve characters, the most a name takes";
    EXPECT_EQ(Name(first), "vlan4094-0") << "the other logical interface stays up";
}

TEST_F(ipgIntNameTest, TheConfigurationAndCounterRowsPrintTheSameName)
{
    ipEnabledSet(1);
    ipLogIntT *logInt = VlanLogInt(7, 0, ipgAddr(198, 18, 7, 1), 0xFFFFFF00);
    struct caseT {
        bool up;
        const char *row;
    };
    for (const caseT c : {caseT{true, "\r\nvlan7         Static   198.18.7.1"},
                          caseT{false, "\r\nvlan7#        Static   198.18.7.1"}}) {
        ipIntVlanLinkChange(logInt->ipInt->index, c.up ? 1 : 0);
        const std::string shown = Run("show ip interface");
        EXPECT_TRUE(has(shown, c.row)) << shown;
        const std::string counted = Run("show ip interface counter");
        EXPECT_TRUE(has(counted, std::string(c.up ? "\r\nvlan7 " : "\r\nvlan7# "))) << counted;
    }
}

}  // namespace

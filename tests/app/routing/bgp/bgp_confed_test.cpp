// The confederation through the commands: SHOW BGP CONFEDERATIONID with
// its member and peer lists, and the member list's refusals in the order
// they are checked (no local AS first).
#include <gtest/gtest.h>

#include <string>

#include "bgp_unit.h"
#include "ipg.h"
#include "utllist.h"

namespace {

const std::string OK_f = "Operation successful";

class bgpConfedTest : public bgpTest {
protected:
    void TearDown() override
    {
        while (utlListRemoveFirst(bgpGlobal_g.confedPeers) != 0) {
        }
        bgpGlobal_g.confedId = 0;
        bgpTest::TearDown();
    }
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(); }
    static bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
};

TEST_F(bgpConfedTest, TheDisplayListsMembersAndPeersWithTheirKind)
{
    EXPECT_EQ(Run("show bgp confederationid"),
              "\r\nBGP confederation information\r\n\r\n"
              "Local AS ................ 65001\r\n"
              "Confederation ID ........ 0\r\n"
              "Confederation peers ..... -\r\n"
              "Peers ................... -\r\n");

    ASSERT_TRUE(Has(Run("set bgp confederationid=100"), OK_f));
    ASSERT_TRUE(Has(Run("add bgp confederationpeer=65020"), OK_f));
    ASSERT_TRUE(Has(Run("add bgp confederationpeer=65010"), OK_f));
    // Created out of address order: external, member, internal.
    ASSERT_TRUE(Has(Run("add bgp peer=198.18.3.2 remoteas=65002"), OK_f));
    ASSERT_TRUE(Has(Run("add bgp peer=198.18.1.2 remoteas=65010"), OK_f));
    ASSERT_TRUE(Has(Run("add bgp peer=198.18.2.2 remoteas=65001"), OK_f));
    const std::string indent(26, ' ');
    EXPECT_EQ(Run("show bgp confederationid"),
              "\r\nBGP confederation information\r\n\r\n"
              "Local AS ................ 65001\r\n"
              "Confederation ID ........ 100\r\n"
              "Confederation peers ..... 65010\r\n" +
                  indent + "65020\r\n" +
                  "Peers ................... 198.18.1.2 (AS 65010, CBGP)\r\n" + indent +
                  "198.18.2.2 (AS 65001, IBGP)\r\n" + indent + "198.18.3.2 (AS 65002, EBGP)\r\n");
}

TEST_F(bgpConfedTest, MembersAreRefusedInTheOrderOfTheirChecks)
{
    struct caseT {
        const char *line;
        const char *answer;
    };
    ipGlobal_g.autonomousSystem = 0;
    EXPECT_TRUE(Has(Run("add bgp confederationpeer=65010"), "Local Autonomous System Number is not set"));
    ipGlobal_g.autonomousSystem = 65001;
    EXPECT_TRUE(Has(Run("add bgp confederationpeer=65010"), "Local Confederation ID Number is not set"));
    ASSERT_TRUE(Has(Run("set bgp confederationid=100"), OK_f));
    // An enabled external peer, and an enabled internal one whose AS is
    // refused as the local AS before it is as an enabled peer's.
    ASSERT_TRUE(Has(Run("add bgp peer=198.18.1.2 remoteas=65030"), OK_f));
    ASSERT_TRUE(Has(Run("add bgp peer=198.18.1.3 remoteas=65001"), OK_f));
    ASSERT_TRUE(Has(Run("enable bgp peer=all"), OK_f));
    const caseT cases[] = {
        {"add bgp confederationpeer=65010", OK_f.c_str()},
        {"add bgp confederationpeer=65010", "Confederation Peer \"65010\" already exists"},
        {"add bgp confederationpeer=65001", "Confederation Peer Number same as Autonomous System Number"},
        {"add bgp confederationpeer=100", "Confederation Peer Number identical to local Confederation ID"},
        {"add bgp confederationpeer=65030", "Remote AS number 65030 is used by an enabled peer"},
        {"delete bgp confederationpeer=65040", "Confederation Peer \"65040\" not found"},
        {"delete bgp confederationpeer=65010", OK_f.c_str()},
    };
    for (const caseT &c : cases) {
        const std::string answer = Run(c.line);
        EXPECT_TRUE(Has(answer, c.answer)) << c.line << ": " << answer;
    }
    EXPECT_EQ(utlListStateGet(bgpGlobal_g.confedPeers), static_cast<uint32_t>(UTL_LIST_STATE_EMPTY));
}

}  // namespace

// What the IP module asks of BGP before it deletes something BGP uses: a
// route map named by TABLEMAP, a local interface a peer or template sends
// from, a prefix list a peer's or template's filter names (registered as
// a user beside the route maps' own registrations); and the MD5 key, which
// no answer, display, log record or trace line holds.
#include <gtest/gtest.h>

#include <string>

#include "bgp_unit.h"
#include "bgpcmd.h"
#include "cmd_driver.h"
#include "ipgpreflint.h"

namespace {

constexpr uint32_t CONSOLE = 16;
const std::string OK_f = "Operation successful";

class bgpQueryTest : public bgpTest {
protected:
    void TearDown() override
    {
        bgpTraceOff();
        bgpGlobal_g.traceDepth = 0;
        bgpDebugDisableAll();
        bgpGlobal_g.tableMap[0] = '\0';
        bgpTest::TearDown();
    }
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(); }
    static bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
};

TEST_F(bgpQueryTest, TheTableMapKeepsItsRouteMap)
{
    EXPECT_EQ(bgpRouteMapUsageGet("tm"), BGP_RMAP_USER_NONE);
    EXPECT_EQ(bgpRouteMapUsageGet(""), BGP_RMAP_USER_NONE);
    EXPECT_EQ(bgpRouteMapUsageGet(nullptr), BGP_RMAP_USER_NONE);
    ASSERT_TRUE(Has(Run("add ip routemap=tm entry=1 match tag=5"), OK_f));
    ASSERT_TRUE(Has(Run("set bgp tablemap=tm"), OK_f));
    EXPECT_EQ(bgpRouteMapUsageGet("tm"), BGP_RMAP_USER_TABLEMAP);
    EXPECT_EQ(bgpRouteMapUsageGet("tm2"), BGP_RMAP_USER_NONE) << "the whole name";
    EXPECT_TRUE(Has(Run("delete ip routemap=tm"), "ROUTEMAP \"tm\" is used by the BGP Global Parameters"));
    ASSERT_TRUE(Has(Run("set bgp tablemap="), OK_f));
    EXPECT_TRUE(Has(Run("delete ip routemap=tm"), OK_f));
}

TEST_F(bgpQueryTest, ALocalInterfaceAPolicyNamesIsKept)
{
    const std::string inUse = "Local interface cannot be deleted, in use by another protocol";
    ASSERT_TRUE(Has(Run("add ip local=1 ipaddress=198.18.99.1"), OK_f));
    ASSERT_TRUE(Has(Run("add ip local=2 ipaddress=198.18.99.2"), OK_f));
    ASSERT_TRUE(Has(Run("add bgp peer=198.18.1.2 remoteas=65002 local=1"), OK_f));
    ASSERT_TRUE(Has(Run("add bgp peertemplate=4 local=2"), OK_f));
    EXPECT_EQ(bgpMainLocalInterfaceUsed(1), 1u);
    EXPECT_EQ(bgpMainLocalInterfaceUsed(2), 1u) << "a template without members";
    EXPECT_EQ(bgpMainLocalInterfaceUsed(3), 0u);
    // A disabled peer is asked too: its next session would need the address.
    EXPECT_TRUE(Has(Run("delete ip local=1"), inUse));
    EXPECT_TRUE(Has(Run("delete ip local=2"), inUse));

    ASSERT_TRUE(Has(Run("set bgp peer=198.18.1.2 local=none"), OK_f));
    ASSERT_TRUE(Has(Run("delete bgp peertemplate=4"), OK_f));
    EXPECT_TRUE(Has(Run("delete ip local=1"), OK_f));
    EXPECT_TRUE(Has(Run("delete ip local=2"), OK_f));
}

TEST_F(bgpQueryTest, PrefixListUsersFollowPeersAndTemplatesBesideRouteMaps)
{
    ASSERT_TRUE(Has(Run("add ip prefixlist=a entry=1 prefix=198.18.0.0 masklength=16-24"), OK_f));
    // The route map's entry registers first, with the IP module's first keys.
    ASSERT_TRUE(Has(Run("add ip routemap=pm entry=1 match prefixlist=a"), OK_f));
    ASSERT_EQ(ipgPreflDbNumUsersGet("a"), 1u);
    for (const char *line : {"add bgp peertemplate=1 infilter=a", "add bgp peertemplate=2 outfilter=a",
                             "add bgp peer=198.18.1.2 remoteas=65002 infilter=a outfilter=a"})
        ASSERT_TRUE(Has(Run(line), OK_f)) << line;
    EXPECT_EQ(ipgPreflDbNumUsersGet("a"), 4u) << "each template and the peer once";

    // Joining a template gives up the peer's own registration; the
    // template's stays.
    ASSERT_TRUE(Has(Run("set bgp peer=198.18.1.2 policytemplate=2"), OK_f));
    EXPECT_EQ(ipgPreflDbNumUsersGet("a"), 3u);
    ASSERT_TRUE(Has(Run("delete ip routemap=pm"), OK_f));
    EXPECT_EQ(ipgPreflDbNumUsersGet("a"), 2u) << "the route map's leaving takes no template's";
    ASSERT_TRUE(Has(Run("set bgp peertemplate=1 infilter=none"), OK_f));
    EXPECT_EQ(ipgPreflDbNumUsersGet("a"), 1u);
    EXPECT_TRUE(Has(Run("delete ip prefixlist=a"), "The prefixlist a has users and cannot be deleted"));

    // A deleted template leaves its members a copy that registers itself.
    ASSERT_TRUE(Has(Run("delete bgp peertemplate=2"), OK_f));
    EXPECT_EQ(ipgPreflDbNumUsersGet("a"), 1u);
    ASSERT_TRUE(Has(Run("delete bgp peer=198.18.1.2"), OK_f));
    EXPECT_EQ(ipgPreflDbNumUsersGet("a"), 0u);
    EXPECT_TRUE(Has(Run("delete ip prefixlist=a"), OK_f));
}

TEST_F(bgpQueryTest, TheMd5KeyIsInNoAnswerDisplayLogOrTrace)
{
    constexpr const char *KEY = "Bgp5ecretKey";
    bgpTraceOn(CONSOLE);
    std::string everything;
    const auto take = [&everything](const cmdDriverResultT &result) {
        everything += result.text(CONSOLE);
        for (const logRecordedT &record : result.logs)
            everything += record.text + "\n";
    };
    // Typed in full and in the short form a saved configuration uses, and
    // from a script as at boot.
    take(cmdDriverRun(std::string("add bgp peer=198.18.1.2 remoteas=65002 authentication=md5 password=") + KEY));
    take(cmdDriverRun(std::string("add bgp pe=198.18.1.3 rem=65003 auth=md5 pass=\"") + KEY + "\"",
                      cmdDriverLineT{CONSOLE, 2, true}));
    take(cmdDriverRun(std::string("set bgp peer=198.18.1.3 passw=") + KEY));
    take(cmdDriverRun("enable bgp debug=all peer=all"));
    take(cmdDriverRun("enable bgp peer=all"));
    for (int pass = 0; pass < 20 && bgpWork_g != 0; ++pass) {
        bgpMainService();
        take(cmdDriverCollect());
    }
    take(cmdDriverRun("show bgp peer=198.18.1.2"));
    take(cmdDriverRun("show bgp peer=198.18.1.3"));
    take(cmdDriverRun("disable bgp peer=all"));

    ASSERT_STREQ(bgpPeerFind(ipgAddr(198, 18, 1, 3))->config.password, KEY) << "the key itself is kept";
    EXPECT_TRUE(Has(everything, "pass=********")) << everything;
    EXPECT_TRUE(Has(everything, "Password .......... ********"));
    EXPECT_FALSE(Has(everything, KEY)) << everything;
}

}  // namespace

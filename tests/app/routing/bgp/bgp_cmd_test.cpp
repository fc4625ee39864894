// The BGP commands through the command processor, for what the booted
// unit shows only at length: where each parameter lands in the peer and
// its policy (filter kinds, NONE, LOCAL), the MD5 key kept by the peer
// and wiped from the command's block, changes to a live peer with route
// refresh, templates and their members, the order of refused debug
// options and the line breaks of the debug display.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bgp_unit.h"
#include "bgpcmd.h"
#include "ipg.h"
#include "ipgfilt.h"

namespace {

constexpr uint32_t R1_f = ipgAddr(198, 18, 1, 2);
constexpr uint32_t R2_f = ipgAddr(198, 18, 1, 3);
const std::string OK_f = "Operation successful";

class bgpCmdTest : public bgpTest {
protected:
    void TearDown() override
    {
        bgpDebugDisableAll();
        bgpTest::TearDown();
    }
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(); }
    static bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
};

TEST_F(bgpCmdTest, PeerParametersLandInTheBlockAndPolicy)
{
    ipFilterTypeSet(300, IP_FILTER_TYPE_ROUTING);
    ASSERT_TRUE(Has(Run("add bgp peer=198.18.1.2 remoteas=65002 infilter=300 local=none holdtime=0 "
                        "maxprefix=500 maxprefixaction=terminate description=edge"),
                    OK_f));
    bgpPeerT *peer = bgpPeerFind(R1_f);
    ASSERT_NE(peer, nullptr);
    const bgpPeerPolicyT &policy = *peer->config.policy;
    EXPECT_EQ(policy.inFilterType, BGP_FILTER_IP);
    EXPECT_EQ(policy.inFilterNumber, 300);
    EXPECT_EQ(policy.outFilterType, BGP_FILTER_NONE);
    EXPECT_EQ(policy.localInterface, -1);
    EXPECT_EQ(policy.holdTime, 0u);
    EXPECT_EQ(policy.keepAlive, 0u);
    EXPECT_EQ(policy.maxPrefix, 500u);
    EXPECT_EQ(policy.maxPrefixAction, 1u);
    EXPECT_STREQ(peer->config.description, "edge");
    EXPECT_EQ(peer->config.enabled, 0);

    ASSERT_TRUE(Has(Run("set bgp peer=198.18.1.2 infilter=none description=none holdtime=90"), OK_f));
    EXPECT_EQ(peer->config.policy->inFilterType, BGP_FILTER_NONE);
    EXPECT_EQ(peer->config.policy->inFilterNumber, BGP_NO_FILTER_NUMBER);
    EXPECT_EQ(peer->config.policy->keepAlive, 30u);
    EXPECT_STREQ(peer->config.description, "");
    // A filter that is no routing filter, and LOCAL past the range.
    ipFilterTypeSet(301, IP_FILTER_TYPE_TRAFFIC);
    EXPECT_TRUE(Has(Run("set bgp peer=198.18.1.2 outfilter=301"), "Specified OUTFILTER does not exist"));
    EXPECT_FALSE(Has(Run("set bgp peer=198.18.1.2 local=16"), OK_f));
    EXPECT_EQ(peer->config.policy->outFilterType, BGP_FILTER_NONE) << "a refused command changes nothing";
}

TEST_F(bgpCmdTest, TheMd5KeyStaysWithThePeerAndLeavesTheCommandBlock)
{
    const std::string added = Run("add bgp peer=198.18.1.2 remoteas=65002 authentication=md5 password=bgpsecret");
    ASSERT_TRUE(Has(added, OK_f)) << added;
    const bgpPeerT *peer = bgpPeerFind(R1_f);
    ASSERT_NE(peer, nullptr);
    EXPECT_STREQ(peer->config.password, "bgpsecret");
    EXPECT_EQ(bgpCmdParams_g.config.password[0], '\0');
    // A refused change wipes the key it loaded from the peer too.
    EXPECT_TRUE(Has(Run("set bgp peer=198.18.1.2 holdtime=2"), "Hold time is invalid"));
    EXPECT_EQ(bgpCmdParams_g.config.password[0], '\0');
    EXPECT_STREQ(peer->config.password, "bgpsecret");
    EXPECT_TRUE(Has(Run("set bgp peer=198.18.1.2 authentication=none password="), OK_f));
    EXPECT_EQ(peer->config.authentication, 0u);
}

TEST_F(bgpCmdTest, AnEnabledPeerChangesOnlyWhileUpWithRouteRefresh)
{
    ASSERT_TRUE(Has(Run("add bgp peer=198.18.1.2 remoteas=65002"), OK_f));
    ASSERT_TRUE(Has(Run("add bgp peer=198.18.1.3 remoteas=65003"), OK_f));
    ASSERT_TRUE(Has(Run("enable bgp peer=198.18.1.2"), OK_f));
    bgpPeerT *peer = bgpPeerFind(R1_f);
    EXPECT_TRUE(Has(Run("set bgp peer=198.18.1.2 inroutemap=none"), "BGP Peer must be disabled first"));
    peer->state = BGP_STATE_ESTABLISHED;
    peer->capabilities = BGP_CAP_ROUTE_REFRESH;
    EXPECT_TRUE(Has(Run("set bgp peer=198.18.1.2 inpathfilter=5"), OK_f));
    EXPECT_EQ(peer->config.policy->inPathFilter, 5u);
    EXPECT_NE(peer->softInFlags & BGP_CMD_SOFT_INBOUND_MARK, 0) << "the peer is asked for its routes again";
    EXPECT_EQ(peer->config.enabled, 1) << "the change keeps the peer enabled";
    peer->capabilities = 0;
    EXPECT_TRUE(Has(Run("set bgp peer=198.18.1.2 inpathfilter=6"), "BGP Peer must be disabled first"));

    EXPECT_TRUE(Has(Run("set bgp peer=all defaultoriginate=yes"), OK_f));
    EXPECT_EQ(peer->config.defaultOriginate, 1);
    EXPECT_EQ(bgpPeerFind(R2_f)->config.defaultOriginate, 1);
    EXPECT_TRUE(Has(Run("disable bgp peer=all"), OK_f));
    EXPECT_TRUE(Has(Run("disable bgp peer=all"), "BGP Peers are already disabled"));
}

TEST_F(bgpCmdTest, TemplatesChangeOnlyWithoutEnabledMembersAndLeaveThemACopy)
{
    ASSERT_TRUE(Has(Run("add bgp peertemplate=3 holdtime=60 keepalive=20"), OK_f));
    ASSERT_TRUE(Has(Run("add bgp peer=198.18.1.2 remoteas=65002 policytemplate=3"), OK_f));
    bgpPeerT *peer = bgpPeerFind(R1_f);
    EXPECT_EQ(peer->config.policy, bgpPeerTemplateGet(3));
    ASSERT_TRUE(Has(Run("enable bgp peer=198.18.1.2"), OK_f));
    EXPECT_TRUE(Has(Run("set bgp peertemplate=3 holdtime=30"), "BGP Peer must be disabled first"));
    ASSERT_TRUE(Has(Run("disable bgp peer=198.18.1.2"), OK_f));
    EXPECT_TRUE(Has(Run("set bgp peertemplate=3 holdtime=30"), OK_f));
    EXPECT_EQ(peer->config.policy->holdTime, 30u);
    EXPECT_EQ(peer->config.policy->keepAlive, 20u);
    EXPECT_TRUE(Has(Run("delete bgp peertemplate=all"), OK_f));
    EXPECT_EQ(bgpPeerTemplateGet(3), nullptr);
    EXPECT_EQ(peer->config.templateNumber, 0u);
    EXPECT_EQ(peer->config.policy->holdTime, 30u) << "the member keeps the template's policy";
    EXPECT_TRUE(Has(Run("set bgp peer=198.18.1.2 holdtime=45"), OK_f)) << "its own policy now";
}

TEST_F(bgpCmdTest, RefusedDebugOptionsAreListedInTheirOrder)
{
    ASSERT_TRUE(Has(Run("add bgp peer=198.18.1.2 remoteas=65002"), OK_f));
    ASSERT_TRUE(Has(Run("enable bgp debug=rib,msg,state peer=198.18.1.2"), OK_f));
    EXPECT_TRUE(Has(Run("enable bgp debug=damping,rib,msg peer=198.18.1.2"),
                    "Debug option \"MSG, RIB\" already enabled"));
    EXPECT_TRUE(Has(Run("disable bgp debug=damping,trace peer=198.18.1.2"),
                    "Debug option \"TRACE, DAMPING\" was not enabled"));
    EXPECT_TRUE(Has(Run("disable bgp debug peer=198.18.1.2"), OK_f)) << "no value: ALL, never refused";
    EXPECT_EQ(bgpPeerFind(R1_f)->config.debugOptions, 0u);
}

TEST_F(bgpCmdTest, TheDebugDisplayBreaksBeforeSelectionOnlyPastThirtyFiveCharacters)
{
    ASSERT_TRUE(Has(Run("add bgp peer=198.18.1.2 remoteas=65002"), OK_f));
    ASSERT_TRUE(Has(Run("add bgp peer=198.18.1.3 remoteas=65003"), OK_f));
    EXPECT_EQ(bgpDebugShow(16), 0u) << "nothing on: nothing printed";
    cmdDriverCollect();
    Run("enable bgp debug=msg,state,update_all,rib,damping,selection peer=198.18.1.2");
    Run("enable bgp debug=msg,selection peer=198.18.1.3");
    EXPECT_EQ(bgpDebugShow(16), 1u);
    const std::string shown = cmdDriverCollect().text();
    const std::string broken = "198.18.1.2   msg state update update_all rib damping \r\n" + std::string(22, ' ');
    EXPECT_TRUE(Has(shown, broken + "selection ")) << shown;
    EXPECT_TRUE(Has(shown, "198.18.1.3   msg selection \r\n")) << shown;
    EXPECT_TRUE(Has(shown, "    Peer              BGP Debug Options\r\n")) << shown;
}

}  // namespace

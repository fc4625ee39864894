// BGP peers and templates: the tables and the sorted peer list, creation
// and its limits, templates shared and given up, the FSM events of enable,
// disable and reset, roles and the client flag, and a destroyed peer
// leaving nothing behind.
#include <gtest/gtest.h>

#include <cstring>

#include "bgp_unit.h"
#include "ipg.h"

namespace {

constexpr uint32_t R1_f = ipgAddr(198, 18, 1, 2);
constexpr uint32_t R2_f = ipgAddr(198, 18, 2, 2);
constexpr uint32_t R3_f = ipgAddr(198, 18, 3, 2);

TEST_F(bgpTest, PeerListIsInAddressOrderAndIndexIsLowestFreeSlot)
{
    bgpPeerT *c = Peer(R3_f, 65003);
    bgpPeerT *a = Peer(R1_f, 65002);
    bgpPeerT *b = Peer(R2_f, 65002);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(c->index, 0);
    EXPECT_EQ(a->index, 1);
    EXPECT_EQ(b->index, 2);
    std::vector<uint32_t> order;
    utlListIterT iterator;
    utlListIterInit(&iterator, bgpGlobal_g.peerList);
    while (uintptr_t item = utlListIterNext(&iterator))
        order.push_back(reinterpret_cast<bgpPeerT *>(item)->config.address);
    EXPECT_EQ(order, (std::vector<uint32_t>{R1_f, R2_f, R3_f}));

    bgpPeerDestroy(a);
    EXPECT_EQ(bgpPeerFind(R1_f), nullptr);
    bgpPeerT *d = Peer(ipgAddr(10, 0, 0, 1), 65004);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->index, 1) << "the freed slot is the lowest";
    EXPECT_EQ(b->index, 2) << "an index never changes";
}

TEST_F(bgpTest, SixtyFourPeersAndNoMoreNoDuplicates)
{
    for (uint32_t i = 0; i < BGP_PEER_MAX; ++i)
        ASSERT_NE(Peer(ipgAddr(10, 0, 1, i + 1), 65002), nullptr) << i;
    config_.address = ipgAddr(10, 0, 2, 1);
    EXPECT_EQ(bgpPeerCreate(&config_), 1u);
    config_.address = ipgAddr(10, 0, 1, 5);
    EXPECT_EQ(bgpPeerCreate(&config_), 2u);
    uint32_t configured = 0;
    uint32_t established = 9;
    bgpPeerCountsGet(&configured, &established);
    EXPECT_EQ(configured, 64u);
    EXPECT_EQ(established, 0u);
}

TEST_F(bgpTest, NewPeerStartsDisabledIdleWithRouteRefreshAndItsTimers)
{
    policy_.connectRetry = 1;
    std::strcpy(config_.password, "bgpsecret");
    bgpPeerT *peer = Peer(R1_f, 65002);
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->config.enabled, 0);
    EXPECT_EQ(peer->state, BGP_STATE_IDLE);
    EXPECT_EQ(peer->active.connectionType, BGP_CONN_ACTIVE);
    EXPECT_EQ(peer->passive.connectionType, BGP_CONN_PASSIVE);
    EXPECT_EQ(peer->active.peer, peer);
    EXPECT_EQ(peer->passive.peer, peer);
    EXPECT_EQ(peer->active.connectRetryTimer.timeout, 10u);
    EXPECT_EQ(peer->active.holdTimer.argument, reinterpret_cast<uintptr_t>(&peer->active));
    EXPECT_EQ(peer->restartTimer.argument, reinterpret_cast<uintptr_t>(peer));
    EXPECT_NE(peer->config.policy, &policy_) << "the peer holds a copy of the command's policy";
    EXPECT_EQ(peer->config.policy->connectRetry, 1u);
    EXPECT_STREQ(peer->config.password, "bgpsecret");
    EXPECT_EQ(bgpPeerRouteRefreshCapable(R1_f), 1u);
    EXPECT_EQ(bgpPeerRouteRefreshCapable(R2_f), 0u);
    EXPECT_TRUE(Events().empty()) << "creation queues nothing";
}

TEST_F(bgpTest, TemplatesAreSharedByMembersAndCopiedWhenGivenUp)
{
    for (uint32_t n = 0; n <= 31; ++n)
        EXPECT_EQ(bgpPeerTemplateGet(n), nullptr) << n;
    bgpPeerPolicyT templ;
    bgpPeerPolicyDefaults(&templ)->holdTime = 30;
    ASSERT_EQ(bgpPeerTemplateCreate(&templ, 30), 1u);
    EXPECT_EQ(bgpPeerTemplateCreate(&templ, 30), 0u);
    EXPECT_EQ(bgpPeerTemplateModify(&templ, 7), 0u);
    config_.templateNumber = 0;
    EXPECT_EQ(Peer(R3_f, 65002, 7), nullptr) << "a peer needs an existing template";

    bgpPeerT *a = Peer(R1_f, 65002, 30);
    bgpPeerT *b = Peer(R2_f, 65002, 30);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->config.policy, bgpPeerTemplateGet(30));
    templ.holdTime = 60;
    ASSERT_EQ(bgpPeerTemplateModify(&templ, 30), 1u);
    EXPECT_EQ(b->config.policy->holdTime, 60u) << "members see a changed template at once";

    // Leaving the template keeps its settings, not those of the command.
    policy_.holdTime = 240;
    config_.address = R1_f;
    config_.templateNumber = 0;
    ASSERT_EQ(bgpPeerModify(&config_), 1u);
    EXPECT_NE(a->config.policy, bgpPeerTemplateGet(30));
    EXPECT_EQ(a->config.policy->holdTime, 60u);
    EXPECT_EQ(utlListCountGet(bgpTemplateMembers_g[30]), 1u);

    bgpPeerTemplateDelete(BGP_TEMPLATE_ALL);
    EXPECT_EQ(bgpPeerTemplateGet(30), nullptr);
    EXPECT_EQ(b->config.templateNumber, 0u);
    EXPECT_EQ(b->config.policy->holdTime, 60u) << "a member of a deleted template keeps a private copy";
    EXPECT_EQ(utlListCountGet(bgpTemplateMembers_g[30]), 0u);

    config_.address = R3_f;
    EXPECT_EQ(bgpPeerModify(&config_), 0u) << "no such peer";
}

TEST_F(bgpTest, EnableDisableAndResetQueueTheirEvents)
{
    bgpPeerT *peer = Peer(R1_f, 65002);
    ASSERT_NE(peer, nullptr);
    bgpPeerReset(peer);
    bgpPeerDisable(peer);
    EXPECT_TRUE(Events().empty()) << "a disabled peer is neither reset nor disabled";

    bgpPeerEnable(peer);
    bgpPeerEnable(peer);
    EXPECT_EQ(Events(), (std::vector<bgpEventT>{{&peer->active, BGP_EV_START}, {&peer->passive, BGP_EV_START}}));
    EXPECT_NE(bgpWork_g & BGP_WORK_FSM_EVENT, 0u);
    EXPECT_EQ(bgpGlobal_g.enabledPeerCount, 1u);
    EXPECT_EQ(bgpGlobal_g.inUse, 1u);
    EXPECT_EQ(bgpPeerTemplateInUseByEnabledPeer(1), 0u);

    bgpPeerReset(peer);
    EXPECT_EQ(Events(), (std::vector<bgpEventT>{{&peer->active, BGP_EV_STOP},
                                                {&peer->passive, BGP_EV_STOP},
                                                {&peer->active, BGP_EV_START},
                                                {&peer->passive, BGP_EV_START}}));

    utlTimerTimeoutSet(&peer->restartTimer, 600);
    utlTimerStart(&peer->restartTimer);
    bgpPeerDisable(peer);
    EXPECT_EQ(Events(), (std::vector<bgpEventT>{{&peer->active, BGP_EV_STOP}, {&peer->passive, BGP_EV_STOP}}));
    EXPECT_EQ(utlTimerIsRunning(&peer->restartTimer), 0u);
    EXPECT_EQ(bgpGlobal_g.enabledPeerCount, 0u);

    ASSERT_NE(Peer(R2_f, 65003), nullptr);
    EXPECT_EQ(bgpPeerEnableAll(), 2u);
    EXPECT_EQ(Events().size(), 4u);
    EXPECT_EQ(bgpPeerResetAll(), 2u);
    EXPECT_EQ(Events().size(), 8u);
}

TEST_F(bgpTest, PeerTypeRoleAndClientFlagFollowTheLocalAs)
{
    policy_.client = 1;
    bgpPeerT *internal = Peer(R1_f, 65001);
    bgpPeerT *external = Peer(R2_f, 65002);
    bgpPeerT *confed = Peer(R3_f, 65010);
    ASSERT_TRUE(internal && external && confed);
    EXPECT_STREQ(bgpPeerRoleName(internal), "Disabled");
    utlListAdd(bgpGlobal_g.confedPeers, 65010);
    bgpPeerEnableAll();
    EXPECT_EQ(internal->peerType, BGP_PEER_TYPE_INTERNAL);
    EXPECT_EQ(external->peerType, BGP_PEER_TYPE_EXTERNAL);
    EXPECT_EQ(confed->peerType, BGP_PEER_TYPE_CONFED);
    EXPECT_STREQ(bgpPeerRoleName(internal), "Client");
    EXPECT_STREQ(bgpPeerRoleName(external), "eBGP Peer");
    EXPECT_STREQ(bgpPeerRoleName(confed), "Confed Peer");

    ipGlobal_g.autonomousSystem = 65002;
    bgpPeerClientFlagsCheck();
    EXPECT_EQ(internal->config.policy->client, 0) << "a peer that became external loses its client flag";
    EXPECT_EQ(external->config.policy->client, 1);
    EXPECT_STREQ(bgpPeerRoleName(external), "Client") << "a former external peer in the local AS";
    external->config.policy->client = 0;
    EXPECT_STREQ(bgpPeerRoleName(external), "Non-Client");
    utlListFindRemove(bgpGlobal_g.confedPeers, 65010);
}

TEST_F(bgpTest, RouteMapAndFilterUsersAreFoundLowestAddressFirst)
{
    std::strcpy(policy_.outRouteMap, "EXPORT");
    std::strcpy(policy_.inFilterName, "10");
    policy_.inFilterType = BGP_FILTER_IP;
    ASSERT_NE(Peer(R3_f, 65002), nullptr);
    ASSERT_NE(Peer(R2_f, 65002), nullptr);
    EXPECT_EQ(bgpRouteMapInUse("EXPORT"), R2_f);
    EXPECT_EQ(bgpRouteMapInUse("IMPORT"), 0u);
    EXPECT_EQ(bgpRouteMapInUse(""), 0u);
    EXPECT_EQ(bgpFilterInUse(10), R2_f);
    EXPECT_EQ(bgpFilterInUse(1), 0u);
}

// Events queued by a disable must not outlive the peer that a DELETE
// destroys right after it, nor may its timers run on or the send list
// keep it.
TEST_F(bgpTest, DestroyedPeerLeavesNoEventTimerOrRecord)
{
    const uint32_t peersInUse = utlFreeListInUseGet(&bgpPeerFree_g);
    const uint32_t policiesInUse = utlFreeListInUseGet(&bgpPolicyFree_g);
    bgpPeerT *keep = Peer(R2_f, 65002);
    bgpPeerT *peer = Peer(R1_f, 65002);
    ASSERT_TRUE(keep && peer);
    bgpPeerEnable(keep);
    bgpPeerEnable(peer);
    utlTimerStart(&peer->active.holdTimer);
    peer->connInUse = &peer->active;
    peer->updateFlags = BGP_UPDATE_PENDING;
    bgpPeerSendUpdateEnqueue(peer);
    bgpPeerDisable(peer);
    bgpPeerDestroy(peer);
    EXPECT_EQ(Events(), (std::vector<bgpEventT>{{&keep->active, BGP_EV_START}, {&keep->passive, BGP_EV_START}}));
    EXPECT_EQ(bgpGlobal_g.sendList.next, &bgpGlobal_g.sendList) << "off the send list";
    bgpPeerDisable(keep);
    bgpPeerDestroy(keep);
    EXPECT_EQ(utlFreeListInUseGet(&bgpPeerFree_g), peersInUse);
    EXPECT_EQ(utlFreeListInUseGet(&bgpPolicyFree_g), policiesInUse);
}

TEST_F(bgpTest, RestartTimerStartsBothConnectionsOnlyFromIdle)
{
    bgpPeerT *peer = Peer(R1_f, 65002);
    ASSERT_NE(peer, nullptr);
    peer->active.state = BGP_STATE_ACTIVE;
    bgpPeerRestartTimeOut(reinterpret_cast<uintptr_t>(peer));
    EXPECT_TRUE(Events().empty());
    peer->active.state = BGP_STATE_IDLE;
    bgpPeerRestartTimeOut(reinterpret_cast<uintptr_t>(peer));
    EXPECT_EQ(Events(), (std::vector<bgpEventT>{{&peer->active, BGP_EV_START}, {&peer->passive, BGP_EV_START}}));
}

}  // namespace

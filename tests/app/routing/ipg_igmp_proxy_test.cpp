// The IGMP proxy and static groups over the IP module on a virtual clock:
// reports sent upstream for the groups learnt downstream, answered queries,
// the leave of the last downstream group, the roles and their refusals,
// static groups and their refreshes to the routing protocols.
#include "ipg_igmp_fixture.h"
#include "ipgigmpint.h"

namespace {

constexpr uint32_t GROUP_f = ipgAddr(239, 1, 1, 1);

class ipgIgmpProxyTest : public ipgIgmpTest {
protected:
    void SetUp() override
    {
        ipgIgmpTest::SetUp();
        Run("enable ip igmp");
        vlan1_ = IgmpVlan(1);
        vlan2_ = IgmpVlan(2);
        Sent();
    }
    // The messages sent on an interface.
    static std::vector<igmpSentT> SentOn(const ipIntT *ipInt)
    {
        std::vector<igmpSentT> on;
        for (const igmpSentT &sent : Sent())
            if (sent.ipIntIndex == ipInt->index && sent.type != IGMP_TYPE_QUERY)
                on.push_back(sent);
        return on;
    }
    ipIntT *vlan1_ = nullptr;
    ipIntT *vlan2_ = nullptr;
};

TEST_F(ipgIgmpProxyTest, DownstreamGroupsAreReportedUpstreamOnceAndAgainAfterEachQuery)
{
    ASSERT_EQ(igmpProxySet(vlan1_, 0, IGMP_PROXY_DOWNSTREAM), 1u);
    EXPECT_EQ(igmpProxyActive(), 0u) << "no upstream yet";
    ASSERT_EQ(igmpProxySet(vlan2_, 0, IGMP_PROXY_UPSTREAM), 1u);
    EXPECT_EQ(igmpProxyActive(), 1u);
    Sent();
    Report(vlan1_, GROUP_f, Host(vlan1_, 20));
    std::vector<igmpSentT> up = SentOn(vlan2_);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].type, IGMP_TYPE_V2_REPORT);
    EXPECT_EQ(up[0].group, GROUP_f);
    EXPECT_EQ(up[0].destination, GROUP_f);
    EXPECT_EQ(up[0].source, vlan2_->primary->address);
    EXPECT_NE(igmpProxyGroupFind(GROUP_f), nullptr);

    Report(vlan1_, GROUP_f, Host(vlan1_, 21));
    Seconds(30);
    EXPECT_TRUE(SentOn(vlan2_).empty()) << "nothing more until a query";
    // A general query on the upstream with a 5 s maximum response.
    Query(vlan2_, 0, ipgAddr(198, 18, 2, 0), 50);
    uint32_t reports = 0;
    for (uint32_t second = 0; second < 6; ++second) {
        Seconds(1);
        reports += static_cast<uint32_t>(SentOn(vlan2_).size());
    }
    EXPECT_EQ(reports, 1u) << "one report within the maximum response time";
    Seconds(20);
    EXPECT_TRUE(SentOn(vlan2_).empty());

    // The last downstream holder lets the group expire: a leave upstream.
    Seconds(300);
    up = SentOn(vlan2_);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].type, IGMP_TYPE_LEAVE);
    EXPECT_EQ(up[0].group, GROUP_f);
    EXPECT_EQ(up[0].destination, IGMP_ALL_ROUTERS);
    EXPECT_EQ(igmpProxyGroupFind(GROUP_f), nullptr);
}

TEST_F(ipgIgmpProxyTest, LinkLocalReportsMakeNoGlobalGroupAndGroupsBeforeTheUpstreamWait)
{
    igmpProxySet(vlan1_, 0, IGMP_PROXY_DOWNSTREAM);
    Report(vlan1_, GROUP_f, Host(vlan1_, 20));
    EXPECT_EQ(igmpProxyGroupFind(GROUP_f), nullptr) << "inactive proxy: no global group";
    igmpProxySet(vlan2_, 0, IGMP_PROXY_UPSTREAM);
    Report(vlan1_, ipgAddr(224, 0, 0, 9), Host(vlan1_, 20));
    EXPECT_EQ(igmpProxyGroupFind(ipgAddr(224, 0, 0, 9)), nullptr);
    Sent();
    Report(vlan1_, GROUP_f, Host(vlan1_, 20));
    EXPECT_NE(igmpProxyGroupFind(GROUP_f), nullptr) << "the next refresh joins it";
    EXPECT_EQ(SentOn(vlan2_).size(), 1u);
}

TEST_F(ipgIgmpProxyTest, RolesAndTheirRefusalsByCommand)
{
    ipIntT *vlan3 = IgmpVlan(3);
    // A change taken shows the interface table; a refusal its message.
    const struct {
        const char *line;
        const char *answer;
    } lines[] = {
        {"set ip interface=vlan2 igmpproxy=upstream", "198.18.2.1"},
        {"set ip interface=vlan3 igmpproxy=upstream", "Can only have one upstream interface"},
        {"set ip interface=vlan2 igmpproxy=upstream", "IGMPPROXY already Upstream"},
        {"set ip interface=vlan1 igmpproxy=downstream", "198.18.1.1"},
    };
    for (const auto &one : lines) {
        const std::string answer = Run(one.line);
        EXPECT_NE(answer.find(one.answer), std::string::npos) << one.line << "\n" << answer;
    }
    EXPECT_EQ(vlan2_->igmpProxy, IGMP_PROXY_UPSTREAM);
    EXPECT_EQ(vlan3->igmpProxy, IGMP_PROXY_OFF);
    EXPECT_NE(Run("show ip igmp interface=vlan1").find("IGMP Proxy ......................... Downstream\r\n"),
              std::string::npos);
}

// Straight from upstream to downstream: the interface leaves the upstream
// place, so another may take it, and it is downstream only once.
TEST_F(ipgIgmpProxyTest, ADirectChangeOfRoleLeavesTheOldPlaceFirst)
{
    ipIntT *vlan3 = IgmpVlan(3);
    ASSERT_EQ(igmpProxySet(vlan2_, 0, IGMP_PROXY_UPSTREAM), 1u);
    ASSERT_EQ(igmpProxySet(vlan2_, 0, IGMP_PROXY_DOWNSTREAM), 1u);
    EXPECT_EQ(igmpState_g.proxy.upstream, 0u);
    EXPECT_EQ(igmpProxySet(vlan3, 0, IGMP_PROXY_UPSTREAM), 1u) << "the upstream place is free";
    ASSERT_EQ(igmpProxySet(vlan2_, 0, IGMP_PROXY_UPSTREAM), 0u);
    ASSERT_EQ(igmpProxySet(vlan3, 0, IGMP_PROXY_DOWNSTREAM), 1u);
    ASSERT_EQ(igmpProxySet(vlan3, 0, IGMP_PROXY_UPSTREAM), 1u);
    EXPECT_EQ(igmpState_g.proxy.downstreamCount, 1u) << "vlan3 is not downstream as well";
    EXPECT_EQ(igmpState_g.proxy.downstream[0], vlan2_->index);
    EXPECT_EQ(vlan3->igmp->querier, 0u);
    EXPECT_EQ(vlan2_->igmp->querier, 1u);
}

TEST_F(ipgIgmpProxyTest, DeletingAnInterfaceTakesItOutOfTheProxy)
{
    ipIntT *vlan3 = IgmpVlan(3);
    igmpProxySet(vlan1_, 0, IGMP_PROXY_DOWNSTREAM);
    igmpProxySet(vlan3, 0, IGMP_PROXY_DOWNSTREAM);
    igmpProxySet(vlan2_, 0, IGMP_PROXY_UPSTREAM);
    Report(vlan1_, GROUP_f, Host(vlan1_, 20));
    Report(vlan3, GROUP_f, Host(vlan3, 20));
    Sent();
    igmpInterfaceDelete(vlan1_);
    EXPECT_TRUE(SentOn(vlan2_).empty()) << "vlan3 still holds the group";
    igmpInterfaceDelete(vlan3);
    const std::vector<igmpSentT> up = SentOn(vlan2_);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].type, IGMP_TYPE_LEAVE);
    EXPECT_EQ(igmpProxyActive(), 0u);
    igmpInterfaceCreate(vlan1_);
    igmpInterfaceCreate(vlan3);
}

TEST_F(ipgIgmpProxyTest, AStaticGroupOnAllMemberPortsIsInfiniteAndToldAtOnceAndEveryMinute)
{
    ASSERT_FALSE(vlans_.empty());
    vlanRecordT *vlan = vlans_[0];
    switchPortMapAddPort(&vlan->untaggedPorts, 3);
    switchPortMapAddPort(&vlan->untaggedPorts, 4);
    const std::string made = Run("create ip igmp destination=239.1.1.1 interface=vlan1");
    ASSERT_NE(made.find("Operation successful"), std::string::npos) << made;
    const igmpGroupT *group = igmpGroupFind(vlan1_->igmp, GROUP_f);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->remaining, IGMP_TIME_INFINITE);
    EXPECT_NE(group->flags & IGMP_GROUP_ALL_PORTS, 0u);
    const igmpNotifiedT told{vlan1_->index, 3, IGMP_NOTIFY_ADD, GROUP_f, 0};
    EXPECT_EQ(Notified(), (std::vector<igmpNotifiedT>{told})) << "at once, with the first member port";
    // The refresh timer starts with the first static group: 15 s, then every 60 s.
    Seconds(15);
    EXPECT_EQ(Notified(), (std::vector<igmpNotifiedT>{told}));
    Seconds(60);
    EXPECT_EQ(Notified(), (std::vector<igmpNotifiedT>{told}));
    EXPECT_NE(Run("show ip igmp interface=vlan1").find(
                  "  Group. 239.1.1.1          Static association           Refresh time Infinity\r\n"),
              std::string::npos);
    const std::vector<std::string> lines =
        ipgConfigLines(40, [](const std::string &line) { return line.find("create ip igmp") == 0; });
    EXPECT_EQ(lines, (std::vector<std::string>{"create ip igmp destination=239.1.1.1 interface=vlan1 port="}));
}

TEST_F(ipgIgmpProxyTest, AStaticGroupOnAPortIsToldOnEveryRefresh)
{
    switchPortMapT ports{};
    switchPortMapAddPort(&ports, 2);
    ASSERT_EQ(igmpStaticCreate(vlan1_->ifId, GROUP_f, &ports), 1u);
    igmpStaticApply(vlan1_->index, vlan1_->ifId, 0, &ports, GROUP_f);
    const std::vector<igmpNotifiedT> added = Notified();
    ASSERT_EQ(added.size(), 1u) << "the new group on port 2";
    EXPECT_EQ(added[0], (igmpNotifiedT{vlan1_->index, 2, IGMP_NOTIFY_ADD, GROUP_f, 0}));
    const igmpNotifiedT refresh{vlan1_->index, 2, IGMP_NOTIFY_ADD, GROUP_f, 0};
    // The refresh timer runs from the group's creation: 15 s, then 60 s.
    Seconds(15);
    EXPECT_EQ(Notified(), (std::vector<igmpNotifiedT>{refresh}));
    Seconds(59);
    EXPECT_TRUE(Notified().empty());
    Seconds(1);
    EXPECT_EQ(Notified(), (std::vector<igmpNotifiedT>{refresh}));

    // A periodic request: after 5 s, then every 60 s.
    igmpStaticRefreshNow(1);
    Seconds(5);
    EXPECT_EQ(Notified().size(), 1u);
    Seconds(60);
    EXPECT_EQ(Notified().size(), 1u);
    // A single request: once after 5 s, then nothing.
    igmpStaticRefreshNow(0);
    Seconds(5);
    EXPECT_EQ(Notified().size(), 1u);
    Seconds(120);
    EXPECT_TRUE(Notified().empty());
}

TEST_F(ipgIgmpProxyTest, DestroyingAStaticAssociationEndsItsGroup)
{
    ASSERT_NE(Run("create ip igmp destination=239.1.1.1 interface=vlan1").find("successful"), std::string::npos);
    ASSERT_NE(igmpGroupFind(vlan1_->igmp, GROUP_f), nullptr);
    ASSERT_NE(Run("destroy ip igmp destination=239.1.1.1 interface=vlan1").find("successful"), std::string::npos);
    Seconds(3);
    EXPECT_EQ(igmpGroupFind(vlan1_->igmp, GROUP_f), nullptr);
    EXPECT_EQ(igmpStaticFind(vlan1_->ifId, GROUP_f, IGMP_FILTER_NONE), nullptr);
    EXPECT_EQ(utlTimerIsRunning(&igmpState_g.refreshTimer), 0u) << "no association left";
}

}  // namespace

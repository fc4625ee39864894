// IGMP's router side over the IP module on a virtual clock: the settings
// and the membership timeout, querier election, the counters each kind of
// message changes, reports and the notify callbacks, leaves with their
// group-specific queries, static groups, the proxy upstream's refusals,
// the general query schedule and the groups told as gone when IGMP stops.
#include <cstring>
#include <regex>

#include "ipg_igmp_fixture.h"
#include "if_table.h"
#include "ipgigmpint.h"
#include "snmp_trap.h"
#include "vlan.h"

namespace {

constexpr uint32_t GROUP_f = ipgAddr(225, 1, 1, 1);

class ipgIgmpRouterTest : public ipgIgmpTest {
protected:
    void SetUp() override
    {
        ipgIgmpTest::SetUp();
        Run("enable ip igmp");
        vlan1_ = IgmpVlan(1);
        Sent();
    }
    igmpGroupT *Group(uint32_t group) const { return igmpGroupFind(vlan1_->igmp, group); }
    ipIntT *vlan1_ = nullptr;
};

TEST_F(ipgIgmpRouterTest, TheMembershipTimeoutFollowsRobustnessWhileTimeoutIsDerived)
{
    EXPECT_EQ(igmpMembershipTimeoutGet(), 260u);
    Run("set ip igmp robustness=3");
    EXPECT_EQ(igmpMembershipTimeoutGet(), 385u) << "3 x 125 + 100 / 10";
    EXPECT_EQ(igmpSettings_g.lastMemberQueryCount, 3u) << "ROBUSTNESS also sets the count";
    Run("set ip igmp lmqc=4");
    EXPECT_EQ(igmpSettings_g.robustness, 4u) << "LMQC also sets robustness";
    Run("set ip igmp timeout=100");
    EXPECT_EQ(igmpMembershipTimeoutGet(), 100u) << "any other TIMEOUT is used as it is";
    Run("set ip igmp timeout=260");
    EXPECT_EQ(igmpMembershipTimeoutGet(), 510u);
    const std::string refused = Run("set ip igmp robustness=6");
    EXPECT_NE(refused.find("5"), std::string::npos) << refused;
    EXPECT_EQ(igmpSettings_g.robustness, 4u);
    Run("set ip igmp lmqi=0");
    EXPECT_EQ(igmpSettings_g.lastMemberQueryInterval, 10u);
}

TEST_F(ipgIgmpRouterTest, OnlyAQueryFromALowerAddressTakesTheQuerierRole)
{
    ASSERT_EQ(vlan1_->igmp->querier, 1u);
    Query(vlan1_, 0, vlan1_->primary->address);
    Query(vlan1_, 0, Host(vlan1_, 9));
    EXPECT_EQ(vlan1_->igmp->querier, 1u) << "equal and higher sources change nothing";
    Query(vlan1_, 0, ipgAddr(198, 18, 1, 0));
    EXPECT_EQ(vlan1_->igmp->querier, 0u);
    EXPECT_EQ(utlTimerRemainingGet(&vlan1_->igmp->otherQuerierTimer), 255u) << "2 x 125 + 100 / 20";
    EXPECT_NE(Run("show ip igmp").find("Other Querier timeout .............. 255 secs\r\n"), std::string::npos);
    EXPECT_EQ(Run("show ip igmp").find("vlan1(DR)"), std::string::npos);
    // No other query: the router takes the role back and queries.
    Seconds(255);
    EXPECT_EQ(vlan1_->igmp->querier, 1u);
    bool queried = false;
    for (const igmpSentT &sent : Sent())
        queried |= sent.type == IGMP_TYPE_QUERY && sent.destination == IGMP_ALL_SYSTEMS;
    EXPECT_TRUE(queried);
}

// An interface made while IGMP runs, IGMP not enabled on it, is querier as
// one that stood when IGMP was enabled is, and shows so. Its link coming up
// sends no query there: IGMP does not serve it. One where IGMP runs sends
// its general query as it comes up.
TEST_F(ipgIgmpRouterTest, AnInterfaceMadeWhileIgmpRunsStartsAsQuerier)
{
    vlanKeyT key{};
    std::snprintf(key.name, sizeof key.name, "v2");
    key.vid = 2;
    int32_t status = 1;
    vlanRecordT *vlan = vlanCreate(&key, 1, VLAN_TYPE_PORT, &status);
    ASSERT_NE(vlan, nullptr);
    vlanListAdd(vlan);
    vlans_.push_back(vlan);
    const ipIntT *vlan2 = VlanNetwork(2, ipgAddr(198, 18, 2, 1), 0xFFFFFF00)->ipInt;
    ASSERT_NE(vlan2->igmp, nullptr);
    EXPECT_EQ(vlan2->igmpConfigured, 0u);
    EXPECT_EQ(vlan2->igmp->querier, 1u);
    const std::string shown = Run("show ip igmp");
    EXPECT_NE(shown.find("vlan2(DR)"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Other Querier timeout"), std::string::npos) << shown;
    for (const ipIntT *served : {vlan2, static_cast<const ipIntT *>(vlan1_)}) {
        ipIntT *ipInt = ipIntGet(served->index);
        ipIntStateChange(ipInt, IP_INT_EVENT_DOWN, 0);
        Sent();
        ipIntStateChange(ipInt, IP_INT_EVENT_UP, 0);
        uint32_t queries = 0;
        for (const igmpSentT &sent : Sent())
            queries += sent.type == IGMP_TYPE_QUERY && sent.ipIntIndex == served->index ? 1 : 0;
        EXPECT_EQ(queries, served == vlan1_ ? 1u : 0u) << served->index;
    }
}

// The checks of every received message: which counters it moves.
TEST_F(ipgIgmpRouterTest, EachMessageMovesItsCounters)
{
    using C = igmpCountersT;
    const uint32_t host = Host(vlan1_, 20);
    const struct {
        const char *name;
        igmpMessageT message;
        std::vector<uint32_t C::*> counters;
    } cases[] = {
        {"v2 report", {IGMP_TYPE_V2_REPORT, 0, GROUP_f, host, GROUP_f}, {&C::inV2Report, &C::inTotal}},
        {"v1 report", {IGMP_TYPE_V1_REPORT, 0, GROUP_f, host, GROUP_f}, {&C::inV1Report, &C::inTotal}},
        {"router-alert report", {IGMP_TYPE_V2_REPORT, 0, GROUP_f, host, GROUP_f, 8, false, true},
         {&C::inV2Report, &C::inTotal}},
        {"report to 224.0.0.1", {IGMP_TYPE_V2_REPORT, 0, GROUP_f, host, IGMP_ALL_SYSTEMS}, {&C::badDest, &C::badTotal}},
        {"leave to 224.0.0.1", {IGMP_TYPE_LEAVE, 0, GROUP_f, host, IGMP_ALL_SYSTEMS}, {&C::badDest, &C::badTotal}},
        {"7 bytes", {IGMP_TYPE_V2_REPORT, 0, GROUP_f, host, GROUP_f, 7}, {&C::badLength, &C::badTotal}},
        {"bad checksum", {IGMP_TYPE_V2_REPORT, 0, GROUP_f, host, GROUP_f, 8, true}, {&C::badChecksum, &C::badTotal}},
        {"type 0x10", {0x10, 0, GROUP_f, host, GROUP_f}, {&C::badType, &C::badTotal}},
        {"type 0x20", {0x20, 0, GROUP_f, host, GROUP_f}, {&C::badType, &C::badTotal}},
        {"v3 report", {0x22, 0, GROUP_f, host, GROUP_f}, {&C::badType, &C::badTotal}},
        {"DVMRP, no handler", {IGMP_TYPE_DVMRP, 0, 0, host, IGMP_DVMRP_ROUTERS}, {&C::badNoReceiver, &C::badTotal}},
        {"general query to a group", {IGMP_TYPE_QUERY, 100, 0, host, GROUP_f}, {&C::badQuery, &C::badTotal}},
        {"query for a unicast group", {IGMP_TYPE_QUERY, 100, host, host, IGMP_ALL_SYSTEMS}, {&C::badQuery, &C::badTotal}},
        {"report of a unicast group", {IGMP_TYPE_V2_REPORT, 0, host, host, host}, {&C::badV2Report, &C::badTotal}},
        {"general query", {IGMP_TYPE_QUERY, 100, 0, Host(vlan1_, 30), IGMP_ALL_SYSTEMS}, {&C::inQuery, &C::inTotal}},
        // The leave of a held group: its group-specific query goes out at once.
        {"leave", {IGMP_TYPE_LEAVE, 0, GROUP_f, host, IGMP_ALL_ROUTERS},
         {&C::inLeave, &C::inTotal, &C::outQuery, &C::outTotal}},
    };
    for (const auto &one : cases) {
        const C before = vlan1_->igmp->counters;
        Receive(vlan1_, one.message);
        const C after = vlan1_->igmp->counters;
        C expected = before;
        for (uint32_t C::*counter : one.counters)
            ++(expected.*counter);
        EXPECT_EQ(std::memcmp(&after, &expected, sizeof after), 0) << one.name;
    }
}

TEST_F(ipgIgmpRouterTest, ReportsOfLinkLocalGroupsAreCountedAndRoutableOnesToldToTheProtocols)
{
    const uint32_t host = Host(vlan1_, 20);
    for (uint32_t group : {ipgAddr(224, 0, 0, 5), ipgAddr(224, 0, 0, 100)}) {
        const uint32_t before = vlan1_->igmp->counters.inV2Report;
        Report(vlan1_, group, host);
        EXPECT_EQ(vlan1_->igmp->counters.inV2Report, before + 1);
        EXPECT_EQ(Group(group), nullptr);
    }
    EXPECT_TRUE(Notified().empty());
    Report(vlan1_, GROUP_f, host, 5);
    ASSERT_NE(Group(GROUP_f), nullptr);
    EXPECT_EQ(Group(GROUP_f)->remaining, 260u);
    EXPECT_EQ(Group(GROUP_f)->lastReporter, host);
    const uint32_t index = vlan1_->index;
    EXPECT_EQ(Notified(), (std::vector<igmpNotifiedT>{{index, 5, IGMP_NOTIFY_ADD, GROUP_f, host},
                                                     {index, 5, IGMP_NOTIFY_REPORT, GROUP_f, host}}));
    Report(vlan1_, GROUP_f, host, 5);
    EXPECT_EQ(Notified(), (std::vector<igmpNotifiedT>{{index, 5, IGMP_NOTIFY_REPORT, GROUP_f, host}}))
        << "a known group: a report only";
    const std::string shown = Run("show ip igmp interface=vlan1");
    EXPECT_NE(shown.find("  Group. 225.1.1.1          Last Adv. 198.18.1.20        Refresh time 260 secs\r\n"),
              std::string::npos)
        << shown;
}

TEST_F(ipgIgmpRouterTest, AVersionOneGroupRefusesLeavesAndANonQuerierIgnoresThem)
{
    const uint32_t host = Host(vlan1_, 20);
    Report(vlan1_, GROUP_f, host, 1, IGMP_TYPE_V1_REPORT);
    Run("enable ip igmp debug");
    cmdDriverCollect();
    Seconds(10);
    Leave(vlan1_, GROUP_f, host);
    EXPECT_EQ(Group(GROUP_f)->remaining, 250u) << "the timer goes on";
    EXPECT_NE(cmdDriverCollect().text(16).find("group 225.1.1.1 - v1 membership, no leave accepted"),
              std::string::npos);
    Report(vlan1_, GROUP_f, host);
    Query(vlan1_, 0, ipgAddr(198, 18, 1, 0));
    Sent();
    const igmpCountersT before = vlan1_->igmp->counters;
    Leave(vlan1_, GROUP_f, host);
    EXPECT_EQ(std::memcmp(&before, &vlan1_->igmp->counters, sizeof before), 0) << "not querier: no counter";
    EXPECT_EQ(Group(GROUP_f)->remaining, 260u);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ipgIgmpRouterTest, ALeaveQueriesTwiceASecondApartAndTheGroupThenTimesOut)
{
    const uint32_t host = Host(vlan1_, 20);
    Report(vlan1_, GROUP_f, host);
    Seconds(60);
    ASSERT_EQ(Group(GROUP_f)->remaining, 200u);
    Notified();
    Sent();
    Leave(vlan1_, GROUP_f, host);
    EXPECT_EQ(Group(GROUP_f)->remaining, 2u);
    std::vector<igmpSentT> sent = Sent();
    ASSERT_EQ(sent.size(), 1u) << "a group-specific query at once";
    EXPECT_EQ(sent[0].type, IGMP_TYPE_QUERY);
    EXPECT_EQ(sent[0].group, GROUP_f);
    EXPECT_EQ(sent[0].destination, GROUP_f);
    EXPECT_EQ(sent[0].code, 10u) << "the last member query interval";
    EXPECT_EQ(sent[0].source, vlan1_->primary->address);
    EXPECT_EQ(sent[0].ttl, 1u);
    Tenths(9);
    EXPECT_TRUE(Sent().empty());
    Tenths(1);
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u) << "and another a second later";
    EXPECT_EQ(sent[0].group, GROUP_f);
    Seconds(2);
    EXPECT_EQ(Group(GROUP_f), nullptr);
    EXPECT_EQ(Notified(), (std::vector<igmpNotifiedT>{{vlan1_->index, 0, IGMP_NOTIFY_TIMEOUT, GROUP_f, 0}}));
    EXPECT_TRUE(Sent().empty()) << "no third query";
}

TEST_F(ipgIgmpRouterTest, AGroupSpecificQueryLowersADynamicGroupButNotAStaticOne)
{
    const uint32_t other = ipgAddr(198, 18, 1, 0);
    igmpStaticCreate(vlan1_->ifId, GROUP_f, nullptr);
    igmpStaticApply(vlan1_->index, vlan1_->ifId, 0, nullptr, GROUP_f);
    ASSERT_NE(Group(GROUP_f), nullptr);
    ASSERT_EQ(Group(GROUP_f)->remaining, IGMP_TIME_INFINITE);
    const uint32_t dynamic = ipgAddr(239, 2, 2, 2);
    Report(vlan1_, dynamic, Host(vlan1_, 20));
    Query(vlan1_, GROUP_f, other, 30);
    Query(vlan1_, dynamic, other, 30);
    EXPECT_EQ(Group(GROUP_f)->remaining, IGMP_TIME_INFINITE);
    EXPECT_EQ(Group(dynamic)->remaining, 6u) << "3 s x the last member query count";
}

TEST_F(ipgIgmpRouterTest, AProxyUpstreamDropsReportsAndLeavesAndIsNeverQuerier)
{
    ASSERT_EQ(igmpProxySet(vlan1_, 0, IGMP_PROXY_UPSTREAM), 1u);
    EXPECT_EQ(vlan1_->igmp->querier, 0u);
    const uint32_t host = Host(vlan1_, 20);
    Report(vlan1_, GROUP_f, host);
    Report(vlan1_, GROUP_f, host, 1, IGMP_TYPE_V1_REPORT);
    Leave(vlan1_, GROUP_f, host);
    const igmpCountersT &c = vlan1_->igmp->counters;
    EXPECT_EQ(c.badV2Report, 1u);
    EXPECT_EQ(c.badV1Report, 1u);
    EXPECT_EQ(c.badLeave, 1u);
    EXPECT_EQ(c.badTotal, 3u);
    EXPECT_EQ(Group(GROUP_f), nullptr);
    // A lower querier comes and goes: the other-querier timer never runs here.
    Query(vlan1_, 0, ipgAddr(198, 18, 1, 0));
    EXPECT_EQ(utlTimerIsRunning(&vlan1_->igmp->otherQuerierTimer), 0u);
    igmpQuerierBecome(vlan1_->index);
    EXPECT_EQ(vlan1_->igmp->querier, 0u);
    Seconds(300);
    for (const igmpSentT &sent : Sent())
        EXPECT_NE(sent.type, IGMP_TYPE_QUERY);
}

TEST_F(ipgIgmpRouterTest, GeneralQueriesGoOutAt31And94And219SecondsThenEvery125)
{
    // IGMP starts afresh with its defaults; the interface's own query on
    // becoming querier aside, the schedule is the timer's.
    Run("disable ip igmp");
    igmpInit();
    Run("enable ip igmp");
    Sent();
    std::vector<uint32_t> at;
    for (uint32_t second = 1; second <= 470; ++second) {
        Seconds(1);
        for (const igmpSentT &sent : Sent())
            if (sent.type == IGMP_TYPE_QUERY && sent.destination == IGMP_ALL_SYSTEMS && sent.group == 0) {
                EXPECT_EQ(sent.code, 100u);
                at.push_back(second);
            }
    }
    EXPECT_EQ(at, (std::vector<uint32_t>{31, 94, 219, 344, 469}));
}

// IGMP stopping on an interface, or as a whole, frees its groups; the
// routing protocols hear of each as timed out (they have no other way).
TEST_F(ipgIgmpRouterTest, GroupsFreedWhenIgmpStopsAreToldAsTimedOut)
{
    ipIntT *vlan2 = IgmpVlan(2);
    const uint32_t second = ipgAddr(239, 3, 3, 3);
    Report(vlan1_, GROUP_f, Host(vlan1_, 20));
    Report(vlan1_, second, Host(vlan1_, 21));
    Report(vlan2, GROUP_f, Host(vlan2, 20));
    Notified();
    ASSERT_EQ(igmpInterfaceEnable(vlan1_, 0), 1u);
    EXPECT_EQ(Group(GROUP_f), nullptr);
    std::vector<igmpNotifiedT> told = Notified();
    ASSERT_EQ(told.size(), 2u);
    for (const igmpNotifiedT &one : told) {
        EXPECT_EQ(one.ipIntIndex, vlan1_->index);
        EXPECT_EQ(one.operation, IGMP_NOTIFY_TIMEOUT);
        EXPECT_EQ(one.port, 0);
        EXPECT_EQ(one.source, 0u);
    }
    Run("disable ip igmp");
    EXPECT_EQ(Notified(), (std::vector<igmpNotifiedT>{{vlan2->index, 0, IGMP_NOTIFY_TIMEOUT, GROUP_f, 0}}));
    EXPECT_EQ(igmpGroupFind(vlan2->igmp, GROUP_f), nullptr);
}

TEST_F(ipgIgmpRouterTest, NoGeneralQueryWithinTheTimeoutIsTrappedAndTheTimerRunsOn)
{
    uint32_t row = 0;
    ASSERT_EQ(vlanGetIfIndex(1, &row), 1u);
    vlan1_->mibIfIndex = row;
    ifRecordT *record = ifRecordGet(row);
    ASSERT_NE(record, nullptr);
    record->ifAdminStatus = IF_STATUS_UP;
    record->ifOperStatus = IF_STATUS_UP;
    snmpTrapRecordedTake();
    Run("set ip igmp interface=vlan1 querytimeout=30");
    Seconds(20);
    Query(vlan1_, 0, Host(vlan1_, 9));
    Seconds(29);
    EXPECT_TRUE(snmpTrapRecordedTake().empty()) << "a general query restarts the timer";
    Seconds(1);
    std::vector<snmpTrapRecordT> traps = snmpTrapRecordedTake();
    ASSERT_EQ(traps.size(), 1u);
    ASSERT_EQ(traps[0].bindings.size(), 1u);
    const snmpOidT &name = traps[0].bindings[0].name;
    ASSERT_EQ(name.count, 12u);
    EXPECT_EQ(name.subIds[10], 1u);
    EXPECT_EQ(name.subIds[11], row) << "ifName of the interface's row";
    ASSERT_EQ(traps[0].strings.size(), 1u);
    EXPECT_EQ(std::string(traps[0].strings[0].begin(), traps[0].strings[0].end()), "vlan1");
    Seconds(30);
    EXPECT_EQ(snmpTrapRecordedTake().size(), 1u) << "the timer runs on";
    // A row that is down: no trap, the timer still restarted.
    record->ifOperStatus = IF_STATUS_DOWN;
    Seconds(30);
    EXPECT_TRUE(snmpTrapRecordedTake().empty());
    EXPECT_EQ(utlTimerIsRunning(&vlan1_->igmpQueryTimer), 1u);
}

// The reports of any group must reach the router: while IGMP runs on a
// VLAN interface its VLAN passes every IPv4 multicast frame up.
TEST_F(ipgIgmpRouterTest, TheVlanPassesEveryGroupUpWhileIgmpRunsOnIt)
{
    ASSERT_FALSE(vlans_.empty());
    EXPECT_EQ(vlans_[0]->acceptAllMcast, 1u);
    igmpInterfaceEnable(vlan1_, 0);
    EXPECT_EQ(vlans_[0]->acceptAllMcast, 0u);
    igmpInterfaceEnable(vlan1_, 1);
    EXPECT_EQ(vlans_[0]->acceptAllMcast, 1u);
    igmpInterfaceDelete(vlan1_);
    EXPECT_EQ(vlans_[0]->acceptAllMcast, 0u);
    igmpInterfaceCreate(vlan1_);
}

// The trace goes to the session that asked for it, filtered by group and
// source; numbers in hexadecimal have their digits.
TEST_F(ipgIgmpRouterTest, TheDebugTraceIsFilteredAndPrintsItsNumbers)
{
    const uint32_t host = Host(vlan1_, 20);
    Run("enable ip igmp debug destination=225.1.1.1");
    cmdDriverCollect();
    Receive(vlan1_, {IGMP_TYPE_V2_REPORT, 0, GROUP_f, host, GROUP_f, 8, true});
    std::string trace = cmdDriverCollect().text(16);
    EXPECT_TRUE(std::regex_search(trace, std::regex("IGMP Rx: discard - csum incorrect 0x[0-9a-fA-F]{4} "
                                                    "\\(correct=0x[0-9a-fA-F]{4}\\)\r\n")))
        << trace;
    Report(vlan1_, GROUP_f, host);
    trace = cmdDriverCollect().text(16);
    EXPECT_NE(trace.find("IGMP Rx(1): Report -> group 225.1.1.1 added\r\n"), std::string::npos) << trace;
    EXPECT_TRUE(std::regex_search(trace, std::regex("Calling notify \\(Add\\) 0x[0-9a-fA-F]{8}\r\n"))) << trace;
    Report(vlan1_, ipgAddr(239, 9, 9, 9), host);
    EXPECT_EQ(cmdDriverCollect().text(16).find("239.9.9.9"), std::string::npos) << "another group is filtered";
    Run("disable ip igmp debug");
    cmdDriverCollect();
    Report(vlan1_, GROUP_f, host);
    EXPECT_EQ(cmdDriverCollect().text(16), "");
}

TEST_F(ipgIgmpRouterTest, MembershipQueriesOfTheProtocols)
{
    Report(vlan1_, GROUP_f, Host(vlan1_, 20), 3);
    EXPECT_EQ(igmpGroupIsMember(GROUP_f, vlan1_->index, 0, IGMP_PORT_ANY), 1u);
    EXPECT_EQ(igmpGroupIsMember(GROUP_f, vlan1_->index, 0, IGMP_PORT_NONE), 1u);
    EXPECT_EQ(igmpGroupIsMember(ipgAddr(239, 9, 9, 9), vlan1_->index, 0, IGMP_PORT_ANY), 0u);
    EXPECT_EQ(igmpGroupPortMapGet(vlan1_->index, ipgAddr(239, 9, 9, 9)), nullptr);
    EXPECT_EQ(igmpInterfaceClaim(vlan1_->index, 7), 1u);
    EXPECT_EQ(igmpInterfaceClaim(vlan1_->index, 8), 0u) << "one owner at a time";
    igmpInterfaceRelease(vlan1_->index, 8);
    EXPECT_EQ(vlan1_->igmp->owner, 7u);
    igmpInterfaceRelease(vlan1_->index, 7);
    EXPECT_EQ(vlan1_->igmp->owner, 0u);
}

}  // namespace

// ADD of traffic classes and flow groups: their records in number order
// with their values at creation, a traffic class's own conditioner and
// counter record, and the refusals that change nothing.
#include "swmx_qos_add_unit.h"

namespace {

class SwmxQosAddClass : public swmxQosAddTest {};

// The numbers of a list's records in list order.
template <typename T> std::vector<uint32_t> Order(utlListT list, uint32_t T::*number)
{
    std::vector<uint32_t> order;
    utlListIterT it{};
    utlListIterInit(&it, list);
    while (utlListIterValid(&it))
        order.push_back(reinterpret_cast<T *>(utlListIterNext(&it))->*number);
    return order;
}

std::vector<uint32_t> TcOrder(swmxQosPolicyT *policy)
{
    return Order(policy->trafficClassList, &swmxQosTcT::tcIndex);
}

TEST_F(SwmxQosAddClass, TrafficClassesAndFlowGroupsKeepNumberOrder)
{
    const absPortNumT port = P(4);
    ASSERT_EQ(Attach(port), 0);
    SwitchKitCallLogClear();
    for (uint32_t tc : {7u, 3u, 5u})
        ASSERT_EQ(TcAdd(port, tc), 0) << tc;
    swmxQosPolicyT *policy = PolicyOf(port);
    EXPECT_EQ(TcOrder(policy), (std::vector<uint32_t>{3, 5, 7}));
    EXPECT_EQ(Calls("gtcmCreateTcEntryExt").size(), 3u);

    swmxQosTcT *tc = swmxQosTcFind(policy, 5);
    ASSERT_NE(tc, nullptr);
    EXPECT_NE(tc->trafficCondId, 0u);
    EXPECT_NE(tc->trafficCondId, policy->dtcTrafficCondId);
    EXPECT_NE(Dyn(0).tcMeteringCounter[tc->trafficCondId], nullptr);
    EXPECT_EQ(tc->premarking, SWMX_QOS_NONE);
    EXPECT_EQ(tc->meter.maxBandwidth, SWMX_QOS_NONE);
    EXPECT_EQ(tc->action.flags, 0u);

    for (uint32_t fg : {7u, 3u, 5u})
        ASSERT_EQ(FgAdd(port, 5, fg), 0) << fg;
    EXPECT_EQ(Order(tc->flowGroupList, &swmxQosFgT::fgIndex), (std::vector<uint32_t>{3, 5, 7}));
    swmxQosFgT *fg = swmxQosFgFind(tc, 7);
    ASSERT_NE(fg, nullptr);
    EXPECT_EQ(fg->tcIndex, 5u);
    EXPECT_EQ(fg->premarking, SWMX_QOS_NONE);
    EXPECT_EQ(fg->markValue, 0u);
    EXPECT_EQ(fg->action.flags, QOS_ACTION_NONE) << "the traffic class's action applies";
}

TEST_F(SwmxQosAddClass, RefusalsChangeNothing)
{
    const absPortNumT port = P(4);
    EXPECT_EQ(TcAdd(port, 1), -393) << "no policy";
    EXPECT_EQ(FgAdd(port, 1, 1), -393) << "no policy";
    ASSERT_EQ(Attach(port), 0);
    ASSERT_EQ(TcAdd(port, 3), 0);
    ASSERT_EQ(FgAdd(port, 3, 1), 0);
    SwitchKitCallLogClear();
    EXPECT_EQ(TcAdd(port, 3), -395);
    EXPECT_TRUE(Calls("gtcmCreateTcEntryExt").empty()) << "no second conditioner";
    EXPECT_EQ(FgAdd(port, 4, 1), -393) << "no such traffic class";
    EXPECT_EQ(FgAdd(port, 3, 1), -395);

    // A full conditioner table: message 403 and -193, the policy as it was.
    SwitchKitCallFaultOnce("gtcmCreateTcEntryExt", GT_FULL, 0);
    swmxQosInfoT full = Info(SWMX_QOS_ADD, port, SWMX_QOS_PID_TC, 9);
    full.outHandle = SWITCH_CONSOLE;
    Console();
    EXPECT_EQ(Send(full), -193);
    EXPECT_NE(Console().find("Insufficient free resource for the hardware traffic class entry"), std::string::npos);
    EXPECT_EQ(swmxQosTcFind(PolicyOf(port), 9), nullptr);
    EXPECT_EQ(TcOrder(PolicyOf(port)), (std::vector<uint32_t>{3}));
    SwitchKitCallFaultOnce("gtcmCreateTcEntryExt", GT_FAIL, 0);
    EXPECT_EQ(TcAdd(port, 9), -300);
    EXPECT_EQ(swmxQosTcFind(PolicyOf(port), 9), nullptr);
}

TEST_F(SwmxQosAddClass, AJoiningTrunkPortTakesTheTrunksPolicy)
{
    switchTrunkT *trunk = TrunkMake({6, 8});
    ASSERT_EQ(Attach(P(6)), 0);
    swmxQosPolicyT *trunkPolicy = PolicyOf(P(6));
    // Port 9 joins the trunk: the switch layer makes it a member, then the
    // QoS module sends the port with the trunk id.
    TrunkJoin(trunk, P(9));
    swmxQosInfoT join = Info(SWMX_QOS_ADD, P(9), SWMX_QOS_PID_TRUNK_PORT);
    join.value = trunk->groupId;
    EXPECT_EQ(Send(join), 0);
    EXPECT_EQ(PolicyOf(P(9)), trunkPolicy);
    EXPECT_EQ(MapEntry(0, PortBind(P(9))).attached, 1) << "bound through the trunk's PCL";
    EXPECT_EQ(MapEntry(0, PortBind(P(9))).binding, trunk->groupId);
    EXPECT_EQ(Send(join), -200) << "already has the policy";

    struct caseT {
        const char *what;
        uint32_t trunkId;
        int32_t result;
    };
    ASSERT_EQ(Attach(P(2)), 0);
    swmxQosInfoT bound = Info(SWMX_QOS_ADD, P(2), SWMX_QOS_PID_TRUNK_PORT);
    bound.value = trunk->groupId;
    EXPECT_EQ(Send(bound), -200) << "a port with its own policy";
    const caseT cases[] = {
        {"a trunk id the kit does not know", 40, -393},
        {"a trunk without a policy", 0, -200},
    };
    switchTrunkT *bare = TrunkMake({11});
    for (const caseT &c : cases) {
        swmxQosInfoT info = Info(SWMX_QOS_ADD, P(3), SWMX_QOS_PID_TRUNK_PORT);
        info.value = c.trunkId != 0 ? c.trunkId : bare->groupId;
        EXPECT_EQ(Send(info), c.result) << c.what;
        EXPECT_EQ(PolicyOf(P(3)), nullptr) << c.what;
    }
}

TEST_F(SwmxQosAddClass, ATrunkIdBeyondTheTrunkTableIsRefused)
{
    // Twelve kit trunks on device 1's ports: the next trunk, on instance
    // 0, is the kit's trunk 13, which the policy table has no place for.
    for (uint32_t k = 0; k < 12; ++k) {
        const uint32_t member = Word(1, k);
        uint32_t id = 0;
        ASSERT_EQ(coreTrunkCreate(&member, 1, member, &id), GT_OK);
    }
    TrunkMake({P(3)});
    ASSERT_EQ(TrunkIdOf(P(3)), 13u);
    SwitchKitCallLogClear();
    EXPECT_EQ(Attach(P(3)), -393);
    EXPECT_EQ(PolicyOf(P(3)), nullptr);
    EXPECT_TRUE(Calls("gtcmCreateTcEntryExt").empty());
    EXPECT_EQ(UserRules(Dyn(0), SWMX_QOS_PCL_USER), 0u);

    swmxQosInfoT join = Info(SWMX_QOS_ADD, P(4), SWMX_QOS_PID_TRUNK_PORT);
    join.value = 13;
    EXPECT_EQ(Send(join), -393);
    EXPECT_EQ(PolicyOf(P(4)), nullptr);
}

}  // namespace

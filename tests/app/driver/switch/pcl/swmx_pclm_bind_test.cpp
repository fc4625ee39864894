// A port joining and leaving a bound trunk or port group: the kit calls in
// their order with the port's logical interface, the map entry attached and
// reset, falling back to the global PCL, and the refused states.
#include "qos_port_unit.h"
#include "swmx_pclm_block_unit.h"

namespace {

constexpr uint32_t TRUNK = 3;
constexpr uint32_t OTHER_TRUNK = 4;
constexpr uint32_t PORT = 5;
constexpr uint32_t PORT_BIND = SWMX_PCL_BIND_PORT_FIRST + PORT;
constexpr uint32_t GROUP = 7;
constexpr uint32_t GROUP_BIND = GROUP + 12;
const std::pair<uint32_t, uint32_t> NONE{SWMX_PCL_NO_ID, SWMX_PCL_NO_ID};

class SwmxPclBind : public swmxPclBlockTest {
protected:
    void TearDown() override
    {
        for (absPortNumT port = 0; port < SWITCH_CREATED_PORTS; ++port)
            qosUnitPortGroupSet(port, QOS_NONE);
        swmxPclBlockTest::TearDown();
    }
    // The kit ids of the PCL at a bind index.
    std::pair<uint32_t, uint32_t> Ids(uint32_t bindIndex)
    {
        const swmxPclMgmtPclRecT pcl = Pcl(0, PclAt(0, bindIndex));
        return {pcl.pssProfileId, pcl.pssPclId};
    }
    // A global PCL on profile 0 (when asked) and trunk TRUNK's PCL on the
    // given profile with device port 1 as its member.
    void Setup(bool global, uint32_t trunkProfile)
    {
        if (global)
            ASSERT_EQ(Add(0, SWMX_PCL_BIND_GLOBAL, 0, {Vid(10)}), 0);
        ASSERT_EQ(Add(0, TRUNK, 1, {Vid(20)}, trunkProfile, {1}), 0);
        SwitchKitCallLogClear();
    }
    static std::vector<std::string> BindCalls()
    {
        std::vector<std::string> names;
        for (const switchKitCallT &call : SwitchKitCallLogGet())
            if (call.name.find("Bind") != std::string::npos)
                names.push_back(call.name + " " + std::to_string(call.args.at(0)) + " " + std::to_string(call.args.at(1)));
        return names;
    }
    std::string Call(const char *name, uint32_t id) { return std::string(name) + " " + std::to_string(id) + " " + std::to_string(Iface(0, PORT)); }
};

TEST_F(SwmxPclBind, JoinAndLeaveMakeTheKitCallsOfTheirProfiles)
{
    struct caseT {
        const char *what;
        bool global;
        uint32_t trunkProfile;
    };
    for (const caseT &c : {caseT{"no global PCL", false, 0}, caseT{"global on the trunk's profile", true, 0},
                           caseT{"global on another profile", true, 1}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Setup(c.global, c.trunkProfile);
        const auto trunk = Ids(TRUNK);
        const auto global = c.global ? Ids(SWMX_PCL_BIND_GLOBAL) : NONE;
        std::vector<std::string> join;
        if (c.global)
            join.push_back(Call("gtPclUnBind2LogicalIf", global.second));
        if (c.global && c.trunkProfile != 0)
            join.push_back(Call("gtPclUnBindInterface2Profile", global.first));
        if (!c.global || c.trunkProfile != 0)
            join.push_back(Call("gtPclBindInterface2Profile", trunk.first));
        join.push_back(Call("gtPclBind2LogicalIf", trunk.second));
        ASSERT_EQ(swmxPclAggregateAddPortBinding(&Dyn(0), TRUNK, PORT_BIND), 0);
        EXPECT_EQ(BindCalls(), join);
        EXPECT_EQ(Bound(0, PORT), trunk);
        EXPECT_EQ(Map(0)[PORT_BIND].attached, 1);
        EXPECT_EQ(Map(0)[PORT_BIND].binding, TRUNK);

        SwitchKitCallLogClear();
        std::vector<std::string> leave{Call("gtPclUnBind2LogicalIf", trunk.second)};
        if (!c.global || c.trunkProfile != 0)
            leave.push_back(Call("gtPclUnBindInterface2Profile", trunk.first));
        if (c.global && c.trunkProfile != 0)
            leave.push_back(Call("gtPclBindInterface2Profile", global.first));
        if (c.global)
            leave.push_back(Call("gtPclBind2LogicalIf", global.second));
        ASSERT_EQ(swmxPclAggregateDeletePortBinding(&Dyn(0), TRUNK, PORT_BIND), 0);
        EXPECT_EQ(BindCalls(), leave);
        EXPECT_EQ(Bound(0, PORT), global);
        EXPECT_EQ(Map(0)[PORT_BIND].attached, 0);
        EXPECT_EQ(swmxPclBindMapPclIndex(Map(0)[PORT_BIND]), SWMX_PCL_NO_PCL);
    }
}

TEST_F(SwmxPclBind, TheLogicalInterfaceCarriesTheDeviceFlagDeviceAndPort)
{
    uint32_t flag = 0;
    ASSERT_TRUE(SwitchKitPclDeviceFlag(uint8_t(Dyn(1).devNum), &flag));
    for (uint32_t k : {0U, 5U, 63U}) {
        uint16_t iface = 0;
        ASSERT_TRUE(swmxPclPortLogicalIf(Dyn(1).devNum, SWMX_PCL_BIND_PORT_FIRST + k, &iface));
        EXPECT_EQ(iface, (flag & 1) << 15 | (Dyn(1).devNum & 0x7F) << 8 | k) << k;
    }
    uint16_t iface = 0;
    EXPECT_FALSE(swmxPclPortLogicalIf(99, SWMX_PCL_BIND_PORT_FIRST, &iface));
}

TEST_F(SwmxPclBind, JoinsAndLeavesOutOfStateAreRefusedAndChangeNothing)
{
    Setup(true, 0);
    ASSERT_EQ(Add(0, SWMX_PCL_BIND_PORT_FIRST + 6, 2, {Vid(30)}), 0);
    ASSERT_EQ(Add(0, OTHER_TRUNK, 3, {Vid(40)}, 0, {7}), 0);
    SwitchKitCallLogClear();
    const std::vector<swmxPclBindMapEntryT> before = Map(0);
    struct caseT {
        const char *what;
        bool join;
        uint32_t aggregate;
        uint32_t port;
        const char *message;
    };
    const caseT cases[] = {
        {"a port bound on its own", true, TRUNK, 51, "portBindpointIndex 51, bound state not expected"},
        {"a member of another bound trunk", true, OTHER_TRUNK, 46, "portBindpointIndex 46, bound state not expected"},
        {"a trunk without a PCL", true, 8, PORT_BIND, "aggregateBindpointIndex 8, unbound state not expected"},
        {"leaving a trunk the port is not in", false, TRUNK, PORT_BIND,
         "portBindpointIndex 50, unexpected binding state, should beindirectly bound to index 3"},
        {"leaving through another trunk", false, OTHER_TRUNK, 46, "should beindirectly bound to index 4"},
    };
    Extended();
    for (const caseT &c : cases) {
        Console();
        const int32_t status = c.join ? swmxPclAggregateAddPortBinding(&Dyn(0), c.aggregate, c.port)
                                      : swmxPclAggregateDeletePortBinding(&Dyn(0), c.aggregate, c.port);
        const std::string out = Console();
        EXPECT_EQ(status, -198) << c.what;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.what << ": " << out;
    }
    EXPECT_TRUE(BindCalls().empty());
    const std::vector<swmxPclBindMapEntryT> after = Map(0);
    for (uint32_t b = 0; b < SWMX_PCL_BIND_INDEXES; ++b) {
        EXPECT_EQ(after[b].attached, before[b].attached) << b;
        EXPECT_EQ(after[b].binding, before[b].binding) << b;
    }
    Dyn(0).pclMgmtInst = 3;
    EXPECT_EQ(swmxPclAggregateAddPortBinding(&Dyn(0), TRUNK, PORT_BIND), -198);
    EXPECT_EQ(swmxPclAggregateDeletePortBinding(&Dyn(0), TRUNK, PORT_BIND), -198);
}

// Fault: a port still attached to a trunk that lost its PCL joined another
// one, but its entry kept naming the old trunk, so it could never leave the
// new one. The join now re-points it.
TEST_F(SwmxPclBind, APortLeftOnAnEmptiedTrunkFollowsTheTrunkItJoins)
{
    Setup(false, 0);
    std::vector<swmxPclBindMapEntryT> map = Map(0);
    map[PORT_BIND] = {1, OTHER_TRUNK};
    ASSERT_EQ(swmxPclMgmtDbInstRecordSetPclBindingMap(0, map.data()), 0);
    ASSERT_EQ(swmxPclAggregateAddPortBinding(&Dyn(0), TRUNK, PORT_BIND), 0);
    EXPECT_EQ(Map(0)[PORT_BIND].binding, TRUNK);
    EXPECT_EQ(Bound(0, PORT), Ids(TRUNK));
    ASSERT_EQ(swmxPclAggregateDeletePortBinding(&Dyn(0), TRUNK, PORT_BIND), 0);
    EXPECT_EQ(Bound(0, PORT), NONE);
}

// A join whose profile binding fails leaves the port out of the global PCL
// and its profile, bound to nothing, with its map entry as it was.
TEST_F(SwmxPclBind, AFailedProfileBindLeavesThePortUnboundAndTheMapAsItWas)
{
    Setup(true, 1);
    SwitchKitCallFaultSet("gtPclBindInterface2Profile", GT_FAIL);
    EXPECT_EQ(swmxPclAggregateAddPortBinding(&Dyn(0), TRUNK, PORT_BIND), -200);
    SwitchKitCallFaultsClear();
    EXPECT_EQ(Bound(0, PORT), NONE);
    EXPECT_EQ(Map(0)[PORT_BIND].attached, 0);
    EXPECT_EQ(swmxPclBindMapPclIndex(Map(0)[PORT_BIND]), SWMX_PCL_NO_PCL);
}

// A QoS port group's members, from the group's port map, match with the
// group's PCL; a port that joins the group does too, and frames show it.
TEST_F(SwmxPclBind, APortJoiningAPortGroupMatchesWithTheGroupsPcl)
{
    ASSERT_EQ(qosUnitPortGroupSet(Instance(0)->absPort[2], GROUP), 1U);
    switchPortMapT members{};
    ASSERT_EQ(qosPortGroupPortMapGet(GROUP, &members), 0);
    ASSERT_TRUE(switchPortMapIsMember(&members, Instance(0)->absPort[2]));
    ASSERT_EQ(Add(0, GROUP_BIND, 0, {UdpDport(4000)}, 0, {2}), 0);
    const auto group = Ids(GROUP_BIND);
    EXPECT_EQ(Bound(0, 2), group);
    const auto delivered = [&](uint8_t port) {
        return !In(port, UdpFrame(BROADCAST, Station(port), {Ip(198, 18, 0, 1), Ip(198, 18, 0, 2), 1000, 4000})).empty();
    };
    EXPECT_FALSE(delivered(2));
    EXPECT_TRUE(delivered(PORT));
    ASSERT_EQ(qosUnitPortGroupSet(Instance(0)->absPort[PORT], GROUP), 1U);
    ASSERT_EQ(swmxPclAggregateAddPortBinding(&Dyn(0), GROUP_BIND, PORT_BIND), 0);
    EXPECT_EQ(Bound(0, PORT), group);
    EXPECT_FALSE(delivered(PORT));
    ASSERT_EQ(swmxPclAggregateDeletePortBinding(&Dyn(0), GROUP_BIND, PORT_BIND), 0);
    EXPECT_EQ(Bound(0, PORT), NONE);
    EXPECT_TRUE(delivered(PORT));
}

}  // namespace

// A QoS port group's members on one device: the refusals, an empty group,
// members on both devices (each device binds its own); and a rule attached to a group spanning both devices,
// placed on each, judging the frames of its members there.
#include <string>

#include "qos_port_unit.h"
#include "swmx_qos_unit.h"

namespace {

constexpr uint32_t GROUP = 6;

class SwmxQosPortGroup : public swmxQosTest {
protected:
    void TearDown() override
    {
        qosPortGroupDestroyByNumber(GROUP);
        swmxQosTest::TearDown();
    }
    static switchPortMapT Members(std::initializer_list<absPortNumT> ports)
    {
        switchPortMapT map{};
        for (absPortNumT port : ports)
            switchPortMapAddPort(&map, port);
        return map;
    }
};

TEST_F(SwmxQosPortGroup, EachDeviceGetsItsOwnMembers)
{
    Extended("swmxQosPortGroupGetMembersOnDevice");
    switchPortMapT map = Members({Abs(0, 1)});
    const switchPortMapT untouched = map;
    EXPECT_EQ(swmxQosPortGroupMembersOnDevice(nullptr, GROUP, &map), -194);
    EXPECT_EQ(swmxQosPortGroupMembersOnDevice(&Dyn(0), GROUP, nullptr), -194);
    EXPECT_EQ(swmxQosPortGroupMembersOnDevice(&Dyn(0), GROUP, &map), -199);
    EXPECT_EQ(switchPortMapEqual(&map, &untouched), 1u);
    EXPECT_NE(Console().find("    port group 6 does not exist\r\n"), std::string::npos);

    ASSERT_EQ(qosUnitGroupCreate(GROUP), 1u);
    EXPECT_EQ(swmxQosPortGroupMembersOnDevice(&Dyn(0), GROUP, &map), 0);
    EXPECT_EQ(switchPortMapIsEmpty(&map), 1u) << "a group without members";

    for (absPortNumT port : {Abs(0, 2), Abs(1, 5), Abs(0, 7)})
        ASSERT_EQ(qosUnitPortGroupSet(port, GROUP), 1u);
    Console();
    EXPECT_EQ(swmxQosPortGroupMembersOnDevice(&Dyn(0), GROUP, &map), 0);
    const switchPortMapT onZero = Members({Abs(0, 2), Abs(0, 7)});
    EXPECT_EQ(switchPortMapEqual(&map, &onZero), 1u);
    EXPECT_NE(Console().find("    Adding Port " + std::to_string(switchPortGetDisplayNum(Abs(0, 7))) +
                             " to port group 6members portmap\r\n"),
              std::string::npos);
    EXPECT_EQ(swmxQosPortGroupMembersOnDevice(&Dyn(1), GROUP, &map), 0);
    const switchPortMapT onOne = Members({Abs(1, 5)});
    EXPECT_EQ(switchPortMapEqual(&map, &onOne), 1u);
}

TEST_F(SwmxQosPortGroup, ARuleOfAGroupJudgesItsMembersOnEachDevice)
{
    constexpr macT HOST_X = {0x02, 0x00, 0x00, 0x00, 0x00, 0x58};
    for (absPortNumT port : {Abs(0, 2), Abs(1, 5)})
        ASSERT_EQ(qosUnitPortGroupSet(port, GROUP), 1u);
    const classRuleT classifier = MacClassifier(HOST_X);
    const swmxPclQosAttachT attach = Attach(SWMX_PCL_ATTACH_PORT_GROUP, GROUP, classifier);
    const swmxPclUserRuleT request = Request(SWMX_PCL_RULE_QOS_CLASSIFIER, &attach);
    ASSERT_EQ(swmxPclRuleAdd(&Dyn(0), SWMX_QOS_PCL_USER, 0, &request, 1), 0);
    ASSERT_EQ(swmxPclRuleAdd(&Dyn(1), SWMX_QOS_PCL_USER, 0, &request, 0), 0);
    EXPECT_FALSE(Passes(2, HOST_X)) << "the member's frames are dropped";
    EXPECT_TRUE(Passes(3, HOST_X)) << "another port's are not";
}

}  // namespace

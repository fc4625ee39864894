// The block shift: which policies move when one policy's default rule goes
// or comes (the later standalone ports on kind-6 instances, the later trunk
// or port-group slots, every port group after a trunk), by how much, in
// which order, and what it prints.
#include <string>
#include <vector>

#include "swmx_qos_unit.h"

namespace {

// Ports by their absolute numbers, the order of the shift's port walk:
// 0 to 11 on instance 0, 12 to 23 on instance 1.
class SwmxQosShift : public swmxQosTest {
protected:
    void TearDown() override
    {
        for (swmxQosPolicyT *policy : made_)
            Free(policy);
        for (absPortNumT port = 0; port <= switchGetLastPortNum(); ++port) {
            switchPortGet(port)->trunkMember = 0;
            switchPortGet(port)->trunk = nullptr;
            switchPortSetPortGroup(port, 0);
        }
        swmxQosTest::TearDown();
    }
    // A policy whose block starts at `first` with `entries` classifier
    // entries (classifiers first, first + 1, ...) under one traffic class.
    swmxQosPolicyT *Policy(uint32_t first, uint32_t entries)
    {
        swmxQosPolicyT *policy = swmxQosPolicyCreate();
        swmxQosTcT *tc = swmxQosTcCreate(1);
        swmxQosFgT *fg = swmxQosFgCreate(1, 1);
        utlListSortedAdd(policy->trafficClassList, reinterpret_cast<uintptr_t>(tc));
        utlListSortedAdd(tc->flowGroupList, reinterpret_cast<uintptr_t>(fg));
        for (uint32_t n = 0; n < entries; ++n) {
            swmxQosClT *cl = swmxQosClCreate();
            cl->userIndex = first + n;
            cl->classifier = 100 + first + n;
            utlListSortedAdd(fg->classifierList, reinterpret_cast<uintptr_t>(cl));
        }
        policy->firstPclUserIndex = first;
        policy->dtcPclUserIndex = first + entries;
        made_.push_back(policy);
        return policy;
    }
    static void Free(swmxQosPolicyT *policy)
    {
        QosPolicyFreeWhole(policy);
    }
    static void Attach(absPortNumT port, swmxQosPolicyT *policy) { *swmxQosPortSlot(port) = policy; }
    // The policy's indexes: first, each entry's, the default rule's.
    static std::vector<uint32_t> Indexes(swmxQosPolicyT *policy)
    {
        std::vector<uint32_t> indexes{policy->firstPclUserIndex};
        swmxQosEachCl(policy, [&](swmxQosTcT *, swmxQosFgT *, swmxQosClT *cl) {
            indexes.push_back(cl->userIndex);
            return true;
        });
        indexes.push_back(policy->dtcPclUserIndex);
        return indexes;
    }
    static swmxQosPortGroupingT Grouping(absPortNumT port)
    {
        swmxQosPortGroupingT grouping{};
        EXPECT_EQ(swmxQosPortGroupingGet(port, &grouping), 0);
        return grouping;
    }
    void TrunkMember(absPortNumT port, uint32_t groupId)
    {
        trunk_.groupId = groupId;
        switchPortGet(port)->trunkMember = 1;
        switchPortGet(port)->trunk = &trunk_;
    }

private:
    std::vector<swmxQosPolicyT *> made_;
    switchTrunkT trunk_{};
};

TEST_F(SwmxQosShift, AStandalonePortMovesTheLaterStandalonePorts)
{
    swmxQosPolicyT *own = Policy(0, 2);
    swmxQosPolicyT *later = Policy(3, 1);
    swmxQosPolicyT *otherDevice = Policy(5, 2);
    swmxQosPolicyT *earlier = Policy(8, 1);  // an earlier port: not in the walk
    swmxQosPolicyT *grouped = Policy(10, 1);  // a port-group member: never in the walk
    Attach(1, earlier);
    Attach(4, own);
    Attach(6, later);
    Attach(14, otherDevice);
    Attach(9, grouped);
    ASSERT_EQ(switchPortSetPortGroup(9, 4), 0);
    Extended("PCL number update");
    swmxQosBlockShift(4, Grouping(4), -1);
    EXPECT_EQ(Indexes(own), (std::vector<uint32_t>{0, 0, 1, 2}));
    EXPECT_EQ(Indexes(later), (std::vector<uint32_t>{2, 2, 3}));
    EXPECT_EQ(Indexes(otherDevice), (std::vector<uint32_t>{4, 4, 5, 6}));
    EXPECT_EQ(Indexes(earlier), (std::vector<uint32_t>{8, 8, 9}));
    EXPECT_EQ(Indexes(grouped), (std::vector<uint32_t>{10, 10, 11}));
    const std::string display = std::to_string(switchPortGetDisplayNum(6));
    EXPECT_NE(Console().find("SWI TRACE: swmxQosUpdate: PCL number update: Port " + display +
                             ", CL 103 userIndex 2\r\n\r\nSWI TRACE: swmxQosUpdate: DTC PCL number update: Port " +
                             display + ", dtcPclUserIndex 3\r\n"),
              std::string::npos);

    // Ports of an instance of another chip kind stay where they are.
    Instance(1)->chipKind = SWITCH_CHIP_KIND_6 - 1;
    swmxQosBlockShift(4, Grouping(4), +1);
    Instance(1)->chipKind = SWITCH_CHIP_KIND_6;
    EXPECT_EQ(Indexes(later), (std::vector<uint32_t>{3, 3, 4}));
    EXPECT_EQ(Indexes(otherDevice), (std::vector<uint32_t>{4, 4, 5, 6}));
}

TEST_F(SwmxQosShift, AGroupMemberMovesTheLaterGroupsAndEveryStandalonePort)
{
    // A trunk member of trunk 3 (also in port group 2: the trunk counts).
    TrunkMember(5, 3);
    ASSERT_EQ(switchPortSetPortGroup(5, 2), 0);
    swmxQosPolicyT *lowerTrunk = Policy(0, 1);
    swmxQosPolicyT *ownTrunk = Policy(2, 1);
    swmxQosPolicyT *higherTrunk = Policy(4, 1);
    swmxQosPolicyT *group = Policy(6, 1);
    swmxQosPolicyT *standalone = Policy(8, 1);
    *swmxQosTrunkSlot(1) = lowerTrunk;
    *swmxQosTrunkSlot(3) = ownTrunk;
    *swmxQosTrunkSlot(12) = higherTrunk;
    swmxQosPortGroupPolicy_f[5] = group;
    Attach(1, standalone);
    Extended("DTC PCL number update");
    swmxQosBlockShift(5, Grouping(5), +1);
    EXPECT_EQ(Indexes(lowerTrunk), (std::vector<uint32_t>{0, 0, 1}));
    EXPECT_EQ(Indexes(ownTrunk), (std::vector<uint32_t>{2, 2, 3}));
    EXPECT_EQ(Indexes(higherTrunk), (std::vector<uint32_t>{5, 5, 6}));
    EXPECT_EQ(Indexes(group), (std::vector<uint32_t>{7, 7, 8})) << "every port group follows every trunk";
    EXPECT_EQ(Indexes(standalone), (std::vector<uint32_t>{9, 9, 10})) << "a port before P moves too";
    // The attach moves the tables first.
    const std::string text = Console();
    const size_t table = text.find("DTC PCL number update: Port " + std::to_string(switchPortGetDisplayNum(5)) +
                                   ", dtcPclUserIndex 6");
    const size_t walked = text.find("DTC PCL number update: Port " + std::to_string(switchPortGetDisplayNum(1)) +
                                    ", dtcPclUserIndex 10");
    ASSERT_NE(table, std::string::npos) << text;
    ASSERT_NE(walked, std::string::npos) << text;
    EXPECT_LT(table, walked);
    EXPECT_NE(text.find("SWI TRACE: swmxQosUpdate("), std::string::npos);

    // A port-group member of group 2 moves the groups above it; a removal
    // passes over a slot whose record is no longer a sound policy.
    switchPortGet(5)->trunkMember = 0;
    switchPortGet(5)->trunk = nullptr;
    swmxQosPolicyT *lowerGroup = Policy(20, 1);
    swmxQosPortGroupPolicy_f[1] = lowerGroup;
    swmxQosPolicyT broken{};
    swmxQosPortGroupPolicy_f[32] = &broken;
    swmxQosBlockShift(5, Grouping(5), -1);
    swmxQosPortGroupPolicy_f[32] = nullptr;
    EXPECT_EQ(Indexes(group), (std::vector<uint32_t>{6, 6, 7}));
    EXPECT_EQ(Indexes(lowerGroup), (std::vector<uint32_t>{20, 20, 21}));
    EXPECT_EQ(Indexes(higherTrunk), (std::vector<uint32_t>{5, 5, 6})) << "a port-group member walks no trunk slot";
    EXPECT_EQ(Indexes(standalone), (std::vector<uint32_t>{8, 8, 9}));
}

}  // namespace

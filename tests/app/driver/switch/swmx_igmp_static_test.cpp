// IGMP's static memberships over the kit model: the ports of a static
// association on a VLAN interface join the group's layer-2 multicast entry
// through the switch layer, and the entry holds exactly the association's
// ports as ports join, and goes when the last leave; an association on a
// non-VLAN interface touches no entry.
#include <algorithm>
#include <vector>

#include "ipgigmp.h"
#include "ipgip.h"
#include "switchkit_mcgroup.h"
#include "switchkit_test.h"
#include "switchkit_vlan.h"
#include "swmx_ip4_unit.h"
#include "swmxl2mc.h"

namespace {

constexpr uint32_t GROUP = 0xE0000105;  // 224.0.1.5
constexpr uint8_t GROUP_MAC[6] = {0x01, 0x00, 0x5E, 0x00, 0x01, 0x05};

class SwmxIgmpStatic : public swmxIp4Test {
protected:
    void SetUp() override
    {
        swmxIp4Test::SetUp();
        for (uint32_t index = 0; index < 2; ++index)
            ASSERT_EQ(swmxL2MCDeviceInitialise(&Dyn(index)), 0);
        // VLAN 1 = ports 1 to 4 of instance 0.
        const uint32_t ports[] = {Word(0, 1), Word(0, 2), Word(0, 3), Word(0, 4)};
        ASSERT_EQ(gvlnSetVlanPorts(1, ports, 4, nullptr, 1), GT_OK);
        igmpStaticDestroyAll();
    }
    void TearDown() override
    {
        igmpStaticDestroyAll();
        SwitchKitMcGroupsClear();
        swmxIp4Test::TearDown();
    }
    switchPortMapT Map(std::initializer_list<uint32_t> members)
    {
        switchPortMapT map{};
        for (uint32_t k : members)
            switchPortMapAddPort(&map, P(k));
        return map;
    }
    static uint16_t Vidx()
    {
        uint16_t vidx = 0;
        switchKitMcMacT key{};
        std::copy(GROUP_MAC, GROUP_MAC + 6, key.begin());
        return gmcGetVidxGroup(key, 1, &vidx) == GT_OK ? vidx : 0;
    }
    static std::vector<uint32_t> Egress()
    {
        std::vector<uint32_t> ports;
        bool cpu = false;
        SwitchKitVidxGet(Vidx(), &ports, &cpu);
        std::sort(ports.begin(), ports.end());
        return ports;
    }
};

// Static memberships reach the layer-2 entries through IGMP snooping;
// these wait for snooping to keep its groups (its own change enables them).
TEST_F(SwmxIgmpStatic, DISABLED_TheGroupEntryHoldsExactlyTheAssociationsPorts)
{
    const uint32_t vlan1 = ipIfIdVlan(1);
    const switchPortMapT first = Map({2, 3});
    ASSERT_EQ(igmpStaticCreate(vlan1, GROUP, &first), 1u);
    igmpStaticApply(1, vlan1, 0, &first, GROUP);
    ASSERT_NE(Vidx(), 0) << "the group has its entry";
    EXPECT_EQ(Egress(), (std::vector<uint32_t>{Word(0, 2), Word(0, 3)}));

    // ADD IP IGMP of port 4.
    const switchPortMapT added = Map({4});
    igmpStaticApply(1, vlan1, 0, &added, GROUP);
    EXPECT_EQ(Egress(), (std::vector<uint32_t>{Word(0, 2), Word(0, 3), Word(0, 4)}));

    // DESTROY IP IGMP takes the last ports out: the entry goes.
    const switchPortMapT rest = Map({2, 3, 4});
    igmpStaticRemove(1, 0, &rest, GROUP, vlan1);
    EXPECT_EQ(Vidx(), 0);
}

TEST_F(SwmxIgmpStatic, DISABLED_AnEthernetInterfaceAndPurgeLeaveNoEntryBehind)
{
    const switchPortMapT ports = Map({2});
    igmpStaticApply(1, ipIfIdEth(0), 0, &ports, GROUP);
    EXPECT_EQ(Vidx(), 0) << "only VLAN interfaces have layer-2 entries";

    ASSERT_EQ(igmpStaticCreate(ipIfIdVlan(1), GROUP, &ports), 1u);
    igmpStaticApply(1, ipIfIdVlan(1), 0, &ports, GROUP);
    ASSERT_EQ(Egress(), (std::vector<uint32_t>{Word(0, 2)}));
    igmpStaticDestroyAll();
    EXPECT_EQ(igmpStaticNext(nullptr), nullptr);
    EXPECT_EQ(Vidx(), 0) << "PURGE IP's delete of every association takes its memberships out";
}

}  // namespace

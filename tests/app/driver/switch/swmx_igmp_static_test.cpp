// IGMP's static groups over the kit model through IGMP snooping, the real
// switch layer and the chip driver: VLAN 1 on ports 1 to 4 of instance 0
// is an IP interface running IGMP. The ports of a static association join
// the group's layer-2 multicast entry as static members, the entry holds
// exactly the association's ports as ports are added and taken out, and
// goes when the last leaves; an association on a non-VLAN interface
// touches no entry, and PURGE's removal of every association takes their
// memberships out.
#include <algorithm>
#include <cstring>
#include <vector>

#include "ipgigmp.h"
#include "ipgip.h"
#include "ipgipint.h"
#include "switchkit_mcgroup.h"
#include "sys.h"
#include "switchkit_test.h"
#include "switchkit_vlan.h"
#include "swmx_ip4_unit.h"
#include "swmxl2mc.h"
#include "utltimerint.h"
#include "vlan.h"

namespace {

constexpr uint32_t VID = 1;
constexpr uint32_t GROUP = 0xE0000105;  // 224.0.1.5
constexpr uint8_t GROUP_MAC[6] = {0x01, 0x00, 0x5E, 0x00, 0x01, 0x05};
constexpr uint32_t INDEX = 7;

class SwmxIgmpStatic : public swmxIp4Test {
protected:
    void SetUp() override
    {
        swmxIp4Test::SetUp();
        for (uint32_t index = 0; index < 2; ++index)
            ASSERT_EQ(swmxL2MCDeviceInitialise(&Dyn(index)), 0);
        // VLAN 1 = ports 1 to 4 of instance 0.
        const uint32_t ports[] = {Word(0, 1), Word(0, 2), Word(0, 3), Word(0, 4)};
        ASSERT_EQ(gvlnSetVlanPorts(VID, ports, 4, nullptr, 1), GT_OK);
        for (uint32_t k = 1; k <= 4; ++k)
            switchPortMapAddPort(&vlan_.untaggedPorts, P(k));
        vlan_.vid = VID;
        std::strcpy(vlan_.name, "default");
        saved_ = std::exchange(vlanTable_g[VID], &vlan_);
        igmpInit();
        igmpSnoopVlanCreate(&vlan_);
        ASSERT_NE(vlan_.igmpSnoop, nullptr);
        igmpSnoopVlanEnable(0, &vlan_);
        // The VLAN's IP interface, its link down (nothing is sent), IGMP on it.
        ipInt_.index = INDEX;
        ipInt_.ifId = ipIfIdVlan(VID);
        savedInt_ = std::exchange(ipgIp_g.table[INDEX], &ipInt_);
        logInt_.ipInt = &ipInt_;
        logInt_.enabled = 1;
        logInt_.address = 0xC6120101;
        logInt_.mask = 0xFFFFFF00;
        ipInt_.logInts[0] = &logInt_;
        ipInt_.primary = &logInt_;
        ipgLogListAppend(&logInt_);
        igmpInterfaceCreate(&ipInt_);
        ASSERT_NE(ipInt_.igmp, nullptr);
        igmpStateSet(1);
        igmpInterfaceEnable(&ipInt_, 1);
    }
    void TearDown() override
    {
        igmpStaticDestroyAll();
        igmpInterfaceDelete(&ipInt_);
        ipgLogListUnlink(&logInt_);
        ipgIp_g.table[INDEX] = savedInt_;
        igmpSnoopVlanDelete(&vlan_);
        igmpInit();
        igmpSnoopDisable();
        vlanTable_g[VID] = saved_;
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
    // Runs the one-second timer queue for the given seconds.
    static void Seconds(uint32_t seconds)
    {
        for (uint32_t t = 0; t < seconds * 10; ++t) {
            utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_100MS]);
            if (utlTimerTickQueues_g[UTL_TIMER_TICK_100MS].tickCount % 10 == 0)
                utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_1S]);
            for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
                utlTimerProcess();
        }
    }
    static uint16_t Vidx()
    {
        uint16_t vidx = 0;
        switchKitMcMacT key{};
        std::copy(GROUP_MAC, GROUP_MAC + 6, key.begin());
        return gmcGetVidxGroup(key, VID, &vidx) == GT_OK ? vidx : 0;
    }
    static std::vector<uint32_t> Egress()
    {
        std::vector<uint32_t> ports;
        bool cpu = false;
        SwitchKitVidxGet(Vidx(), &ports, &cpu);
        std::sort(ports.begin(), ports.end());
        return ports;
    }
    vlanRecordT vlan_{};
    vlanRecordT *saved_ = nullptr;
    ipIntT ipInt_{};
    ipLogIntT logInt_{};
    ipIntT *savedInt_ = nullptr;
};

TEST_F(SwmxIgmpStatic, TheGroupEntryHoldsExactlyTheAssociationsPorts)
{
    const uint32_t vlan1 = ipIfIdVlan(VID);
    const switchPortMapT first = Map({2, 3});
    ASSERT_EQ(igmpStaticCreate(vlan1, GROUP, &first), 1u);
    igmpStaticApply(INDEX, vlan1, 0, &first, GROUP);
    ASSERT_NE(Vidx(), 0) << "the group has its entry";
    EXPECT_EQ(Egress(), (std::vector<uint32_t>{Word(0, 2), Word(0, 3)}));
    const igmpGroupT *group = igmpGroupFind(ipInt_.igmp, GROUP);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->remaining, IGMP_TIME_INFINITE);

    // ADD IP IGMP of port 4.
    const switchPortMapT added = Map({4});
    switchPortMapT all = Map({2, 3, 4});
    igmpStaticPortsSet(vlan1, GROUP, &all);
    igmpStaticApply(INDEX, vlan1, 0, &added, GROUP);
    EXPECT_EQ(Egress(), (std::vector<uint32_t>{Word(0, 2), Word(0, 3), Word(0, 4)}));

    // DELETE IP IGMP of port 3: the port goes as a member that left, at the
    // end of its last-member time.
    const switchPortMapT three = Map({3});
    igmpStaticRemove(INDEX, 0, &three, GROUP, vlan1);
    Seconds(4);
    EXPECT_EQ(Egress(), (std::vector<uint32_t>{Word(0, 2), Word(0, 4)}));

    // DESTROY IP IGMP takes the last ports out: the entry goes.
    const switchPortMapT rest = Map({2, 4});
    igmpStaticRemove(INDEX, 0, &rest, GROUP, vlan1);
    igmpStaticDestroy(vlan1, GROUP);
    Seconds(4);
    EXPECT_EQ(Vidx(), 0);
    EXPECT_EQ(igmpGroupFind(ipInt_.igmp, GROUP), nullptr);
}

TEST_F(SwmxIgmpStatic, AnEthernetInterfaceAndPurgeLeaveNoEntryBehind)
{
    const switchPortMapT ports = Map({2});
    ASSERT_EQ(igmpStaticCreate(ipIfIdEth(0), GROUP, &ports), 1u);
    igmpStaticApplyAll(0);
    EXPECT_EQ(Vidx(), 0) << "only VLAN interfaces have layer-2 entries";

    ASSERT_EQ(igmpStaticCreate(ipIfIdVlan(VID), GROUP, &ports), 1u);
    igmpStaticApplyAll(0);
    ASSERT_EQ(Egress(), (std::vector<uint32_t>{Word(0, 2)}));
    igmpStaticDestroyAll();
    EXPECT_EQ(igmpStaticNext(nullptr), nullptr);
    Seconds(4);
    EXPECT_EQ(Vidx(), 0) << "PURGE IP's removal of every association takes its memberships out";
}

}  // namespace

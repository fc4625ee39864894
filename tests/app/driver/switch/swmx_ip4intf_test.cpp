// IPv4 interfaces in the hardware of an instance over the kit model: the
// record, the router MAC entry's routing and the kit's interface; the
// refusals; a failed step that leaves nothing behind so a retry works; a
// failed delete that keeps the record; two interfaces sharing a VLAN; the
// kit's interface shared by the instances; the address change, also as the
// switch layer makes it on every instance; and the slots without hardware effect.
#include <cstring>

#include "swiip4intf.h"
#include "switchkit_fdb.h"
#include "swmx_ip4_unit.h"

namespace {

constexpr uint32_t ADDR_10 = Ip4(198, 18, 10, 254);
constexpr uint32_t MASK_24 = 0xFFFFFF00;

class SwmxIp4Intf : public swmxIp4Test {
protected:
    void SetUp() override
    {
        swmxIp4Test::SetUp();
        for (uint16_t vid : {5, 10, 20})
            OwnMac(vid);
        SwitchKitCallLogClear();
    }
    void TearDown() override
    {
        for (uint32_t i = 0; i < 2; ++i) {
            while (void *record = slGetFirst(Dyn(i).ip4IntfList))
                ASSERT_EQ(swmxIp4IntfDelete(Instance(i), static_cast<swmxIp4IntfEntryT *>(record)->ipAddr), 0);
        }
        swmxIp4Test::TearDown();
    }
    // The switch's own MAC entry on a VLAN, as the VLAN create makes it.
    void OwnMac(uint16_t vid)
    {
        gtMacEntryT own{};
        std::memcpy(own.macAddr, switchSettings_g.mac, 6);
        own.vid = vid;
        own.destination = Word(0, SWMX_CPU_PORT);
        own.daCommand = GT_MAC_CMD_CPU;
        ASSERT_EQ(gfdbAddMacEntry(&own, 1), GT_OK);
    }
    // The MAC entry's daRoute; -1 when the entry is gone.
    static int32_t DaRoute(uint16_t vid)
    {
        gfdbMacDbRecordT record{};
        if (gfdbMacDbLookup(vid, switchSettings_g.mac, &record) != GT_OK)
            return -1;
        return static_cast<int32_t>(record.daRoute);
    }
    int32_t Add(uint32_t vlanTag, uint32_t address, uint32_t mask = MASK_24)
    {
        return swmxIp4IntfAdd(Instance(0), nullptr, nullptr, vlanTag, address, mask);
    }
    const swmxIp4IntfEntryT *Find(uint32_t address)
    {
        const swmxIp4IntfEntryT key{address, 0, 0};
        return static_cast<const swmxIp4IntfEntryT *>(slFind(Dyn(0).ip4IntfList, &key));
    }
    static bool KitIf(uint32_t address, uint32_t *length = nullptr)
    {
        return SwitchKitIpIfGet(0, address, length);
    }
};

TEST_F(SwmxIp4Intf, AnInterfaceRoutesItsVlanAndTheKitTrapsItsAddress)
{
    ASSERT_EQ(Add(10, ADDR_10), 0);
    const swmxIp4IntfEntryT *record = Find(ADDR_10);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->netMask, MASK_24);
    EXPECT_EQ(record->vid, 10U);
    EXPECT_EQ(DaRoute(10), 1);
    gfdbMacDbRecordT mac{};
    ASSERT_EQ(gfdbMacDbLookup(10, switchSettings_g.mac, &mac), GT_OK);
    EXPECT_EQ(mac.destination, Word(0, SWMX_CPU_PORT));
    uint32_t length = 0;
    ASSERT_TRUE(KitIf(ADDR_10, &length));
    EXPECT_EQ(length, 24U);
    EXPECT_EQ(DaRoute(20), 0) << "other VLANs stay bridged";

    // The same address again, whatever its mask and VLAN, is refused.
    EXPECT_EQ(Add(20, ADDR_10, 0xFFFF0000), -200);
    EXPECT_EQ(Find(ADDR_10)->vid, 10U);
    EXPECT_EQ(Find(ADDR_10)->netMask, MASK_24);
    EXPECT_EQ(DaRoute(20), 0);

    // The interface's subnet goes to the CPU (next hop 1) until the
    // interface goes; the MAC entry stays.
    EXPECT_EQ(Bound(Ip4(198, 18, 10, 0), 24), SWMX_NH_DEFAULT);
    ASSERT_EQ(swmxIp4IntfDelete(Instance(0), ADDR_10), 0);
    EXPECT_EQ(Bound(Ip4(198, 18, 10, 0), 24), 0U);
    EXPECT_EQ(Find(ADDR_10), nullptr);
    EXPECT_EQ(DaRoute(10), 0);
    EXPECT_FALSE(KitIf(ADDR_10));
    EXPECT_EQ(swmxIp4IntfDelete(Instance(0), ADDR_10), -200) << "gone";
    EXPECT_EQ(Add(10, ADDR_10), 0) << "and can come again";
}

TEST_F(SwmxIp4Intf, ArgumentsAndVlanTags)
{
    EXPECT_EQ(Add(4095, ADDR_10), -198);
    EXPECT_EQ(Add(10, 0), 0);
    EXPECT_EQ(Add(10, ADDR_10, 0), 0);
    EXPECT_EQ(slCount(Dyn(0).ip4IntfList), 0U);
    EXPECT_TRUE(Calls("ipv4IfCreate").empty());

    // Only the low 12 bits of the tag are the VID.
    ASSERT_EQ(Add(0x2005, Ip4(198, 18, 5, 1)), 0);
    EXPECT_EQ(Find(Ip4(198, 18, 5, 1))->vid, 5U);
    EXPECT_EQ(DaRoute(5), 1);

    // VID 0: the record and the kit interface, no MAC entry touched.
    SwitchKitCallLogClear();
    ASSERT_EQ(Add(0, Ip4(198, 18, 6, 1)), 0);
    EXPECT_TRUE(KitIf(Ip4(198, 18, 6, 1)));
    EXPECT_TRUE(Calls("gtFdbDelMacEntry").empty());
    EXPECT_TRUE(Calls("gfdbAddMacEntry").empty());
    ASSERT_EQ(swmxIp4IntfDelete(Instance(0), Ip4(198, 18, 6, 1)), 0);
    EXPECT_TRUE(Calls("gtFdbDelMacEntry").empty());

    EXPECT_EQ(swmxIp4IntfDelete(Instance(0), 0), 0);
    EXPECT_EQ(swmxIp4IntfDelete(Instance(0), Ip4(198, 18, 7, 1)), -200);

    // Records are kept in unsigned address order.
    ASSERT_EQ(Add(20, Ip4(10, 0, 0, 1)), 0);
    ASSERT_EQ(Add(20, Ip4(127, 0, 0, 1)), 0);
    std::vector<uint32_t> order;
    for (void *r = slGetFirst(Dyn(0).ip4IntfList); r != nullptr; r = slGetNext(Dyn(0).ip4IntfList, r))
        order.push_back(static_cast<swmxIp4IntfEntryT *>(r)->ipAddr);
    EXPECT_EQ(order, (std::vector<uint32_t>{Ip4(10, 0, 0, 1), Ip4(127, 0, 0, 1), Ip4(198, 18, 5, 1)}));
}

TEST_F(SwmxIp4Intf, NoInstanceAndBeforeDeviceInitialisation)
{
    const swmxIp4IntfConfigT config{ADDR_10, MASK_24, 0};
    EXPECT_EQ(swmxIp4IntfAdd(nullptr, nullptr, nullptr, 10, ADDR_10, MASK_24), -195);
    EXPECT_EQ(swmxIp4IntfDelete(nullptr, ADDR_10), -195);
    EXPECT_EQ(swmxIp4IntfSetL3Properties(nullptr, 0, 0, &config), -195);
    EXPECT_EQ(swmxIp4IntfSetL3Properties(Instance(0), 0, 0, nullptr), -198);
    Dyn(0).devInitialised = 0;
    EXPECT_EQ(Add(10, ADDR_10), 2);
    EXPECT_EQ(swmxIp4IntfDelete(Instance(0), ADDR_10), 2);
    EXPECT_EQ(swmxIp4IntfSetL3Properties(Instance(0), 0, 0, &config), 2);
    Dyn(0).devInitialised = 1;
    EXPECT_EQ(slCount(Dyn(0).ip4IntfList), 0U);
    EXPECT_EQ(DaRoute(10), 0);
    for (int32_t result : {swmxIp4IntfSetL2Properties(Instance(0), 1, 2, 3), swmxIp4IntfVrrpAdd(Instance(0), 1, 2),
                           swmxIp4IntfVrrpDelete(Instance(0), 1, 2), swmxIp4AllRoutersTimedOut(Instance(0), 10)})
        EXPECT_EQ(result, 0);
    EXPECT_EQ(swmxIp4IntfVrrpAdd(nullptr, 1, 2), -195);
}

TEST_F(SwmxIp4Intf, AFailedStepLeavesNothingBehind)
{
    // The kit refuses the interface: no record, the VLAN back to bridging.
    SwitchKitCallFaultOnce("ipv4IfCreate", GT_FAIL, 0);
    EXPECT_EQ(Add(10, ADDR_10), -200);
    EXPECT_EQ(Find(ADDR_10), nullptr);
    EXPECT_EQ(DaRoute(10), 0);
    // The MAC entry cannot be rewritten: no record either.
    SwitchKitCallFaultOnce("gtFdbDelMacEntry", GT_FAIL, 0);
    EXPECT_EQ(Add(10, ADDR_10), -200);
    EXPECT_EQ(Find(ADDR_10), nullptr);
    ASSERT_EQ(Add(10, ADDR_10), 0) << "the retry works";
    EXPECT_EQ(DaRoute(10), 1);

    // A delete whose MAC step fails keeps the record and can be repeated.
    SwitchKitCallFaultOnce("gtFdbDelMacEntry", GT_FAIL, 0);
    EXPECT_EQ(swmxIp4IntfDelete(Instance(0), ADDR_10), -200);
    EXPECT_NE(Find(ADDR_10), nullptr);
    EXPECT_EQ(DaRoute(10), 1);
    EXPECT_EQ(swmxIp4IntfDelete(Instance(0), ADDR_10), 0);
    EXPECT_EQ(DaRoute(10), 0);
}

TEST_F(SwmxIp4Intf, TheSubnetTrapsWhateverTheDefaultRouteAndARoutedSubnetStays)
{
    // A default route through a next hop does not take the subnet's hosts.
    ASSERT_EQ(swmxIp4InternalRouteAdd(0, 0, Ip4(198, 18, 20, 5), MAC_R1, 20, P(4)), 0);
    ASSERT_EQ(Add(10, ADDR_10), 0);
    EXPECT_EQ(Bound(Ip4(198, 18, 10, 0), 24), SWMX_NH_DEFAULT);
    // A subnet routed already keeps its route.
    ASSERT_EQ(swmxIp4InternalRouteAdd(Ip4(198, 18, 11, 0), MASK_24, Ip4(198, 18, 20, 5), MAC_R1, 20, P(4)), 0);
    const uint32_t routed = Bound(Ip4(198, 18, 11, 0), 24);
    ASSERT_EQ(Add(10, Ip4(198, 18, 11, 254)), 0);
    EXPECT_EQ(Bound(Ip4(198, 18, 11, 0), 24), routed);
    // A refused binding takes the whole add back.
    SwitchKitCallFaultOnce("ipv4PrefixBind", GT_FAIL, 0);
    EXPECT_EQ(Add(20, Ip4(198, 18, 12, 254)), -200);
    EXPECT_EQ(Find(Ip4(198, 18, 12, 254)), nullptr);
    EXPECT_FALSE(KitIf(Ip4(198, 18, 12, 254)));
    EXPECT_EQ(DaRoute(20), 0);
}

TEST_F(SwmxIp4Intf, AVlanRoutesWhileOneOfItsInterfacesRemains)
{
    ASSERT_EQ(Add(10, ADDR_10), 0);
    ASSERT_EQ(Add(10, Ip4(198, 18, 11, 254)), 0);
    ASSERT_EQ(swmxIp4IntfDelete(Instance(0), ADDR_10), 0);
    EXPECT_EQ(DaRoute(10), 1);
    ASSERT_EQ(swmxIp4IntfDelete(Instance(0), Ip4(198, 18, 11, 254)), 0);
    EXPECT_EQ(DaRoute(10), 0);
}

TEST_F(SwmxIp4Intf, TheInstancesShareTheUnitsKitInterface)
{
    ASSERT_EQ(Add(10, ADDR_10), 0);
    ASSERT_EQ(swmxIp4IntfAdd(Instance(1), nullptr, nullptr, 10, ADDR_10, MASK_24), 0) << "found in the kit";
    EXPECT_NE(slFind(Dyn(1).ip4IntfList, Find(ADDR_10)), nullptr);
    EXPECT_EQ(DaRoute(10), 1);
    ASSERT_EQ(swmxIp4IntfDelete(Instance(0), ADDR_10), 0);
    EXPECT_FALSE(KitIf(ADDR_10));
    EXPECT_EQ(swmxIp4IntfDelete(Instance(1), ADDR_10), 0) << "the unit's interface is gone already";
    EXPECT_EQ(slCount(Dyn(1).ip4IntfList), 0U);
}

TEST_F(SwmxIp4Intf, AnAddressChangeIsADeleteAndAnAdd)
{
    const uint32_t moved = Ip4(198, 18, 12, 1);
    ASSERT_EQ(Add(10, ADDR_10), 0);
    swmxIp4IntfConfigT config{moved, 0xFFFF0000, 0};
    ASSERT_EQ(swmxIp4IntfSetL3Properties(Instance(0), ADDR_10, MASK_24, &config), 0);
    EXPECT_EQ(Find(ADDR_10), nullptr);
    ASSERT_NE(Find(moved), nullptr);
    EXPECT_EQ(Find(moved)->vid, 10U) << "the old interface's VLAN";
    EXPECT_EQ(Find(moved)->netMask, 0xFFFF0000U);
    EXPECT_EQ(DaRoute(10), 1);

    // An old address not in hardware: -200 and nothing added.
    config.ipAddr = Ip4(198, 18, 13, 1);
    EXPECT_EQ(swmxIp4IntfSetL3Properties(Instance(0), ADDR_10, MASK_24, &config), -200);
    EXPECT_EQ(Find(config.ipAddr), nullptr);

    // No new address: only the delete.
    config.ipAddr = 0;
    ASSERT_EQ(swmxIp4IntfSetL3Properties(Instance(0), moved, 0xFFFF0000, &config), 0);
    EXPECT_EQ(slCount(Dyn(0).ip4IntfList), 0U);
    EXPECT_EQ(DaRoute(10), 0);

    // No old address: only the add, with the IP interface's VLAN (none for
    // an index without an interface).
    config.ipAddr = moved;
    ASSERT_EQ(swmxIp4IntfSetL3Properties(Instance(0), 0, 0, &config), 0);
    ASSERT_NE(Find(moved), nullptr);
    EXPECT_EQ(Find(moved)->vid, 0U);
}

TEST_F(SwmxIp4Intf, TheSwitchLayersAddressChangeMovesTheSubnetToTheCpuOnEveryInstance)
{
    const uint32_t moved = Ip4(198, 18, 11, 254);
    ASSERT_EQ(switchIp4IntfAdd(nullptr, nullptr, 10, ADDR_10, MASK_24), 1U);
    ASSERT_EQ(Bound(Ip4(198, 18, 10, 0), 24), SWMX_NH_DEFAULT);
    ASSERT_EQ(switchIp4IntfAddressChange(ADDR_10, MASK_24, moved, MASK_24, 0), 1U);
    EXPECT_EQ(Bound(Ip4(198, 18, 11, 0), 24), SWMX_NH_DEFAULT) << "the new subnet goes to the CPU";
    EXPECT_EQ(Bound(Ip4(198, 18, 10, 0), 24), 0U) << "the old subnet is gone";
    EXPECT_TRUE(KitIf(moved));
    EXPECT_FALSE(KitIf(ADDR_10));
    for (uint32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const swmxIp4IntfEntryT key{moved, 0, 0};
        const auto *record = static_cast<const swmxIp4IntfEntryT *>(slFind(Dyn(i).ip4IntfList, &key));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->vid, 10U);
        EXPECT_EQ(slCount(Dyn(i).ip4IntfList), 1U);
    }
    EXPECT_EQ(DaRoute(10), 1);

    // An old address the chips never had: refused and nothing added.
    EXPECT_EQ(switchIp4IntfAddressChange(ADDR_10, MASK_24, Ip4(198, 18, 12, 254), MASK_24, 0), 0U);
    EXPECT_FALSE(KitIf(Ip4(198, 18, 12, 254)));
    EXPECT_EQ(Bound(Ip4(198, 18, 12, 0), 24), 0U);
}

}  // namespace

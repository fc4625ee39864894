// VLAN records, the default VLAN at start-up, and the look-ups by VID, key
// and name, with the answers at the edges of the VID range.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "snmp_mib.h"
#include "switch_fixture.h"

namespace {

class VlanRecords : public switchFixture {};

TEST_F(VlanRecords, StartUpMakesTheDefaultVlanWithEveryPortUntaggedAndAssociated)
{
    vlanRecordT *vlan = vlanGetVlanPt(1);
    ASSERT_NE(vlan, nullptr);
    EXPECT_STREQ(vlan->name, "default");
    EXPECT_EQ(vlan->isStatic, 1u);
    EXPECT_EQ(vlan->type, VLAN_TYPE_PORT);
    EXPECT_STREQ(vlan->stpName, "default");
    EXPECT_EQ(vlanListFirst(), vlan);
    EXPECT_EQ(switchPortMapCountPorts(&vlan->untaggedPorts), 24u);
    EXPECT_EQ(switchPortMapEqual(&vlan->untaggedPorts, vlan->portAssocMap), 1u);
    EXPECT_EQ(switchPortMapIsEmpty(&vlan->taggedPorts), 1u);
    // The chips hold the same: every port untagged in VLAN 1 with PVID 1.
    EXPECT_EQ(switchPortMapEqual(&switchFixtureChip_g.untagged[1], &vlan->untaggedPorts), 1u);
    for (uint32_t d = 1; d <= 24; ++d)
        EXPECT_EQ(Pvid(d), 1u) << d;
    const ifRecordT *entry = vlan->ifEntry;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->ifType, IF_TYPE_L2VLAN);
    EXPECT_EQ(entry->ifMtu, 1500u);
    EXPECT_EQ(entry->ifAdminStatus, IF_STATUS_UP);
    EXPECT_EQ(entry->ifOperStatus, IF_STATUS_DOWN);
    EXPECT_STREQ(entry->ifName, "vlan1");
    EXPECT_EQ(entry->claimCount, 0u) << "the interface is free for a module that watches it (VRRP)";
    EXPECT_STREQ(entry->ifDescr, "vlan1");
    ASSERT_EQ(entry->ifPhysAddressLength, 6u);
    EXPECT_EQ(std::memcmp(entry->ifPhysAddress, MAC, 6), 0);
    uint32_t ifIndex = 0;
    EXPECT_EQ(vlanGetIfIndex(1, &ifIndex), 1u);
    EXPECT_EQ(ifIndex, entry->ifIndex);
}

TEST_F(VlanRecords, TheInterfaceIsReadThroughTheMibRegistry)
{
    snmpMibInit();
    const uint32_t ifIndex = vlanGetVlanPt(1)->ifEntry->ifIndex;
    auto get = [ifIndex](uint32_t column, snmpValueT *value) {
        const uint32_t name[] = {1, 3, 6, 1, 2, 1, 2, 2, 1, column, ifIndex};
        snmpVarBindT binding{};
        snmpOidSet(&binding.name, name, 11);
        const uint32_t status = snmpMibObjectAccess(&binding, SNMP_PDU_GET, SNMP_VERSION_2C);
        *value = binding.value;
        return status;
    };
    snmpValueT value{};
    ASSERT_EQ(get(3, &value), SNMP_ERR_NONE);
    EXPECT_EQ(value.u.integer, 135);
    ASSERT_EQ(get(6, &value), SNMP_ERR_NONE);
    ASSERT_EQ(value.u.string.length, 6u);
    EXPECT_EQ(std::memcmp(value.u.string.octets, MAC, 6), 0);
}

TEST_F(VlanRecords, AHardwareRefusalOfTheDefaultVlanIsReportedAndLeavesNoVlan)
{
    vlanRecordT *vlan = vlanGetVlanPt(1);
    const vlanKeyT key = vlanKeyOf(vlan);
    vlanListFindRemove(&key);
    vlanDestroy(vlan);
    switchFixtureChip_g.refuseCreate[1] = -298;
    Console();
    vlanInit();
    EXPECT_EQ(vlanGetVlanPt(1), nullptr);
    EXPECT_EQ(vlanListFirst(), nullptr);
    EXPECT_NE(Console().find("Error: failed to create default VLAN in hardware, swiRc=298\r\n"), std::string::npos);
}

TEST_F(VlanRecords, OtherRefusedVidsPrintNothingAndGiveTheStatus)
{
    struct {
        int32_t slotResult;
        int32_t status;
    } const cases[] = {{-298, VLAN_ERR_HW_REFUSED}, {-200, VLAN_ERR_FAILED}, {-5, VLAN_ERR_FAILED}};
    for (const auto &c : cases) {
        switchFixtureChip_g.refuseCreate[7] = c.slotResult;
        vlanKeyT key{"seven", 7};
        int32_t status = 0;
        EXPECT_EQ(vlanCreate(&key, 1, VLAN_TYPE_PORT, &status), nullptr);
        EXPECT_EQ(status, c.status) << c.slotResult;
        EXPECT_EQ(vlanGetVlanPt(7), nullptr);
    }
    EXPECT_EQ(Console(), "");
    switchFixtureChip_g.refuseCreate.erase(7);
    vlanKeyT bad{"x", 8};
    int32_t status = 0;
    EXPECT_EQ(vlanCreate(&bad, 1, 6, &status), nullptr);
    EXPECT_EQ(status, VLAN_ERR_PARAMETER);
    EXPECT_EQ(vlanCreate(&bad, 1, 0, nullptr), nullptr);
}

TEST_F(VlanRecords, KeysMatchByNameInAnyCaseOrByVid)
{
    MakeVlan(10, "Sales");
    const vlanKeyT byVid{"", 10};
    const vlanKeyT byName{"sALES", 0};
    const vlanKeyT neither{"other", 11};
    EXPECT_EQ(vlanExists(&byVid), 1u);
    EXPECT_EQ(vlanExists(&byName), 1u);
    EXPECT_EQ(vlanExists(&neither), 0u);
    EXPECT_EQ(vlanIsStatic(&byName), 1u);
    EXPECT_EQ(vlanGetVidByName("SALES"), 10u);
    vlanRecordT *found = nullptr;
    EXPECT_EQ(vlanFindByVid(10, &found), 1u);
    EXPECT_EQ(found, vlanGetVlanPt(10));
    for (uint32_t vid : {0u, 4095u, 9u}) {
        vlanRecordT *untouched = reinterpret_cast<vlanRecordT *>(0x10);
        EXPECT_EQ(vlanFindByVid(vid, &untouched), 0u) << vid;
        EXPECT_EQ(untouched, reinterpret_cast<vlanRecordT *>(0x10));
    }
}

TEST_F(VlanRecords, EveryQueryAnswersNoneForAVidOutsideTheTable)
{
    for (uint32_t vid : {0u, 4095u, 70000u, 9u}) {
        switchPortMapT map = Ports({1, 2});
        EXPECT_EQ(vlanGetVlanPt(vid), nullptr) << vid;
        EXPECT_EQ(vlanGetValidVlanPt(vid), nullptr) << vid;
        EXPECT_EQ(vlanIsValidVid(vid), 0u) << vid;
        EXPECT_EQ(vlanGetStpIndex(vid), 257u) << vid;
        EXPECT_EQ(vlanGetUntaggedPortMap(vid, &map), 0u) << vid;
        EXPECT_EQ(switchPortMapIsEmpty(&map), 1u) << vid;
        EXPECT_EQ(vlanIsPortUntagged(vid, Port(1)), 0u) << vid;
        EXPECT_EQ(vlanIsPortTagged(vid, Port(1)), 0u) << vid;
        const vlanKeyT key{"", vid};
        for (auto getter : {vlanGetUntaggedPorts, vlanGetTaggedPorts, vlanGetAllPorts}) {
            map = Ports({3});
            EXPECT_EQ(getter(&key, &map), 0u) << vid;
            EXPECT_EQ(switchPortMapIsEmpty(&map), 1u) << vid;
        }
        uint32_t ifIndex = 77;
        EXPECT_EQ(vlanGetIfIndex(vid, &ifIndex), 0u);
        EXPECT_EQ(vlanHasAssocRules(&key, 0), 0u);
        EXPECT_EQ(vlanIsAnyPortUp(&key), 0u);
    }
}

TEST_F(VlanRecords, RuleIdentifiersAreConsecutiveAndNeverGivenBack)
{
    vlanRecordT *a = MakeVlan(20, "a");
    const uint32_t first = a->portAssocRuleId;
    const vlanKeyT key = vlanKeyOf(a);
    vlanListFindRemove(&key);
    vlanDestroy(a);
    vlanRecordT *b = MakeVlan(21, "b");
    vlanRecordT *c = MakeVlan(22, "c");
    EXPECT_EQ(b->portAssocRuleId, first + 1);
    EXPECT_EQ(c->portAssocRuleId, first + 2);
}

TEST_F(VlanRecords, NamesAndTextsFindVids)
{
    MakeVlan(10, "ten");
    MakeVlan(12, "10");
    EXPECT_EQ(vlanGetVidByName(std::string(33, 'a').c_str()), 0u);
    EXPECT_EQ(vlanGetVidByNameOrId("10"), 10u);
    EXPECT_EQ(vlanGetVidByNameOrId("ten"), 10u);
    EXPECT_EQ(vlanGetVidByNameOrId("0"), 0u);
    EXPECT_EQ(vlanGetVidByNameOrId("99999999999"), 0u);
    const vlanKeyT key{"", 10};
    vlanRecordT *ten = vlanListFindRemove(&key);
    vlanDestroy(ten);
    // "10" reads as a VID, which no VLAN has now; the VLAN named "10" is not found by it.
    EXPECT_EQ(vlanGetVidByNameOrId("10"), 0u);
}

TEST_F(VlanRecords, LabelsFitTheirWidth)
{
    MakeVlan(5, "marketing");
    struct {
        uint32_t width;
        const char *label;
    } const cases[] = {
        {20, "marketing (5) ......"}, {14, "marketing (5) "}, {10, "marke (5) "}, {4, "(5) "}, {3, ""},
    };
    for (const auto &c : cases) {
        char out[64];
        std::memset(out, 'x', sizeof(out));
        vlanNameFormat(5, c.width, out);
        EXPECT_STREQ(out, c.label) << c.width;
    }
}

TEST_F(VlanRecords, MacAddressesStepWithCarry)
{
    struct {
        uint8_t in[6];
        uint8_t out[6];
    } const cases[] = {
        {{0, 0, 0, 0, 0, 0xFF}, {0, 0, 0, 0, 1, 0}},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0, 0, 0, 0, 0, 0}},
        {{0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 2}},
    };
    for (const auto &c : cases) {
        uint8_t out[6];
        vlanMacIncrement(c.in, out);
        EXPECT_EQ(std::memcmp(out, c.out, 6), 0);
    }
}

}  // namespace

// The dot3 statistics rows of the switch ports through the agent's object
// access: the Ethernet-like MIB's rows walk the Ethernet ifIndexes, and a
// switch port's row is answered from its MAC counters in the kit model.
#include "ethcmd.h"
#include "if_table.h"
#include "mib_binding.h"
#include "snmp_mib.h"
#include "snmp_oid.h"
#include "snmp_varbind.h"
#include "swidot3.h"
#include "swmx_main_unit.h"
#include "switchkit_seam.h"
#include "switchkit_test.h"
#include "sys_product.h"

namespace {

const subIdsT DOT3_STATS = {1, 3, 6, 1, 2, 1, 10, 7, 2, 1};
const subIdsT PRIVATE_ENTRY = {1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E1, 8, 4, 4, 4, 23, 1, 1};

class SwmxDot3 : public swmxMainTest {
protected:
    void SetUp() override
    {
        swmxMainTest::SetUp();
        snmpMibTreeCreate();
        ethMibRegister();
    }
    static uint32_t IfIndexOf(uint32_t index, uint32_t k) { return Port(index, k)->ifEntry->ifIndex; }
    // The first Ethernet ifIndex above `after` that a switch port has (there
    // are no ETH instances here); 0 when none.
    static uint32_t PortRowAfter(uint32_t after)
    {
        uint32_t next = ifEthernetNextGet(after);
        while (next != 0 && switchPortFindByIfIndex(next, nullptr) == 0)
            next = ifEthernetNextGet(next);
        return next;
    }
    // A get of the column on the row; the agent's result, the value in *value.
    static uint32_t Get(const subIdsT &entry, uint32_t column, uint32_t ifIndex, snmpValueT *value)
    {
        snmpVarBindT binding = Binding(Join(entry, {column, ifIndex}));
        const uint32_t result = snmpMibObjectAccess(&binding, SNMP_PDU_GET, SNMP_VERSION_1);
        *value = binding.value;
        return result;
    }
};

TEST_F(SwmxDot3, GetNextWithoutIndexGivesTheLowestEthernetIfIndexASwitchPort)
{
    const uint32_t lowest = PortRowAfter(0);
    ASSERT_NE(lowest, 0u);
    snmpVarBindT next = Binding(Join(DOT3_STATS, {2}));
    ASSERT_EQ(snmpMibObjectAccess(&next, SNMP_PDU_GETNEXT, SNMP_VERSION_2C), SNMP_ERR_NONE);
    EXPECT_EQ(OidOf(next.name), Join(DOT3_STATS, {2, lowest}));
    EXPECT_EQ(next.value.type, SNMP_TYPE_COUNTER32);
    EXPECT_EQ(next.value.u.unsigned32, 0u);
    // The next row is the next Ethernet ifIndex.
    ASSERT_EQ(snmpMibObjectAccess(&next, SNMP_PDU_GETNEXT, SNMP_VERSION_2C), SNMP_ERR_NONE);
    EXPECT_EQ(OidOf(next.name), Join(DOT3_STATS, {2, PortRowAfter(lowest)}));
    // A set is refused on a switch port's row too.
    snmpVarBindT set = Binding(Join(DOT3_STATS, {3, lowest}));
    EXPECT_EQ(snmpMibObjectAccess(&set, SNMP_PDU_SET, SNMP_VERSION_2C), SNMP_ERR_NOT_WRITABLE);
}

TEST_F(SwmxDot3, ASwitchPortsRowComesFromItsMacCounters)
{
    ASSERT_EQ(SwitchKitPortLinkSet(0, 4, true), GT_OK);
    // Two frames beyond the port's frame limit and one too short for its header.
    const std::vector<uint8_t> oversize(1600, 0x02);
    const std::vector<uint8_t> runt(10, 0x02);
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(SwitchKitPortFrameIn(0, 4, oversize.data(), oversize.size()), GT_OK);
    ASSERT_EQ(SwitchKitPortFrameIn(0, 4, runt.data(), runt.size()), GT_OK);
    SwitchKitTestStep();
    const uint32_t ifIndex = IfIndexOf(0, 4);
    struct caseT {
        uint32_t column;
        uint32_t type;
        uint32_t value;
    };
    const caseT cases[] = {
        {1, SNMP_TYPE_INTEGER, ifIndex},  {2, SNMP_TYPE_COUNTER32, 0}, {3, SNMP_TYPE_COUNTER32, 0},
        {8, SNMP_TYPE_COUNTER32, 0},      {13, SNMP_TYPE_COUNTER32, 2}, {16, SNMP_TYPE_COUNTER32, 1},
    };
    for (const caseT &c : cases) {
        snmpValueT value{};
        ASSERT_EQ(Get(DOT3_STATS, c.column, ifIndex, &value), SNMP_ERR_NONE) << c.column;
        EXPECT_EQ(value.type, c.type) << c.column;
        EXPECT_EQ(value.u.unsigned32, c.value) << c.column;
    }
    // The counters accumulate: read again, the same (the registers cleared on the first read).
    snmpValueT again{};
    ASSERT_EQ(Get(DOT3_STATS, 13, ifIndex, &again), SNMP_ERR_NONE);
    EXPECT_EQ(again.u.unsigned32, 2u);
    // Private table: the index column, and the duplex by the port's status
    // word (link 0x40, full 0x1000) as for the CPU's ports: 3 unknown, 2 half, 1 full.
    snmpValueT value{};
    ASSERT_EQ(Get(PRIVATE_ENTRY, 1, ifIndex, &value), SNMP_ERR_NONE);
    EXPECT_EQ(value.u.unsigned32, ifIndex);
    const uint32_t duplexCases[][2] = {{0x1000, 3}, {0x40, 2}, {0x1040, 1}};
    for (const auto &[status, duplex] : duplexCases) {
        Port(0, 5)->siModeAct = status;
        ASSERT_EQ(Get(PRIVATE_ENTRY, 4, IfIndexOf(0, 5), &value), SNMP_ERR_NONE);
        EXPECT_EQ(value.type, SNMP_TYPE_INTEGER);
        EXPECT_EQ(value.u.unsigned32, duplex) << std::hex << status;
    }
}

TEST_F(SwmxDot3, RowsOnlyForEthernetInterfacesWithAnOwner)
{
    // Index 0, and one past the last row (no interface, or an Ethernet one of
    // neither kind).
    uint32_t last = 0;
    for (uint32_t next = PortRowAfter(0); next != 0; next = PortRowAfter(next))
        last = next;
    snmpValueT value{};
    EXPECT_EQ(Get(DOT3_STATS, 3, last + 1, &value), SNMP_ERR_NO_SUCH_NAME);
    EXPECT_EQ(Get(DOT3_STATS, 3, 0, &value), SNMP_ERR_NO_SUCH_NAME);
    // The walk leaves the column after the last row.
    snmpVarBindT next = Binding(Join(DOT3_STATS, {3, last}));
    ASSERT_EQ(snmpMibObjectAccess(&next, SNMP_PDU_GETNEXT, SNMP_VERSION_2C), SNMP_ERR_NONE);
    EXPECT_NE(OidOf(next.name), Join(DOT3_STATS, {3, last + 1}));
    EXPECT_EQ(OidOf(next.name), Join(DOT3_STATS, {4, PortRowAfter(0)}));
    // The switch layer serves the table's codes only.
    EXPECT_EQ(switchPortDot3StatGet(Port(0, 4)->absPort, &value, 20112), 0u);
    EXPECT_EQ(switchPortDot3StatGet(Port(0, 4)->absPort, &value, 5), 0u);
    EXPECT_EQ(switchPortDot3StatGet(SWITCH_PORT_NONE, &value, 20103), 0u);
}

}  // namespace

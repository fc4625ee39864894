// The Ethernet-like MIB of the CPU's Ethernet interfaces through the agent's
// object access, over the TSEC model.
#include "eth85xxT.h"
#include "eth_unit.h"
#include "ethint.h"
#include "mib_binding.h"
#include "snmp_mib.h"
#include "snmp_oid.h"
#include "snmp_varbind.h"
#include "sys_product.h"

namespace {

const subIdsT DOT3_STATS = {1, 3, 6, 1, 2, 1, 10, 7, 2, 1};
const subIdsT DOT3_COLL = {1, 3, 6, 1, 2, 1, 10, 7, 5, 1, 3};
const subIdsT PRIVATE_ENTRY = {1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E1, 8, 4, 4, 4, 23, 1, 1};

class EthMibTest : public ethUnitTest {
protected:
    void SetUp() override
    {
        ethUnitTest::SetUp();
        Boot();
        LinkUp();
        ifIndex_ = Eth()->ifRecord->ifIndex;
    }
    uint32_t ifIndex_ = 0;
};

TEST_F(EthMibTest, Dot3StatisticsRowsAreTheEthernetInstances)
{
    ethInstanceT *eth = Eth();
    eth->dot3[ETH_DOT3_ALIGNMENT] = 7;
    snmpVarBindT next = Binding(Join(DOT3_STATS, {2}));
    ASSERT_EQ(snmpMibObjectAccess(&next, SNMP_PDU_GETNEXT, SNMP_VERSION_2C), SNMP_ERR_NONE);
    EXPECT_EQ(OidOf(next.name), Join(DOT3_STATS, {2, ifIndex_}));
    EXPECT_EQ(next.value.type, SNMP_TYPE_COUNTER32);
    EXPECT_EQ(next.value.u.unsigned32, 7u);
    // An ifIndex that is no Ethernet interface has no row.
    snmpVarBindT missing = Binding(Join(DOT3_STATS, {3, ifIndex_ + 100}));
    EXPECT_EQ(snmpMibObjectAccess(&missing, SNMP_PDU_GET, SNMP_VERSION_1), SNMP_ERR_NO_SUCH_NAME);
    // Nothing here is writable.
    snmpVarBindT set = Binding(Join(DOT3_STATS, {3, ifIndex_}));
    EXPECT_EQ(snmpMibObjectAccess(&set, SNMP_PDU_SET, SNMP_VERSION_2C), SNMP_ERR_NOT_WRITABLE);
}

TEST_F(EthMibTest, CollisionFrequenciesWalkTheCountsThenLeaveTheTable)
{
    Eth()->collisionFreq[16] = 3;
    snmpVarBindT binding = Binding(Join(DOT3_COLL, {ifIndex_, 15}));
    ASSERT_EQ(snmpMibObjectAccess(&binding, SNMP_PDU_GETNEXT, SNMP_VERSION_2C), SNMP_ERR_NONE);
    EXPECT_EQ(OidOf(binding.name), Join(DOT3_COLL, {ifIndex_, 16}));
    EXPECT_EQ(binding.value.u.unsigned32, 3u);
    // Past count 16 of the only instance the walk leaves the table.
    ASSERT_EQ(snmpMibObjectAccess(&binding, SNMP_PDU_GETNEXT, SNMP_VERSION_2C), SNMP_ERR_NONE);
    EXPECT_NE(OidOf(binding.name), Join(DOT3_COLL, {ifIndex_, 17}));
    snmpVarBindT bad = Binding(Join(DOT3_COLL, {ifIndex_, 17}));
    EXPECT_EQ(snmpMibObjectAccess(&bad, SNMP_PDU_GET, SNMP_VERSION_1), SNMP_ERR_NO_SUCH_NAME);
}

TEST_F(EthMibTest, PrivateDuplexIsThreeMinusTheTsecDuplex)
{
    snmpVarBindT binding = Binding(Join(PRIVATE_ENTRY, {4, ifIndex_}));
    ASSERT_EQ(snmpMibObjectAccess(&binding, SNMP_PDU_GET, SNMP_VERSION_2C), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.u.unsigned32, 3u - tsecDevice(Eth())->duplex);
    EXPECT_EQ(binding.value.u.unsigned32, 1u) << "full duplex";
}

}  // namespace

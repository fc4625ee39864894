// The VLAN objects of the Q-BRIDGE MIB through the agent's registry: the
// bridge's VLAN scalars, the VLAN tables read and walked, each port's PVID,
// a PVID set that moves the port only where the membership commands would,
// and the port's other writable columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd_driver.h"
#include "garpint.h"
#include "snmp_mib.h"
#include "swiportop.h"
#include "swiportvlan.h"
#include "vlan_cmd_fixture.h"
#include "vlanmib.h"

namespace {

class VlanMib : public vlanCmdFixture {
protected:
    void SetUp() override
    {
        switchUnitBootsGarp_g = true;
        vlanCmdFixture::SetUp();
    }
    void TearDown() override
    {
        vlanCmdFixture::TearDown();
        switchUnitBootsGarp_g = false;
    }
    static uint32_t Get(std::initializer_list<uint32_t> oid)
    {
        snmpOidT name{};
        for (uint32_t sub : oid)
            name.subIds[name.count++] = sub;
        snmpValueT value{};
        EXPECT_EQ(snmpMibObjectGet(&name, &value), 1u);
        EXPECT_EQ(value.type, SNMP_TYPE_GAUGE32);
        return value.u.unsigned32;
    }
    static uint32_t Pvid(uint32_t display) { return Get({1, 3, 6, 1, 2, 1, 17, 7, 1, 4, 5, 1, 1, display}); }
    // Both phases of a set, as the agent runs them: the commit only after a passed check.
    static uint32_t Set(uint32_t display, uint32_t vid)
    {
        const uint32_t checked = vlanMibPvidSet(Port(display), vid, SNMP_SET_CHECK);
        return checked != SNMP_ERR_NONE ? checked : vlanMibPvidSet(Port(display), vid, SNMP_SET_COMMIT);
    }
};

TEST_F(VlanMib, PvidSetMovesThePortOnlyWhereTheCommandsWould)
{
    EXPECT_EQ(Get({1, 3, 6, 1, 2, 1, 17, 7, 1, 1, 4, 0}), 1u);
    MakeVlan(10, "ten");
    EXPECT_EQ(Get({1, 3, 6, 1, 2, 1, 17, 7, 1, 1, 4, 0}), 2u);
    EXPECT_EQ(Pvid(3), 1u);

    EXPECT_EQ(Set(3, 10), SNMP_ERR_NONE);
    EXPECT_EQ(Pvid(3), 10u);
    EXPECT_TRUE(Has(vlanGetVlanPt(10)->untaggedPorts, 3));
    EXPECT_EQ(Set(3, 1), SNMP_ERR_NONE);
    EXPECT_EQ(Pvid(3), 1u);
    EXPECT_TRUE(Has(vlanGetVlanPt(1)->untaggedPorts, 3));

    // The present PVID again: accepted, and the port stays where it is.
    const std::vector<std::string> calls = switchFixtureChip_g.calls;
    EXPECT_EQ(Set(3, 1), SNMP_ERR_NONE);
    EXPECT_EQ(switchFixtureChip_g.calls, calls);
    EXPECT_EQ(Pvid(3), 1u);

    // No VLAN 20: the commit refuses.
    EXPECT_EQ(Set(3, 20), 3u);
    // A private VLAN without uplink ports takes no port: refused in the check.
    vlanRecordT *priv = MakeVlan(50, "priv");
    priv->isPrivate = 1;
    EXPECT_EQ(vlanMibPvidSet(Port(3), 50, SNMP_SET_CHECK), 12u);
    EXPECT_EQ(Pvid(3), 1u);
}


// The name a getnext of the OID answers, below the Q-BRIDGE subtree.
std::vector<uint32_t> Next(std::vector<uint32_t> oid, snmpValueT *value = nullptr)
{
    snmpVarBindT binding{};
    for (uint32_t sub : oid)
        binding.name.subIds[binding.name.count++] = sub;
    EXPECT_EQ(snmpMibObjectAccess(&binding, SNMP_PDU_GETNEXT, SNMP_VERSION_2C), SNMP_ERR_NONE);
    if (value != nullptr)
        *value = binding.value;
    return std::vector<uint32_t>(binding.name.subIds + 9, binding.name.subIds + binding.name.count);
}

// A set of one binding, as the agent runs it: the access check, the set
// function's check phase, then its commit; the first error status.
uint32_t SetValue(std::vector<uint32_t> below, snmpValueT value)
{
    snmpVarBindT binding{};
    for (uint32_t sub : {1u, 3u, 6u, 1u, 2u, 1u, 17u, 7u, 1u})
        binding.name.subIds[binding.name.count++] = sub;
    for (uint32_t sub : below)
        binding.name.subIds[binding.name.count++] = sub;
    const uint32_t access = snmpMibObjectAccess(&binding, SNMP_PDU_SET, SNMP_VERSION_2C);
    if (access != SNMP_ERR_NONE)
        return access;
    const snmpMibObjectT *object = binding.descriptor;
    for (uint32_t phase : {SNMP_SET_CHECK, SNMP_SET_COMMIT}) {
        const uint32_t status = object->setFunction(object, &binding, &value, phase);
        if (status != SNMP_ERR_NONE)
            return status;
    }
    return object->setFunction(object, &binding, &value, SNMP_SET_FINISH);
}

snmpValueT Integer(int32_t number)
{
    snmpValueT value{};
    value.type = SNMP_TYPE_INTEGER;
    value.u.integer = number;
    return value;
}

snmpValueT Gauge(uint32_t number)
{
    snmpValueT value{};
    value.type = SNMP_TYPE_GAUGE32;
    value.u.unsigned32 = number;
    return value;
}

std::string Text(const snmpValueT &value)
{
    return std::string(reinterpret_cast<const char *>(value.u.string.octets), value.u.string.length);
}

TEST_F(VlanMib, TheVlanTablesAnswerFromTheVlanRecords)
{
    Ok("create vlan=sales vid=10");
    Ok("add vlan=10 port=1-2");
    Ok("add vlan=10 port=9 frame=tagged");
    snmpValueT value{};
    EXPECT_EQ(Next({1, 3, 6, 1, 2, 1, 17, 7, 1, 1, 1}, &value), (std::vector<uint32_t>{1, 1, 0}));
    EXPECT_EQ(value.u.integer, 1);
    Next({1, 3, 6, 1, 2, 1, 17, 7, 1, 1, 2}, &value);
    EXPECT_EQ(value.u.integer, 4094);
    Next({1, 3, 6, 1, 2, 1, 17, 7, 1, 1, 5}, &value);
    EXPECT_EQ(value.u.integer, 2);

    // The static table in VID order: VLAN 1, then 10, then the next column.
    EXPECT_EQ(Next({1, 3, 6, 1, 2, 1, 17, 7, 1, 4, 3, 1, 1}, &value), (std::vector<uint32_t>{4, 3, 1, 1, 1}));
    EXPECT_EQ(Text(value), "default");
    EXPECT_EQ(Next({1, 3, 6, 1, 2, 1, 17, 7, 1, 4, 3, 1, 1, 1}, &value), (std::vector<uint32_t>{4, 3, 1, 1, 10}));
    EXPECT_EQ(Text(value), "sales");
    EXPECT_EQ(Next({1, 3, 6, 1, 2, 1, 17, 7, 1, 4, 3, 1, 1, 10}), (std::vector<uint32_t>{4, 3, 1, 2, 1}));
    // VLAN 10's egress ports 1, 2 and 9 and untagged ports 1 and 2, as port lists.
    Next({1, 3, 6, 1, 2, 1, 17, 7, 1, 4, 3, 1, 2, 9}, &value);
    ASSERT_GE(value.u.string.length, 2u);
    EXPECT_EQ(value.u.string.octets[0], 0xC0);
    EXPECT_EQ(value.u.string.octets[1], 0x80);
    Next({1, 3, 6, 1, 2, 1, 17, 7, 1, 4, 3, 1, 4, 9}, &value);
    ASSERT_GE(value.u.string.length, 2u);
    EXPECT_EQ(value.u.string.octets[0], 0xC0);
    EXPECT_EQ(value.u.string.octets[1], 0x00);

    // The current table: every VLAN permanent; a time mark past every change leaves no row.
    EXPECT_EQ(Next({1, 3, 6, 1, 2, 1, 17, 7, 1, 4, 2, 1, 6, 0, 1}, &value), (std::vector<uint32_t>{4, 2, 1, 6, 0, 10}));
    EXPECT_EQ(value.u.integer, 2);
    EXPECT_EQ(Next({1, 3, 6, 1, 2, 1, 17, 7, 1, 4, 2, 1, 6, 0xFFFFFFF0u}), (std::vector<uint32_t>{4, 2, 1, 7, 0, 1}));
    EXPECT_EQ(Next({1, 3, 6, 1, 2, 1, 17, 7, 1, 2, 1, 1, 1, 1}), (std::vector<uint32_t>{2, 1, 1, 1, 10}));

    // Deletes are counted; a destroyed VLAN's rows go.
    Next({1, 3, 6, 1, 2, 1, 17, 7, 1, 4, 1}, &value);
    const uint32_t deletes = value.u.unsigned32;
    Ok("delete vlan=10 port=1-2,9");
    Ok("destroy vlan=10");
    Next({1, 3, 6, 1, 2, 1, 17, 7, 1, 4, 1}, &value);
    EXPECT_EQ(value.u.unsigned32, deletes + 1);
    EXPECT_EQ(Next({1, 3, 6, 1, 2, 1, 17, 7, 1, 4, 3, 1, 1, 1}), (std::vector<uint32_t>{4, 3, 1, 2, 1}));
}

TEST_F(VlanMib, APvidSetTheCommandsWouldRefuseIsInconsistent)
{
    Ok("create vlan=sales vid=10");
    Ok("create vlan=v20 vid=20");
    // Port 5 tagged in VLAN 20 (the default STP); VLAN 10 in another STP,
    // with a port's VLANs held to one STP (no command sets this yet).
    switchSettings_g.stpLimitEnabled = 0;
    Ok("add vlan=20 port=5 frame=tagged");
    vlanKeyT key{};
    key.vid = 10;
    vlanSetStp("other", &key, 2);
    Run("create switch trunk=t1");
    Run("add switch trunk=t1 port=7-8");
    ASSERT_EQ(switchMirrorPortSet(Port(12), 0, VLAN_CONSOLE), 1u);
    struct caseT {
        const char *what;
        uint32_t port;
    };
    for (const caseT &c : {caseT{"two STPs", 5}, caseT{"half a trunk", 7}, caseT{"the mirror port", 12}}) {
        SCOPED_TRACE(c.what);
        const uint32_t before = Pvid(c.port);
        EXPECT_EQ(SetValue({4, 5, 1, 1, c.port}, Gauge(10)), 12u);
        EXPECT_EQ(Pvid(c.port), before);
    }
    EXPECT_EQ(SetValue({4, 5, 1, 1, 3}, Integer(10)), SNMP_ERR_WRONG_TYPE);
    EXPECT_EQ(SetValue({4, 5, 1, 1, 3}, Gauge(4095)), SNMP_ERR_WRONG_VALUE);
    EXPECT_EQ(SetValue({4, 5, 1, 1, 3}, Gauge(10)), SNMP_ERR_NONE);
    EXPECT_EQ(Pvid(3), 10u);
}

TEST_F(VlanMib, ThePortColumnsSetFramesFilteringAndGvrp)
{
    snmpValueT value{};
    EXPECT_EQ(SetValue({4, 5, 1, 2, 4}, Integer(2)), SNMP_ERR_NONE);
    EXPECT_EQ(switchPortGetAcceptable(Port(4)), 2u);
    Next({1, 3, 6, 1, 2, 1, 17, 7, 1, 4, 5, 1, 2, 3}, &value);
    EXPECT_EQ(value.u.integer, 2);
    EXPECT_EQ(SetValue({4, 5, 1, 2, 4}, Integer(3)), SNMP_ERR_WRONG_VALUE);

    EXPECT_EQ(SetValue({4, 5, 1, 3, 4}, Integer(1)), SNMP_ERR_NONE);
    EXPECT_NE(switchPortGetIngressFilter(Port(4)), 0u);
    EXPECT_EQ(SetValue({4, 5, 1, 3, 4}, Integer(2)), SNMP_ERR_NONE);
    EXPECT_EQ(switchPortGetIngressFilter(Port(4)), 0u);
    // A core port of a nested VLAN keeps its filtering.
    Ok("create vlan=n60 vid=60 nested");
    Ok("add vlan=60 port=5 nestedtype=core");
    EXPECT_EQ(SetValue({4, 5, 1, 3, 5}, Integer(2)), 12u);
    EXPECT_NE(switchPortGetIngressFilter(Port(5)), 0u);

    // GVRP status: enabled (1) while the port's mode is NORMAL in an enabled
    // application; disabled (2) sets the mode NONE and enabled NORMAL again.
    Next({1, 3, 6, 1, 2, 1, 17, 7, 1, 4, 5, 1, 4, 5}, &value);
    EXPECT_EQ(value.u.integer, 2);
    garpAppEnable(garpAppFind("default"), 0);
    Next({1, 3, 6, 1, 2, 1, 17, 7, 1, 4, 5, 1, 4, 5}, &value);
    EXPECT_EQ(value.u.integer, 1);
    EXPECT_EQ(SetValue({4, 5, 1, 4, 6}, Integer(2)), SNMP_ERR_NONE);
    Next({1, 3, 6, 1, 2, 1, 17, 7, 1, 4, 5, 1, 4, 5}, &value);
    EXPECT_EQ(value.u.integer, 2);
    EXPECT_EQ(garpPortRecord(garpAppFind("default"), Port(6))->mode, GARP_MODE_NONE);
    EXPECT_EQ(SetValue({4, 5, 1, 4, 6}, Integer(1)), SNMP_ERR_NONE);
    Next({1, 3, 6, 1, 2, 1, 17, 7, 1, 4, 5, 1, 4, 5}, &value);
    EXPECT_EQ(value.u.integer, 1);
    // The read-only columns refuse sets; a port beyond the last has no row.
    EXPECT_NE(SetValue({4, 5, 1, 5, 6}, Integer(1)), SNMP_ERR_NONE);
    EXPECT_NE(SetValue({4, 5, 1, 2, 25}, Integer(1)), SNMP_ERR_NONE);
}

}  // namespace

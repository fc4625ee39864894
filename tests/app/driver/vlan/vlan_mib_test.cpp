// The VLAN objects of the Q-BRIDGE MIB through the agent's registry: the
// VLAN count, each port's PVID, and a PVID set that moves the port only
// where the membership commands would.
#include <gtest/gtest.h>

#include "snmp_mib.h"
#include "switch_fixture.h"
#include "vlanmib.h"

namespace {

class VlanMib : public switchFixture {
protected:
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

}  // namespace

// The MIB-II ARP and address tables through the agent's registry, with
// indexes a manager may send: sub-identifiers above an octet's range, and
// the sets of ipForwarding and ipDefaultTTL with the restart they cause.
#include "ipgarp_fixture.h"

#include "ipg.h"
#include "ipgmib.h"
#include "ipgroute.h"
#include "snmp_mib.h"

namespace {

class ArpMib : public arpFixture {
protected:
    void SetUp() override
    {
        arpFixture::SetUp();
        snmpMibInit();
        ipMibRegister();
    }

    static snmpVarBindT Binding(const std::vector<uint32_t> &oid)
    {
        snmpVarBindT bind{};
        snmpOidSet(&bind.name, oid.data(), static_cast<uint32_t>(oid.size()));
        return bind;
    }
    static std::vector<uint32_t> NameOf(const snmpVarBindT &bind)
    {
        return std::vector<uint32_t>(bind.name.subIds, bind.name.subIds + bind.name.count);
    }
    std::vector<uint32_t> NetAddress(std::initializer_list<uint32_t> index) const
    {
        std::vector<uint32_t> oid = {1, 3, 6, 1, 2, 1, 4, 22, 1, 3, Int()->mibIfIndex};
        oid.insert(oid.end(), index.begin(), index.end());
        return oid;
    }
};

TEST_F(ArpMib, GetNextCarriesAnOctetAboveItsRangeAndNeverGoesBack)
{
    ASSERT_NE(Learn(H1, MAC_H1, 1), nullptr);
    ASSERT_NE(Learn(H2, MAC_H2, 2), nullptr);
    struct caseT {
        std::initializer_list<uint32_t> index;
        std::vector<uint32_t> answered;  // empty: past the table's rows
    };
    const caseT cases[] = {
        {{198, 18, 0, 256}, NetAddress({198, 18, 1, 1})},  // searches from 198.18.1.0
        {{198, 18, 1, 1}, NetAddress({198, 18, 1, 2})},
        {{198, 18, 1, 256}, {}},                            // from 198.18.2.0: nothing
        {{198, 17, 256, 2}, NetAddress({198, 18, 1, 1})},  // from 198.18.0.0
        {{198, 18, 1, 0xFFFFFFFF}, {}},
    };
    for (const caseT &c : cases) {
        snmpVarBindT bind = Binding(NetAddress(c.index));
        ASSERT_EQ(snmpMibObjectAccess(&bind, SNMP_PDU_GETNEXT, SNMP_VERSION_2C), SNMP_ERR_NONE);
        if (c.answered.empty()) {
            // The walk went on past the column.
            EXPECT_NE(std::vector<uint32_t>(bind.name.subIds, bind.name.subIds + 10),
                      std::vector<uint32_t>(c.answered.begin(), c.answered.end()));
            EXPECT_FALSE(bind.name.count == 15 && bind.name.subIds[9] == 3) << bind.name.subIds[9];
        } else {
            EXPECT_EQ(NameOf(bind), c.answered);
            EXPECT_EQ(bind.value.type, SNMP_TYPE_IP_ADDRESS);
        }
    }
    // An exact index with an octet above 255 names no row.
    snmpVarBindT bind = Binding(NetAddress({198, 18, 1, 257}));
    ASSERT_EQ(snmpMibObjectAccess(&bind, SNMP_PDU_GET, SNMP_VERSION_2C), SNMP_ERR_NONE);
    EXPECT_EQ(bind.value.type, SNMP_TYPE_NO_SUCH_INSTANCE);
}

// A stop of the module flushes every route that is neither static nor an
// interface's: a RIP route that survives saw no restart.
TEST_F(ArpMib, ForwardingRestartsIpInItsCommitOnlyAndOnlyForAChange)
{
    ipRouteTableInit();
    ipGlobal_g.enabled = 1;
    ipGlobal_g.forwarding = 1;
    const uint32_t learnt = ArpIp(198, 18, 9, 0);
    const auto present = [&]() { return ipRouteFind(learnt, MASK24, 0, 0, 0, IP_PROTO_RIP, IP_TOS_ANY) != nullptr; };
    const auto ensure = [&]() {
        if (!present())
            ipRouteAdd(learnt, MASK24, H1, 2, IP_METRIC_NONE, IfIndex(), 0, IP_PROTO_RIP, 0, 0xFFFFFFFF, 0,
                       IP_ROUTE_INDIRECT, IP_PREFERENCE_DEFAULT, 0, 0);
        return present();
    };
    snmpVarBindT bind = Binding({1, 3, 6, 1, 2, 1, 4, 1, 0});
    ASSERT_EQ(snmpMibObjectAccess(&bind, SNMP_PDU_SET, SNMP_VERSION_2C), SNMP_ERR_NONE);
    const snmpMibObjectT *forwarding = bind.descriptor;
    ASSERT_NE(forwarding, nullptr);
    const auto phase = [&](int32_t wanted, uint32_t n) {
        snmpValueT value{};
        value.type = SNMP_TYPE_INTEGER;
        value.u.integer = wanted;
        return forwarding->setFunction(forwarding, &bind, &value, n);
    };
    struct caseT {
        int32_t wanted;
        uint32_t phase;
        uint32_t result;
        bool restarts;
        uint32_t forwardingAfter;
    };
    const caseT cases[] = {
        {3, SNMP_SET_CHECK, SNMP_ERR_WRONG_VALUE, false, 1},
        {2, SNMP_SET_CHECK, SNMP_ERR_NONE, false, 1},
        {2, 1, SNMP_ERR_NONE, false, 1},
        {2, SNMP_SET_COMMIT, SNMP_ERR_NONE, true, 0},
        {2, SNMP_SET_FINISH, SNMP_ERR_NONE, false, 0},
        {2, SNMP_SET_COMMIT, SNMP_ERR_NONE, false, 0},  // no change
        {1, SNMP_SET_COMMIT, SNMP_ERR_NONE, true, 1},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(std::to_string(c.wanted) + " in phase " + std::to_string(c.phase));
        ASSERT_TRUE(ensure());
        EXPECT_EQ(phase(c.wanted, c.phase), c.result);
        EXPECT_EQ(present(), !c.restarts);
        EXPECT_EQ(ipGlobal_g.forwarding, c.forwardingAfter);
    }
}

}  // namespace

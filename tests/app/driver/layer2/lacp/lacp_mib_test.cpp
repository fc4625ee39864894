// The link aggregation MIB through the agent's object access on the
// in-process switch: the port table walked in interface index order, the
// tables that answer only while LACP runs, the SETs and what they refuse,
// the aggregator and port list tables of two trunk groups in one
// response, and dot3adTablesLastChanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "lacp_unit.h"
#include "snmp_mib.h"

namespace {

constexpr uint32_t LAG[] = {1, 2, 840, 10006, 300, 43};
constexpr uint32_t ERR_READ_ONLY = 4;

snmpOidT Oid(std::initializer_list<uint32_t> tail)
{
    snmpOidT oid{};
    snmpOidSet(&oid, LAG, 6);
    for (uint32_t sub : tail)
        snmpOidAppend(&oid, &sub, 1);
    return oid;
}

class LacpMib : public lacpUnitTest {
protected:
    void SetUp() override
    {
        lacpUnitTest::SetUp();
        // The tree as the System module builds it, then LACP's tables.
        snmpMibInit();
        lacpMibInitialise();
    }

    static uint32_t IfIndex(uint32_t display)
    {
        uint32_t index = 0;
        switchPortGetIfIndex(Port(display), &index);
        return index;
    }
    static snmpVarBindT Access(const snmpOidT &oid, uint32_t pduType, uint32_t *status)
    {
        snmpVarBindT binding{};
        binding.name = oid;
        *status = snmpMibObjectAccess(&binding, pduType, SNMP_VERSION_2C);
        return binding;
    }
    static snmpVarBindT Get(const snmpOidT &oid)
    {
        uint32_t status = 0;
        snmpVarBindT binding = Access(oid, SNMP_PDU_GET, &status);
        EXPECT_EQ(status, SNMP_ERR_NONE);
        return binding;
    }
    // The rows of one column by GET-NEXT from the column's OID: the index
    // and the binding of each, until the walk leaves the column.
    static std::vector<std::pair<uint32_t, snmpVarBindT>> Walk(const snmpOidT &column)
    {
        std::vector<std::pair<uint32_t, snmpVarBindT>> rows;
        snmpOidT at = column;
        for (uint32_t n = 0; n < 64; ++n) {
            uint32_t status = 0;
            const snmpVarBindT next = Access(at, SNMP_PDU_GETNEXT, &status);
            if (status != SNMP_ERR_NONE || next.value.type == SNMP_TYPE_END_OF_MIB_VIEW ||
                next.name.count != column.count + 1 ||
                snmpOidCompare(next.name.subIds, column.count, column.subIds, column.count) != SNMP_OID_EQUAL)
                return rows;
            rows.emplace_back(next.name.subIds[column.count], next);
            at = next.name;
        }
        ADD_FAILURE() << "the walk did not end";
        return rows;
    }
    // A SET of one INTEGER (or another type) as the agent runs it: the
    // check of the object, then the phases until one fails, then the last
    // phase whatever happened.
    static uint32_t Set(const snmpOidT &oid, int32_t number, uint32_t type = SNMP_TYPE_INTEGER)
    {
        snmpVarBindT binding{};
        binding.name = oid;
        uint32_t status = snmpMibObjectAccess(&binding, SNMP_PDU_SET, SNMP_VERSION_2C);
        if (status != SNMP_ERR_NONE)
            return status;
        binding.value.type = type;
        binding.value.u.integer = number;
        const snmpMibObjectT *descriptor = binding.descriptor;
        if (descriptor->setFunction == nullptr)
            return ERR_READ_ONLY;
        for (uint32_t phase = SNMP_SET_CHECK; phase < SNMP_SET_FINISH && status == SNMP_ERR_NONE; ++phase)
            status = descriptor->setFunction(descriptor, &binding, &binding.value, phase);
        const uint32_t finish = descriptor->setFunction(descriptor, &binding, &binding.value, SNMP_SET_FINISH);
        return status != SNMP_ERR_NONE ? status : finish;
    }
    static uint32_t LastChanged() { return Get(Oid({1, 3, 0})).value.u.unsigned32; }
    static std::string Octets(const snmpVarBindT &binding)
    {
        const snmpOctetsT &s = binding.value.u.string;
        return std::string(reinterpret_cast<const char *>(s.octets), s.length);
    }
};

TEST_F(LacpMib, PortTablesWalkInIfIndexOrderAndStatsAnswerOnlyWhileLacpRuns)
{
    const switchPortMapT three = Ports({3});
    lacpMainDeletePorts(&three, SWITCH_CONSOLE);
    std::vector<uint32_t> expected;
    for (uint32_t display = 1; display <= 24; ++display)
        if (display != 3)
            expected.push_back(IfIndex(display));
    std::sort(expected.begin(), expected.end());

    const auto walked = Walk(Oid({1, 2, 1, 1, 5}));
    std::vector<uint32_t> indexes;
    for (const auto &[index, binding] : walked) {
        indexes.push_back(index);
        EXPECT_EQ(binding.value.type, SNMP_TYPE_INTEGER);
    }
    EXPECT_EQ(indexes, expected);
    EXPECT_EQ(Walk(Oid({1, 2, 2, 1, 1})).size(), expected.size());

    // Exact requests: a managed port, the port out of LACP, a malformed OID.
    const snmpVarBindT actorPort = Get(Oid({1, 2, 1, 1, 14, IfIndex(5)}));
    EXPECT_EQ(actorPort.value.u.integer, 5);
    const snmpVarBindT state = Get(Oid({1, 2, 1, 1, 20, IfIndex(5)}));
    EXPECT_EQ(Octets(state), std::string(1, '\x47'));
    for (const snmpOidT &missing : {Oid({1, 2, 1, 1, 5, IfIndex(3)}), Oid({1, 2, 1, 1, 5, IfIndex(5), 1}),
                                    Oid({1, 2, 1, 1, 5, 4501})})
        EXPECT_EQ(Get(missing).value.type, SNMP_TYPE_NO_SUCH_INSTANCE);

    // LACP disabled: no stats or debug rows; the port table still answers.
    lacpMainLacpDisable(SWITCH_CONSOLE);
    EXPECT_TRUE(Walk(Oid({1, 2, 2, 1, 1})).empty());
    EXPECT_TRUE(Walk(Oid({1, 2, 3, 1, 1})).empty());
    EXPECT_EQ(Get(Oid({1, 2, 2, 1, 1, IfIndex(5)})).value.type, SNMP_TYPE_NO_SUCH_INSTANCE);
    EXPECT_EQ(Walk(Oid({1, 2, 1, 1, 5})).size(), expected.size());
}

TEST_F(LacpMib, SetsChangeTheSettingOrNothingAndOnlyAChangeMovesTheChangeTime)
{
    const snmpOidT adminKey = Oid({1, 2, 1, 1, 4, IfIndex(5)});
    const uint32_t before = LastChanged();
    monoAppTickState_g.uptimeTicks += 500;
    struct caseT {
        const char *name;
        snmpOidT oid;
        int32_t value;
        uint32_t type;
        uint32_t status;
    };
    const caseT refused[] = {
        {"above 65535", adminKey, 70000, SNMP_TYPE_INTEGER, SNMP_ERR_WRONG_VALUE},
        {"negative", adminKey, -1, SNMP_TYPE_INTEGER, SNMP_ERR_WRONG_VALUE},
        {"wrong type", adminKey, 5, SNMP_TYPE_COUNTER32, SNMP_ERR_WRONG_TYPE},
        {"read-only column", Oid({1, 2, 1, 1, 5, IfIndex(5)}), 5, SNMP_TYPE_INTEGER, ERR_READ_ONLY},
        {"stats table", Oid({1, 2, 2, 1, 1, IfIndex(5)}), 5, SNMP_TYPE_COUNTER32, ERR_READ_ONLY},
    };
    for (const caseT &c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Set(c.oid, c.value, c.type), c.status);
        EXPECT_EQ(Record(5)->actorAdminKey, LACP_DEFAULT_ADMIN_KEY);
    }
    EXPECT_EQ(LastChanged(), before);

    EXPECT_EQ(Set(adminKey, 5), SNMP_ERR_NONE);
    EXPECT_EQ(Record(5)->actorAdminKey, 5u);
    EXPECT_EQ(Record(6)->actorAdminKey, LACP_DEFAULT_ADMIN_KEY);
    EXPECT_EQ(Get(adminKey).value.u.integer, 5);
    EXPECT_EQ(LastChanged(), before + 500);
    EXPECT_EQ(Set(Oid({1, 2, 1, 1, 15, IfIndex(6)}), 100), SNMP_ERR_NONE);
    EXPECT_EQ(Record(6)->actorPortPriority, 100u);
    EXPECT_EQ(Set(Oid({1, 2, 1, 1, 2, IfIndex(6)}), 200), SNMP_ERR_NONE);
    EXPECT_EQ(lacpMain_g.systemPriority, 200u);
}

TEST_F(LacpMib, AggregatorRowsOfTwoTrunkGroupsAnsweredTogether)
{
    // Ports 1-2 and 3-4 to the same partner with different admin keys: two
    // aggregators, two trunk groups. The keys change while LACP runs: port
    // 3 is alone in its new key (individual) until port 4 joins it and
    // makes it one that aggregates.
    const switchPortMapT keyTwo = Ports({3, 4});
    lacpMainSetPorts(&keyTwo, 1, 2, 0, 0, 0, 0, 0, 0);
    for (uint32_t display = 1; display <= 4; ++display)
        Connect(display, static_cast<uint16_t>(display));
    Tick(4 * TICKS_PER_SECOND);
    ASSERT_NE(Trunk(1), nullptr);
    ASSERT_NE(Trunk(3), nullptr);
    ASSERT_NE(Trunk(1), Trunk(3));
    const uint32_t first = Trunk(1)->ifEntry->ifIndex;
    const uint32_t second = Trunk(3)->ifEntry->ifIndex;

    const auto rows = Walk(Oid({1, 1, 1, 1, 1}));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].first, std::min(first, second));
    EXPECT_EQ(rows[1].first, std::max(first, second));
    EXPECT_EQ(Octets(Get(Oid({1, 1, 1, 1, 8, first}))), std::string(reinterpret_cast<const char *>(PARTNER_MAC), 6));
    EXPECT_EQ(Get(Oid({1, 1, 1, 1, 6, second})).value.u.integer, 2);
    EXPECT_EQ(Get(Oid({1, 1, 1, 1, 5, first})).value.u.integer, 1);
    EXPECT_EQ(Get(Oid({1, 2, 1, 1, 12, IfIndex(2)})).value.u.integer, 1);

    // Both port lists in one response: each keeps its own octets until the
    // response is encoded.
    const snmpVarBindT one = Get(Oid({1, 1, 2, 1, 1, first}));
    const snmpVarBindT two = Get(Oid({1, 1, 2, 1, 1, second}));
    EXPECT_EQ(Octets(one), std::string("\xC0\x00\x00", 3));
    EXPECT_EQ(Octets(two), std::string("\x30\x00\x00", 3));

    // The aggregator's admin key set through the MIB: both its ports.
    EXPECT_EQ(Set(Oid({1, 1, 1, 1, 7, second}), 7), ERR_READ_ONLY);
    EXPECT_EQ(Set(Oid({1, 1, 1, 1, 6, second}), 7), SNMP_ERR_NONE);
    EXPECT_EQ(Record(3)->actorAdminKey, 7u);
    EXPECT_EQ(Record(4)->actorAdminKey, 7u);
    EXPECT_EQ(Record(1)->actorAdminKey, LACP_DEFAULT_ADMIN_KEY);
    // The two ports form their trunk group again under the new key.
    Tick(4 * TICKS_PER_SECOND);
    ASSERT_NE(Trunk(3), nullptr);
    EXPECT_EQ(Trunk(4), Trunk(3));
    EXPECT_NE(Trunk(1), Trunk(3));
    EXPECT_EQ(Get(Oid({1, 2, 1, 1, 24, IfIndex(3)})).value.u.integer, 1);

    // Port 4 back to key 1 leaves port 3 alone in its key: individual.
    EXPECT_EQ(Set(Oid({1, 2, 1, 1, 4, IfIndex(4)}), LACP_DEFAULT_ADMIN_KEY), SNMP_ERR_NONE);
    EXPECT_EQ(lacpPortActorStateGet(Record(3), LACP_STATE_AGGREGATION), 0u);
    EXPECT_EQ(Get(Oid({1, 2, 1, 1, 24, IfIndex(3)})).value.u.integer, 2);
}

}  // namespace

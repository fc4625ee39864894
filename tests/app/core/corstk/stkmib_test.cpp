// The stacking MIB through the agent's registry: the settings, the counters
// and the member table as a manager reads them, and the SETs it refuses.
#include "corstk_unit.h"

#include <algorithm>
#include <deque>

#include "snmp_mib.h"
#include "sys_product.h"

namespace {

constexpr uint32_t BASE[] = {1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E1, 8, 4, 4, 4, 120};
constexpr uint32_t BASE_LENGTH = 12;

class StkMibTest : public CorStkTest {
protected:
    void SetUp() override
    {
        CorStkTest::SetUp();
        snmpMibInit();
    }
    static snmpVarBindT Binding(std::initializer_list<uint32_t> tail)
    {
        snmpVarBindT bind{};
        snmpOidSet(&bind.name, BASE, BASE_LENGTH);
        for (uint32_t sub : tail)
            snmpOidAppend(&bind.name, &sub, 1);
        return bind;
    }
    static bool Below(const snmpVarBindT &bind)
    {
        return bind.name.count > BASE_LENGTH && std::equal(BASE, BASE + BASE_LENGTH, bind.name.subIds);
    }
    static std::vector<uint32_t> TailOf(const snmpVarBindT &bind)
    {
        return {bind.name.subIds + BASE_LENGTH, bind.name.subIds + bind.name.count};
    }
    // The check phase of a SET of one object: the status a manager gets.
    static uint32_t SetCheck(uint32_t object, const snmpValueT &value)
    {
        snmpVarBindT bind = Binding({object, 0});
        if (snmpMibObjectAccess(&bind, SNMP_PDU_SET, SNMP_VERSION_2C) != SNMP_ERR_NONE)
            return SNMP_ERR_NOT_WRITABLE;
        return bind.descriptor->setFunction(bind.descriptor, &bind, &value, SNMP_SET_CHECK);
    }
    static snmpValueT Integer(int32_t n)
    {
        snmpValueT value{};
        value.type = SNMP_TYPE_INTEGER;
        value.u.integer = n;
        return value;
    }
    static snmpValueT Text(const char *text)
    {
        snmpValueT value{};
        value.type = SNMP_TYPE_OCTET_STRING;
        value.u.string = {reinterpret_cast<const uint8_t *>(text), static_cast<uint32_t>(std::strlen(text))};
        return value;
    }
};

TEST_F(StkMibTest, AWalkGivesTheSettingsCountersAndMembersAndNeverThePassword)
{
    std::memcpy(stkMain_g.password, "s3cret", 6);
    stkMain_g.authType = STK_AUTH_MD5;
    heldT seven = Held(COR_STK_BOARD_TYPE, 7, BoardData());
    Join(seven);
    std::vector<std::vector<uint32_t>> names;
    std::vector<snmpValueT> values;
    std::deque<std::string> texts;  // a text answer lives in the binding, which the next step reuses
    snmpVarBindT bind = Binding({});
    for (int i = 0; i < 40; ++i) {
        if (snmpMibObjectAccess(&bind, SNMP_PDU_GETNEXT, SNMP_VERSION_2C) != SNMP_ERR_NONE ||
            bind.value.type == SNMP_TYPE_END_OF_MIB_VIEW || !Below(bind))
            break;
        names.push_back(TailOf(bind));
        values.push_back(bind.value);
        if (bind.value.type == SNMP_TYPE_OCTET_STRING && bind.value.u.string.octets == bind.octets) {
            texts.emplace_back(reinterpret_cast<const char *>(bind.octets), bind.value.u.string.length);
            values.back().u.string.octets = reinterpret_cast<const uint8_t *>(texts.back().data());
        }
    }
    const std::vector<std::vector<uint32_t>> expected = {
        {1, 0},    {2, 0},    {3, 0},    {4, 0},    {5, 0},    {6, 0},    {7, 1, 0}, {7, 2, 0},
        {7, 3, 0}, {7, 4, 0}, {7, 5, 0}, {7, 6, 0}, {8, 1, 1, 3}, {8, 1, 2, 3}, {8, 1, 3, 3},
        {8, 1, 4, 3}, {8, 1, 5, 3},
    };
    ASSERT_EQ(names, expected);
    EXPECT_EQ(values[0].u.integer, 1);
    EXPECT_EQ(values[1].u.integer, static_cast<int32_t>(OWN_HOST));
    EXPECT_EQ(values[2].u.integer, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(values[3].u.string.octets), values[3].u.string.length),
              "vlan4000");
    EXPECT_EQ(values[4].u.integer, 2);
    EXPECT_EQ(values[5].u.string.length, 0u);
    EXPECT_EQ(values[6].type, SNMP_TYPE_COUNTER32);
    EXPECT_EQ(values[12].u.integer, static_cast<int32_t>(OWN_HOST));
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(values[16].u.string.octets), values[16].u.string.length),
              "full");
}

TEST_F(StkMibTest, SetsOutOfRangeTooLongOrWithoutAPasswordAreRefused)
{
    stkMainDisable(0);
    const struct {
        const char *what;
        uint32_t object;
        snmpValueT value;
        uint32_t status;
    } cases[] = {
        {"stack id 17", 1, Integer(17), SNMP_ERR_WRONG_VALUE},
        {"stack id 0", 1, Integer(0), SNMP_ERR_WRONG_VALUE},
        {"stack id 16", 1, Integer(16), SNMP_ERR_NONE},
        {"stack id as text", 1, Text("1"), SNMP_ERR_WRONG_TYPE},
        {"SNMP host 33", 2, Integer(33), SNMP_ERR_WRONG_VALUE},
        {"enabled 3", 3, Integer(3), SNMP_ERR_WRONG_VALUE},
        {"interface", 4, Text("vlan1"), SNMP_ERR_NOT_WRITABLE},
        {"MD5 with no password", 5, Integer(2), SNMP_ERR_COMMIT_FAILED},
        {"authentication 3", 5, Integer(3), SNMP_ERR_WRONG_VALUE},
        {"password of 9", 6, Text("123456789"), SNMP_ERR_WRONG_LENGTH},
        {"empty password", 6, Text(""), SNMP_ERR_WRONG_LENGTH},
        {"password of 8", 6, Text("12345678"), SNMP_ERR_NONE},
        {"counter", 7, Integer(1), SNMP_ERR_NOT_WRITABLE},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SetCheck(c.object, c.value), c.status) << c.what;
}

TEST_F(StkMibTest, ConfiguringAnSnmpHostNeedsAMemberAndSurvivesJoins)
{
    snmpVarBindT bind = Binding({2, 0});
    ASSERT_EQ(snmpMibObjectAccess(&bind, SNMP_PDU_SET, SNMP_VERSION_2C), SNMP_ERR_NONE);
    const snmpMibObjectT *descriptor = bind.descriptor;
    snmpValueT value = Integer(7);
    EXPECT_EQ(descriptor->setFunction(descriptor, &bind, &value, SNMP_SET_COMMIT), SNMP_ERR_COMMIT_FAILED);
    heldT seven = Held(COR_STK_BOARD_TYPE, 7, BoardData());
    Join(seven);
    EXPECT_EQ(descriptor->setFunction(descriptor, &bind, &value, SNMP_SET_COMMIT), SNMP_ERR_NONE);
    heldT one = Held(COR_STK_BOARD_TYPE, 1, BoardData());
    Join(one);
    EXPECT_EQ(stkApiGetSnmpHostId(), 7u) << "a configured host is kept";
    corStkDeleteBoard(&seven.record);
    EXPECT_EQ(stkApiGetSnmpHostId(), 1u) << "the default again once it left";
}

}  // namespace

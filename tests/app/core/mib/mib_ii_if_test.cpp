// The interface objects over records made by a test owner layer: ifTable
// and ifXTable values and walks, the two writable columns, ifStackTable,
// the receive-address row, the MAU and jack rows, the rate table and the
// first Ethernet address.
#include "mib_ii_test.h"

#include "sys_product.h"

namespace {

const mibOidT IF_NUMBER = {1, 3, 6, 1, 2, 1, 2, 1, 0};
const mibOidT IF_ENTRY = {1, 3, 6, 1, 2, 1, 2, 2, 1};
const mibOidT IFX_ENTRY = {1, 3, 6, 1, 2, 1, 31, 1, 1, 1};
const mibOidT STACK_STATUS = {1, 3, 6, 1, 2, 1, 31, 1, 2, 1, 3};
const mibOidT RCV_ENTRY = {1, 3, 6, 1, 2, 1, 31, 1, 4, 1};
const mibOidT MAU_ENTRY = {1, 3, 6, 1, 2, 1, 26, 2, 1, 1};
const mibOidT JACK_TYPE = {1, 3, 6, 1, 2, 1, 26, 2, 2, 1, 2};
const mibOidT RATE_ENTRY = {1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E1, 8, 4, 4, 5, 5, 1};

constexpr uint32_t IF_ADMIN_STATUS = 7;
constexpr uint32_t IF_LINK_TRAP_ENABLE = 14;
constexpr uint32_t IF_HIGH_SPEED = 15;

uint32_t adminCalls_f = 0;
void adminStatusFunction_f(uint32_t ifIndex)
{
    adminCalls_f = ifIndex;
}

class mibIfTest : public mibIiTest {
protected:
    // Interfaces 1, 3 and 4 live, slot 2 empty.
    void SetUp() override
    {
        mibIiTest::SetUp();
        adminCalls_f = 0;
        Create("port1");
        Create("port2");
        Create("vlan1", IF_TYPE_L2VLAN, 1000000000);
        Create("port3", IF_TYPE_ETHERNET_CSMACD);
        ifDestroy(ifTable[2]);
    }
};

TEST_F(mibIfTest, GetnextOverIfTableSkipsEmptySlotsAndEndsWithStatusThree)
{
    snmpVarBindT binding = mibBinding(mibJoin(IF_ENTRY, {1}));
    std::vector<mibOidT> names;
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(mibAccess(&binding, SNMP_PDU_GETNEXT), SNMP_ERR_NONE);
        names.push_back(mibName(binding));
    }
    EXPECT_EQ(names[0], mibJoin(IF_ENTRY, {1, 1}));
    EXPECT_EQ(names[1], mibJoin(IF_ENTRY, {1, 3}));
    EXPECT_EQ(names[2], mibJoin(IF_ENTRY, {1, 4}));
    // After the last row the walk goes on with the next column's first row.
    EXPECT_EQ(names[3], mibJoin(IF_ENTRY, {2, 1}));
    EXPECT_EQ(mibOctets(binding.value), "port1");

    const snmpMibObjectT *ifIndex = mibDescriptor(mibJoin(IF_ENTRY, {1}), {mibInterfacesObjects_g});
    binding = mibBinding(mibJoin(IF_ENTRY, {1, 4}));
    EXPECT_EQ(mibHandlerCall(ifIndex, &binding, SNMP_PDU_GETNEXT, SNMP_MODE_NEXT),
              SNMP_HANDLER_END);
}

TEST_F(mibIfTest, GetAnswersLiveRowsAndRefusesOthers)
{
    struct caseT {
        mibOidT instance;
        uint32_t status;
    };
    const snmpMibObjectT *descr = mibDescriptor(mibJoin(IF_ENTRY, {2}), {mibInterfacesObjects_g});
    const caseT cases[] = {
        {{3}, SNMP_HANDLER_OK},          {{2}, SNMP_HANDLER_NO_INSTANCE},
        {{0}, SNMP_HANDLER_BAD_INDEX},   {{4501}, SNMP_HANDLER_BAD_INDEX},
        {{1, 1}, SNMP_HANDLER_BAD_INDEX}, {{}, SNMP_HANDLER_BAD_INDEX},
    };
    for (const caseT &c : cases) {
        snmpVarBindT binding = mibBinding(mibJoin(mibJoin(IF_ENTRY, {2}), c.instance));
        EXPECT_EQ(mibHandlerCall(descr, &binding, SNMP_PDU_GET, SNMP_MODE_EXACT), c.status)
            << c.instance.size();
    }
    snmpVarBindT binding = mibBinding(IF_NUMBER);
    ASSERT_EQ(mibAccess(&binding, SNMP_PDU_GET), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.u.integer, 3);
}

TEST_F(mibIfTest, ExtensionColumnsComeFromTheRecord)
{
    ifTable[3]->ifHCInOctets = {1, 5};
    snmpVarBindT binding = mibBinding(mibJoin(IFX_ENTRY, {IF_HIGH_SPEED, 1}));
    ASSERT_EQ(mibAccess(&binding, SNMP_PDU_GET), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.type, SNMP_TYPE_GAUGE32);
    EXPECT_EQ(binding.value.u.unsigned32, 100u);
    binding = mibBinding(mibJoin(IFX_ENTRY, {IF_HIGH_SPEED, 3}));
    ASSERT_EQ(mibAccess(&binding, SNMP_PDU_GET), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.u.unsigned32, 1000u);
    binding = mibBinding(mibJoin(IFX_ENTRY, {6, 3}));
    ASSERT_EQ(mibAccess(&binding, SNMP_PDU_GET), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.type, SNMP_TYPE_COUNTER64);
    EXPECT_EQ(binding.value.u.counter64.high, 1u);
    EXPECT_EQ(binding.value.u.counter64.low, 5u);
    binding = mibBinding(mibJoin(IFX_ENTRY, {1, 4}));
    ASSERT_EQ(mibAccess(&binding, SNMP_PDU_GET), SNMP_ERR_NONE);
    EXPECT_EQ(mibOctets(binding.value), "port3");
}

TEST_F(mibIfTest, AdminStatusWithoutAFunctionAcceptsOnlyItsCurrentValue)
{
    const uint32_t current = ifTable[1]->ifAdminStatus;
    snmpVarBindT binding = mibBinding(mibJoin(IF_ENTRY, {IF_ADMIN_STATUS, 1}));
    EXPECT_EQ(mibSet(&binding, mibIntegerValue(static_cast<int32_t>(current))), SNMP_ERR_NONE);
    const int32_t other = current == IF_STATUS_UP ? IF_STATUS_DOWN : IF_STATUS_UP;
    EXPECT_EQ(mibSet(&binding, mibIntegerValue(other)), SNMP_ERR_WRONG_VALUE);
    EXPECT_EQ(ifTable[1]->ifAdminStatus, current);

    ifTable[1]->adminStatusFunction = adminStatusFunction_f;
    EXPECT_EQ(mibSet(&binding, mibIntegerValue(4)), SNMP_ERR_WRONG_VALUE);
    EXPECT_EQ(mibSet(&binding, mibIntegerValue(other)), SNMP_ERR_NONE);
    EXPECT_EQ(ifTable[1]->ifAdminStatus, static_cast<uint32_t>(other));
    EXPECT_EQ(adminCalls_f, 1u);

    binding = mibBinding(mibJoin(IF_ENTRY, {IF_ADMIN_STATUS, 2}));
    EXPECT_EQ(mibSet(&binding, mibIntegerValue(1)), SNMP_ERR_NO_CREATION);
    binding = mibBinding(mibJoin(IF_ENTRY, {2, 1}));
    EXPECT_EQ(mibAccess(&binding, SNMP_PDU_SET), SNMP_ERR_NOT_WRITABLE);
}

TEST_F(mibIfTest, LinkTrapEnableTakesOneOrTwo)
{
    snmpVarBindT binding = mibBinding(mibJoin(IFX_ENTRY, {IF_LINK_TRAP_ENABLE, 4}));
    EXPECT_EQ(mibSet(&binding, mibIntegerValue(3)), SNMP_ERR_WRONG_VALUE);
    EXPECT_EQ(mibSet(&binding, mibOctetsValue("1")), SNMP_ERR_WRONG_TYPE);
    EXPECT_EQ(mibSet(&binding, mibIntegerValue(IF_ENABLED)), SNMP_ERR_NONE);
    EXPECT_EQ(ifTable[4]->ifLinkUpDownTrapEnable, IF_ENABLED);
}

TEST_F(mibIfTest, StackTableGetnextSkipsInterfacesWithoutEntries)
{
    ASSERT_NE(ifStackAdd(3, 1), nullptr);
    ASSERT_NE(ifStackAdd(4, 3), nullptr);
    ASSERT_NE(ifStackAdd(4, 1), nullptr);
    snmpVarBindT binding = mibBinding(STACK_STATUS);
    std::vector<mibOidT> names;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(mibAccess(&binding, SNMP_PDU_GETNEXT), SNMP_ERR_NONE);
        EXPECT_EQ(binding.value.u.integer, 1);
        names.push_back(mibName(binding));
    }
    EXPECT_EQ(names, (std::vector<mibOidT>{mibJoin(STACK_STATUS, {3, 1}),
                                           mibJoin(STACK_STATUS, {4, 1}),
                                           mibJoin(STACK_STATUS, {4, 3})}));
    const snmpMibObjectT *status = mibDescriptor(STACK_STATUS, {mibIfXMoreObjects_g});
    EXPECT_EQ(mibHandlerCall(status, &binding, SNMP_PDU_GETNEXT, SNMP_MODE_NEXT), SNMP_HANDLER_END);
    // A partial index starts inside the interface's own entries.
    binding = mibBinding(mibJoin(STACK_STATUS, {4}));
    ASSERT_EQ(mibAccess(&binding, SNMP_PDU_GETNEXT), SNMP_ERR_NONE);
    EXPECT_EQ(mibName(binding), mibJoin(STACK_STATUS, {4, 1}));

    binding = mibBinding(mibJoin(STACK_STATUS, {1, 3}));
    ASSERT_EQ(mibAccess(&binding, SNMP_PDU_GET), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.type, SNMP_TYPE_NO_SUCH_INSTANCE);
}

TEST_F(mibIfTest, ReceiveAddressTableHasItsOneRow)
{
    snmpVarBindT binding = mibBinding(RCV_ENTRY);
    std::vector<snmpValueT> values;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(mibAccess(&binding, SNMP_PDU_GETNEXT), SNMP_ERR_NONE);
        EXPECT_EQ(mibName(binding), mibJoin(RCV_ENTRY, {uint32_t(i + 1), 1, 0, 0, 0, 0, 0, 0}));
        values.push_back(binding.value);
    }
    EXPECT_EQ(mibOctets(values[0]), std::string(6, '\0'));
    EXPECT_EQ(values[1].u.integer, 1);
    EXPECT_EQ(values[2].u.integer, 3);
    const snmpMibObjectT *type = mibDescriptor(mibJoin(RCV_ENTRY, {3}), {mibIfXMoreObjects_g});
    EXPECT_EQ(mibHandlerCall(type, &binding, SNMP_PDU_GETNEXT, SNMP_MODE_NEXT), SNMP_HANDLER_END);
}

TEST_F(mibIfTest, MauRowsExistOnlyForInterfacesWithAMau)
{
    ifTable[3]->mau.present = 1;
    ifTable[3]->mau.type = 16;
    ifTable[3]->mau.jackType = 2;
    snmpVarBindT binding = mibBinding(mibJoin(MAU_ENTRY, {3}));
    ASSERT_EQ(mibAccess(&binding, SNMP_PDU_GETNEXT), SNMP_ERR_NONE);
    EXPECT_EQ(mibName(binding), mibJoin(MAU_ENTRY, {3, 3, 1}));
    EXPECT_EQ(mibOidValue(binding.value), (mibOidT{1, 3, 6, 1, 2, 1, 26, 4, 16}));
    // The next column: interface 1 and 4 have no MAU, so the row is 3 again.
    ASSERT_EQ(mibAccess(&binding, SNMP_PDU_GETNEXT), SNMP_ERR_NONE);
    EXPECT_EQ(mibName(binding), mibJoin(MAU_ENTRY, {4, 3, 1}));

    binding = mibBinding(mibJoin(JACK_TYPE, {3, 1, 1}));
    ASSERT_EQ(mibAccess(&binding, SNMP_PDU_GET), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.u.integer, 2);
    binding = mibBinding(mibJoin(JACK_TYPE, {1, 1, 1}));
    ASSERT_EQ(mibAccess(&binding, SNMP_PDU_GET), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.type, SNMP_TYPE_NO_SUCH_INSTANCE);
}

TEST_F(mibIfTest, RateTableAnswersTheSmoothedRates)
{
    ifTable[4]->averageRates[IF_RATE_IN_BITS] = 800;
    ifTable[4]->averageRates[IF_RATE_OUT_PACKETS] = 7;
    const snmpMibObjectT *inBits = mibDescriptor(mibJoin(RATE_ENTRY, {2}), {mibIfRateObjects_g});
    const snmpMibObjectT *outPackets =
        mibDescriptor(mibJoin(RATE_ENTRY, {5}), {mibIfRateObjects_g});
    snmpVarBindT binding = mibBinding(mibJoin(RATE_ENTRY, {2, 4}));
    ASSERT_EQ(mibHandlerCall(inBits, &binding, SNMP_PDU_GET, SNMP_MODE_EXACT), SNMP_HANDLER_OK);
    EXPECT_EQ(binding.value.u.unsigned32, 800u);
    binding = mibBinding(mibJoin(RATE_ENTRY, {5, 4}));
    ASSERT_EQ(mibHandlerCall(outPackets, &binding, SNMP_PDU_GET, SNMP_MODE_EXACT), SNMP_HANDLER_OK);
    EXPECT_EQ(binding.value.u.unsigned32, 7u);
}

TEST_F(mibIfTest, FirstEthernetAddressIsTheLowestEthernetWithOne)
{
    uint8_t address[IF_PHYS_ADDRESS_MAX] = {};
    uint32_t length = 0;
    EXPECT_EQ(ifFirstEthernetAddressGet(address, &length), FALSE);
    const uint8_t vlan[] = {1, 1, 1, 1, 1, 1};
    const uint8_t port[] = {0, 0xa0, 0xd2, 1, 2, 3};
    std::memcpy(ifTable[3]->ifPhysAddress, vlan, sizeof vlan);
    ifTable[3]->ifPhysAddressLength = sizeof vlan;
    std::memcpy(ifTable[4]->ifPhysAddress, port, sizeof port);
    ifTable[4]->ifPhysAddressLength = sizeof port;
    ASSERT_EQ(ifFirstEthernetAddressGet(address, &length), TRUE);
    EXPECT_EQ(length, 6u);
    EXPECT_TRUE(std::equal(port, port + 6, address));
}

}  // namespace

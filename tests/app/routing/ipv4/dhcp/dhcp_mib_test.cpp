// The DHCP module's private MIB objects: the range table's handler by
// search mode and index, the trap objects' handler, both as registered by
// the module's start-up, the agent's walk over them, and the
// no-free-address trap with the two addresses it records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dhcp_placed.h"
#include "dhcpmib.h"
#include "ipg_fixture.h"
#include "snmp_branding.h"
#include "snmp_trap.h"

namespace {

using namespace dhcpPlaced;

constexpr uint32_t NO_ROW = 0xFFFFFFFF;

std::vector<uint32_t> Branch(std::initializer_list<uint32_t> tail)
{
    std::vector<uint32_t> oid(DHCP_MIB_BRANCH, DHCP_MIB_BRANCH + DHCP_MIB_BRANCH_LENGTH);
    oid.insert(oid.end(), tail);
    return oid;
}

std::vector<uint32_t> Name(const snmpOidT &oid)
{
    return std::vector<uint32_t>(oid.subIds, oid.subIds + oid.count);
}

// A value as net-snmp would print it, without the type.
std::string Text(const snmpValueT &value)
{
    switch (value.type) {
    case SNMP_TYPE_INTEGER:
        return std::to_string(value.u.integer);
    case SNMP_TYPE_OCTET_STRING:
        return std::string(reinterpret_cast<const char *>(value.u.string.octets), value.u.string.length);
    case SNMP_TYPE_IP_ADDRESS:
        return std::to_string(value.u.address[0]) + "." + std::to_string(value.u.address[1]) + "." +
               std::to_string(value.u.address[2]) + "." + std::to_string(value.u.address[3]);
    default:
        return "type " + std::to_string(value.type);
    }
}

class dhcpMibTest : public ipgTest {
protected:
    static void SetUpTestSuite()
    {
        ipgTest::SetUpTestSuite();
        snmpMibInit();
    }
    void SetUp() override
    {
        ipgTest::SetUp();
        snmpPktInit();
        // Start-up registers the module's objects.
        dhcpInit();
        snmpTrapRecordedTake();
    }
    void TearDown() override
    {
        dhcpInit();
        ipgTest::TearDown();
    }

    // The registered descriptor of the object.
    static const snmpMibObjectT *Descriptor(const std::vector<uint32_t> &oid)
    {
        snmpMibNodeT *node = nullptr;
        snmpMibNodeT *previous = nullptr;
        if (snmpMibLookup(oid.data(), static_cast<int32_t>(oid.size()), &node, &previous) != SNMP_LOOKUP_EXACT)
            return nullptr;
        return node->descriptor;
    }

    // Two ranges, made out of name order; beta has a gateway.
    static void TwoRanges()
    {
        dhcpPolicyT *base = Policy("base");
        Range("beta", ipgAddr(198, 18, 9, 100), ipgAddr(198, 18, 9, 103), base, ipgAddr(198, 18, 9, 1));
        Range("alpha", ipgAddr(198, 18, 0, 10), ipgAddr(198, 18, 0, 20), base);
    }
};

TEST_F(dhcpMibTest, TheRangeTableAnswersByModeAndIndex)
{
    TwoRanges();
    struct caseT {
        const char *what;
        uint32_t column;
        uint32_t pdu;
        uint32_t mode;
        std::vector<uint32_t> index;
        uint32_t answer;
        uint32_t row;  // the answer's index; NO_ROW: the name is left as asked
        std::string value;
    };
    const caseT cases[] = {
        {"get row 1", 2, SNMP_PDU_GET, SNMP_MODE_EXACT, {1}, SNMP_HANDLER_OK, NO_ROW, "alpha"},
        {"get row 2", 2, SNMP_PDU_GET, SNMP_MODE_EXACT, {2}, SNMP_HANDLER_OK, NO_ROW, "beta"},
        {"get past the last row", 2, SNMP_PDU_GET, SNMP_MODE_EXACT, {3}, SNMP_HANDLER_NO_INSTANCE, NO_ROW, ""},
        {"get index 0", 2, SNMP_PDU_GET, SNMP_MODE_EXACT, {0}, SNMP_HANDLER_BAD_INDEX, NO_ROW, ""},
        {"get without an index", 2, SNMP_PDU_GET, SNMP_MODE_EXACT, {}, SNMP_HANDLER_BAD_INDEX, NO_ROW, ""},
        {"get two sub-identifiers", 2, SNMP_PDU_GET, SNMP_MODE_EXACT, {1, 1}, SNMP_HANDLER_BAD_INDEX, NO_ROW, ""},
        {"next without an index", 2, SNMP_PDU_GETNEXT, SNMP_MODE_NEXT, {}, SNMP_HANDLER_OK, 1, "alpha"},
        {"next after 0", 2, SNMP_PDU_GETNEXT, SNMP_MODE_NEXT, {0}, SNMP_HANDLER_OK, 1, "alpha"},
        {"next after 1", 2, SNMP_PDU_GETNEXT, SNMP_MODE_NEXT, {1}, SNMP_HANDLER_OK, 2, "beta"},
        {"next after 1.9, the rest ignored", 2, SNMP_PDU_GETNEXT, SNMP_MODE_NEXT, {1, 9}, SNMP_HANDLER_OK, 2, "beta"},
        {"next after the last row", 2, SNMP_PDU_GETNEXT, SNMP_MODE_NEXT, {2}, SNMP_HANDLER_END, NO_ROW, ""},
        {"next after the largest index", 2, SNMP_PDU_GETNEXT, SNMP_MODE_NEXT, {0xFFFFFFFF}, SNMP_HANDLER_END, NO_ROW,
         ""},
        {"first", 2, SNMP_PDU_GETNEXT, SNMP_MODE_FIRST, {7}, SNMP_HANDLER_OK, 1, "alpha"},
        {"set of a row", 2, SNMP_PDU_SET, SNMP_MODE_EXACT, {1}, SNMP_HANDLER_NOT_WRITABLE, NO_ROW, ""},
        {"set of no row, left to the agent", 4, SNMP_PDU_SET, SNMP_MODE_EXACT, {3}, SNMP_HANDLER_OK, NO_ROW, ""},
        {"index column", 1, SNMP_PDU_GET, SNMP_MODE_EXACT, {2}, SNMP_HANDLER_OK, NO_ROW, "2"},
        {"first address", 3, SNMP_PDU_GET, SNMP_MODE_EXACT, {1}, SNMP_HANDLER_OK, NO_ROW, "198.18.0.10"},
        {"size", 4, SNMP_PDU_GET, SNMP_MODE_EXACT, {1}, SNMP_HANDLER_OK, NO_ROW, "11"},
        {"gateway", 5, SNMP_PDU_GET, SNMP_MODE_EXACT, {2}, SNMP_HANDLER_OK, NO_ROW, "198.18.9.1"},
        {"no gateway", 5, SNMP_PDU_GET, SNMP_MODE_EXACT, {1}, SNMP_HANDLER_OK, NO_ROW, "0.0.0.0"},
    };
    const uint8_t types[] = {0, SNMP_TYPE_INTEGER, SNMP_TYPE_OCTET_STRING, SNMP_TYPE_IP_ADDRESS, SNMP_TYPE_INTEGER,
                             SNMP_TYPE_IP_ADDRESS};
    for (const caseT &k : cases) {
        SCOPED_TRACE(k.what);
        const std::vector<uint32_t> column = Branch({1, 1, k.column});
        const snmpMibObjectT *descriptor = Descriptor(column);
        ASSERT_NE(descriptor, nullptr);
        std::vector<uint32_t> asked = column;
        asked.insert(asked.end(), k.index.begin(), k.index.end());
        snmpVarBindT binding{};
        snmpOidSet(&binding.name, asked.data(), static_cast<uint32_t>(asked.size()));
        EXPECT_EQ(descriptor->handler(descriptor, &binding, k.pdu, k.mode, &binding.value), k.answer);
        if (k.answer != SNMP_HANDLER_OK || k.pdu == SNMP_PDU_SET)
            continue;
        std::vector<uint32_t> answered = column;
        if (k.row == NO_ROW)
            answered = asked;
        else
            answered.push_back(k.row);
        EXPECT_EQ(Name(binding.name), answered);
        EXPECT_EQ(binding.value.type, types[k.column]);
        EXPECT_EQ(Text(binding.value), k.value);
    }
}

TEST_F(dhcpMibTest, TheTrapObjectsAnswerExactRequestsOnly)
{
    struct caseT {
        const char *what;
        uint32_t object;
        uint32_t pdu;
        uint32_t mode;
        std::vector<uint32_t> tail;  // after D.2.n
        uint32_t answer;
    };
    const caseT cases[] = {
        {"get", DHCP_MIB_TRAP_RELAY, SNMP_PDU_GET, SNMP_MODE_EXACT, {0}, SNMP_HANDLER_OK},
        {"get", DHCP_MIB_TRAP_INTERFACE, SNMP_PDU_GET, SNMP_MODE_EXACT, {0}, SNMP_HANDLER_OK},
        {"next mode", DHCP_MIB_TRAP_RELAY, SNMP_PDU_GETNEXT, SNMP_MODE_NEXT, {0}, SNMP_HANDLER_BAD_INDEX},
        {"first mode", DHCP_MIB_TRAP_INTERFACE, SNMP_PDU_GETNEXT, SNMP_MODE_FIRST, {0}, SNMP_HANDLER_BAD_INDEX},
        {"no instance", DHCP_MIB_TRAP_RELAY, SNMP_PDU_GET, SNMP_MODE_EXACT, {}, SNMP_HANDLER_BAD_INDEX},
        {"instance 1", DHCP_MIB_TRAP_RELAY, SNMP_PDU_GET, SNMP_MODE_EXACT, {1}, SNMP_HANDLER_BAD_INDEX},
        {"below the instance", DHCP_MIB_TRAP_RELAY, SNMP_PDU_GET, SNMP_MODE_EXACT, {0, 0}, SNMP_HANDLER_BAD_INDEX},
        {"set", DHCP_MIB_TRAP_INTERFACE, SNMP_PDU_SET, SNMP_MODE_EXACT, {0}, SNMP_HANDLER_NOT_WRITABLE},
    };
    for (const caseT &k : cases) {
        SCOPED_TRACE(std::string(k.what) + " of object " + std::to_string(k.object));
        const snmpMibObjectT *descriptor = Descriptor(Branch({2, k.object, 0}));
        ASSERT_NE(descriptor, nullptr);
        std::vector<uint32_t> asked = Branch({2, k.object});
        asked.insert(asked.end(), k.tail.begin(), k.tail.end());
        snmpVarBindT binding{};
        snmpOidSet(&binding.name, asked.data(), static_cast<uint32_t>(asked.size()));
        EXPECT_EQ(descriptor->handler(descriptor, &binding, k.pdu, k.mode, &binding.value), k.answer);
        if (k.answer == SNMP_HANDLER_OK) {
            EXPECT_EQ(binding.value.type, SNMP_TYPE_IP_ADDRESS);
            EXPECT_EQ(Text(binding.value), "0.0.0.0") << "before any trap";
        }
    }
}

// Through the agent: a walk of the name column gives both rows and goes on
// to the next column; a row past the last is no such instance (SNMPv2c)
// or no such name (SNMPv1); a set is refused.
TEST_F(dhcpMibTest, TheAgentWalksTheTableAndRefusesSets)
{
    TwoRanges();
    snmpVarBindT binding{};
    const std::vector<uint32_t> names = Branch({1, 1, 2});
    snmpOidSet(&binding.name, names.data(), static_cast<uint32_t>(names.size()));
    std::vector<std::string> walked;
    for (int n = 0; n < 3; ++n) {
        ASSERT_EQ(snmpMibObjectAccess(&binding, SNMP_PDU_GETNEXT, SNMP_VERSION_2C), SNMP_ERR_NONE);
        walked.push_back(std::to_string(binding.name.subIds[binding.name.count - 2]) + "." +
                         std::to_string(binding.name.subIds[binding.name.count - 1]) + "=" + Text(binding.value));
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"2.1=alpha", "2.2=beta", "3.1=198.18.0.10"}));

    const std::vector<uint32_t> third = Branch({1, 1, 2, 3});
    for (uint32_t version : {SNMP_VERSION_2C, SNMP_VERSION_1}) {
        snmpVarBindT get{};
        snmpOidSet(&get.name, third.data(), static_cast<uint32_t>(third.size()));
        const uint32_t status = snmpMibObjectAccess(&get, SNMP_PDU_GET, version);
        if (version == SNMP_VERSION_1) {
            EXPECT_EQ(status, SNMP_ERR_NO_SUCH_NAME);
        } else {
            EXPECT_EQ(status, SNMP_ERR_NONE);
            EXPECT_EQ(get.value.type, SNMP_TYPE_NO_SUCH_INSTANCE);
        }
    }
    for (const std::vector<uint32_t> &oid : {Branch({1, 1, 2, 1}), Branch({2, 1, 0})}) {
        snmpVarBindT set{};
        snmpOidSet(&set.name, oid.data(), static_cast<uint32_t>(oid.size()));
        EXPECT_EQ(snmpMibObjectAccess(&set, SNMP_PDU_SET, SNMP_VERSION_2C), SNMP_ERR_NOT_WRITABLE);
    }
}

TEST_F(dhcpMibTest, TheNoAddressTrapCarriesAndRecordsTheRelayAndInterfaceAddresses)
{
    const ipLogIntT *vlan10 = VlanNetwork(10, ipgAddr(198, 18, 50, 1), ipgAddr(255, 255, 255, 0));
    struct caseT {
        const char *what;
        uint32_t relay;
        uint32_t index;
        uint32_t number;
        std::string relayShown;
        std::string interfaceShown;
    };
    const caseT cases[] = {
        {"relayed to an interface with an address", ipgAddr(198, 18, 60, 1), vlan10->ipInt->index, 0, "198.18.60.1",
         "198.18.50.1"},
        {"an attached client on an interface without one", 0, vlan10->ipInt->index, 5, "0.0.0.0", "0.0.0.0"},
    };
    snmpOidT enterprise{};
    snmpEnterprisePrefixOf(sysBrandingCodeGet(), &enterprise);
    const uint32_t tail[] = {DHCP_MODULE_ID, 0};
    snmpOidAppend(&enterprise, tail, 2);
    for (const caseT &k : cases) {
        SCOPED_TRACE(k.what);
        dhcpNoAddressTrapSend(k.relay, k.index, k.number);
        const std::vector<snmpTrapRecordT> traps = snmpTrapRecordedTake();
        ASSERT_EQ(traps.size(), 1u);
        EXPECT_EQ(Name(traps[0].trap), Name(enterprise));
        EXPECT_EQ(traps[0].number, DHCP_TRAP_NO_ADDRESS);
        ASSERT_EQ(traps[0].bindings.size(), 2u);
        EXPECT_EQ(Name(traps[0].bindings[0].name), Branch({2, 1, 0}));
        EXPECT_EQ(Name(traps[0].bindings[1].name), Branch({2, 2, 0}));
        EXPECT_EQ(traps[0].bindings[0].value.type, SNMP_TYPE_IP_ADDRESS);
        EXPECT_EQ(traps[0].bindings[1].value.type, SNMP_TYPE_IP_ADDRESS);
        EXPECT_EQ(Text(traps[0].bindings[0].value), k.relayShown);
        EXPECT_EQ(Text(traps[0].bindings[1].value), k.interfaceShown);
        // The scalars now answer what the trap carried.
        for (uint32_t object : {DHCP_MIB_TRAP_RELAY, DHCP_MIB_TRAP_INTERFACE}) {
            const std::vector<uint32_t> oid = Branch({2, object, 0});
            snmpOidT name{};
            snmpOidSet(&name, oid.data(), static_cast<uint32_t>(oid.size()));
            snmpValueT value{};
            ASSERT_EQ(snmpMibObjectGet(&name, &value), 1u);
            EXPECT_EQ(Text(value), object == DHCP_MIB_TRAP_RELAY ? k.relayShown : k.interfaceShown);
        }
    }
}

}  // namespace

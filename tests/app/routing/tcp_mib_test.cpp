// The TCP group through the agent's registry: the scalars, the
// tcpConnTable walk and its index order, the handler results, and
// deleteTCB, the only write.
#include "tcp_peer.h"

#include "snmp_mib.h"

namespace {

using tcpMibTest = tcpTest;

constexpr uint32_t TCP_GROUP[] = {1, 3, 6, 1, 2, 1, 6};

snmpVarBindT binding(std::initializer_list<uint32_t> tail)
{
    snmpVarBindT bind{};
    snmpOidSet(&bind.name, TCP_GROUP, 7);
    for (uint32_t sub : tail)
        snmpOidAppend(&bind.name, &sub, 1);
    return bind;
}

std::vector<uint32_t> tailOf(const snmpVarBindT &bind)
{
    return std::vector<uint32_t>(bind.name.subIds + 7, bind.name.subIds + bind.name.count);
}

const snmpMibObjectT *column(uint32_t n)
{
    const uint32_t oid[] = {1, 3, 6, 1, 2, 1, 6, 13, 1, n};
    snmpMibNodeT *node = nullptr;
    snmpMibNodeT *previous = nullptr;
    if (snmpMibLookup(oid, 10, &node, &previous) != SNMP_LOOKUP_EXACT)
        return nullptr;
    return node->descriptor;
}

TEST_F(tcpMibTest, ScalarsReadTheGroup)
{
    listen(7);
    listen(23);
    snmpVarBindT bind = binding({4, 0});
    ASSERT_EQ(snmpMibObjectAccess(&bind, SNMP_PDU_GET, SNMP_VERSION_2C), SNMP_ERR_NONE);
    EXPECT_EQ(bind.value.u.integer, 1498);
    bind = binding({1, 0});
    ASSERT_EQ(snmpMibObjectAccess(&bind, SNMP_PDU_GET, SNMP_VERSION_2C), SNMP_ERR_NONE);
    EXPECT_EQ(bind.value.u.integer, 4);
    bind = binding({6, 0});
    ASSERT_EQ(snmpMibObjectAccess(&bind, SNMP_PDU_GET, SNMP_VERSION_2C), SNMP_ERR_NONE);
    EXPECT_EQ(bind.value.type, SNMP_TYPE_COUNTER32);
    EXPECT_EQ(bind.value.u.unsigned32, 2u);
}

TEST_F(tcpMibTest, WalkListsIpv4RowsInIndexOrderAndLeavesIpv6Out)
{
    uint32_t next = 0;
    ASSERT_NE(accepted(&next), nullptr);
    const uint8_t any6[16] = {};
    ASSERT_NE(TCP_Open6(23, 0, any6, 0, 1024, nullptr, nullptr, nullptr, nullptr, 0), nullptr);
    std::vector<std::vector<uint32_t>> rows;
    snmpVarBindT bind = binding({13, 1, 1});
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(snmpMibObjectAccess(&bind, SNMP_PDU_GETNEXT, SNMP_VERSION_2C), SNMP_ERR_NONE);
        const auto tail = tailOf(bind);
        if (tail.size() != 13 || tail[2] != 1)
            break;
        rows.push_back(std::vector<uint32_t>(tail.begin() + 3, tail.end()));
        EXPECT_EQ(bind.value.type, SNMP_TYPE_INTEGER);
    }
    const std::vector<std::vector<uint32_t>> expected = {
        {0, 0, 0, 0, 7, 0, 0, 0, 0, 0},
        {198, 18, 1, 1, 7, 198, 18, 1, 10, 40000},
    };
    EXPECT_EQ(rows, expected);
}

TEST_F(tcpMibTest, HandlerResultsFollowTheRowAndColumn)
{
    listen(7);
    const snmpMibObjectT *state = column(1);
    const snmpMibObjectT *localPort = column(3);
    ASSERT_NE(state, nullptr);
    ASSERT_NE(localPort, nullptr);
    snmpValueT value{};
    struct caseT {
        const char *name;
        const snmpMibObjectT *descriptor;
        std::initializer_list<uint32_t> index;
        uint32_t pdu;
        uint32_t mode;
        uint32_t result;
    };
    const caseT cases[] = {
        {"get of the listener", state, {0, 0, 0, 0, 7, 0, 0, 0, 0, 0}, SNMP_PDU_GET, SNMP_MODE_EXACT, 0},
        {"get of a missing row", state, {0, 0, 0, 0, 8, 0, 0, 0, 0, 0}, SNMP_PDU_GET, SNMP_MODE_EXACT, 1},
        {"getnext past the last", state, {0, 0, 0, 0, 7, 0, 0, 0, 0, 0}, SNMP_PDU_GETNEXT, SNMP_MODE_NEXT, 3},
        {"getnext from a short index", localPort, {0, 0, 0, 0}, SNMP_PDU_GETNEXT, SNMP_MODE_NEXT, 0},
        {"exact with 9 sub-identifiers", state, {0, 0, 0, 0, 7, 0, 0, 0, 0}, SNMP_PDU_GET, SNMP_MODE_EXACT, 4},
        {"set of a read-only column", localPort, {0, 0, 0, 0, 7, 0, 0, 0, 0, 0}, SNMP_PDU_SET, SNMP_MODE_EXACT, 2},
        {"set of a missing row", state, {1, 0, 0, 0, 7, 0, 0, 0, 0, 0}, SNMP_PDU_SET, SNMP_MODE_EXACT, 5},
    };
    for (const caseT &c : cases) {
        snmpVarBindT bind{};
        snmpOidSet(&bind.name, c.descriptor->oid, c.descriptor->oidLength);
        for (uint32_t sub : c.index)
            snmpOidAppend(&bind.name, &sub, 1);
        EXPECT_EQ(c.descriptor->handler(c.descriptor, &bind, c.pdu, c.mode, &value), c.result) << c.name;
    }
}

TEST_F(tcpMibTest, DeleteTcbAbortsTheConnectionAndOtherSetsAreRefused)
{
    uint32_t next = 0;
    ASSERT_NE(accepted(&next), nullptr);
    const snmpMibObjectT *state = column(1);
    const snmpMibObjectT *localPort = column(3);
    snmpVarBindT bind{};
    snmpOidSet(&bind.name, state->oid, state->oidLength);
    for (uint32_t sub : {198u, 18u, 1u, 1u, 7u, 198u, 18u, 1u, 10u, 40000u})
        snmpOidAppend(&bind.name, &sub, 1);
    snmpValueT value{};
    value.type = SNMP_TYPE_INTEGER;
    value.u.integer = 5;
    EXPECT_EQ(state->setFunction(state, &bind, &value, SNMP_SET_CHECK), SNMP_ERR_WRONG_VALUE);
    EXPECT_EQ(localPort->setFunction, nullptr);
    value.u.integer = 12;
    EXPECT_EQ(state->setFunction(state, &bind, &value, SNMP_SET_CHECK), SNMP_ERR_NONE);
    snmpMibObjectT portDescriptor = *state;
    portDescriptor.tag = 3;
    EXPECT_EQ(state->setFunction(&portDescriptor, &bind, &value, SNMP_SET_CHECK), 5u);
    value.type = SNMP_TYPE_OCTET_STRING;
    EXPECT_EQ(state->setFunction(state, &bind, &value, SNMP_SET_CHECK), SNMP_ERR_WRONG_TYPE);
    value.type = SNMP_TYPE_INTEGER;
    user_.reasons.clear();
    EXPECT_EQ(state->setFunction(state, &bind, &value, SNMP_SET_COMMIT), SNMP_ERR_NONE);
    ASSERT_EQ(user_.reasons.size(), 1u);
    EXPECT_EQ(user_.reasons[0], TCP_REASON_RESET);
    EXPECT_EQ(used(), 1u);
    const auto out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].flags, TCP_RST);
    EXPECT_EQ(state->setFunction(state, &bind, &value, SNMP_SET_COMMIT), 5u);
}

}  // namespace

// The PIM MIB's neighbour table through the agent's registry: the rows in
// interface order with their five columns, the getnext of short, exact,
// long and out-of-range indexes, and the refusals of get and set.
#include <algorithm>
#include <vector>

#include "ipgip.h"
#include "pim_fixture.h"
#include "snmp_mib.h"

namespace {

constexpr uint32_t Ip(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return a << 24 | b << 16 | c << 8 | d;
}

const std::vector<uint32_t> kEntry = {1, 3, 6, 1, 3, 61, 1, 1, 3, 1};

std::vector<uint32_t> Column(uint32_t column, std::initializer_list<uint32_t> index = {})
{
    std::vector<uint32_t> oid = kEntry;
    oid.push_back(column);
    oid.insert(oid.end(), index);
    return oid;
}

std::vector<uint32_t> Indexed(uint32_t column, uint32_t address)
{
    return Column(column, {address >> 24, address >> 16 & 0xFF, address >> 8 & 0xFF, address & 0xFF});
}

snmpVarBindT Binding(const std::vector<uint32_t> &oid)
{
    snmpVarBindT binding{};
    snmpOidSet(&binding.name, oid.data(), static_cast<uint32_t>(oid.size()));
    return binding;
}

std::vector<uint32_t> NameOf(const snmpVarBindT &binding)
{
    return {binding.name.subIds, binding.name.subIds + binding.name.count};
}

snmpVarBindT Access(const std::vector<uint32_t> &oid, uint32_t pdu)
{
    snmpVarBindT binding = Binding(oid);
    EXPECT_EQ(snmpMibObjectAccess(&binding, pdu, SNMP_VERSION_2C), SNMP_ERR_NONE);
    return binding;
}

// The handler called as the agent calls it for a column.
uint32_t Handler(const std::vector<uint32_t> &oid, uint32_t pdu, uint32_t mode, snmpVarBindT *binding)
{
    snmpMibNodeT *node = nullptr;
    snmpMibNodeT *previous = nullptr;
    const std::vector<uint32_t> column(oid.begin(), oid.begin() + static_cast<ptrdiff_t>(kEntry.size() + 1));
    EXPECT_EQ(snmpMibLookup(column.data(), static_cast<int32_t>(column.size()), &node, &previous),
              SNMP_LOOKUP_EXACT);
    *binding = Binding(oid);
    return pim4MibNeighborTableGet(node->descriptor, binding, pdu, mode, &binding->value);
}

uint32_t Address(const snmpVarBindT &binding)
{
    const uint8_t *a = binding.value.u.address;
    return Ip(a[0], a[1], a[2], a[3]);
}

class PimMibTest : public pimTest {
protected:
    static void SetUpTestSuite()
    {
        pimTest::SetUpTestSuite();
        snmpMibInit();
    }

    void SetUp() override
    {
        pimTest::SetUp();
        ASSERT_EQ(pim4MibRegister(), SNMP_REGISTER_OK);
        // vlan30 is made first: its interface, and so its neighbours, come
        // before vlan10's although their addresses are higher.
        dense_ = PimVlan(30, PIM4_MODE_DENSE);
        sparse_ = PimVlan(10, PIM4_MODE_SPARSE);
        ASSERT_EQ(pim4InterfaceList_g, dense_);
        // The interface table rows of the VLANs, which the fixture does not make.
        ipIntGet(dense_->ifIndex)->mibIfIndex = 330;
        ipIntGet(sparse_->ifIndex)->mibIfIndex = 310;
        ASSERT_NE(Neighbour(sparse_, kSparseHigh, {.holdtime = 105}), nullptr);
        ASSERT_NE(Neighbour(sparse_, kSparseLow, {.holdtime = 0xFFFF}), nullptr);
        ASSERT_NE(Neighbour(dense_, kDense, {.holdtime = 90}), nullptr);
    }

    static constexpr uint32_t kDense = Ip(198, 18, 30, 2);
    static constexpr uint32_t kSparseLow = Ip(198, 18, 10, 3);
    static constexpr uint32_t kSparseHigh = Ip(198, 18, 10, 5);

    pim4InterfaceT *dense_ = nullptr;
    pim4InterfaceT *sparse_ = nullptr;
};

// A walk of the table as snmpwalk makes it: column by column, each column's
// rows in interface order, every value of the row's neighbour.
TEST_F(PimMibTest, AWalkGivesEveryNeighbourInInterfaceOrder)
{
    Seconds(20);
    const pim4NbrT *dense = pim4NbrFind(dense_, kDense);
    const pim4NbrT *low = pim4NbrFind(sparse_, kSparseLow);
    const pim4NbrT *high = pim4NbrFind(sparse_, kSparseHigh);
    ASSERT_GT(dense->upTime, 0u);
    EXPECT_EQ(low->upTime, 0u) << "a neighbour that never expires keeps no up time";

    struct rowT {
        uint32_t column;
        uint32_t address;
        uint32_t type;
        uint32_t value;
    };
    const uint32_t denseIf = 330;
    const uint32_t sparseIf = 310;
    const std::vector<uint32_t> order = {kDense, kSparseLow, kSparseHigh};
    std::vector<rowT> expected;
    for (const uint32_t address : order)
        expected.push_back({1, address, SNMP_TYPE_IP_ADDRESS, address});
    expected.push_back({2, kDense, SNMP_TYPE_INTEGER, denseIf});
    expected.push_back({2, kSparseLow, SNMP_TYPE_INTEGER, sparseIf});
    expected.push_back({2, kSparseHigh, SNMP_TYPE_INTEGER, sparseIf});
    expected.push_back({3, kDense, SNMP_TYPE_TIMETICKS, dense->upTime * 100});
    expected.push_back({3, kSparseLow, SNMP_TYPE_TIMETICKS, 0});
    expected.push_back({3, kSparseHigh, SNMP_TYPE_TIMETICKS, high->upTime * 100});
    expected.push_back({4, kDense, SNMP_TYPE_TIMETICKS, dense->holdtime * 100});
    expected.push_back({4, kSparseLow, SNMP_TYPE_TIMETICKS, 0xFFFFu * 100});
    expected.push_back({4, kSparseHigh, SNMP_TYPE_TIMETICKS, high->holdtime * 100});
    expected.push_back({5, kDense, SNMP_TYPE_INTEGER, 1});
    expected.push_back({5, kSparseLow, SNMP_TYPE_INTEGER, 2});
    expected.push_back({5, kSparseHigh, SNMP_TYPE_INTEGER, 2});

    std::vector<uint32_t> oid = {1, 3, 6, 1, 3, 61};
    for (const rowT &row : expected) {
        const snmpVarBindT answer = Access(oid, SNMP_PDU_GETNEXT);
        oid = NameOf(answer);
        ASSERT_EQ(oid, Indexed(row.column, row.address)) << "column " << row.column;
        ASSERT_EQ(answer.value.type, row.type);
        const uint32_t value = row.type == SNMP_TYPE_IP_ADDRESS ? Address(answer) : answer.value.u.unsigned32;
        EXPECT_EQ(value, row.value) << "column " << row.column;
    }
    const snmpVarBindT past = Access(oid, SNMP_PDU_GETNEXT);
    const std::vector<uint32_t> after = NameOf(past);
    const bool inTable = after.size() > kEntry.size() && std::equal(kEntry.begin(), kEntry.end(), after.begin());
    EXPECT_TRUE(past.value.type == SNMP_TYPE_END_OF_MIB_VIEW || !inTable)
        << "the walk leaves the table after the last row";
}

// Where a getnext on the address column goes from each kind of index: the
// row after the one the index names, else the first row (in walk order) at
// or above the smallest address that follows the index.
TEST_F(PimMibTest, GetNextFromShortExactLongAndOutOfRangeIndexes)
{
    struct caseT {
        const char *name;
        std::vector<uint32_t> index;
        uint32_t answer;  // 0: the column has no further row
    };
    const caseT cases[] = {
        {"none", {}, kDense},
        {"one octet", {198}, kDense},
        {"zero", {0}, kDense},
        {"short, below both", {198, 18, 9}, kDense},
        {"short, above vlan10's", {198, 18, 11}, kDense},
        {"short, above every row", {198, 18, 31}, 0},
        {"exact, first row", {198, 18, 30, 2}, kSparseLow},
        {"exact, across interfaces", {198, 18, 10, 3}, kSparseHigh},
        {"exact, last row", {198, 18, 10, 5}, 0},
        {"absent, between", {198, 18, 10, 4}, kDense},
        {"absent, above every row", {198, 18, 30, 3}, 0},
        {"long, names a row", {198, 18, 10, 3, 0}, kSparseHigh},
        {"long, names the first row", {198, 18, 30, 2, 7, 7, 7}, kSparseLow},
        {"long, absent", {198, 18, 30, 1, 9}, kDense},
        {"octet above 255", {198, 18, 10, 256}, kDense},
        {"octet above 255 carries", {198, 18, 300}, 0},
        {"first octet above 255", {256, 0, 0, 0}, 0},
    };
    for (const caseT &c : cases) {
        std::vector<uint32_t> oid = Column(1);
        oid.insert(oid.end(), c.index.begin(), c.index.end());
        snmpVarBindT binding{};
        const uint32_t result = Handler(oid, SNMP_PDU_GETNEXT, SNMP_MODE_NEXT, &binding);
        if (c.answer == 0) {
            EXPECT_EQ(result, SNMP_HANDLER_END) << c.name;
            continue;
        }
        ASSERT_EQ(result, SNMP_HANDLER_OK) << c.name;
        EXPECT_EQ(NameOf(binding), Indexed(1, c.answer)) << c.name;
        EXPECT_EQ(Address(binding), c.answer) << c.name;
    }
}

// Sub-identifiers past the binding's count are not part of its index: a
// short index stays short whatever the name's storage holds after it.
TEST_F(PimMibTest, TheIndexIsNeverReadPastTheBindingsCount)
{
    snmpVarBindT binding{};
    const std::vector<uint32_t> full = Indexed(1, kSparseLow);
    ASSERT_EQ(Handler(full, SNMP_PDU_GETNEXT, SNMP_MODE_NEXT, &binding), SNMP_HANDLER_OK);
    ASSERT_EQ(Address(binding), kSparseHigh);
    binding = Binding(full);
    binding.name.count -= 2;  // 198.18 with 10.3 left behind it
    snmpMibNodeT *node = nullptr;
    snmpMibNodeT *previous = nullptr;
    const std::vector<uint32_t> column = Column(1);
    ASSERT_EQ(snmpMibLookup(column.data(), static_cast<int32_t>(column.size()), &node, &previous),
              SNMP_LOOKUP_EXACT);
    ASSERT_EQ(pim4MibNeighborTableGet(node->descriptor, &binding, SNMP_PDU_GETNEXT, SNMP_MODE_NEXT,
                                      &binding.value),
              SNMP_HANDLER_OK);
    EXPECT_EQ(Address(binding), kDense) << "198.18 starts the walk at its first row";
}

// Get and set of single instances: the handler's results and what the agent
// makes of them for an SNMPv2c manager.
TEST_F(PimMibTest, GetAndSetAnswerTheIndexTheyName)
{
    struct caseT {
        const char *name;
        std::vector<uint32_t> oid;
        uint32_t pdu;
        uint32_t handler;
        uint32_t agent;       // the agent's error status
        uint32_t valueType;   // the stored value's type when the status is 0
    };
    const caseT cases[] = {
        {"get of a row", Indexed(5, kDense), SNMP_PDU_GET, SNMP_HANDLER_OK, SNMP_ERR_NONE, SNMP_TYPE_INTEGER},
        {"get of an absent address", Indexed(1, Ip(198, 18, 10, 4)), SNMP_PDU_GET, SNMP_HANDLER_NO_INSTANCE,
         SNMP_ERR_NONE, SNMP_TYPE_NO_SUCH_INSTANCE},
        {"get of a short index", Column(1, {198, 18, 10}), SNMP_PDU_GET, SNMP_HANDLER_NO_INSTANCE,
         SNMP_ERR_NONE, SNMP_TYPE_NO_SUCH_INSTANCE},
        {"get of the column", Column(2), SNMP_PDU_GET, SNMP_HANDLER_NO_INSTANCE, SNMP_ERR_NONE,
         SNMP_TYPE_NO_SUCH_INSTANCE},
        {"get of a long index", Column(1, {198, 18, 10, 3, 1}), SNMP_PDU_GET, SNMP_HANDLER_BAD_INDEX,
         SNMP_ERR_NONE, SNMP_TYPE_NO_SUCH_INSTANCE},
        {"get of an octet above 255", Column(1, {198, 18, 10, 259}), SNMP_PDU_GET, SNMP_HANDLER_NO_INSTANCE,
         SNMP_ERR_NONE, SNMP_TYPE_NO_SUCH_INSTANCE},
        {"set of a row", Indexed(5, kSparseLow), SNMP_PDU_SET, SNMP_HANDLER_NOT_WRITABLE,
         SNMP_ERR_NOT_WRITABLE, 0},
        {"set of an absent row", Indexed(5, Ip(198, 18, 10, 9)), SNMP_PDU_SET, SNMP_HANDLER_OK, SNMP_ERR_NONE,
         0},
    };
    for (const caseT &c : cases) {
        snmpVarBindT binding{};
        EXPECT_EQ(Handler(c.oid, c.pdu, SNMP_MODE_EXACT, &binding), c.handler) << c.name;
        binding = Binding(c.oid);
        EXPECT_EQ(snmpMibObjectAccess(&binding, c.pdu, SNMP_VERSION_2C), c.agent) << c.name;
        if (c.agent == SNMP_ERR_NONE && c.pdu == SNMP_PDU_GET) {
            EXPECT_EQ(binding.value.type, c.valueType) << c.name;
        }
    }
    const snmpVarBindT mode = Access(Indexed(5, kSparseLow), SNMP_PDU_GET);
    EXPECT_EQ(mode.value.u.integer, 2);
    EXPECT_EQ(NameOf(mode), Indexed(5, kSparseLow)) << "a get leaves the name as it was";
}

// A neighbour that goes leaves the table; with no neighbour the table is empty.
TEST_F(PimMibTest, TheTableFollowsTheNeighbours)
{
    pim4InterfaceDelete(dense_);
    snmpVarBindT binding{};
    ASSERT_EQ(Handler(Column(1), SNMP_PDU_GETNEXT, SNMP_MODE_FIRST, &binding), SNMP_HANDLER_OK);
    EXPECT_EQ(Address(binding), kSparseLow);
    pim4InterfaceDelete(sparse_);
    EXPECT_EQ(Handler(Column(1), SNMP_PDU_GETNEXT, SNMP_MODE_FIRST, &binding), SNMP_HANDLER_END);
    EXPECT_EQ(Handler(Indexed(1, kSparseLow), SNMP_PDU_GET, SNMP_MODE_EXACT, &binding),
              SNMP_HANDLER_NO_INSTANCE);
}

}  // namespace

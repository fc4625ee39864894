// The MIB registry on a small tree of its own: registration and its
// refusals, the lookup codes, the list order, get / getnext / set check with
// the answers of each protocol version, and the generic scalar handler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "snmp_mib.h"

namespace {

using subIdsT = std::vector<uint32_t>;

uint32_t scalarWord_f = 42;
uint32_t writableWord_f = 7;

// A table of two columns with the rows 2 and 5; column 1 cannot be set.
constexpr uint32_t ROWS[] = {2, 5};

// The row a binding's name addresses below the column, or 0.
uint32_t rowOf(const snmpMibObjectT *descriptor, const snmpOidT &name)
{
    const uint32_t length = descriptor->oidLength;
    if (name.count != length + 1 ||
        snmpOidCompare(name.subIds, length, descriptor->oid, length) != SNMP_OID_EQUAL)
        return 0;
    return name.subIds[descriptor->oidLength];
}

uint32_t columnHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                       uint32_t mode, snmpValueT *value)
{
    uint32_t row = 0;
    if (mode == SNMP_MODE_EXACT) {
        row = rowOf(descriptor, binding->name);
        if (row != ROWS[0] && row != ROWS[1])
            return SNMP_HANDLER_NO_INSTANCE;
        if (pduType == SNMP_PDU_SET)
            return descriptor->column == 1 ? SNMP_HANDLER_NOT_WRITABLE : SNMP_HANDLER_OK;
    } else {
        for (uint32_t candidate : ROWS) {
            snmpOidT instance{};
            snmpOidSet(&instance, descriptor->oid, descriptor->oidLength);
            snmpOidAppend(&instance, &candidate, 1);
            if (mode == SNMP_MODE_FIRST ||
                snmpOidCompare(instance.subIds, instance.count, binding->name.subIds,
                               binding->name.count) == SNMP_OID_LARGER) {
                row = candidate;
                binding->name = instance;
                break;
            }
        }
        if (row == 0)
            return SNMP_HANDLER_END;
    }
    value->type = SNMP_TYPE_INTEGER;
    value->u.integer = static_cast<int32_t>(row * 10 + descriptor->column);
    return SNMP_HANDLER_OK;
}

// Answers every request with its descriptor's tag.
uint32_t refusingHandler(const snmpMibObjectT *descriptor, snmpVarBindT *, uint32_t, uint32_t,
                         snmpValueT *)
{
    return descriptor->tag;
}

snmpMibObjectT object(const subIdsT &oid, uint8_t type, uint8_t access, uint8_t column,
                      uint32_t tag, void *data, snmpMibHandlerT handler)
{
    snmpMibObjectT descriptor{};
    for (size_t i = 0; i < oid.size() && i < SNMP_MIB_OID_MAX; ++i)
        descriptor.oid[i] = oid[i];
    descriptor.oidLength = static_cast<uint8_t>(oid.size());
    descriptor.type = type;
    descriptor.access = access;
    descriptor.column = column;
    descriptor.tag = tag;
    descriptor.data = data;
    descriptor.handler = handler;
    return descriptor;
}

snmpMibObjectT node(const subIdsT &oid)
{
    return object(oid, 0, SNMP_ACCESS_NONE, 0, 0, nullptr, nullptr);
}

// 9: 9.1 scalars (9.1.1.0 read-only 42, 9.1.2.0 read-write 7), 9.2.1 a
// table of two columns, 9.4 objects that are not readable and refuse with
// the handler results 1, 2, 5 and 9.
std::vector<snmpMibObjectT> fixtureTable()
{
    return {
        node({9}),
        node({9, 1}),
        node({9, 1, 1}),
        object({9, 1, 1, 0}, SNMP_TYPE_INTEGER, SNMP_ACCESS_READ, 0, 0, &scalarWord_f,
               snmpScalarHandler),
        node({9, 1, 2}),
        object({9, 1, 2, 0}, SNMP_TYPE_GAUGE32, SNMP_ACCESS_READ_WRITE, 0, 0, &writableWord_f,
               snmpScalarHandler),
        node({9, 2}),
        node({9, 2, 1}),
        object({9, 2, 1, 1}, SNMP_TYPE_INTEGER, SNMP_ACCESS_READ, 1, 1, nullptr, columnHandler),
        object({9, 2, 1, 2}, SNMP_TYPE_INTEGER, SNMP_ACCESS_READ_WRITE, 2, 2, nullptr,
               columnHandler),
        node({9, 4}),
        node({9, 4, 1}),
        object({9, 4, 1, 0}, SNMP_TYPE_INTEGER, SNMP_ACCESS_NONE, 0, 1, nullptr, refusingHandler),
        node({9, 4, 2}),
        object({9, 4, 2, 0}, SNMP_TYPE_INTEGER, SNMP_ACCESS_NONE, 0, 2, nullptr, refusingHandler),
        node({9, 4, 5}),
        object({9, 4, 5, 0}, SNMP_TYPE_INTEGER, SNMP_ACCESS_NONE, 0, 5, nullptr, refusingHandler),
        node({9, 4, 9}),
        object({9, 4, 9, 0}, SNMP_TYPE_INTEGER, SNMP_ACCESS_NONE, 0, 9, nullptr, refusingHandler),
        {},
    };
}

subIdsT oidOf(const snmpMibNodeT *n)
{
    return subIdsT(n->descriptor->oid, n->descriptor->oid + n->descriptor->oidLength);
}

subIdsT oidOf(const snmpOidT &oid)
{
    return subIdsT(oid.subIds, oid.subIds + oid.count);
}

class snmpMibTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        snmpMibTreeCreate();
        table_ = fixtureTable();
        ASSERT_EQ(snmpMibObjectsRegister(table_.data()), SNMP_REGISTER_OK);
    }

    uint32_t Lookup(const subIdsT &oid, snmpMibNodeT **found, snmpMibNodeT **previous)
    {
        *found = nullptr;
        *previous = nullptr;
        return snmpMibLookup(oid.data(), static_cast<int32_t>(oid.size()), found, previous);
    }

    snmpVarBindT Binding(const subIdsT &oid)
    {
        snmpVarBindT binding{};
        snmpOidSet(&binding.name, oid.data(), static_cast<uint32_t>(oid.size()));
        return binding;
    }

    // Every node of the circular list from the root, in list order.
    std::vector<subIdsT> ListOrder()
    {
        std::vector<subIdsT> order;
        const snmpMibNodeT *root = snmpMibRootGet();
        for (const snmpMibNodeT *n = root->next; n != root; n = n->next)
            order.push_back(oidOf(n));
        return order;
    }

    std::vector<snmpMibObjectT> table_;
};

TEST_F(snmpMibTest, LookupCodesNameTheNodesAroundTheOid)
{
    struct caseT {
        subIdsT oid;
        uint32_t code;
        subIdsT node;      // empty: the root
        subIdsT previous;  // empty: none
    };
    const caseT cases[] = {
        {{9, 1, 1, 0}, SNMP_LOOKUP_EXACT, {9, 1, 1, 0}, {9, 1, 1}},
        {{9, 1, 1, 0, 7}, SNMP_LOOKUP_PAST_LEAF, {9, 1, 2}, {9, 1, 1, 0}},
        {{9, 4, 9, 0, 1, 2}, SNMP_LOOKUP_PAST_LEAF, {}, {9, 4, 9, 0}},
        {{9, 3}, SNMP_LOOKUP_BETWEEN, {9, 4}, {9, 2}},
        {{9, 0, 8}, SNMP_LOOKUP_BETWEEN, {9, 1}, {}},
        {{9, 1, 3}, SNMP_LOOKUP_AFTER_LAST, {9, 2}, {9, 1, 2}},
        {{9, 1, 1, 5}, SNMP_LOOKUP_AFTER_LAST, {9, 1, 2}, {9, 1, 1, 0}},
        {{9, 5}, SNMP_LOOKUP_AFTER_LAST, {}, {9, 4}},
        {{10}, SNMP_LOOKUP_AFTER_LAST, {}, {9}},
    };
    const snmpMibNodeT *root = snmpMibRootGet();
    for (const caseT &c : cases) {
        snmpMibNodeT *found = nullptr;
        snmpMibNodeT *previous = nullptr;
        const std::string what = ::testing::PrintToString(c.oid);
        ASSERT_EQ(Lookup(c.oid, &found, &previous), c.code) << what;
        ASSERT_NE(found, nullptr) << what;
        if (c.node.empty()) {
            EXPECT_EQ(found, root) << what;
        } else {
            EXPECT_EQ(oidOf(found), c.node) << what;
        }
        if (c.code == SNMP_LOOKUP_EXACT)
            continue;
        if (c.previous.empty()) {
            EXPECT_EQ(previous, nullptr) << what;
        } else {
            ASSERT_NE(previous, nullptr) << what;
            EXPECT_EQ(oidOf(previous), c.previous) << what;
        }
    }
    snmpMibNodeT *found = nullptr;
    snmpMibNodeT *previous = nullptr;
    EXPECT_EQ(snmpMibLookup(nullptr, 3, &found, &previous), SNMP_LOOKUP_BAD_ARGUMENTS);
    const uint32_t oid[] = {9};
    EXPECT_EQ(snmpMibLookup(oid, 0, &found, &previous), SNMP_LOOKUP_BAD_ARGUMENTS);
    EXPECT_EQ(snmpMibLookup(oid, -1, &found, &previous), SNMP_LOOKUP_BAD_ARGUMENTS);
}

TEST_F(snmpMibTest, RegistrationKeepsTheListInLexicographicOrder)
{
    // Between siblings, as a first child, after the last one, below a leaf.
    const std::vector<snmpMibObjectT> more = {node({9, 3}), node({9, 0}), node({9, 7}),
                                              node({9, 3, 4}), node({9, 2, 1, 2, 0}), {}};
    ASSERT_EQ(snmpMibObjectsRegister(more.data()), SNMP_REGISTER_OK);
    const std::vector<subIdsT> order = ListOrder();
    ASSERT_EQ(order.size(), table_.size() - 1 + more.size() - 1);
    for (size_t i = 1; i < order.size(); ++i) {
        EXPECT_EQ(snmpOidCompare(order[i - 1].data(), static_cast<uint32_t>(order[i - 1].size()),
                                 order[i].data(), static_cast<uint32_t>(order[i].size())),
                  SNMP_OID_SMALLER)
            << ::testing::PrintToString(order[i]);
    }
    // The backward links agree with the forward ones.
    const snmpMibNodeT *root = snmpMibRootGet();
    for (const snmpMibNodeT *n = root->next; n != root; n = n->next)
        EXPECT_EQ(n->previous->next, n);
}

TEST_F(snmpMibTest, RegistrationRefusesWhatCannotBePlacedAndKeepsWhatCameBefore)
{
    const uint32_t free = snmpMibNodeFreeCountGet();
    const std::vector<snmpMibObjectT> again = fixtureTable();
    EXPECT_EQ(snmpMibObjectsRegister(again.data()), SNMP_REGISTER_OK);
    EXPECT_EQ(snmpMibNodeFreeCountGet(), free) << "the same table again adds no node";
    snmpMibNodeT *found = nullptr;
    snmpMibNodeT *previous = nullptr;
    ASSERT_EQ(Lookup({9, 1, 1, 0}, &found, &previous), SNMP_LOOKUP_EXACT);
    EXPECT_EQ(found->descriptor, &again[3]) << "the new descriptor took the node";

    struct caseT {
        const char *what;
        std::vector<snmpMibObjectT> table;
    };
    const caseT refused[] = {
        {"parent not registered", {node({9, 6}), node({9, 8, 1}), node({9, 9}), {}}},
        {"two levels below a leaf", {node({9, 1, 1, 0, 1, 1}), {}}},
        {"first child two levels down", {node({9, 2, 0, 1}), {}}},
        {"after the last child two levels down", {node({9, 4, 10, 1}), {}}},
    };
    for (const caseT &c : refused)
        EXPECT_EQ(snmpMibObjectsRegister(c.table.data()), SNMP_REGISTER_FAILED) << c.what;
    EXPECT_EQ(Lookup({9, 6}, &found, &previous), SNMP_LOOKUP_EXACT) << "before the fault stays";
    EXPECT_NE(Lookup({9, 9}, &found, &previous), SNMP_LOOKUP_EXACT) << "after the fault is not";
    EXPECT_EQ(snmpMibNodeFreeCountGet(), free - 1);

    EXPECT_EQ(snmpMibObjectsRegister(nullptr), SNMP_REGISTER_OK);
    const std::vector<snmpMibObjectT> startsWithZero = {node({0, 1}), node({9, 12}), {}};
    EXPECT_EQ(snmpMibObjectsRegister(startsWithZero.data()), SNMP_REGISTER_OK);
    EXPECT_EQ(snmpMibNodeFreeCountGet(), free - 1) << "a table starting with 0 is empty";
}

TEST_F(snmpMibTest, EighteenSubIdentifiersFitAndNineteenDoNot)
{
    std::vector<snmpMibObjectT> chain;
    subIdsT oid = {9, 3};
    while (oid.size() <= SNMP_MIB_OID_MAX) {
        chain.push_back(node(oid));
        oid.push_back(1);
    }
    chain.push_back({});
    EXPECT_EQ(snmpMibObjectsRegister(chain.data()), SNMP_REGISTER_OK);
    snmpMibNodeT *found = nullptr;
    snmpMibNodeT *previous = nullptr;
    const subIdsT deepest(chain[chain.size() - 2].oid, chain[chain.size() - 2].oid + 18);
    EXPECT_EQ(Lookup(deepest, &found, &previous), SNMP_LOOKUP_EXACT);

    snmpMibObjectT tooLong[2] = {chain[chain.size() - 2], {}};
    tooLong[0].oidLength = SNMP_MIB_OID_MAX + 1;
    EXPECT_EQ(snmpMibObjectsRegister(tooLong), SNMP_REGISTER_FAILED);
}

TEST_F(snmpMibTest, GetAnswersPerVersion)
{
    struct caseT {
        subIdsT oid;
        uint32_t version;
        uint32_t status;
        uint32_t type;
        int32_t integer;
    };
    constexpr uint32_t V1 = SNMP_VERSION_1;
    constexpr uint32_t V2 = SNMP_VERSION_2C;
    constexpr uint32_t V3 = SNMP_VERSION_3;
    const caseT cases[] = {
        {{9, 1, 1, 0}, V2, SNMP_ERR_NONE, SNMP_TYPE_INTEGER, 42},
        {{9, 1, 1, 0}, V1, SNMP_ERR_NONE, SNMP_TYPE_INTEGER, 42},
        {{9, 2, 1, 2, 5}, V2, SNMP_ERR_NONE, SNMP_TYPE_INTEGER, 52},
        // A column without an instance, an absent row, an instance below a scalar.
        {{9, 2, 1, 1}, V2, SNMP_ERR_NONE, SNMP_TYPE_NO_SUCH_INSTANCE, 0},
        {{9, 2, 1, 1}, V1, SNMP_ERR_NO_SUCH_NAME, 0, 0},
        {{9, 2, 1, 1, 3}, V3, SNMP_ERR_NONE, SNMP_TYPE_NO_SUCH_INSTANCE, 0},
        {{9, 1, 1, 0, 0}, V2, SNMP_ERR_NONE, SNMP_TYPE_NO_SUCH_INSTANCE, 0},
        // No object: interior nodes, gaps and OIDs past the tree.
        {{9, 1, 1}, V2, SNMP_ERR_NONE, SNMP_TYPE_NO_SUCH_OBJECT, 0},
        {{9, 3}, V3, SNMP_ERR_NONE, SNMP_TYPE_NO_SUCH_OBJECT, 0},
        {{9, 1, 7, 0}, V2, SNMP_ERR_NONE, SNMP_TYPE_NO_SUCH_OBJECT, 0},
        {{12}, V1, SNMP_ERR_NO_SUCH_NAME, 0, 0},
        {{9, 1, 1}, V1, SNMP_ERR_NO_SUCH_NAME, 0, 0},
        // Handler results: no instance, not writable, no creation, other.
        {{9, 4, 1, 0}, V2, SNMP_ERR_NONE, SNMP_TYPE_NO_SUCH_INSTANCE, 0},
        {{9, 4, 2, 0}, V2, SNMP_ERR_NOT_WRITABLE, 0, 0},
        {{9, 4, 5, 0}, V2, SNMP_ERR_NO_CREATION, 0, 0},
        {{9, 4, 9, 0}, V3, SNMP_ERR_NONE, SNMP_TYPE_NO_SUCH_INSTANCE, 0},
        {{9, 4, 9, 0}, V1, SNMP_ERR_NO_SUCH_NAME, 0, 0},
        {{9, 4, 2, 0}, V1, SNMP_ERR_NO_SUCH_NAME, 0, 0},
    };
    for (const caseT &c : cases) {
        snmpVarBindT binding = Binding(c.oid);
        const std::string what = ::testing::PrintToString(c.oid) + " v" + std::to_string(c.version);
        EXPECT_EQ(snmpMibObjectAccess(&binding, SNMP_PDU_GET, c.version), c.status) << what;
        EXPECT_EQ(binding.value.type, c.type) << what;
        if (c.type == SNMP_TYPE_INTEGER) {
            EXPECT_EQ(binding.value.u.integer, c.integer) << what;
        }
        EXPECT_EQ(oidOf(binding.name), c.oid) << what << ": a get keeps the name";
    }
}

TEST_F(snmpMibTest, SetCheckStoresTheDescriptorAndRefusesPerVersion)
{
    struct caseT {
        subIdsT oid;
        uint32_t version;
        uint32_t status;
        bool descriptorKept;
    };
    constexpr uint32_t V1 = SNMP_VERSION_1;
    constexpr uint32_t V2 = SNMP_VERSION_2C;
    const caseT cases[] = {
        {{9, 1, 2, 0}, V2, SNMP_ERR_NONE, true},
        {{9, 2, 1, 2, 2}, V2, SNMP_ERR_NONE, true},
        {{9, 1, 1, 0}, V2, SNMP_ERR_NOT_WRITABLE, true},
        {{9, 1, 1, 0}, V1, SNMP_ERR_NO_SUCH_NAME, true},
        {{9, 2, 1, 1, 5}, V2, SNMP_ERR_NOT_WRITABLE, true},
        {{9, 4, 5, 0}, V2, SNMP_ERR_NO_CREATION, true},
        {{9, 4, 9, 0}, V2, SNMP_ERR_NO_ACCESS, true},
        {{9, 4, 1, 0}, V2, SNMP_ERR_NO_ACCESS, true},
        {{9, 2, 1, 2, 3}, V1, SNMP_ERR_NO_SUCH_NAME, true},
        {{9, 3}, V2, SNMP_ERR_NO_ACCESS, false},
        {{9, 1}, V2, SNMP_ERR_NO_ACCESS, false},
        {{9, 3}, V1, SNMP_ERR_NO_SUCH_NAME, false},
    };
    for (const caseT &c : cases) {
        snmpVarBindT binding = Binding(c.oid);
        binding.descriptor = &table_[0];
        const std::string what = ::testing::PrintToString(c.oid) + " v" + std::to_string(c.version);
        EXPECT_EQ(snmpMibObjectAccess(&binding, SNMP_PDU_SET, c.version), c.status) << what;
        if (c.descriptorKept) {
            ASSERT_NE(binding.descriptor, nullptr) << what;
            EXPECT_TRUE(snmpOidEqual(&binding.name, binding.descriptor->oid,
                                     binding.descriptor->oidLength) == 1 ||
                        binding.descriptor->column != 0)
                << what;
        } else {
            EXPECT_EQ(binding.descriptor, nullptr) << what << ": cleared first";
        }
    }
}

TEST_F(snmpMibTest, GetnextWalksEveryReadableInstanceThenEndsTheView)
{
    const std::vector<std::pair<subIdsT, int32_t>> expected = {
        {{9, 1, 1, 0}, 42},   {{9, 1, 2, 0}, 7},    {{9, 2, 1, 1, 2}, 21},
        {{9, 2, 1, 1, 5}, 51}, {{9, 2, 1, 2, 2}, 22}, {{9, 2, 1, 2, 5}, 52},
    };
    snmpVarBindT binding = Binding({8, 1});
    for (const auto &[oid, integer] : expected) {
        ASSERT_EQ(snmpMibObjectAccess(&binding, SNMP_PDU_GETNEXT, SNMP_VERSION_2C), SNMP_ERR_NONE);
        ASSERT_EQ(oidOf(binding.name), oid);
        EXPECT_EQ(binding.value.u.integer, integer) << ::testing::PrintToString(oid);
    }
    EXPECT_EQ(snmpMibObjectAccess(&binding, SNMP_PDU_GETNEXT, SNMP_VERSION_2C), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.type, SNMP_TYPE_END_OF_MIB_VIEW);
    EXPECT_EQ(oidOf(binding.name), (subIdsT{9, 2, 1, 2, 5}))
        << "the end answers under the asked name";

    snmpVarBindT v1 = Binding({9, 2, 1, 2, 5});
    EXPECT_EQ(snmpMibObjectAccess(&v1, SNMP_PDU_GETNEXT, SNMP_VERSION_1), SNMP_ERR_NO_SUCH_NAME);
}

// Counter64 objects under 9.6: a scalar (9.6.1.0), a column of rows 2 and 5
// (9.6.2.1) and after them an Integer scalar (9.6.3.0).
uint32_t counter64Handler(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                          snmpValueT *value)
{
    const uint32_t result = descriptor->column != 0 ? columnHandler(descriptor, binding, pduType, mode, value)
                                                    : snmpScalarHandler(descriptor, binding, pduType, mode, value);
    if (result == SNMP_HANDLER_OK) {
        value->type = SNMP_TYPE_COUNTER64;
        value->u.counter64.high = 1;
        value->u.counter64.low = 2;
    }
    return result;
}

TEST_F(snmpMibTest, SnmpV1NeitherGetsNorWalksOntoCounter64)
{
    std::vector<snmpMibObjectT> wide = {
        node({9, 6}),
        node({9, 6, 1}),
        object({9, 6, 1, 0}, SNMP_TYPE_COUNTER64, SNMP_ACCESS_READ, 0, 0, &scalarWord_f, counter64Handler),
        node({9, 6, 2}),
        node({9, 6, 2, 1}),
        object({9, 6, 2, 1, 1}, SNMP_TYPE_COUNTER64, SNMP_ACCESS_READ, 1, 1, nullptr, counter64Handler),
        node({9, 6, 3}),
        object({9, 6, 3, 0}, SNMP_TYPE_INTEGER, SNMP_ACCESS_READ, 0, 0, &scalarWord_f, snmpScalarHandler),
        {},
    };
    ASSERT_EQ(snmpMibObjectsRegister(wide.data()), SNMP_REGISTER_OK);
    for (const subIdsT &oid : {subIdsT{9, 6, 1, 0}, subIdsT{9, 6, 2, 1, 1, 5}}) {
        snmpVarBindT v2 = Binding(oid);
        EXPECT_EQ(snmpMibObjectAccess(&v2, SNMP_PDU_GET, SNMP_VERSION_2C), SNMP_ERR_NONE);
        EXPECT_EQ(v2.value.type, SNMP_TYPE_COUNTER64);
        snmpVarBindT v1 = Binding(oid);
        EXPECT_EQ(snmpMibObjectAccess(&v1, SNMP_PDU_GET, SNMP_VERSION_1), SNMP_ERR_NO_SUCH_NAME);
    }
    snmpVarBindT v2 = Binding({9, 5});
    EXPECT_EQ(snmpMibObjectAccess(&v2, SNMP_PDU_GETNEXT, SNMP_VERSION_2C), SNMP_ERR_NONE);
    EXPECT_EQ(oidOf(v2.name), (subIdsT{9, 6, 1, 0}));
    EXPECT_EQ(v2.value.type, SNMP_TYPE_COUNTER64);
    // From before the scalar and from inside the column, a version 1 walk
    // passes over every Counter64 instance to the next Integer.
    for (const subIdsT &from : {subIdsT{9, 5}, subIdsT{9, 6, 2, 1, 1, 2}}) {
        snmpVarBindT v1 = Binding(from);
        EXPECT_EQ(snmpMibObjectAccess(&v1, SNMP_PDU_GETNEXT, SNMP_VERSION_1), SNMP_ERR_NONE);
        EXPECT_EQ(oidOf(v1.name), (subIdsT{9, 6, 3, 0})) << ::testing::PrintToString(from);
        EXPECT_EQ(v1.value.type, SNMP_TYPE_INTEGER);
        EXPECT_EQ(v1.value.u.integer, 42);
    }
}

TEST_F(snmpMibTest, GetnextStartsAtTheRightObject)
{
    struct caseT {
        subIdsT from;
        subIdsT answer;  // empty: the end of the view
    };
    const caseT cases[] = {
        {{}, {9, 1, 1, 0}},
        {{1, 3, 6}, {9, 1, 1, 0}},
        {{9}, {9, 1, 1, 0}},
        {{9, 1, 1, 0}, {9, 1, 2, 0}},        // a scalar's own OID gives the next object
        {{9, 1, 1, 0, 4}, {9, 1, 2, 0}},     // past the scalar's leaf
        {{9, 1, 1, 1}, {9, 1, 2, 0}},        // after the last sibling
        {{9, 1, 3}, {9, 2, 1, 1, 2}},        // the next sibling of an ancestor
        {{9, 2, 1}, {9, 2, 1, 1, 2}},        // an entry: the first column's first row
        {{9, 2, 1, 1}, {9, 2, 1, 1, 2}},     // a column's own OID: its first row
        {{9, 2, 1, 1, 3}, {9, 2, 1, 1, 5}},  // between rows
        {{9, 2, 1, 1, 5, 0}, {9, 2, 1, 2, 2}},
        {{9, 2, 1, 1, 9}, {9, 2, 1, 2, 2}},  // past the column's rows: the next column
        {{9, 2, 1, 3}, {}},                  // the non-readable objects are skipped
        {{9, 4, 1, 0}, {}},
        {{10}, {}},
    };
    for (const caseT &c : cases) {
        snmpVarBindT binding = Binding(c.from);
        const std::string what = ::testing::PrintToString(c.from);
        ASSERT_EQ(snmpMibObjectAccess(&binding, SNMP_PDU_GETNEXT, SNMP_VERSION_3), SNMP_ERR_NONE)
            << what;
        if (c.answer.empty()) {
            EXPECT_EQ(binding.value.type, SNMP_TYPE_END_OF_MIB_VIEW) << what;
            EXPECT_EQ(oidOf(binding.name), c.from) << what;
        } else {
            EXPECT_EQ(oidOf(binding.name), c.answer) << what;
            EXPECT_NE(binding.value.type, SNMP_TYPE_END_OF_MIB_VIEW) << what;
        }
    }
    snmpVarBindT past = Binding({10});
    EXPECT_EQ(snmpMibObjectAccess(&past, SNMP_PDU_GETNEXT, SNMP_VERSION_1), SNMP_ERR_NO_SUCH_NAME);
}

TEST_F(snmpMibTest, GetnextPassesOnHandlerResults)
{
    // Readable copies of the refusing objects: 1 answers noSuchInstance, a
    // failure noAccess (noSuchName in SNMPv1).
    std::vector<snmpMibObjectT> readable = {
        object({9, 4, 1, 0}, SNMP_TYPE_INTEGER, SNMP_ACCESS_READ, 0, 1, nullptr, refusingHandler),
        object({9, 4, 9, 0}, SNMP_TYPE_INTEGER, SNMP_ACCESS_READ, 0, 9, nullptr, refusingHandler),
        {}};
    ASSERT_EQ(snmpMibObjectsRegister(readable.data()), SNMP_REGISTER_OK);
    snmpVarBindT binding = Binding({9, 3});
    EXPECT_EQ(snmpMibObjectAccess(&binding, SNMP_PDU_GETNEXT, SNMP_VERSION_2C), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.type, SNMP_TYPE_NO_SUCH_INSTANCE);
    binding = Binding({9, 4, 1, 0});
    EXPECT_EQ(snmpMibObjectAccess(&binding, SNMP_PDU_GETNEXT, SNMP_VERSION_2C), SNMP_ERR_NO_ACCESS);
    binding = Binding({9, 4, 1, 0});
    EXPECT_EQ(snmpMibObjectAccess(&binding, SNMP_PDU_GETNEXT, SNMP_VERSION_1),
              SNMP_ERR_NO_SUCH_NAME);
}

TEST_F(snmpMibTest, ScalarHandlerAnswersOnlyItsOwnOidInExactMode)
{
    const snmpMibObjectT &readOnly = table_[3];
    const snmpMibObjectT &readWrite = table_[5];
    snmpVarBindT binding = Binding({9, 1, 2, 0});
    snmpValueT *value = &binding.value;
    EXPECT_EQ(snmpScalarHandler(&readWrite, &binding, SNMP_PDU_GET, SNMP_MODE_EXACT, value),
              SNMP_HANDLER_OK);
    EXPECT_EQ(binding.value.type, SNMP_TYPE_GAUGE32);
    EXPECT_EQ(binding.value.u.unsigned32, 7u);
    EXPECT_EQ(snmpScalarHandler(&readWrite, &binding, SNMP_PDU_SET, SNMP_MODE_EXACT, value),
              SNMP_HANDLER_OK);
    for (uint32_t mode : {SNMP_MODE_NEXT, SNMP_MODE_FIRST})
        EXPECT_EQ(snmpScalarHandler(&readWrite, &binding, SNMP_PDU_GETNEXT, mode, value),
                  SNMP_HANDLER_BAD_INDEX);
    snmpVarBindT other = Binding({9, 1, 1, 0});
    EXPECT_EQ(snmpScalarHandler(&readWrite, &other, SNMP_PDU_GET, SNMP_MODE_EXACT, &other.value),
              SNMP_HANDLER_BAD_INDEX);
    EXPECT_EQ(snmpScalarHandler(&readOnly, &other, SNMP_PDU_SET, SNMP_MODE_EXACT, &other.value),
              SNMP_HANDLER_NOT_WRITABLE);

    scalarWord_f = 0xfffffffe;
    snmpOidT oid{};
    const uint32_t scalar[] = {9, 1, 1, 0};
    snmpOidSet(&oid, scalar, 4);
    snmpValueT got{};
    EXPECT_EQ(snmpMibObjectGet(&oid, &got), 1u);
    EXPECT_EQ(got.type, SNMP_TYPE_INTEGER);
    EXPECT_EQ(got.u.integer, -2) << "the word is read at the time of the request";
    scalarWord_f = 42;
}

TEST_F(snmpMibTest, ObjectGetReportsExceptionsAndErrors)
{
    snmpValueT value{};
    snmpOidT oid{};
    const uint32_t missing[] = {9, 3, 0};
    snmpOidSet(&oid, missing, 3);
    EXPECT_EQ(snmpMibObjectGet(&oid, &value), 1u);
    EXPECT_EQ(value.type, SNMP_TYPE_NO_SUCH_OBJECT);
    const uint32_t refused[] = {9, 4, 2, 0};
    snmpOidSet(&oid, refused, 4);
    EXPECT_EQ(snmpMibObjectGet(&oid, &value), 0u);
    EXPECT_EQ(snmpMibObjectGet(nullptr, &value), 0u);

    // A binding whose count runs past its record is refused, not looked up.
    snmpVarBindT overlong{};
    overlong.name.count = SNMP_OID_MAX + 1;
    for (const uint32_t pduType : {SNMP_PDU_GET, SNMP_PDU_GETNEXT, SNMP_PDU_SET})
        EXPECT_EQ(snmpMibObjectAccess(&overlong, pduType, SNMP_VERSION_2C), SNMP_ERR_GEN);
}

}  // namespace

// SNMPv1 and SNMPv2c requests answered against a small MIB of its own:
// gets and getnexts with the counters they move, the end of the MIB in
// each version, sets on read and write communities with the error rules
// of both versions, GetBulk with its limits and its 1400-octet budget,
// tooBig, and error answers whose fields do not fit one octet.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "mono.h"
#include "snmp_message.h"
#include "snmp_mib.h"
#include "snmp_process.h"
#include "snmp_stats.h"
#include "sys.h"

namespace {

using subIdsT = std::vector<uint32_t>;

constexpr uint32_t READ = 1;
constexpr uint32_t WRITE = SNMP_ACCESS_WRITE_BIT | 1;

uint32_t readOnlyWord_f = 42;
uint32_t writableWord_f = 7;
uint32_t noSetWord_f = 9;

// Rows 1..ROWS of one column of 60-octet strings, and a column whose every
// answer fails.
constexpr uint32_t ROWS = 40;
constexpr uint8_t ROW_TEXT[60] = "a row of the table, long enough to fill a response quickly";

uint32_t rowsHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t,
                     uint32_t mode, snmpValueT *value)
{
    const uint32_t length = descriptor->oidLength;
    uint32_t row = 0;
    const bool below = binding->name.count > length &&
                       snmpOidCompare(binding->name.subIds, length, descriptor->oid, length) ==
                           SNMP_OID_EQUAL;
    if (mode == SNMP_MODE_EXACT) {
        if (!below || binding->name.count != length + 1)
            return SNMP_HANDLER_NO_INSTANCE;
        row = binding->name.subIds[length];
        if (row < 1 || row > ROWS)
            return SNMP_HANDLER_NO_INSTANCE;
    } else {
        row = mode == SNMP_MODE_FIRST || !below ? 1 : binding->name.subIds[length] + 1;
        if (row > ROWS)
            return SNMP_HANDLER_END;
        snmpOidSet(&binding->name, descriptor->oid, length);
        snmpOidAppend(&binding->name, &row, 1);
    }
    value->type = SNMP_TYPE_OCTET_STRING;
    value->u.string = {ROW_TEXT, sizeof ROW_TEXT};
    return SNMP_HANDLER_OK;
}

// Rows 1..3 of a column answered from one buffer of the handler's, which
// each answer overwrites: "row N".
uint8_t shared_f[8];

uint32_t sharedHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                       uint32_t mode, snmpValueT *value)
{
    const uint32_t length = descriptor->oidLength;
    const bool below = binding->name.count > length &&
                       snmpOidCompare(binding->name.subIds, length, descriptor->oid, length) ==
                           SNMP_OID_EQUAL;
    uint32_t row = mode == SNMP_MODE_EXACT ? (below ? binding->name.subIds[length] : 0)
                   : mode == SNMP_MODE_FIRST || !below ? 1
                                                       : binding->name.subIds[length] + 1;
    if (row < 1 || row > 3)
        return mode == SNMP_MODE_EXACT || pduType != SNMP_PDU_GETNEXT ? SNMP_HANDLER_NO_INSTANCE
                                                                       : SNMP_HANDLER_END;
    if (mode != SNMP_MODE_EXACT) {
        snmpOidSet(&binding->name, descriptor->oid, length);
        snmpOidAppend(&binding->name, &row, 1);
    }
    const uint8_t text[] = {'r', 'o', 'w', ' ', static_cast<uint8_t>('0' + row)};
    std::copy(std::begin(text), std::end(text), shared_f);
    value->type = SNMP_TYPE_OCTET_STRING;
    value->u.string = {shared_f, sizeof text};
    return SNMP_HANDLER_OK;
}

uint32_t failingHandler(const snmpMibObjectT *, snmpVarBindT *, uint32_t, uint32_t, snmpValueT *)
{
    return 9;
}

// Stores 1..100 in phase 2; wrongValue for anything else.
uint32_t writableSet(const snmpMibObjectT *descriptor, snmpVarBindT *, const snmpValueT *value,
                     uint32_t phase)
{
    if (value->type != SNMP_TYPE_INTEGER)
        return SNMP_ERR_WRONG_TYPE;
    if (value->u.integer < 1 || value->u.integer > 100)
        return SNMP_ERR_WRONG_VALUE;
    if (phase == SNMP_SET_COMMIT)
        *static_cast<uint32_t *>(descriptor->data) = static_cast<uint32_t>(value->u.integer);
    return SNMP_ERR_NONE;
}

snmpMibObjectT object(subIdsT oid, uint8_t type, uint8_t access, uint8_t column, void *data,
                      snmpMibHandlerT handler, snmpMibSetFunctionT setFunction)
{
    snmpMibObjectT descriptor{};
    for (uint32_t subId : oid)
        descriptor.oid[descriptor.oidLength++] = subId;
    descriptor.type = type;
    descriptor.access = access;
    descriptor.column = column;
    descriptor.data = data;
    descriptor.handler = handler;
    descriptor.setFunction = setFunction;
    return descriptor;
}

snmpMibObjectT node(subIdsT oid)
{
    return object(oid, 0, SNMP_ACCESS_NONE, 0, nullptr, nullptr, nullptr);
}

// 1.2.0 writable, 1.3.1.0 read-only, 1.3.2.0 read-write without set
// function, 1.3.4.1 the column answered from one buffer, 1.3.5.1 the
// rows, 1.3.6.1 the failing column.
const std::vector<snmpMibObjectT> &table()
{
    static const std::vector<snmpMibObjectT> objects = {
        node({1}),
        node({1, 2}),
        object({1, 2, 0}, SNMP_TYPE_INTEGER, SNMP_ACCESS_READ_WRITE, 0, &writableWord_f,
               snmpScalarHandler, writableSet),
        node({1, 3}),
        node({1, 3, 1}),
        object({1, 3, 1, 0}, SNMP_TYPE_INTEGER, SNMP_ACCESS_READ, 0, &readOnlyWord_f,
               snmpScalarHandler, nullptr),
        node({1, 3, 2}),
        object({1, 3, 2, 0}, SNMP_TYPE_INTEGER, SNMP_ACCESS_READ_WRITE, 0, &noSetWord_f,
               snmpScalarHandler, nullptr),
        node({1, 3, 4}),
        object({1, 3, 4, 1}, SNMP_TYPE_OCTET_STRING, SNMP_ACCESS_READ, 1, nullptr, sharedHandler,
               nullptr),
        node({1, 3, 5}),
        object({1, 3, 5, 1}, SNMP_TYPE_OCTET_STRING, SNMP_ACCESS_READ, 1, nullptr, rowsHandler,
               nullptr),
        node({1, 3, 6}),
        object({1, 3, 6, 1}, SNMP_TYPE_INTEGER, SNMP_ACCESS_READ, 1, nullptr, failingHandler,
               nullptr),
        {},
    };
    return objects;
}

std::vector<std::vector<uint8_t>> sent_f;

void capture(const snmpRequestT *, const uint8_t *data, uint32_t length)
{
    sent_f.emplace_back(data, data + length);
}

snmpTestBindingT null(subIdsT name)
{
    return {std::move(name), snmpTestNull(), {}};
}

snmpTestBindingT integer(subIdsT name, int32_t value)
{
    return {std::move(name), snmpTestInteger(value), {}};
}

class snmpProcessTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static bool initialised = false;
        if (!initialised) {
            monoAppBufferPoolCreate(monoAppBufferPoolSizeGet());
            sysUtilitiesInitialise();
            initialised = true;
        }
    }

    void SetUp() override
    {
        snmpMibTreeCreate();
        ASSERT_EQ(snmpMibObjectsRegister(table().data()), SNMP_REGISTER_OK);
        snmpPktInit();
        snmpCountersInit();
        snmpAnswerSenderSet(capture);
        sent_f.clear();
        writableWord_f = 7;
        freeBuffers_ = monoAppBufferFreeCountGet();
    }

    void TearDown() override
    {
        snmpAnswerSenderSet(nullptr);
        EXPECT_EQ(snmpVarBindInUseGet(), 0u);
        EXPECT_EQ(monoAppBufferFreeCountGet(), freeBuffers_);
        snmpMibTreeCreate();
    }

    // Runs one request through processing: the answer read back, or a
    // failure when there was none or more than one.
    static snmpTestAnswerT ask(const snmpTestRequestFieldsT &fields,
                               const std::vector<snmpTestBindingT> &bindings, uint32_t access,
                               std::vector<uint8_t> *message = nullptr)
    {
        const std::vector<uint8_t> request = snmpTestMessage(fields, bindings);
        if (message != nullptr)
            *message = request;
        snmpTestAnswerT answer{};
        snmpRequestT *record = snmpTestRequest(request, access);
        EXPECT_NE(record, nullptr);
        if (record == nullptr)
            return answer;
        sent_f.clear();
        if (fields.version == SNMP_VERSION_1)
            snmpV1RequestProcess(record);
        else
            snmpV2RequestProcess(record);
        EXPECT_EQ(sent_f.size(), 1u);
        if (sent_f.size() == 1) {
            EXPECT_TRUE(snmpTestAnswerDecode(sent_f[0], &answer));
        }
        return answer;
    }

    uint32_t freeBuffers_ = 0;
};

snmpTestRequestFieldsT fields(uint32_t version, uint8_t pduType, int32_t f1 = 0, int32_t f2 = 0)
{
    return {version, "public", pduType, 0x1234, f1, f2};
}

TEST_F(snmpProcessTest, GetAndGetNextAnswerWithTheirCounters)
{
    const snmpTestAnswerT get =
        ask(fields(SNMP_VERSION_2C, SNMP_BER_GET_REQUEST),
            {null({1, 3, 1, 0}), null({1, 3, 5, 1, 3})}, READ);
    EXPECT_EQ(get.pduType, SNMP_BER_RESPONSE);
    EXPECT_EQ(get.version, 1);
    EXPECT_EQ(get.community, "public");
    EXPECT_EQ(get.requestId, 0x1234);
    EXPECT_EQ(get.errorStatus, 0);
    ASSERT_EQ(get.bindings.size(), 2u);
    EXPECT_EQ(get.bindings[0].integer, 42);
    EXPECT_EQ(get.bindings[1].type, SNMP_TYPE_OCTET_STRING);
    EXPECT_EQ(get.bindings[1].octets.size(), sizeof ROW_TEXT);
    EXPECT_EQ(snmpCounters_g.snmpInGetRequests, 1u);
    EXPECT_EQ(snmpCounters_g.snmpInTotalReqVars, 2u);
    EXPECT_EQ(snmpCounters_g.snmpOutGetResponses, 1u);

    // A getnext on a scalar's own OID gives the next object; a missing
    // object in v2c is noSuchObject with status 0.
    const snmpTestAnswerT next = ask(fields(SNMP_VERSION_1, SNMP_BER_GETNEXT_REQUEST),
                                     {null({1, 2, 0}), null({1, 3, 5, 1, 3})}, READ);
    EXPECT_EQ(next.errorStatus, 0);
    ASSERT_EQ(next.bindings.size(), 2u);
    EXPECT_EQ(next.bindings[0].name, (subIdsT{1, 3, 1, 0}));
    EXPECT_EQ(next.bindings[1].name, (subIdsT{1, 3, 5, 1, 4}));
    EXPECT_EQ(snmpCounters_g.snmpInGetNexts, 1u);
    const snmpTestAnswerT missing =
        ask(fields(SNMP_VERSION_2C, SNMP_BER_GET_REQUEST), {null({1, 3, 9, 0})}, READ);
    EXPECT_EQ(missing.errorStatus, 0);
    ASSERT_EQ(missing.bindings.size(), 1u);
    EXPECT_EQ(missing.bindings[0].type, SNMP_TYPE_NO_SUCH_OBJECT);
}

TEST_F(snmpProcessTest, TheEndOfTheMibInEachVersion)
{
    const snmpTestAnswerT v2 = ask(fields(SNMP_VERSION_2C, SNMP_BER_GETNEXT_REQUEST),
                                   {null({1, 2, 0}), null({1, 3, 7})}, READ);
    EXPECT_EQ(v2.errorStatus, 0);
    ASSERT_EQ(v2.bindings.size(), 2u);
    EXPECT_EQ(v2.bindings[1].type, SNMP_TYPE_END_OF_MIB_VIEW);
    EXPECT_EQ(v2.bindings[1].name, (subIdsT{1, 3, 7}));
    const snmpTestAnswerT v1 = ask(fields(SNMP_VERSION_1, SNMP_BER_GETNEXT_REQUEST),
                                   {null({1, 2, 0}), null({1, 3, 7})}, READ);
    EXPECT_EQ(v1.errorStatus, static_cast<int32_t>(SNMP_ERR_NO_SUCH_NAME));
    EXPECT_EQ(v1.errorIndex, 2);
    // The error answer echoes the request's bindings.
    ASSERT_EQ(v1.bindings.size(), 2u);
    EXPECT_EQ(v1.bindings[0].type, SNMP_TYPE_NULL);
    EXPECT_EQ(snmpCounters_g.snmpOutNoSuchNames, 1u);
}

TEST_F(snmpProcessTest, SetsByCommunityAndVersion)
{
    const struct {
        const char *what;
        uint32_t version;
        uint32_t access;
        snmpTestBindingT binding;
        int32_t status;
        int32_t index;
        uint32_t badUses;
    } cases[] = {
        {"v1 read community", SNMP_VERSION_1, READ, integer({1, 2, 0}, 5), 2, 1, 1},
        {"v2c read community", SNMP_VERSION_2C, READ, integer({1, 2, 0}, 5), 6, 1, 1},
        {"v1 read-only object", SNMP_VERSION_1, WRITE, integer({1, 3, 1, 0}, 5), 2, 1, 0},
        {"v2c read-only object", SNMP_VERSION_2C, WRITE, integer({1, 3, 1, 0}, 5), 17, 1, 0},
        {"v1 missing object", SNMP_VERSION_1, WRITE, integer({1, 3, 9, 0}, 5), 2, 1, 0},
        {"v2c missing object", SNMP_VERSION_2C, WRITE, integer({1, 3, 9, 0}, 5), 6, 1, 0},
        {"v1 object without set function", SNMP_VERSION_1, WRITE, integer({1, 3, 2, 0}, 5), 4, 1,
         0},
        {"v1 wrong value", SNMP_VERSION_1, WRITE, integer({1, 2, 0}, 500), 3, 1, 0},
        {"v2c wrong value", SNMP_VERSION_2C, WRITE, integer({1, 2, 0}, 500), 10, 1, 0},
        {"v2c wrong type", SNMP_VERSION_2C, WRITE, null({1, 2, 0}), 7, 1, 0},
    };
    for (const auto &c : cases) {
        snmpCountersInit();
        const snmpTestAnswerT answer =
            ask(fields(c.version, SNMP_BER_SET_REQUEST), {c.binding}, c.access);
        EXPECT_EQ(answer.pduType, SNMP_BER_RESPONSE) << c.what;
        EXPECT_EQ(answer.errorStatus, c.status) << c.what;
        EXPECT_EQ(answer.errorIndex, c.index) << c.what;
        EXPECT_EQ(snmpCounters_g.snmpInBadCommunityUses, c.badUses) << c.what;
        EXPECT_EQ(snmpCounters_g.snmpInSetRequests, 0u) << c.what;
        EXPECT_EQ(writableWord_f, 7u) << c.what;
    }
}

// A set that succeeds stores every value and is answered with the received
// message, only its PDU tag changed.
TEST_F(snmpProcessTest, ASuccessfulSetEchoesTheRequest)
{
    for (uint32_t version : {SNMP_VERSION_1, SNMP_VERSION_2C}) {
        std::vector<uint8_t> request;
        const snmpTestAnswerT answer = ask(fields(version, SNMP_BER_SET_REQUEST),
                                           {integer({1, 2, 0}, 55)}, WRITE, &request);
        EXPECT_EQ(answer.errorStatus, 0);
        EXPECT_EQ(writableWord_f, 55u);
        ASSERT_EQ(sent_f.size(), 1u);
        std::vector<uint8_t> expected = request;
        expected[2 + 3 + 2 + 6] = SNMP_BER_RESPONSE;
        EXPECT_EQ(sent_f[0], expected);
        writableWord_f = 7;
    }
    EXPECT_EQ(snmpCounters_g.snmpInSetRequests, 2u);
    EXPECT_EQ(snmpCounters_g.snmpInTotalSetVars, 2u);
}

// An error index beyond one octet's positive range: the answer is encoded
// afresh and the index reads back as it was meant.
TEST_F(snmpProcessTest, ErrorAnswerOnBinding130)
{
    std::vector<snmpTestBindingT> bindings(129, integer({1, 2, 0}, 5));
    bindings.push_back(integer({1, 2, 9}, 5));
    std::vector<uint8_t> request;
    const snmpTestAnswerT answer =
        ask(fields(SNMP_VERSION_1, SNMP_BER_SET_REQUEST), bindings, WRITE, &request);
    ASSERT_LE(request.size(), SNMP_MESSAGE_MAX);
    EXPECT_EQ(answer.pduType, SNMP_BER_RESPONSE);
    EXPECT_EQ(answer.errorStatus, static_cast<int32_t>(SNMP_ERR_NO_SUCH_NAME));
    EXPECT_EQ(answer.errorIndex, 130);
    EXPECT_EQ(answer.requestId, 0x1234);
    ASSERT_EQ(answer.bindings.size(), 130u);
    EXPECT_EQ(answer.bindings[129].name, (subIdsT{1, 2, 9}));
    EXPECT_EQ(answer.bindings[129].integer, 5);
    EXPECT_EQ(writableWord_f, 7u);
}

TEST_F(snmpProcessTest, GetBulkLimits)
{
    const std::vector<snmpTestBindingT> two = {null({1, 2, 0}), null({1, 3, 5, 1})};
    const struct {
        const char *what;
        int32_t nonRepeaters;
        int32_t maxRepetitions;
        std::vector<subIdsT> names;
    } cases[] = {
        {"max-repetitions 0", 1, 0, {{1, 3, 1, 0}}},
        {"nothing at all", 0, 0, {}},
        {"negative non-repeaters", -3, 2,
         {{1, 3, 1, 0}, {1, 3, 5, 1, 1}, {1, 3, 2, 0}, {1, 3, 5, 1, 2}}},
        {"negative max-repetitions", 0, -1, {}},
        {"non-repeaters beyond the bindings", 5, 3, {{1, 3, 1, 0}, {1, 3, 5, 1, 1}}},
        {"one of each", 1, 2, {{1, 3, 1, 0}, {1, 3, 5, 1, 1}, {1, 3, 5, 1, 2}}},
    };
    for (const auto &c : cases) {
        snmpCountersInit();
        const snmpTestAnswerT answer =
            ask(fields(SNMP_VERSION_2C, SNMP_BER_GETBULK_REQUEST, c.nonRepeaters, c.maxRepetitions),
                two, READ);
        EXPECT_EQ(answer.errorStatus, 0) << c.what;
        EXPECT_EQ(answer.errorIndex, 0) << c.what;
        std::vector<subIdsT> names;
        for (const auto &binding : answer.bindings)
            names.push_back(binding.name);
        EXPECT_EQ(names, c.names) << c.what;
        EXPECT_EQ(snmpCounters_g.snmpInTotalReqVars, c.names.size()) << c.what;
        EXPECT_EQ(snmpCounters_g.snmpInGetNexts, 0u) << c.what;
    }
}

// Each binding of one answer keeps its own octets, though the handler
// answers every row from one buffer: a get of three rows, a GetBulk of
// three repetitions, and the getnexts of an SNMPv1 request.
TEST_F(snmpProcessTest, EachBindingKeepsItsOwnOctets)
{
    const auto texts = [](const snmpTestAnswerT &answer) {
        std::vector<std::string> shown;
        for (const auto &binding : answer.bindings)
            shown.emplace_back(binding.octets.begin(), binding.octets.end());
        return shown;
    };
    const std::vector<std::string> rows = {"row 1", "row 2", "row 3"};
    EXPECT_EQ(texts(ask(fields(SNMP_VERSION_2C, SNMP_BER_GET_REQUEST),
                        {null({1, 3, 4, 1, 1}), null({1, 3, 4, 1, 2}), null({1, 3, 4, 1, 3})}, READ)),
              rows);
    EXPECT_EQ(texts(ask(fields(SNMP_VERSION_2C, SNMP_BER_GETBULK_REQUEST, 0, 3), {null({1, 3, 4, 1})}, READ)),
              rows);
    EXPECT_EQ(texts(ask(fields(SNMP_VERSION_1, SNMP_BER_GETNEXT_REQUEST),
                        {null({1, 3, 4, 1}), null({1, 3, 4, 1, 1}), null({1, 3, 4, 1, 2})}, READ)),
              rows);
}

// Answers that would pass 1400 octets are left out; the ones that fit come
// in order, the repetitions carrying on from one another, status 0.
TEST_F(snmpProcessTest, GetBulkIsCutToItsBudget)
{
    const snmpTestAnswerT answer =
        ask(fields(SNMP_VERSION_2C, SNMP_BER_GETBULK_REQUEST, 0, 200), {null({1, 3, 5, 1})}, READ);
    EXPECT_EQ(answer.errorStatus, 0);
    // Each row's binding takes 70 octets; the budget starts with the
    // community, 23 octets of frame and the request-id's 4.
    const uint32_t fitting = (SNMP_RESPONSE_PDU_MAX - (6 + 23 + 4)) / 70;
    ASSERT_EQ(answer.bindings.size(), fitting);
    for (size_t i = 0; i < answer.bindings.size(); ++i)
        EXPECT_EQ(answer.bindings[i].name, (subIdsT{1, 3, 5, 1, static_cast<uint32_t>(i + 1)}));
    ASSERT_EQ(sent_f.size(), 1u);
    EXPECT_LE(sent_f[0].size(), SNMP_RESPONSE_PDU_MAX);
}

// A getnext that fails answers the whole GetBulk with genErr and the
// failing binding's index, in a message encoded afresh because the
// max-repetitions field is two octets.
TEST_F(snmpProcessTest, GetBulkErrorWithMaxRepetitions300)
{
    std::vector<uint8_t> request;
    const snmpTestAnswerT answer =
        ask(fields(SNMP_VERSION_2C, SNMP_BER_GETBULK_REQUEST, 1, 300),
            {null({1, 2, 0}), null({1, 3, 5, 1, 39}), null({1, 3, 5, 1, 40})}, READ, &request);
    EXPECT_EQ(answer.pduType, SNMP_BER_RESPONSE);
    EXPECT_EQ(answer.errorStatus, static_cast<int32_t>(SNMP_ERR_GEN));
    EXPECT_EQ(answer.errorIndex, 3);
    ASSERT_EQ(answer.bindings.size(), 3u);
    EXPECT_EQ(answer.bindings[2].name, (subIdsT{1, 3, 5, 1, 40}));
    EXPECT_EQ(answer.bindings[2].type, SNMP_TYPE_NULL);
    EXPECT_EQ(snmpCounters_g.snmpOutGenErrs, 1u);
}

TEST_F(snmpProcessTest, TooBigInEachVersion)
{
    // 30 rows of 60 octets do not fit a Response.
    std::vector<snmpTestBindingT> rows;
    for (uint32_t row = 1; row <= 30; ++row)
        rows.push_back(null({1, 3, 5, 1, row}));
    const snmpTestAnswerT v2 = ask(fields(SNMP_VERSION_2C, SNMP_BER_GET_REQUEST), rows, READ);
    EXPECT_EQ(v2.errorStatus, static_cast<int32_t>(SNMP_ERR_TOO_BIG));
    EXPECT_EQ(v2.errorIndex, 0);
    EXPECT_TRUE(v2.bindings.empty());
    EXPECT_EQ(v2.requestId, 0x1234);
    const snmpTestAnswerT v1 = ask(fields(SNMP_VERSION_1, SNMP_BER_GET_REQUEST), rows, READ);
    EXPECT_EQ(v1.errorStatus, static_cast<int32_t>(SNMP_ERR_TOO_BIG));
    EXPECT_EQ(v1.errorIndex, 0);
    EXPECT_EQ(v1.bindings.size(), 30u);
    EXPECT_EQ(v1.bindings[0].type, SNMP_TYPE_NULL);
    EXPECT_EQ(snmpCounters_g.snmpOutTooBigs, 2u);
}

// Requests the PDU decoder refuses, each with every binding given back.
TEST_F(snmpProcessTest, PduDecodeRefusals)
{
    const std::vector<snmpTestBindingT> one = {null({1, 2, 0})};
    const struct {
        const char *what;
        snmpTestRequestFieldsT fields;
    } cases[] = {
        {"GetBulk in SNMPv1", fields(SNMP_VERSION_1, SNMP_BER_GETBULK_REQUEST)},
        {"InformRequest", fields(SNMP_VERSION_2C, SNMP_BER_INFORM_REQUEST)},
        {"Response", fields(SNMP_VERSION_2C, SNMP_BER_RESPONSE)},
        {"SNMPv1 Trap", fields(SNMP_VERSION_1, SNMP_BER_TRAP_V1)},
    };
    for (const auto &c : cases) {
        const std::vector<uint8_t> message = snmpTestMessage(c.fields, one);
        EXPECT_EQ(snmpTestRequest(message, READ), nullptr) << c.what;
    }
    // Every cut of a good request is refused.
    const std::vector<uint8_t> good =
        snmpTestMessage(fields(SNMP_VERSION_2C, SNMP_BER_GET_REQUEST), {null({1, 2, 0}), null({1, 3})});
    for (size_t cut = 0; cut < good.size(); ++cut) {
        std::vector<uint8_t> shorter = good;
        shorter.resize(cut);
        // The outer length still claims the whole message.
        EXPECT_EQ(snmpTestRequest(shorter, READ), nullptr) << cut;
    }
}

}  // namespace

// The BER codec as byte images: length forms, minimal integers of each
// type, values encoded and decoded back, the elements the decoder refuses
// (truncated, over-long, malformed), and encoders that find no room.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "snmp_ber.h"

namespace {

using bytesT = std::vector<uint8_t>;

constexpr int32_t ROOM = 64;

template <typename Encode>
bytesT encoded(Encode encode)
{
    std::array<uint8_t, ROOM> buffer{};
    int32_t room = ROOM;
    uint8_t *end = buffer.data() + buffer.size();
    const uint8_t *start = encode(end, &room);
    if (start == nullptr)
        return {};
    EXPECT_EQ(room, ROOM - (end - start));
    return bytesT(start, static_cast<const uint8_t *>(end));
}

TEST(snmpBerEncode, LengthForms)
{
    const struct {
        uint32_t length;
        bytesT bytes;
    } cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x81, 0x80}},
        {255, {0x81, 0xFF}},
        {256, {0x82, 0x01, 0x00}},
        {65535, {0x82, 0xFF, 0xFF}},
        {65536, {0x84, 0x00, 0x01, 0x00, 0x00}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(encoded([&](uint8_t *end, int32_t *room) {
                      return snmpBerLengthEncode(end, room, c.length);
                  }),
                  c.bytes)
            << c.length;
    }
}

TEST(snmpBerEncode, MinimalIntegersByType)
{
    const struct {
        uint8_t tag;
        uint32_t value;
        bytesT bytes;
    } cases[] = {
        {SNMP_TYPE_INTEGER, 0, {0x02, 0x01, 0x00}},
        {SNMP_TYPE_INTEGER, static_cast<uint32_t>(-1), {0x02, 0x01, 0xFF}},
        {SNMP_TYPE_INTEGER, 127, {0x02, 0x01, 0x7F}},
        {SNMP_TYPE_INTEGER, 128, {0x02, 0x02, 0x00, 0x80}},
        {SNMP_TYPE_INTEGER, static_cast<uint32_t>(-129), {0x02, 0x02, 0xFF, 0x7F}},
        {SNMP_TYPE_INTEGER, 0x80000000, {0x02, 0x04, 0x80, 0x00, 0x00, 0x00}},
        {SNMP_TYPE_COUNTER32, 4294967295u, {0x41, 0x05, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
        {SNMP_TYPE_GAUGE32, 128, {0x42, 0x02, 0x00, 0x80}},
        {SNMP_TYPE_TIMETICKS, 0x7FFFFF, {0x43, 0x03, 0x7F, 0xFF, 0xFF}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(encoded([&](uint8_t *end, int32_t *room) {
                      return snmpBerIntegerEncode(end, room, c.tag, c.value);
                  }),
                  c.bytes)
            << std::hex << c.value;
    }
    EXPECT_EQ(encoded([](uint8_t *end, int32_t *room) {
                  return snmpBerCounter64Encode(end, room, SNMP_TYPE_COUNTER64, 0xFFFFFFFF,
                                                0xFFFFFFFF);
              }),
              (bytesT{0x46, 0x09, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(encoded([](uint8_t *end, int32_t *room) {
                  return snmpBerCounter64Encode(end, room, SNMP_TYPE_COUNTER64, 0, 5);
              }),
              (bytesT{0x46, 0x01, 0x05}));
    EXPECT_EQ(snmpBerIntegerSize(128), 4u);
    EXPECT_EQ(snmpBerIntegerSize(-1), 3u);
}

TEST(snmpBerEncode, ObjectIdentifiers)
{
    const struct {
        std::vector<uint32_t> subIds;
        bytesT bytes;  // empty: refused
    } cases[] = {
        {{1, 3}, {0x06, 0x01, 0x2B}},
        {{1, 3, 6, 1, 4, 1, 32473}, {0x06, 0x08, 0x2B, 0x06, 0x01, 0x04, 0x01, 0x81, 0xFD, 0x59}},
        {{2, 999, 1}, {0x06, 0x03, 0x88, 0x37, 0x01}},
        {{0, 39}, {0x06, 0x01, 0x27}},
        {{1, 3, 0xFFFFFFFF}, {0x06, 0x06, 0x2B, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
        {{1}, {}},
        {{3, 1}, {}},
        {{1, 40}, {}},
        {{2, 0xFFFFFFFF}, {}},
    };
    for (const auto &c : cases) {
        snmpOidT oid{};
        snmpOidSet(&oid, c.subIds.data(), static_cast<uint32_t>(c.subIds.size()));
        EXPECT_EQ(encoded([&](uint8_t *end, int32_t *room) {
                      return snmpBerOidEncode(end, room, SNMP_TYPE_OID, &oid);
                  }),
                  c.bytes)
            << c.subIds.size() << " sub-identifiers, first " << c.subIds[0];
    }
}

// An encoder without room for its element writes nothing in front of its
// end and leaves the room as it was.
TEST(snmpBerEncode, NoRoomWritesNothing)
{
    const uint8_t text[20] = "a string to copy in";
    snmpOidT oid{};
    const uint32_t subIds[] = {1, 3, 6, 1, 2, 1, 1, 5, 0};
    snmpOidSet(&oid, subIds, 9);
    snmpValueT value{};
    value.type = SNMP_TYPE_OCTET_STRING;
    value.u.string = {text, sizeof text};
    const bytesT whole = encoded([&](uint8_t *end, int32_t *room) {
        return snmpBerVarBindEncode(end, room, &oid, &value);
    });
    ASSERT_EQ(whole.size(), 2u + 10u + 22u);
    for (int32_t short_ = 0; short_ < static_cast<int32_t>(whole.size()); ++short_) {
        std::array<uint8_t, 64> buffer;
        buffer.fill(0xEE);
        int32_t room = short_;
        uint8_t *end = buffer.data() + buffer.size();
        EXPECT_EQ(snmpBerVarBindEncode(end, &room, &oid, &value), nullptr) << short_;
        EXPECT_EQ(room, short_);
        for (int32_t i = 0; i < static_cast<int32_t>(buffer.size()) - short_; ++i) {
            ASSERT_EQ(buffer[i], 0xEE) << "room " << short_ << " octet " << i;
        }
    }
    std::array<uint8_t, 8> small{};
    int32_t room = small.size();
    value.type = 0x47;
    EXPECT_EQ(snmpBerValueEncode(small.data() + small.size(), &room, &value), nullptr);
}

struct decodeCaseT {
    const char *what;
    bytesT bytes;
    bool accepted;
    uint32_t type = 0;
    uint32_t integer = 0;  // integers: the value; others: the content length or OID count
};

snmpValueT decoded(const bytesT &bytes, bool *accepted, int32_t *remaining)
{
    snmpValueT value{};
    *remaining = static_cast<int32_t>(bytes.size());
    const uint8_t *after = snmpBerValueDecode(bytes.data(), remaining, &value);
    *accepted = after != nullptr;
    if (after != nullptr) {
        EXPECT_EQ(after, bytes.data() + bytes.size());
    }
    return value;
}

TEST(snmpBerDecode, ValuesAndRefusals)
{
    bytesT oid128 = {0x06, 0x7F, 0x2B};
    oid128.resize(2 + 127, 0x01);
    bytesT oid129 = {0x06, 0x81, 0x80, 0x2B};
    oid129.resize(3 + 128, 0x01);
    const decodeCaseT cases[] = {
        {"INTEGER -1", {0x02, 0x01, 0xFF}, true, SNMP_TYPE_INTEGER, 0xFFFFFFFF},
        {"INTEGER, extra leading zero", {0x02, 0x05, 0x00, 0x80, 0x00, 0x00, 0x00}, true,
         SNMP_TYPE_INTEGER, 0x80000000},
        {"INTEGER, two extra zeros", {0x02, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07}, true,
         SNMP_TYPE_INTEGER, 7},
        {"INTEGER, 5 octets not led by zero", {0x02, 0x05, 0x01, 0x00, 0x00, 0x00, 0x00}, false},
        {"Counter32 with its sign octet", {0x41, 0x05, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}, true,
         SNMP_TYPE_COUNTER32, 0xFFFFFFFF},
        {"INTEGER of no content", {0x02, 0x00}, false},
        {"Counter32 of no content", {0x41, 0x00}, false},
        {"Gauge32 of no content", {0x42, 0x00}, false},
        {"TimeTicks of no content", {0x43, 0x00}, false},
        {"OID 0x2B", {0x06, 0x01, 0x2B}, true, SNMP_TYPE_OID, 2},
        {"OID 2.40", {0x06, 0x01, 0x78}, true, SNMP_TYPE_OID, 2},
        {"OID 2.999.1", {0x06, 0x03, 0x88, 0x37, 0x01}, true, SNMP_TYPE_OID, 3},
        {"OID of 128 sub-identifiers", oid128, true, SNMP_TYPE_OID, 128},
        {"OID of 129 sub-identifiers", oid129, false},
        {"OID cut inside a sub-identifier", {0x06, 0x02, 0x2B, 0x86}, false},
        {"OID sub-identifier beyond 32 bits", {0x06, 0x06, 0x2B, 0x90, 0x80, 0x80, 0x80, 0x00},
         false},
        {"OID of no content", {0x06, 0x00}, false},
        {"IpAddress of 4", {0x40, 0x04, 198, 18, 0, 1}, true, SNMP_TYPE_IP_ADDRESS, 4},
        {"IpAddress of 3", {0x40, 0x03, 198, 18, 0}, false},
        {"IpAddress of 5", {0x40, 0x05, 198, 18, 0, 1, 2}, false},
        {"empty OCTET STRING", {0x04, 0x00}, true, SNMP_TYPE_OCTET_STRING, 0},
        {"Opaque", {0x44, 0x02, 0x9F, 0x78}, true, SNMP_TYPE_OPAQUE, 2},
        {"NULL", {0x05, 0x00}, true, SNMP_TYPE_NULL, 0},
        {"NULL with content", {0x05, 0x01, 0x00}, false},
        {"Counter64 of 9 led by zero",
         {0x46, 0x09, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}, true,
         SNMP_TYPE_COUNTER64, 1},
        {"Counter64 of 9 not led by zero",
         {0x46, 0x09, 0x01, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}, false},
        {"multi-octet tag 0x1F", {0x1F, 0x01, 0x00}, false},
        {"multi-octet tag 0x3F", {0x3F, 0x01, 0x00}, false},
        {"indefinite length", {0x04, 0x80, 0x00, 0x00}, false},
        {"5 length octets", {0x04, 0x85, 0x00, 0x00, 0x00, 0x00, 0x01, 0x41}, false},
        {"length beyond the input", {0x04, 0x05, 0x41, 0x42}, false},
        {"long length beyond the input", {0x04, 0x84, 0x7F, 0xFF, 0xFF, 0xFF, 0x41}, false},
        {"length negative as signed", {0x04, 0x84, 0x80, 0x00, 0x00, 0x01, 0x41}, false},
        {"length octets cut off", {0x04, 0x82, 0x01}, false},
        {"long form of a short length", {0x04, 0x81, 0x01, 0x41}, true, SNMP_TYPE_OCTET_STRING, 1},
        {"tag alone", {0x02}, false},
        {"noSuchObject", {0x80, 0x00}, false},
        {"endOfMibView", {0x82, 0x00}, false},
        {"unknown tag", {0x47, 0x01, 0x00}, false},
    };
    for (const auto &c : cases) {
        bool accepted = false;
        int32_t remaining = 0;
        const snmpValueT value = decoded(c.bytes, &accepted, &remaining);
        ASSERT_EQ(accepted, c.accepted) << c.what;
        if (!accepted)
            continue;
        EXPECT_EQ(remaining, 0) << c.what;
        EXPECT_EQ(value.type, c.type) << c.what;
        switch (value.type) {
        case SNMP_TYPE_OID:
            EXPECT_EQ(value.u.oid.count, c.integer) << c.what;
            break;
        case SNMP_TYPE_OCTET_STRING:
        case SNMP_TYPE_OPAQUE:
            EXPECT_EQ(value.u.string.length, c.integer) << c.what;
            EXPECT_EQ(value.u.string.octets, c.bytes.data() + c.bytes.size() - c.integer);
            break;
        case SNMP_TYPE_COUNTER64:
            EXPECT_EQ(value.u.counter64.high, 0x80000000u) << c.what;
            EXPECT_EQ(value.u.counter64.low, c.integer) << c.what;
            break;
        case SNMP_TYPE_NULL:
            break;
        case SNMP_TYPE_IP_ADDRESS:
            EXPECT_EQ(value.u.address[0], 198);
            EXPECT_EQ(value.u.address[3], 1);
            break;
        default:
            EXPECT_EQ(value.u.unsigned32, c.integer) << c.what;
        }
    }
}

TEST(snmpBerDecode, ObjectIdentifierArcs)
{
    const struct {
        bytesT bytes;
        std::vector<uint32_t> subIds;
    } cases[] = {
        {{0x06, 0x01, 0x2B}, {1, 3}},
        {{0x06, 0x01, 0x27}, {0, 39}},
        {{0x06, 0x01, 0x78}, {2, 40}},
        {{0x06, 0x03, 0x88, 0x37, 0x01}, {2, 999, 1}},
        {{0x06, 0x03, 0x2B, 0x81, 0x00}, {1, 3, 128}},
    };
    for (const auto &c : cases) {
        uint32_t subIds[SNMP_OID_MAX] = {};
        uint32_t count = SNMP_OID_MAX;
        int32_t remaining = static_cast<int32_t>(c.bytes.size());
        uint8_t tag = 0;
        ASSERT_NE(snmpBerOidDecode(c.bytes.data(), &remaining, &tag, subIds, &count), nullptr);
        EXPECT_EQ(std::vector<uint32_t>(subIds, subIds + count), c.subIds);
    }
    // The array's size bounds what is written.
    uint32_t three[3] = {};
    uint32_t count = 3;
    const bytesT four = {0x06, 0x03, 0x2B, 0x06, 0x01};
    int32_t remaining = static_cast<int32_t>(four.size());
    uint8_t tag = 0;
    EXPECT_EQ(snmpBerOidDecode(four.data(), &remaining, &tag, three, &count), nullptr);
}

// Every value type encoded and read back gives the same value.
TEST(snmpBerDecode, RoundTrips)
{
    const uint8_t text[] = {'a', 0x00, 'b'};
    std::vector<snmpValueT> values;
    snmpValueT v{};
    for (uint32_t type : {SNMP_TYPE_INTEGER, SNMP_TYPE_COUNTER32, SNMP_TYPE_GAUGE32,
                          SNMP_TYPE_TIMETICKS}) {
        for (uint32_t word : {0u, 1u, 127u, 128u, 255u, 256u, 0x7FFFFFFFu, 0x80000000u,
                              0xFFFFFFFFu}) {
            v = {};
            v.type = type;
            v.u.unsigned32 = word;
            values.push_back(v);
        }
    }
    v = {};
    v.type = SNMP_TYPE_OCTET_STRING;
    v.u.string = {text, sizeof text};
    values.push_back(v);
    v = {};
    v.type = SNMP_TYPE_IP_ADDRESS;
    std::memcpy(v.u.address, "\xC6\x12\x00\x01", 4);
    values.push_back(v);
    v = {};
    v.type = SNMP_TYPE_COUNTER64;
    v.u.counter64 = {0x80000000, 0x12345678};
    values.push_back(v);
    v = {};
    v.type = SNMP_TYPE_OID;
    const uint32_t subIds[] = {1, 3, 6, 1, 4, 1, 32473, 0xFFFFFFFF, 0};
    snmpOidSet(&v.u.oid, subIds, 9);
    values.push_back(v);
    for (const snmpValueT &value : values) {
        const bytesT bytes = encoded([&](uint8_t *end, int32_t *room) {
            return snmpBerValueEncode(end, room, &value);
        });
        ASSERT_FALSE(bytes.empty()) << value.type;
        bool accepted = false;
        int32_t remaining = 0;
        const snmpValueT back = decoded(bytes, &accepted, &remaining);
        ASSERT_TRUE(accepted) << value.type;
        ASSERT_EQ(back.type, value.type);
        switch (value.type) {
        case SNMP_TYPE_OCTET_STRING:
            ASSERT_EQ(back.u.string.length, value.u.string.length);
            EXPECT_EQ(std::memcmp(back.u.string.octets, text, sizeof text), 0);
            break;
        case SNMP_TYPE_IP_ADDRESS:
            EXPECT_EQ(std::memcmp(back.u.address, value.u.address, 4), 0);
            break;
        case SNMP_TYPE_COUNTER64:
            EXPECT_EQ(back.u.counter64.high, value.u.counter64.high);
            EXPECT_EQ(back.u.counter64.low, value.u.counter64.low);
            break;
        case SNMP_TYPE_OID:
            EXPECT_EQ(snmpOidEqual(&back.u.oid, subIds, 9), 1u);
            break;
        default:
            EXPECT_EQ(back.u.unsigned32, value.u.unsigned32) << value.type;
        }
    }
}

// A SEQUENCE is read by entering it: the count becomes its content, and an
// element may not run past the count it is given.
TEST(snmpBerDecode, HeadersBoundTheirContent)
{
    const bytesT sequence = {0x30, 0x03, 0x02, 0x01, 0x05, 0x02, 0x01, 0x06};
    int32_t remaining = static_cast<int32_t>(sequence.size());
    uint8_t tag = 0;
    const uint8_t *at = snmpBerHeaderDecode(sequence.data(), &remaining, &tag);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(tag, SNMP_BER_SEQUENCE);
    EXPECT_EQ(remaining, 3);
    int32_t value = 0;
    at = snmpBerIntegerDecode(at, &remaining, &tag, &value, SNMP_BER_INTEGER_MAX);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(remaining, 0);
    EXPECT_EQ(snmpBerIntegerDecode(at, &remaining, &tag, &value, SNMP_BER_INTEGER_MAX), nullptr);
    // A maximum beyond 4 is not a 32-bit integer.
    remaining = 3;
    EXPECT_EQ(snmpBerIntegerDecode(sequence.data() + 2, &remaining, &tag, &value, 5), nullptr);
}

}  // namespace

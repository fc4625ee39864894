// DNS message bytes: names with compression pointers and their bounds,
// label writing, reverse names, the query message, the reading of answers
// (whose records are believed, and bounds of every record), and the
// relay's query check and its own answers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ipgnamint.h"

namespace {

using bytesT = std::vector<uint8_t>;

constexpr uint32_t DECODE_SIZE = IP_DNS_DECODED_NAME_MAX + 2;

constexpr uint32_t addr(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return a << 24 | b << 16 | c << 8 | d; }

void put16(bytesT &b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}

void put32(bytesT &b, uint32_t v)
{
    put16(b, v >> 16);
    put16(b, v & 0xFFFF);
}

// A text as labels; "@" is a pointer to the question's name at 12.
bytesT labels(const std::string &text)
{
    if (text == "@")
        return {0xC0, 12};
    bytesT b;
    size_t start = 0;
    while (start < text.size()) {
        size_t dot = text.find('.', start);
        if (dot == std::string::npos)
            dot = text.size();
        b.push_back(static_cast<uint8_t>(dot - start));
        b.insert(b.end(), text.begin() + static_cast<long>(start), text.begin() + static_cast<long>(dot));
        start = dot + 1;
    }
    b.push_back(0);
    return b;
}

bytesT ipv4Data(uint32_t address)
{
    bytesT b;
    put32(b, address);
    return b;
}

bytesT mxData(uint16_t preference, const std::string &exchange)
{
    bytesT b;
    put16(b, preference);
    const bytesT name = labels(exchange);
    b.insert(b.end(), name.begin(), name.end());
    return b;
}

struct rrT {
    std::string owner;
    uint16_t type;
    bytesT data;
    uint32_t ttl = 300;
};

// A response: header, one question, then the records of the three sections.
bytesT response(const std::string &question, uint16_t type, const std::vector<rrT> &answers,
                const std::vector<rrT> &authority = {}, const std::vector<rrT> &additional = {},
                uint16_t flags = 0x8180)
{
    bytesT b;
    put16(b, 0x4A21);
    put16(b, flags);
    put16(b, 1);
    put16(b, static_cast<uint32_t>(answers.size()));
    put16(b, static_cast<uint32_t>(authority.size()));
    put16(b, static_cast<uint32_t>(additional.size()));
    const bytesT q = labels(question);
    b.insert(b.end(), q.begin(), q.end());
    put16(b, type);
    put16(b, IP_DNS_CLASS_IN);
    for (const auto *section : {&answers, &authority, &additional}) {
        for (const rrT &rr : *section) {
            const bytesT owner = labels(rr.owner);
            b.insert(b.end(), owner.begin(), owner.end());
            put16(b, rr.type);
            put16(b, IP_DNS_CLASS_IN);
            put32(b, rr.ttl);
            put16(b, static_cast<uint32_t>(rr.data.size()));
            b.insert(b.end(), rr.data.begin(), rr.data.end());
        }
    }
    return b;
}

ipgDnsQueryT nameQuery(const char *name, uint16_t type, uint32_t family = IP_DNS_FAMILY_IPV4)
{
    ipgDnsQueryT query{};
    query.id = 0x4A21;
    query.kind = IP_DNS_KIND_NAME;
    query.queryType = type;
    query.askedType = type;
    query.nameLength = static_cast<uint32_t>(std::strlen(name));
    std::memcpy(query.name, name, query.nameLength + 1);
    query.result.family = family;
    return query;
}

ipgDnsQueryT reverseQuery(uint32_t address)
{
    ipgDnsQueryT query{};
    query.id = 0x4A21;
    query.kind = IP_DNS_KIND_REVERSE;
    query.queryType = IP_DNS_TYPE_PTR;
    query.nameLength = 4;
    for (int i = 0; i < 4; ++i)
        query.name[i] = static_cast<uint8_t>(address >> (24 - 8 * i));
    query.result.family = IP_DNS_FAMILY_IPV4;
    query.result.ipv4 = address;
    return query;
}

const uint8_t V6[IP_DNS_IPV6_SIZE] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xab, 0x01};

// ---------------------------------------------------------------- names

// The name "h5.test" at 12, then n pointers, each to the one before it (the
// first to the name): the last one's position.
uint32_t pointerChain(bytesT &b, uint32_t n)
{
    b.assign(12, 0);
    const bytesT name = labels("h5.test");
    b.insert(b.end(), name.begin(), name.end());
    uint32_t target = 12;
    for (uint32_t i = 0; i < n; ++i) {
        const auto at = static_cast<uint32_t>(b.size());
        b.push_back(static_cast<uint8_t>(0xC0 | target >> 8));
        b.push_back(static_cast<uint8_t>(target));
        target = at;
    }
    b.push_back(0);
    return target;
}

TEST(ipgDnsWireTest, PointersChainedStraightToOneAnotherDecodeUpToFive)
{
    for (uint32_t n = 1; n <= 7; ++n) {
        bytesT b;
        const uint32_t start = pointerChain(b, n);
        char text[IP_DNS_NAME_SIZE];
        const uint32_t decoded = ipgDnsNameDecode(b.data(), static_cast<uint32_t>(b.size()), start, text, DECODE_SIZE);
        EXPECT_EQ(decoded, n <= 5 ? 1u : 0u) << n << " pointers";
        if (decoded != 0)
            EXPECT_STREQ(text, "h5.test");
    }
}

// A name at `at` of a message of `length` bytes, and a pointer to it at 12.
bytesT pointerTo(uint32_t at, uint32_t length)
{
    bytesT b(length, 0);
    b[12] = static_cast<uint8_t>(0xC0 | at >> 8);
    b[13] = static_cast<uint8_t>(at);
    const bytesT name = labels("far.test");
    std::copy(name.begin(), name.end(), b.begin() + at);
    return b;
}

std::string labelsOf(std::initializer_list<uint32_t> lengths)
{
    std::string text;
    char letter = 'a';
    for (uint32_t length : lengths) {
        if (!text.empty())
            text += '.';
        text += std::string(length, letter++);
    }
    return text;
}

TEST(ipgDnsWireTest, NamesOutsideTheirBoundsAreUndecodable)
{
    const std::string longest = labelsOf({63, 63, 63, 61});  // 253 characters
    const std::string tooLong = labelsOf({63, 63, 63, 62});  // 254
    bytesT header(12, 0);
    auto at12 = [&](const bytesT &tail) {
        bytesT b = header;
        b.insert(b.end(), tail.begin(), tail.end());
        return b;
    };
    struct caseT {
        const char *what;
        bytesT message;
        const char *text;  // nullptr: undecodable
    };
    const caseT cases[] = {
        {"pointer to 1499", pointerTo(1499, 1600), "far.test"},
        {"pointer to 1500", pointerTo(1500, 1600), nullptr},
        {"pointer past the message", at12({0xC0, 40, 0}), nullptr},
        {"pointer to itself", at12({0xC0, 12}), nullptr},
        {"pointer cut by the end", at12({0xC0}), nullptr},
        {"label and pointer back to it", at12({1, 'a', 0xC0, 12}), nullptr},
        {"label past the end", at12({5, 'a', 'b'}), nullptr},
        {"label with no length byte after it", at12({2, 'a', 'b'}), nullptr},
        {"label type 0x40", at12({0x41, 'a', 0}), nullptr},
        {"253 characters", at12(labels(longest)), longest.c_str()},
        {"254 characters", at12(labels(tooLong)), nullptr},
        {"root", at12({0}), ""},
    };
    for (const caseT &c : cases) {
        char text[IP_DNS_NAME_SIZE];
        const uint32_t decoded =
            ipgDnsNameDecode(c.message.data(), static_cast<uint32_t>(c.message.size()), 12, text, DECODE_SIZE);
        EXPECT_EQ(decoded, c.text != nullptr ? 1u : 0u) << c.what;
        if (decoded != 0 && c.text != nullptr)
            EXPECT_STREQ(text, c.text) << c.what;
    }
}

TEST(ipgDnsWireTest, SkipStopsAfterAPointerOrTheZeroByte)
{
    const bytesT b = {3, 'w', 'w', 'w', 0xC0, 12, 9, 2, 'h', 'i', 0};
    uint32_t next = 0;
    EXPECT_EQ(ipgDnsNameSkip(b.data(), static_cast<uint32_t>(b.size()), 0, &next), 1u);
    EXPECT_EQ(next, 6u);
    EXPECT_EQ(ipgDnsNameSkip(b.data(), static_cast<uint32_t>(b.size()), 7, &next), 1u);
    EXPECT_EQ(next, 11u);
    EXPECT_EQ(ipgDnsNameSkip(b.data(), 10, 7, &next), 0u);  // the zero byte missing
    EXPECT_EQ(ipgDnsNameSkip(b.data(), 5, 0, &next), 0u);   // the pointer cut
}

TEST(ipgDnsWireTest, EncodingRefusesEmptyAndOverlongLabels)
{
    const std::string label63(63, 'x');
    struct caseT {
        std::string text;
        bool written;
    };
    const caseT cases[] = {
        {"h5.test", true},          {"h5.test.", true},        {"", true},
        {".", true},                {label63 + ".test", true}, {label63 + "x.test", false},
        {"a..b", false},            {".a", false},             {"a..", false},
        {"..", false},
    };
    for (const caseT &c : cases) {
        uint8_t out[IP_DNS_NAME_SIZE + 8];
        const uint32_t length = ipgDnsNameEncode(c.text.c_str(), out, sizeof out);
        if (!c.written) {
            EXPECT_EQ(length, 0u) << c.text;
            continue;
        }
        std::string plain = c.text;
        if (!plain.empty() && plain.back() == '.')
            plain.pop_back();
        EXPECT_EQ(bytesT(out, out + length), labels(plain)) << c.text;
    }
    uint8_t out[9];
    EXPECT_EQ(ipgDnsNameEncode("h5.test", out, 9), 9u);
    EXPECT_EQ(ipgDnsNameEncode("h5.test", out, 8), 0u);
}

// ---------------------------------------------------------------- queries

TEST(ipgDnsWireTest, ReverseNamesAndTheirReading)
{
    char text[IP_DNS_NAME_SIZE];
    ipgDnsReverseNameMake(IP_DNS_FAMILY_IPV4, addr(198, 18, 3, 10), nullptr, text, sizeof text);
    EXPECT_STREQ(text, "10.3.18.198.in-addr.arpa");
    ipgDnsReverseNameMake(IP_DNS_FAMILY_IPV6, 0, V6, text, sizeof text);
    EXPECT_STREQ(text, "1.0.B.A.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.8.B.D.0.1.0.0.2.ip6.int");

    struct caseT {
        const char *text;
        uint32_t address;  // 0: not an IPv4 reverse name
    };
    const caseT cases[] = {
        {"10.3.18.198.in-addr.arpa", addr(198, 18, 3, 10)},
        {"10.3.18.198.IN-ADDR.Arpa.", addr(198, 18, 3, 10)},
        {"3.18.198.in-addr.arpa", 0},
        {"x.3.18.198.in-addr.arpa", 0},
        {"256.3.18.198.in-addr.arpa", 0},
        {"10.3.18.198.in-addr.arpa.example", 0},
        {"in-addr.arpa", 0},
    };
    for (const caseT &c : cases) {
        uint32_t address = 0;
        EXPECT_EQ(ipgDnsArpaToAddr(c.text, &address), c.address != 0 ? 1u : 0u) << c.text;
        if (c.address != 0)
            EXPECT_EQ(address, c.address) << c.text;
    }
}

TEST(ipgDnsWireTest, QueryMessagesCarryOneQuestion)
{
    uint8_t out[512];
    ipgDnsQueryT query = nameQuery("h5.test", IP_DNS_TYPE_A);
    query.id = 0xBEEF;
    bytesT expected = {0xBE, 0xEF, 0x01, 0x00, 0, 1, 0, 0, 0, 0, 0, 0};
    const bytesT name = labels("h5.test");
    expected.insert(expected.end(), name.begin(), name.end());
    expected.insert(expected.end(), {0, 1, 0, 1});
    uint32_t length = ipgDnsQueryBuild(&query, out, sizeof out);
    EXPECT_EQ(bytesT(out, out + length), expected);
    EXPECT_EQ(length, 7u + 18u);

    // Only the type's low byte goes out.
    query.queryType = 0x0110;
    length = ipgDnsQueryBuild(&query, out, sizeof out);
    EXPECT_EQ(out[length - 4], 0);
    EXPECT_EQ(out[length - 3], 0x10);

    // A longer name is asked by its first 254 characters.
    ipgDnsQueryT longName = nameQuery("", IP_DNS_TYPE_A);
    std::string text;
    while (text.size() < 300)
        text += std::string(49, 'n') + ".";
    std::memcpy(longName.name, text.data(), IP_DNS_NAME_SIZE - 1);
    longName.nameLength = static_cast<uint32_t>(text.size());
    length = ipgDnsQueryBuild(&longName, out, sizeof out);
    ASSERT_NE(length, 0u);
    char asked[IP_DNS_NAME_SIZE];
    ASSERT_EQ(ipgDnsNameDecode(out, length, 12, asked, IP_DNS_NAME_SIZE), 1u);
    EXPECT_EQ(std::string(asked), text.substr(0, IP_DNS_QUERY_NAME_MAX));

    ipgDnsQueryT reverse = reverseQuery(addr(198, 18, 3, 10));
    length = ipgDnsQueryBuild(&reverse, out, sizeof out);
    ASSERT_EQ(ipgDnsNameDecode(out, length, 12, asked, DECODE_SIZE), 1u);
    EXPECT_STREQ(asked, "10.3.18.198.in-addr.arpa");
    EXPECT_EQ(out[length - 3], IP_DNS_TYPE_PTR);

    ipgDnsQueryT bad = nameQuery("a..b", IP_DNS_TYPE_A);
    EXPECT_EQ(ipgDnsQueryBuild(&bad, out, sizeof out), 0u);
    EXPECT_EQ(ipgDnsQueryBuild(&query, out, 12 + 9 + 3), 0u);
}

// ---------------------------------------------------------------- answers

struct answerCaseT {
    const char *what;
    const char *name;
    uint16_t type;
    bytesT message;
    uint32_t read;
    uint32_t ipv4;
    const char *resultName;  // of a taken answer; the exchange of EXCHANGE
};

void answerCheck(const answerCaseT &c)
{
    ipgDnsQueryT query = nameQuery(c.name, c.type);
    const uint32_t read = ipgDnsAnswerRead(&query, c.message.data(), static_cast<uint32_t>(c.message.size()));
    EXPECT_EQ(read, c.read) << c.what;
    if (read == IP_DNS_READ_TAKEN && c.read == IP_DNS_READ_TAKEN) {
        EXPECT_EQ(query.result.status, IP_DNS_STATUS_IPV4_OK) << c.what;
        EXPECT_EQ(query.result.ipv4, c.ipv4) << c.what;
        EXPECT_EQ(query.result.ttl, 300u) << c.what;
        EXPECT_STREQ(query.result.name, c.resultName) << c.what;
    }
    if (read == IP_DNS_READ_EXCHANGE && c.read == IP_DNS_READ_EXCHANGE)
        EXPECT_STREQ(query.exchange, c.resultName) << c.what;
}

const uint32_t H5 = addr(198, 18, 3, 10);
const uint32_t EVIL = addr(198, 18, 9, 9);

TEST(ipgDnsWireTest, AddressRecordsAreTakenOnlyForTheNameAskedOrItsCnameTarget)
{
    const answerCaseT cases[] = {
        {"A of the name", "h5.test", 1, response("h5.test", 1, {{"@", 1, ipv4Data(H5)}}), 1, H5, "h5.test"},
        {"owner in other case", "h5.test", 1, response("h5.test", 1, {{"H5.TEST", 1, ipv4Data(H5)}}), 1, H5,
         "H5.TEST"},
        {"CNAME then A", "www.test", 1,
         response("www.test", 1, {{"@", 5, labels("h5.test")}, {"h5.test", 1, ipv4Data(H5)}}), 1, H5, "h5.test"},
        {"A of another name", "h5.test", 1, response("h5.test", 1, {{"evil.test", 1, ipv4Data(EVIL)}}),
         IP_DNS_READ_FOREIGN, 0, ""},
        {"A of another name first", "h5.test", 1,
         response("h5.test", 1, {{"evil.test", 1, ipv4Data(EVIL)}, {"@", 1, ipv4Data(H5)}}), 1, H5, "h5.test"},
        {"CNAME chain", "a.test", 1,
         response("a.test", 1,
                  {{"@", 5, labels("b.test")}, {"b.test", 5, labels("c.test")}, {"c.test", 1, ipv4Data(H5)}}),
         1, H5, "c.test"},
        {"CNAME of another name", "a.test", 1,
         response("a.test", 1, {{"x.test", 5, labels("evil.test")}, {"evil.test", 1, ipv4Data(EVIL)}}),
         IP_DNS_READ_FOREIGN, 0, ""},
        {"A only in the additional section", "h5.test", 1, response("h5.test", 1, {}, {}, {{"@", 1, ipv4Data(H5)}}),
         0, 0, ""},
        {"A of five bytes", "h5.test", 1, response("h5.test", 1, {{"@", 1, {198, 18, 3, 10, 0}}}), 0, 0, ""},
        {"name error", "h5.test", 1, response("h5.test", 1, {{"@", 1, ipv4Data(H5)}}, {}, {}, 0x8183), 0, 0, ""},
        {"not a response", "h5.test", 1, response("h5.test", 1, {{"@", 1, ipv4Data(H5)}}, {}, {}, 0x0100), 0, 0,
         ""},
    };
    for (const answerCaseT &c : cases)
        answerCheck(c);
}

TEST(ipgDnsWireTest, MailExchangersTakeTheBestExchangesAddress)
{
    const uint32_t MX2 = addr(198, 18, 2, 20);
    const answerCaseT cases[] = {
        {"additional A of the best", "test", 15,
         response("test", 15, {{"@", 15, mxData(20, "mx2.test")}, {"@", 15, mxData(10, "mx.test")}},
                  {{"@", 2, labels("ns.test")}}, {{"mx2.test", 1, ipv4Data(MX2)}, {"mx.test", 1, ipv4Data(H5)}}),
         1, H5, "mx.test"},
        {"ties keep the first", "test", 15,
         response("test", 15, {{"@", 15, mxData(10, "mxa.test")}, {"@", 15, mxData(10, "mxb.test")}}, {},
                  {{"mxb.test", 1, ipv4Data(MX2)}, {"mxa.test", 1, ipv4Data(H5)}}),
         1, H5, "mxa.test"},
        {"MX only", "test", 15, response("test", 15, {{"@", 15, mxData(10, "mx.test")}}), 2, 0, "mx.test"},
        {"additional A of another name", "test", 15,
         response("test", 15, {{"@", 15, mxData(10, "mx.test")}}, {}, {{"evil.test", 1, ipv4Data(EVIL)}}), 2, 0,
         "mx.test"},
        {"exchange written as an address", "test", 15,
         response("test", 15, {{"@", 15, mxData(10, "198.18.3.10")}}), 1, H5, ""},
        {"MX of another name", "test", 15, response("test", 15, {{"evil.test", 15, mxData(10, "mx.evil")}}), 0, 0,
         ""},
        {"exchange past its record", "test", 15, response("test", 15, {{"@", 15, {0, 10, 2, 'm', 'x'}}}), 0, 0, ""},
    };
    for (const answerCaseT &c : cases)
        answerCheck(c);
}

TEST(ipgDnsWireTest, RecordsCutByTheEndOfTheMessageGiveNothing)
{
    const bytesT good = response("h5.test", 1, {{"@", 1, ipv4Data(H5)}});
    for (size_t cut = 12; cut < good.size(); ++cut) {
        ipgDnsQueryT query = nameQuery("h5.test", IP_DNS_TYPE_A);
        EXPECT_EQ(ipgDnsAnswerRead(&query, good.data(), static_cast<uint32_t>(cut)), IP_DNS_READ_FAILED) << cut;
    }
    // RDLENGTH claims more than the message holds.
    bytesT overlong = good;
    overlong[overlong.size() - 5] = 0x40;
    ipgDnsQueryT query = nameQuery("h5.test", IP_DNS_TYPE_A);
    EXPECT_EQ(ipgDnsAnswerRead(&query, overlong.data(), static_cast<uint32_t>(overlong.size())), IP_DNS_READ_FAILED);
    // A question count larger than the questions there.
    bytesT questions = good;
    questions[5] = 9;
    EXPECT_EQ(ipgDnsAnswerRead(&query, questions.data(), static_cast<uint32_t>(questions.size())),
              IP_DNS_READ_FAILED);
}

TEST(ipgDnsWireTest, Ipv6AddressesAndReverseNames)
{
    const bytesT v6(V6, V6 + IP_DNS_IPV6_SIZE);
    ipgDnsQueryT query = nameQuery("h5.test", IP_DNS_TYPE_AAAA, IP_DNS_FAMILY_IPV6);
    bytesT message = response("h5.test", 28, {{"@", 1, ipv4Data(H5)}, {"@", 28, v6}});
    ASSERT_EQ(ipgDnsAnswerRead(&query, message.data(), static_cast<uint32_t>(message.size())), IP_DNS_READ_TAKEN);
    EXPECT_EQ(query.result.status, IP_DNS_STATUS_IPV6_OK);
    EXPECT_EQ(bytesT(query.result.ipv6, query.result.ipv6 + 16), v6);
    EXPECT_EQ(query.result.ipv4, 0u);  // the A record is not an answer to an IPv6 look-up
    query = nameQuery("h5.test", IP_DNS_TYPE_AAAA, IP_DNS_FAMILY_IPV6);
    message = response("h5.test", 28, {{"evil.test", 28, v6}});
    EXPECT_EQ(ipgDnsAnswerRead(&query, message.data(), static_cast<uint32_t>(message.size())), IP_DNS_READ_FOREIGN);

    // Reverse look-ups: the question must name the address asked.
    struct caseT {
        const char *question;
        uint32_t read;
    };
    const caseT cases[] = {
        {"10.3.18.198.in-addr.arpa", IP_DNS_READ_TAKEN},
        {"10.3.18.198.IN-ADDR.ARPA", IP_DNS_READ_TAKEN},
        {"11.3.18.198.in-addr.arpa", IP_DNS_READ_FAILED},
        {"h5.test", IP_DNS_READ_FAILED},
    };
    for (const caseT &c : cases) {
        ipgDnsQueryT reverse = reverseQuery(H5);
        message = response(c.question, 12, {{"@", 12, labels("h5.test")}});
        EXPECT_EQ(ipgDnsAnswerRead(&reverse, message.data(), static_cast<uint32_t>(message.size())), c.read)
            << c.question;
        if (c.read == IP_DNS_READ_TAKEN) {
            EXPECT_EQ(reverse.result.status, IP_DNS_STATUS_IPV4_OK);
            EXPECT_EQ(reverse.result.ipv4, H5);
            EXPECT_STREQ(reverse.result.name, "h5.test");
        }
    }
    ipgDnsQueryT reverse6 = reverseQuery(0);
    reverse6.result.family = IP_DNS_FAMILY_IPV6;
    reverse6.nameLength = IP_DNS_IPV6_SIZE;
    std::memcpy(reverse6.name, V6, IP_DNS_IPV6_SIZE);
    char text[IP_DNS_NAME_SIZE];
    ipgDnsReverseNameMake(IP_DNS_FAMILY_IPV6, 0, V6, text, sizeof text);
    message = response(text, 12, {{"@", 12, labels("six.test")}});
    ASSERT_EQ(ipgDnsAnswerRead(&reverse6, message.data(), static_cast<uint32_t>(message.size())), IP_DNS_READ_TAKEN);
    EXPECT_EQ(reverse6.result.status, IP_DNS_STATUS_IPV6_OK);
    EXPECT_EQ(bytesT(reverse6.result.ipv6, reverse6.result.ipv6 + 16), v6);
    EXPECT_STREQ(reverse6.result.name, "six.test");
}

bytesT fromHex(const char *hex)
{
    bytesT b;
    for (const char *at = hex; at[0] != '\0' && at[1] != '\0'; at += 2)
        b.push_back(static_cast<uint8_t>(std::stoul(std::string(at, 2), nullptr, 16)));
    return b;
}

// Answers a dnsmasq gave, as captured.
TEST(ipgDnsWireTest, AnswersOfARealServer)
{
    struct caseT {
        const char *what;
        const char *hex;
        ipgDnsQueryT query;
        uint32_t read;
        const char *resultName;
    };
    const caseT cases[] = {
        {"A", "25838580000100010000000002683504746573740000010001c00c000100010000012c0004c612030a",
         nameQuery("h5.test", IP_DNS_TYPE_A), IP_DNS_READ_TAKEN, "h5.test"},
        {"CNAME", "dcbf8580000100020000000005616c69617304746573740000010001c00c000500010000012c00090268350474657374"
                  "00c028000100010000012c0004c612030a",
         nameQuery("alias.test", IP_DNS_TYPE_A), IP_DNS_READ_TAKEN, "h5.test"},
        {"MX", "414985800001000100000000047465737400000f0001c00c000f00010000012c000b000a026d78047465737400",
         nameQuery("test", IP_DNS_TYPE_MX), IP_DNS_READ_EXCHANGE, "mx.test"},
        {"PTR", "e7ef8580000100010000000002313001330231380331393807696e2d61646472046172706100000c0001c00c000c0001"
                "0000012c0009026835047465737400",
         reverseQuery(H5), IP_DNS_READ_TAKEN, "h5.test"},
        {"AAAA", "c82285800001000100000000026836047465737400001c0001c00c001c00010000012c001000000000000000000000ff"
                 "ffc612030a",
         nameQuery("h6.test", IP_DNS_TYPE_AAAA, IP_DNS_FAMILY_IPV6), IP_DNS_READ_TAKEN, "h6.test"},
        {"name error", "ebfd81830001000000000000026e7804746573740000010001", nameQuery("nx.test", IP_DNS_TYPE_A),
         IP_DNS_READ_FAILED, ""},
        {"refused", "6bbf81850001000000000000066e6f7375636804746573740000010001",
         nameQuery("nosuch.test", IP_DNS_TYPE_A), IP_DNS_READ_FAILED, ""},
    };
    for (const caseT &c : cases) {
        ipgDnsQueryT query = c.query;
        const bytesT message = fromHex(c.hex);
        EXPECT_EQ(ipgDnsAnswerRead(&query, message.data(), static_cast<uint32_t>(message.size())), c.read) << c.what;
        if (c.read == IP_DNS_READ_EXCHANGE)
            EXPECT_STREQ(query.exchange, c.resultName) << c.what;
        if (c.read != IP_DNS_READ_TAKEN)
            continue;
        EXPECT_STREQ(query.result.name, c.resultName) << c.what;
        EXPECT_EQ(query.result.ttl, 300u) << c.what;
        if (query.result.family == IP_DNS_FAMILY_IPV6)
            EXPECT_EQ(query.result.ipv6[15], 10) << c.what;
        else
            EXPECT_EQ(query.result.ipv4, H5) << c.what;
    }
}

// ---------------------------------------------------------------- relay

// A UDP datagram to port 53 with the DNS message, its IP total length
// and UDP length as given (0: the true ones).
bytesT datagram(const bytesT &dns, uint32_t totalLength = 0, uint32_t udpLength = 0)
{
    bytesT b = {0x45, 0, 0, 0, 0, 0, 0, 0, 64, 17, 0, 0, 198, 18, 1, 10, 198, 18, 1, 1};
    const auto trueUdp = static_cast<uint32_t>(8 + dns.size());
    b[2] = static_cast<uint8_t>((totalLength != 0 ? totalLength : 20 + trueUdp) >> 8);
    b[3] = static_cast<uint8_t>(totalLength != 0 ? totalLength : 20 + trueUdp);
    put16(b, 40000);
    put16(b, 53);
    put16(b, udpLength != 0 ? udpLength : trueUdp);
    put16(b, 0);
    b.insert(b.end(), dns.begin(), dns.end());
    return b;
}

bytesT clientQuery(uint16_t flags, uint16_t qd, uint16_t an, uint16_t type, size_t padTo = 0)
{
    bytesT b;
    put16(b, 0x1234);
    put16(b, flags);
    put16(b, qd);
    put16(b, an);
    put16(b, 0);
    put16(b, 0);
    const bytesT name = labels("h5.test");
    b.insert(b.end(), name.begin(), name.end());
    put16(b, type);
    put16(b, 1);
    if (b.size() < padTo)
        b.resize(padTo, 0);
    return b;
}

TEST(ipgDnsWireTest, TheRelayPassesOnlyPlainQueries)
{
    const bytesT good = clientQuery(0x0100, 1, 0, 1);
    const size_t pad1000 = 1000 - 28;
    struct caseT {
        const char *what;
        bytesT packet;
        uint32_t relayable;
    };
    const caseT cases[] = {
        {"a query", datagram(good), 1},
        {"type 256", datagram(clientQuery(0x0100, 1, 0, 256)), 1},
        {"total length 1000", datagram(clientQuery(0x0100, 1, 0, 1, pad1000)), 1},
        {"QR set", datagram(clientQuery(0x8100, 1, 0, 1)), 0},
        {"authentic data and checking disabled", datagram(clientQuery(0x0130, 1, 0, 1)), 1},
        {"Z bit", datagram(clientQuery(0x0140, 1, 0, 1)), 0},
        {"an answer count", datagram(clientQuery(0x0100, 1, 1, 1)), 0},
        {"no question", datagram(clientQuery(0x0100, 0, 0, 1)), 0},
        {"opcode 1", datagram(clientQuery(0x0900, 1, 0, 1)), 0},
        {"opcode 4", datagram(clientQuery(0x2100, 1, 0, 1)), 0},
        {"opcode 5", datagram(clientQuery(0x2900, 1, 0, 1)), 0},
        {"total length 1001", datagram(clientQuery(0x0100, 1, 0, 1, pad1000 + 1)), 0},
        {"UDP length not the IP payload", datagram(good, 0, static_cast<uint32_t>(8 + good.size() - 1)), 0},
        {"type 257", datagram(clientQuery(0x0100, 1, 0, 257)), 0},
        {"UDP length 19", datagram(bytesT(good.begin(), good.begin() + 11)), 0},
        {"name past the end", datagram(bytesT(good.begin(), good.begin() + 16)), 0},
        {"no type after the name", datagram(bytesT(good.begin(), good.begin() + 21)), 0},
    };
    for (const caseT &c : cases) {
        ipDnsRequestT request{};
        char name[IP_DNS_NAME_SIZE] = "";
        EXPECT_EQ(ipgDnsQueryParse(c.packet.data(), &request, name), c.relayable) << c.what;
        if (c.relayable != 0) {
            EXPECT_EQ(request.handle, 0x1234u) << c.what;
            EXPECT_EQ(request.kind, IP_DNS_KIND_NAME) << c.what;
            EXPECT_STREQ(request.name, "h5.test") << c.what;
            EXPECT_EQ(request.name, name) << c.what;
        }
    }
    ipDnsRequestT request{};
    char name[IP_DNS_NAME_SIZE] = "";
    ipgDnsQueryParse(datagram(clientQuery(0x0900, 1, 0, 1)).data(), &request, name);
    EXPECT_EQ(request.kind, IP_DNS_KIND_REVERSE);
    ipgDnsQueryParse(datagram(clientQuery(0x0100, 1, 0, 28)).data(), &request, name);
    EXPECT_EQ(request.queryType, IP_DNS_TYPE_AAAA);
}

TEST(ipgDnsWireTest, TheRelaysOwnAnswers)
{
    ipDnsResultT result{};
    result.status = IP_DNS_STATUS_IPV4_OK;
    result.family = IP_DNS_FAMILY_IPV4;
    result.ttl = 300;
    result.ipv4 = H5;
    std::strcpy(result.name, "h5.test");
    const bytesT name = labels("h5.test");
    bytesT expected = {0x12, 0x34, 0x80, 0x00, 0, 1, 0, 1, 0, 0, 0, 0};
    expected.insert(expected.end(), name.begin(), name.end());
    expected.insert(expected.end(), {0, 1, 0, 1});
    expected.insert(expected.end(), name.begin(), name.end());
    expected.insert(expected.end(), {0, 1, 0, 1, 0, 0, 0x01, 0x2C, 0, 4, 198, 18, 3, 10});
    uint8_t out[600];
    uint32_t length = ipgDnsRelayAnswerBuild(&result, 0x1234, IP_DNS_TYPE_A, out, sizeof out);
    EXPECT_EQ(bytesT(out, out + length), expected);
    EXPECT_EQ(length, 2 * 7u + 34u);

    // Never past the room given.
    std::memset(out, 0xEE, sizeof out);
    EXPECT_EQ(ipgDnsRelayAnswerBuild(&result, 0x1234, IP_DNS_TYPE_A, out, length - 1), 0u);
    EXPECT_EQ(out[length - 1], 0xEE);

    result.status = IP_DNS_STATUS_IPV6_OK;
    result.family = IP_DNS_FAMILY_IPV6;
    std::memcpy(result.ipv6, V6, IP_DNS_IPV6_SIZE);
    length = ipgDnsRelayAnswerBuild(&result, 0x1234, IP_DNS_TYPE_AAAA, out, sizeof out);
    ASSERT_EQ(length, 2 * 7u + 46u);
    EXPECT_EQ(out[12 + 9 + 1], IP_DNS_TYPE_AAAA);          // the question
    EXPECT_EQ(out[12 + 9 + 4 + 9 + 1], IP_DNS_TYPE_AAAA);  // the answer
    EXPECT_EQ(bytesT(out + length - 16, out + length), bytesT(V6, V6 + 16));

    // A failure: server failure, the question, no answer record.
    result = ipDnsResultT{};
    result.status = IP_DNS_STATUS_IPV4_FAILED;
    result.family = IP_DNS_FAMILY_IPV4;
    std::strcpy(result.name, "nosuch.test");
    length = ipgDnsRelayAnswerBuild(&result, 0x4321, IP_DNS_TYPE_A, out, sizeof out);
    expected = {0x43, 0x21, 0x80, 0x02, 0, 1, 0, 0, 0, 0, 0, 0};
    const bytesT nosuch = labels("nosuch.test");
    expected.insert(expected.end(), nosuch.begin(), nosuch.end());
    expected.insert(expected.end(), {0, 1, 0, 1});
    EXPECT_EQ(bytesT(out, out + length), expected);
    result.status = IP_DNS_STATUS_IPV6_FAILED;
    length = ipgDnsRelayAnswerBuild(&result, 0x4321, IP_DNS_TYPE_AAAA, out, sizeof out);
    EXPECT_EQ(length, expected.size());
    EXPECT_EQ(out[7], 0);
    EXPECT_EQ(out[length - 3], IP_DNS_TYPE_AAAA);
    // A failed mail-exchanger question comes back as the host asked it.
    result.status = IP_DNS_STATUS_IPV4_FAILED;
    length = ipgDnsRelayAnswerBuild(&result, 0x4321, IP_DNS_TYPE_MX, out, sizeof out);
    EXPECT_EQ(length, expected.size());
    EXPECT_EQ(out[length - 3], IP_DNS_TYPE_MX);
}

}  // namespace

// The hello parsers on the shapes peers send and the malformed ones they
// must refuse: lengths past the data, an extensions block that does not
// fill the rest of the CLIENT HELLO, SSL 2.0 challenges out of range, and
// certificate lists whose inner lengths disagree.
#include <gtest/gtest.h>

#include <vector>

#include "sslhsint.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A CLIENT HELLO body: version, random, session id, suites, methods, extra.
Bytes clientHello(uint8_t major, uint8_t minor, uint32_t idLength, const Bytes &suites, const Bytes &extra = {})
{
    Bytes body = {major, minor};
    body.resize(2 + 32, 0x11);
    body.push_back(static_cast<uint8_t>(idLength));
    body.resize(body.size() + idLength, 0x22);
    body.push_back(static_cast<uint8_t>(suites.size() >> 8));
    body.push_back(static_cast<uint8_t>(suites.size()));
    body.insert(body.end(), suites.begin(), suites.end());
    body.push_back(1);
    body.push_back(0);
    body.insert(body.end(), extra.begin(), extra.end());
    return body;
}

TEST(SslHsParseTest, ClientHello)
{
    const Bytes suites = {0x00, 0x35, 0x00, 0x0A};
    struct caseT {
        const char *what;
        Bytes body;
        uint32_t result;
    };
    Bytes truncated = clientHello(3, 1, 0, suites);
    truncated.resize(40);
    Bytes suitesPastEnd = clientHello(3, 1, 0, suites);
    suitesPastEnd[35] = 0x40;
    const caseT cases[] = {
        {"plain", clientHello(3, 1, 0, suites), SSL_HS_PARSE_OK},
        {"31-byte id", clientHello(3, 2, 31, suites), SSL_HS_PARSE_OK},
        {"33-byte id", clientHello(3, 1, 33, suites), SSL_HS_PARSE_SESSION_ID_LONG},
        {"extensions block", clientHello(3, 1, 0, suites, {0x00, 0x04, 0xFF, 0x01, 0x00, 0x00}), SSL_HS_PARSE_OK},
        {"extensions past the end", clientHello(3, 1, 0, suites, {0x00, 0x05, 0xFF, 0x01, 0x00, 0x00}),
         SSL_HS_PARSE_LAYOUT},
        {"a byte after the methods", clientHello(3, 1, 0, suites, {0x00}), SSL_HS_PARSE_LAYOUT},
        {"odd suite length", clientHello(3, 1, 0, {0x00, 0x0A, 0x00}), SSL_HS_PARSE_LAYOUT},
        {"suites past the end", suitesPastEnd, SSL_HS_PARSE_LAYOUT},
        {"cut in the suites", truncated, SSL_HS_PARSE_LAYOUT},
        {"no random", Bytes{3, 1, 0}, SSL_HS_PARSE_LAYOUT},
    };
    for (const caseT &c : cases) {
        sslHsClientHelloT hello{};
        EXPECT_EQ(sslHsClientHelloParse(c.body.data(), static_cast<uint32_t>(c.body.size()), &hello), c.result)
            << c.what;
    }
    const Bytes body = clientHello(3, 2, 31, suites);
    sslHsClientHelloT hello{};
    ASSERT_EQ(sslHsClientHelloParse(body.data(), static_cast<uint32_t>(body.size()), &hello), SSL_HS_PARSE_OK);
    EXPECT_EQ(hello.sessionIdLength, 31u);
    EXPECT_EQ(hello.suiteCount, 2u);
    // The client's order decides among suites the module also holds.
    const uint16_t list[] = {0x000A, 0x0009, 0x0008, 0};
    EXPECT_EQ(sslHsSuiteChoose(hello.suites, hello.suiteCount, list), 0x000Au);
    const uint16_t none[] = {0x0009, 0};
    EXPECT_EQ(sslHsSuiteChoose(hello.suites, hello.suiteCount, none), 0u);
}

// An SSL 2.0 CLIENT HELLO record: header, type, version, lengths, specs,
// session id and challenge.
Bytes ssl2Hello(uint8_t type, uint8_t major, uint32_t idLength, uint32_t challengeLength, int lengthError = 0)
{
    const Bytes specs = {0x01, 0x00, 0x80, 0x00, 0x00, 0x0A};
    Bytes body = {type,
                  major,
                  1,
                  0,
                  static_cast<uint8_t>(specs.size()),
                  0,
                  static_cast<uint8_t>(idLength),
                  0,
                  static_cast<uint8_t>(challengeLength)};
    body.insert(body.end(), specs.begin(), specs.end());
    body.resize(body.size() + idLength + challengeLength + lengthError, 0x33);
    Bytes record = {0x80, static_cast<uint8_t>(body.size())};
    record.insert(record.end(), body.begin(), body.end());
    return record;
}

TEST(SslHsParseTest, Ssl2ClientHello)
{
    struct caseT {
        const char *what;
        Bytes record;
        uint32_t result;
    };
    const caseT cases[] = {
        {"16-byte challenge", ssl2Hello(1, 3, 0, 16), SSL2_PARSE_OK},
        {"32-byte challenge", ssl2Hello(1, 3, 0, 32), SSL2_PARSE_OK},
        {"15-byte challenge", ssl2Hello(1, 3, 0, 15), SSL2_PARSE_CHALLENGE},
        {"33-byte challenge", ssl2Hello(1, 3, 0, 33), SSL2_PARSE_CHALLENGE},
        {"session id", ssl2Hello(1, 3, 16, 16), SSL2_PARSE_SESSION_ID},
        {"not CLIENT-HELLO", ssl2Hello(4, 3, 0, 16), SSL2_PARSE_TYPE},
        {"version 2", ssl2Hello(1, 2, 0, 16), SSL2_PARSE_VERSION},
        {"a byte too many", ssl2Hello(1, 3, 0, 16, 1), SSL2_PARSE_LENGTH},
        {"header only", Bytes{0x80, 0x03, 0x01, 0x03, 0x01}, SSL2_PARSE_LENGTH},
    };
    for (const caseT &c : cases) {
        sslHsSsl2HelloT hello{};
        EXPECT_EQ(sslHsSsl2HelloParse(c.record.data(), static_cast<uint32_t>(c.record.size()), &hello), c.result)
            << c.what;
    }
    const Bytes record = ssl2Hello(1, 3, 0, 16);
    sslHsSsl2HelloT hello{};
    ASSERT_EQ(sslHsSsl2HelloParse(record.data(), static_cast<uint32_t>(record.size()), &hello), SSL2_PARSE_OK);
    EXPECT_EQ(hello.specCount, 2u);
    EXPECT_EQ(hello.challenge, record.data() + record.size() - 16);
}

TEST(SslHsParseTest, ServerHelloAndCertificateLists)
{
    Bytes serverHello = {3, 1};
    serverHello.resize(2 + 32, 0x44);
    serverHello.push_back(32);
    serverHello.resize(serverHello.size() + 32, 0x55);
    serverHello.insert(serverHello.end(), {0x00, 0x0A, 0x00});
    sslHsServerHelloT hello{};
    ASSERT_EQ(sslHsServerHelloParse(serverHello.data(), static_cast<uint32_t>(serverHello.size()), &hello),
              SSL_HS_PARSE_OK);
    EXPECT_EQ(hello.suite, 0x000Au);
    Bytes future = serverHello;
    future[1] = 2;
    EXPECT_EQ(sslHsServerHelloParse(future.data(), static_cast<uint32_t>(future.size()), &hello), SSL_HS_PARSE_VERSION);
    EXPECT_EQ(sslHsServerHelloParse(serverHello.data(), 2 + 32 + 1 + 32 + 1, &hello), SSL_HS_PARSE_LAYOUT);

    // Certificate lists: {list length, first certificate length}, body length.
    struct listT {
        Bytes lengths;
        uint32_t bodyLength;
        uint32_t result, length;
    };
    const listT lists[] = {
        {{0, 0, 0x13, 0, 0, 0x10}, 0x16, 1, 0x10},
        {{0, 0, 0x13, 0, 0, 0x11}, 0x16, 0, 0},  // the certificate runs past the list
        {{0, 0, 0x14, 0, 0, 0x10}, 0x16, 0, 0},  // the list runs past the body
        {{0, 0, 0x00, 0, 0, 0x00}, 3, 1, 0},     // an empty list
        {{0, 0, 0x02, 0, 0, 0x00}, 5, 0, 0},     // too short to hold a length
    };
    for (const listT &l : lists) {
        uint32_t offset = 0, length = 0;
        EXPECT_EQ(sslHsCertificateLocate(l.lengths.data(), l.bodyLength, &offset, &length), l.result);
        EXPECT_EQ(length, l.length);
    }
    const Bytes rsaLast = {2, 2, 1, 0, 0};
    const Bytes noRsa = {2, 2, 64, 0, 0};
    const Bytes countPastEnd = {5, 2};
    EXPECT_EQ(sslHsCertRequestHasRsa(rsaLast.data(), static_cast<uint32_t>(rsaLast.size())), 1u);
    EXPECT_EQ(sslHsCertRequestHasRsa(noRsa.data(), static_cast<uint32_t>(noRsa.size())), 0u);
    EXPECT_EQ(sslHsCertRequestHasRsa(countPastEnd.data(), static_cast<uint32_t>(countPastEnd.size())), 0u);
}

}  // namespace

// The server role against a raw peer that writes its own records: what each
// shape of CLIENT HELLO (3.0/1.0 form and SSL 2.0 form) is answered with,
// and the messages that arrive where the handshake does not expect them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ssl_unit.h"
#include "sslhsint.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes clientHello(uint8_t major, uint8_t minor, const Bytes &sessionId, const Bytes &suites, const Bytes &extra = {})
{
    Bytes body = {major, minor};
    body.resize(2 + 32, 0x5A);
    body.push_back(static_cast<uint8_t>(sessionId.size()));
    body.insert(body.end(), sessionId.begin(), sessionId.end());
    body.push_back(static_cast<uint8_t>(suites.size() >> 8));
    body.push_back(static_cast<uint8_t>(suites.size()));
    body.insert(body.end(), suites.begin(), suites.end());
    body.insert(body.end(), {1, 0});
    body.insert(body.end(), extra.begin(), extra.end());
    return body;
}

Bytes ssl2Hello(uint8_t minor, const Bytes &specs, uint32_t challengeLength)
{
    Bytes body = {1, 3, minor, 0, static_cast<uint8_t>(specs.size()), 0, 0, 0, static_cast<uint8_t>(challengeLength)};
    body.insert(body.end(), specs.begin(), specs.end());
    body.resize(body.size() + challengeLength, 0x77);
    Bytes record = {0x80, static_cast<uint8_t>(body.size())};
    record.insert(record.end(), body.begin(), body.end());
    return record;
}

// What the server answered: its handshake messages' types in order, the
// SERVER HELLO's version minor, suite and session id, or the alert.
struct answerT {
    std::vector<uint8_t> types;
    uint8_t minor = 0xFF;
    uint32_t suite = 0;
    Bytes sessionId;
    int alertLevel = -1, alert = -1;
};

class SslHsServerTest : public sslUnitTest {
protected:
    void SetUp() override
    {
        sslUnitTest::SetUp();
        ASSERT_NE(Listen(), nullptr);
        Debug(SSL_DEBUG_TRACE);
    }

    // A new raw connection that sends `bytes` and collects the answer.
    answerT Exchange(const Bytes &bytes)
    {
        EXPECT_NE(DialPlain(), nullptr);
        return Send(bytes);
    }
    answerT Send(const Bytes &bytes)
    {
        Write(Client(), bytes);
        std::string stream = Read(Client());
        answerT answer;
        for (const Bytes &record : Records(stream)) {
            if (record[0] == SSL_CT_ALERT && record.size() >= 7) {
                answer.alertLevel = record[5];
                answer.alert = record[6];
                continue;
            }
            if (record[0] != SSL_CT_HANDSHAKE)
                continue;
            for (size_t at = 5; at + 4 <= record.size();) {
                const size_t length = (size_t{record[at + 1]} << 16) | (size_t{record[at + 2]} << 8) | record[at + 3];
                answer.types.push_back(record[at]);
                if (record[at] == SSL_HS_SERVER_HELLO) {
                    const uint8_t *body = record.data() + at + 4;
                    answer.minor = body[1];
                    answer.sessionId.assign(body + 35, body + 35 + body[34]);
                    answer.suite = (uint32_t{body[35 + body[34]]} << 8) | body[36 + body[34]];
                }
                at += 4 + length;
            }
        }
        return answer;
    }
};

constexpr uint8_t SH = SSL_HS_SERVER_HELLO, CERT = SSL_HS_CERTIFICATE, DONE = SSL_HS_SERVER_HELLO_DONE;

TEST_F(SslHsServerTest, ClientHelloShapes)
{
    const Bytes all = {0x00, 0x0A, 0x00, 0x09, 0x00, 0x08};
    struct caseT {
        const char *what;
        Bytes record;
        uint8_t minor;  // 0xFF: refused
        uint32_t suite;
        int alert;
        const char *trace;
    };
    const caseT cases[] = {
        {"TLS 1.0", Record(22, Handshake(1, clientHello(3, 1, {}, all))), 1, 0x000A, -1, ""},
        {"SSL 3.0", Record(22, Handshake(1, clientHello(3, 0, {}, all)), 0), 0, 0x000A, -1, ""},
        {"a later TLS is answered in 1.0", Record(22, Handshake(1, clientHello(3, 2, {}, all))), 1, 0x000A, -1, ""},
        {"the client's order decides",
         Record(22, Handshake(1, clientHello(3, 1, {}, {0x00, 0x35, 0x00, 0x08, 0x00, 0x0A}))), 1, 0x0008, -1, ""},
        {"SSL 2.0 only", Record(22, Handshake(1, clientHello(2, 0, {}, all))), 0xFF, 0, SSL_ALERT_PROTOCOL_VERSION,
         "Client does not support SSLv3 or TLSv1."},
        {"an extensions block",
         Record(22, Handshake(1, clientHello(3, 1, {}, all, {0x00, 0x04, 0xFF, 0x01, 0x00, 0x00}))), 1, 0x000A, -1, ""},
        {"an extensions block past the end",
         Record(22, Handshake(1, clientHello(3, 1, {}, all, {0x00, 0x09, 0xFF, 0x01, 0x00, 0x00}))), 0xFF, 0,
         SSL_ALERT_HANDSHAKE_FAILURE, "packet parse error"},
        {"no common suite", Record(22, Handshake(1, clientHello(3, 1, {}, {0x00, 0x35, 0x00, 0x2F}))), 0xFF, 0,
         SSL_ALERT_HANDSHAKE_FAILURE, "Client and Server do not support a common cipher."},
        {"a 33-byte session id", Record(22, Handshake(1, clientHello(3, 1, Bytes(33, 1), all))), 0xFF, 0,
         SSL_ALERT_HANDSHAKE_FAILURE, "Session ID too long (33, max=32)"},
        {"SSL 2.0 form, 16-byte challenge", ssl2Hello(1, {0x01, 0x00, 0x80, 0x00, 0x00, 0x09}, 16), 1, 0x0009, -1, ""},
        {"SSL 2.0 form, 32-byte challenge", ssl2Hello(0, {0x00, 0x00, 0x0A}, 32), 0, 0x000A, -1, ""},
        {"SSL 2.0 form, 15-byte challenge", ssl2Hello(1, {0x00, 0x00, 0x0A}, 15), 0xFF, 0, SSL_ALERT_HANDSHAKE_FAILURE,
         "ERROR bad challenge length."},
        {"SSL 2.0 form, 33-byte challenge", ssl2Hello(1, {0x00, 0x00, 0x0A}, 33), 0xFF, 0, SSL_ALERT_HANDSHAKE_FAILURE,
         "ERROR bad challenge length."},
    };
    for (const caseT &c : cases) {
        const answerT answer = Exchange(c.record);
        const std::string traces = Traces();
        if (c.minor != 0xFF) {
            EXPECT_EQ(answer.types, (std::vector<uint8_t>{SH, CERT, DONE})) << c.what << traces;
            EXPECT_EQ(answer.minor, c.minor) << c.what;
            EXPECT_EQ(answer.suite, c.suite) << c.what;
            EXPECT_EQ(answer.sessionId.size(), 32u) << c.what;
            EXPECT_EQ(answer.alert, -1) << c.what;
        } else {
            EXPECT_TRUE(answer.types.empty()) << c.what;
            EXPECT_EQ(answer.alertLevel, SSL_ALERT_FATAL) << c.what;
            EXPECT_EQ(answer.alert, c.alert) << c.what;
            EXPECT_NE(traces.find(c.trace), std::string::npos) << c.what << traces;
        }
    }
}

TEST_F(SslHsServerTest, AnUnknownSessionIdGetsAFullHandshakeWithAFreshId)
{
    const Bytes asked(31, 0x31);
    const answerT answer = Exchange(Record(22, Handshake(1, clientHello(3, 1, asked, {0x00, 0x0A}))));
    EXPECT_EQ(answer.types, (std::vector<uint8_t>{SH, CERT, DONE}));
    ASSERT_EQ(answer.sessionId.size(), 32u);
    EXPECT_NE(Bytes(answer.sessionId.end() - 31, answer.sessionId.end()), asked);
    EXPECT_NE(Traces().find("Resumption failed - Session not found in cache."), std::string::npos);
    EXPECT_EQ(sslGlobal_g.counters.server.cacheMiss, 1u);
}

TEST_F(SslHsServerTest, MessagesOutOfPlace)
{
    const Bytes hello = Record(22, Handshake(1, clientHello(3, 1, {}, {0x00, 0x0A})));
    // A key exchange whose header claims 200 bytes in a record that ends after 120.
    Bytes shortKeyExchange = Handshake(16, Bytes(200, 9));
    shortKeyExchange.resize(124);
    struct caseT {
        const char *what;
        Bytes record;
        int alert;
        const char *trace;
    };
    const caseT cases[] = {
        {"a certificate nobody asked for", Record(22, Handshake(11, {0, 0, 0})), SSL_ALERT_UNEXPECTED_MESSAGE,
         "Unexpected Handshake Message(11)."},
        {"a second CLIENT HELLO before the handshake ended", hello, SSL_ALERT_UNEXPECTED_MESSAGE,
         "Unexpected Handshake Message(1)."},
        {"FINISHED before CHANGE CIPHER SPEC", Record(22, Handshake(20, Bytes(12, 0))), SSL_ALERT_UNEXPECTED_MESSAGE,
         "Server received FINISHED before CHANGE CIPHER SPEC."},
        {"a key exchange shorter than its header", Record(22, shortKeyExchange), SSL_ALERT_HANDSHAKE_FAILURE,
         "CKE handshake header has inconsistant lengths."},
    };
    for (const caseT &c : cases) {
        answerT answer = Exchange(hello);
        ASSERT_EQ(answer.types, (std::vector<uint8_t>{SH, CERT, DONE})) << c.what;
        Traces();
        answer = Send(c.record);
        EXPECT_EQ(answer.alertLevel, SSL_ALERT_FATAL) << c.what;
        EXPECT_EQ(answer.alert, c.alert) << c.what;
        EXPECT_NE(Traces().find(c.trace), std::string::npos) << c.what;
    }
}

}  // namespace

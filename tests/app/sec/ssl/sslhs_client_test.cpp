// The client role against the unit's own server: the certificate
// database's verdict on the server's certificate, the host the caller asked
// for (which the certificate must name), and client authentication with
// and without a certificate of the client's own.
#include <gtest/gtest.h>

#include <string>

#include "ssl_unit.h"

namespace {

class SslHsClientTest : public sslUnitTest {
protected:
    void SetUp() override
    {
        sslUnitTest::SetUp();
        Debug(SSL_DEBUG_TRACE | SSL_DEBUG_STATE);
    }
    // The client's connection is open and carries data both ways.
    void ExpectOpen()
    {
        const sslConnT *conn = Conn(Client());
        ASSERT_NE(conn, nullptr) << Traces();
        ASSERT_NE(conn->flags & SSL_FLAG_APP_DATA_OPEN, 0u) << Traces();
        Write(Client(), "ping");
        EXPECT_EQ(Read(Client()), "ping");
    }
    // The client refused the server with a fatal bad_certificate.
    void ExpectRefused(const std::string &trace)
    {
        const std::string traces = Traces();
        EXPECT_NE(traces.find(trace), std::string::npos) << traces;
        EXPECT_NE(traces.find("RX ALERT(2:42)"), std::string::npos) << traces;
        // Nothing of the handshake follows the alert.
        EXPECT_EQ(traces.find("Generate CKE"), std::string::npos) << traces;
        const sslConnT *conn = Conn(Client());
        EXPECT_TRUE(conn == nullptr || (conn->flags & SSL_FLAG_APP_DATA_OPEN) == 0);
    }
};

TEST_F(SslHsClientTest, ATrustedServerNamingTheHostIsTalkedTo)
{
    ASSERT_NE(TrustCa(), 0u);
    ASSERT_NE(Listen(), nullptr);
    Server().echo = true;
    for (const char *host : {"unit.test", "198.18.1.1", static_cast<const char *>(nullptr)}) {
        ASSERT_NE(Dial(SSL_TEST_PORT, SSL_KEY_NONE, host), nullptr);
        ExpectOpen();
    }
}

TEST_F(SslHsClientTest, AServerNamingAnotherHostOrNotTrustedIsRefused)
{
    ASSERT_NE(TrustCa(), 0u);
    ASSERT_NE(Listen(), nullptr);
    ASSERT_NE(Dial(SSL_TEST_PORT, SSL_KEY_NONE, "198.18.1.2"), nullptr);
    ExpectRefused("SSL(1) TRACE: Certificate does not name 198.18.1.2.\r\n");
    ASSERT_NE(Dial(SSL_TEST_PORT, SSL_KEY_NONE, "other.test"), nullptr);
    ExpectRefused("TRACE: Certificate does not name other.test.\r\n");
    EXPECT_EQ(sslGlobal_g.counters.alertsSent.badCertificate, 2u);
}

TEST_F(SslHsClientTest, AServerOfAnUntrustedCaIsRefused)
{
    ASSERT_NE(Listen(), nullptr);
    ASSERT_NE(Dial(SSL_TEST_PORT, SSL_KEY_NONE, "unit.test"), nullptr);
    Seconds(2);
    const std::string traces = Traces();
    EXPECT_TRUE(traces.find("TRACE: Certificate not trusted.\r\n") != std::string::npos ||
                traces.find("TRACE: Received a new untrusted certificate.\r\n") != std::string::npos)
        << traces;
    EXPECT_NE(traces.find("RX ALERT(2:42)"), std::string::npos) << traces;
    EXPECT_EQ(traces.find("Generate CKE"), std::string::npos) << traces;
}

TEST_F(SslHsClientTest, ClientAuthenticationWithAndWithoutACertificate)
{
    ASSERT_NE(TrustCa(), 0u);
    ASSERT_NE(Listen(SSL_TEST_PORT, SSL_TEST_KEY, SSL_ENABLE_CLIENT_AUTH), nullptr);
    Server().echo = true;
    // With its key (and the certificate of that key) the client answers
    // with both, and the server checks the CERTIFICATE VERIFY.
    ASSERT_NE(Dial(SSL_TEST_PORT, SSL_TEST_KEY, "unit.test"), nullptr);
    ExpectOpen();
    EXPECT_EQ(sslGlobal_g.counters.client.outCertVerify, 1u);
    EXPECT_EQ(sslGlobal_g.counters.server.inCertVerify, 1u);
    // Without one it sends an empty list and no CERTIFICATE VERIFY.
    ASSERT_NE(Dial(SSL_TEST_PORT, SSL_KEY_NONE, "unit.test"), nullptr);
    ExpectOpen();
    EXPECT_NE(Traces().find("Failed to find certificate, empty CERTIFICATE sent."), std::string::npos);
    EXPECT_EQ(sslGlobal_g.counters.client.outCertVerify, 1u);
    EXPECT_EQ(sslGlobal_g.counters.client.noCert, 1u);
}

}  // namespace

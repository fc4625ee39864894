// Whole server handshakes against the reference client (libcrypto): SSL 3.0
// and TLS 1.0, a hello with extensions, the SSL 2.0-compatible hello, data both ways under the
// derived keys, resumption of the cached session (and its refusal when the
// client no longer offers the session's suite), and a new handshake on an
// open connection, during which the server's data waits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ssl_unit.h"
#include "sslhs_ref_client.h"

namespace {

using ssl_ref::Bytes;

class SslHsFullTest : public sslUnitTest {
protected:
    void SetUp() override
    {
        sslUnitTest::SetUp();
        ASSERT_NE(Listen(), nullptr);
        Server().echo = true;
        Debug(SSL_DEBUG_TRACE | SSL_DEBUG_STATE);
    }

    // The records the server sent since the last take.
    std::vector<Bytes> Answer()
    {
        std::string stream = Read(Client());
        return Records(stream);
    }

    // A full handshake of the client on a new connection, then one line of
    // data echoed back; false (with the traces reported) when any step fails.
    void FullHandshake(ssl_ref::clientT &client, const Bytes &hello)
    {
        ASSERT_NE(DialPlain(), nullptr);
        Write(Client(), hello);
        ASSERT_TRUE(client.ServerFlight(Answer())) << Traces();
        Write(Client(), client.KeyExchange());
        ASSERT_TRUE(client.ServerFlight(Answer(), true)) << "server FINISHED\n" << Traces();
        Echo(client, "GET / HTTP/1.0\r\n\r\n");
    }

    void Echo(ssl_ref::clientT &client, const std::string &text)
    {
        Write(Client(), client.Record(ssl_ref::clientT::CT_DATA, Bytes(text.begin(), text.end())));
        const std::vector<Bytes> records = Answer();
        ASSERT_EQ(records.size(), 1u) << Traces();
        const Bytes plain = client.Unprotect(records[0]);
        EXPECT_EQ(std::string(plain.begin(), plain.end()), text) << Traces();
    }
};

TEST_F(SslHsFullTest, Tls10AndSsl30CompleteAndCarryData)
{
    for (const uint8_t minor : {1, 0}) {
        ssl_ref::clientT client(minor, sslTestKey().keyPem);
        FullHandshake(client, client.Hello());
        EXPECT_EQ(client.ServerVersion(), minor);
        EXPECT_EQ(client.Suite(), 0x000Au);
    }
    // A later client's extensions (renegotiation_info, server_name) are
    // ignored but hashed: both FINISHED still agree.
    ssl_ref::clientT later(1, sslTestKey().keyPem);
    FullHandshake(later,
                  later.Hello({0x00, 0x0A}, {}, {0x00, 0x13, 0xFF, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x0A,
                                                 0x00, 0x08, 0x00, 0x00, 0x05, 'u',  'n',  'i',  't',  '.'}));
    EXPECT_EQ(sslGlobal_g.counters.cache.sessionCreated, 3u);
    EXPECT_EQ(sslGlobal_g.counters.server.outFinished, 3u);
}

TEST_F(SslHsFullTest, Ssl2HelloLeadsToATls10Handshake)
{
    ssl_ref::clientT client(1, sslTestKey().keyPem);
    FullHandshake(client, client.Ssl2Hello());
    EXPECT_EQ(client.ServerVersion(), 1);
    EXPECT_EQ(sslGlobal_g.counters.server.inSSLv2ClientHello, 1u);
}

TEST_F(SslHsFullTest, CachedSessionResumesAndNeedsItsSuite)
{
    ssl_ref::clientT first(1, sslTestKey().keyPem);
    FullHandshake(first, first.Hello());
    const Bytes id = first.SessionId();
    // The first connection ends with the client's close_notify: its session stays.
    Write(Client(), first.Record(ssl_ref::clientT::CT_ALERT, {1, 0}));
    Run();

    ssl_ref::clientT second(1, sslTestKey().keyPem);
    second.Resume(first.Master());
    ASSERT_NE(DialPlain(), nullptr);
    Write(Client(), second.Hello({0x00, 0x09, 0x00, 0x0A}, id));
    std::vector<Bytes> flight = Answer();
    ASSERT_TRUE(second.ServerFlight(flight, true)) << Traces();
    EXPECT_EQ(second.SessionId(), id);
    for (const Bytes &record : flight)  // no CERTIFICATE in an abbreviated handshake
        EXPECT_FALSE(record[0] == 22 && record.size() > 5 && record[5] == 11);
    Write(Client(), second.ChangeCipherSpecAndFinished());
    Echo(second, "resumed");
    EXPECT_EQ(sslGlobal_g.counters.server.cacheHit, 1u);

    ssl_ref::clientT third(1, sslTestKey().keyPem);
    ASSERT_NE(DialPlain(), nullptr);
    Write(Client(), third.Hello({0x00, 0x09}, id));
    flight = Answer();
    ASSERT_EQ(flight.size(), 1u) << Traces();
    EXPECT_EQ(flight[0], (Bytes{21, 3, 1, 0, 2, 2, 40}));
    EXPECT_NE(Traces().find("Resumption attempted with a different cipher."), std::string::npos);
}

TEST_F(SslHsFullTest, ASecondHandshakeOnAnOpenConnectionHoldsDataUntilItsFinished)
{
    ssl_ref::clientT client(1, sslTestKey().keyPem);
    FullHandshake(client, client.Hello());
    const Bytes firstId = client.SessionId();

    // A new CLIENT HELLO under the old keys, and data the server echoes.
    const Bytes hello = client.Hello();
    Write(Client(), ssl_ref::cat({hello, client.Record(ssl_ref::clientT::CT_DATA, Bytes{'w', 'a', 'i', 't'})}));
    ASSERT_TRUE(client.ServerFlight(Answer())) << Traces();
    EXPECT_EQ(client.TakeData(), "") << "data went out before the new handshake's FINISHED";
    EXPECT_NE(client.SessionId(), firstId);
    client.Renegotiate();
    Write(Client(), client.KeyExchange());
    ASSERT_TRUE(client.ServerFlight(Answer(), true)) << Traces();
    EXPECT_EQ(client.TakeData(), "wait");
    Echo(client, "under the new keys");
}

}  // namespace

// The resumption cache behind a real server: a full handshake of our own
// client and server leaves its session in the cache, SHOW SSL SESSIONS
// lists it, and once CACHETIMEOUT=60 has run out on the played clock a
// CLIENT HELLO naming the id gets a full handshake with a new id.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "ssl_unit.h"
#include "sslmain.h"
#include "sys.h"
#include "tcp.h"
#include "tick_play.h"

namespace {

constexpr uint8_t HS_CLIENT_HELLO = 1;
constexpr uint8_t HS_SERVER_HELLO = 2;
constexpr uint8_t HS_CERTIFICATE = 11;
constexpr uint32_t TICK_MS = 100;

class sslCacheResumeTest : public sslUnitTest {
protected:
    // Seconds of the played clock, the ms-of-day tick moving with it.
    void Clock(uint32_t seconds)
    {
        testTicksPlay(seconds, &tick_, [this] {
            sysMsOfDay_g = (sysMsOfDay_g + TICK_MS) % SYS_MS_PER_DAY;
            Run();
        });
    }
    // A TLS 1.0 CLIENT HELLO offering 0x000A and naming the session id.
    static std::vector<uint8_t> HelloNaming(const uint8_t *id)
    {
        std::vector<uint8_t> body = {3, 1};
        body.insert(body.end(), 32, 0x5A);
        body.push_back(SSL_SESSION_ID_SIZE);
        body.insert(body.end(), id, id + SSL_SESSION_ID_SIZE);
        for (uint8_t byte : {0, 2, 0, 0x0A, 1, 0})
            body.push_back(byte);
        return Record(SSL_CT_HANDSHAKE, Handshake(HS_CLIENT_HELLO, body));
    }
    uint32_t tick_ = 0;
};

TEST_F(sslCacheResumeTest, AnExpiredSessionIsNoLongerResumed)
{
    ASSERT_NE(cmdDriverRun("SET SSL CACHETIMEOUT=60").text().find("Operation successful"), std::string::npos);
    ASSERT_EQ(TrustCa(), 1u);
    ASSERT_NE(Listen(), nullptr);
    ASSERT_NE(Dial(), nullptr);
    const sslConnT *server = Conn(Server());
    ASSERT_NE(server, nullptr) << Traces();
    ASSERT_NE(server->flags & SSL_FLAG_APP_DATA_OPEN, 0u) << Traces();
    uint8_t id[SSL_SESSION_ID_SIZE];
    std::memcpy(id, server->sessionId, sizeof id);
    const sslSessionT *session = sslSessionFind(id);
    ASSERT_NE(session, nullptr) << Traces();
    EXPECT_EQ(session->cipherSuite, server->cipherSuite);
    EXPECT_EQ(session->version, server->version);
    EXPECT_EQ(session->lifetime, 60u);
    const std::string listed = cmdDriverRun("SHOW SSL SESSIONS").text();
    EXPECT_NE(listed.find("TLSv1    RSA_3DES_SHA   "), std::string::npos) << listed;
    // A close with close_notify keeps the session.
    TCP_Close(Client().tcb);
    Clock(55);
    ASSERT_NE(sslSessionFind(id), nullptr) << Traces();
    Clock(6);
    EXPECT_EQ(sslSessionFind(id), nullptr);

    Debug(SSL_DEBUG_TRACE);
    ASSERT_NE(DialPlain(), nullptr);
    Write(Client(), HelloNaming(id));
    std::string stream = Read(Client());
    const std::vector<std::vector<uint8_t>> records = Records(stream);
    ASSERT_FALSE(records.empty()) << Traces();
    // The first flight: SERVER HELLO with a fresh id, then the certificate.
    std::vector<uint8_t> messages;
    for (const std::vector<uint8_t> &record : records)
        if (record[0] == SSL_CT_HANDSHAKE)
            messages.insert(messages.end(), record.begin() + 5, record.end());
    ASSERT_GT(messages.size(), 4u + 2 + 32 + 1 + 32);
    EXPECT_EQ(messages[0], HS_SERVER_HELLO);
    EXPECT_EQ(messages[4 + 2 + 32], SSL_SESSION_ID_SIZE);
    EXPECT_NE(std::memcmp(&messages[4 + 2 + 32 + 1], id, sizeof id), 0);
    const uint32_t helloLength = (uint32_t{messages[1]} << 16) | (uint32_t{messages[2]} << 8) | messages[3];
    ASSERT_GT(messages.size(), 4 + helloLength);
    EXPECT_EQ(messages[4 + helloLength], HS_CERTIFICATE);
    EXPECT_NE(Traces().find("Resumption failed - Session not found in cache."), std::string::npos);
}

}  // namespace

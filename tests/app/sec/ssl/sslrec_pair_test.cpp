// Our own SSL client and server over TCP on our own address, with the real
// engine and handshake: data both ways in many records, application data
// queued before the handshake ends, the close sequences and what they do
// to the session cache, and a server without a certificate.
#include <gtest/gtest.h>

#include <algorithm>

#include "enco.h"
#include "ssl_unit.h"
#include "tcp.h"

namespace {

class sslPairTest : public sslUnitTest {
protected:
    void SetUp() override
    {
        sslUnitTest::SetUp();
        ASSERT_EQ(TrustCa(), 1u);
    }

    // A server and a client with the handshake done.
    void Open(bool echo = true)
    {
        ASSERT_NE(Listen(), nullptr);
        Server().echo = echo;
        ASSERT_NE(Dial(), nullptr);
        ASSERT_NE(Conn(Client()), nullptr) << Traces();
        ASSERT_NE(Conn(Client())->flags & SSL_FLAG_APP_DATA_OPEN, 0u) << Traces();
    }

    static std::string Pattern(size_t length)
    {
        std::string text(length, '\0');
        for (size_t at = 0; at < length; ++at)
            text[at] = static_cast<char>('a' + at % 26);
        return text;
    }
};

TEST_F(sslPairTest, DataInManyRecordsComesBackWhole)
{
    Open();
    EXPECT_EQ(Conn(Client())->cipherSuite, SSL_RSA_WITH_3DES_EDE_CBC_SHA);
    EXPECT_EQ(Conn(Client())->version, SSL_VERSION_TLS1);
    const std::string data = Pattern(6000);
    Write(Client(), data);
    EXPECT_TRUE(Read(Client()) == data);
    EXPECT_TRUE(Server().received == data) << Server().received.size() << " bytes";
    // One record for each buffer of at most 1,400 bytes, both ways.
    EXPECT_GE(sslGlobal_g.counters.tcp.inAppData, 2u * 5);
    EXPECT_EQ(sslGlobal_g.counters.enco.decodeFail, 0u);
}

TEST_F(sslPairTest, StreamConnectionsWithSmallBuffersCarryData)
{
    // A 1,024-byte stream TCB: each record of its data, with the protection,
    // still fits its send queue.
    sslTcbBuffer_ = 1024;
    sslTcbFlags_ = 0;
    Open();
    const std::string data = Pattern(4000);
    Write(Client(), data);
    EXPECT_TRUE(Read(Client()) == data) << Client().received.size() << " bytes";
    EXPECT_EQ(sslGlobal_g.counters.tcp.outDataFail, 0u);
}

TEST_F(sslPairTest, StreamWritesSizedBySendSpaceArriveWhole)
{
    // The user writes what the send space reports, twice between passes,
    // and keeps nothing back for a short write.
    sslTcbFlags_ = 0;
    Open(false);
    const std::string data = Pattern(30000);
    const auto *bytes = reinterpret_cast<const uint8_t *>(data.data());
    size_t at = 0;
    for (int pass = 0; pass < 400 && at < data.size(); ++pass) {
        for (int write = 0; write < 2 && at < data.size(); ++write) {
            const uint32_t room =
                std::min<uint32_t>(TCP_SendSpaceGet(Client().tcb), static_cast<uint32_t>(data.size() - at));
            ASSERT_EQ(TCP_SendData(Client().tcb, bytes + at, room, 0), static_cast<int32_t>(room)) << "at " << at;
            at += room;
        }
        Run();
    }
    EXPECT_EQ(at, data.size());
    const std::string got = Read(Server());
    EXPECT_TRUE(got == data) << got.size() << " bytes";
    EXPECT_EQ(sslGlobal_g.counters.tcp.outDataFail, 0u);
}

TEST_F(sslPairTest, DataQueuedDuringTheHandshakeGoesOutAfterIt)
{
    // The user sends as soon as TCP is established, before SSL has begun.
    ASSERT_NE(Listen(), nullptr);
    const std::string early = "sent before the handshake";
    Client().sendOnEstablished = early;
    ASSERT_NE(Dial(), nullptr);
    EXPECT_EQ(Server().received, early);
    EXPECT_EQ(sslGlobal_g.counters.tcp.appDataNoConnection, 1u);
}

TEST_F(sslPairTest, RecordsWaitForTheChannelToComeUp)
{
    // A first connection leaves the server's certificate known to PKI, so
    // that the second one's client needs no wait for a verdict; after a
    // restart the engine hands out channel records that stay DOWN until
    // their attach completes. TCP runs the second connection's whole
    // exchange in clear before that: the connections hold what they receive
    // until their channels are up.
    Open();
    TCP_Abort(Client().tcb, 0);
    Run();
    encoModuleInit();
    encoWorkWord_g = encoWorkWord_g | ENCO_WORK_THREAD;
    Run();
    const uint32_t attached = sslGlobal_g.counters.enco.attached;
    ASSERT_NE(Dial(SSL_TEST_PORT, SSL_KEY_NONE, nullptr, false), nullptr);
    settle();
    EXPECT_EQ(sslGlobal_g.counters.enco.attached, attached);
    Run();
    ASSERT_NE(Conn(Client()), nullptr);
    EXPECT_NE(Conn(Client())->flags & SSL_FLAG_APP_DATA_OPEN, 0u);
    EXPECT_EQ(sslGlobal_g.counters.tcp.processEncoError, 0u);
}

TEST_F(sslPairTest, UserCloseSendsCloseNotifyAfterTheQueuedDataAndKeepsTheSession)
{
    const uint32_t sessions = sslSessionCount();
    Open(false);
    Server().closeOnPeerClose = true;
    const std::string data = Pattern(5000);
    ASSERT_EQ(TCP_SendData(Client().tcb, reinterpret_cast<const uint8_t *>(data.data()),
                           static_cast<uint32_t>(data.size()), 0),
              static_cast<int32_t>(data.size()));
    TCP_Close(Client().tcb);
    Run();
    EXPECT_TRUE(Server().received == data) << Server().received.size() << " bytes";
    EXPECT_EQ(sslGlobal_g.counters.alertsReceived.closeNotify, 1u);
    EXPECT_EQ(sslGlobal_g.counters.alertsSent.closeNotify, 1u);
    // The peer's close reached the server's user after all the data.
    const auto closeWait = std::find(Server().states.begin(), Server().states.end(), TCP_STATE_CLOSE_WAIT);
    ASSERT_NE(closeWait, Server().states.end());
    EXPECT_EQ(Server().receivedAtState[static_cast<size_t>(closeWait - Server().states.begin())], data.size());
    EXPECT_EQ(sslGlobal_g.counters.cache.sessionDestroy, 0u);
    EXPECT_EQ(sslSessionCount(), sessions + 1);
}

TEST_F(sslPairTest, ConnectionEndedWithoutCloseNotifyLosesItsSession)
{
    const uint32_t sessions = sslSessionCount();
    Open();
    ASSERT_EQ(sslSessionCount(), sessions + 1);
    Debug(SSL_DEBUG_TRACE);
    TCP_Abort(Client().tcb, 0);
    Run();
    EXPECT_EQ(sslSessionCount(), sessions);
    EXPECT_EQ(sslGlobal_g.counters.cache.sessionDestroy, 1u);
    EXPECT_NE(Traces().find("TRACE: Connection closed before CLOSE ALERT, session removed from cache.\r\n"),
              std::string::npos);
    EXPECT_EQ(Conn(Server()), nullptr);
}

TEST_F(sslPairTest, ServerWithoutCertificateClosesAndLogs)
{
    ASSERT_NE(Listen(SSL_TEST_PORT, SSL_TEST_KEY, 0, false), nullptr);
    Debug(SSL_DEBUG_TRACE);
    ASSERT_NE(Dial(), nullptr);
    EXPECT_NE(Traces().find("TRACE: Certificate required for server.\r\n"), std::string::npos);
    EXPECT_EQ(sslGlobal_g.counters.server.noCertLoaded, 1u);
    EXPECT_EQ(sslGlobal_g.counters.enco.getCertFail, 1u);
    bool logged = false;
    for (const logRecordedT &log : Logs())
        logged = logged || (log.module == SSL_MODULE_ID && log.subtype == 5 &&
                            log.text == "The server failed to load a certificate.");
    EXPECT_TRUE(logged);
    EXPECT_EQ(LastState(Client()), TCP_STATE_CLOSE_WAIT);
}

}  // namespace

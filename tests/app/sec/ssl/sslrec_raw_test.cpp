// The record layer of an SSL server against a raw peer (a plain TCP client
// that writes records byte by byte): cutting records out of TCP's segments,
// invalid records, alerts, application data before the peer's cipher, and
// the receive path through the engine. The engine's SSL process is stood in
// for by one that XORs record payloads with 0x5A (so the test can make the
// peer's "protected" records) and fails a payload whose first byte is 0xFF.
#include <gtest/gtest.h>

#include <cstring>

#include "encoint.h"
#include "mono.h"
#include "ssl_unit.h"
#include "sslrec_mask_process.h"
#include "tcp.h"

namespace {

constexpr uint8_t MASK_f = ssl_mask::SSL_MASK;
constexpr uint8_t FAIL_f = ssl_mask::SSL_MASK_FAIL;

std::vector<uint8_t> masked_f(const std::string &text)
{
    std::vector<uint8_t> out;
    for (char c : text)
        out.push_back(static_cast<uint8_t>(c ^ MASK_f));
    return out;
}

std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class sslRawTest : public sslUnitTest {
protected:
    void SetUp() override
    {
        sslUnitTest::SetUp();
        ASSERT_TRUE(encoProcessRegister(ENCO_PROCESS_SSL, &ssl_mask::OPS, 1));
        ASSERT_NE(Listen(), nullptr);
        ASSERT_NE(DialPlain(), nullptr);
        ASSERT_NE(Conn(Server()), nullptr);
    }

    // The peer's CHANGE CIPHER SPEC: from then on the server decodes.
    static std::vector<uint8_t> Ccs() { return Record(SSL_CT_CHANGE_CIPHER_SPEC, {1}); }
    static std::vector<uint8_t> Data(const std::string &text)
    {
        return Record(SSL_CT_APPLICATION_DATA, masked_f(text));
    }

    sslTcpCountersT &tcp() { return sslGlobal_g.counters.tcp; }
    sslAlertsReceivedCountersT &received() { return sslGlobal_g.counters.alertsReceived; }
};

TEST_F(sslRawTest, RecordsAreCutOutOfAnySegments)
{
    // Two records in one segment run one after the other; one record in
    // three segments waits until its last byte is there.
    const std::vector<uint8_t> warning = Record(SSL_CT_ALERT, {SSL_ALERT_WARNING, 200});
    Write(Client(), warning + warning);
    EXPECT_EQ(received().warning, 2u);
    Write(Client(), std::vector<uint8_t>(warning.begin(), warning.begin() + 3));
    Write(Client(), std::vector<uint8_t>(warning.begin() + 3, warning.begin() + 6));
    EXPECT_EQ(received().warning, 2u);
    Write(Client(), std::vector<uint8_t>(warning.begin() + 6, warning.end()));
    EXPECT_EQ(received().warning, 3u);
    EXPECT_EQ(received().unknownAlert, 3u);
    EXPECT_EQ(tcp().inRecord, 3u);
    ASSERT_NE(Conn(Server()), nullptr);
    // Every byte of the records went back to TCP's window.
    EXPECT_EQ(Server().tcb->rcvCount, 0u);
}

TEST_F(sslRawTest, InvalidFirstByteClosesWithoutAlert)
{
    struct caseT {
        const char *what;
        std::vector<uint8_t> bytes;
    };
    const caseT cases[] = {
        {"type 19", {19, 3, 1, 0, 1, 0}},
        {"type 24", {24, 3, 1, 0, 1, 0}},
        {"SSL 2.0 form with a body over 255 bytes", {0x81, 0x10, 1, 3, 1}},
        {"zero", {0, 0, 0, 0, 0}},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        Debug(SSL_DEBUG_TRACE);
        const uint32_t invalid = tcp().processDataInvalid;
        Write(Client(), c.bytes);
        EXPECT_EQ(tcp().processDataInvalid, invalid + 1);
        EXPECT_NE(Traces().find("TRACE:  Received record with invalid content type - (" +
                                std::to_string(c.bytes[0]) + ")."),
                  std::string::npos);
        EXPECT_EQ(Read(Client()), "") << "no alert";
        EXPECT_EQ(LastState(Client()), TCP_STATE_CLOSE_WAIT);
        // The next case on a new connection.
        TCP_Abort(Client().tcb, 0);
        Run();
        Client() = {};
        Server() = {};
        ASSERT_NE(DialPlain(), nullptr);
    }
}

TEST_F(sslRawTest, ApplicationDataBeforeChangeCipherSpecIsUnexpected)
{
    Write(Client(), Data("too early"));
    EXPECT_EQ(Read(Client()), std::string("\x15\x03\x01\x00\x02\x02\x0a", 7));
    EXPECT_EQ(Server().received, "");
    EXPECT_EQ(sslGlobal_g.counters.alertsSent.unexpectedMessage, 1u);
    EXPECT_EQ(LastState(Client()), TCP_STATE_CLOSE_WAIT);
    const std::vector<logRecordedT> logs = Logs();
    ASSERT_FALSE(logs.empty());
    EXPECT_EQ(logs.back().module, SSL_MODULE_ID);
    EXPECT_EQ(logs.back().subtype, 1u);
}

TEST_F(sslRawTest, FatalAlertClosesAtOnce)
{
    Debug(SSL_DEBUG_TRACE);
    Write(Client(), Record(SSL_CT_ALERT, {SSL_ALERT_FATAL, SSL_ALERT_HANDSHAKE_FAILURE}));
    EXPECT_NE(Traces().find("TRACE: RX ALERT(2:40) - HANDSHAKE_FAILURE\r\n"), std::string::npos);
    EXPECT_EQ(received().fatal, 1u);
    EXPECT_EQ(received().handshakeFailure, 1u);
    EXPECT_EQ(Read(Client()), "") << "no alert back";
    EXPECT_EQ(LastState(Client()), TCP_STATE_CLOSE_WAIT);
}

TEST_F(sslRawTest, ProtectedRecordsReachTheUserAndReopenTheWindow)
{
    Write(Client(), Ccs() + Data("first ") + Record(SSL_CT_APPLICATION_DATA, {}) + Data("second"));
    EXPECT_NE(Conn(Server())->flags & SSL_FLAG_READ_CIPHER_ON, 0u);
    EXPECT_EQ(Read(Server()), "first second");
    EXPECT_EQ(sslGlobal_g.counters.enco.decoded, 3u);
    EXPECT_EQ(Server().tcb->rcvCount, 0u) << "the raw bytes of every record went back to the window";
}

TEST_F(sslRawTest, BadRecordGetsBadRecordMac)
{
    Write(Client(), Ccs() + Record(SSL_CT_APPLICATION_DATA, {FAIL_f, 1, 2, 3}));
    EXPECT_EQ(Read(Client()), std::string("\x15\x03\x01\x00\x02\x02\x14", 7));
    EXPECT_EQ(sslGlobal_g.counters.enco.decodeFail, 1u);
    EXPECT_EQ(sslGlobal_g.counters.alertsSent.decryptionFailed, 1u);
    EXPECT_EQ(Server().received, "");
    EXPECT_EQ(LastState(Client()), TCP_STATE_CLOSE_WAIT);
}

TEST_F(sslRawTest, PeerFinReachesTheUserAfterTheLastData)
{
    // The FIN arrives while the record is still out at the engine, on a
    // connection whose handshake is done.
    Conn(Server())->flags |= SSL_FLAG_APP_DATA_OPEN;
    const std::vector<uint8_t> bytes = Ccs() + Data("last words");
    ASSERT_EQ(TCP_SendData(Client().tcb, bytes.data(), static_cast<uint32_t>(bytes.size()), 0),
              static_cast<int32_t>(bytes.size()));
    TCP_Close(Client().tcb);
    Run();
    EXPECT_EQ(Server().received, "last words");
    ASSERT_EQ(LastState(Server()), TCP_STATE_CLOSE_WAIT);
    EXPECT_EQ(Server().receivedAtState.back(), std::string("last words").size());
}

TEST_F(sslRawTest, PeerFinAfterAnUnfinishedRecordStillReachesTheUser)
{
    Conn(Server())->flags |= SSL_FLAG_APP_DATA_OPEN;
    const std::vector<uint8_t> record = Data("never finished");
    const std::vector<uint8_t> bytes = Ccs() + Data("done") + std::vector<uint8_t>(record.begin(), record.begin() + 8);
    ASSERT_EQ(TCP_SendData(Client().tcb, bytes.data(), static_cast<uint32_t>(bytes.size()), 0),
              static_cast<int32_t>(bytes.size()));
    TCP_Close(Client().tcb);
    Run();
    EXPECT_EQ(Server().received, "done");
    EXPECT_EQ(LastState(Server()), TCP_STATE_CLOSE_WAIT);
}

TEST_F(sslRawTest, RecordLongerThanTheWindowWaits)
{
    std::vector<uint8_t> bytes = {SSL_CT_APPLICATION_DATA, 3, 1, 0xFF, 0xFF};
    bytes.resize(2000, 0x41);
    Write(Client(), bytes);
    EXPECT_GT(tcp().processNeedMoreData, 0u);
    EXPECT_EQ(tcp().inRecord, 0u);
    EXPECT_NE(Conn(Server()), nullptr);
    EXPECT_EQ(LastState(Client()), TCP_STATE_ESTABLISHED);
}

TEST_F(sslRawTest, RecordsWaitForRoomInTcp)
{
    // The peer does not read: its window closes, the server's send queue
    // fills, and the records it cannot take wait for the peer's reading.
    Client().read = false;
    sslConnT *conn = Conn(Server());
    constexpr uint32_t RECORDS = 6;
    constexpr uint32_t PAYLOAD = 1400;
    for (uint32_t n = 0; n < RECORDS; ++n) {
        encoPacketT *buffer = sslBufferGet(SSL_PRIORITY_MESSAGE);
        std::memset(buffer->data, static_cast<int>('A' + n), PAYLOAD);
        buffer->length = PAYLOAD;
        buffer->totalLength = PAYLOAD;
        sslRecordSend(conn, buffer, SSL_CT_HANDSHAKE);
        Run();
    }
    EXPECT_EQ(tcp().outDataFail, 0u);
    std::string stream;
    uint8_t bytes[4096];
    for (int pass = 0; pass < 200 && stream.size() < RECORDS * (PAYLOAD + SSL_RECORD_HEADER_SIZE); ++pass) {
        uint32_t urgent = 0;
        for (int32_t n; (n = TCP_ReceiveData(Client().tcb, bytes, sizeof bytes, &urgent)) > 0;)
            stream.append(reinterpret_cast<const char *>(bytes), static_cast<size_t>(n));
        Run();
    }
    const std::vector<std::vector<uint8_t>> records = Records(stream);
    ASSERT_EQ(records.size(), RECORDS);
    for (uint32_t n = 0; n < RECORDS; ++n)
        EXPECT_EQ(records[n][SSL_RECORD_HEADER_SIZE], 'A' + n) << "in order";
}

TEST_F(sslRawTest, ConnectionsGiveEveryBufferBack)
{
    // The segments of each connection's opening, its records, its record
    // and channel, and the listener's key and certificate.
    Write(Client(), Ccs() + Data("some data") + Record(SSL_CT_ALERT, {SSL_ALERT_WARNING, 200}));
    TCP_Abort(Client().tcb, 0);
    Run();
    Client() = {};
    ASSERT_NE(DialPlain(), nullptr);
    TCP_Abort(Client().tcb, 0);
    Run();
    TCP_CloseListener(SSL_TEST_PORT);
    Run();
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeAtStart_);
}

class sslNoEngineTest : public sslUnitTest {};

TEST_F(sslNoEngineTest, ConnectionWithoutAnEngineChannelIsClosed)
{
    // The engine has no SSL process to give the connection a channel.
    ASSERT_TRUE(encoProcessRegister(ENCO_PROCESS_SSL, &ssl_mask::OPS, 0));
    ASSERT_NE(Listen(), nullptr);
    Debug(SSL_DEBUG_TRACE);
    ASSERT_NE(DialPlain(), nullptr);
    EXPECT_NE(Traces().find("TRACE: No ENCO resources.\r\n"), std::string::npos);
    EXPECT_EQ(sslGlobal_g.counters.enco.attachFail, 1u);
    EXPECT_EQ(sslGlobal_g.counters.tcp.startFailed, 1u);
    bool logged = false;
    for (const logRecordedT &log : Logs())
        logged = logged || (log.module == SSL_MODULE_ID && log.subtype == 3 &&
                            log.text == "Failed to establish resources for encryption/decryption.");
    EXPECT_TRUE(logged);
    EXPECT_EQ(LastState(Client()), TCP_STATE_CLOSE_WAIT);
    TCP_Abort(Client().tcb, 0);
    TCP_CloseListener(SSL_TEST_PORT);
    Run();
    // The record went back (the log keeps its entry in a buffer of its own,
    // so the pool is no measure here).
    EXPECT_EQ(utlFreeListInUseGet(&sslGlobal_g.connFree), 0u);
}

}  // namespace

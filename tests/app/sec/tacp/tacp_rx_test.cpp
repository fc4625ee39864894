// Sessions and received packets over the router's TCP: the queued START
// going out when the connection comes up, the stream cut into packets by
// their length fields, the checks that drop a packet, and the connections
// sessions share or give back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ip.h"
#include "ipgip.h"
#include "tacp_core_fixture.h"
#include "utl_wire.h"

namespace {

using bytesT = std::vector<uint8_t>;

bytesT join_f(bytesT a, const bytesT &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

class tacpRxTest : public tacpCoreTest {
protected:
    void SetUp() override
    {
        tacpCoreTest::SetUp();
        tacpDebugFlags_g = TACP_DEBUG_DECODE | TACP_DEBUG_ERROR;
    }

    // An entry whose session is up and whose START went out: the reply
    // must carry 2.
    tacpSessionT *Started(tacpUserT *entry, bool establish = true)
    {
        tacpSessionT *session = Open(entry);
        EXPECT_NE(session, nullptr);
        if (session == nullptr)
            return nullptr;
        tacpPacketAppend(&entry->txChain, tacpCreateAuthenStartPkt(entry));
        session->state = TACP_SESSION_START_QUEUED;
        if (establish)
            Establish();
        else
            tacpTcpSendDataAttempt(entry, session->connection);
        settle();
        sent();
        utlTimerStart(&session->timer);
        Debug();
        return session;
    }
};

TEST_F(tacpRxTest, QueuedStartGoesOutWhenTheConnectionIsEstablished)
{
    tacpUserT *entry = Entry("alice");
    tacpSessionT *session = Open(entry);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(server_->sessionCount, 1);
    tacpPacketAppend(&entry->txChain, tacpCreateAuthenStartPkt(entry));
    session->state = TACP_SESSION_START_QUEUED;
    const auto out = Establish();
    bytesT data;
    for (const tcpTestSegT &seg : out)
        data.insert(data.end(), seg.data.begin(), seg.data.end());
    ASSERT_EQ(data.size(), TACP_HEADER_SIZE + 8 + 5 + 6);
    EXPECT_EQ(UtlWireGetU32(data.data() + 4), session->sessionId);
    const bytesT body = tacpTestCrypt(data.data(), TACP_TEST_KEY, bytesT(data.begin() + TACP_HEADER_SIZE, data.end()));
    EXPECT_EQ(std::string(body.begin() + 8, body.end()), "alicetty000");
    EXPECT_EQ(session->state, TACP_SESSION_START_SENT);
    EXPECT_EQ(entry->txChain, nullptr);
}

TEST_F(tacpRxTest, ReplySplitOverTwoReadsIsHandledOnceWhenWhole)
{
    tacpUserT *entry = Entry("alice");
    tacpSessionT *session = Started(entry);
    ASSERT_NE(session, nullptr);
    const bytesT reply = Packet(entry, TACP_TYPE_AUTHEN, 2, Reply(TACP_AUTHEN_GETDATA, "Data: "));
    PeerSend(bytesT(reply.begin(), reply.begin() + 7));  // inside the header
    EXPECT_EQ(Count(Debug(), "Authentication("), 0u);
    EXPECT_TRUE(utlTimerIsRunning(&session->timer));
    EXPECT_EQ(entry->authenStatus, 0);
    PeerSend(bytesT(reply.begin() + 7, reply.end()));
    const std::string debug = Debug();
    EXPECT_EQ(Count(debug, "\r\n  Authentication(2): alice"), 1u) << debug;
    EXPECT_EQ(Count(debug, "data error"), 0u) << debug;
    EXPECT_EQ(entry->authenStatus, TACP_AUTHEN_GETDATA);
    EXPECT_FALSE(utlTimerIsRunning(&session->timer));
}

TEST_F(tacpRxTest, TwoRepliesInOneReadReachTheirSessionsOnOneConnection)
{
    server_->singleConnection = 1;
    tacpUserT *alice = Entry("alice");
    tacpUserT *bob = Entry("bob");
    tacpSessionT *first = Started(alice);
    ASSERT_NE(first, nullptr);
    tacpSessionT *second = Started(bob, false);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->connection, first->connection);
    const bytesT both = join_f(Packet(alice, TACP_TYPE_AUTHEN, 2, Reply(TACP_AUTHEN_GETDATA, "Data: ")),
                               Packet(bob, TACP_TYPE_AUTHEN, 2, Reply(TACP_AUTHEN_GETDATA, "More: ")));
    PeerSend(both);
    const std::string debug = Debug();
    EXPECT_EQ(Count(debug, "\r\n  Authentication(2): alice"), 1u) << debug;
    EXPECT_EQ(Count(debug, "\r\n  Authentication(2): bob"), 1u) << debug;
    EXPECT_EQ(Count(debug, "data error"), 0u) << debug;
    EXPECT_EQ(alice->authenStatus, TACP_AUTHEN_GETDATA);
    EXPECT_EQ(bob->authenStatus, TACP_AUTHEN_GETDATA);
}

TEST_F(tacpRxTest, LengthAboveTheBufferClosesTheConnectionsSessions)
{
    tacpUserT *entry = Entry("alice");
    tacpSessionT *session = Started(entry);
    ASSERT_NE(session, nullptr);
    bytesT header = Packet(entry, TACP_TYPE_AUTHEN, 2, {});
    UtlWirePutU32(header.data() + 8, TACP_PACKET_MAX - TACP_HEADER_SIZE + 1);
    tcpTcbT *connection = session->connection;
    tcpTestSegT seg = tcpTestPeerSeg(peerNext_, ourNext_, TCP_ACK | TCP_PSH);
    seg.sourcePort = TACP_PORT_DEFAULT;
    seg.destinationPort = clientPort_;
    seg.data = header;
    send(seg);
    const std::string debug = Debug();
    EXPECT_NE(debug.find("longer than 2048 bytes"), std::string::npos) << debug;
    EXPECT_EQ(Count(debug, "Authentication("), 0u);
    EXPECT_EQ(server_->sessionCount, 0);
    bool fin = false;
    for (const tcpTestSegT &out : sent())
        fin = fin || (out.flags & TCP_FIN) != 0;
    EXPECT_TRUE(fin);
    EXPECT_EQ(connection->userData, nullptr);
}

TEST_F(tacpRxTest, WrongSequenceNumbersAreDroppedForReplyAndResponse)
{
    tacpUserT *entry = Entry("alice");
    tacpSessionT *session = Started(entry);
    ASSERT_NE(session, nullptr);
    struct caseT {
        uint8_t type;
        uint8_t seq;
    };
    // Odd, or even but not the one expected.
    const caseT cases[] = {{TACP_TYPE_AUTHEN, 3}, {TACP_TYPE_AUTHEN, 4}, {TACP_TYPE_AUTHOR, 1},
                           {TACP_TYPE_AUTHOR, 3}, {TACP_TYPE_AUTHOR, 4}, {TACP_TYPE_AUTHOR, 0}};
    for (const caseT &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type) * 100 + c.seq);
        PeerSend(Packet(entry, c.type, c.seq, {TACP_AUTHOR_PASS_ADD, 0, 0, 0, 0, 0}));
        const std::string debug = Debug();
        EXPECT_EQ(Count(debug, "\r\ndata error: seqNo = " + std::to_string(c.seq) + " user.seqNo = 2"), 1u) << debug;
        EXPECT_EQ(tacpSessionFind(server_, session->sessionId), session);
    }
    // The right number passes (a status the login logic takes for nothing).
    PeerSend(Packet(entry, TACP_TYPE_AUTHOR, 2, {0x55, 0, 0, 0, 0, 0}));
    const std::string debug = Debug();
    EXPECT_EQ(Count(debug, "\r\n  Authorization(2): alice"), 1u) << debug;
    EXPECT_EQ(Count(debug, "data error"), 0u) << debug;
}

TEST_F(tacpRxTest, HeaderChecksDropThePacketAndMarkTheSession)
{
    tacpUserT *entry = Entry("alice");
    tacpSessionT *session = Started(entry);
    ASSERT_NE(session, nullptr);
    struct caseT {
        const char *what;
        bytesT packet;
        const char *error;
    };
    bytesT badVersion = Packet(entry, TACP_TYPE_AUTHEN, 2, Reply(TACP_AUTHEN_PASS));
    badVersion[0] = 0xC2;
    // A server that sends its body in the clear, flag set: never taken.
    bytesT clear = Packet(entry, TACP_TYPE_AUTHEN, 2, Reply(TACP_AUTHEN_PASS), TACP_FLAG_UNENCRYPTED, "");
    const caseT cases[] = {
        {"version", badVersion, "\r\ndata error: version=0xc2 "},
        {"unencrypted", clear, "\r\ndata error: unencrypted body refused"},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        session->state = TACP_SESSION_START_SENT;
        PeerSend(c.packet);
        const std::string debug = Debug();
        EXPECT_NE(debug.find(c.error), std::string::npos) << debug;
        EXPECT_EQ(Count(debug, "Authentication("), 0u) << debug;
        EXPECT_EQ(session->state, TACP_SESSION_BAD_PACKET);
    }
    // A buffer shorter than its length field says (a caller's chain).
    tacpPacketT *packet = tacpPacketGet();
    const bytesT whole = Packet(entry, TACP_TYPE_AUTHEN, 2, Reply(TACP_AUTHEN_PASS));
    std::memcpy(packet->data, whole.data(), whole.size());
    packet->length = static_cast<uint32_t>(whole.size()) - 1;
    entry->rxBuffer = packet;
    tacpRxDataProcess(server_, session, entry);
    const std::string debug = Debug();
    EXPECT_NE(debug.find("\r\ndata error: bufDataLength=17 headPtr->datalength=6"), std::string::npos) << debug;
    EXPECT_EQ(entry->rxBuffer, nullptr);
}

TEST_F(tacpRxTest, SingleConnectionClosesWithTheLastSessionOnIt)
{
    server_->singleConnection = 1;
    tacpUserT *alice = Entry("alice");
    tacpUserT *bob = Entry("bob");
    const uint32_t before = used();
    tacpSessionT *first = Started(alice);
    ASSERT_NE(first, nullptr);
    tacpSessionT *second = Open(bob);
    ASSERT_NE(second, nullptr);
    tcpTcbT *connection = first->connection;
    EXPECT_EQ(second->connection, connection);
    EXPECT_EQ(used(), before + 1);
    tacpSessionClose(server_, first);
    settle();
    for (const tcpTestSegT &out : sent())
        EXPECT_EQ(out.flags & TCP_FIN, 0);
    EXPECT_EQ(connection->tcpConnState, TCP_STATE_ESTABLISHED);
    tacpSessionClose(server_, second);
    settle();
    EXPECT_EQ(server_->sessionCount, 0);
    EXPECT_NE(connection->tcpConnState, TCP_STATE_ESTABLISHED);
}

TEST_F(tacpRxTest, SessionClosedBeforeTheConnectionCameUpGivesItBack)
{
    const uint32_t before = used();
    tacpSessionT *session = Open(Entry("alice"));
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(used(), before + 1);
    tacpSessionClose(server_, session);
    EXPECT_EQ(used(), before);
    EXPECT_EQ(server_->sessionCount, 0);
}

TEST_F(tacpRxTest, ConnectionResetEndsItsSessionsAsTimeOutsUntilThePasswordWasSent)
{
    struct caseT {
        uint8_t state;
        uint8_t status;  // the server's after the reset: 2 when handled as a time-out
    };
    const caseT cases[] = {{TACP_SESSION_START_SENT, 2}, {TACP_SESSION_PASSWORD_SENT, 0}};
    for (const caseT &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        server_->status = 0;
        tacpSessionT *session = Started(Entry("alice"));
        ASSERT_NE(session, nullptr);
        session->state = c.state;
        tcpTestSegT reset = tcpTestPeerSeg(peerNext_, ourNext_, TCP_RST | TCP_ACK);
        reset.sourcePort = TACP_PORT_DEFAULT;
        reset.destinationPort = clientPort_;
        send(reset);
        EXPECT_EQ(server_->sessionCount, 0);
        EXPECT_EQ(server_->status, c.status);
    }
}

TEST_F(tacpRxTest, SingleConnectionTheServerClosesTakesNoNewSession)
{
    server_->singleConnection = 1;
    tacpSessionT *first = Started(Entry("alice"));
    ASSERT_NE(first, nullptr);
    // The server ends its side (one session per connection to it).
    tcpTestSegT fin = tcpTestPeerSeg(peerNext_, ourNext_, TCP_FIN | TCP_ACK);
    fin.sourcePort = TACP_PORT_DEFAULT;
    fin.destinationPort = clientPort_;
    send(fin);
    ++peerNext_;
    sent();
    tacpSessionT *second = Open(Entry("bob"));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->connection, first->connection);
    settle();
    const auto out = sent();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back().flags, TCP_SYN);
}

TEST_F(tacpRxTest, ServersLocalInterfaceIsTheSourceWhileItExists)
{
    constexpr uint32_t SECOND_f = 0xC6120102;  // 198.18.1.2 on local2
    ipIntConfigT config = ipIntConfigDefault(IP_IF_ID_LOCAL, 2);
    config.address = SECOND_f;
    config.mask = 0xFFFFFFFF;
    ipLogIntT *local2 = nullptr;
    ipLogIntAdd(&config, IP_INT_ORIGIN_CONFIG, &local2);  // as the fixture's local1
    ASSERT_NE(local2, nullptr);
    ASSERT_EQ(ipLocalIntExists(2), 1u);
    struct caseT {
        uint32_t localInterface;
        uint32_t source;
    };
    // Local interface 5 does not exist: IP chooses.
    const caseT cases[] = {{2, SECOND_f}, {5, TCP_TEST_OWN}, {TACP_LOCAL_INTERFACE_NONE, TCP_TEST_OWN}};
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.localInterface);
        server_->localInterface = c.localInterface;
        tacpSessionT *session = Open(Entry("alice"));
        ASSERT_NE(session, nullptr);
        settle();
        const auto out = sent();
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].source, c.source);
        tacpSessionClose(server_, session);
    }
    ipLogIntFree(local2);
}

TEST_F(tacpRxTest, PacketWaitsWholeForRoomInTcpsSendRing)
{
    tacpUserT *entry = Entry("alice");
    tacpSessionT *session = Open(entry);
    ASSERT_NE(session, nullptr);
    Establish();
    // Unacknowledged bytes leave less room than the START needs.
    const std::vector<uint8_t> filler(TCP_STREAM_BUFFER_MAX - 20, 'x');
    ASSERT_EQ(TCP_SendData(session->connection, filler.data(), static_cast<uint32_t>(filler.size()), 0),
              static_cast<int32_t>(filler.size()));
    settle();
    uint32_t sentBytes = 0;
    for (const tcpTestSegT &seg : sent())
        sentBytes += static_cast<uint32_t>(seg.data.size());
    ASSERT_EQ(sentBytes, filler.size());
    tacpPacketAppend(&entry->txChain, tacpCreateAuthenStartPkt(entry));
    const uint32_t length = entry->txChain->length;
    EXPECT_EQ(tacpTcpSendDataAttempt(entry, session->connection), 0u);
    EXPECT_NE(Debug().find("\r\ntacpTcpSendDataAttempt: TCP_Write_Data failed"), std::string::npos);
    ASSERT_NE(entry->txChain, nullptr);
    settle();
    EXPECT_TRUE(sent().empty());
    // The peer takes the filler: TCP offers the room and the START goes whole.
    ourNext_ += sentBytes;
    tcpTestSegT ack = tcpTestPeerSeg(peerNext_, ourNext_, TCP_ACK);
    ack.sourcePort = TACP_PORT_DEFAULT;
    ack.destinationPort = clientPort_;
    send(ack);
    std::vector<uint8_t> data;
    for (const tcpTestSegT &seg : sent())
        data.insert(data.end(), seg.data.begin(), seg.data.end());
    EXPECT_EQ(data.size(), length);
    EXPECT_EQ(entry->txChain, nullptr);
}

TEST_F(tacpRxTest, PacketForASessionOfAnotherConnectionIsDropped)
{
    tacpUserT *alice = Entry("alice");
    ASSERT_NE(Started(alice), nullptr);
    tacpUserT *bob = Entry("bob");
    tacpSessionT *other = Open(bob);  // its own connection, still opening
    ASSERT_NE(other, nullptr);
    bob->seqNo = 2;
    PeerSend(Packet(bob, TACP_TYPE_AUTHEN, 2, Reply(TACP_AUTHEN_GETDATA)));
    const std::string debug = Debug();
    EXPECT_NE(debug.find("\r\nNot sessionPtr found, drop pkt"), std::string::npos) << debug;
    EXPECT_EQ(bob->authenStatus, 0);
}

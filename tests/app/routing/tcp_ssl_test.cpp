// The SSL bridge with a recording double of the SSL layer: enabling and its
// inheritance, plaintext queued in 1400-byte buffers, the send space a stream
// user sizes its writes by, decrypted data read with proportional window
// release, the close hand-shake, the peer's FIN reported by SSL, and the
// shared context outliving its listener.
#include "tcp_peer.h"

#include <algorithm>
#include <string>

#include "ipgpktinfo.h"
#include "ssltcp.h"

namespace {

struct sslDoubleT {
    std::vector<std::string> calls;
    uint32_t sendReady = 0;
    void *context = nullptr;
};
sslDoubleT *double_f = nullptr;

void *contextGet_f(uint32_t id)
{
    return id == 1 ? double_f->context : nullptr;
}
void connected_f(tcpTcbT *, uint32_t role)
{
    double_f->calls.push_back(role == 0 ? "connected client" : "connected server");
}
void dataReceived_f(tcpTcbT *tcb)
{
    double_f->calls.push_back("data");
    uint32_t length = 0;
    if (switchPktT *raw = TCP_SslRawTake(tcb, &length))
        monoAppBufferChainFree(raw);
}
void sendReady_f(tcpTcbT *)
{
    ++double_f->sendReady;
}
void finReceived_f(tcpTcbT *)
{
    double_f->calls.push_back("fin");
}
void closeRequest_f(tcpTcbT *)
{
    double_f->calls.push_back("close request");
}
void closed_f(tcpTcbT *)
{
    double_f->calls.push_back("closed");
}
constexpr sslTcpOpsT OPS_f = {contextGet_f, connected_f, dataReceived_f, sendReady_f,
                              finReceived_f, closeRequest_f, closed_f};

class tcpSslTest : public tcpTest {
protected:
    void SetUp() override
    {
        tcpTest::SetUp();
        double_f = &ssl_;
        ssl_.context = monoAppBufferGet();
        sslTcpOpsSet(&OPS_f);
    }
    void TearDown() override
    {
        tcpTest::TearDown();
        if (ssl_.context != nullptr && contextHeld())
            monoAppBufferFree(ssl_.context);
        double_f = nullptr;
    }
    // The context buffer is still taken from the pool.
    bool contextHeld() const
    {
        monoAppBufferHeaderT header{};
        return monoAppBufferHeaderGet(ssl_.context, &header) && header.state == MONO_APP_BUFFER_STATE_IN_USE;
    }
    tcpTcbT *sslConnection(uint32_t *next, uint32_t flags = TCP_FLAG_PACKET)
    {
        tcpTcbT *listener = listen(7, 5840, flags);
        if (listener == nullptr || TCP_SslEnable(listener, 1, 9) != 1)
            return nullptr;
        return accepted(next);
    }
    sslDoubleT ssl_;
};

TEST_F(tcpSslTest, ListenerPassesSslToItsConnections)
{
    uint32_t next = 0;
    tcpTcbT *tcb = sslConnection(&next);
    ASSERT_NE(tcb, nullptr);
    EXPECT_EQ(tcb->sslEnabled, 1u);
    EXPECT_EQ(tcb->sslParam, 9u);
    EXPECT_EQ(tcb->rcvBufSize, 17520u);
    EXPECT_EQ(tcb->sslRxLimit, 17520u);
    EXPECT_EQ(tcb->sslPlainLimit, 5840u);
    EXPECT_EQ(TCP_SslContextGet(tcb), ssl_.context);
    ASSERT_FALSE(ssl_.calls.empty());
    EXPECT_EQ(ssl_.calls.back(), "connected server");
    EXPECT_EQ(user_.readyCalls, 1u);

    tcpTcbT *plain = listen(8);
    EXPECT_EQ(TCP_SslEnable(plain, 2, 0), -1);
    EXPECT_EQ(plain->sslEnabled, 0u);
}

TEST_F(tcpSslTest, PlaintextIsQueuedIn1400ByteBuffers)
{
    uint32_t next = 0;
    tcpTcbT *tcb = sslConnection(&next);
    ASSERT_NE(tcb, nullptr);
    tcb->sslPlainLimit = 8192;
    const std::vector<uint8_t> data(3000, 'p');
    EXPECT_EQ(TCP_SendData(tcb, data.data(), 0, 0), 0);
    EXPECT_EQ(TCP_SendData(tcb, data.data(), 3000, 0), 3000);
    EXPECT_EQ(ssl_.sendReady, 3u);
    std::vector<uint32_t> sizes;
    for (const switchPktT *buffer = tcb->sslPlainQueue.head; buffer != nullptr; buffer = buffer->next)
        sizes.push_back(buffer->length);
    EXPECT_EQ(sizes, (std::vector<uint32_t>{1400, 1400, 200}));
    EXPECT_EQ(TCP_SendData(tcb, data.data(), 100, 0), 100);
    EXPECT_EQ(tcb->sslPlainQueue.tail->length, 300u);
    EXPECT_EQ(tcb->sslPlainCount, 3100u);
    EXPECT_TRUE(sent().empty());  // nothing leaves until SSL sends records

    switchPktT *first = nullptr;
    ASSERT_EQ(TCP_SslPlaintextNext(tcb, &first), 0u);
    EXPECT_EQ(first->length, 1400u);
    EXPECT_EQ(tcb->sslPlainCount, 1700u);
    EXPECT_EQ(TCP_SslRecordsSend(tcb, first), 1400);
    settle();
    const auto out = sent();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0].data.size(), 1400u);
}

// A stream user that writes what the send space reports and drops nothing:
// on an SSL connection that is the plaintext queue's room, so each write is
// taken whole while SSL takes the plaintext one buffer at a time, and
// records held in the raw queue do not narrow it.
TEST_F(tcpSslTest, WritesSizedBySendSpaceAreTakenWhole)
{
    uint32_t next = 0;
    tcpTcbT *tcb = sslConnection(&next, 0);
    ASSERT_NE(tcb, nullptr);
    std::string source(20000, '\0');
    for (size_t at = 0; at < source.size(); ++at)
        source[at] = static_cast<char>('a' + at % 26);
    const auto *bytes = reinterpret_cast<const uint8_t *>(source.data());
    std::string delivered;
    size_t at = 0;
    for (int round = 0; round < 100 && delivered.size() < source.size(); ++round) {
        const uint32_t room = std::min<uint32_t>(TCP_SendSpaceGet(tcb), static_cast<uint32_t>(source.size() - at));
        ASSERT_EQ(TCP_SendData(tcb, bytes + at, room, 0), static_cast<int32_t>(room)) << "at " << at;
        at += room;
        switchPktT *buffer = nullptr;
        if (TCP_SslPlaintextNext(tcb, &buffer) == 0) {
            delivered.append(reinterpret_cast<const char *>(buffer->data), buffer->length);
            monoAppBufferChainFree(buffer);
        }
    }
    EXPECT_TRUE(delivered == source) << delivered.size() << " of " << source.size() << " bytes";

    switchPktT *record = ipPktNew(64);
    record->length = 1000;
    record->totalLength = 1000;
    ASSERT_EQ(TCP_SslRecordsSend(tcb, record), 1000);
    ASSERT_GT(tcb->sendCount, 0u);
    EXPECT_EQ(TCP_SendSpaceGet(tcb), tcb->sslPlainLimit);
    const std::vector<uint8_t> more(100, 'm');
    EXPECT_EQ(TCP_SendData(tcb, more.data(), 100, 0), 100);
    EXPECT_EQ(TCP_SendSpaceGet(tcb), tcb->sslPlainLimit - 100);
}

TEST_F(tcpSslTest, ReadsReleaseRawBytesInProportion)
{
    uint32_t next = 0;
    tcpTcbT *tcb = sslConnection(&next);
    ASSERT_NE(tcb, nullptr);
    uint32_t length = 0;
    EXPECT_EQ(TCP_ReceivePacket(tcb, &length), nullptr);
    tcb->rcvCount = 1100;  // raw bytes SSL has taken and not yet released
    switchPktT *decrypted = ipPktNew(64);
    decrypted->length = 1000;
    decrypted->totalLength = 1000;
    decrypted->carried[0] = 1100;
    user_.read = false;
    ASSERT_EQ(TCP_SslPlaintextDeliver(tcb, decrypted, 0), 1);
    EXPECT_EQ(user_.dataCalls, 1u);
    uint8_t buffer[500];
    uint32_t urgent = 1;
    EXPECT_EQ(TCP_ReceiveData(tcb, buffer, 500, &urgent), 500);
    EXPECT_EQ(urgent, 0u);
    EXPECT_EQ(tcb->rcvCount, 550u);
    EXPECT_EQ(TCP_ReceiveData(tcb, buffer, 500, &urgent), 500);
    EXPECT_EQ(tcb->rcvCount, 0u);
    EXPECT_EQ(tcb->sslRxQueue.count, 0u);
}

TEST_F(tcpSslTest, CloseWaitsForSslAndPeerCloseIsReportedBySsl)
{
    uint32_t next = 0;
    tcpTcbT *tcb = sslConnection(&next);
    ASSERT_NE(tcb, nullptr);
    EXPECT_EQ(TCP_Close(tcb), 1);
    EXPECT_EQ(ssl_.calls.back(), "close request");
    settle();
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(tcb->tcpConnState, TCP_STATE_ESTABLISHED);
    EXPECT_EQ(TCP_SslCloseDone(tcb), 1);
    settle();
    const auto out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].flags & TCP_FIN, TCP_FIN);

    uint32_t second = 0;
    tcpTcbT *other = accepted(&second, 5840, TCP_FLAG_PACKET, 40001);
    ASSERT_NE(other, nullptr);
    user_.states.clear();
    tcpTestSegT fin;
    fin.sourcePort = 40001;
    fin.seq = 1001;
    fin.ack = second;
    fin.flags = TCP_FIN | TCP_ACK;
    send(fin);
    EXPECT_EQ(other->tcpConnState, TCP_STATE_CLOSE_WAIT);
    EXPECT_TRUE(user_.states.empty());
    EXPECT_EQ(ssl_.calls.back(), "fin");
    TCP_SslPeerCloseReport(other);
    ASSERT_EQ(user_.states.size(), 1u);
    EXPECT_EQ(user_.states[0], std::make_pair(TCP_STATE_ESTABLISHED, TCP_STATE_CLOSE_WAIT));
}

TEST_F(tcpSslTest, SharedContextLivesUntilItsLastConnectionIsFreed)
{
    uint32_t next = 0;
    tcpTcbT *tcb = sslConnection(&next);
    ASSERT_NE(tcb, nullptr);
    EXPECT_EQ(TCP_CloseListener(7), 2);
    EXPECT_TRUE(contextHeld());
    EXPECT_EQ(TCP_SslContextGet(tcb), ssl_.context);
    TCP_Abort(tcb, TCP_REASON_RESET);
    EXPECT_FALSE(contextHeld());
    ssl_.context = nullptr;
}

}  // namespace

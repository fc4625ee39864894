// The CMP transport against a scripted server at 198.18.1.10: the segments
// TCP sends are read as the server's TCP would (every SYN answered, data
// and FINs acknowledged), and the server's frames are sent back in the
// segment splits a case asks for. What the transport reports goes to a
// recorder in place of the state machine.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mono.h"
#include "pki.h"
#include "pkicert.h"
#include "pkimtcpint.h"
#include "sys.h"
#include "tcp_peer.h"
#include "utltimer.h"

namespace {

struct reportT {
    uint32_t event;
    std::string bytes;
};
std::vector<reportT> reports_f;
// When set, a final answer is followed at once by this message to the same
// server, as the state machine sends its Conf while it is told of the IP.
std::string sendOnAnswer_f;

void record_f(switchPktT *chain, uint32_t event)
{
    std::string bytes;
    for (const switchPktT *piece = chain; piece != nullptr; piece = piece->nextBuffer)
        bytes.append(reinterpret_cast<const char *>(piece->data), piece->length);
    if (chain != nullptr)
        monoAppBufferChainFree(chain);
    reports_f.push_back({event, bytes});
    if (event == 2 && !sendOnAnswer_f.empty()) {
        pkiLocationT location{};
        location.addressType = PKI_ADDR_IPV4;
        location.address.ipv4 = TCP_TEST_PEER;
        switchPktT *message = nullptr;
        pkimtcpChainAppend(&message, reinterpret_cast<const uint8_t *>(sendOnAnswer_f.data()),
                           static_cast<uint32_t>(sendOnAnswer_f.size()));
        EXPECT_EQ(pkimtcpSend(message, &location), 0u);
    }
}

std::string be32_f(uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// Frames as a server writes them.
std::string frame10_f(uint8_t type, const std::string &value, uint8_t flags = 0)
{
    return be32_f(static_cast<uint32_t>(value.size()) + 3) + std::string{10, static_cast<char>(flags),
                                                                          static_cast<char>(type)} + value;
}
std::string frame9_f(uint8_t type, const std::string &value)
{
    return be32_f(static_cast<uint32_t>(value.size()) + 1) + std::string(1, static_cast<char>(type)) + value;
}

// One connection as the server sees it.
struct serverConnT {
    uint32_t clientPort = 0;
    uint32_t serverPort = 0;
    uint32_t clientNext = 0;  // the client's next sequence number
    uint32_t serverNext = 7000;
    std::string received;
    bool finReceived = false;
    bool reset = false;
};

const std::string PKI_MESSAGE = std::string("\x30\x03\x02\x01\x01", 5);

class pkimtcpTest : public tcpTest {
protected:
    void SetUp() override
    {
        tcpTest::SetUp();
        reports_f.clear();
        pkimtcpInit();
        pkimtcpReceiverSet(record_f);
    }
    void TearDown() override
    {
        pkimtcpInit();
        pkimtcpReceiverSet(nullptr);
        reports_f.clear();
        sendOnAnswer_f.clear();
        tcpTest::TearDown();
    }

    static pkiLocationT Server(uint32_t port = 0)
    {
        pkiLocationT location{};
        location.addressType = PKI_ADDR_IPV4;
        location.address.ipv4 = TCP_TEST_PEER;
        location.port = port;
        return location;
    }

    static switchPktT *Message(const std::string &bytes)
    {
        switchPktT *chain = nullptr;
        EXPECT_TRUE(pkimtcpChainAppend(&chain, reinterpret_cast<const uint8_t *>(bytes.data()),
                                       static_cast<uint32_t>(bytes.size())));
        return chain;
    }

    uint32_t Send(const std::string &message, uint32_t port = 0)
    {
        const pkiLocationT location = Server(port);
        const uint32_t result = pkimtcpSend(Message(message), &location);
        Serve();
        return result;
    }

    // One case of a table: the transport and the records started anew,
    // then the message sent.
    void SendAfresh()
    {
        reports_f.clear();
        conns_.clear();
        pkimtcpInit();
        Send(PKI_MESSAGE);
    }

    // Plays the server's TCP for everything the client sent: a SYN gets
    // its SYN-ACK (or a RST while refusing), data and FINs their ACK.
    void Serve()
    {
        for (int round = 0; round < 20; ++round) {
            settle();
            const std::vector<tcpTestSegT> out = sent();
            if (out.empty())
                return;
            for (const tcpTestSegT &seg : out)
                Take(seg);
        }
    }

    void Take(const tcpTestSegT &seg)
    {
        if ((seg.flags & TCP_SYN) != 0) {
            ++syns_;
            if (refuse_ > 0) {
                --refuse_;
                tcpTestSegT rst = Reply(seg.sourcePort, seg.destinationPort, 0, seg.seq + 1, TCP_RST | TCP_ACK);
                tcpTest::send(rst);
                return;
            }
            serverConnT conn;
            conn.clientPort = seg.sourcePort;
            conn.serverPort = seg.destinationPort;
            conn.clientNext = seg.seq + 1;
            const uint32_t iss = conn.serverNext++;
            conns_.push_back(conn);
            tcpTest::send(Reply(conn.clientPort, conn.serverPort, iss, conn.clientNext, TCP_SYN | TCP_ACK));
            return;
        }
        serverConnT *conn = Find(seg.sourcePort);
        if (conn == nullptr)
            return;
        if ((seg.flags & TCP_RST) != 0) {
            conn->reset = true;
            return;
        }
        if (!seg.data.empty() && seg.seq == conn->clientNext) {
            conn->received.append(seg.data.begin(), seg.data.end());
            conn->clientNext += static_cast<uint32_t>(seg.data.size());
        }
        if ((seg.flags & TCP_FIN) != 0 && !conn->finReceived) {
            conn->finReceived = true;
            ++conn->clientNext;
        }
        if (!seg.data.empty() || (seg.flags & TCP_FIN) != 0)
            tcpTest::send(Reply(conn->clientPort, conn->serverPort, conn->serverNext, conn->clientNext, TCP_ACK));
    }

    static tcpTestSegT Reply(uint32_t clientPort, uint32_t serverPort, uint32_t seq, uint32_t ack, uint8_t flags,
                             const std::string &data = "")
    {
        tcpTestSegT seg = tcpTestPeerSeg(seq, ack, flags, data);
        seg.sourcePort = serverPort;
        seg.destinationPort = clientPort;
        return seg;
    }

    serverConnT *Find(uint32_t clientPort)
    {
        for (auto it = conns_.rbegin(); it != conns_.rend(); ++it)
            if (it->clientPort == clientPort)
                return &*it;
        return nullptr;
    }

    // The server writes the bytes on connection n, one segment per piece
    // of `splits` (the rest in one segment).
    void Answer(const std::string &bytes, size_t n = 0, const std::vector<size_t> &splits = {})
    {
        serverConnT &conn = conns_.at(n);
        size_t at = 0;
        for (size_t piece : splits) {
            Segment(conn, bytes.substr(at, piece));
            at += piece;
        }
        if (at < bytes.size())
            Segment(conn, bytes.substr(at));
        Serve();
    }

    void Segment(serverConnT &conn, const std::string &data)
    {
        tcpTest::send(Reply(conn.clientPort, conn.serverPort, conn.serverNext, conn.clientNext, TCP_ACK | TCP_PSH,
                            data));
        conn.serverNext += static_cast<uint32_t>(data.size());
        Serve();
    }

    // The server closes connection n (its FIN).
    void ServerClose(size_t n)
    {
        serverConnT &conn = conns_.at(n);
        tcpTest::send(Reply(conn.clientPort, conn.serverPort, conn.serverNext++, conn.clientNext, TCP_FIN | TCP_ACK));
        Serve();
    }

    // Tenths of a second of the utility timers.
    void Tenths(uint32_t n)
    {
        for (uint32_t i = 0; i < n; ++i) {
            sysTimerFlagsSet(SYS_TIMER_FLAG_100MS);
            for (int pass = 0; pass < 20; ++pass)
                utlTimerProcess();
            Serve();
        }
    }

    std::vector<serverConnT> conns_;
    uint32_t syns_ = 0;
    uint32_t refuse_ = 0;  // SYNs still to answer with a RST
};

TEST_F(pkimtcpTest, RequestToAnAddressWithPortZeroGoesToPort829InTheVersion10Framing)
{
    EXPECT_EQ(Send(PKI_MESSAGE), 0u);
    ASSERT_EQ(conns_.size(), 1u);
    EXPECT_EQ(conns_[0].serverPort, PKIMTCP_PORT);
    EXPECT_EQ(conns_[0].received, frame10_f(PKIMTCP_TYPE_REQUEST, PKI_MESSAGE));

    // The final answer goes to the state machine without its frame.
    Answer(frame10_f(PKIMTCP_TYPE_FINAL, "answer"));
    ASSERT_EQ(reports_f.size(), 1u);
    EXPECT_EQ(reports_f[0].event, 2u);
    EXPECT_EQ(reports_f[0].bytes, "answer");
}

TEST_F(pkimtcpTest, SameServerReusesItsConnectionAndAnotherPortOpensASecond)
{
    Send(PKI_MESSAGE);
    Answer(frame10_f(PKIMTCP_TYPE_FINAL, "one"));
    Send(PKI_MESSAGE);
    EXPECT_EQ(conns_.size(), 1u);
    EXPECT_EQ(conns_[0].received, frame10_f(0, PKI_MESSAGE) + frame10_f(0, PKI_MESSAGE));
    Send(PKI_MESSAGE, 8829);
    ASSERT_EQ(conns_.size(), 2u);
    EXPECT_EQ(conns_[1].serverPort, 8829u);
}

TEST_F(pkimtcpTest, FramesAreReassembledWhateverTheSegmentSplits)
{
    const std::string final = frame10_f(PKIMTCP_TYPE_FINAL, "certificate response");
    const std::string fin = frame10_f(PKIMTCP_TYPE_FIN, "");
    struct caseT {
        const char *name;
        std::vector<size_t> splits;
    };
    const caseT cases[] = {
        {"length split 2 + 2", {2, 2}},
        {"byte by byte", std::vector<size_t>(final.size() + fin.size(), 1)},
        {"two messages in one segment", {}},
        {"second length split over the first's last segment", {final.size() + 1}},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        SendAfresh();
        ASSERT_EQ(conns_.size(), 1u);
        Answer(final + fin, 0, c.splits);
        ASSERT_EQ(reports_f.size(), 2u);
        EXPECT_EQ(reports_f[0].event, 2u);
        EXPECT_EQ(reports_f[0].bytes, "certificate response");
        EXPECT_EQ(reports_f[1].event, 1u);
        EXPECT_TRUE(reports_f[1].bytes.empty());
    }
}

TEST_F(pkimtcpTest, BadFramesFailTheExchangeAndDropTheConnection)
{
    struct caseT {
        const char *name;
        std::string frame;
    };
    const caseT cases[] = {
        {"version byte 11", be32_f(4) + std::string("\x0b\x00\x05X", 4)},
        {"length above the maximum", be32_f(PKIMTCP_FRAME_MAX + 1) + std::string(16, 'x')},
        {"length 0", be32_f(0)},
        {"version-10 frame shorter than its header", be32_f(2) + std::string("\x0a\x00", 2)},
        {"version-9 error", frame9_f(PKIMTCP_TYPE_ERROR, "text")},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        SendAfresh();
        // A version-9 error is only an error once the framing is known.
        if (c.frame == frame9_f(PKIMTCP_TYPE_ERROR, "text")) {
            Answer(frame9_f(PKIMTCP_TYPE_FINAL, "first"));
            Send(PKI_MESSAGE);
            reports_f.clear();
        }
        const uint32_t freeBefore = monoAppBufferFreeCountGet();
        Answer(c.frame);
        ASSERT_FALSE(reports_f.empty());
        EXPECT_EQ(reports_f.back().event, 0u);
        EXPECT_TRUE(conns_[0].finReceived || conns_[0].reset) << "the connection stays open";
        EXPECT_EQ(pkimtcp_g.connections, nullptr);
        EXPECT_GE(monoAppBufferFreeCountGet() + 2, freeBefore) << "buffers kept for a refused frame";
        // The next request opens a new connection.
        Send(PKI_MESSAGE);
        EXPECT_EQ(conns_.size(), 2u);
    }
}

TEST_F(pkimtcpTest, PollAnswerSendsAPollRequestAfterTheTimeToCheckBack)
{
    Send(PKI_MESSAGE);
    Answer(frame10_f(PKIMTCP_TYPE_POLL_ANSWER, be32_f(0x01020304) + be32_f(30)));
    EXPECT_TRUE(reports_f.empty());
    conns_[0].received.clear();
    Tenths(299);
    EXPECT_TRUE(conns_[0].received.empty());
    Tenths(1);
    EXPECT_EQ(conns_[0].received, frame10_f(PKIMTCP_TYPE_POLL_REQUEST, be32_f(0x01020304)));
    Answer(frame10_f(PKIMTCP_TYPE_FINAL, "issued"));
    ASSERT_EQ(reports_f.size(), 1u);
    EXPECT_EQ(reports_f[0].bytes, "issued");
    EXPECT_EQ(pkimtcp_g.connections->pending, nullptr);
}

TEST_F(pkimtcpTest, Version9PollTimeIsAbsoluteAndPartialAnswersAreHandedOn)
{
    Send(PKI_MESSAGE);
    Answer(frame9_f(PKIMTCP_TYPE_FINAL, "first"));
    reports_f.clear();
    Send(PKI_MESSAGE);
    conns_[0].received.clear();
    utlDateTimeT now{};
    pkiNowUtc(&now);
    const uint32_t epoch = utlDateTimeToEpoch(&now);
    Answer(frame9_f(PKIMTCP_TYPE_PARTIAL, be32_f(7) + be32_f(epoch + 2) + "part"));
    ASSERT_EQ(reports_f.size(), 1u);
    EXPECT_EQ(reports_f[0].event, 3u);
    EXPECT_EQ(reports_f[0].bytes, "part");
    Tenths(19);
    EXPECT_TRUE(conns_[0].received.empty());
    Tenths(1);
    EXPECT_EQ(conns_[0].received, frame9_f(PKIMTCP_TYPE_POLL_REQUEST, be32_f(7)));
}

TEST_F(pkimtcpTest, CloseFlagClosesTheConnectionAfterTheMessage)
{
    Send(PKI_MESSAGE);
    Answer(frame10_f(PKIMTCP_TYPE_FINAL, "done", PKIMTCP_FLAG_CLOSE));
    ASSERT_EQ(reports_f.size(), 1u);
    EXPECT_EQ(reports_f[0].bytes, "done");
    EXPECT_TRUE(conns_[0].finReceived);
    Send(PKI_MESSAGE);
    ASSERT_EQ(conns_.size(), 2u);
    EXPECT_EQ(conns_[1].received, frame10_f(0, PKI_MESSAGE));
}

TEST_F(pkimtcpTest, ServerClosingAFreshConnectionTwiceGetsTheVersion9Framing)
{
    Send(PKI_MESSAGE);
    ServerClose(0);
    ASSERT_EQ(conns_.size(), 2u);
    EXPECT_EQ(conns_[1].received, frame10_f(0, PKI_MESSAGE));
    ServerClose(1);
    ASSERT_EQ(conns_.size(), 3u);
    EXPECT_EQ(conns_[2].received, frame9_f(0, PKI_MESSAGE));
    EXPECT_TRUE(reports_f.empty());
    Answer(frame9_f(PKIMTCP_TYPE_FINAL, "v9"), 2);
    ASSERT_EQ(reports_f.size(), 1u);
    EXPECT_EQ(reports_f[0].bytes, "v9");
}

TEST_F(pkimtcpTest, RefusedConnectionsFallBackThenFail)
{
    refuse_ = 10;
    Send(PKI_MESSAGE);
    // Two refusals on the unknown version, two more in the version-9 framing.
    EXPECT_EQ(syns_, 4u);
    ASSERT_EQ(reports_f.size(), 1u);
    EXPECT_EQ(reports_f[0].event, 0u);
    EXPECT_EQ(pkimtcp_g.connections, nullptr);
}

TEST_F(pkimtcpTest, ServerAskingForVersion9GetsThePendingRequestsReframed)
{
    struct caseT {
        const char *name;
        std::string answer;
    };
    const caseT cases[] = {
        {"error 0x0101 offering 9", frame10_f(PKIMTCP_TYPE_ERROR, std::string("\x01\x01\x00\x01\x09", 5))},
        {"version-9 server's byte 9", be32_f(2) + std::string("\x09\x09", 2)},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        SendAfresh();
        conns_[0].received.clear();
        Answer(c.answer);
        EXPECT_TRUE(reports_f.empty());
        EXPECT_EQ(conns_[0].received, frame9_f(0, PKI_MESSAGE));
        Answer(frame9_f(PKIMTCP_TYPE_FINAL, "ok"));
        ASSERT_EQ(reports_f.size(), 1u);
        EXPECT_EQ(reports_f[0].bytes, "ok");
    }
}

TEST_F(pkimtcpTest, ServerErrorsHandTheirMessageOn)
{
    Send(PKI_MESSAGE);
    Answer(frame10_f(PKIMTCP_TYPE_ERROR, std::string("\x03\x00\x00\x02hi", 6) + "errorMsg"));
    ASSERT_EQ(reports_f.size(), 1u);
    EXPECT_EQ(reports_f[0].event, 0u);
    EXPECT_EQ(reports_f[0].bytes, "errorMsg");
    // The error answered the request: nothing is resent.
    EXPECT_EQ(conns_[0].received, frame10_f(0, PKI_MESSAGE));
}

TEST_F(pkimtcpTest, UnusableLocationsAreRefusedAtOnce)
{
    pkiLocationT location = Server();
    location.addressType = PKI_ADDR_IPV6;
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    EXPECT_EQ(pkimtcpSend(Message(PKI_MESSAGE), &location), 1u);
    // A host name without a name server.
    location.addressType = PKI_ADDR_NAME;
    std::strcpy(location.address.text, "ca.example");
    EXPECT_EQ(pkimtcpSend(Message(PKI_MESSAGE), &location), 1u);
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore);
    EXPECT_EQ(pkimtcp_g.connections, nullptr);
    Serve();
    EXPECT_EQ(syns_, 0u);
}

TEST_F(pkimtcpTest, MessageSentWhileAnAnswerIsReportedGoesOutOnce)
{
    for (const bool closeFlag : {false, true}) {
        SCOPED_TRACE(closeFlag ? "answer closes the connection" : "connection stays");
        SendAfresh();
        sendOnAnswer_f = "conf";
        Answer(frame10_f(PKIMTCP_TYPE_FINAL, "ip", closeFlag ? PKIMTCP_FLAG_CLOSE : 0));
        sendOnAnswer_f.clear();
        Serve();
        const std::string &conf = conns_.back().received;
        EXPECT_EQ(conf.substr(conf.size() - frame10_f(0, "conf").size()), frame10_f(0, "conf"));
        EXPECT_EQ(conf.find(frame10_f(0, "conf")), conf.rfind(frame10_f(0, "conf"))) << "sent twice";
        EXPECT_EQ(conns_.size(), closeFlag ? 2u : 1u);
    }
}

}  // namespace

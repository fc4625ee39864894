// Received segments: the checks of their lengths and checksum, the
// listener kinds, the window and options, the data step with out-of-order
// holding, the FIN cases of the closing states, and RSTs in SYN-SENT.
#include "tcp_peer.h"

#include "ipglocal.h"
#include "ipgoutput.h"
#include "ipgrx.h"

namespace {

using tcpInputTest = tcpTest;

TEST_F(tcpInputTest, NoListenerDrawsRstWithAckOfTheSyn)
{
    tcpTestSegT syn = tcpTestPeerSeg(5000, 0, TCP_SYN);
    syn.destinationPort = 2300;
    send(syn);
    const auto out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].flags, TCP_RST | TCP_ACK);
    EXPECT_EQ(out[0].seq, 0u);
    EXPECT_EQ(out[0].ack, 5001u);
    EXPECT_EQ(out[0].window, 0u);
    EXPECT_EQ(out[0].destination, TCP_TEST_PEER);
    EXPECT_EQ(tcpMib_g.tcpInSegs, 1u);
    EXPECT_EQ(tcpMib_g.tcpOutRsts, 1u);
}

TEST_F(tcpInputTest, MalformedSegmentsAreDroppedAndCounted)
{
    uint32_t next = 0;
    tcpTcbT *tcb = accepted(&next);
    ASSERT_NE(tcb, nullptr);
    const uint32_t rcvNxt = tcb->rcvNxt;
    struct caseT {
        const char *name;
        void (*spoil)(std::vector<uint8_t> &bytes);
    };
    const caseT cases[] = {
        {"bad checksum", [](std::vector<uint8_t> &b) { b[36] ^= 0xFF; }},
        {"offset below 5", [](std::vector<uint8_t> &b) { b[32] = 4 << 4; }},
        {"offset past the payload", [](std::vector<uint8_t> &b) { b[32] = 15 << 4; }},
        {"payload below a header",
         [](std::vector<uint8_t> &b) {
             ipPut16(b.data() + 2, 30);
             ipPut16(b.data() + 10, 0);
             ipPut16(b.data() + 10, ipChecksum(b.data(), 20));
         }},
    };
    for (const caseT &c : cases) {
        tcpTestSegT seg = tcpTestPeerSeg(1001, next, TCP_ACK | TCP_PSH, "abcd");
        seg.options = {8, 10, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1};  // a timestamp option, two NOPs
        std::vector<uint8_t> bytes = tcpTestDatagram(seg);
        c.spoil(bytes);
        // Checks after the checksum see a segment whose checksum is right again.
        if (std::string(c.name) != "bad checksum" && std::string(c.name) != "payload below a header") {
            ipPut16(bytes.data() + 36, 0);
            if ((bytes[32] >> 4) >= 5 && (bytes[32] >> 4) * 4u <= bytes.size() - 20)
                ipPut16(bytes.data() + 36, tcpChecksum(bytes.data()));
        }
        const uint32_t errors = tcpMib_g.tcpInErrs;
        tcpInputEnqueue(tcpTestPacket(bytes));
        settle();
        EXPECT_EQ(tcpMib_g.tcpInErrs, errors + 1) << c.name;
        EXPECT_EQ(tcb->rcvNxt, rcvNxt) << c.name;
        EXPECT_TRUE(sent().empty()) << c.name;
    }
    EXPECT_TRUE(user_.received.empty());
    // The unknown options themselves are skipped: the same segment unspoilt is taken.
    tcpTestSegT good = tcpTestPeerSeg(1001, next, TCP_ACK | TCP_PSH, "abcd");
    good.options = {8, 10, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1};
    send(good);
    EXPECT_EQ(user_.received, "abcd");
    // An option whose length runs past the header ends the walk, not the segment.
    tcpTestSegT overlong = tcpTestPeerSeg(1005, next, TCP_ACK | TCP_PSH, "efgh");
    overlong.options = {8, 40, 0, 0};
    const uint32_t errors = tcpMib_g.tcpInErrs;
    send(overlong);
    EXPECT_EQ(user_.received, "abcdefgh");
    EXPECT_EQ(tcpMib_g.tcpInErrs, errors);
}

TEST_F(tcpInputTest, NonSynToAnAddressBoundListenerOnlyDrawsRst)
{
    uint32_t local = TCP_TEST_OWN;
    uint32_t remote = 0;
    ASSERT_NE(TCP_Open(179, &local, 0, &remote, 1024, 103, nullptr, nullptr, nullptr, nullptr, TCP_FLAG_BOUND_LOCAL),
              nullptr);
    tcpTestSegT ack = tcpTestPeerSeg(77, 99, TCP_ACK);
    ack.destinationPort = 179;
    send(ack);
    auto out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].flags, TCP_RST);
    EXPECT_EQ(out[0].seq, 99u);
    // A SYN to another address of the router finds no listener either.
    tcpTestSegT syn = tcpTestPeerSeg(77, 0, TCP_SYN);
    syn.destinationPort = 179;
    syn.destination = 0xC6120102;
    send(syn);
    out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].flags, TCP_RST | TCP_ACK);
    EXPECT_EQ(used(), 1u);
}

TEST_F(tcpInputTest, OutOfOrderDataIsDeliveredInOrderWithOneCallback)
{
    uint32_t next = 0;
    tcpTcbT *tcb = accepted(&next);
    ASSERT_NE(tcb, nullptr);
    send(tcpTestPeerSeg(1006, next, TCP_ACK | TCP_PSH, "world"));
    EXPECT_EQ(user_.dataCalls, 0u);
    EXPECT_EQ(tcb->rcvNxt, 1001u);
    auto out = sent();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back().ack, 1001u);  // the gap is told at once
    send(tcpTestPeerSeg(1001, next, TCP_ACK, "hello"));
    EXPECT_EQ(user_.dataCalls, 1u);
    EXPECT_EQ(user_.received, "helloworld");
    EXPECT_EQ(tcb->rcvNxt, 1011u);
    EXPECT_EQ(tcb->fragments, nullptr);
}

TEST_F(tcpInputTest, HeldSegmentsAcrossTheSequenceWrapMergeInOrder)
{
    // The peer's data runs from 0xFFFFFFFA over the wrap of the sequence
    // space: two segments held ahead of a gap, one each side of the wrap,
    // are both taken once the gap fills.
    uint32_t next = 0;
    tcpTcbT *tcb = accepted(&next, 1024, 0, 40000, 0xFFFFFFF9);
    ASSERT_NE(tcb, nullptr);
    send(tcpTestPeerSeg(0xFFFFFFFC, next, TCP_ACK, "aaaa"));
    send(tcpTestPeerSeg(0, next, TCP_ACK, "bbbb"));
    EXPECT_EQ(user_.received, "");
    send(tcpTestPeerSeg(0xFFFFFFFA, next, TCP_ACK, "gg"));
    EXPECT_EQ(user_.received, "ggaaaabbbb");
    EXPECT_EQ(tcb->rcvNxt, 4u);
    EXPECT_EQ(tcb->fragments, nullptr);
}

TEST_F(tcpInputTest, FinAheadOfMissingDataWaitsForTheGap)
{
    uint32_t next = 0;
    tcpTcbT *tcb = accepted(&next);
    ASSERT_NE(tcb, nullptr);
    send(tcpTestPeerSeg(1004, next, TCP_ACK | TCP_FIN, "def"));
    EXPECT_EQ(tcb->tcpConnState, TCP_STATE_ESTABLISHED);
    send(tcpTestPeerSeg(1001, next, TCP_ACK, "abc"));
    EXPECT_EQ(user_.received, "abcdef");
    EXPECT_EQ(tcb->tcpConnState, TCP_STATE_CLOSE_WAIT);
    EXPECT_EQ(tcb->rcvNxt, 1008u);
}

TEST_F(tcpInputTest, ZeroWindowTakesTheAckAndDropsTheData)
{
    uint32_t next = 0;
    tcpTcbT *tcb = accepted(&next);
    ASSERT_NE(tcb, nullptr);
    user_.read = false;
    send(tcpTestPeerSeg(1001, next, TCP_ACK | TCP_PSH, std::string(1024, 'x')));
    ASSERT_EQ(tcb->rcvCount, 1024u);
    ASSERT_EQ(TCP_SendData(tcb, reinterpret_cast<const uint8_t *>("hi"), 2, 0), 2);
    settle();
    const auto out = sent();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back().data.size(), 2u);
    EXPECT_EQ(out.back().window, 0u);
    EXPECT_EQ(tcb->sndUna, next);
    send(tcpTestPeerSeg(2025, next + 2, TCP_ACK | TCP_PSH, "more"));
    EXPECT_EQ(tcb->sndUna, next + 2);  // the acknowledgement counted
    EXPECT_EQ(tcb->rcvNxt, 2025u);     // the data did not
    EXPECT_EQ(tcb->rcvCount, 1024u);
}

TEST_F(tcpInputTest, FinWaitOneFinWithAckOfOurDataLeadsToClosingOneLower)
{
    uint32_t next = 0;
    tcpTcbT *tcb = accepted(&next);
    ASSERT_NE(tcb, nullptr);
    ASSERT_EQ(TCP_Close(tcb), 1);
    settle();
    const auto fin = sent();
    ASSERT_EQ(fin.size(), 1u);
    ASSERT_EQ(fin[0].flags & TCP_FIN, TCP_FIN);
    ASSERT_EQ(tcb->sndNxt, next + 1);
    // The peer's FIN acknowledges up to our FIN but not the FIN itself.
    send(tcpTestPeerSeg(1001, next, TCP_ACK | TCP_FIN));
    EXPECT_EQ(tcb->tcpConnState, TCP_STATE_CLOSING);
    EXPECT_EQ(tcb->sndNxt, next);
    // Its ACK then ends CLOSING in TIME-WAIT.
    send(tcpTestPeerSeg(1002, next, TCP_ACK));
    EXPECT_EQ(tcb->tcpConnState, TCP_STATE_TIME_WAIT);
}

TEST_F(tcpInputTest, PeerCloseRunsThroughCloseWaitAndLastAck)
{
    uint32_t next = 0;
    tcpTcbT *tcb = accepted(&next);
    ASSERT_NE(tcb, nullptr);
    send(tcpTestPeerSeg(1001, next, TCP_ACK | TCP_FIN));
    EXPECT_EQ(tcb->tcpConnState, TCP_STATE_CLOSE_WAIT);
    EXPECT_EQ(TCP_Close(tcb), 1);
    EXPECT_EQ(tcb->tcpConnState, TCP_STATE_LAST_ACK);
    settle();
    const auto out = sent();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back().flags & TCP_FIN, TCP_FIN);
    user_.states.clear();
    send(tcpTestPeerSeg(1002, next + 1, TCP_ACK));
    EXPECT_EQ(used(), 1u);
    ASSERT_EQ(user_.states.size(), 2u);
    EXPECT_EQ(user_.states[0], std::make_pair(TCP_STATE_LAST_ACK, TCP_STATE_CLOSED));
    EXPECT_EQ(tcpMib_g.tcpCurrEstab, 0u);
}

TEST_F(tcpInputTest, UserThatCannotBeToldAnswersAFinWithItsOwn)
{
    // A user without a state callback would never close: TCP closes its side.
    uint32_t local = 0;
    uint32_t remote = 0;
    ASSERT_NE(TCP_Open(7, &local, 0, &remote, 1024, 33, tcpTestData, nullptr, nullptr, nullptr, 0), nullptr);
    uint32_t next = 0;
    tcpTcbT *tcb = accepted(&next);
    ASSERT_NE(tcb, nullptr);
    send(tcpTestPeerSeg(1001, next, TCP_ACK | TCP_FIN));
    EXPECT_EQ(tcb->tcpConnState, TCP_STATE_LAST_ACK);
    const auto out = sent();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back().flags, TCP_FIN | TCP_ACK);
    EXPECT_EQ(out.back().ack, 1002u);
    send(tcpTestPeerSeg(1002, next + 1, TCP_ACK));
    EXPECT_EQ(used(), 1u);
}

TEST_F(tcpInputTest, SynSentTakesOnlyAnAcknowledgingRst)
{
    tcpTcbT *tcb = connect(80);
    ASSERT_NE(tcb, nullptr);
    settle();
    sent();
    tcpTestSegT blind = tcpTestPeerSeg(9, 0, TCP_RST);
    blind.sourcePort = 80;
    blind.destinationPort = tcb->tcpConnLocalPort;
    send(blind);
    EXPECT_EQ(tcb->tcpConnState, TCP_STATE_SYN_SENT);
    EXPECT_TRUE(user_.reasons.empty());

    tcpTestSegT refused = tcpTestPeerSeg(0, tcb->iss + 1, TCP_RST | TCP_ACK);
    refused.sourcePort = 80;
    refused.destinationPort = tcb->tcpConnLocalPort;
    send(refused);
    ASSERT_EQ(user_.reasons.size(), 1u);
    EXPECT_EQ(user_.reasons[0], TCP_REASON_RESET);
    EXPECT_EQ(used(), 0u);
    EXPECT_EQ(tcpMib_g.tcpAttemptFails, 1u);
}

TEST_F(tcpInputTest, ActiveOpenCompletesOnSynAck)
{
    tcpTcbT *tcb = connect(80);
    ASSERT_NE(tcb, nullptr);
    settle();
    const auto syn = sent();
    ASSERT_EQ(syn.size(), 1u);
    tcpTestSegT synAck = tcpTestPeerSeg(7000, syn[0].seq + 1, TCP_SYN | TCP_ACK);
    synAck.sourcePort = 80;
    synAck.destinationPort = syn[0].sourcePort;
    synAck.options = {2, 4, 0x02, 0x58};
    send(synAck);
    EXPECT_EQ(tcb->tcpConnState, TCP_STATE_ESTABLISHED);
    EXPECT_EQ(tcb->sndMss, 600u);
    EXPECT_EQ(user_.readyCalls, 1u);
    const auto ack = sent();
    ASSERT_EQ(ack.size(), 1u);
    EXPECT_EQ(ack[0].flags, TCP_ACK);
    EXPECT_EQ(ack[0].ack, 7001u);
    EXPECT_EQ(tcpMib_g.tcpCurrEstab, 1u);
}

}  // namespace

namespace {

using tcpDeliveryTest = tcpTest;

TEST_F(tcpDeliveryTest, LocalDeliveryHandsTcpToItsQueueAndCountsTheRest)
{
    const uint32_t delivered = ipInDeliversGet();
    tcpTestSegT syn;
    syn.seq = 41;
    syn.flags = TCP_SYN;
    syn.destinationPort = 2300;
    std::vector<uint8_t> bytes = tcpTestDatagram(syn);
    ipDeliverLocal(tcpTestPacket(bytes), IP_L2_UNICAST);
    EXPECT_EQ(ipInDeliversGet(), delivered + 1);
    EXPECT_NE(tcpWork_g & TCP_WORK_INPUT4, 0u);
    settle();
    ASSERT_EQ(sent().size(), 1u);  // the RST of a port nobody listens on

    const uint32_t unknown = ipInUnknownProtosGet();
    bytes[9] = 99;  // a protocol the router does not run
    ipDeliverLocal(tcpTestPacket(bytes), IP_L2_UNICAST);
    EXPECT_EQ(ipInUnknownProtosGet(), unknown + 1);
    EXPECT_EQ(ipInDeliversGet(), delivered + 1);

    // Without the test's capture, what TCP answers goes to IP output and
    // no buffer is kept.
    ipOutputSinkSet(nullptr);
    const uint32_t freeCount = monoAppBufferFreeCountGet();
    ipDeliverLocal(tcpTestPacket(tcpTestDatagram(syn)), IP_L2_UNICAST);
    settle();
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeCount);
}

}  // namespace

namespace {

// A packet user that frees the received buffer in its data callback, after
// which the pool hands that buffer out again at once and its new taker
// overwrites it: TCP must read nothing of the segment after its data went up.
void dataFreedAndReused_f(tcpTcbT *tcb)
{
    uint32_t length = 0;
    switchPktT *chain = TCP_ReceivePacket(tcb, &length);
    if (chain == nullptr)
        return;
    void *freed = chain;
    monoAppBufferChainFree(chain);
    // The pool is first in first out: every older free buffer comes first.
    std::vector<void *> taken;
    for (uint32_t n = 0; n < monoAppBufferPoolSizeGet(); ++n) {
        void *buffer = monoAppBufferTryGet();
        if (buffer == nullptr)
            break;
        taken.push_back(buffer);
        if (buffer == freed) {
            std::memset(buffer, 0, MONO_APP_BUFFER_USER_SIZE);
            break;
        }
    }
    for (void *buffer : taken)
        monoAppBufferFree(buffer);
}

TEST_F(tcpInputTest, APacketUserFreeingTheSegmentInItsDataCallbackStillHasTheWindowUpdated)
{
    uint32_t local = 0;
    uint32_t remote = 0;
    ASSERT_NE(TCP_Open(7, &local, 0, &remote, 1024, 33, dataFreedAndReused_f, tcpTestReady, tcpTestState, nullptr,
                       TCP_FLAG_PACKET),
              nullptr);
    uint32_t next = 0;
    tcpTcbT *tcb = accepted(&next, 1024, TCP_FLAG_PACKET);
    ASSERT_NE(tcb, nullptr);
    ASSERT_EQ(tcb->sndWnd, 8192u);
    tcpTestSegT data = tcpTestPeerSeg(1001, next, TCP_ACK | TCP_PSH, "GET / HTTP/1.1\r\n\r\n");
    data.window = 3000;
    send(data);
    EXPECT_EQ(tcb->rcvNxt, 1001u + 18);
    EXPECT_EQ(tcb->sndWnd, 3000u);
}

}  // namespace

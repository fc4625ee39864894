// The echo service's SSL settings with a double of the SSL layer: an
// accepted connection enabled in the server role (with or without the
// client-certificate request), a refused key ending it with a reset, the
// client-role echo connection, and the trigger that opens one per accepted
// connection.
#include "tcp_peer.h"

#include <cstring>

#include "ipgpktinfo.h"

#include "ssl.h"
#include "ssltcp.h"

namespace {

constexpr uint32_t KNOWN_KEY = 1;
constexpr uint32_t UNKNOWN_KEY = 2;
constexpr uint32_t NO_KEY = 0xFFFFFFFF;

struct sslDoubleT {
    std::vector<uint32_t> connectedRoles;
};
sslDoubleT *double_f = nullptr;

// A context of its own for each enabled TCB: TCP frees it with the TCB.
void *contextGet_f(uint32_t id)
{
    return id == KNOWN_KEY ? monoAppBufferGet() : nullptr;
}
void connected_f(tcpTcbT *, uint32_t role)
{
    double_f->connectedRoles.push_back(role);
}
void event_f(tcpTcbT *) {}
constexpr sslTcpOpsT OPS_f = {contextGet_f, connected_f, event_f, event_f, event_f, event_f, event_f};

class tcpEchoSslTest : public tcpTest {
protected:
    void SetUp() override
    {
        tcpTest::SetUp();
        double_f = &ssl_;
        sslTcpOpsSet(&OPS_f);
    }
    void TearDown() override
    {
        tcpTest::TearDown();
        double_f = nullptr;
    }
    // The peer's SYN to the port, and what TCP answered.
    std::vector<tcpTestSegT> synTo(uint32_t port, uint32_t peerPort)
    {
        tcpTestSegT syn;
        syn.sourcePort = peerPort;
        syn.destinationPort = port;
        syn.seq = 1000;
        syn.flags = TCP_SYN;
        send(syn);
        return sent();
    }
    // The handshake to the port completed by the peer; what TCP sent after
    // the peer's ACK, and the connection in *tcb (nullptr when gone).
    std::vector<tcpTestSegT> handshake(uint32_t port, uint32_t peerPort, tcpTcbT **tcb)
    {
        *tcb = nullptr;
        const auto answer = synTo(port, peerPort);
        if (answer.size() != 1 || answer[0].flags != (TCP_SYN | TCP_ACK))
            return answer;
        tcpTestSegT ack;
        ack.sourcePort = peerPort;
        ack.destinationPort = port;
        ack.seq = 1001;
        ack.ack = answer[0].seq + 1;
        ack.flags = TCP_ACK;
        send(ack);
        for (tcpTcbT *t : tcpTcbTable_g)
            if (t != nullptr && t->tcpConnRemPort == peerPort && t->tcpConnLocalPort == port)
                *tcb = t;
        return sent();
    }
    sslDoubleT ssl_;
};

TEST_F(tcpEchoSslTest, AcceptedConnectionsAreEnabledInTheServerRoleOrReset)
{
    struct caseT {
        const char *setting;
        bool enabled;    // else refused with a reset
        uint32_t param;  // TCP_SslEnable's parameter when enabled
    };
    const caseT cases[] = {
        {"7:ssl=1", true, 0},
        {"7:ssl=1:clientauth", true, 2},
        {"7:packet:ssl=1", true, 0},
        {"7:ssl=2", false, 0},
    };
    uint32_t peerPort = 41000;
    for (const caseT &c : cases) {
        ASSERT_EQ(tcpEchoConfigure(c.setting), 1u) << c.setting;
        tcpInit();
        ssl_.connectedRoles.clear();
        tcpTcbT *tcb = nullptr;
        const auto after = handshake(7, ++peerPort, &tcb);
        if (!c.enabled) {
            EXPECT_EQ(tcb, nullptr) << c.setting;
            ASSERT_EQ(after.size(), 1u) << c.setting;
            EXPECT_NE(after[0].flags & TCP_RST, 0) << c.setting;
            EXPECT_TRUE(ssl_.connectedRoles.empty()) << c.setting;
            continue;
        }
        ASSERT_NE(tcb, nullptr) << c.setting;
        EXPECT_EQ(tcb->sslEnabled, 1u) << c.setting;
        EXPECT_EQ(tcb->sslContextId, KNOWN_KEY) << c.setting;
        EXPECT_EQ(tcb->sslParam, c.param) << c.setting;
        EXPECT_EQ(ssl_.connectedRoles, std::vector<uint32_t>{1}) << c.setting;
        // The listener itself stays plain: each connection is enabled alone.
        EXPECT_EQ(TCP_FindListener(7)->sslEnabled, 0u) << c.setting;
    }
}

// Decrypted bytes beyond what the plaintext queue takes stay in the receive
// queue until SSL drains it: the echo sends back exactly what it read.
TEST_F(tcpEchoSslTest, StreamEchoOverSslReadsOnlyWhatItCanSendBack)
{
    ASSERT_EQ(tcpEchoConfigure("7:ssl=1"), 1u);
    tcpInit();
    tcpTcbT *tcb = nullptr;
    handshake(7, 41500, &tcb);
    ASSERT_NE(tcb, nullptr);
    ASSERT_EQ(tcb->sslEnabled, 1u);
    const uint32_t limit = tcb->sslPlainLimit;
    constexpr uint32_t SENT = 3000;
    tcb->rcvCount = SENT;  // the raw bytes the decrypted ones came from
    switchPktT *decrypted = ipPktNew(64);
    decrypted->length = SENT;
    decrypted->totalLength = SENT;
    decrypted->carried[0] = SENT;
    std::memset(decrypted->data, 'e', SENT);
    ASSERT_EQ(TCP_SslPlaintextDeliver(tcb, decrypted, 0), 1);
    EXPECT_EQ(tcb->sslPlainCount, limit) << "the plaintext queue filled";
    EXPECT_EQ(tcb->sslRxCount, SENT - limit) << "the rest still to be read";
    // SSL takes the queued plaintext; the next ready call echoes more.
    switchPktT *taken = nullptr;
    while (TCP_SslPlaintextNext(tcb, &taken) == 0)
        monoAppBufferChainFree(taken);
    tcb->readyCallback(tcb);
    EXPECT_EQ(tcb->sslPlainCount + tcb->sslRxCount, SENT - limit) << "nothing read was lost";
}

TEST_F(tcpEchoSslTest, SettingsOfSslAreReadOrRefused)
{
    struct caseT {
        const char *text;
        uint32_t echo;     // tcpEchoConfigure's result
        uint32_t trigger;  // tcpEchoClientConfigure's result
    };
    const caseT cases[] = {
        {"7:ssl=0", 1, 0},
        {"7:ssl=123456789", 1, 0},
        {"7:ssl=1234567890", 0, 0},
        {"7:ssl=", 0, 0},
        {"7:ssl=1x", 0, 0},
        {"7:clientauth", 0, 0},
        {"9:198.18.1.10:4433", 0, 1},
        {"9:198.18.1.10:4433:key=1", 0, 1},
        {"9:198.18.1.10:4433:key=", 0, 0},
        {"9:198.18.1.10:4433:host=switch.example.net", 0, 1},
        {"9:198.18.1.10:4433:key=1:host=198.18.1.10", 0, 1},
        {"9:198.18.1.10:4433:host=", 0, 0},
        {"9:198.18.1.10:4433:host=x:key=1", 0, 0},
        {"9:198.18.1.10", 0, 0},
        {"9:198.18.1:4433", 0, 0},
        {"9:198.18.1.10:70000", 0, 0},
        {"0:198.18.1.10:4433", 0, 0},
        {"9::4433", 0, 0},
    };
    for (const caseT &c : cases) {
        EXPECT_EQ(tcpEchoConfigure(c.text), c.echo) << c.text;
        EXPECT_EQ(tcpEchoClientConfigure(c.text), c.trigger) << c.text;
    }
}

TEST_F(tcpEchoSslTest, ClientEchoConnectionsOpenInTheClientRole)
{
    tcpInit();
    for (const uint32_t key : {KNOWN_KEY, NO_KEY}) {
        tcpTcbT *tcb = tcpEchoClientOpen(TCP_TEST_PEER, 4433, key, key == KNOWN_KEY ? "198.18.1.10" : nullptr);
        ASSERT_NE(tcb, nullptr);
        EXPECT_EQ(tcb->sslEnabled, 1u);
        EXPECT_EQ(tcb->sslParam, 1u);
        EXPECT_EQ(tcb->sslContextId, key);
        EXPECT_NE(tcb->openFlags & TCP_FLAG_PACKET, 0u) << "room for a whole client flight";
        settle();
        const auto syn = sent();
        ASSERT_EQ(syn.size(), 1u);
        EXPECT_EQ(syn[0].flags, TCP_SYN);
        EXPECT_EQ(syn[0].destinationPort, 4433u);
        TCP_Abort(tcb, TCP_REASON_RESET);
        sent();
    }
    // A key SSL does not know: no connection is left behind.
    const uint32_t before = used();
    EXPECT_EQ(tcpEchoClientOpen(TCP_TEST_PEER, 4433, UNKNOWN_KEY, nullptr), nullptr);
    EXPECT_EQ(used(), before);
    // A name SSL cannot keep: refused the same way.
    const std::string tooLong(SSL_PEER_NAME_MAX, 'n');
    EXPECT_EQ(tcpEchoClientOpen(TCP_TEST_PEER, 4433, KNOWN_KEY, tooLong.c_str()), nullptr);
    EXPECT_EQ(used(), before);
}

TEST_F(tcpEchoSslTest, EachTriggerConnectionOpensOneClientConnectionAndIsClosed)
{
    ASSERT_EQ(tcpEchoClientConfigure("9:198.18.1.10:4433:key=1"), 1u);
    tcpInit();
    for (uint32_t peerPort : {42001u, 42002u}) {
        tcpTcbT *trigger = nullptr;
        const auto after = handshake(9, peerPort, &trigger);
        ASSERT_NE(trigger, nullptr);
        bool synToServer = false;
        bool finToPeer = false;
        for (const tcpTestSegT &seg : after) {
            synToServer |= seg.flags == TCP_SYN && seg.destinationPort == 4433 && seg.destination == TCP_TEST_PEER;
            finToPeer |= (seg.flags & TCP_FIN) != 0 && seg.destinationPort == peerPort;
        }
        EXPECT_TRUE(synToServer) << peerPort;
        EXPECT_TRUE(finToPeer) << peerPort;
        EXPECT_EQ(trigger->sslEnabled, 0u);
    }
    uint32_t clients = 0;
    for (tcpTcbT *t : tcpTcbTable_g)
        if (t != nullptr && t->tcpConnRemPort == 4433 && t->sslEnabled == 1 && t->sslContextId == KNOWN_KEY)
            ++clients;
    EXPECT_EQ(clients, 2u);
}

}  // namespace

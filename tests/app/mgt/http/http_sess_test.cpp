// The HTTP session layer over TCP on our own address: the listener and its
// 8008 fallback, server sessions bound at ESTABLISHED and released, the
// events it raises (recorded by owners of the test's own in place of the
// server's), responses sent past a full TCP window, the no-data timer, and
// client sessions of the notification kind against a listener of the test.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "http_unit.h"
#include "httpsessint.h"
#include "mono.h"
#include "tcp.h"
#include "utldtmsg.h"
#include "utlpkt.h"

namespace {

struct recordedT {
    void *session;
    uint32_t event;
    std::string data;  // the received chain's bytes of a receive event
};
std::vector<recordedT> events_f;
std::vector<void *> released_f;

std::string chainBytes_f(const switchPktT *chain)
{
    std::string bytes;
    for (const switchPktT *buffer = chain; buffer != nullptr; buffer = buffer->nextBuffer)
        bytes.append(reinterpret_cast<const char *>(buffer->data), buffer->length);
    return bytes;
}

void serverEvent_f(httpServerSessionT *session, uint32_t event)
{
    std::string data;
    if (event == HTTP_SRV_EV_TCP_BUFFER_RX) {
        // The owner takes the chain, as the server does.
        data = chainBytes_f(session->receivedChain);
        monoAppBufferChainFree(session->receivedChain);
        session->receivedChain = nullptr;
    }
    events_f.push_back({session, event, data});
}

void serverReleased_f(httpServerSessionT *session) { released_f.push_back(session); }

// As the notification client does, the record is released once its
// connection has gone.
void notifyEvent_f(httpClientSessionT *client, uint32_t event)
{
    events_f.push_back({client, event, ""});
    if (event == HTTP_NTF_EV_TCP_CLOSED)
        httpClientSessionPut(client);
}

utlTimerQueueT notifyQueue_f{};

class httpSessTest : public httpUnitTest {
protected:
    void SetUp() override
    {
        httpUnitTest::SetUp();
        events_f.clear();
        released_f.clear();
        saved_ = httpSessionOwners_g;
        utlTimerQueueInit(&notifyQueue_f, 1, nullptr, 0);
        const httpSessionOwnersT owners{serverEvent_f, serverReleased_f, nullptr, notifyEvent_f, &notifyQueue_f};
        httpSessionOwnersSet(&owners);
    }
    void TearDown() override
    {
        utlTimerQueueStopAll(&notifyQueue_f);
        // The module's own owners again, for the suites that run after.
        httpSessionOwnersSet(&saved_);
        httpUnitTest::TearDown();
    }

    httpSessionOwnersT saved_{};

    // The events recorded for the record, in order.
    static std::vector<uint32_t> Events(const void *record)
    {
        std::vector<uint32_t> events;
        for (const recordedT &recorded : events_f)
            if (recorded.session == record)
                events.push_back(recorded.event);
        return events;
    }
    // A connection to the listener with its server session.
    std::pair<tcpTcbT *, httpServerSessionT *> Accepted()
    {
        tcpTcbT *client = Dial();
        const std::vector<httpServerSessionT *> sessions = Sessions();
        return {client, sessions.empty() ? nullptr : sessions.back()};
    }
};

TEST_F(httpSessTest, TheListenerFallsBackTo8008AndReportsAPortTakenTwice)
{
    ASSERT_NE(httpServer_g.listener, nullptr);
    EXPECT_EQ(TCP_GetLocalPort(httpServer_g.listener), HTTP_SERVER_PORT_DEFAULT);
    EXPECT_EQ(httpServer_g.listenerOpen, 1u);

    // Port 80 held by the listener: the server's reopen lands on 8008, and
    // the port check accepts both the configured port and 8008.
    tcpTcbT *first = httpServer_g.listener;
    EXPECT_EQ(httpServerListenerOpen(HTTP_LISTENER_SERVER, HTTP_SERVER_PORT_DEFAULT), HTTP_LISTENER_OPENED);
    ASSERT_NE(httpServer_g.listener, nullptr);
    EXPECT_EQ(TCP_GetLocalPort(httpServer_g.listener), HTTP_SERVER_PORT_FALLBACK);
    EXPECT_EQ(httpServer_g.port, HTTP_SERVER_PORT_DEFAULT);
    EXPECT_EQ(httpServerPortCheck(80), 1u);
    EXPECT_EQ(httpServerPortCheck(8008), 1u);
    EXPECT_EQ(httpServerPortCheck(8080), 0u);

    // Both taken: nothing opens; the UPnP kind has no fallback; other kinds none.
    tcpTcbT *second = httpServer_g.listener;
    EXPECT_EQ(httpServerListenerOpen(HTTP_LISTENER_SERVER, HTTP_SERVER_PORT_DEFAULT), HTTP_LISTENER_PORT_IN_USE);
    EXPECT_EQ(httpServer_g.listener, second);
    EXPECT_EQ(httpServerListenerOpen(HTTP_LISTENER_UPNP, HTTP_SERVER_PORT_DEFAULT), HTTP_LISTENER_PORT_IN_USE);
    EXPECT_EQ(httpServerListenerOpen(7, 9000), HTTP_LISTENER_NO_TCB);

    httpServerListenerClose(HTTP_LISTENER_SERVER);
    EXPECT_EQ(httpServer_g.listener, nullptr);
    EXPECT_EQ(httpServer_g.listenerOpen, 0u);
    EXPECT_EQ(TCP_FindListener(HTTP_SERVER_PORT_FALLBACK), nullptr);
    TCP_Close(first);
    Run();

    // TCP has no block to give: nothing listens, and the listener is not
    // reported open.
    std::vector<tcpTcbT *> fillers;
    for (uint32_t port = 20000; port < 20000 + TCP_TCB_MAX; ++port) {
        tcpTcbT *filler = listen(port);
        if (filler == nullptr)
            break;
        fillers.push_back(filler);
    }
    EXPECT_EQ(httpServerListenerOpen(HTTP_LISTENER_SERVER, HTTP_SERVER_PORT_DEFAULT), HTTP_LISTENER_NO_TCB);
    EXPECT_EQ(httpServer_g.listener, nullptr);
    EXPECT_EQ(httpServer_g.listenerOpen, 0u);
    for (tcpTcbT *filler : fillers)
        TCP_Close(filler);
    Run();
}

TEST_F(httpSessTest, AnAcceptedConnectionGetsASessionThatThePeersCloseReleases)
{
    const uint32_t opened = httpServer_g.counters.sessionsOpened;
    auto [client, session] = Accepted();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->tag, HTTP_SERVER_TAG);
    EXPECT_EQ(session->kind, HTTP_KIND_SERVER);
    EXPECT_EQ(session->state, HTTP_SRV_ST_RECEIVING_REQ);
    EXPECT_EQ(session->clientAddress, TCP_TEST_OWN);
    EXPECT_STREQ(session->interfaceName, "local1");
    EXPECT_NE(session->interfaceWord[0], HTTP_INTERFACE_NONE);
    EXPECT_EQ(session->tcb->userData, session);
    EXPECT_EQ(httpServer_g.counters.sessionsOpened, opened + 1);
    EXPECT_EQ(httpServerSessionFind(session->number), session);
    EXPECT_TRUE(utlTimerIsRunning(&session->timer));

    // The peer closes: the layer closes its side, and once the connection
    // has gone the server hears TCP_CLOSE with the session unbound.
    TCP_Close(client);
    Run();
    EXPECT_EQ(Events(session), std::vector<uint32_t>{HTTP_SRV_EV_TCP_CLOSE});
    EXPECT_EQ(session->tcb, nullptr);
    const uint32_t closed = httpServer_g.counters.sessionsClosed;
    const uint32_t number = session->number;
    httpServerSessionPut(session);
    EXPECT_EQ(httpServer_g.counters.sessionsClosed, closed + 1);
    EXPECT_EQ(released_f, std::vector<void *>{session});
    EXPECT_EQ(httpServerSessionFind(number), nullptr);
    EXPECT_TRUE(Sessions().empty());
}

TEST_F(httpSessTest, EachSegmentOfARequestIsAcknowledgedAndRaisesOneReceiveEvent)
{
    auto [client, session] = Accepted();
    ASSERT_NE(session, nullptr);
    const std::vector<std::string> pieces = {"GET /flash/a.htm HT", "TP/1.1\r\nHost: x\r\n", "\r\n"};
    for (const std::string &piece : pieces)
        Write(client, piece);
    std::vector<std::string> received;
    for (const recordedT &recorded : events_f)
        if (recorded.session == session && recorded.event == HTTP_SRV_EV_TCP_BUFFER_RX)
            received.push_back(recorded.data);
    EXPECT_EQ(received, pieces);
    EXPECT_EQ(session->receivedChain, nullptr);
    // Every byte read was given back to TCP's window at once.
    EXPECT_EQ(session->tcb->rcvCount, 0u);
}

TEST_F(httpSessTest, AResponseLargerThanTheWindowGoesOutInOrderAndIsReportedSentOnce)
{
    auto [client, session] = Accepted();
    ASSERT_NE(session, nullptr);
    // 24 KB in blocks, with an empty block in the middle that is skipped.
    std::string body;
    for (uint32_t i = 0; i < 24 * 1024; ++i)
        body += static_cast<char>('a' + i % 26);
    utlDtmsgT *message = utlDtmsgCreate();
    utlDtmsgBytesPut(message, body.data(), 10000);
    utlDtmsgConcat(message, utlDtmsgCreate());
    utlDtmsgT *rest = utlDtmsgCreate();
    utlDtmsgBytesPut(rest, body.data() + 10000, static_cast<uint32_t>(body.size() - 10000));
    utlDtmsgConcat(message, rest);
    session->responseMessage = message;

    httpServerSessionSend(session);
    EXPECT_NE(session->pendingChain, nullptr) << "TCP took it all at once";
    EXPECT_TRUE(Events(session).empty());
    EXPECT_EQ(Read(), body);
    EXPECT_EQ(session->pendingChain, nullptr);
    EXPECT_EQ(Events(session), std::vector<uint32_t>{HTTP_SRV_EV_TCP_MSG_SENT});
}

TEST_F(httpSessTest, AChainRefusedByTCPWaitsAndTheWindowCallbackHearsWhatMoved)
{
    auto [client, session] = Accepted();
    ASSERT_NE(session, nullptr);
    static std::vector<uint32_t> moved;
    moved.clear();
    const auto window = [](httpServerSessionT *, uint32_t bytes) { moved.push_back(bytes); };
    std::string sent;
    for (int round = 0; round < 12; ++round) {
        utlDtmsgT *message = utlDtmsgCreate();
        const std::string piece(1000, static_cast<char>('A' + round));
        utlDtmsgBytesPut(message, piece.data(), static_cast<uint32_t>(piece.size()));
        sent += piece;
        auto *chain = reinterpret_cast<switchPktT *>(utlDtmsgBlockDetach(message));
        utlDtmsgFree(message);
        httpServerSessionChainSend(session, chain, window);
    }
    EXPECT_NE(session->pendingChain, nullptr) << "the window never filled";
    // The window callback heard each send that moved bytes, and no more
    // than moved; what TCP refused went out from its ready call, in order.
    ASSERT_FALSE(moved.empty());
    uint32_t total = 0;
    for (uint32_t bytes : moved) {
        EXPECT_GT(bytes, 0u);
        total += bytes;
    }
    EXPECT_LT(total, sent.size());
    EXPECT_EQ(Read(), sent);
    EXPECT_EQ(session->pendingChain, nullptr);
}

TEST_F(httpSessTest, ASilentConnectionTimesOutAfterFifteenSecondsAndAReleaseDropsThePendingChain)
{
    auto [client, session] = Accepted();
    ASSERT_NE(session, nullptr);
    Seconds(14);
    EXPECT_TRUE(Events(session).empty());
    Seconds(2);
    EXPECT_EQ(Events(session), std::vector<uint32_t>{HTTP_SRV_EV_REQ_TIMEOUT});

    // Released with a reply TCP had not taken: the reply counts as aborted.
    utlDtmsgT *message = utlDtmsgCreate();
    utlDtmsgStringPut(message, "unsent");
    session->pendingChain = reinterpret_cast<switchPktT *>(utlDtmsgBlockDetach(message));
    utlDtmsgFree(message);
    const uint32_t aborted = httpServer_g.counters.abortedReplies;
    const uint32_t free = monoAppBufferFreeCountGet();
    TCP_Detatch(session->tcb);
    session->tcb = nullptr;
    httpServerSessionPut(session);
    EXPECT_EQ(httpServer_g.counters.abortedReplies, aborted + 1);
    EXPECT_GT(monoAppBufferFreeCountGet(), free);
}

TEST_F(httpSessTest, DataOnAConnectionWithoutASessionIsTakenAndDropped)
{
    auto [client, session] = Accepted();
    ASSERT_NE(session, nullptr);
    // The session has gone while its connection lives on.
    session->tcb->userData = reinterpret_cast<void *>(HTTP_SERVER_TCP_UNUSED_USERARG);
    tcpTcbT *server = session->tcb;
    session->tcb = nullptr;
    httpServerSessionPut(session);
    events_f.clear();
    Write(client, "GET / HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(events_f.empty());
    EXPECT_EQ(server->rxPacket, nullptr);
    EXPECT_EQ(server->rcvCount, 0u);
    TCP_Detatch(server);
    TCP_Close(server);
    Run();
}

TEST_F(httpSessTest, ANotificationClientConnectsSendsItsMessageAndEndsWhenAnswered)
{
    tcpTcbT *listener = listen(5000, 4096);
    ASSERT_NE(listener, nullptr);
    httpClientSessionT *client = httpClientSessionGet(HTTP_KIND_NOTIFY, "http://198.18.1.1:5000/", TCP_TEST_OWN,
                                                      5000, "user", "secret", nullptr, 0, 0);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->tag, HTTP_CLIENT_TAG);
    EXPECT_STREQ(client->url, "http://198.18.1.1:5000/");
    EXPECT_STREQ(client->userName, "") << "a notification client keeps no credentials";
    EXPECT_EQ(httpClientSessionStart(client), 1u);
    Run();
    EXPECT_EQ(Events(client), std::vector<uint32_t>{HTTP_NTF_EV_TCP_ESTABLISHED});

    client->sendMessage = utlDtmsgCreate();
    utlDtmsgStringPut(client->sendMessage, "NOTIFY / HTTP/1.1\r\n\r\n");
    httpClientSessionSend(client);
    Run();
    EXPECT_EQ(user_.received, "NOTIFY / HTTP/1.1\r\n\r\n");
    EXPECT_EQ(Events(client), (std::vector<uint32_t>{HTTP_NTF_EV_TCP_ESTABLISHED, HTTP_NTF_EV_MSG_SENT}));
    EXPECT_TRUE(utlTimerIsRunning(&client->timer)) << "the answer is awaited 30 s";

    // Any answer ends the exchange: the layer gives the answer back and
    // closes, and the owner, hearing of the connection's end at once,
    // releases the record inside the receive callback.
    ASSERT_FALSE(user_.tcbs.empty());
    tcpTcbT *accepted = user_.tcbs.back();
    TCP_SendData(accepted, reinterpret_cast<const uint8_t *>("HTTP/1.1 200 OK\r\n\r\n"), 19, 0);
    Run();
    const std::vector<uint32_t> events = Events(client);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), HTTP_NTF_EV_TCP_CLOSED);
    TCP_Close(accepted);
    TCP_Close(listener);
    Run();
}

TEST_F(httpSessTest, ANotificationClientThatCannotConnectHearsItAndOneThatWaitsTimesOut)
{
    // No TCB for a connection to address 0.
    httpClientSessionT *refused =
        httpClientSessionGet(HTTP_KIND_NOTIFY, "http://0.0.0.0/", 0, 5000, nullptr, nullptr, nullptr, 0, 0);
    ASSERT_NE(refused, nullptr);
    httpClientSessionStart(refused);
    EXPECT_EQ(Events(refused), std::vector<uint32_t>{HTTP_NTF_EV_TCP_FAIL});
    httpClientSessionPut(refused);

    // A listener that never accepts the data's answer: the connection timer
    // of 1 s runs on the notification client's queue.
    tcpTcbT *listener = listen(5001, 4096);
    httpClientSessionT *client = httpClientSessionGet(HTTP_KIND_NOTIFY, "http://198.18.1.1:5001/", TCP_TEST_OWN,
                                                      5001, nullptr, nullptr, nullptr, 0, 0);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->timer.queue, &notifyQueue_f);
    client->sendMessage = utlDtmsgCreate();
    httpClientSessionStart(client);
    Run();
    httpClientSessionSend(client);  // nothing to send: sent at once, answer awaited
    Seconds(29);
    EXPECT_EQ(Events(client), (std::vector<uint32_t>{HTTP_NTF_EV_TCP_ESTABLISHED, HTTP_NTF_EV_MSG_SENT}));
    Seconds(2);
    const std::vector<uint32_t> events = Events(client);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events.back(), HTTP_NTF_EV_TIMEOUT);
    httpClientSessionClose(client);
    Run();
    EXPECT_EQ(Events(client).back(), HTTP_NTF_EV_TCP_CLOSED);
    TCP_Close(listener);
    Run();
}

}  // namespace

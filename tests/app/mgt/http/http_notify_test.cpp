// The notification client: the NOTIFY request it builds, and whole
// sessions against python3 http.server listeners in a namespace. The
// unit's TCP runs in the test (tcp_peer, own address 198.18.1.1); what it
// sends to IP output goes into a TUN device in the namespace, whose
// address is 198.18.1.10, and what the namespace sends back comes in
// through TCP's input. The session timer queue runs on virtual seconds, so
// a silent subscriber's 30 s cost nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "http_tun.h"
#include "httpint.h"
#include "httpntcl.h"
#include "mono.h"
#include "utltimerint.h"

namespace {

using namespace std::chrono_literals;

std::string Text(const utlDtmsgT *message)
{
    std::string text(utlDtmsgLengthGet(message), '\0');
    utlDtmsgT *copy = utlDtmsgCreate();
    utlDtmsgAppend(copy, message);
    utlDtmsgReaderT *reader = utlDtmsgReaderCreate(copy);
    utlDtmsgBytesGet(reader, static_cast<uint32_t>(text.size()), text.data());
    utlDtmsgReaderFree(reader);
    utlDtmsgFree(copy);
    return text;
}

utlDtmsgT *Body(const std::string &text)
{
    utlDtmsgT *body = utlDtmsgCreate();
    utlDtmsgBytesPut(body, text.data(), static_cast<uint32_t>(text.size()));
    return body;
}

uint32_t doneCalls_f = 0;
uint32_t doneArgument_f = 0;
void Done(uint32_t argument)
{
    ++doneCalls_f;
    doneArgument_f = argument;
}

class httpNotifyTest : public httpTunTest {
protected:
    void SetUp() override
    {
        httpTunTest::SetUp();
        HttpModuleStartOnce<httpNotifyTest>();
        httpNotifyClientInit();
        doneCalls_f = 0;
        doneArgument_f = 0;
    }
    void TearDown() override
    {
        httpNotifyClientInit();
        httpTunTest::TearDown();
    }

    // Virtual seconds of the notification timer queue.
    static void Seconds(uint32_t seconds)
    {
        for (uint32_t s = 0; s < seconds; ++s) {
            utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_1S]);
            while (utlTimerProcess() != 0) {
            }
        }
    }
};

TEST_F(httpNotifyTest, NotifyRequestCarriesTheSubscribersLinesAndTheBody)
{
    struct caseT {
        const char *url;
        const char *body;
        const char *target;
    };
    const caseT cases[] = {
        {"http://198.18.1.10:8001/evt?x=1", "<e:propertyset/>", "/evt?x=1"},
        {"http://198.18.1.10:8001", "<p/>", "198.18.1.10:8001"},
        {"/upnp/event", "", "/upnp/event"},
    };
    for (const caseT &c : cases) {
        httpNotifySubscriberT subscriber{};
        subscriber.address = 0xC612010A;
        subscriber.port = 8001;
        subscriber.seq = 42;
        std::strcpy(subscriber.sid, "4d696e69-444c-164e-9d41-001ec92f0001");
        std::strcpy(subscriber.url, c.url);
        utlDtmsgT *body = Body(c.body);
        utlDtmsgT *message = httpNotifyClientHeaderGenerate(&subscriber, body);
        ASSERT_NE(message, nullptr);
        const std::string length =
            std::strlen(c.body) != 0 ? "Content-Length: " + std::to_string(std::strlen(c.body)) + "\r\n" : "";
        EXPECT_EQ(Text(message), std::string("NOTIFY ") + c.target + " HTTP/1.1\r\n" +
                                     "Host: 198.18.1.10:8001\r\nContent-Type: text/xml\r\n" + length +
                                     "NT: upnp:event\r\nNTS: upnp:propchange\r\n"
                                     "SID: uuid:4d696e69-444c-164e-9d41-001ec92f0001\r\nSEQ: 42\r\n\r\n" +
                                     c.body)
            << c.url;
        // The body is copied: the caller's stays whole.
        EXPECT_EQ(Text(body), c.body);
        utlDtmsgFree(message);
        utlDtmsgFree(body);
    }
}

TEST_F(httpNotifyTest, BadCallsAreRefusedAndLeaveNoSession)
{
    httpNotifySessionT *session = reinterpret_cast<httpNotifySessionT *>(1);
    EXPECT_EQ(httpNotifyClientSessionCreate(1, nullptr, Done, &session), HTTP_NOTIFY_FAILED);
    EXPECT_EQ(session, nullptr);
    utlDtmsgT *body = Body("x");
    EXPECT_EQ(httpNotifyClientSessionCreate(1, body, nullptr, &session), HTTP_NOTIFY_FAILED);
    ASSERT_EQ(httpNotifyClientSessionCreate(9, body, Done, &session), HTTP_NOTIFY_OK);
    const uint32_t address = 0xC612010A;
    EXPECT_EQ(httpNotifyClientSubscriberAdd(session, nullptr, &address, 80, "s", 0), HTTP_NOTIFY_FAILED);
    EXPECT_EQ(httpNotifyClientSubscriberAdd(session, "/e", &address, 80, nullptr, 0), HTTP_NOTIFY_FAILED);
    EXPECT_EQ(utlListCountGet(session->subscribers), 0u);
    // A session started without subscribers stops at once, its callback once.
    EXPECT_EQ(httpNotifyClientSessionStart(session), HTTP_NOTIFY_OK);
    EXPECT_EQ(doneCalls_f, 1u);
    EXPECT_EQ(doneArgument_f, 9u);
    EXPECT_EQ(httpNotifyClientSessionCountGet(), 0u);
}

TEST_F(httpNotifyTest, SubscribersThatCannotConnectEndAndTheSessionWithThem)
{
    // TCP opens no connection to address 0: each exchange hears at once that
    // its connection failed, while the start is still walking the list.
    const uint32_t before = used();
    const uint32_t nowhere = 0;
    const uint32_t peer = TCP_TEST_PEER;
    struct caseT {
        std::vector<uint32_t> addresses;
        uint32_t doneAfterStart;
        uint32_t subscribersLeft;
    };
    const caseT cases[] = {
        {{nowhere, nowhere}, 1, 0},
        {{nowhere, peer, nowhere}, 0, 1},
    };
    for (const caseT &c : cases) {
        doneCalls_f = 0;
        httpNotifySessionT *session = nullptr;
        ASSERT_EQ(httpNotifyClientSessionCreate(4, Body("<e/>"), Done, &session), HTTP_NOTIFY_OK);
        for (const uint32_t &address : c.addresses)
            ASSERT_EQ(httpNotifyClientSubscriberAdd(session, "/e", &address, 5000, "s", 1), HTTP_NOTIFY_OK);
        ASSERT_EQ(httpNotifyClientSessionStart(session), HTTP_NOTIFY_OK);
        settle();
        EXPECT_EQ(doneCalls_f, c.doneAfterStart) << c.addresses.size();
        if (c.subscribersLeft == 0)
            continue;
        EXPECT_EQ(utlListCountGet(session->subscribers), c.subscribersLeft);
        EXPECT_EQ(used(), before + 1);
        // The one that connects gets no answer within its second.
        Seconds(2);
        EXPECT_EQ(doneCalls_f, 1u);
    }
    EXPECT_EQ(httpNotifyClientSessionCountGet(), 0u);
}

TEST_F(httpNotifyTest, SessionStoppedWhileItsExchangesRunDetachesThem)
{
    // No network: the SYN goes to the fixture's IP output and is never answered.
    const uint32_t before = used();
    httpDebug_g = {HTTP_DEBUG_NOTIFYCLIENT, HTTP_DEBUG_HANDLE_DEFAULT};
    utlPrintCaptureSet(true);
    utlPrintCaptureTake(HTTP_DEBUG_HANDLE_DEFAULT);
    utlDtmsgT *body = Body("<e/>");
    httpNotifySessionT *session = nullptr;
    ASSERT_EQ(httpNotifyClientSessionCreate(3, body, Done, &session), HTTP_NOTIFY_OK);
    const uint32_t address = TCP_TEST_PEER;
    ASSERT_EQ(httpNotifyClientSubscriberAdd(session, "http://198.18.1.10:8001/a", &address, 8001, "a", 1),
              HTTP_NOTIFY_OK);
    ASSERT_EQ(httpNotifyClientSubscriberAdd(session, "http://198.18.1.10:8002/b", &address, 8002, "b", 1),
              HTTP_NOTIFY_OK);
    ASSERT_EQ(httpNotifyClientSessionStart(session), HTTP_NOTIFY_OK);
    settle();
    EXPECT_EQ(used(), before + 2) << "one connection per subscriber";
    EXPECT_EQ(doneCalls_f, 0u);
    // The source stops it early: the callback runs once, the exchanges close
    // and end without their subscribers.
    EXPECT_EQ(httpNotifyClientSessionStop(session), 1u);
    EXPECT_EQ(doneCalls_f, 1u);
    settle();
    Seconds(3);
    ticks(5);
    EXPECT_EQ(doneCalls_f, 1u);
    EXPECT_EQ(httpNotifyClientSessionCountGet(), 0u);
    EXPECT_EQ(used(), before) << "the closed connections are gone";
    // Both went from opening through the close request to its wait, and
    // ended there when TCP reported the connection closed.
    const std::string trace = utlPrintCaptureTake(HTTP_DEBUG_HANDLE_DEFAULT);
    httpDebug_g = {0, HTTP_DEBUG_HANDLE_DEFAULT};
    utlPrintCaptureSet(false);
    const auto count = [&](const std::string &text) {
        size_t n = 0;
        for (size_t at = trace.find(text); at != std::string::npos; at = trace.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("httpNotifyClientHandleOpeningTcpEvent: Close request"), 2u) << trace;
    EXPECT_EQ(count("httpNotifyClientHandleAwaitTcpCloseEvent: Close TCP session"), 2u) << trace;
    EXPECT_EQ(count("Invalid argument"), 0u) << trace;
}

// A listener in the namespace: http.server with a do_NOTIFY handler that
// prints each request (request line, header lines, blank line, body) and
// "--end--", then answers 200 and closes.
constexpr char LISTENER[] = R"(
import http.server, sys
class H(http.server.BaseHTTPRequestHandler):
    def do_NOTIFY(self):
        n = int(self.headers.get('Content-Length', '0'))
        body = self.rfile.read(n).decode()
        lines = ''.join('%s: %s\r\n' % (k, v) for k, v in self.headers.items())
        sys.stdout.write(self.requestline + '\r\n' + lines + '\r\n' + body + '\n--end--\n')
        sys.stdout.flush()
        self.send_response(200)
        self.end_headers()
    def log_message(self, *a):
        pass
server = http.server.HTTPServer(('198.18.1.10', int(sys.argv[1])), H)
print('ready', flush=True)
server.timeout = 1
for _ in range(60):
    server.handle_request()
)";

// A subscriber that accepts and reads but never answers or closes.
constexpr char SILENT[] = R"(
import socket, sys, time
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(('198.18.1.10', int(sys.argv[1])))
s.listen(1)
print('ready', flush=True)
c, _ = s.accept()
data = b''
while b'\r\n\r\n' not in data:
    data += c.recv(4096)
print('got NOTIFY', flush=True)
time.sleep(60)
)";

TEST_F(httpNotifyTest, EachSubscriberGetsOneNotifyAndASilentOneEndsByTimeOut)
{
    const std::string missing = TunMissing();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    TestNetns netns("ntcl");
    ASSERT_TRUE(netns.Made());
    ASSERT_TRUE(TunOpen(netns));

    TestProcess first({"python3", "-c", LISTENER, "8001"}, &netns);
    TestProcess second({"python3", "-c", LISTENER, "8002"}, &netns);
    TestProcess silent({"python3", "-c", SILENT, "8003"}, &netns);
    ASSERT_TRUE(first.WaitForOutput("ready", 20s));
    ASSERT_TRUE(second.WaitForOutput("ready", 20s));
    ASSERT_TRUE(silent.WaitForOutput("ready", 20s));

    const std::string event = "<e:propertyset xmlns:e=\"urn:schemas-upnp-org:event-1-0\"><e:property>"
                              "<Status>1</Status></e:property></e:propertyset>";
    httpNotifySessionT *session = nullptr;
    ASSERT_EQ(httpNotifyClientSessionCreate(77, Body(event), Done, &session), HTTP_NOTIFY_OK);
    const uint32_t address = TCP_TEST_PEER;
    ASSERT_EQ(httpNotifyClientSubscriberAdd(session, "http://198.18.1.10:8001/evt/one?x=1", &address, 8001,
                                            "uuid-one", 5),
              HTTP_NOTIFY_OK);
    ASSERT_EQ(httpNotifyClientSubscriberAdd(session, "http://198.18.1.10:8002/two", &address, 8002, "uuid-two", 0),
              HTTP_NOTIFY_OK);
    ASSERT_EQ(httpNotifyClientSubscriberAdd(session, "http://198.18.1.10:8003/", &address, 8003, "uuid-silent", 1),
              HTTP_NOTIFY_OK);
    ASSERT_EQ(httpNotifyClientSessionStart(session), HTTP_NOTIFY_OK);

    // The two listeners answer and close; their exchanges end, the silent
    // one's waits for its answer.
    ASSERT_TRUE(PumpUntil([&] {
        return first.WaitForOutput("--end--", 1ms) && second.WaitForOutput("--end--", 1ms) &&
               silent.WaitForOutput("got NOTIFY", 1ms) && utlListCountGet(session->subscribers) == 1;
    })) << "subscribers left: " << utlListCountGet(session->subscribers);
    EXPECT_EQ(doneCalls_f, 0u);
    // 30 s after its NOTIFY went the silent exchange times out and the
    // session ends; its callback runs once.
    Seconds(29);
    EXPECT_EQ(doneCalls_f, 0u);
    Seconds(2);
    EXPECT_EQ(doneCalls_f, 1u);
    EXPECT_EQ(doneArgument_f, 77u);
    EXPECT_EQ(httpNotifyClientSessionCountGet(), 0u);
    PumpUntil([] { return false; }, 300ms);
    Seconds(130);
    EXPECT_EQ(doneCalls_f, 1u);

    const auto expected = [&](const std::string &line, uint32_t port, const std::string &sid, uint32_t seq) {
        return line + "\r\nHost: 198.18.1.10:" + std::to_string(port) +
               "\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(event.size()) +
               "\r\nNT: upnp:event\r\nNTS: upnp:propchange\r\nSID: uuid:" + sid + "\r\nSEQ: " + std::to_string(seq) +
               "\r\n\r\n" + event + "\n--end--\n";
    };
    std::string output;
    int status = 0;
    first.Signal(SIGTERM);
    second.Signal(SIGTERM);
    first.Wait(5s, &status, &output);
    EXPECT_EQ(output, "ready\n" + expected("NOTIFY /evt/one?x=1 HTTP/1.1", 8001, "uuid-one", 5));
    second.Wait(5s, &status, &output);
    EXPECT_EQ(output, "ready\n" + expected("NOTIFY /two HTTP/1.1", 8002, "uuid-two", 0));
}

}  // namespace

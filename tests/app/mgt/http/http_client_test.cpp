// The HTTP client against a server the test plays: a TCP listener of the
// test on the router's own address accepts the client's connection, reads
// its request and answers in pieces of the test's choosing, so that each
// piece arrives as one receive event. Then against a python3 server in a
// namespace, reached through a TUN device, for the bodies a real server
// frames. The callback's reasons and the body bytes it is handed are
// recorded; timers run on the fixture's virtual seconds.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "http_tun.h"
#include "http_unit.h"
#include "httpclntint.h"
#include "httpsrvrint.h"
#include "mono.h"
#include "tcp.h"
#include "utlpkt.h"
#include "utlprint.h"

namespace {

constexpr uint32_t SERVER_PORT = 8080;
constexpr uint32_t SERVER_BUFFER = 16384;

struct callT {
    uint32_t reason;
    uintptr_t data;    // the number, for the reasons that carry one
    std::string text;  // body bytes, or a status's phrase
};
std::vector<callT> calls_f;
// What the callback does besides recording: close the session on a reason.
uint32_t closeOnReason_f = 0;

void callback_f(httpClientSessionT *session, uint32_t reason, uintptr_t data)
{
    callT call{reason, data, ""};
    if (reason == HTTP_CLIENT_REASON_BODY) {
        auto *chain = reinterpret_cast<switchPktT *>(data);
        for (const switchPktT *buffer = chain; buffer != nullptr; buffer = buffer->nextBuffer)
            call.text.append(reinterpret_cast<const char *>(buffer->data), buffer->length);
        monoAppBufferChainFree(chain);
        call.data = 0;
    } else if (reason >= HTTP_CLIENT_REASON_STATUS_MIN) {
        call.text = reinterpret_cast<const char *>(data);
        call.data = 0;
    }
    calls_f.push_back(call);
    if (reason == closeOnReason_f)
        EXPECT_EQ(httpClientClose(session), HTTP_CLIENT_OK);
}

// The reasons called so far, in order.
std::vector<uint32_t> reasons_f()
{
    std::vector<uint32_t> reasons;
    for (const callT &call : calls_f)
        reasons.push_back(call.reason);
    return reasons;
}

// The body bytes delivered so far.
std::string body_f()
{
    std::string body;
    for (const callT &call : calls_f)
        if (call.reason == HTTP_CLIENT_REASON_BODY)
            body += call.text;
    return body;
}

class httpClientTest : public httpUnitTest {
protected:
    void SetUp() override
    {
        httpUnitTest::SetUp();
        calls_f.clear();
        closeOnReason_f = 0;
        listener_ = listen(SERVER_PORT, SERVER_BUFFER);
        ASSERT_NE(listener_, nullptr);
    }
    void TearDown() override
    {
        if (listener_ != nullptr)
            TCP_Close(listener_);
        Run();
        httpUnitTest::TearDown();
    }

    // Starts a GET of the test's server and runs until its request is in.
    httpClientSessionT *Start(const char *path = "/q201.pkg", const char *user = "", const char *password = "",
                              uint32_t port = SERVER_PORT)
    {
        const uint32_t address = TCP_TEST_OWN;
        httpClientSessionT *session = nullptr;
        EXPECT_EQ(httpClientGet(path, &address, port, user, password, callback_f, 0, &session), HTTP_CLIENT_OK);
        Run();
        return session;
    }
    // The connection the listener accepted last.
    tcpTcbT *Peer() const { return user_.tcbs.empty() ? nullptr : user_.tcbs.back(); }
    // The server's bytes, as one segment.
    void Answer(const std::string &bytes)
    {
        tcpTcbT *peer = Peer();
        ASSERT_NE(peer, nullptr);
        ASSERT_EQ(TCP_SendData(peer, reinterpret_cast<const uint8_t *>(bytes.data()),
                               static_cast<uint32_t>(bytes.size()), 0),
                  static_cast<int32_t>(bytes.size()));
        Run();
    }
    void ServerClose()
    {
        TCP_Close(Peer());
        Run();
    }

    tcpTcbT *listener_ = nullptr;
};

TEST_F(httpClientTest, TheRequestCarriesItsLinesAndCredentialsOnlyWhenBothAreGiven)
{
    char version[HTTP_VERSION_TEXT_SIZE];
    httpServerVersionGet(version);
    const std::string auth = "Authorization: Basic " + Base64("manager:friend") + "\r\n";
    // Credentials are cut to 67 characters each; their Base64 stays on one line.
    const std::string longUser(70, 'u');
    const std::string longPassword(70, 'p');
    const std::string longAuth =
        "Authorization: Basic " + Base64(std::string(67, 'u') + ":" + std::string(67, 'p')) + "\r\n";
    struct caseT {
        const char *user;
        const char *password;
        std::string authorization;
    };
    const caseT cases[] = {
        {"manager", "friend", auth},
        {"manager", "", ""},
        {"", "friend", ""},
        {longUser.c_str(), longPassword.c_str(), longAuth},
    };
    uint32_t started = 0;
    for (const caseT &c : cases) {
        user_.received.clear();
        httpClientSessionT *session = Start("/dir/q201.pkg?x=1", c.user, c.password);
        ASSERT_NE(session, nullptr);
        ++started;
        EXPECT_EQ(user_.received, std::string("GET /dir/q201.pkg?x=1 HTTP/1.1\r\n") + "User-Agent: VEK-HTTP-Server/" +
                                      version + "\r\nHost: 198.18.1.1\r\n" + c.authorization +
                                      "Connection: close\r\n\r\n")
            << c.user << "/" << c.password;
        EXPECT_EQ(session->ownerState, HTTP_CLT_ST_RECEIVING_HEADER);
        EXPECT_TRUE(utlTimerIsRunning(&session->timer)) << "the answer is awaited";
        EXPECT_EQ(httpClientCounters_g.sessionsOpened, started);
        EXPECT_EQ(httpClientCounters_g.transmittedRequests, started);
        EXPECT_EQ(httpClientClose(session), HTTP_CLIENT_OK);
        Run();
    }
    EXPECT_EQ(httpClientCounters_g.sessionsClosed, started);

    // The MSG dump shows the request with the credentials masked.
    httpDebug_g = httpDebugT{HTTP_DEBUG_MSG, HTTP_DEBUG_HANDLE_DEFAULT};
    utlPrintCaptureSet(true);
    utlPrintCaptureTake(HTTP_DEBUG_HANDLE_DEFAULT);
    httpClientSessionT *session = Start("/f", "manager", "friend");
    const std::string dump = utlPrintCaptureTake(HTTP_DEBUG_HANDLE_DEFAULT);
    utlPrintCaptureSet(false);
    EXPECT_NE(dump.find("\r\n\r\nHTTP REQUEST\r\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Authorization: Basic ********"), std::string::npos) << dump;
    EXPECT_EQ(dump.find(Base64("manager:friend")), std::string::npos) << dump;
    httpClientClose(session);
    Run();
}

TEST_F(httpClientTest, AHeaderInThreePiecesCountsThreeRepliesAndTheBodyFollowsItsLength)
{
    httpClientSessionT *session = Start();
    ASSERT_NE(session, nullptr);
    Answer("HTTP/1.1 200 OK\r\nServer: t\r\n");
    Answer("content-length: 10\r\n");
    EXPECT_TRUE(calls_f.empty()) << "no blank line yet";
    Answer("\r\n0123");
    EXPECT_EQ(httpClientCounters_g.receivedReplies, 3u);
    ASSERT_EQ(reasons_f(), (std::vector<uint32_t>{HTTP_CLIENT_REASON_HEADER_OK, HTTP_CLIENT_REASON_BODY}));
    EXPECT_EQ(calls_f[0].data, 10u);
    Answer("456");
    // Bytes past the length are not part of the body.
    Answer("789XYZ");
    EXPECT_EQ(reasons_f().back(), HTTP_CLIENT_REASON_DONE);
    EXPECT_EQ(body_f(), "0123456789");
    EXPECT_EQ(httpClientCounters_g.receivedReplies, 3u) << "body pieces are no replies";
    EXPECT_EQ(session->ownerState, HTTP_CLT_ST_AWAIT_TCP_CLOSE);
    // The client waits for the server's close; a close request now does nothing.
    const size_t after = calls_f.size();
    EXPECT_EQ(httpClientClose(session), HTTP_CLIENT_OK);
    Answer("late");
    ServerClose();
    EXPECT_EQ(calls_f.size(), after);
    EXPECT_EQ(httpClientClose(session), HTTP_CLIENT_NO_SESSION) << "the record went back";
    // SHOW HTTP CLIENT prints the client's own counters.
    cmdDriverLineT how;
    const std::string shown = cmdDriverRun("show http client", how).text(how.handle);
    for (const char *row : {"  Sessions opened ............ 1\r\n", "  Sessions closed ............ 1\r\n",
                            "  Transmitted requests ....... 1\r\n", "  Received replies ........... 3\r\n"})
        EXPECT_NE(shown.find(row), std::string::npos) << row << shown;
}

TEST_F(httpClientTest, StatusAnswersAreReportedWithTheirPhraseAndBadOnesFail)
{
    struct caseT {
        const char *statusLine;
        uint32_t reason;
        const char *phrase;
    };
    const caseT cases[] = {
        {"HTTP/1.1 404 Not Found", 404, "Not Found"},
        {"HTTP/1.1 401 Unauthorized", 401, "Unauthorised"},
        {"HTTP/1.1 204 No Content", 204, "No Content"},
        {"HTTP/1.1 599 Odd", 599, "Unknown status"},
        {"http/1.0 200 OK", HTTP_CLIENT_REASON_HEADER_OK, ""},
        {"HTTP/1.1 100 Continue", HTTP_CLIENT_REASON_FAILED, ""},
        {"HTTP/1.1 600 Beyond", HTTP_CLIENT_REASON_FAILED, ""},
        {"ICY 200 OK", HTTP_CLIENT_REASON_FAILED, ""},
    };
    for (const caseT &c : cases) {
        calls_f.clear();
        httpClientSessionT *session = Start();
        ASSERT_NE(session, nullptr);
        Answer(std::string(c.statusLine) + "\r\nContent-Length: 4\r\n\r\nbody");
        ASSERT_FALSE(calls_f.empty()) << c.statusLine;
        EXPECT_EQ(calls_f[0].reason, c.reason) << c.statusLine;
        if (c.reason >= HTTP_CLIENT_REASON_STATUS_MIN) {
            EXPECT_EQ(calls_f[0].text, c.phrase);
            EXPECT_EQ(calls_f.size(), 1u) << "no body after a status: " << c.statusLine;
            EXPECT_FALSE(utlTimerIsRunning(&session->timer));
        }
        const size_t before = calls_f.size();
        if (c.reason == HTTP_CLIENT_REASON_FAILED) {
            // The client closed the connection itself, and the session went.
            EXPECT_EQ(calls_f.size(), 1u);
            EXPECT_EQ(httpClientCounters_g.sessionsClosed, httpClientCounters_g.sessionsOpened) << c.statusLine;
            continue;
        }
        if (c.reason == HTTP_CLIENT_REASON_HEADER_OK)
            EXPECT_EQ(body_f(), "body");
        // After a status or a whole body the server's close is awaited.
        EXPECT_EQ(session->ownerState, HTTP_CLT_ST_AWAIT_TCP_CLOSE) << c.statusLine;
        ServerClose();
        EXPECT_EQ(calls_f.size(), before) << "the close after the answer is silent: " << c.statusLine;
    }
}

TEST_F(httpClientTest, AHeaderOf1500BytesWaitsAndOneMoreByteEndsTheRequest)
{
    httpClientSessionT *session = Start();
    ASSERT_NE(session, nullptr);
    Logs();
    const std::string start = "HTTP/1.1 200 OK\r\nX-Pad: ";
    Answer(start + std::string(1000 - start.size(), 'a'));
    Answer(std::string(500, 'b'));
    EXPECT_TRUE(calls_f.empty());
    EXPECT_EQ(session->ownerState, HTTP_CLT_ST_RECEIVING_HEADER);
    Answer("c");
    EXPECT_EQ(reasons_f(), std::vector<uint32_t>{HTTP_CLIENT_REASON_FAILED});
    EXPECT_TRUE(Logged(Logs(), "HTTP response header exceeds safe size"));
    Run();
    // The client closed the connection itself; the session went with it.
    EXPECT_EQ(httpClientCounters_g.sessionsClosed, 1u);
    EXPECT_EQ(calls_f.size(), 1u);
}

TEST_F(httpClientTest, BodiesAreFramedByLengthChunksOrTheClose)
{
    struct caseT {
        const char *name;
        std::vector<std::string> pieces;  // after the status line
        bool serverCloses;
        std::vector<uint32_t> ends;  // the reasons after the body reasons
        uint32_t length;             // reason 2's data
        std::string body;
    };
    const std::vector<caseT> cases = {
        {"no length: read until the close",
         {"Server: t\r\n\r\nfirst ", "second ", "third"},
         true,
         {HTTP_CLIENT_REASON_DONE},
         HTTP_CLIENT_LENGTH_UNKNOWN,
         "first second third"},
        {"short of its length",
         {"CONTENT-LENGTH: 20\r\n\r\nonly ten b"},
         true,
         {HTTP_CLIENT_REASON_FAILED},
         20,
         "only ten b"},
        {"empty by its length",
         {"Content-Length: 0\r\n\r\n"},
         false,
         {HTTP_CLIENT_REASON_DONE},
         0,
         ""},
        {"chunked, split everywhere, extensions and trailers skipped",
         {"Transfer-Encoding: Chunked\r\nContent-Length: 3\r\n\r\n5", ";ext=1\r\nhel", "lo\r", "\n", "1",
          "A\r\n", std::string(26, 'x'), "\r\n0\r\nX-Sum:", " 1\r\n", "\r", "\nafter"},
         false,
         {HTTP_CLIENT_REASON_DONE},
         HTTP_CLIENT_LENGTH_UNKNOWN,
         "hello" + std::string(26, 'x')},
        {"chunked in one piece with the header",
         {"transfer-encoding: gzip, chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n"},
         false,
         {HTTP_CLIENT_REASON_DONE},
         HTTP_CLIENT_LENGTH_UNKNOWN,
         "abc"},
        {"chunked, closed before the last chunk",
         {"Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n"},
         true,
         {HTTP_CLIENT_REASON_FAILED},
         HTTP_CLIENT_LENGTH_UNKNOWN,
         "abc"},
        {"chunked, a bad size",
         {"Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n", "zz\r\nabc\r\n"},
         false,
         {HTTP_CLIENT_REASON_FAILED},
         HTTP_CLIENT_LENGTH_UNKNOWN,
         "abc"},
        {"the last of two Transfer-Encoding fields is chunked",
         {"Transfer-Encoding: identity\r\nTransfer-Encoding:  chunked \r\n\r\n3\r\nabc\r\n0\r\n\r\n"},
         false,
         {HTTP_CLIENT_REASON_DONE},
         HTTP_CLIENT_LENGTH_UNKNOWN,
         "abc"},
        {"chunked, then another coding: read until the close",
         {"Transfer-Encoding: chunked\r\nTransfer-Encoding: gzip\r\n\r\n3\r\nabc"},
         true,
         {HTTP_CLIENT_REASON_DONE},
         HTTP_CLIENT_LENGTH_UNKNOWN,
         "3\r\nabc"},
        {"chunked, a size of nine digits",
         {"Transfer-Encoding: chunked\r\n\r\n", "100000000\r\n"},
         false,
         {HTTP_CLIENT_REASON_FAILED},
         HTTP_CLIENT_LENGTH_UNKNOWN,
         ""},
    };
    for (const caseT &c : cases) {
        calls_f.clear();
        httpClientSessionT *session = Start();
        ASSERT_NE(session, nullptr);
        Answer("HTTP/1.1 200 OK\r\n" + c.pieces[0]);
        for (size_t i = 1; i < c.pieces.size(); ++i)
            Answer(c.pieces[i]);
        if (c.serverCloses)
            ServerClose();
        const std::vector<uint32_t> reasons = reasons_f();
        ASSERT_GE(reasons.size(), 2u) << c.name;
        EXPECT_EQ(reasons[0], HTTP_CLIENT_REASON_HEADER_OK) << c.name;
        EXPECT_EQ(calls_f[0].data, c.length) << c.name;
        EXPECT_EQ(reasons[1], HTTP_CLIENT_REASON_BODY) << c.name;
        std::vector<uint32_t> ends;
        for (size_t i = 2; i < reasons.size(); ++i)
            if (reasons[i] != HTTP_CLIENT_REASON_BODY)
                ends.push_back(reasons[i]);
        EXPECT_EQ(ends, c.ends) << c.name;
        EXPECT_EQ(body_f(), c.body) << c.name;
        if (!c.serverCloses) {
            ServerClose();
            EXPECT_EQ(reasons_f(), reasons) << "nothing after the end: " << c.name;
        }
        EXPECT_EQ(httpClientClose(session), HTTP_CLIENT_NO_SESSION) << c.name;
    }

    // Codings too long to be read whole cannot be judged: the answer fails.
    std::string codings;
    while (codings.size() < 300)
        codings += "gzip, ";
    for (const std::string &value : {codings + "chunked", codings}) {
        calls_f.clear();
        ASSERT_NE(Start(), nullptr);
        Answer("HTTP/1.1 200 OK\r\nTransfer-Encoding: " + value + "\r\n\r\n3\r\nabc\r\n0\r\n\r\n");
        EXPECT_EQ(reasons_f(), std::vector<uint32_t>{HTTP_CLIENT_REASON_FAILED});
    }
}

TEST_F(httpClientTest, AClosedOrSilentConnectionEndsTheRequestOnce)
{
    // TCP opens no connection to address 0: the get itself reports it.
    const uint32_t nowhere = 0;
    httpClientSessionT *session = reinterpret_cast<httpClientSessionT *>(1);
    EXPECT_EQ(httpClientGet("/f", &nowhere, 80, "", "", callback_f, 0, &session), HTTP_CLIENT_NOT_OPENED);
    EXPECT_EQ(session, nullptr);
    EXPECT_EQ(reasons_f(), std::vector<uint32_t>{HTTP_CLIENT_REASON_OPEN_FAILED});
    EXPECT_EQ(httpClientGet(nullptr, &nowhere, 80, "", "", callback_f, 0, &session), HTTP_CLIENT_NO_SESSION);

    // A server that never answers the SYN: closed while opening.
    calls_f.clear();
    const uint32_t silent = TCP_TEST_PEER;
    ASSERT_EQ(httpClientGet("/f", &silent, 80, "", "", callback_f, 0, &session), HTTP_CLIENT_OK);
    Run();
    EXPECT_EQ(session->ownerState, HTTP_CLT_ST_OPENING_TCP);
    EXPECT_EQ(httpClientClose(session), HTTP_CLIENT_OK);
    Run();
    Seconds(2);
    EXPECT_EQ(reasons_f(), std::vector<uint32_t>{HTTP_CLIENT_REASON_CLOSED});
    EXPECT_EQ(httpClientCounters_g.sessionsClosed, 2u) << "released when TCP gave the connection up";

    // A server that accepts and says nothing: the response timer's 30 s.
    calls_f.clear();
    session = Start();
    ASSERT_NE(session, nullptr);
    Seconds(29);
    EXPECT_TRUE(calls_f.empty());
    Answer("HTTP/1.1 200 OK\r\n");  // data restarts the timer
    Seconds(29);
    EXPECT_TRUE(calls_f.empty());
    Seconds(2);
    EXPECT_EQ(reasons_f(), std::vector<uint32_t>{HTTP_CLIENT_REASON_FAILED});
    Seconds(1);
    ServerClose();
    EXPECT_EQ(calls_f.size(), 1u);
    EXPECT_EQ(httpClientCounters_g.sessionsClosed, 3u);
}

TEST_F(httpClientTest, ACloseInsideTheCallbackIsHandledAfterTheCurrentEvent)
{
    struct caseT {
        uint32_t closeOn;
        std::vector<uint32_t> reasons;
    };
    const caseT cases[] = {
        // The header's own bytes are delivered, then the close overtakes the rest.
        {HTTP_CLIENT_REASON_HEADER_OK,
         {HTTP_CLIENT_REASON_HEADER_OK, HTTP_CLIENT_REASON_BODY, HTTP_CLIENT_REASON_CLOSED}},
        {HTTP_CLIENT_REASON_BODY, {HTTP_CLIENT_REASON_HEADER_OK, HTTP_CLIENT_REASON_BODY, HTTP_CLIENT_REASON_CLOSED}},
        {HTTP_CLIENT_REASON_DONE,
         {HTTP_CLIENT_REASON_HEADER_OK, HTTP_CLIENT_REASON_BODY, HTTP_CLIENT_REASON_DONE}},
        {404, {404}},
    };
    for (const caseT &c : cases) {
        calls_f.clear();
        closeOnReason_f = c.closeOn;
        Start();
        utlPrintCaptureSet(true);
        utlPrintCaptureTake(HTTP_DEBUG_HANDLE_DEFAULT);
        Answer(c.closeOn == 404 ? "HTTP/1.1 404 Not Found\r\n\r\n" : "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nab");
        // The client may have closed its side already.
        TCP_SendData(Peer(), reinterpret_cast<const uint8_t *>("more"), 4, 0);
        Run();
        ServerClose();
        EXPECT_EQ(reasons_f(), c.reasons) << c.closeOn;
        const std::string printed = utlPrintCaptureTake(HTTP_DEBUG_HANDLE_DEFAULT);
        EXPECT_EQ(printed.find("ILLEGAL"), std::string::npos) << c.closeOn << printed;
        utlPrintCaptureSet(false);
    }
    closeOnReason_f = 0;
    EXPECT_EQ(httpClientCounters_g.sessionsClosed, httpClientCounters_g.sessionsOpened);
}

TEST_F(httpClientTest, TheStateTraceNamesEachStepAndAnIllegalEventChangesNothing)
{
    httpDebug_g = httpDebugT{HTTP_DEBUG_STATE, HTTP_DEBUG_HANDLE_DEFAULT};
    utlPrintCaptureSet(true);
    utlPrintCaptureTake(HTTP_DEBUG_HANDLE_DEFAULT);
    httpClientSessionT *session = Start();
    ASSERT_NE(session, nullptr);
    std::string trace = utlPrintCaptureTake(HTTP_DEBUG_HANDLE_DEFAULT);
    EXPECT_NE(trace.find("\r\nHTTP Client Event: IP_URL_REQUEST      Old State: CLOSED            -> New State: "
                         "OPENING_TCP      "),
              std::string::npos)
        << trace;
    EXPECT_NE(trace.find("TCP_MSG_SENT        Old State: SENDING_REQ       -> New State: RECEIVING_HEADER "),
              std::string::npos)
        << trace;
    httpClientEventPost(session, HTTP_CLT_EV_CONTENT_RX);
    trace = utlPrintCaptureTake(HTTP_DEBUG_HANDLE_DEFAULT);
    EXPECT_NE(trace.find("\r\n****ILLEGAL EVENT****: 12\r\n"), std::string::npos) << trace;
    EXPECT_EQ(session->ownerState, HTTP_CLT_ST_RECEIVING_HEADER);
    ServerClose();
    trace = utlPrintCaptureTake(HTTP_DEBUG_HANDLE_DEFAULT);
    EXPECT_NE(trace.find("TCP_CLOSE           Old State: RECEIVING_HEADER  -> New State: CLOSED           "),
              std::string::npos)
        << trace;
    utlPrintCaptureSet(false);
    EXPECT_EQ(reasons_f(), std::vector<uint32_t>{HTTP_CLIENT_REASON_FAILED});
}

// A python3 server in the namespace that prints each request's header
// block and answers by path: the whole body with its Content-Length, the
// body up to its close with no length, the body in chunks of many sizes
// (each written on its own, with extensions and a trailer), half of a
// declared length and then the close, 404, and 401 unless the request
// carries the Basic credentials "manager:friend".
constexpr char SERVER[] = R"(
import base64, http.server, sys
N = 100000
DATA = bytes((i * 7 + i // 251) & 255 for i in range(N))
GOOD = 'Basic ' + base64.b64encode(b'manager:friend').decode()
class H(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    def do_GET(self):
        sys.stdout.write('REQUEST ' + self.requestline + '\r\n' + str(self.headers) + '--end--\n')
        sys.stdout.flush()
        self.close_connection = True
        if self.path == '/plain':
            self.send_response(200)
            self.send_header('Content-Length', str(N))
            self.end_headers()
            self.wfile.write(DATA)
        elif self.path == '/noclen':
            self.send_response(200)
            self.end_headers()
            for at in range(0, N, 7000):
                self.wfile.write(DATA[at:at + 7000])
                self.wfile.flush()
        elif self.path == '/chunked':
            self.send_response(200)
            self.send_header('Transfer-Encoding', 'chunked')
            self.end_headers()
            at = 0
            for size in [1, 1000, 4096, 17, 30000, 2, 1460, 1461]:
                self.wfile.write(b'%x;n=%d\r\n' % (size, size) + DATA[at:at + size] + b'\r\n')
                self.wfile.flush()
                at += size
            rest = N - at
            self.wfile.write(b'%X\r\n' % rest + DATA[at:] + b'\r\n0\r\nX-Trailer: t\r\n\r\n')
        elif self.path == '/short':
            self.send_response(200)
            self.send_header('Content-Length', str(N))
            self.end_headers()
            self.wfile.write(DATA[:N // 2])
        elif self.path == '/auth' and self.headers.get('Authorization') == GOOD:
            self.send_response(200)
            self.send_header('Content-Length', '2')
            self.end_headers()
            self.wfile.write(b'ok')
        elif self.path == '/auth':
            self.send_response(401)
            self.send_header('Content-Length', '0')
            self.end_headers()
        else:
            self.send_error(404)
    def log_message(self, *a):
        pass
server = http.server.HTTPServer(('198.18.1.10', 8080), H)
print('ready', flush=True)
server.serve_forever()
)";

// The body the server sends.
std::string serverData_f(size_t size)
{
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return data;
}

class httpClientServerTest : public httpTunTest {
protected:
    void SetUp() override
    {
        httpTunTest::SetUp();
        HttpModuleStartOnce<httpClientServerTest>();
        httpClientInit();
        calls_f.clear();
        closeOnReason_f = 0;
    }
};

TEST_F(httpClientServerTest, APython3ServerIsFetchedWhateverFramesItsBody)
{
    using namespace std::chrono_literals;
    const std::string missing = TunMissing();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    TestNetns netns("hclt");
    ASSERT_TRUE(netns.Made());
    ASSERT_TRUE(TunOpen(netns));
    TestProcess server({"python3", "-c", SERVER}, &netns);
    ASSERT_TRUE(server.WaitForOutput("ready", 20s));

    const std::string data = serverData_f(100000);
    struct caseT {
        const char *path;
        const char *user;
        const char *password;
        uint32_t last;  // the final reason
        std::string body;
    };
    const caseT cases[] = {
        {"/plain", "", "", HTTP_CLIENT_REASON_DONE, data},
        {"/noclen", "", "", HTTP_CLIENT_REASON_DONE, data},
        {"/chunked", "", "", HTTP_CLIENT_REASON_DONE, data},
        {"/short", "", "", HTTP_CLIENT_REASON_FAILED, data.substr(0, 50000)},
        {"/missing", "", "", 404, ""},
        {"/auth", "manager", "wrong", 401, ""},
        {"/auth", "manager", "friend", HTTP_CLIENT_REASON_DONE, "ok"},
    };
    const uint32_t address = TCP_TEST_PEER;
    for (const caseT &c : cases) {
        calls_f.clear();
        httpClientSessionT *session = nullptr;
        ASSERT_EQ(httpClientGet(c.path, &address, 8080, c.user, c.password, callback_f, 0, &session),
                  HTTP_CLIENT_OK);
        // Over once the last reason came and the connection has gone.
        EXPECT_TRUE(PumpUntil(
            [&] {
                return httpClientCounters_g.sessionsClosed == httpClientCounters_g.sessionsOpened &&
                       !calls_f.empty();
            },
            30s))
            << c.path;
        ASSERT_FALSE(calls_f.empty()) << c.path;
        EXPECT_EQ(calls_f.back().reason, c.last) << c.path;
        const std::string body = body_f();
        EXPECT_EQ(body.size(), c.body.size()) << c.path;
        EXPECT_TRUE(body == c.body) << c.path;
    }
    std::string output;
    int status = 0;
    server.Signal(SIGTERM);
    server.Wait(5s, &status, &output);
    char version[HTTP_VERSION_TEXT_SIZE];
    httpServerVersionGet(version);
    const std::string common = std::string("User-Agent: VEK-HTTP-Server/") + version +
                               "\nHost: 198.18.1.10\n";
    EXPECT_NE(output.find("REQUEST GET /plain HTTP/1.1\r\n" + common + "Connection: close\n\n--end--"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("REQUEST GET /auth HTTP/1.1\r\n" + common + "Authorization: Basic " +
                          httpUnitTest::Base64("manager:friend") + "\nConnection: close\n"),
              std::string::npos)
        << output;
}

}  // namespace

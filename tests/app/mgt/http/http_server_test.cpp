// The HTTP server on the component fixture: a test-side TCP client to the
// server's port, requests written as curl writes them, answers read back
// whole. Authorisation and its log, files served byte for byte with their
// types, paths that would leave the volumes, the access rule, keep-alive
// and close, pipelined requests, the size bound, the no-data time, and the
// header's dates.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "http_unit.h"
#include "httpint.h"
#include "httpsrvrint.h"
#include "mono.h"
#include "mono_app_main.h"
#include "shim_file.h"
#include "user.h"
#include "user_rso.h"
#include "utlprint.h"

namespace {

constexpr char MANAGER[] = "manager:friend";
constexpr char CONFIG[] = "flash:boot.cfg";
constexpr char CONFIG_BYTES[] = "set system name=unit\r\nenable ip\r\n";

// A request as curl writes it.
std::string request_f(const std::string &line, const std::string &credentials, const std::string &extra = "")
{
    std::string text = line + "\r\nHost: 198.18.0.1\r\nUser-Agent: curl/8.5.0\r\nAccept: */*\r\n";
    if (!credentials.empty())
        text += "Authorization: Basic " + httpUnitTest::Base64(credentials) + "\r\n";
    return text + extra + "\r\n";
}

std::string get_f(const std::string &path, const std::string &credentials = MANAGER,
                  const std::string &extra = "", const std::string &version = "HTTP/1.1")
{
    return request_f("GET /" + path + " " + version, credentials, extra);
}

class httpServerTest : public httpUnitTest {
protected:
    void SetUp() override
    {
        httpUnitTest::SetUp();
        Put(CONFIG, CONFIG_BYTES);
        Logs();
    }
    void TearDown() override
    {
        for (const char *name : made_)
            fileDelete(name);
        fileDelete(CONFIG);
        httpUnitTest::TearDown();
    }
    void Make(const char *name, const std::string &bytes)
    {
        Put(name, bytes);
        made_.push_back(name);
    }
    // One request on a new connection; its answers.
    std::vector<httpAnswerT> Ask(const std::string &request, tcpTcbT **kept = nullptr)
    {
        tcpTcbT *client = Dial();
        Write(client, request);
        stream_ = Read();
        if (kept != nullptr)
            *kept = client;
        return Answers(stream_);
    }
    httpAnswerT One(const std::string &request)
    {
        std::vector<httpAnswerT> got = Ask(request);
        EXPECT_EQ(got.size(), 1U) << stream_;
        return got.empty() ? httpAnswerT{} : got.front();
    }
    static std::string StatusLine(const httpAnswerT &answer) { return answer.head.substr(0, answer.head.find("\r\n")); }

    std::vector<const char *> made_;
    std::string stream_;
};

// ---------------------------------------------------------------- authorisation

TEST_F(httpServerTest, MissingOrWrongCredentialsGet401WithTheRealmAndTheReasonLogged)
{
    Account("clerk", 0, 0);
    struct caseT {
        std::string credentials;
        std::string logUser;
        const char *reason;
    };
    // A name and a password longer than the database takes are cut to 64.
    const caseT cases[] = {
        {"", "", "Not authenticated"},
        {"manager:wrong", "manager", "Bad password"},
        {"nobody:friend", "nobody", "No such user"},
        {std::string(90, 'n') + ":" + std::string(30, 'w'), std::string(64, 'n'), "No such user"},
        // A name with control bytes is refused before the lookup and never
        // logged, so it cannot forge a line.
        {"x\r\nRequest from 198.18.1.1 for flash/boot.cfg successful:friend", "", "No such user"},
        {std::string("manager\x7f:friend"), "", "No such user"},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.reason);
        const httpAnswerT answer = One(get_f("flash/boot.cfg", c.credentials));
        EXPECT_EQ(StatusLine(answer), "HTTP/1.1 401 Unauthorised");
        EXPECT_EQ(Header(answer.head, "WWW-Authenticate").rfind("Basic realm=\"Korvan Dastrel ", 0), 0U)
            << answer.head;
        EXPECT_EQ(Header(answer.head, "Content-Type"), "text/html");
        EXPECT_NE(answer.body.find("<h3>HTTP 401 Unauthorised</h3>\r\n<p>User authorisation has failed."),
                  std::string::npos);
        EXPECT_EQ(Header(answer.head, "Date"), "") << "an error answer carries no Date";
        const std::vector<logRecordedT> logs = Logs();
        const std::string head = "HTTP: User " + c.logUser + ":198.18.1.1";
        const std::string tail = std::string("  authorisation failed, reason:") + c.reason;
        bool found = false;
        for (const logRecordedT &record : logs)
            found = found || (record.text.rfind(head, 0) == 0 && record.text.size() > tail.size() &&
                              record.text.substr(record.text.size() - tail.size()) == tail);
        EXPECT_TRUE(found) << "reason " << c.reason;
        // The user module names the request by its client, not a terminal.
        if (!c.logUser.empty()) {
            const std::string user = c.logUser + " login failed over HTTP from 198.18.1.1, reason:" + c.reason;
            bool named = false;
            for (const logRecordedT &record : logs)
                named = named || record.text == user;
            EXPECT_TRUE(named) << user;
        }
        for (const logRecordedT &record : logs) {
            EXPECT_EQ(record.text.find("wrong"), std::string::npos) << "a password reached the log";
            EXPECT_EQ(record.text.find_first_of("\r\n\x7f"), std::string::npos) << record.text;
        }
    }
    EXPECT_EQ(httpServer_g.counters.authFailures, std::size(cases));
    EXPECT_EQ(httpServer_g.counters.authSuccesses, 0U);
}

TEST_F(httpServerTest, TheAuthDebugNamesTheUserNeverThePassword)
{
    httpDebug_g.mask = HTTP_DEBUG_AUTH | HTTP_DEBUG_MSG;
    utlPrintCaptureSet(true);
    One(get_f("flash/boot.cfg", "manager:friend"));
    const std::string printed = utlPrintCaptureTake(httpDebug_g.handle);
    utlPrintCaptureSet(false);
    httpDebug_g.mask = 0;
    EXPECT_NE(printed.find("\r\nHTTP session: Authorising request - manager"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("friend"), std::string::npos) << printed;
    EXPECT_EQ(printed.find(httpUnitTest::Base64("manager:friend")), std::string::npos) << printed;
}

// ---------------------------------------------------------------- files

TEST_F(httpServerTest, AFileIsServedByteForByteWithItsType)
{
    // A release package is not in the types table: text/plain, but its
    // bytes (CR LF, NUL, 0x1a) go out as they are.
    std::string binary("PK\x03\x04\r\n\n\r\x00\x1a\xff", 11);
    binary += std::string(3000, '\x00') + "\r\nend";
    Make("flash:rel.pkg", binary);
    Make("flash:rel.rez", binary);
    struct caseT {
        const char *path;
        std::string bytes;
        const char *type;
        bool expires;
    };
    const caseT cases[] = {
        {"flash/boot.cfg", CONFIG_BYTES, "vek/configuration", false},
        {"flash/rel.pkg", binary, "text/plain", false},
        {"flash/rel.rez", binary, "vek/release", true},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.path);
        const httpAnswerT answer = One(get_f(c.path));
        EXPECT_EQ(StatusLine(answer), "HTTP/1.1 200 OK");
        EXPECT_EQ(answer.body, c.bytes);
        EXPECT_EQ(Header(answer.head, "Content-Type"), c.type);
        EXPECT_EQ(Header(answer.head, "Content-Length"), std::to_string(c.bytes.size()));
        EXPECT_EQ(Header(answer.head, "Server").rfind("VEK-HTTP-Server/", 0), 0U);
        const std::string date = Header(answer.head, "Date");
        EXPECT_GE(date.size(), 4U);
        EXPECT_EQ(date.substr(date.size() - 4), " GMT") << date;
        EXPECT_EQ(!Header(answer.head, "Expires").empty(), c.expires) << answer.head;
        EXPECT_TRUE(Logged(Logs(), std::string("for ") + c.path + " successful"));
    }
}

TEST_F(httpServerTest, ALargeFileGoesOutInPiecesWholeAndTheConnectionGoesOn)
{
    std::string large;
    for (uint32_t i = 0; i < 5 * HTTP_FILE_PIECE + 77; ++i)
        large.push_back(static_cast<char>(i * 7 + i / 251));
    Make("flash:large.rez", large);
    // A request behind it is answered once the whole file has gone.
    tcpTcbT *client = nullptr;
    const std::vector<httpAnswerT> got = Ask(get_f("flash/large.rez") + get_f("flash/boot.cfg"), &client);
    ASSERT_EQ(got.size(), 2U) << stream_.size();
    EXPECT_EQ(Header(got[0].head, "Content-Length"), std::to_string(large.size()));
    EXPECT_TRUE(got[0].body == large) << "the file arrived changed";
    EXPECT_EQ(got[1].body, CONFIG_BYTES);
    EXPECT_FALSE(Closed(client));
    EXPECT_EQ(httpServer_g.counters.transmittedReplies, 2U);
    // A connection that goes while the file is sent leaves it closed.
    tcpTcbT *gone = Dial();
    Write(gone, get_f("flash/large.rez"));
    TCP_Abort(gone, 0);
    Read();
    EXPECT_EQ(Sessions().size(), 1U) << "the kept connection only";
    EXPECT_EQ(fileDelete("flash:large.rez"), FILE_OK) << "the file is still open";
}

TEST_F(httpServerTest, AnEmptyFileOnAKeptConnectionSaysItsLengthIsZero)
{
    // An empty file is kept only when opened to be kept.
    fileDescT *file = nullptr;
    ASSERT_EQ(fileOpen("flash:empty.txt", FILE_OPEN_WRITE | FILE_OPEN_KEEP_EMPTY, &file, HTTP_MODULE_ID), FILE_OK);
    ASSERT_EQ(fileClose(file), FILE_OK);
    made_.push_back("flash:empty.txt");
    tcpTcbT *client = nullptr;
    std::vector<httpAnswerT> got = Ask(get_f("flash/empty.txt"), &client);
    ASSERT_EQ(got.size(), 1U) << stream_;
    EXPECT_EQ(Header(got[0].head, "Content-Length"), "0");
    // The connection is still usable for the next request.
    Write(client, get_f("flash/boot.cfg"));
    stream_ += Read();
    got = Answers(stream_);
    ASSERT_EQ(got.size(), 1U);
    EXPECT_EQ(got[0].body, CONFIG_BYTES);
}

TEST_F(httpServerTest, PathsThatWouldLeaveTheVolumesAndUnservableFilesAre404)
{
    Make("flash:switch.ins", "not to be copied off\r\n");
    const char *paths[] = {
        "flash/../../etc/passwd", "flash/%2e%2e/boot.cfg", "flash/%2E%2E%2Fboot.cfg", "/etc/passwd",
        "nvs/..\\x",              "flash/nvs:boot.cfg",    "flash/./boot.cfg",        "flash/missing.cfg",
        "flash/switch.ins",       "etc/passwd",
    };
    for (const char *path : paths) {
        SCOPED_TRACE(path);
        const httpAnswerT answer = One(get_f(path));
        EXPECT_EQ(StatusLine(answer), "HTTP/1.1 404 Not Found");
        EXPECT_NE(answer.body.find("<title>Not Found</title>"), std::string::npos);
        EXPECT_NE(answer.body.find("<h3>HTTP 404 File Not Found</h3>\r\n<p>The requested URL was not found on this "
                                   "server."),
                  std::string::npos);
        EXPECT_TRUE(Logged(Logs(), std::string("for ") + path + " failed - HTTP 404 Not Found"));
    }
}

TEST_F(httpServerTest, TheFilePathGuardKeepsPlainVolumeNames)
{
    struct caseT {
        const char *path;
        uint32_t outcome;
        const char *name;
    };
    const caseT cases[] = {
        {"flash/x.htm", HTTP_PATH_FILE, "flash:x.htm"},
        {"nvs/a.cfg", HTTP_PATH_FILE, "nvs:a.cfg"},
        {"cf/r.rez", HTTP_PATH_FILE, "cf:r.rez"},
        {"boot.cfg", HTTP_PATH_OTHER, "boot.cfg"},
        {"flash/../x", HTTP_PATH_REFUSED, ""},
        {"flash/..", HTTP_PATH_REFUSED, ""},
        {"flash/a/b.cfg", HTTP_PATH_REFUSED, ""},
        {"flash/a%2fb", HTTP_PATH_REFUSED, ""},
        {"nvs/a\\b", HTTP_PATH_REFUSED, ""},
        {"flash/cf:a.cfg", HTTP_PATH_REFUSED, ""},
        {"flash:a:b", HTTP_PATH_REFUSED, ""},
        {"/etc/passwd", HTTP_PATH_REFUSED, ""},
        {"", HTTP_PATH_REFUSED, ""},
    };
    for (const caseT &c : cases) {
        char name[HTTP_PATH_SIZE] = {};
        EXPECT_EQ(httpServerFilePathMake(c.path, name, sizeof name), c.outcome) << c.path;
        if (c.outcome != HTTP_PATH_REFUSED)
            EXPECT_STREQ(name, c.name);
    }
}

TEST_F(httpServerTest, FilesAreForAManagerOrASecurityOfficerNotAUser)
{
    Account("clerk", 0, 0);
    const httpAnswerT denied = One(get_f("flash/boot.cfg", "clerk:secret"));
    EXPECT_EQ(StatusLine(denied), "HTTP/1.1 403 Forbidden");
    EXPECT_NE(denied.body.find("<h3>HTTP 403 Forbidden</h3>\r\n<p>Access to the requested Uri is forbidden."),
              std::string::npos);
    EXPECT_EQ(denied.body.find("enable ip"), std::string::npos);
    EXPECT_EQ(httpServer_g.counters.authSuccesses, 1U) << "the user did authenticate";
    Account("officer", 1, 1);
    EXPECT_EQ(StatusLine(One(get_f("flash/boot.cfg", "officer:secret"))), "HTTP/1.1 200 OK");
    EXPECT_EQ(StatusLine(One(get_f("flash/boot.cfg"))), "HTTP/1.1 200 OK");
    // Under security mode only the Security Officer reads files, from an
    // address the remote security officer list names.
    userRsoKeyT key{};
    key.kind = USER_RSO_KIND_IPV4;
    key.ipAddress = TCP_TEST_OWN;
    key.netmask = 0xFFFFFFFF;
    ASSERT_EQ(userRsoAdd(0, &key), USER_RSO_OK);
    ASSERT_EQ(userRsoEnable(0), USER_RSO_OK);
    monoAppSecurityMode_g = 1;
    EXPECT_EQ(StatusLine(One(get_f("flash/boot.cfg"))), "HTTP/1.1 403 Forbidden");
    EXPECT_EQ(StatusLine(One(get_f("flash/boot.cfg", "officer:secret"))), "HTTP/1.1 200 OK");
    monoAppSecurityMode_g = 0;
    userRsoDisable(0);
    userRsoDelete(0, &key);
}

TEST_F(httpServerTest, StateTracesFollowEachEventAndAnUnexpectedEventChangesNothing)
{
    httpDebug_g.mask = HTTP_DEBUG_STATE;
    utlPrintCaptureSet(true);
    tcpTcbT *client = Dial();
    Write(client, "GET /flash/boot.cfg HTTP/1.1\r\n");
    std::vector<httpServerSessionT *> sessions = Sessions();
    ASSERT_EQ(sessions.size(), 1U);
    httpServerEventPost(sessions[0], HTTP_SRV_EV_AUTH_OK);
    EXPECT_EQ(sessions[0]->state, HTTP_SRV_ST_RECEIVING_REQ);
    Write(client, "Connection: close\r\nAuthorization: Basic " + Base64(MANAGER) + "\r\n\r\n");
    Read();
    Seconds(1);
    const std::string printed = utlPrintCaptureTake(httpDebug_g.handle);
    utlPrintCaptureSet(false);
    httpDebug_g.mask = 0;
    const char *expected[] = {
        "\r\nHTTP Server startEvent:AUTH_OK        State:RECEIVING_REQ  \r\n****ILLEGAL EVENT****: 7"
        "\r\nHTTP Server endEvent:AUTH_OK        State:RECEIVING_REQ  ",
        "\r\nHTTP Server startEvent:CLOSE_REQ_RX   State:RECEIVING_REQ  ",
        "\r\nHTTP Server endEvent:AUTH_OK        State:PROC_CLOSE_REQ ",
        "\r\nHTTP Server endEvent:TCP_CLOSE      State:(Put Away)",
    };
    for (const char *text : expected)
        EXPECT_NE(printed.find(text), std::string::npos) << text << "\nin\n" << printed;
    EXPECT_TRUE(Sessions().empty());
}

TEST_F(httpServerTest, AnHtmlFileGetsTheHeadersItsMetaElementsName)
{
    Make("flash:meta.htm",
         "<HTML><HEAD><META HTTP-EQUIV=\"Pragma\" CONTENT=\"no-cache\">"
         "<meta http-equiv=\"Refresh\" content=\"5\">"
         "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">"
         // A value over two lines would add a header; the server's own
         // headers are not repeated.
         "<META HTTP-EQUIV=\"Cache-Control\" CONTENT=\"x\r\nSet-Cookie: a=b\">"
         "<META HTTP-EQUIV=\"Location\" CONTENT=\"x\nSet-Cookie: c=d\">"
         "<META HTTP-EQUIV=\"Content-Length\" CONTENT=\"9\"><META HTTP-EQUIV=\"DATE\" CONTENT=\"d\">"
         "<META HTTP-EQUIV=\"Server\" CONTENT=\"s\"><META HTTP-EQUIV=\"Expires\" CONTENT=\"e\">"
         // A NUL in a value would cut its header line short of its CR LF.
         "<META HTTP-EQUIV=\"Allow\" CONTENT=\"GET" +
             std::string(1, '\0') +
             "x\"></HEAD>"
             "<BODY><META HTTP-EQUIV=\"EXPIRES\" CONTENT=\"0\"></BODY></HTML>");
    const httpAnswerT answer = One(get_f("flash/meta.htm"));
    EXPECT_EQ(Header(answer.head, "Pragma"), "no-cache");
    EXPECT_EQ(Header(answer.head, "Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(answer.head.find("Content-Type: text/html\r\n"), std::string::npos) << "one Content-Type only";
    EXPECT_EQ(answer.head.find("Refresh"), std::string::npos) << "not a header the server copies";
    EXPECT_EQ(answer.head.find("EXPIRES"), std::string::npos) << "past </HEAD>";
    EXPECT_EQ(answer.head.find("Set-Cookie"), std::string::npos) << answer.head;
    EXPECT_EQ(answer.head.find("Cache-Control"), std::string::npos) << answer.head;
    EXPECT_EQ(answer.head.find("Location"), std::string::npos) << answer.head;
    EXPECT_EQ(answer.head.find("Allow"), std::string::npos) << answer.head;
    std::string lower = answer.head;
    for (char &c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char *own : {"content-length: 9", "date: d", "server: s", "expires: e"})
        EXPECT_EQ(lower.find(std::string("\r\n") + own + "\r\n"), std::string::npos) << own << answer.head;
}

// ---------------------------------------------------------------- methods and bad requests

TEST_F(httpServerTest, OtherMethodsAndMalformedRequestsAreAnsweredAndCounted)
{
    struct caseT {
        std::string request;
        const char *status;
        const char *text;
    };
    const caseT cases[] = {
        {request_f("POST /flash/boot.cfg HTTP/1.1", MANAGER, "Content-Length: 3\r\n") + "a=1", "501 Not Implemented",
         "<h3>HTTP 501 Not Implemented</h3>\r\n<p>The server does not implement the requested method."},
        {request_f("get /flash/boot.cfg HTTP/1.1", MANAGER), "400 Bad Request", "<h3>HTTP 400 Bad Request</h3>"},
        {request_f("HEAD /flash/boot.cfg HTTP/1.1", MANAGER), "400 Bad Request", "<h3>HTTP 400 Bad Request</h3>"},
        {request_f("PUT /flash/boot.cfg HTTP/1.1", MANAGER, "Content-Length: 1\r\n") + "x", "400 Bad Request",
         "<h3>HTTP 400 Bad Request</h3>"},
        {request_f("GET /flash/boot.cfg HTTP/2.0", MANAGER), "400 Bad Request", "<h3>HTTP 400 Bad Request</h3>"},
        {request_f("POST /flash/boot.cfg HTTP/1.1", MANAGER, "Transfer-Encoding: chunked\r\n") + "3\r\na=1\r\n0\r\n\r\n",
         "400 Bad Request", "<h3>HTTP 400 Bad Request</h3>"},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.request.substr(0, c.request.find("\r\n")));
        tcpTcbT *client = nullptr;
        const std::vector<httpAnswerT> got = Ask(c.request, &client);
        ASSERT_GE(got.size(), 1U) << stream_;
        EXPECT_NE(got[0].head.find(c.status), std::string::npos) << got[0].head;
        EXPECT_NE(got[0].body.find(c.text), std::string::npos);
        if (std::string(c.status).rfind("400", 0) == 0) {
            EXPECT_EQ(Header(got[0].head, "Connection"), "close");
            EXPECT_TRUE(Closed(client)) << "a bad request closes";
        }
    }
    EXPECT_EQ(httpServer_g.counters.unknownRequests, 1U);
}

TEST_F(httpServerTest, ARequestStillIncompleteBeyondTheBoundIs400AndCloses)
{
    const std::string bodyPart(80100, 'a');
    const std::string cases[] = {
        // A header block without its end.
        "GET /flash/boot.cfg HTTP/1.1\r\nX-Fill: " + bodyPart,
        // A body of more than arrived.
        request_f("POST /flash/boot.cfg HTTP/1.1", MANAGER, "Content-Length: 200000\r\n") + bodyPart,
    };
    for (const std::string &request : cases) {
        tcpTcbT *client = nullptr;
        const std::vector<httpAnswerT> got = Ask(request, &client);
        ASSERT_EQ(got.size(), 1U) << stream_.substr(0, 200);
        EXPECT_EQ(StatusLine(got[0]), "HTTP/1.1 400 Bad Request");
        EXPECT_TRUE(Logged(Logs(), "httpServerReceiveMsg - HTTP request exceeds safe size"));
        EXPECT_TRUE(Closed(client));
    }
}

TEST_F(httpServerTest, RequestsWaitingBehindOneInHandAreHeldToTheBound)
{
    // Complete requests arrive while one is in hand (as when its answer
    // waits for a client that does not read). What waits is bounded by
    // bytes, by the pool blocks each request holds, and by count.
    const auto filled = [](size_t n) {
        return get_f("flash/boot.cfg", MANAGER, "X-Fill: " + std::string(n, 'f') + "\r\n");
    };
    const size_t frame = filled(0).size();
    const std::string first = filled(45000);
    std::string tiny;
    for (int i = 0; i < 64; ++i)
        tiny += "x\r\n\r\n";
    std::string blocky;
    for (int i = 0; i < 15; ++i)
        blocky += filled(5200 - frame);
    const struct {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"two of 80050 bytes together", first + filled(80050 - first.size() - frame)},
        {"many of five bytes", tiny},
        {"fifteen under the bytes but over the blocks", blocky},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t free = monoAppBufferFreeCountGet();
        tcpTcbT *client = Dial();
        ASSERT_FALSE(Sessions().empty());
        Sessions().back()->state = HTTP_SRV_ST_PROC_KEEPUP_REQ;
        // The server may refuse before the last bytes: what it takes is sent.
        size_t sent = 0;
        for (int pass = 0; pass < 2000 && sent < c.bytes.size() && !Closed(client); ++pass) {
            const int32_t taken = TCP_SendData(client, reinterpret_cast<const uint8_t *>(c.bytes.data()) + sent,
                                               static_cast<uint32_t>(c.bytes.size() - sent), 0);
            if (taken < 0)
                break;
            sent += static_cast<size_t>(taken);
            Run();
        }
        stream_ = Read();
        const std::vector<httpAnswerT> got = Answers(stream_);
        EXPECT_EQ(got.size(), 1U) << stream_.substr(0, 200);
        EXPECT_EQ(got.empty() ? "" : StatusLine(got[0]), "HTTP/1.1 400 Bad Request");
        EXPECT_TRUE(Logged(Logs(), "httpServerReceiveMsg - HTTP request exceeds safe size"));
        EXPECT_TRUE(Closed(client));
        EXPECT_LT(free - monoAppBufferFreeCountGet(), 16U) << "buffers still held";
    }
}

TEST_F(httpServerTest, AnOverTheBoundPipelineWhileAnAnswerIsPartWayOutClosesWithoutA400)
{
    std::string large(6 * HTTP_FILE_PIECE, 'L');
    Make("flash:large.rez", large);
    tcpTcbT *client = Dial();
    user_.read = false;
    Write(client, get_f("flash/large.rez"));
    ASSERT_EQ(Sessions().size(), 1U);
    ASSERT_NE(Sessions()[0]->pendingChain, nullptr) << "the answer never filled TCP";
    std::string tiny;
    for (int i = 0; i < 64; ++i)
        tiny += "x\r\n\r\n";
    Write(client, tiny);
    EXPECT_TRUE(Sessions().empty());
    user_.read = true;
    tcpTestData(client);
    stream_ = Read();
    EXPECT_EQ(stream_.rfind("HTTP/1.1 200 OK", 0), 0U) << stream_.substr(0, 100);
    EXPECT_EQ(stream_.find("400 Bad Request"), std::string::npos) << "a 400 inside the file's body";
    EXPECT_LT(stream_.size(), large.size());
}

// ---------------------------------------------------------------- connections

TEST_F(httpServerTest, KeepAliveAndCloseFollowTheVersionAndTheConnectionHeader)
{
    struct caseT {
        const char *version;
        const char *extra;
        const char *credentials;
        const char *status;
        const char *connection;  // the answer's Connection header
        bool open;
    };
    const caseT cases[] = {
        {"HTTP/1.1", "", MANAGER, "200", "", true},
        {"HTTP/1.1", "Connection: close\r\n", MANAGER, "200", "close", false},
        {"HTTP/1.0", "", MANAGER, "200", "close", false},
        {"HTTP/1.0", "Connection: keep-alive\r\n", MANAGER, "200", "keep-alive", true},
        // Refused, the connection stays for the next attempt, answered in
        // the request's version.
        {"HTTP/1.0", "Connection: keep-alive\r\n", "", "401", "keep-alive", true},
        {"HTTP/1.1", "Connection: close\r\n", "", "401", "close", false},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + c.extra + c.status);
        tcpTcbT *client = nullptr;
        const std::vector<httpAnswerT> got = Ask(get_f("flash/boot.cfg", c.credentials, c.extra, c.version), &client);
        ASSERT_EQ(got.size(), 1U);
        EXPECT_EQ(StatusLine(got[0]).substr(0, 12), std::string(c.version) + " " + c.status);
        EXPECT_EQ(Header(got[0].head, "Connection"), c.connection);
        EXPECT_EQ(Closed(client), !c.open);
    }
}

TEST_F(httpServerTest, RequestsWrittenBackToBackAreAnsweredInOrder)
{
    Make("flash:second.txt", "the second file\r\n");
    // A body ends where its Content-Length says: the GET after it is a
    // request of its own, and so is the one cut across two writes.
    const std::string post =
        request_f("POST /flash/boot.cfg HTTP/1.1", MANAGER, "Content-Length: 17\r\n") + "GET /flash/x.cfg ";
    const std::string last = get_f("flash/second.txt?x=1");
    tcpTcbT *client = Dial();
    Write(client, post + get_f("flash/boot.cfg") + get_f("flash/missing.txt") + last.substr(0, 20));
    stream_ = Read();
    Write(client, last.substr(20));
    stream_ += Read();
    const std::vector<httpAnswerT> got = Answers(stream_);
    ASSERT_EQ(got.size(), 4U) << stream_;
    EXPECT_EQ(StatusLine(got[0]), "HTTP/1.1 501 Not Implemented");
    EXPECT_EQ(got[1].body, CONFIG_BYTES);
    EXPECT_EQ(StatusLine(got[2]), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(got[3].body, "the second file\r\n");
    EXPECT_EQ(httpServer_g.counters.receivedRequests, 4U);
    EXPECT_EQ(httpServer_g.counters.transmittedReplies, 4U);
    EXPECT_FALSE(Closed(client));
}

TEST_F(httpServerTest, EmptyLinesBeforeARequestAreSkipped)
{
    // Empty lines in front of a request, and between two, frame nothing.
    tcpTcbT *client = nullptr;
    const std::string request = get_f("flash/boot.cfg");
    const std::vector<httpAnswerT> got = Ask("\r\n\r\n" + request + "\r\n" + request, &client);
    ASSERT_EQ(got.size(), 2U) << stream_;
    for (const httpAnswerT &answer : got)
        EXPECT_EQ(answer.body, CONFIG_BYTES);
    EXPECT_FALSE(Closed(client));
}

TEST_F(httpServerTest, AClientThatStopsReadingIsClosedAfterTheNoDataTime)
{
    Make("flash:large.rez", std::string(6 * HTTP_FILE_PIECE, 'L'));
    tcpTcbT *client = Dial();
    user_.read = false;
    Write(client, get_f("flash/large.rez"));
    ASSERT_EQ(Sessions().size(), 1U);
    ASSERT_NE(Sessions()[0]->pendingChain, nullptr) << "the answer never filled TCP";
    Seconds(10);
    EXPECT_EQ(Sessions().size(), 1U) << "closed before the no-data time";
    Seconds(6);
    EXPECT_TRUE(Sessions().empty());
    EXPECT_EQ(fileDelete("flash:large.rez"), FILE_OK) << "the file is still open";
}

TEST_F(httpServerTest, AClientThatClosesItsSideAfterItsRequestsGetsTheAnswersWhole)
{
    std::string large;
    for (uint32_t i = 0; i < 5 * HTTP_FILE_PIECE + 77; ++i)
        large.push_back(static_cast<char>(i * 7 + i / 251));
    Make("flash:large.rez", large);
    for (const char *version : {"HTTP/1.0", "HTTP/1.1"}) {
        SCOPED_TRACE(version);
        // The close reaches the server while most of the file waits.
        tcpTcbT *client = Dial();
        user_.read = false;
        Write(client, get_f("flash/large.rez", MANAGER, "", version) + get_f("flash/boot.cfg", MANAGER, "", version));
        ASSERT_EQ(Sessions().size(), 1U);
        ASSERT_NE(Sessions()[0]->pendingChain, nullptr) << "the answer never filled TCP";
        TCP_Close(client);
        Run();
        user_.read = true;
        stream_.clear();
        for (int pass = 0; pass < 200 && !Sessions().empty(); ++pass) {
            tcpTestData(client);
            stream_ += Read();
        }
        tcpTestData(client);
        stream_ += Read();
        const std::vector<httpAnswerT> got = Answers(stream_);
        ASSERT_GE(got.size(), 1U) << stream_.size();
        EXPECT_TRUE(got[0].body == large) << "the file arrived cut or changed";
        // The request behind it was sent before the close: answered too,
        // unless the first answer said the connection closes.
        EXPECT_EQ(got.size(), std::string(version) == "HTTP/1.1" ? 2U : 1U);
        EXPECT_TRUE(Sessions().empty());
    }
}

TEST_F(httpServerTest, SilenceWhileReceivingGets408ThenAnIdleKeptConnectionCloses)
{
    tcpTcbT *client = Dial();
    Write(client, "GET /flash/boot.cfg HTTP/1.1\r\nHost: x\r\n");
    Seconds(16);
    stream_ = Read();
    std::vector<httpAnswerT> got = Answers(stream_);
    ASSERT_EQ(got.size(), 1U) << stream_;
    EXPECT_EQ(StatusLine(got[0]), "HTTP/1.1 408 Request Timeout");
    EXPECT_NE(got[0].body.find("<h3>HTTP 408 Request Timeout</h3>\r\n<p>The request took too long to arrive."),
              std::string::npos);
    EXPECT_TRUE(Closed(client));

    // Answered and kept, then silent: closed without a word.
    client = nullptr;
    got = Ask(get_f("flash/boot.cfg"), &client);
    ASSERT_EQ(got.size(), 1U);
    Seconds(16);
    EXPECT_EQ(Read(), "");
    EXPECT_TRUE(Closed(client));
}

TEST_F(httpServerTest, AResponseForAConnectionThatWentIsCountedAndFreed)
{
    httpRequestT *request = httpRequestNew();
    ASSERT_NE(request, nullptr);
    request->connectionAlive = 0;
    httpResponseT *response = httpResponseNew();
    ASSERT_NE(response, nullptr);
    response->status = 200;
    response->request = request;
    const uint32_t inUse = utlFreeListInUseGet(&httpRequestFreeList_g);
    httpServerResponseSend(response);
    EXPECT_EQ(httpServer_g.counters.repliesOnBadSession, 1U);
    EXPECT_EQ(utlFreeListInUseGet(&httpRequestFreeList_g), inUse - 1);
}

TEST_F(httpServerTest, ARequestStillHeldWhenItsConnectionGoesIsFreedWithIt)
{
    // As when no response record could be had for its answer: the session
    // is closed with the request still on it.
    tcpTcbT *client = Dial();
    Write(client, "GET /flash/boot.cfg HTTP/1.1\r\n");
    ASSERT_EQ(Sessions().size(), 1U);
    const uint32_t inUse = utlFreeListInUseGet(&httpRequestFreeList_g);
    Sessions().front()->request = httpRequestNew();
    ASSERT_NE(Sessions().front()->request, nullptr);
    TCP_Abort(client, 0);
    Run();
    EXPECT_TRUE(Sessions().empty());
    EXPECT_EQ(utlFreeListInUseGet(&httpRequestFreeList_g), inUse);
}

TEST_F(httpServerTest, ALateResponseDoesNotReachTheConnectionThatReusedItsSessionRecord)
{
    // A request the page engine kept while its connection went.
    tcpTcbT *gone = Dial();
    Write(gone, "GET /flash/boot.cfg HTTP/1.1\r\n");
    ASSERT_EQ(Sessions().size(), 1U);
    const uint32_t number = Sessions().front()->number;
    TCP_Abort(gone, 0);
    Run();
    ASSERT_TRUE(Sessions().empty());

    // Its record is taken by the next connection (here named directly: the
    // free list need not hand the same one back).
    tcpTcbT *next = Dial();
    Write(next, "GET /flash/boot.cfg HTTP/1.1\r\n");
    ASSERT_EQ(Sessions().size(), 1U);
    httpRequestT *request = httpRequestNew();
    ASSERT_NE(request, nullptr);
    request->session = Sessions().front();
    request->sessionNumber = number;
    httpResponseT *response = httpResponseNew();
    ASSERT_NE(response, nullptr);
    response->status = 200;
    response->request = request;
    httpServerResponseSend(response);
    Run();
    EXPECT_EQ(httpServer_g.counters.repliesOnBadSession, 1U);
    EXPECT_EQ(Read(), "") << "nothing went to the new connection";
}

// ---------------------------------------------------------------- restart and reset

TEST_F(httpServerTest, RestartMovesTheListenerAndRefusesSslWithoutAContext)
{
    ASSERT_EQ(httpServerRestart(8081, 0, HTTP_SSL_KEY_NONE), HTTP_LISTENER_OPENED);
    tcpTcbT *old = Dial(80);
    EXPECT_NE(ClientState(old), TCP_STATE_ESTABLISHED) << "nothing listens on 80";
    tcpTcbT *client = Dial(8081);
    Write(client, get_f("flash/boot.cfg"));
    stream_ = Read();
    ASSERT_EQ(Answers(stream_).size(), 1U);
    EXPECT_EQ(httpServerRestart(80, 1, 7), HTTP_RESTART_SSL_REFUSED);
    EXPECT_EQ(httpServer_g.security, 0U);
    EXPECT_EQ(httpServer_g.port, 80U);
    EXPECT_EQ(One(get_f("flash/boot.cfg")).body, CONFIG_BYTES) << "the listener runs plain";
}

TEST_F(httpServerTest, ResetZeroesTheCountersButTheAbortedOnes)
{
    One(get_f("flash/boot.cfg", ""));
    One(get_f("flash/boot.cfg"));
    httpServer_g.counters.abortedReplies = 4;
    httpServer_g.counters.repliesOnBadSession = 5;
    const size_t open = Sessions().size();
    EXPECT_EQ(httpServerReset(), HTTP_LISTENER_OPENED);
    Run();
    const httpServerCountersT &c = httpServer_g.counters;
    EXPECT_EQ(c.sessionsOpened + c.receivedRequests + c.transmittedReplies + c.unknownRequests + c.authSuccesses +
                  c.authFailures,
              0U);
    EXPECT_EQ(c.sessionsClosed, open) << "the reset closes the connections left open, and counts them";
    EXPECT_EQ(c.abortedReplies, 4U);
    EXPECT_EQ(c.repliesOnBadSession, 5U);
}

// ---------------------------------------------------------------- dates

TEST(httpServerDateTest, DatesAreWrittenInGmtAndExpiresCarriesIntoTheNextDay)
{
    struct caseT {
        utlDateTimeT now;
        const char *date;
        const char *expires;
    };
    const caseT cases[] = {
        {{0, 19, 56, 2, 1, 3, 27, 0, UTL_DATE_TIME_KIND_DATE_TIME}, "Date: Sun, 03 Jan 2027 19:56:02 GMT\r\n",
         "Expires: Sun, 03 Jan 2027 20:56:02 GMT\r\n"},
        {{0, 23, 30, 0, 12, 31, 99, 5, UTL_DATE_TIME_KIND_DATE_TIME}, "Date: Fri, 31 Dec 1999 23:30:00 GMT\r\n",
         "Expires: Sat, 01 Jan 2000 00:30:00 GMT\r\n"},
        {{0, 23, 0, 0, 2, 28, 24, 3, UTL_DATE_TIME_KIND_DATE_TIME}, "Date: Wed, 28 Feb 2024 23:00:00 GMT\r\n",
         "Expires: Thu, 29 Feb 2024 00:00:00 GMT\r\n"},
        {{0, 1, 2, 3, 13, 1, 27, 0, UTL_DATE_TIME_KIND_DATE_TIME}, "Date: ERROR 01:02:03 GMT\r\n",
         "Expires: ERROR GMT\r\n"},
    };
    for (const caseT &c : cases) {
        char line[HTTP_DATE_LINE_SIZE] = {};
        httpServerDateLine(&c.now, line);
        EXPECT_STREQ(line, c.date);
        httpServerExpiresLine(&c.now, line);
        EXPECT_STREQ(line, c.expires);
    }
}

}  // namespace

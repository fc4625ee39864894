// The HTTP server's protocol as curl and netcat meet it through the
// forward to port 80: which requests keep the connection and what the
// answer says of it, pipelined requests answered in order, a query that is
// no part of the path, the methods and request forms it refuses (400 and
// close, or 501 for a POST to a file), requests beyond 80000 bytes, and a
// multipart form it cannot parse still answered.
#include <gtest/gtest.h>

#include "http_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr char MANAGER[] = "-u manager:friend ";
// manager:friend in Base64, as a raw request carries it.
constexpr char AUTHORIZATION[] = "Authorization: Basic bWFuYWdlcjpmcmllbmQ=\r\n";
constexpr char PAGE[] = "<html><body>a page</body></html>\r\n";

class HttpProtocolPeersTest : public HttpPeersTest<HttpProtocolPeersTest> {
public:
    static void SuiteUnitStart(systemSuiteUnitT *unit)
    {
        HttpPeersBoot(unit, {});
        ASSERT_TRUE(SystemFilesPut(unit->unitId, {{"flash:/a.htm", PAGE}}));
    }

protected:
    void SetUp() override
    {
        HttpPeersTest::SetUp();
        if (Shell("command -v curl && command -v nc").status != 0)
            GTEST_SKIP() << "curl or netcat is not installed (tools/install-deps)";
    }

    // The unit still answers a plain request.
    static void ExpectAnswering(const std::string &after)
    {
        const httpPeersRunT got = Curl(MANAGER + Url("flash/a.htm"));
        EXPECT_EQ(got.body, PAGE) << "after " << after << ": " << got.trace;
    }
};

// Keep-alive is decided per request: without a Connection header HTTP/1.1
// keeps and HTTP/1.0 closes, "keep-alive" keeps and is answered so under
// HTTP/1.0, "close" closes; every answer after which the unit closes says
// "Connection: close", an HTTP/1.1 one that keeps says nothing. curl
// fetches the file twice and reuses the connection where it may; netcat
// shows the unit closing on its own.
TEST_F(HttpProtocolPeersTest, TheConnectionHeaderDecidesWhetherTheConnectionStays)
{
    struct caseT {
        const char *what;
        const char *curl;         // curl's options for the version and header
        const char *request;      // the same request for netcat, without its blank line
        const char *connection;   // the answer's Connection header
        bool kept;
    };
    const caseT cases[] = {
        {"HTTP/1.1", "", "GET /flash/a.htm HTTP/1.1\r\n", "(none)", true},
        {"HTTP/1.0", "-0 ", "GET /flash/a.htm HTTP/1.0\r\n", "close", false},
        {"HTTP/1.0 keep-alive", "-0 -H 'Connection: keep-alive' ",
         "GET /flash/a.htm HTTP/1.0\r\nConnection: keep-alive\r\n", "keep-alive", true},
        {"HTTP/1.1 close", "-H 'Connection: close' ", "GET /flash/a.htm HTTP/1.1\r\nConnection: close\r\n", "close",
         false},
    };
    for (const caseT &c : cases) {
        const std::string url = Url("flash/a.htm");
        const httpPeersRunT got = Curl(std::string("-v ") + MANAGER + c.curl + url + " " + url);
        ASSERT_EQ(got.status, 0) << c.what << ": " << got.trace;
        EXPECT_EQ(got.body, std::string(PAGE) + PAGE) << c.what;
        EXPECT_EQ(HttpPeersStatusLines(got.head).size(), 2u) << c.what << ":\n" << got.head;
        EXPECT_EQ(HttpPeersHeader(got.head, "Connection"), c.connection) << c.what << ":\n" << got.head;
        EXPECT_EQ(HttpPeersCount(got.trace, "* Connected to "), c.kept ? 1u : 2u) << c.what << ":\n" << got.trace;
        if (c.kept)
            continue;
        const httpPeersRunT closed = Netcat(c.request + std::string(AUTHORIZATION) + "\r\n");
        EXPECT_EQ(closed.status, 0) << c.what << ": the unit did not close the connection";
        EXPECT_EQ(HttpPeersStatusLines(closed.body).size(), 1u) << c.what << ":\n" << closed.body;
    }
}

// Two requests written at once: both answered in order on the one
// connection, each counted as received.
TEST_F(HttpProtocolPeersTest, PipelinedRequestsAreAnsweredInOrder)
{
    const int64_t received = Counter("  Received requests");
    const httpPeersRunT got = Netcat(std::string("GET /flash/boot.cfg HTTP/1.1\r\n") + AUTHORIZATION + "\r\n" +
                                     "GET /flash/a.htm HTTP/1.1\r\n" + AUTHORIZATION + "Connection: close\r\n\r\n");
    EXPECT_EQ(got.status, 0) << "the second request's close did not end the connection";
    EXPECT_EQ(HttpPeersStatusLines(got.body), (std::vector<std::string>{"HTTP/1.1 200 OK", "HTTP/1.1 200 OK"}))
        << got.body;
    const size_t first = got.body.find(HTTP_PEERS_BOOT_CFG);
    ASSERT_NE(first, std::string::npos) << got.body;
    EXPECT_NE(got.body.find(PAGE, first), std::string::npos) << got.body;
    EXPECT_EQ(Counter("  Received requests"), received + 2);
}

// The query string is a parameter of the request, not part of the path.
TEST_F(HttpProtocolPeersTest, AQueryIsNoPartOfThePath)
{
    const httpPeersRunT got = Netcat(std::string("GET /flash/a.htm?x=1 HTTP/1.0\r\n") + AUTHORIZATION + "\r\n");
    EXPECT_EQ(HttpPeersStatusLines(got.body), std::vector<std::string>{"HTTP/1.0 200 OK"}) << got.body;
    EXPECT_TRUE(HttpPeersHas(got.body, "\r\nContent-Type: text/html\r\n")) << got.body;
    EXPECT_TRUE(got.body.ends_with(std::string("\r\n\r\n") + PAGE)) << got.body;
    EXPECT_TRUE(HttpPeersHas(Log(), "Request from 198.18.254.2 for flash/a.htm successful"));
}

// Requests the server cannot read are answered 400 with its page and the
// connection closes, once: the body of a chunked request is not taken as a
// next request.
TEST_F(HttpProtocolPeersTest, RequestsItCannotReadAre400AndClose)
{
    struct caseT {
        const char *what;
        std::string request;
    };
    const std::string auth = AUTHORIZATION;
    const caseT cases[] = {
        {"a lower-case method", "get /flash/a.htm HTTP/1.1\r\n" + auth + "\r\n"},
        {"HEAD", "HEAD /flash/a.htm HTTP/1.1\r\n" + auth + "\r\n"},
        {"PUT", "PUT /flash/a.htm HTTP/1.1\r\n" + auth + "Content-Length: 3\r\n\r\nabc"},
        {"a chunked body", "POST /flash/a.htm HTTP/1.1\r\n" + auth +
                               "Content-Type: application/x-www-form-urlencoded\r\nTransfer-Encoding: chunked\r\n\r\n"
                               "3\r\nx=1\r\n0\r\n\r\nGET /flash/a.htm HTTP/1.1\r\n" + auth + "\r\n"},
        {"a ten-digit Content-Length", "POST /flash/a.htm HTTP/1.1\r\n" + auth + "Content-Length: 1000000000\r\n\r\n"},
    };
    for (const caseT &c : cases) {
        const httpPeersRunT got = Netcat(c.request);
        EXPECT_EQ(got.status, 0) << c.what << ": the unit did not close the connection";
        EXPECT_EQ(HttpPeersStatusLines(got.body), std::vector<std::string>{"HTTP/1.1 400 Bad Request"})
            << c.what << ":\n" << got.body;
        EXPECT_TRUE(HttpPeersHas(got.body, "<h3>HTTP 400 Bad Request</h3>\r\n<p>The server could not interpret the "
                                           "request. This probably means the format of the request was incorrect."))
            << c.what << ":\n" << got.body;
    }
    const httpPeersRunT head = Curl(std::string("-I ") + MANAGER + Url("flash/a.htm"));
    EXPECT_EQ(HttpPeersStatusLines(head.head), std::vector<std::string>{"HTTP/1.1 400 Bad Request"}) << head.head;
    EXPECT_TRUE(HttpPeersHas(Log(), "httpServerReceiveMsg - HTTP request bad"));
    ExpectAnswering("the bad requests");
}

// A POST the page engine does not take names no file to serve: 501, counted
// as an unknown request; a multipart part whose name lacks its closing quote
// is logged and the request still answered.
TEST_F(HttpProtocolPeersTest, APostToAFileIsNotImplemented)
{
    const int64_t unknown = Counter("  Unknown requests");
    const httpPeersRunT got = Curl(MANAGER + std::string("-d x=1 ") + Url("flash/a.htm"));
    EXPECT_EQ(HttpPeersStatusLines(got.head), std::vector<std::string>{"HTTP/1.1 501 Not Implemented"}) << got.head;
    EXPECT_TRUE(HttpPeersHas(got.body, "<h3>HTTP 501 Not Implemented</h3>\r\n<p>The server does not implement the "
                                       "requested method."))
        << got.body;
    EXPECT_EQ(Counter("  Unknown requests"), unknown + 1);

    const std::string body = "--XyZ\r\nContent-Disposition: form-data; name=\"field\r\n\r\nvalue\r\n--XyZ--\r\n";
    const httpPeersRunT multipart = Netcat(std::string("POST /flash/a.htm HTTP/1.1\r\n") + AUTHORIZATION +
                                           "Connection: close\r\nContent-Type: multipart/form-data; boundary=XyZ\r\n"
                                           "Content-Length: " +
                                           std::to_string(body.size()) + "\r\n\r\n" + body);
    EXPECT_EQ(HttpPeersStatusLines(multipart.body), std::vector<std::string>{"HTTP/1.1 501 Not Implemented"})
        << multipart.body;
    EXPECT_TRUE(HttpPeersHas(Log(), "HTTP Multipart-Form Parsing - Premature end-of-line parsing paramName"));
}

// A request still incomplete beyond 80000 bytes, by its body or by its
// header block, is refused with 400 and the connection closes; the server
// answers the next one.
TEST_F(HttpProtocolPeersTest, ARequestBeyond80000BytesIsRefused)
{
    const std::string large = Board() + "/large.bin";
    FileWrite(large, std::string(90000, 'a'));
    const httpPeersRunT body = Curl(MANAGER + std::string("-H 'Expect:' --data-binary @") + large + " " +
                                    Url("flash/a.htm"));
    EXPECT_EQ(HttpPeersStatusLines(body.head), std::vector<std::string>{"HTTP/1.1 400 Bad Request"})
        << body.head << body.trace;

    const httpPeersRunT header = Netcat("GET /flash/a.htm HTTP/1.1\r\n" + std::string(AUTHORIZATION) +
                                        "X-Fill: " + std::string(80100, 'b'));
    EXPECT_EQ(header.status, 0) << "the unit did not close the connection";
    EXPECT_EQ(HttpPeersStatusLines(header.body), std::vector<std::string>{"HTTP/1.1 400 Bad Request"})
        << header.body;
    EXPECT_EQ(HttpPeersCount(Log(), "httpServerReceiveMsg - HTTP request exceeds safe size"), 2u);
    ExpectAnswering("the requests beyond 80000 bytes");
}

}  // namespace

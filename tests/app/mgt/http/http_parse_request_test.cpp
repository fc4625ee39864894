// The request line, the Connection header, the framing of a request's
// body (when it is complete, and which requests cannot be framed) and the
// single-header readers.
#include "http_parse_fixture.h"

namespace {

using httpParseRequestTest = httpParseTest;

TEST_F(httpParseRequestTest, TheRequestLineAndConnectionHeaderAreReadIntoTheSession)
{
    struct caseT {
        std::string request;
        uint32_t read;
        uint32_t method;
        std::string path;
        uint32_t version;
        uint32_t closeFlag;
    };
    const std::string longPath(300, 'p');
    const caseT cases[] = {
        {"GET /flash/a.htm?x=1 HTTP/1.0\r\n\r\n", 1, HTTP_METHOD_GET, "flash/a.htm", HTTP_VERSION_1_0, 1},
        {"GET / HTTP/1.1\r\nHost: h\r\n\r\n", 1, HTTP_METHOD_GET, "", HTTP_VERSION_1_1, 0},
        {"\r\n\r\nGET /x HTTP/1.1\r\n\r\n", 1, HTTP_METHOD_GET, "x", HTTP_VERSION_1_1, 0},
        {"GET /x\tHTTP/1.1\r\n\r\n", 1, HTTP_METHOD_GET, "x", HTTP_VERSION_1_1, 0},
        {"GET /a%2e%2e HTTP/1.1\r\n\r\n", 1, HTTP_METHOD_GET, "a%2e%2e", HTTP_VERSION_1_1, 0},
        {"POST /x HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 1, HTTP_METHOD_POST, "x", HTTP_VERSION_1_1, 0},
        {"GET /x HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", 1, HTTP_METHOD_GET, "x", HTTP_VERSION_1_0, 0},
        {"GET /x HTTP/1.1\r\nConnection: close\r\n\r\n", 1, HTTP_METHOD_GET, "x", HTTP_VERSION_1_1, 1},
        {"GET /x HTTP/1.1\r\nConnection: Keep-Alive\r\n\r\n", 1, HTTP_METHOD_GET, "x", HTTP_VERSION_1_1, 0},
        {"GET /" + longPath + "?q=1 HTTP/1.1\r\n\r\n", 1, HTTP_METHOD_GET, longPath.substr(0, 254),
         HTTP_VERSION_1_1, 0},
        // A Connection line in the body is no header.
        {"POST /x HTTP/1.1\r\nContent-Length: 21\r\n\r\nx\r\nConnection: close\r\n", 1, HTTP_METHOD_POST, "x",
         HTTP_VERSION_1_1, 0},
        // Bad requests: the session is then to be closed.
        {"get / HTTP/1.1\r\n\r\n", 0, HTTP_METHOD_NONE, "", 0, 1},
        {"HEAD / HTTP/1.1\r\n\r\n", 0, HTTP_METHOD_NONE, "", 0, 1},
        {"PUT /x HTTP/1.1\r\n\r\n", 0, HTTP_METHOD_NONE, "", 0, 1},
        {"GET x HTTP/1.1\r\n\r\n", 0, HTTP_METHOD_GET, "", 0, 1},
        {"GET /a\rb HTTP/1.1\r\n\r\n", 0, HTTP_METHOD_GET, "", 0, 1},
        {"GET /a?b\r HTTP/1.1\r\n\r\n", 0, HTTP_METHOD_GET, "", 0, 1},
        {"GET /a HTTP/2.0\r\n\r\n", 0, HTTP_METHOD_GET, "", 0, 1},
        {"GET /a  HTTP/1.1\r\n\r\n", 0, HTTP_METHOD_GET, "", 0, 1},
        {std::string("GET /a\0 HTTP/1.1\r\n\r\n", 20), 0, HTTP_METHOD_GET, "", 0, 1},
        {"GET /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 0, HTTP_METHOD_GET, "a", HTTP_VERSION_1_1, 1},
        {"POST /a HTTP/1.1\r\nContent-Length: 1234567890\r\n\r\n", 0, HTTP_METHOD_POST, "a", HTTP_VERSION_1_1, 1},
        {"POST /a HTTP/1.1\r\nContent-Length: 12x\r\n\r\n", 0, HTTP_METHOD_POST, "a", HTTP_VERSION_1_1, 1},
    };
    for (const caseT &c : cases) {
        httpServerSessionT *session = Session(c.request);
        EXPECT_EQ(httpServerRequestRead(session), c.read) << c.request;
        EXPECT_EQ(session->method, c.method) << c.request;
        EXPECT_EQ(session->path, c.path) << c.request;
        EXPECT_EQ(session->version, c.version) << c.request;
        EXPECT_EQ(session->closeFlag, c.closeFlag) << c.request;
    }
}

TEST_F(httpParseRequestTest, ARequestIsCompleteWhenItsHeaderBlockAndContentLengthBytesArrived)
{
    const std::string post = "POST /x HTTP/1.1\r\nContent-Length: 5\r\n\r\n";
    struct caseT {
        std::string arrived;
        uint32_t complete;
    };
    const caseT cases[] = {
        {"", 0},
        {"GET / HTTP/1.1\r\nHost: h\r\n", 0},
        {"GET / HTTP/1.1\r\n\r\n", 1},
        {"\r\n\r\n", 0},
        {post, 0},
        {post + "abc", 0},
        {post + "abcde", 1},
        {post + "abcdeGET", 1},
        // Field names in any letter case.
        {"POST /x HTTP/1.1\r\nCONTENT-LENGTH: 5\r\n\r\nabc", 0},
        {"POST /x HTTP/1.1\r\ncontent-length: 5\r\n\r\nabcde", 1},
        // The next request's Content-Length is not this one's.
        {"GET / HTTP/1.1\r\n\r\nPOST / HTTP/1.1\r\nContent-Length: 50\r\n\r\n", 1},
        // Bodies that cannot be framed: complete at once, to be refused.
        {"POST /x HTTP/1.1\r\nContent-Length: 10000000000\r\n\r\n", 1},
        {"POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab", 1},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(httpServerRequestComplete(Arrived(c.arrived)), c.complete) << c.arrived;
}

TEST_F(httpParseRequestTest, ContentLengthTakesNineDigitsAndAnythingElseIsBad)
{
    struct caseT {
        std::string header;
        uint32_t length;
    };
    const caseT cases[] = {
        {"", 0},
        {"Content-Length: 0\r\n", 0},
        {"Content-Length: 20\r\n", 20},
        {"content-length:7 \r\n", 7},
        {"CONTENT-LENGTH: 8\r\n", 8},
        {"Content-Length: 999999999\r\n", 999999999},
        {"Content-Length: 1234567890\r\n", HTTP_CONTENT_LENGTH_BAD},
        {"Content-Length: 0000000005\r\n", HTTP_CONTENT_LENGTH_BAD},
        {"Content-Length: 12x\r\n", HTTP_CONTENT_LENGTH_BAD},
        {"Content-Length: \r\n", HTTP_CONTENT_LENGTH_BAD},
        {"Content-Length: -1\r\n", HTTP_CONTENT_LENGTH_BAD},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(httpContentLengthRead(Request("POST /x HTTP/1.1\r\n" + c.header + "\r\n")), c.length) << c.header;
}

TEST_F(httpParseRequestTest, AuthorizationCredentialsOfCurlAndTheirLimit)
{
    char credentials[HTTP_AUTH_CREDENTIALS_SIZE];
    EXPECT_EQ(httpAuthorizationRead(Request(CURL_GET), credentials), 20u);
    EXPECT_STREQ(credentials, "bWFuYWdlcjpmcmllbmQ=");
    struct caseT {
        std::string header;
        uint32_t length;
    };
    const caseT cases[] = {
        {"", 0},
        {"authorization: basic abc\r\n", 3},
        {"Authorization: Basic " + std::string(169, 'A') + "\r\n", 169},
        {"Authorization: Basic " + std::string(170, 'A') + "\r\n", 0},
        {"Authorization: Digest abc\r\n", 0},
        {"Proxy-Authorization: Basic abc\r\n", 0},
    };
    for (const caseT &c : cases) {
        EXPECT_EQ(httpAuthorizationRead(Request("GET / HTTP/1.1\r\n" + c.header + "\r\n"), credentials), c.length)
            << c.header;
        EXPECT_EQ(std::strlen(credentials), c.length) << c.header;
    }
    // Credentials in a body are none.
    EXPECT_EQ(httpAuthorizationRead(Request("POST / HTTP/1.1\r\nContent-Length: 27\r\n\r\n"
                                            "x\r\nAuthorization: Basic abc\r\n"),
                                    credentials),
              0u);
}

TEST_F(httpParseRequestTest, StatusCodesOfResponsesAndTheirReasonPhrases)
{
    utlDtmsgT *response = Arrived("HTTP/1.1  404 Not Found\r\nContent-Length: 0\r\n\r\n");
    EXPECT_EQ(httpStatusCodeRead(response, nullptr), 404u);
    utlDtmsgReaderT *end = utlDtmsgReaderCreate(response);
    utlDtmsgSkip(end, 12);  // the status cut after "40"
    EXPECT_EQ(httpStatusCodeRead(response, end), 40u);
    utlDtmsgReaderFree(end);
    EXPECT_EQ(httpStatusCodeRead(Arrived("HTTP/1.1 OK\r\n"), nullptr), 0u);
    EXPECT_EQ(httpStatusCodeRead(Arrived("ICY 200 OK\r\n"), nullptr), 0u);
    EXPECT_STREQ(httpStatusText(401), "Unauthorised");
    EXPECT_STREQ(httpStatusText(502), "Service Unavailable");
    EXPECT_STREQ(httpStatusText(526), "Internal dns Error");
    EXPECT_STREQ(httpStatusText(503), "Unknown status");
}

}  // namespace

// Request records built from curl's own requests: the session's fields,
// the headers, query and form parameters (url-encoded and multipart) and
// the body; and the parse errors that stop a parameter list but keep the
// request.
#include "http_parse_fixture.h"

namespace {

using httpParseParamTest = httpParseTest;
constexpr char LOG_URL_NAME[] = "HTTP URL Parsing - Premature end-of-line parsing paramName";
constexpr char LOG_MULTIPART_NAME[] = "HTTP Multipart-Form Parsing - Premature end-of-line parsing paramName";
constexpr char LOG_MULTIPART_PATH[] = "HTTP Multipart-Form Parsing - Premature end-of-line parsing filePath";
constexpr char LOG_URL_FULL[] = "HTTP URL Parsing - Too many parameters";
constexpr char LOG_MULTIPART_FULL[] = "HTTP Multipart-Form Parsing - Too many parameters";

TEST_F(httpParseParamTest, CurlsGetBecomesARecordWithTheSessionsFields)
{
    httpRequestT *request = nullptr;
    ASSERT_EQ(Build(CURL_GET, &request), 0u);
    EXPECT_EQ(request->tag, HTTP_REQUEST_TAG);
    EXPECT_EQ(request->method, HTTP_METHOD_GET);
    EXPECT_EQ(request->version, HTTP_VERSION_1_1);
    EXPECT_EQ(request->closeFlag, 0u);
    EXPECT_STREQ(request->path, "flash/boot.cfg");
    EXPECT_STREQ(request->host, "127.0.0.1:8080");
    EXPECT_STREQ(request->referer, "");
    EXPECT_EQ(request->browserKind, HTTP_BROWSER_OTHER);
    EXPECT_EQ(request->clientAddress, 0xC612FE02u);
    EXPECT_STREQ(request->userName, "manager");
    EXPECT_STREQ(request->interfaceName, "eth0");
    EXPECT_EQ(request->connectionAlive, 1u);
    EXPECT_EQ(request->session, &session_);
    EXPECT_EQ(request->sessionNumber, session_.number);
    EXPECT_EQ(session_.request, request);
    EXPECT_TRUE(Params(request).empty());
    EXPECT_EQ(utlDtmsgLengthGet(request->body), 0u);
}

TEST_F(httpParseParamTest, QueryPairsAreDecodedAndABareNameEndsTheList)
{
    struct caseT {
        std::string requestLine;
        std::vector<httpParamTextT> params;
        std::vector<std::string> logs;
    };
    const caseT cases[] = {
        {"GET /flash/a.htm?x=1 HTTP/1.0", {{HTTP_PARAM_VALUE, "x", "1", ""}}, {}},
        {"GET /p?a=%41&b=%4a&c=x+y%2B&d=%0D%0A&e=%7F HTTP/1.1",
         {{HTTP_PARAM_VALUE, "a", "A", ""},
          {HTTP_PARAM_VALUE, "b", "%4a", ""},
          {HTTP_PARAM_VALUE, "c", "x y+", ""},
          {HTTP_PARAM_VALUE, "d", "\r\n", ""},
          {HTTP_PARAM_VALUE, "e", "%7F", ""}},
         {}},
        {"GET /p?a=1&b HTTP/1.1", {{HTTP_PARAM_VALUE, "a", "1", ""}}, {LOG_URL_NAME}},
        // A decoded "=" or "&" is part of the name or value, not a separator.
        {"GET /p?k%3D=v%26w HTTP/1.1", {{HTTP_PARAM_VALUE, "k=", "v&w", ""}}, {}},
        {"GET /p?" + std::string(40, 'n') + "=v HTTP/1.1", {{HTTP_PARAM_VALUE, std::string(29, 'n'), "v", ""}}, {}},
        {"GET /p HTTP/1.1", {}, {}},
    };
    for (const caseT &c : cases) {
        httpRequestT *request = nullptr;
        // A "?" in a header is no query.
        ASSERT_EQ(Build(c.requestLine + "\r\nReferer: http://h/r?z=9\r\nX-Q: ?y=2\r\n\r\n", &request), 0u);
        EXPECT_EQ(Params(request), c.params) << c.requestLine;
        EXPECT_EQ(LogTexts(), c.logs) << c.requestLine;
        EXPECT_STREQ(request->referer, "http://h/r");
    }
}

TEST_F(httpParseParamTest, CurlsUrlEncodedPostGivesItsPairsAndItsBody)
{
    httpRequestT *request = nullptr;
    ASSERT_EQ(Build(CURL_FORM_POST, &request), 0u);
    EXPECT_EQ(Params(request), (std::vector<httpParamTextT>{{HTTP_PARAM_VALUE, "name", "Jo Bloggs", ""},
                                                            {HTTP_PARAM_VALUE, "x", "/", ""}}));
    EXPECT_EQ(Bytes(request->body), "name=Jo+Bloggs&x=%2F\r\n");
    EXPECT_TRUE(LogTexts().empty());
}

TEST_F(httpParseParamTest, CurlsMultipartPostGivesTheFieldAndTheFileWithItsBareName)
{
    httpRequestT *request = nullptr;
    ASSERT_EQ(Build(CurlMultipart(), &request), 0u);
    EXPECT_EQ(Params(request),
              (std::vector<httpParamTextT>{{HTTP_PARAM_VALUE, "field", "value", ""},
                                           {HTTP_PARAM_FILE, "upload", "f.txt", "file bytes\r\n+\r\n"}}));
    EXPECT_EQ(Bytes(request->body), CURL_MULTIPART_BODY + "\r\n");
    EXPECT_TRUE(LogTexts().empty());
}

TEST_F(httpParseParamTest, MultipartNamesAndFileNamesAreTakenAsSent)
{
    const std::string body = "--b\r\nContent-Disposition: form-data; name=\"a+b\"\r\n\r\n1+1=%32\r\n"
                             "--b\r\nContent-Disposition: form-data; name=\"f\"; filename=\"/tmp/x+%41.bin\"\r\n\r\n"
                             "\r\n--b--\r\n";
    httpRequestT *request = nullptr;
    ASSERT_EQ(Build("POST /u HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\n\r\n" + body,
                    &request),
              0u);
    EXPECT_EQ(Params(request), (std::vector<httpParamTextT>{{HTTP_PARAM_VALUE, "a+b", "1+1=%32", ""},
                                                            {HTTP_PARAM_FILE, "f", "x+%41.bin", ""}}));
}

TEST_F(httpParseParamTest, AMalformedPartStopsTheFormButTheRequestIsStillBuilt)
{
    const std::string field = "--b\r\nContent-Disposition: form-data; name=\"ok\"\r\n\r\nv\r\n";
    struct caseT {
        std::string part;
        std::string log;
    };
    const caseT cases[] = {
        {"--b\r\nContent-Disposition: form-data; name=\"open\r\n\r\nv\r\n", LOG_MULTIPART_NAME},
        {"--b\r\nContent-Disposition: form-data; name=\"f\"; filename=\"C:\\open\r\n\r\nv\r\n", LOG_MULTIPART_PATH},
    };
    for (const caseT &c : cases) {
        const std::string body = field + c.part + field + "--b--\r\n";
        httpRequestT *request = nullptr;
        EXPECT_EQ(Build("POST /u HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\n\r\n" + body,
                        &request),
                  0u);
        EXPECT_EQ(Params(request), (std::vector<httpParamTextT>{{HTTP_PARAM_VALUE, "ok", "v", ""}})) << c.log;
        EXPECT_EQ(LogTexts(), std::vector<std::string>{c.log});
    }
}

TEST_F(httpParseParamTest, ManyParametersAfterALongValueStopAtTheBoundAndHoldFewBuffers)
{
    // A 40000-byte value, then thousands of short pairs or parts: the list
    // stops at its bound, and what the record holds stays near the size of
    // the request, plus a part's own data message (no per-parameter cost
    // growing with the bytes before it).
    std::string query = "GET /p?a=" + std::string(40000, 'x');
    for (int n = 0; n < 3000; ++n)
        query += "&b=x";
    std::string body = "--b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n" + std::string(40000, 'x') + "\r\n";
    for (int n = 0; n < 600; ++n)
        body += "--b\r\nContent-Disposition: form-data; name=\"b\"\r\n\r\nx\r\n";
    body += "--b--\r\n";
    struct caseT {
        std::string request;
        std::string log;
        uint32_t perParam;  // pool buffers a parameter may hold of its own
    };
    const caseT cases[] = {
        {query + " HTTP/1.1\r\n\r\n", LOG_URL_FULL, 0},
        {"POST /u HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: " +
             std::to_string(body.size()) + "\r\n\r\n" + body,
         LOG_MULTIPART_FULL, 2},
    };
    for (const caseT &c : cases) {
        const uint32_t before = monoAppBufferFreeCountGet();
        httpRequestT *request = nullptr;
        ASSERT_EQ(Build(c.request, &request), 0u) << c.log;
        const uint32_t held = before - monoAppBufferFreeCountGet();
        EXPECT_LT(held, 2 * c.request.size() / 1024 + c.perParam * HTTP_PARAMS_MAX + 64) << c.log;
        const std::vector<httpParamTextT> params = Params(request);
        ASSERT_EQ(params.size(), HTTP_PARAMS_MAX) << c.log;
        EXPECT_EQ(params.front().value, std::string(40000, 'x'));
        EXPECT_EQ(params.back(), (httpParamTextT{HTTP_PARAM_VALUE, "b", "x", ""}));
        EXPECT_EQ(LogTexts(), std::vector<std::string>{c.log});
    }
}

TEST_F(httpParseParamTest, APostBodyIsCopiedOnlyWhenAllOfItArrived)
{
    httpRequestT *request = nullptr;
    EXPECT_EQ(Build("POST /x HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 0\r\n\r\n",
                    &request),
              0u);
    EXPECT_TRUE(Params(request).empty());
    EXPECT_NE(request->params, nullptr);
    EXPECT_EQ(utlDtmsgLengthGet(request->body), 0u);
    EXPECT_TRUE(LogTexts().empty());
    // Fewer bytes than Content-Length: nothing is read past what arrived.
    request = nullptr;
    EXPECT_NE(Build("POST /x HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 900\r\n"
                    "\r\na=1",
                    &request),
              0u);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(Params(request), (std::vector<httpParamTextT>{{HTTP_PARAM_VALUE, "a", "1", ""}}));
    EXPECT_EQ(utlDtmsgLengthGet(request->body), 0u);
}

}  // namespace

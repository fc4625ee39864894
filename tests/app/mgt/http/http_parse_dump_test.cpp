// The MSG dumps with their credentials masked, the module's log call, and
// the records as the free lists hand them out and take them back.
#include "http_parse_fixture.h"
#include "utlprint.h"
#include "utlsecret.h"

namespace {

using httpParseDumpTest = httpParseTest;
constexpr uint32_t HANDLE = 0x11;
const std::string LINE_73 = std::string(73, '-') + "\r\n";
const std::string LINE_67 = std::string(67, '-') + "\r\n";

std::string Dumped(void (*dump)(utlDtmsgT *), utlDtmsgT *message, uint32_t mask)
{
    utlPrintCaptureSet(true);
    httpDebug_g = httpDebugT{mask, HANDLE};
    dump(message);
    cmdDriverCollect();
    std::string text = utlPrintCaptureTake(HANDLE);
    utlPrintCaptureSet(false);
    return text;
}

TEST_F(httpParseDumpTest, RequestDumpsMaskEveryAuthorizationValue)
{
    const std::string request = "GET /x HTTP/1.1\r\nAuthorization: Basic bWFuYWdlcjpmcmllbmQ=\r\n"
                                "Proxy-Authorization: Basic c2VjcmV0\r\nX-A: authorization:token1\r\n\r\n";
    const std::string masked = std::string("GET /x HTTP/1.1\r\nAuthorization: Basic ") + UTL_SECRET_MASK +
                               "\r\nProxy-Authorization: Basic " + UTL_SECRET_MASK +
                               "\r\nX-A: authorization:" + UTL_SECRET_MASK + "\r\n\r\n\r\n";
    EXPECT_EQ(Dumped(httpRequestDump, Request(request), HTTP_DEBUG_MSG),
              "\r\n\r\nHTTP REQUEST\r\n" + LINE_73 + masked + LINE_73);
    EXPECT_EQ(Dumped(httpServerResponseDump, Arrived("HTTP/1.1 200 OK\r\n\r\n"), HTTP_DEBUG_MSG),
              "\r\n\r\nHTTP Server Session: RESPONSE\r\n" + LINE_73 + "HTTP/1.1 200 OK\r\n\r\n" + LINE_73);
    EXPECT_EQ(Dumped(httpRequestDump, Request(request), HTTP_DEBUG_ALL & ~HTTP_DEBUG_MSG), "");
}

TEST_F(httpParseDumpTest, ClientResponseDumpsEndAtTheirEndReader)
{
    utlDtmsgT *response = Arrived("HTTP/1.1 200 OK\r\n\r\nbody");
    utlDtmsgReaderT *end = utlDtmsgReaderCreate(response);
    utlDtmsgSkip(end, 19);
    utlPrintCaptureSet(true);
    httpDebug_g = httpDebugT{HTTP_DEBUG_MSG, HANDLE};
    httpClientResponseDump(response, end);
    cmdDriverCollect();
    EXPECT_EQ(utlPrintCaptureTake(HANDLE), "\r\nHTTP RESPONSE\r\n" + LINE_67 + "HTTP/1.1 200 OK\r\n\r\n" + LINE_67);
    utlPrintCaptureSet(false);
    utlDtmsgReaderFree(end);
}

TEST_F(httpParseDumpTest, TheLogCallCarriesTheModuleAndTheFormattedText)
{
    httpLogMessage(HTTP_LOG_TYPE, HTTP_LOG_GETOK, HTTP_LOG_SEVERITY_OK, "Request from %I for %s successful",
                   0xC612FE02u, 0u, "flash/boot.cfg");
    const std::vector<logRecordedT> records = logRecordedTake();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].source, "httpmain");
    EXPECT_EQ(records[0].module, HTTP_MODULE_ID);
    EXPECT_EQ(records[0].type, HTTP_LOG_TYPE);
    EXPECT_EQ(records[0].subtype, HTTP_LOG_GETOK);
    EXPECT_EQ(records[0].severity & LOG_SEVERITY_MASK, HTTP_LOG_SEVERITY_OK);
    EXPECT_EQ(records[0].text, "Request from 198.18.254.2 for flash/boot.cfg successful");
}

TEST_F(httpParseDumpTest, RecordsStartEmptyAndGoBackWithEverythingTheyHold)
{
    httpRequestT *request = httpRequestNew();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->tag, HTTP_REQUEST_TAG);
    EXPECT_EQ(request->method, HTTP_METHOD_NONE);
    EXPECT_EQ(request->version, HTTP_VERSION_1_1);
    EXPECT_EQ(request->closeFlag, 2u);
    EXPECT_EQ(request->params, nullptr);
    EXPECT_EQ(utlDtmsgLengthGet(request->body), 0u);
    httpRequestFree(request);

    httpResponseT *response = httpResponseNew();
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->tag, HTTP_REQUEST_TAG);
    EXPECT_EQ(response->status, 0u);
    EXPECT_STREQ(response->contentType, "");
    EXPECT_EQ(response->body, nullptr);
    EXPECT_EQ(response->request, nullptr);
    EXPECT_EQ(response->expires, 0u);
    response->body = utlDtmsgCreate();
    utlDtmsgStringPut(response->body, "page");
    httpResponseFree(response);

    // A multipart request with a file holds parameters, values, data and a
    // body; the fixture checks that every pool buffer came back.
    httpRequestT *built = nullptr;
    ASSERT_EQ(Build(CurlMultipart(), &built), 0u);
    EXPECT_EQ(Params(built).size(), 2u);
}

}  // namespace

// Sending the HTTP server's answers: a response record (the page engine's
// or the server's own) goes out on its request's connection while that is
// still there, with the header built for it and, for an error status, the
// error page as its body; the error answer to a session's current request;
// and the error pages themselves.
#include <cstring>

#include "httpint.h"
#include "httpsrvrint.h"
#include "utldtmsg.h"
#include "utlsprint.h"

namespace {

constexpr char LOG_OK[] = "Request from %I for %s successful";
constexpr char LOG_FAILED[] = "Request from %I for %s failed - HTTP %u %s";
constexpr uint32_t STATUS_ERROR_FIRST = 300;

struct errorTextT {
    uint32_t status;
    const char *text;
};
constexpr char DNS_ERROR_TEXT[] = "<p>The domain name in the URL could not be resolved via DNS.";
constexpr errorTextT ERROR_TEXTS[] = {
    {400, "<h3>HTTP 400 Bad Request</h3>\r\n<p>The server could not interpret the request. This probably means the "
          "format of the request was incorrect."},
    {401, "<h3>HTTP 401 Unauthorised</h3>\r\n<p>User authorisation has failed."},
    {403, "<h3>HTTP 403 Forbidden</h3>\r\n<p>Access to the requested Uri is forbidden."},
    {404, "<h3>HTTP 404 File Not Found</h3>\r\n<p>The requested URL was not found on this server."},
    {408, "<h3>HTTP 408 Request Timeout</h3>\r\n<p>The request took too long to arrive."},
    {412, "<h3>HTTP 412 Precondition Failed</h3>\r\n<p>The request could not be processed due to incorrect data in "
          "the request."},
    {413, "<h3>HTTP 413 Request Entity Too Large</h3>\r\n<p>The request was too large to be processed. The maximum "
          "request size is 1900 bytes."},
    {500, "<h3>HTTP 500 Internal Server Error</h3>\r\n<p>An error occurred while the server was processing the "
          "request. Try again later."},
    {501, "<h3>HTTP 501 Not Implemented</h3>\r\n<p>The server does not implement the requested method."},
    {502, "<h3>HTTP 502 Bad Gateway</h3>\r\n<p>Invalid response from the upstream server."},
    {503, "<h3>HTTP 503 Service Unavailable</h3>\r\n<p>The requested service is unavailable."},
    {504, "<h3>HTTP 504 Gateway Timeout</h3>\r\n<p>The Request to the proxy has caused an internal timeout"},
};
// 526 to 528 share their text but for the number in the heading.
constexpr uint32_t DNS_ERROR_FIRST = 526;
constexpr uint32_t DNS_ERROR_LAST = 528;

void errorTextPut_f(uint32_t status, utlDtmsgT *body)
{
    for (const errorTextT &entry : ERROR_TEXTS) {
        if (entry.status == status) {
            utlDtmsgStringPut(body, entry.text);
            return;
        }
    }
    if (status >= DNS_ERROR_FIRST && status <= DNS_ERROR_LAST) {
        char heading[40] = {};
        utlSnprint(heading, sizeof heading, "<h3>HTTP %u DNS ERROR</h3>\r\n", status);
        utlDtmsgStringPut(body, heading);
        utlDtmsgStringPut(body, DNS_ERROR_TEXT);
    }
}

void recordsFree_f(httpResponseT *response)
{
    if (response->request != nullptr)
        httpRequestFree(response->request);
    response->request = nullptr;
    httpResponseFree(response);
}

}  // namespace

void httpServerErrorPageBuild(uint32_t status, utlDtmsgT *body)
{
    utlDtmsgStringPut(body, "<html>\r\n<head>\r\n<title>");
    utlDtmsgStringPut(body, httpStatusText(status));
    utlDtmsgStringPut(body, "</title>\r\n</head>\r\n<body bgcolor=\"#FFFFCC\">\r\n");
    errorTextPut_f(status, body);
    utlDtmsgStringPut(body, "\r\n</body>\r\n</html>\r\n\r\n");
}

void httpServerResponseSend(httpResponseT *response)
{
    if (response == nullptr) {
        httpDebugPrint(HTTP_DEBUG_ALL, "\r\n\tHTTP_DEBUG:%s:%u Response is NULL", "httpsrvr_send", __LINE__);
        return;
    }
    // The session is found again by its number: a late answer must not go
    // out on a record released and taken by another connection since.
    httpRequestT *request = response->request;
    if (request != nullptr && request->connectionAlive != 0 && request->session != nullptr &&
        httpServerSessionFind(request->sessionNumber) == request->session) {
        httpServerResponseSendOn(request->session, response);
        return;
    }
    ++httpServer_g.counters.repliesOnBadSession;
    recordsFree_f(response);
}

void httpServerResponseSendOn(httpServerSessionT *session, httpResponseT *response)
{
    if (response->body == nullptr) {
        response->body = utlDtmsgCreate();
        if (response->status >= STATUS_ERROR_FIRST)
            httpServerErrorPageBuild(response->status, response->body);
    }
    httpResponseFrameT frame{};
    // An answer without a request record (an authorisation failure, a bad
    // request) goes by the request line the session read.
    frame.version = response->request != nullptr ? response->request->version : session->version;
    frame.closing = session->state == HTTP_SRV_ST_CLOSING || session->state == HTTP_SRV_ST_PROC_CLOSE_REQ ? 1 : 0;
    frame.length = utlDtmsgLengthGet(response->body) + httpServerFileStreamLeft(session);
    utlDtmsgT *message = httpServerResponseBuild(response, &frame);
    if (httpDebugOn(HTTP_DEBUG_MSG) != 0)
        httpServerResponseDump(message);
    utlDtmsgConcat(message, response->body);
    response->body = nullptr;
    const httpRequestT *request = response->request;
    if (response->status == 200 && request != nullptr)
        httpLogMessage(HTTP_LOG_TYPE, HTTP_LOG_GETOK, HTTP_LOG_SEVERITY_OK, LOG_OK, request->clientAddress, 0u,
                       request->path);
    // The records go before the send: a send that completes at once may
    // already start the next request of the connection.
    if (session->request == response->request)
        session->request = nullptr;
    recordsFree_f(response);
    if (session->responseMessage != nullptr)
        utlDtmsgFree(session->responseMessage);
    session->responseMessage = message;
    httpServerSessionSend(session);
}

void httpServerErrorSend(uint32_t status, httpServerSessionT *session)
{
    // An error ends a file still going out: its bytes must not follow.
    httpServerFileStreamEnd(session);
    if (session->kind == HTTP_KIND_SERVER)
        httpLogMessage(HTTP_LOG_TYPE, HTTP_LOG_GETFAIL, HTTP_LOG_SEVERITY_FAIL, LOG_FAILED, session->clientAddress,
                       0u, session->path, status, httpStatusText(status));
    httpResponseT *response = httpResponseNew();
    if (response == nullptr) {
        httpServerSessionClose(session);
        return;
    }
    response->status = status;
    std::strncpy(response->contentType, "text/html", HTTP_CONTENT_TYPE_SIZE - 1);
    response->request = session->request;
    session->request = nullptr;
    httpServerResponseSendOn(session, response);
}

// The request record built from a complete, authorised request: what the
// session knows (client, user, interface, request line), the headers the
// page engine reads, the parameters and a POST's body.
#include "httpint.h"
#include "httpmain_req.h"
#include "utl_string.h"

namespace {

// The receiver's CR LF after the body is copied with it.
constexpr uint32_t BODY_TRAILER = 2;
// Bytes of the session's interface name taken into the record.
constexpr uint32_t INTERFACE_COPY = 14;

void textCopy_f(char *to, const char *from, uint32_t count) { UtlStringCopyBounded(to, from, count); }

void fromSession_f(httpRequestT *request, httpServerSessionT *session)
{
    request->clientAddress = session->clientAddress;
    textCopy_f(request->userName, session->userName, HTTP_USER_SIZE - 1);
    request->privilege = session->privilege;
    textCopy_f(request->interfaceName, session->interfaceName, INTERFACE_COPY);
    request->interfaceWord[0] = session->interfaceWord[0];
    request->interfaceWord[1] = session->interfaceWord[1];
    request->session = session;
    request->sessionNumber = session->number;
    request->connectionAlive = 1;
    session->request = request;
    request->method = session->method;
    request->version = session->version;
    request->closeFlag = session->closeFlag;
    textCopy_f(request->path, session->path, HTTP_PATH_MAX);
}

}  // namespace

uint32_t httpBodyCopy(utlDtmsgT *message, utlDtmsgT *body)
{
    uint32_t found = 0;
    utlDtmsgReaderT *reader = httpHeaderEndGet(message, &found);
    const uint32_t length = httpContentLengthRead(message);
    uint32_t result = 0;
    if (found == 0 || length == HTTP_CONTENT_LENGTH_BAD)
        result = 1;
    // Only bytes that arrived are copied: a shorter request is bad.
    else if (length != 0 && reader->place.messageLeft < length + BODY_TRAILER)
        result = 1;
    else if (length != 0)
        utlDtmsgReaderCopyTo(reader, body, length + BODY_TRAILER);
    utlDtmsgReaderFree(reader);
    return result;
}

uint32_t httpRequestBuild(utlDtmsgT *message, httpRequestT **request, httpServerSessionT *session)
{
    httpRequestT *record = httpRequestNew();
    *request = record;
    if (record == nullptr)
        return 1;
    fromSession_f(record, session);
    record->browserKind = httpBrowserKindGet(message);
    httpRefererRead(message, record->referer);
    httpHostRead(message, record->host);
    record->params = httpParamsParse(message, record->method);
    if (record->method == HTTP_METHOD_POST)
        return httpBodyCopy(message, record->body);
    return 0;
}

// The responses of the request entry: a generated page, an embedded file of
// the resource file, the error pages (internal, resource file, data and low
// memory), the lock page and a status with no content.
#include <cstring>

#include "gui.h"
#include "guimain.h"
#include "guireq.h"
#include "guirez.h"
#include "http.h"
#include "mono.h"
#include "utldtmsg.h"
#include "utlmsg.h"
#include "utlsprint.h"

namespace {

constexpr char TEXT_HTML_f[] = "text/html";
constexpr uint32_t MESSAGE_LOW_MEMORY_f = 0x11B;

constexpr char ERROR_HEAD_f[] =
    "<html>\r\n<head>\r\n<title>\r\nInternal Error</title>\r\n<meta http-equiv=\"Cache-Control\" "
    "content=\"no-cache\">\r\n<meta http-equiv=\"Expires\" content=\"-1\">\r\n</head>\r\n<body bgcolor=\"#FFFFCC\">";
constexpr char LOCK_HEAD_f[] =
    "<html>\r\n<head>\r\n<title>\r\nPage Access Error</title>\r\n<meta http-equiv=\"Cache-Control\" "
    "content=\"no-cache\">\r\n<meta http-equiv=\"Expires\" content=\"-1\">\r\n</head>\r\n<body bgcolor=\"#FFFFCC\">"
    "<h3>Page Access Error</h3>\r\n";
constexpr char PAGE_END_f[] = "</body></html>\r\n";
constexpr char INTERNAL_TEXT_f[] =
    "<h3>HTTP 500 Internal Server Error</h3>\r\n<p>An error occurred while the server was processing the request. "
    "Try again later.";
constexpr char UNAVAILABLE_TEXT_f[] =
    "<h3>HTTP 503 Service Unavailable</h3>\r\n<p>The requested service is unavailable.";
constexpr char RESOURCE_TEXT_f[] = "<h3>Resource File Error</h3>\r\n<p>";
constexpr char DATA_TEXT_f[] = "<p>An error ocurred with the data in the file:";
constexpr char LOADING_TEXT_f[] = "Loading resource file";
constexpr char EXPIRED_TEXT_f[] = "<p>Your exclusive access to the ";
constexpr char EXPIRED_END_f[] = " GUI has expired. It is now locked by another user\r\n";
constexpr char LOCKED_TEXT_f[] = "<p>The ";
constexpr char LOCKED_END_f[] = " GUI has been locked by another user.\r\n";

httpResponseT *responseMake_f(httpRequestT *request, uint32_t status, const char *contentType, utlDtmsgT *body)
{
    httpResponseT *response = httpResponseNew();
    if (response == nullptr) {
        if (body != nullptr)
            utlDtmsgFree(body);
        return nullptr;
    }
    response->status = status;
    std::strncpy(response->contentType, contentType, HTTP_CONTENT_TYPE_SIZE - 1);
    response->body = body;
    response->request = request;
    return response;
}

// The resource file part of the error page, by the resource status; its
// HTTP status.
uint32_t resourceErrorPut_f(utlDtmsgT *body)
{
    const uint32_t status = guiStatus_g.resourceStatus;
    if (status == GUI_RESOURCE_READ_ERROR) {
        utlDtmsgStringPut(body, INTERNAL_TEXT_f);
        utlDtmsgStringPut(body, "<p>");
        utlDtmsgStringPut(body, guiResourceErrorText(status));
        return 500;
    }
    if (status == GUI_RESOURCE_LOADING) {
        utlDtmsgStringPut(body, UNAVAILABLE_TEXT_f);
        utlDtmsgStringPut(body, "<p>");
        utlDtmsgStringPut(body, LOADING_TEXT_f);
        return 503;
    }
    if (status >= GUI_RESOURCE_NOT_FOUND && status <= GUI_RESOURCE_NO_NAME) {
        utlDtmsgStringPut(body, RESOURCE_TEXT_f);
        utlDtmsgStringPut(body, guiResourceErrorText(status));
        return 404;
    }
    char text[48] = {};
    utlSnprint(text, sizeof text, "Unhandled resource file error %u\r\n", status);
    utlDtmsgStringPut(body, text);
    return 500;
}

}  // namespace

// The resource file cannot be read: no page is served until it is loaded
// again.
static httpResponseT *readError_f(httpRequestT *request)
{
    ++guiStatus_g.statistics.errorEvents;
    guiStatus_g.resourceStatus = GUI_RESOURCE_READ_ERROR;
    guiStatus_g.loaded = 0;
    return guiBuildErrorPage(request, GUI_ERROR_RESOURCE);
}

httpResponseT *guiBuildErrorPage(httpRequestT *request, uint32_t kind)
{
    utlDtmsgT *body = utlDtmsgCreate();
    utlDtmsgStringPut(body, ERROR_HEAD_f);
    uint32_t status = 500;
    switch (kind) {
    case GUI_ERROR_RESOURCE:
        status = resourceErrorPut_f(body);
        break;
    case GUI_ERROR_DATA:
        utlDtmsgStringPut(body, INTERNAL_TEXT_f);
        utlDtmsgStringPut(body, DATA_TEXT_f);
        utlDtmsgStringPut(body, guiMain_g.resourceFileName);
        break;
    case GUI_ERROR_LOW_MEMORY:
        status = 503;
        utlDtmsgStringPut(body, UNAVAILABLE_TEXT_f);
        utlDtmsgStringPut(body, "<p>");
        utlDtmsgStringPut(body, utlMsgTextGet(utlMsgCodeMake(0, GUI_MODULE_ID, MESSAGE_LOW_MEMORY_f)));
        break;
    default:
        utlDtmsgStringPut(body, INTERNAL_TEXT_f);
        break;
    }
    utlDtmsgStringPut(body, PAGE_END_f);
    return responseMake_f(request, status, TEXT_HTML_f, body);
}

httpResponseT *guiBuildLockPage(httpRequestT *request, uint32_t lockResult)
{
    utlDtmsgT *body = utlDtmsgCreate();
    utlDtmsgStringPut(body, LOCK_HEAD_f);
    const bool expired = lockResult == GUI_LOCK_EXPIRED;
    utlDtmsgStringPut(body, expired ? EXPIRED_TEXT_f : LOCKED_TEXT_f);
    utlDtmsgStringPut(body, guiMain_g.headerModelName);
    utlDtmsgStringPut(body, expired ? EXPIRED_END_f : LOCKED_END_f);
    utlDtmsgStringPut(body, PAGE_END_f);
    return responseMake_f(request, 200, TEXT_HTML_f, body);
}

httpResponseT *guiBuildStatusResponse(httpRequestT *request, uint32_t status)
{
    // An empty body of its own keeps the server from adding its error page.
    return responseMake_f(request, status, TEXT_HTML_f, utlDtmsgCreate());
}

httpResponseT *guiBuildPageResponse(httpRequestT *request, utlDtmsgT *body)
{
    if (guiStatus_g.pageError != 0 || body == nullptr) {
        ++guiStatus_g.statistics.errorEvents;
        if (body != nullptr)
            utlDtmsgFree(body);
        return guiBuildErrorPage(request, guiStatus_g.pageErrorKind);
    }
    ++guiStatus_g.statistics.sentEvents;
    // A page statement may have chosen the content type of this one response.
    const char *type = guiMain_g.contentType[0] != '\0' ? guiMain_g.contentType : TEXT_HTML_f;
    httpResponseT *response = responseMake_f(request, 200, type, body);
    guiMain_g.contentType[0] = '\0';
    return response;
}

httpResponseT *guiServeEmbeddedFile(httpRequestT *request, const guiEmbeddedFileT *file)
{
    if (monoAppBufferFreeCountGet() <= monoAppBufferLevel1Get() || guiPoolRoomFor(file->length) == 0) {
        ++guiStatus_g.statistics.errorEvents;
        return guiBuildErrorPage(request, GUI_ERROR_LOW_MEMORY);
    }
    // The loaded file stays open; the file's bytes are read from it.
    utlDtmsgT *body = utlDtmsgCreate();
    if (body == nullptr || guiResourceMessageRead(file->offset, file->length, body) == 0) {
        utlDtmsgFree(body);
        return readError_f(request);
    }
    ++guiStatus_g.statistics.sentEvents;
    return responseMake_f(request, 200, file->contentType, body);
}

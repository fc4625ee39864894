// The server's request reading on any bytes a connection delivers. The
// first octet says in how many TCP pieces the rest arrives (at least one);
// the pieces are collected as the receiver collects them, and each time
// the collected bytes hold a whole request it is read (request line,
// Connection, framing), its credentials taken and its record built
// (forms, multipart, Content-Length), then freed; bytes still incomplete
// beyond the server's bound are dropped as it drops them. Nothing may be
// read past a message (AddressSanitizer), a complete request must hold its
// blank line, every record's texts must end within their fields and every
// parameter's value must be there whole, and every pool buffer must come
// back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "httpint.h"
#include "mono.h"
#include "sys.h"

namespace {

void listCreate_f(utlFreeListT *list, uint32_t size)
{
    if (list->magic != UTL_FREE_MAGIC)
        utlFreeListCreate(list, size);
}

bool initialise_f()
{
    if (!monoAppBufferPoolCreate(monoAppBufferPoolSizeGet()))
        return false;
    sysUtilitiesInitialise();
    listCreate_f(&httpRequestFreeList_g, sizeof(httpRequestT));
    listCreate_f(&httpResponseFreeList_g, sizeof(httpResponseT));
    listCreate_f(&httpParamFreeList_g, sizeof(httpParamT));
    listCreate_f(&httpParamListFreeList_g, sizeof(httpParamListT));
    return true;
}

void check_f(bool holds)
{
    if (!holds)
        std::abort();
}

bool ends_f(const char *text, uint32_t size) { return std::memchr(text, '\0', size) != nullptr; }

void recordCheck_f(const httpRequestT *request)
{
    check_f(request->tag == HTTP_REQUEST_TAG);
    check_f(ends_f(request->host, sizeof request->host) && ends_f(request->path, sizeof request->path) &&
            ends_f(request->referer, sizeof request->referer) &&
            ends_f(request->userName, sizeof request->userName) &&
            ends_f(request->interfaceName, sizeof request->interfaceName));
    if (request->params == nullptr)
        return;
    utlListIterT iterator;
    utlListIterInit(&iterator, request->params->params);
    while (utlListIterValid(&iterator)) {
        const auto *param = reinterpret_cast<const httpParamT *>(utlListIterNext(&iterator));
        check_f(param->kind == HTTP_PARAM_VALUE || param->kind == HTTP_PARAM_FILE);
        check_f(ends_f(param->name, sizeof param->name));
        utlDtmsgReaderT *value = utlDtmsgReaderCopy(param->value);
        check_f(utlDtmsgSkip(value, param->valueLength) == param->valueLength);
        utlDtmsgReaderFree(value);
    }
}

// Reads and builds one complete request as the server does.
void requestServe_f(utlDtmsgT *message)
{
    utlDtmsgStringPut(message, "\r\n");
    httpServerSessionT session{};
    session.tag = HTTP_SERVER_TAG;
    session.kind = HTTP_KIND_SERVER;
    session.requestMessage = message;
    if (httpServerRequestRead(&session) == 0)
        return;
    check_f(session.method == HTTP_METHOD_GET || session.method == HTTP_METHOD_POST);
    check_f(session.version == HTTP_VERSION_1_0 || session.version == HTTP_VERSION_1_1);
    check_f(session.closeFlag <= 1 && ends_f(session.path, HTTP_PATH_SIZE));
    char credentials[HTTP_AUTH_CREDENTIALS_SIZE];
    const uint32_t length = httpAuthorizationRead(message, credentials);
    check_f(length < HTTP_AUTH_CREDENTIALS_SIZE && std::strlen(credentials) == length);
    httpRequestT *request = nullptr;
    httpRequestBuild(message, &request, &session);
    check_f(request != nullptr && session.request == request);
    recordCheck_f(request);
    const uint32_t body = utlDtmsgLengthGet(request->body);
    check_f(body == 0 || body == httpContentLengthRead(message) + 2);
    httpRequestFree(request);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool initialised = initialise_f();
    if (!initialised || size < 1)
        return 0;
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    const size_t bytes = size - 1;
    const size_t pieces = data[0] == 0 ? 1 : data[0];
    const size_t pieceSize = bytes / pieces + 1;
    utlDtmsgT *message = utlDtmsgCreate();
    std::string shadow;  // the same bytes, for the checks
    for (size_t at = 1; at < size; at += pieceSize) {
        const size_t count = size - at < pieceSize ? size - at : pieceSize;
        utlDtmsgBytesPut(message, data + at, static_cast<uint32_t>(count));
        shadow.append(reinterpret_cast<const char *>(data + at), count);
        if (httpServerRequestComplete(message) == 1) {
            check_f(shadow.find("\r\n\r\n") != std::string::npos);
            requestServe_f(message);
            utlDtmsgFree(message);
            message = utlDtmsgCreate();
            shadow.clear();
        } else if (utlDtmsgLengthGet(message) > HTTP_REQUEST_SIZE_MAX) {
            utlDtmsgClear(message);
            shadow.clear();
        }
    }
    utlDtmsgFree(message);
    check_f(monoAppBufferFreeCountGet() == freeBefore);
    return 0;
}

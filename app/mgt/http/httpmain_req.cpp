// The request line (method, path, version) and the Connection header of a
// received request, read into the server session before the request is
// authorised; and the checks that refuse a request whose body the server
// cannot frame.
#include <cstring>

#include "httpint.h"
#include "httpmain_req.h"

namespace {

// Bytes of the request line looked at for the method, and for the version.
constexpr uint32_t METHOD_WINDOW = 18;
constexpr uint32_t VERSION_WINDOW = 48;
constexpr char METHOD_GET[] = "GET ";
constexpr char METHOD_POST[] = "POST ";
constexpr char VERSION_1_0[] = "HTTP/1.0";
constexpr char VERSION_1_1[] = "HTTP/1.1";
constexpr uint32_t VERSION_TEXT = 8;
constexpr char CONNECTION[] = "\r\nConnection:";
constexpr char CLOSE[] = "close";
constexpr uint32_t CONNECTION_VALUE_MAX = 16;

// How the path ended.
enum uriEndT : uint32_t { URI_BAD = 0, URI_BLANK = 1, URI_NUL = 2 };

bool isBlank_f(uint8_t byte) { return byte == ' ' || byte == '\t'; }

uint32_t methodRead_f(utlDtmsgReaderT *reader, uint32_t *method)
{
    utlDtmsgReaderRewind(reader);
    while (utlDtmsgReaderAtEnd(reader) == 0) {
        const uint8_t byte = utlDtmsgByteGet(reader);
        if (byte != '\r' && byte != '\n') {
            utlDtmsgUnget(reader, 1);
            break;
        }
    }
    char window[METHOD_WINDOW];
    const uint32_t got = utlDtmsgBytesGet(reader, METHOD_WINDOW, window);
    utlDtmsgUnget(reader, got);
    *method = HTTP_METHOD_NONE;
    if (got >= sizeof METHOD_GET - 1 && std::memcmp(window, METHOD_GET, sizeof METHOD_GET - 1) == 0) {
        *method = HTTP_METHOD_GET;
        utlDtmsgSkip(reader, sizeof METHOD_GET - 1);
    } else if (got >= sizeof METHOD_POST - 1 && std::memcmp(window, METHOD_POST, sizeof METHOD_POST - 1) == 0) {
        *method = HTTP_METHOD_POST;
        utlDtmsgSkip(reader, sizeof METHOD_POST - 1);
    }
    return *method != HTTP_METHOD_NONE ? 0 : 1;
}

// The rest of a URI (its query, or what is beyond the longest path) up to
// the blank before the version; a CR there is a bad request line.
uriEndT uriSkip_f(utlDtmsgReaderT *reader)
{
    while (utlDtmsgReaderAtEnd(reader) == 0) {
        const uint8_t byte = utlDtmsgByteGet(reader);
        if (isBlank_f(byte))
            return URI_BLANK;
        if (byte == '\0')
            return URI_NUL;
        if (byte == '\r')
            return URI_BAD;
    }
    return URI_NUL;
}

// The path without its leading "/" and its query; no percent-decoding.
uriEndT uriRead_f(utlDtmsgReaderT *reader, char *path)
{
    path[0] = '\0';
    if (utlDtmsgReaderAtEnd(reader) != 0 || utlDtmsgByteGet(reader) != '/')
        return URI_BAD;
    uint32_t count = 0;
    uriEndT end = URI_NUL;
    while (utlDtmsgReaderAtEnd(reader) == 0) {
        const uint8_t byte = utlDtmsgByteGet(reader);
        if (isBlank_f(byte)) {
            end = URI_BLANK;
            break;
        }
        if (byte == '?' || count == HTTP_PATH_MAX) {
            if (byte != '?')
                utlDtmsgUnget(reader, 1);
            end = uriSkip_f(reader);
            break;
        }
        if (byte == '\r') {
            end = URI_BAD;
            break;
        }
        if (byte == '\0')
            break;
        path[count++] = static_cast<char>(byte);
    }
    path[count] = '\0';
    if (end == URI_BAD)
        path[0] = '\0';
    return end;
}

uint32_t versionRead_f(utlDtmsgReaderT *reader, uint32_t *version)
{
    char window[VERSION_WINDOW];
    const uint32_t got = utlDtmsgBytesGet(reader, VERSION_WINDOW, window);
    *version = 0;
    if (got >= VERSION_TEXT && std::memcmp(window, VERSION_1_1, VERSION_TEXT) == 0)
        *version = HTTP_VERSION_1_1;
    else if (got >= VERSION_TEXT && std::memcmp(window, VERSION_1_0, VERSION_TEXT) == 0)
        *version = HTTP_VERSION_1_0;
    return *version != 0 ? 0 : 1;
}

}  // namespace

uint32_t httpRequestLineRead(utlDtmsgT *message, char *path, uint32_t *method, uint32_t *version)
{
    path[0] = '\0';
    *method = HTTP_METHOD_NONE;
    *version = 0;
    utlDtmsgReaderT *reader = utlDtmsgReaderCreate(message);
    if (reader == nullptr)
        return 1;
    uint32_t result = methodRead_f(reader, method);
    // Exactly one blank separates the path from the version.
    if (result == 0 && uriRead_f(reader, path) != URI_BLANK)
        result = 1;
    if (result == 0)
        result = versionRead_f(reader, version);
    utlDtmsgReaderFree(reader);
    if (result != 0) {
        path[0] = '\0';
        *version = 0;
    }
    return result;
}

uint32_t httpConnectionHeaderRead(utlDtmsgT *message, uint32_t version, uint32_t *closeFlag)
{
    char value[CONNECTION_VALUE_MAX + 1];
    if (httpHeaderValueRead(message, CONNECTION, value, CONNECTION_VALUE_MAX, 0) == 0)
        *closeFlag = version == HTTP_VERSION_1_0 ? 1 : 0;
    else
        *closeFlag = std::strncmp(value, CLOSE, sizeof CLOSE - 1) == 0 ? 1 : 0;
    return 0;
}

uint32_t httpServerRequestRead(httpServerSessionT *session)
{
    utlDtmsgT *message = session->requestMessage;
    session->closeFlag = 1;
    if (message == nullptr)
        return 0;
    if (httpRequestLineRead(message, session->path, &session->method, &session->version) != 0)
        return 0;
    // A body the server cannot frame would be taken for the next request.
    if (httpRequestChunked(message) != 0 || httpContentLengthRead(message) == HTTP_CONTENT_LENGTH_BAD)
        return 0;
    httpConnectionHeaderRead(message, session->version, &session->closeFlag);
    return 1;
}

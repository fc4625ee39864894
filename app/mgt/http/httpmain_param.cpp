// Form and query parameters: percent-decoding, the name and value readers
// and the url-encoded pairs of a query or a POST body, gathered into the
// request's parameter list.
#include "httpint.h"
#include "httpmain_req.h"
#include "utlstr.h"

namespace {

constexpr char QUERY_START[] = "?";
constexpr char LINE_END[] = "\r\n";
constexpr char FORM_URLENCODED[] = "application/x-www-form-urlencoded";
constexpr char FORM_MULTIPART[] = "multipart/form-data";
constexpr char LOG_URL_NAME[] = "HTTP URL Parsing - Premature end-of-line parsing paramName";
constexpr char LOG_URL_FULL[] = "HTTP URL Parsing - Too many parameters";
// Decoded value bytes are appended to the list's values in pieces of this size.
constexpr uint32_t VALUE_PIECE = 2032;

int32_t upperHex_f(uint8_t byte)
{
    if (byte >= '0' && byte <= '9')
        return byte - '0';
    if (byte >= 'A' && byte <= 'F')
        return byte - 'A' + 10;
    return -1;
}

// The character a byte of a url-encoded text stands for: "+" a space, and
// "%" with two upper-case hex digits of CR, LF or a printable character
// that character; any other "%" stays, its two bytes read again as they are.
uint8_t percentDecode_f(utlDtmsgReaderT *reader, uint8_t byte)
{
    if (byte == '+')
        return ' ';
    if (byte != '%')
        return byte;
    uint8_t hex[2];
    const uint32_t got = utlDtmsgBytesGet(reader, 2, hex);
    if (got == 2 && upperHex_f(hex[0]) >= 0 && upperHex_f(hex[1]) >= 0) {
        const auto code = static_cast<uint8_t>(upperHex_f(hex[0]) * 16 + upperHex_f(hex[1]));
        if (code == '\r' || code == '\n' || (code >= 0x20 && code <= 0x7E))
            return code;
    }
    utlDtmsgUnget(reader, got);
    return byte;
}

// A copy of the bytes from the reader up to (not with) the first byte of
// ends, followed by the end byte, so that a pair reader stops there and
// nowhere beyond; at most limit bytes are taken.
utlDtmsgT *sectionCopy_f(utlDtmsgReaderT *reader, const char *ends, uint32_t limit, uint8_t end)
{
    utlDtmsgT *section = utlDtmsgCreate();
    for (uint32_t count = 0; count < limit && utlDtmsgReaderAtEnd(reader) == 0; ++count) {
        const uint8_t byte = utlDtmsgByteGet(reader);
        if (byte != '\0' && utlStrChr(ends, byte) != nullptr)
            break;
        utlDtmsgBytesPut(section, &byte, 1);
    }
    utlDtmsgBytesPut(section, &end, 1);
    return section;
}

void sectionParse_f(utlDtmsgT *section, httpParamListT *list, uint8_t end)
{
    utlDtmsgReaderT *reader = utlDtmsgReaderCreate(section);
    httpUrlParamsParse(reader, list, end);
    utlDtmsgReaderFree(reader);
    utlDtmsgFree(section);
}

// The query of the request line: after its "?", up to the blank before the
// version.
void queryParse_f(utlDtmsgT *message, httpParamListT *list)
{
    utlDtmsgReaderT *lineEnd = utlDtmsgReaderCreate(message);
    utlDtmsgReaderT *reader = utlDtmsgReaderCreate(message);
    const uint32_t lineFound = utlDtmsgStringFind(lineEnd, LINE_END, 1, nullptr, 0);
    if (lineFound == 1)
        utlDtmsgUnget(lineEnd, sizeof LINE_END - 1);
    if (utlDtmsgStringFind(reader, QUERY_START, 1, lineFound == 1 ? lineEnd : nullptr, 0) == 1)
        sectionParse_f(sectionCopy_f(reader, " \t\r", HTTP_REQUEST_SIZE_MAX, ' '), list, ' ');
    utlDtmsgReaderFree(reader);
    utlDtmsgReaderFree(lineEnd);
}

void postParse_f(utlDtmsgT *message, httpParamListT *list)
{
    const uint32_t length = httpContentLengthRead(message);
    if (length == 0 || length == HTTP_CONTENT_LENGTH_BAD)
        return;
    char contentType[HTTP_CONTENT_TYPE_MAX + 1];
    httpContentTypeRead(message, contentType);
    const bool urlEncoded = utlStrCaseStr(contentType, FORM_URLENCODED) != nullptr;
    const bool multipart = utlStrCaseStr(contentType, FORM_MULTIPART) != nullptr;
    if (!urlEncoded && !multipart)
        return;
    uint32_t found = 0;
    utlDtmsgReaderT *body = httpHeaderEndGet(message, &found);
    if (found == 1 && urlEncoded) {
        // The body's own bytes only, ended by the CR the receiver appends.
        sectionParse_f(sectionCopy_f(body, "", length, '\r'), list, '\r');
    } else if (found == 1) {
        char boundary[HTTP_BOUNDARY_MAX + 1];
        httpBoundaryGet(contentType, boundary);
        if (boundary[0] != '\0')
            httpMultipartParse(body, length, boundary, list);
    }
    utlDtmsgReaderFree(body);
}

}  // namespace

uint32_t httpParamNameRead(utlDtmsgReaderT *reader, char *name, uint8_t separator, uint8_t end, uint32_t decode)
{
    uint32_t count = 0;
    uint32_t atEnd = 1;
    while (utlDtmsgReaderAtEnd(reader) == 0) {
        const uint8_t byte = utlDtmsgByteGet(reader);
        if (byte == separator) {
            atEnd = 0;
            break;
        }
        if (byte == end)
            break;
        const uint8_t character = decode == 1 ? percentDecode_f(reader, byte) : byte;
        if (count < HTTP_PARAM_NAME_SIZE - 1)
            name[count++] = static_cast<char>(character);
    }
    name[count] = '\0';
    return atEnd;
}

uint32_t httpParamValueRead(utlDtmsgReaderT *reader, httpParamListT *list, uint32_t *offset, uint32_t *length,
                            uint8_t separator, uint8_t end, uint32_t decode)
{
    *offset = utlDtmsgLengthGet(list->values);
    uint8_t piece[VALUE_PIECE];
    uint32_t held = 0;
    uint32_t atEnd = 1;
    while (utlDtmsgReaderAtEnd(reader) == 0) {
        const uint8_t byte = utlDtmsgByteGet(reader);
        if (byte == separator) {
            atEnd = 0;
            break;
        }
        if (byte == end)
            break;
        piece[held++] = decode == 1 ? percentDecode_f(reader, byte) : byte;
        if (held == VALUE_PIECE) {
            utlDtmsgBytesPut(list->values, piece, held);
            held = 0;
        }
    }
    utlDtmsgBytesPut(list->values, piece, held);
    *length = utlDtmsgLengthGet(list->values) - *offset;
    return atEnd;
}

void httpUrlParamsParse(utlDtmsgReaderT *reader, httpParamListT *list, uint8_t end)
{
    // Every pass consumes at least the byte a reader stopped at.
    for (;;) {
        if (utlListCountGet(list->params) >= HTTP_PARAMS_MAX) {
            httpLogMessage(HTTP_LOG_TYPE, HTTP_LOG_ERROR, HTTP_LOG_SEVERITY_ERROR, LOG_URL_FULL);
            return;
        }
        char name[HTTP_PARAM_NAME_SIZE];
        if (httpParamNameRead(reader, name, '=', end, 1) == 1) {
            httpLogMessage(HTTP_LOG_TYPE, HTTP_LOG_ERROR, HTTP_LOG_SEVERITY_ERROR, LOG_URL_NAME);
            return;
        }
        uint32_t offset = 0;
        uint32_t length = 0;
        const uint32_t last = httpParamValueRead(reader, list, &offset, &length, '&', end, 1);
        httpParamAppend(list, HTTP_PARAM_VALUE, name, offset, length, nullptr);
        if (last == 1)
            return;
    }
}

httpParamListT *httpParamsParse(utlDtmsgT *message, uint32_t method)
{
    if (method != HTTP_METHOD_GET && method != HTTP_METHOD_POST)
        return nullptr;
    httpParamListT *list = httpParamListNew();
    if (list == nullptr)
        return nullptr;
    if (method == HTTP_METHOD_GET)
        queryParse_f(message, list);
    else
        postParse_f(message, list);
    return list;
}

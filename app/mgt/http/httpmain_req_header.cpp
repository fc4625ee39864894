// The header readers of a request. Each looks only at the header block,
// up to the blank line, so that a body or a request that follows in the
// same message never lends a header to this one; names match whatever
// their case, and each value is copied up to its CR, cut at its buffer.
#include <cstring>

#include "httpint.h"
#include "httpmain_req.h"
#include "utlstr.h"

namespace {

constexpr char BLANK_LINE[] = "\r\n\r\n";
constexpr char CONTENT_TYPE[] = "\r\nContent-Type:";
constexpr char CONTENT_LENGTH[] = "\r\nContent-Length:";
constexpr char TRANSFER_ENCODING[] = "\r\nTransfer-Encoding:";
constexpr char HOST[] = "\r\nHost:";
constexpr char REFERER[] = "\r\nReferer:";
constexpr char AUTHORIZATION[] = "\r\nAuthorization:";
constexpr char BASIC[] = "basic";
constexpr char MSIE[] = "MSIE";
// Digits of the longest Content-Length read; a tenth makes the request bad.
constexpr uint32_t LENGTH_DIGITS_MAX = 9;
constexpr uint32_t LENGTH_VALUE_MAX = LENGTH_DIGITS_MAX + 3;
// "Basic", the blanks after it and credentials one longer than the buffer.
constexpr uint32_t AUTHORIZATION_VALUE_MAX = sizeof BASIC + 8 + HTTP_AUTH_CREDENTIALS_SIZE;

bool isBlank_f(uint8_t byte) { return byte == ' ' || byte == '\t'; }

}  // namespace

utlDtmsgReaderT *httpHeaderEndGet(utlDtmsgT *message, uint32_t *found)
{
    *found = 0;
    utlDtmsgReaderT *reader = utlDtmsgReaderCreate(message);
    if (reader == nullptr)
        return nullptr;
    while (utlDtmsgReaderAtEnd(reader) == 0) {
        const uint8_t byte = utlDtmsgByteGet(reader);
        if (byte != '\r' && byte != '\n') {
            utlDtmsgUnget(reader, 1);
            break;
        }
    }
    *found = utlDtmsgStringFind(reader, BLANK_LINE, 0, nullptr, 0);
    if (*found == 0)
        utlDtmsgReaderFlush(reader);
    return reader;
}

uint32_t httpHeaderValueReadBefore(utlDtmsgT *message, const utlDtmsgReaderT *end, const char *name, char *buffer,
                                   uint32_t max, uint8_t stop)
{
    buffer[0] = '\0';
    utlDtmsgReaderT *reader = utlDtmsgReaderCreate(message);
    uint32_t found = reader != nullptr ? utlDtmsgStringFind(reader, name, 1, end, 0) : 0;
    if (found == 1) {
        while (utlDtmsgReaderAtEnd(reader) == 0) {
            if (!isBlank_f(utlDtmsgByteGet(reader))) {
                utlDtmsgUnget(reader, 1);
                break;
            }
        }
        uint32_t count = 0;
        while (count < max && utlDtmsgReaderAtEnd(reader) == 0) {
            const uint8_t byte = utlDtmsgByteGet(reader);
            if (byte == '\r' || (stop != 0 && byte == stop))
                break;
            buffer[count++] = static_cast<char>(byte);
        }
        buffer[count] = '\0';
    }
    utlDtmsgReaderFree(reader);
    return found;
}

uint32_t httpHeaderValueRead(utlDtmsgT *message, const char *name, char *buffer, uint32_t max, uint8_t stop)
{
    uint32_t blankLine = 0;
    utlDtmsgReaderT *end = httpHeaderEndGet(message, &blankLine);
    const uint32_t found = httpHeaderValueReadBefore(message, end, name, buffer, max, stop);
    utlDtmsgReaderFree(end);
    return found;
}

void httpContentTypeRead(utlDtmsgT *message, char *buffer)
{
    httpHeaderValueRead(message, CONTENT_TYPE, buffer, HTTP_CONTENT_TYPE_MAX, 0);
}

void httpHostRead(utlDtmsgT *message, char *buffer) { httpHeaderValueRead(message, HOST, buffer, HTTP_HOST_MAX, 0); }

void httpRefererRead(utlDtmsgT *message, char *buffer)
{
    httpHeaderValueRead(message, REFERER, buffer, HTTP_REFERER_MAX, '?');
}

uint32_t httpBrowserKindGet(utlDtmsgT *message)
{
    utlDtmsgReaderT *reader = utlDtmsgReaderCreate(message);
    const uint32_t found = reader != nullptr ? utlDtmsgStringFind(reader, MSIE, 1, nullptr, 0) : 0;
    utlDtmsgReaderFree(reader);
    return found == 1 ? HTTP_BROWSER_MSIE : HTTP_BROWSER_OTHER;
}

uint32_t httpContentLengthReadBefore(utlDtmsgT *message, const utlDtmsgReaderT *end)
{
    char value[LENGTH_VALUE_MAX + 1];
    if (httpHeaderValueReadBefore(message, end, CONTENT_LENGTH, value, LENGTH_VALUE_MAX, 0) == 0)
        return 0;
    uint32_t length = 0;
    uint32_t digits = 0;
    while (value[digits] >= '0' && value[digits] <= '9') {
        if (digits == LENGTH_DIGITS_MAX)
            return HTTP_CONTENT_LENGTH_BAD;
        length = length * 10 + static_cast<uint32_t>(value[digits] - '0');
        ++digits;
    }
    // The value copy ends at the CR: NUL there, or a blank, ends a number.
    const auto after = static_cast<uint8_t>(value[digits]);
    if (digits == 0 || (after != '\0' && !isBlank_f(after)))
        return HTTP_CONTENT_LENGTH_BAD;
    return length;
}

uint32_t httpContentLengthRead(utlDtmsgT *message)
{
    uint32_t blankLine = 0;
    utlDtmsgReaderT *end = httpHeaderEndGet(message, &blankLine);
    const uint32_t length = httpContentLengthReadBefore(message, end);
    utlDtmsgReaderFree(end);
    return length;
}

uint32_t httpRequestChunkedBefore(utlDtmsgT *message, const utlDtmsgReaderT *end)
{
    // Any transfer coding of a request ends in chunked, which is not read.
    char value[2];
    return httpHeaderValueReadBefore(message, end, TRANSFER_ENCODING, value, 1, 0);
}

uint32_t httpRequestChunked(utlDtmsgT *message)
{
    char value[2];
    return httpHeaderValueRead(message, TRANSFER_ENCODING, value, 1, 0);
}

uint32_t httpAuthorizationRead(utlDtmsgT *message, char *buffer)
{
    buffer[0] = '\0';
    char value[AUTHORIZATION_VALUE_MAX + 1];
    if (httpHeaderValueRead(message, AUTHORIZATION, value, AUTHORIZATION_VALUE_MAX, 0) == 0)
        return 0;
    const uint32_t scheme = sizeof BASIC - 1;
    if (utlStrNCaseCmp(value, BASIC, scheme) != 0 || !isBlank_f(static_cast<uint8_t>(value[scheme])))
        return 0;
    const char *credentials = value + scheme;
    while (isBlank_f(static_cast<uint8_t>(*credentials)))
        ++credentials;
    uint32_t length = static_cast<uint32_t>(std::strlen(credentials));
    while (length > 0 && isBlank_f(static_cast<uint8_t>(credentials[length - 1])))
        --length;
    if (length == 0 || length >= HTTP_AUTH_CREDENTIALS_SIZE)
        return 0;
    std::memcpy(buffer, credentials, length);
    buffer[length] = '\0';
    return length;
}

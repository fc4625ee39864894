// The HTTP server's response header: status line, Server, Content-Type
// (with the headers an HTML page names in its META elements),
// WWW-Authenticate of a 401, Content-Length, Expires, Date and Connection.
// "Connection: close" goes out whenever the server will close after the
// response, so that the client knows not to send more on it.
#include <cstring>
#include <string>

#include "httpint.h"
#include "httpsrvrint.h"
#include "shim_rtc.h"
#include "utldtmsg.h"
#include "utlsprint.h"
#include "utlstr.h"

namespace {

constexpr char TEXT_HTML[] = "text/html";
constexpr uint32_t CONTENT_TYPE_MAX = 79;
constexpr uint32_t LINE_SIZE = 128;
// The part of an HTML body searched for META elements: up to "</HEAD>",
// at most this much.
constexpr uint32_t HEAD_SCAN_MAX = 65536;
constexpr uint32_t META_NAME_MAX = 20;
constexpr uint32_t META_VALUE_MAX = 200;
// Server, Expires, Content-Length and Date are not taken: the server
// writes those itself, and a second one would contradict it.
constexpr const char *META_NAMES[] = {"Content-Type", "ALLOW",  "CONTENT-ENCODING", "LAST-MODIFIED",
                                      "LOCATION",     "PRAGMA", "CACHE-CONTROL"};

// A request that could not be read is answered as HTTP/1.1.
const char *statusVersion_f(uint32_t version)
{
    if (version == HTTP_VERSION_1_1 || version == 0)
        return "HTTP/1.1";
    return version == HTTP_VERSION_1_0 ? "HTTP/1.0" : "ERROR";
}

// Case-blind search from `from`; npos when absent. The search ends at a
// NUL byte: nothing after one is read as markup.
size_t findNoCase_f(const std::string &text, const char *word, size_t from)
{
    const char *hit = utlStrCaseStr(text.c_str() + from, word);
    return hit != nullptr ? static_cast<size_t>(hit - text.c_str()) : std::string::npos;
}

// The quoted text that follows the next '"' after `from`, ended by the
// closing '"'; false when '<' or '>' comes first, it is longer than max,
// or it holds a CR or LF (which would start a header line of its own) or
// a NUL (which would end the header line before its CR LF).
bool quotedRead_f(const std::string &text, size_t from, uint32_t max, std::string *out, size_t *end)
{
    size_t at = from;
    while (at < text.size() && text[at] != '"') {
        if (text[at] == '<' || text[at] == '>')
            return false;
        ++at;
    }
    out->clear();
    for (++at; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '"') {
            *end = at + 1;
            return true;
        }
        if (c == '<' || c == '>' || c == '\r' || c == '\n' || c == '\0' || out->size() >= max)
            return false;
        out->push_back(c);
    }
    return false;
}

bool metaNameKnown_f(const std::string &name)
{
    for (const char *known : META_NAMES) {
        if (utlStrCaseCmp(name.c_str(), known) == 0)
            return true;
    }
    return false;
}

std::string headOf_f(utlDtmsgT *body)
{
    utlDtmsgReaderT *reader = utlDtmsgReaderCreate(body);
    uint32_t length = utlDtmsgLengthGet(body);
    if (utlDtmsgStringFind(reader, "</HEAD>", 1, nullptr, 0) == 1)
        length -= reader->place.messageLeft;
    if (length > HEAD_SCAN_MAX)
        length = HEAD_SCAN_MAX;
    std::string head(length, '\0');
    utlDtmsgReaderRewind(reader);
    utlDtmsgBytesGet(reader, length, head.data());
    utlDtmsgReaderFree(reader);
    return head;
}

// The header lines of the body's META HTTP-EQUIV elements.
void metaHeadersPut_f(utlDtmsgT *header, utlDtmsgT *body)
{
    if (body == nullptr || utlDtmsgLengthGet(body) == 0)
        return;
    const std::string head = headOf_f(body);
    size_t at = 0;
    while ((at = findNoCase_f(head, "META", at)) != std::string::npos) {
        at += std::strlen("META");
        const size_t equiv = findNoCase_f(head, "HTTP-EQUIV", at);
        const size_t close = head.find('>', at);
        if (equiv == std::string::npos || (close != std::string::npos && close < equiv))
            continue;
        std::string name;
        std::string value;
        size_t end = 0;
        if (!quotedRead_f(head, equiv + std::strlen("HTTP-EQUIV"), META_NAME_MAX, &name, &end) ||
            !metaNameKnown_f(name))
            continue;
        const size_t content = findNoCase_f(head, "CONTENT", end);
        if (content == std::string::npos ||
            !quotedRead_f(head, content + std::strlen("CONTENT"), META_VALUE_MAX, &value, &end))
            continue;
        utlDtmsgStringPut(header, (name + ": " + value + "\r\n").c_str());
        at = end;
    }
}

bool headerHas_f(utlDtmsgT *header, const char *name)
{
    utlDtmsgReaderT *reader = utlDtmsgReaderCreate(header);
    const bool found = utlDtmsgStringFind(reader, name, 1, nullptr, 0) == 1;
    utlDtmsgReaderFree(reader);
    return found;
}

void contentTypePut_f(utlDtmsgT *header, const httpResponseT *response)
{
    char line[LINE_SIZE] = {};
    if (std::strcmp(response->contentType, TEXT_HTML) == 0) {
        metaHeadersPut_f(header, response->body);
        if (!headerHas_f(header, "Content-Type"))
            utlDtmsgStringPut(header, "Content-Type: text/html\r\n");
        return;
    }
    const size_t length = strnlen(response->contentType, HTTP_CONTENT_TYPE_SIZE);
    if (length == 0 || length > CONTENT_TYPE_MAX)
        return;
    utlSnprint(line, sizeof line, "Content-Type: %s\r\n", response->contentType);
    utlDtmsgStringPut(header, line);
}

void authenticatePut_f(utlDtmsgT *header)
{
    char realm[HTTP_REALM_SIZE] = {};
    httpServerRealmGet(realm);
    char line[LINE_SIZE] = {};
    utlSnprint(line, sizeof line, "WWW-Authenticate: Basic realm=\"%s\"\r\n", realm);
    utlDtmsgStringPut(header, line);
}

// HTTP/1.1 keeps the connection without saying so; HTTP/1.0 needs the
// keep-alive said.
void connectionPut_f(utlDtmsgT *header, uint32_t version, uint32_t closing)
{
    if (closing != 0)
        utlDtmsgStringPut(header, "Connection: close\r\n");
    else if (version == HTTP_VERSION_1_0)
        utlDtmsgStringPut(header, "Connection: keep-alive\r\n");
}

}  // namespace

utlDtmsgT *httpServerResponseBuild(const httpResponseT *response, const httpResponseFrameT *frame)
{
    const httpRequestT *request = response->request;
    utlDtmsgT *header = utlDtmsgCreate();
    char line[LINE_SIZE] = {};
    const char *reason = httpStatusText(response->status);
    utlSnprint(line, sizeof line, "%s %u %s\r\n", statusVersion_f(frame->version), response->status,
               reason != nullptr && reason[0] != '\0' ? reason : "No description");
    utlDtmsgStringPut(header, line);
    char running[HTTP_VERSION_TEXT_SIZE] = {};
    httpServerVersionGet(running);
    utlSnprint(line, sizeof line, "Server: VEK-HTTP-Server/%s\r\n", running);
    utlDtmsgStringPut(header, line);
    contentTypePut_f(header, response);
    if (response->status == 401)
        authenticatePut_f(header);
    // Always written, 0 too: a kept-alive client needs it to find the end.
    utlSnprint(line, sizeof line, "Content-Length: %u\r\n", frame->length);
    utlDtmsgStringPut(header, line);
    const bool dated = response->status == 200 && request != nullptr;
    if (response->expires != 0 || dated) {
        // The clock is asked only for an answer that carries a date.
        utlDateTimeT now{};
        rtcUtcDateTimeGet(&now);
        char dateLine[HTTP_DATE_LINE_SIZE] = {};
        if (response->expires != 0) {
            httpServerExpiresLine(&now, dateLine);
            utlDtmsgStringPut(header, dateLine);
        }
        if (dated) {
            httpServerDateLine(&now, dateLine);
            utlDtmsgStringPut(header, dateLine);
        }
    }
    connectionPut_f(header, frame->version, frame->closing);
    utlDtmsgStringPut(header, "\r\n");
    return header;
}

// The HTTP client's response: the header collected until its blank line
// (at most 1500 bytes without one), its status, the body's framing, and
// the body handed to the user in the chains it came in. Only the header's
// bytes are copied; the bytes after it leave the header message as its own
// buffers, cut at the blank line.
#include <cstring>

#include "httpclntint.h"
#include "httpmain_req.h"
#include "httpsessint.h"
#include "mono.h"
#include "utlpkt.h"
#include "utlstr.h"

namespace {

constexpr char BLANK_LINE[] = "\r\n\r\n";
constexpr char CONTENT_LENGTH[] = "\r\nContent-Length:";
constexpr char TRANSFER_ENCODING[] = "\r\nTransfer-Encoding:";
constexpr char CHUNKED[] = "chunked";
constexpr uint32_t CODINGS_MAX = 255;
// Enough of a Content-Length value to tell that the field is there.
constexpr uint32_t PRESENCE_MAX = 1;
constexpr uint32_t STATUS_OK = 200;
constexpr uint32_t STATUS_MIN = 200;
constexpr uint32_t STATUS_MAX = 599;
constexpr char HEADER_TOO_LONG[] = "httpClientHandleHeaderBufferRx - HTTP response header exceeds safe size";

bool isBlank_f(char c) { return c == ' ' || c == '\t'; }

// Copies every buffer of the chain to the header message, then frees it.
void headerCollect_f(utlDtmsgT *message, switchPktT *chain)
{
    for (const switchPktT *buffer = chain; buffer != nullptr; buffer = buffer->nextBuffer)
        utlDtmsgBytesPut(message, buffer->data, buffer->length);
    if (chain != nullptr)
        monoAppBufferChainFree(chain);
}

// The value of the field the reader stands after, without its leading
// blanks, into codings; false when it is longer than CODINGS_MAX. The
// reader is left at the line's end.
bool codingsValueRead_f(utlDtmsgReaderT *reader, char *codings)
{
    uint32_t count = 0;
    while (utlDtmsgReaderAtEnd(reader) == 0) {
        const char c = static_cast<char>(utlDtmsgByteGet(reader));
        if (c == '\r') {
            utlDtmsgUnget(reader, 1);
            break;
        }
        if (count == CODINGS_MAX) {
            codings[count] = '\0';
            return false;
        }
        if (count != 0 || !isBlank_f(c))
            codings[count++] = c;
    }
    codings[count] = '\0';
    return true;
}

// Whether the last transfer coding of the header is chunked: the last
// coding of its last Transfer-Encoding field with a value, as the fields
// make one list (names and codings in any letter case). False when the
// value of a field is too long to be judged.
bool codingsRead_f(utlDtmsgT *message, const utlDtmsgReaderT *end, bool *chunked)
{
    *chunked = false;
    utlDtmsgReaderT *reader = utlDtmsgReaderCreate(message);
    if (reader == nullptr)
        return true;
    char codings[CODINGS_MAX + 1];
    char last[CODINGS_MAX + 1] = "";
    bool whole = true;
    for (uint32_t fromStart = 1; whole && utlDtmsgStringFind(reader, TRANSFER_ENCODING, fromStart, end, 0) == 1;
         fromStart = 0) {
        whole = codingsValueRead_f(reader, codings);
        if (codings[0] != '\0')
            std::memcpy(last, codings, sizeof last);
    }
    utlDtmsgReaderFree(reader);
    if (!whole)
        return false;
    size_t length = std::strlen(last);
    while (length > 0 && isBlank_f(last[length - 1]))
        --length;
    size_t start = length;
    while (start > 0 && last[start - 1] != ',' && !isBlank_f(last[start - 1]))
        --start;
    *chunked = length - start == sizeof CHUNKED - 1 && utlStrNCaseCmp(last + start, CHUNKED, length - start) == 0;
    return true;
}

// The body's framing from the header: chunked, or Content-Length, or up to
// the connection's close. False for a Content-Length that is no number of
// at most nine digits or for transfer codings too long to be judged.
bool framingRead_f(utlDtmsgT *message, const utlDtmsgReaderT *end, httpClientBodyT *body)
{
    *body = httpClientBodyT{};
    body->contentLength = HTTP_CLIENT_LENGTH_UNKNOWN;
    bool chunked = false;
    if (!codingsRead_f(message, end, &chunked))
        return false;
    if (chunked) {
        body->framing = HTTP_CLIENT_FRAMING_CHUNKED;
        return true;
    }
    char presence[PRESENCE_MAX + 1];
    if (httpHeaderValueReadBefore(message, end, CONTENT_LENGTH, presence, PRESENCE_MAX, 0) == 0) {
        body->framing = HTTP_CLIENT_FRAMING_CLOSE;
        return true;
    }
    const uint32_t length = httpContentLengthReadBefore(message, end);
    if (length == HTTP_CONTENT_LENGTH_BAD)
        return false;
    body->framing = HTTP_CLIENT_FRAMING_LENGTH;
    body->contentLength = length;
    return true;
}

// The header message's blocks after its first headerBytes bytes, as a
// chain; the message is left empty. None when no byte follows.
switchPktT *headerCut_f(utlDtmsgT *message, uint32_t headerBytes)
{
    switchPktT *head = nullptr;
    switchPktT **tail = &head;
    uint32_t skip = headerBytes;
    while (utlDtmsgLengthGet(message) != 0) {
        auto *block = reinterpret_cast<switchPktT *>(utlDtmsgBlockDetach(message));
        if (block == nullptr)
            break;
        if (skip >= block->length) {
            skip -= block->length;
            monoAppBufferFree(block);
            continue;
        }
        block->data += skip;
        block->length = static_cast<uint16_t>(block->length - skip);
        skip = 0;
        block->nextBuffer = nullptr;
        *tail = block;
        tail = &block->nextBuffer;
    }
    return head;
}

// Keeps the chain's first keep bytes (the first buffer stays, possibly
// empty) and frees the buffers after them; the bytes kept.
uint32_t chainTrim_f(switchPktT *chain, uint32_t keep)
{
    uint32_t kept = 0;
    for (switchPktT *buffer = chain; buffer != nullptr; buffer = buffer->nextBuffer) {
        if (keep - kept < buffer->length) {
            buffer->length = static_cast<uint16_t>(keep - kept);
            kept = keep;
            if (buffer->nextBuffer != nullptr)
                monoAppBufferChainFree(buffer->nextBuffer);
            buffer->nextBuffer = nullptr;
            break;
        }
        kept += buffer->length;
    }
    return kept;
}

// The body bytes of a chain as the framing lets them through: *chain may
// shrink or go. *complete tells whether the body's end has come. False
// when the chunk framing is bad (the chain then freed).
bool bodyTake_f(httpClientBodyT *body, switchPktT **chain, bool *complete)
{
    *complete = false;
    switch (body->framing) {
    case HTTP_CLIENT_FRAMING_CHUNKED:
        if (httpClientChunkDecode(body, chain) != HTTP_CHUNK_OK)
            return false;
        body->contentReceived += httpSessionChainLength(*chain);
        *complete = body->chunkPhase == HTTP_CHUNK_DONE;
        return true;
    case HTTP_CLIENT_FRAMING_LENGTH:
        body->contentReceived += chainTrim_f(*chain, body->contentLength - body->contentReceived);
        *complete = body->contentReceived >= body->contentLength;
        return true;
    default:
        body->contentReceived += httpSessionChainLength(*chain);
        return true;
    }
}

void statusTake_f(httpClientSessionT *client, uint32_t status)
{
    if (status < STATUS_MIN || status > STATUS_MAX) {
        utlDtmsgClear(client->responseMessage);
        httpClientEventPost(client, HTTP_CLT_EV_RESP_BAD);
        return;
    }
    httpClientEventPost(client, HTTP_CLT_EV_STATUS_RX);
    httpClientReport(client, status, reinterpret_cast<uintptr_t>(httpStatusText(status)));
    utlDtmsgClear(client->responseMessage);
}

// A 200 header of headerBytes bytes at the front of the header message,
// its body's framing read (framed false: unusable).
void okTake_f(httpClientSessionT *client, bool framed, uint32_t headerBytes)
{
    utlDtmsgT *message = client->responseMessage;
    httpClientBodyT *body = &client->body;
    if (!framed) {
        utlDtmsgClear(message);
        httpClientEventPost(client, HTTP_CLT_EV_RESP_BAD);
        return;
    }
    switchPktT *chain = headerCut_f(message, headerBytes);
    bool complete = false;
    if (chain != nullptr && !bodyTake_f(body, &chain, &complete)) {
        httpClientEventPost(client, HTTP_CLT_EV_RESP_BAD);
        return;
    }
    // The first body delivery comes even without bytes: an empty buffer.
    if (chain == nullptr)
        chain = reinterpret_cast<switchPktT *>(utlDtmsgBlockDetach(message));
    complete = complete || (body->framing == HTTP_CLIENT_FRAMING_LENGTH && body->contentLength == 0);
    httpClientReport(client, HTTP_CLIENT_REASON_HEADER_OK, body->contentLength);
    httpClientEventPost(client, HTTP_CLT_EV_HEADER_RX);
    if (chain != nullptr)
        httpClientReport(client, HTTP_CLIENT_REASON_BODY, reinterpret_cast<uintptr_t>(chain));
    if (complete)
        httpClientEventPost(client, HTTP_CLT_EV_CONTENT_RX);
}

}  // namespace

void httpClientHandleHeaderBufferRx(httpClientSessionT *client, switchPktT *chain)
{
    ++httpClientCounters_g.receivedReplies;
    utlTimerStart(&client->timer);
    utlDtmsgT *message = client->responseMessage;
    headerCollect_f(message, chain);
    utlDtmsgReaderT *end = utlDtmsgReaderCreate(message);
    if (end == nullptr || utlDtmsgStringFind(end, BLANK_LINE, 1, nullptr, 0) == 0) {
        utlDtmsgReaderFree(end);
        if (utlDtmsgLengthGet(message) > HTTP_CLIENT_HEADER_MAX) {
            httpLogMessage(HTTP_LOG_TYPE, HTTP_LOG_ERROR, HTTP_LOG_SEVERITY_ERROR, HEADER_TOO_LONG);
            httpClientEventPost(client, HTTP_CLT_EV_RESP_BAD);
        }
        return;
    }
    httpClientResponseDump(message, end);
    const uint32_t status = httpStatusCodeRead(message, end);
    if (status != STATUS_OK) {
        utlDtmsgReaderFree(end);
        statusTake_f(client, status);
        return;
    }
    const uint32_t headerBytes = utlDtmsgLengthGet(message) - end->place.messageLeft;
    const bool framed = framingRead_f(message, end, &client->body);
    // The reader goes before the header's blocks do.
    utlDtmsgReaderFree(end);
    okTake_f(client, framed, headerBytes);
}

void httpClientHandleContentBufferRx(httpClientSessionT *client, switchPktT *chain)
{
    utlTimerStart(&client->timer);
    if (chain == nullptr)
        return;
    bool complete = false;
    if (!bodyTake_f(&client->body, &chain, &complete)) {
        httpClientEventPost(client, HTTP_CLT_EV_RESP_BAD);
        return;
    }
    if (chain != nullptr && httpSessionChainLength(chain) == 0) {
        monoAppBufferChainFree(chain);
        chain = nullptr;
    }
    if (chain != nullptr)
        httpClientReport(client, HTTP_CLIENT_REASON_BODY, reinterpret_cast<uintptr_t>(chain));
    if (complete)
        httpClientEventPost(client, HTTP_CLT_EV_CONTENT_RX);
}

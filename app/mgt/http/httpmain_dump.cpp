// The MSG debug option's dumps of requests and responses on the HTTP debug
// output. The value of every Authorization header (Proxy-Authorization
// too) is masked: its scheme word stays, the credentials never reach the
// output.
#include <cstring>

#include "httpint.h"
#include "utlsecret.h"

namespace {

constexpr char REQUEST_TITLE[] = "\r\n\r\nHTTP REQUEST\r\n";
constexpr char SERVER_RESPONSE_TITLE[] = "\r\n\r\nHTTP Server Session: RESPONSE\r\n";
constexpr char CLIENT_RESPONSE_TITLE[] = "\r\nHTTP RESPONSE\r\n";
constexpr char LINE_73[] = "-------------------------------------------------------------------------\r\n";
constexpr char LINE_67[] = "-------------------------------------------------------------------\r\n";
constexpr char AUTHORIZATION[] = "authorization:";
constexpr uint32_t CHUNK = 128;

// Collects dumped bytes and prints them a chunk at a time.
struct dumpOutT {
    char text[CHUNK + 1];
    uint32_t held;
};

void outFlush_f(dumpOutT *out)
{
    out->text[out->held] = '\0';
    if (out->held != 0)
        httpDebugPrint(HTTP_DEBUG_MSG, "%s", out->text);
    out->held = 0;
}

void outByte_f(dumpOutT *out, uint8_t byte)
{
    // A NUL would end the chunk's text: it is left out of the dump.
    if (byte == '\0')
        return;
    out->text[out->held++] = static_cast<char>(byte);
    if (out->held == CHUNK)
        outFlush_f(out);
}

void outText_f(dumpOutT *out, const char *text)
{
    for (; *text != '\0'; ++text)
        outByte_f(out, static_cast<uint8_t>(*text));
}

bool isBlank_f(uint8_t byte) { return byte == ' ' || byte == '\t'; }

// Copies bytes while they are (or are not) blanks, up to CR; the count.
uint32_t runCopy_f(utlDtmsgReaderT *reader, const utlDtmsgReaderT *end, bool blanks, dumpOutT *out)
{
    uint32_t count = 0;
    while (httpReaderLeftBefore(reader, end) > 0) {
        const uint8_t byte = utlDtmsgByteGet(reader);
        if (byte == '\r' || isBlank_f(byte) != blanks) {
            utlDtmsgUnget(reader, 1);
            break;
        }
        if (out != nullptr)
            outByte_f(out, byte);
        ++count;
    }
    return count;
}

// An Authorization value: blanks and the scheme as they are, the rest up
// to CR as the mask; a value of one word is all credentials.
void valueMask_f(utlDtmsgReaderT *reader, const utlDtmsgReaderT *end, dumpOutT *out)
{
    runCopy_f(reader, end, true, out);
    utlDtmsgReaderT *look = utlDtmsgReaderCopy(reader);
    const uint32_t word = runCopy_f(look, end, false, nullptr);
    runCopy_f(look, end, true, nullptr);
    const uint32_t rest = runCopy_f(look, end, false, nullptr);
    utlDtmsgReaderFree(look);
    if (rest != 0) {
        runCopy_f(reader, end, false, out);
        runCopy_f(reader, end, true, out);
    }
    if (word != 0)
        outText_f(out, UTL_SECRET_MASK);
    // Everything up to the CR is credentials now.
    while (httpReaderLeftBefore(reader, end) > 0) {
        if (utlDtmsgByteGet(reader) == '\r') {
            utlDtmsgUnget(reader, 1);
            break;
        }
    }
}

// Where the next Authorization header name after the reader ends, as the
// bytes left in the message there; 0 when there is none.
uint32_t nextHeader_f(const utlDtmsgReaderT *reader, const utlDtmsgReaderT *end)
{
    utlDtmsgReaderT *header = utlDtmsgReaderCopy(reader);
    const uint32_t left = utlDtmsgStringFind(header, AUTHORIZATION, 0, end, 0) == 1 ? header->place.messageLeft : 0;
    utlDtmsgReaderFree(header);
    return left;
}

void dump_f(const char *title, const char *line, utlDtmsgT *message, const utlDtmsgReaderT *end)
{
    if (httpDebugOn(HTTP_DEBUG_MSG) == 0 || message == nullptr)
        return;
    if (end != nullptr && end->message != message)
        end = nullptr;
    dumpOutT out{};
    outText_f(&out, title);
    outText_f(&out, line);
    utlDtmsgReaderT *reader = utlDtmsgReaderCreate(message);
    uint32_t headerLeft = nextHeader_f(reader, end);
    while (httpReaderLeftBefore(reader, end) > 0) {
        outByte_f(&out, utlDtmsgByteGet(reader));
        if (headerLeft != 0 && reader->place.messageLeft == headerLeft) {
            valueMask_f(reader, end, &out);
            headerLeft = nextHeader_f(reader, end);
        }
    }
    utlDtmsgReaderFree(reader);
    outText_f(&out, line);
    outFlush_f(&out);
}

}  // namespace

void httpRequestDump(utlDtmsgT *message) { dump_f(REQUEST_TITLE, LINE_73, message, nullptr); }

void httpServerResponseDump(utlDtmsgT *message) { dump_f(SERVER_RESPONSE_TITLE, LINE_73, message, nullptr); }

void httpClientResponseDump(utlDtmsgT *message, const utlDtmsgReaderT *end)
{
    dump_f(CLIENT_RESPONSE_TITLE, LINE_67, message, end);
}

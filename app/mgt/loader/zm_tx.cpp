// ZMODEM's sending side of the frame layer: hex and binary headers, data
// subpackets with ZDLE escaping and CRC-16, texts and single bytes, each
// built in pool buffers and handed to the port's terminal session.
#include <cstring>

#include "tty.h"
#include "utlpkt.h"
#include "zmint.h"

namespace {

constexpr uint32_t AREA = MONO_APP_BUFFER_USER_SIZE - sizeof(switchPktT);
constexpr char HEX_DIGITS[] = "0123456789abcdef";

// Output under construction: a chain of pool buffers. A pool that runs dry
// drops the whole piece; the protocol's retries recover.
struct outputT {
    switchPktT *first;
    switchPktT *last;
    bool failed;
};

switchPktT *bufferNew_f()
{
    auto *buffer = static_cast<switchPktT *>(monoAppBufferTryGet());
    if (buffer == nullptr)
        return nullptr;
    std::memset(buffer, 0, sizeof(*buffer));
    buffer->data = reinterpret_cast<uint8_t *>(buffer + 1);
    return buffer;
}

void put_f(outputT *out, const uint8_t *bytes, uint32_t length)
{
    while (length > 0 && !out->failed) {
        if (out->last == nullptr || out->last->length == AREA) {
            switchPktT *buffer = bufferNew_f();
            if (buffer == nullptr) {
                out->failed = true;
                break;
            }
            if (out->last == nullptr)
                out->first = buffer;
            else
                out->last->nextBuffer = buffer;
            out->last = buffer;
        }
        const uint32_t room = AREA - out->last->length;
        const uint32_t piece = length < room ? length : room;
        std::memcpy(out->last->data + out->last->length, bytes, piece);
        out->last->length = static_cast<uint16_t>(out->last->length + piece);
        bytes += piece;
        length -= piece;
    }
}

void send_f(zmSessionT *session, outputT *out)
{
    if (out->first == nullptr)
        return;
    if (out->failed) {
        monoAppBufferChainFree(out->first);
        return;
    }
    uint32_t total = 0;
    for (const switchPktT *buffer = out->first; buffer != nullptr; buffer = buffer->nextBuffer)
        total += buffer->length;
    out->first->totalLength = total;
    session->lastSent = out->last->data[out->last->length - 1];
    ttyConnectionForward(session->tty, out->first);
}

bool needsEscape_f(const zmSessionT *session, uint8_t byte, uint8_t previous)
{
    switch (byte) {
    case ZM_ZDLE:
    case ZM_DLE:
    case ZM_XON:
    case ZM_XOFF:
    case ZM_DLE | 0x80:
    case ZM_XON | 0x80:
    case ZM_XOFF | 0x80:
        return true;
    default:
        break;
    }
    if ((byte & 0x7f) == ZM_CR && (previous & 0x7f) == '@')
        return true;
    return session->escapeAll != 0 && (byte & 0x60) == 0;
}

void hexPut_f(outputT *out, uint8_t byte)
{
    const uint8_t pair[2] = {static_cast<uint8_t>(HEX_DIGITS[byte >> 4]),
                             static_cast<uint8_t>(HEX_DIGITS[byte & 0x0f])};
    put_f(out, pair, 2);
}

// The escaped bytes of a binary piece, put through a small stack area.
void escapedPut_f(zmSessionT *session, outputT *out, const uint8_t *data, uint32_t length)
{
    uint8_t area[2 * 64];
    while (length > 0) {
        const uint32_t piece = length < 64 ? length : 64;
        put_f(out, area, zmEscape(session, data, piece, area));
        data += piece;
        length -= piece;
    }
}

void headerBytes_f(uint8_t bytes[5], int32_t type, const uint8_t header[4])
{
    bytes[0] = static_cast<uint8_t>(type);
    std::memcpy(bytes + 1, header, 4);
}

}  // namespace

uint32_t zmEscape(zmSessionT *session, const uint8_t *data, uint32_t length, uint8_t *out)
{
    uint32_t written = 0;
    for (uint32_t i = 0; i < length; ++i) {
        uint8_t byte = data[i];
        if (needsEscape_f(session, byte, session->lastSent)) {
            out[written++] = ZM_ZDLE;
            byte ^= 0x40;
        }
        out[written++] = byte;
        session->lastSent = byte;
    }
    return written;
}

void zmHexHeaderSend(zmSessionT *session, int32_t type, const uint8_t header[4])
{
    zmEchoFlush(session);
    uint8_t bytes[5];
    headerBytes_f(bytes, type, header);
    const uint16_t crc = zmCrc16(0, bytes, 5);
    outputT out{};
    const uint8_t start[4] = {ZM_ZPAD, ZM_ZPAD, ZM_ZDLE, ZM_ZHEX};
    put_f(&out, start, 4);
    for (uint8_t byte : bytes)
        hexPut_f(&out, byte);
    hexPut_f(&out, static_cast<uint8_t>(crc >> 8));
    hexPut_f(&out, static_cast<uint8_t>(crc));
    // LF goes with bit 7 set; the receiver's XON unblocks a stopped line,
    // except after the two headers that end an exchange.
    const uint8_t end[3] = {ZM_CR, 0x8a, ZM_XON};
    put_f(&out, end, type == ZM_ZFIN || type == ZM_ZACK ? 2 : 3);
    send_f(session, &out);
}

void zmBinHeaderSend(zmSessionT *session, int32_t type, const uint8_t header[4])
{
    zmEchoFlush(session);
    uint8_t bytes[7];
    headerBytes_f(bytes, type, header);
    const uint16_t crc = zmCrc16(0, bytes, 5);
    bytes[5] = static_cast<uint8_t>(crc >> 8);
    bytes[6] = static_cast<uint8_t>(crc);
    outputT out{};
    const uint8_t start[3] = {ZM_ZPAD, ZM_ZDLE, ZM_ZBIN};
    put_f(&out, start, 3);
    session->lastSent = ZM_ZBIN;
    escapedPut_f(session, &out, bytes, sizeof bytes);
    send_f(session, &out);
}

void zmSubpacketSend(zmSessionT *session, const uint8_t *data, uint32_t length, uint8_t end)
{
    zmEchoFlush(session);
    uint16_t crc = zmCrc16(0, data, length);
    crc = zmCrc16(crc, &end, 1);
    const uint8_t crcBytes[2] = {static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc)};
    outputT out{};
    escapedPut_f(session, &out, data, length);
    const uint8_t mark[2] = {ZM_ZDLE, end};
    put_f(&out, mark, 2);
    session->lastSent = end;
    escapedPut_f(session, &out, crcBytes, 2);
    if (end == ZM_ZCRCW) {
        const uint8_t xon = ZM_XON;
        put_f(&out, &xon, 1);
    }
    send_f(session, &out);
}

void zmTextSend(zmSessionT *session, const char *text, uint32_t length)
{
    zmEchoFlush(session);
    outputT out{};
    put_f(&out, reinterpret_cast<const uint8_t *>(text), length);
    send_f(session, &out);
}

void zmByteSend(zmSessionT *session, uint8_t byte)
{
    zmEchoFlush(session);
    outputT out{};
    put_f(&out, &byte, 1);
    send_f(session, &out);
}

void zmEchoAdd(zmSessionT *session, uint8_t byte)
{
    session->echoText[session->echoLength++] = byte;
    if (session->echoLength == ZM_ECHO_MAX)
        zmEchoFlush(session);
}

void zmEchoFlush(zmSessionT *session)
{
    if (session->echoLength == 0)
        return;
    outputT out{};
    put_f(&out, session->echoText, session->echoLength);
    session->echoLength = 0;
    send_f(session, &out);
}

void zmPositionPut(uint8_t header[4], uint32_t position)
{
    for (int i = 0; i < 4; ++i)
        header[i] = static_cast<uint8_t>(position >> (8 * i));
}

uint32_t zmPositionGet(const uint8_t header[4])
{
    return static_cast<uint32_t>(header[0]) | static_cast<uint32_t>(header[1]) << 8 |
           static_cast<uint32_t>(header[2]) << 16 | static_cast<uint32_t>(header[3]) << 24;
}

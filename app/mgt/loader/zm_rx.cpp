// ZMODEM's receiving side of the frame layer: each byte from the port goes
// through the receive mode (raw, hex, ZDLE decoding) and then the parser
// (header search, binary and hex headers, data subpackets and their CRCs),
// which passes header types, subpacket ends and failures to the procedure.
#include "zmint.h"

namespace {

constexpr uint32_t BIN16_BYTES = 7;   // type, four bytes, CRC-16
constexpr uint32_t BIN32_BYTES = 9;   // type, four bytes, CRC-32
constexpr uint32_t HEX_DIGITS = 14;   // type, four bytes, CRC-16 as hex pairs
constexpr uint32_t HEX_TAIL = 2;      // CR and LF

bool isFlow_f(uint8_t byte)
{
    const uint8_t low = byte & 0x7f;
    return low == ZM_XON || low == ZM_XOFF;
}

int32_t hexDecode_f(const zmSessionT *session, uint8_t byte)
{
    byte &= 0x7f;
    if (byte == ZM_XON || byte == ZM_XOFF)
        return ZM_DECODE_NONE;
    if (byte == ZM_CR || byte == '\n' || byte == ZM_CAN)
        return byte;
    if (session->escapeAll != 0 && (byte & 0x60) == 0)
        return ZM_DECODE_NONE;
    return byte;
}

// The byte after a ZDLE.
int32_t escapeDecode_f(zmSessionT *session, uint8_t byte)
{
    if (byte == ZM_CAN) {
        if (++session->escapeCans < ZM_CAN_COUNT)
            return ZM_DECODE_NONE;
        session->escape = 0;
        return ZM_DECODE_CANCEL;
    }
    if (isFlow_f(byte))
        return ZM_DECODE_NONE;
    if (session->escapeAll != 0 && (byte & 0x60) == 0)
        return ZM_DECODE_NONE;
    session->escape = 0;
    if (byte >= ZM_ZCRCE && byte <= ZM_ZCRCW)
        return ZM_EVENT_END | byte;
    if (byte == ZM_ZRUB0)
        return 0x7f;
    if (byte == ZM_ZRUB1)
        return 0xff;
    if ((byte & 0x60) == 0x40)
        return byte ^ 0x40;
    return ZM_EVENT_BAD;
}

int32_t zdleDecode_f(zmSessionT *session, uint8_t byte)
{
    if (session->escape != 0)
        return escapeDecode_f(session, byte);
    if ((byte & 0x60) != 0)
        return byte;
    if (isFlow_f(byte))
        return ZM_DECODE_NONE;
    if (byte == ZM_ZDLE) {
        session->escape = 1;
        session->escapeCans = 0;
        return ZM_DECODE_NONE;
    }
    return session->escapeAll != 0 ? ZM_DECODE_NONE : byte;
}

int32_t decode_f(zmSessionT *session, uint8_t byte)
{
    switch (session->mode) {
    case ZM_MODE_HEX:
        return hexDecode_f(session, byte);
    case ZM_MODE_ZDLE:
        return zdleDecode_f(session, byte);
    default:
        return byte;
    }
}

// The parser goes back to the search (raw) and the procedure gets the event.
void deliver_f(zmSessionT *session, int32_t event)
{
    session->parse = ZM_PARSE_SEARCH;
    session->mode = ZM_MODE_RAW;
    session->escape = 0;
    if (event == ZM_EVENT_CANCEL || event == ZM_ZFIN)
        session->cut = 1;
    session->frameEvent(session, event);
}

void kindStart_f(zmSessionT *session, uint8_t kind)
{
    session->kind = kind;
    session->count = 0;
    session->escape = 0;
    if (kind == ZM_ZHEX) {
        session->mode = ZM_MODE_HEX;
        session->parse = ZM_PARSE_HEX;
    } else {
        session->mode = ZM_MODE_ZDLE;
        session->parse = kind == ZM_ZBIN32 ? ZM_PARSE_BIN32 : ZM_PARSE_BIN16;
    }
}

void canCount_f(zmSessionT *session)
{
    session->parse = ZM_PARSE_SEARCH;
    session->reload = ZM_RELOAD_AFTER_CAN;
    if (session->canCount > 0)
        --session->canCount;
    if (session->canCount == 0)
        deliver_f(session, ZM_EVENT_CANCEL);
}

void search_f(zmSessionT *session, uint8_t byte)
{
    if (byte == ZM_ZPAD || byte == (ZM_ZPAD | 0x80)) {
        session->parse = ZM_PARSE_PAD;
        return;
    }
    if (session->parse == ZM_PARSE_PAD && byte == ZM_ZDLE) {
        session->parse = ZM_PARSE_KIND;
        return;
    }
    if (session->parse == ZM_PARSE_KIND) {
        if (byte == ZM_ZBIN || byte == ZM_ZHEX || byte == ZM_ZBIN32) {
            kindStart_f(session, byte);
            return;
        }
        // The ZDLE before was a CAN as well.
        if (byte == ZM_CAN && session->canCount > 1)
            --session->canCount;
    }
    if (byte == ZM_CAN) {
        canCount_f(session);
        return;
    }
    session->parse = ZM_PARSE_SEARCH;
    if (session->garbage == 0) {
        deliver_f(session, ZM_EVENT_BAD);
        return;
    }
    --session->garbage;
    const uint8_t low = byte & 0x7f;
    if (session->echo != 0 && low >= 0x20 && low < 0x7f)
        zmEchoAdd(session, low);
    session->canCount = ZM_CAN_COUNT;
}

void headerDone_f(zmSessionT *session, bool good)
{
    const int32_t type = session->rxBytes[0];
    if (!good || type > ZM_HEADER_TYPE_MAX) {
        deliver_f(session, ZM_EVENT_BAD);
        return;
    }
    session->rxType = type;
    for (int i = 0; i < 4; ++i)
        session->rxHeader[i] = session->rxBytes[1 + i];
    session->lastKind = session->kind;
    deliver_f(session, type);
}

void binHeader_f(zmSessionT *session, int32_t value)
{
    if (value == ZM_DECODE_CANCEL) {
        deliver_f(session, ZM_EVENT_CANCEL);
        return;
    }
    if (value < 0 || value > 0xff) {
        deliver_f(session, ZM_EVENT_BAD);
        return;
    }
    session->rxBytes[session->count++] = static_cast<uint8_t>(value);
    if (session->parse == ZM_PARSE_BIN16 && session->count == BIN16_BYTES)
        headerDone_f(session, zmCrc16(0, session->rxBytes, BIN16_BYTES) == 0);
    else if (session->parse == ZM_PARSE_BIN32 && session->count == BIN32_BYTES)
        headerDone_f(session, zmCrc32(ZM_CRC32_INITIAL, session->rxBytes, BIN32_BYTES) == ZM_CRC32_GOOD);
}

void hexHeader_f(zmSessionT *session, int32_t value)
{
    uint8_t nibble = 0;
    if (value >= '0' && value <= '9')
        nibble = static_cast<uint8_t>(value - '0');
    else if (value >= 'a' && value <= 'f')
        nibble = static_cast<uint8_t>(value - 'a' + 10);
    else {
        deliver_f(session, ZM_EVENT_BAD);
        return;
    }
    if ((session->count & 1) == 0)
        session->hexHigh = nibble;
    else
        session->rxBytes[session->count / 2] = static_cast<uint8_t>(session->hexHigh << 4 | nibble);
    if (++session->count < HEX_DIGITS)
        return;
    // Checked now, acted on once the CR and LF behind it are taken.
    session->hexGood = zmCrc16(0, session->rxBytes, BIN16_BYTES) == 0 ? 1 : 0;
    session->count = 0;
    session->mode = ZM_MODE_RAW;
    session->parse = ZM_PARSE_HEX_TAIL;
}

void hexTail_f(zmSessionT *session)
{
    if (++session->count < HEX_TAIL)
        return;
    headerDone_f(session, session->hexGood != 0);
}

void data_f(zmSessionT *session, int32_t value)
{
    if (value == ZM_DECODE_CANCEL) {
        deliver_f(session, ZM_EVENT_CANCEL);
        return;
    }
    if (value < 0) {
        deliver_f(session, ZM_EVENT_BAD);
        return;
    }
    if ((value & ZM_EVENT_END) != 0) {
        session->subpacketEnd = static_cast<uint8_t>(value);
        session->crcTaken = 0;
        session->parse = session->parse == ZM_PARSE_DATA32 ? ZM_PARSE_CRC32 : ZM_PARSE_CRC16;
        return;
    }
    if (session->bufferLength >= session->bufferLimit) {
        deliver_f(session, ZM_EVENT_BAD);
        return;
    }
    session->buffer[session->bufferLength++] = static_cast<uint8_t>(value);
}

bool subpacketGood_f(const zmSessionT *session)
{
    if (session->parse == ZM_PARSE_CRC32) {
        uint32_t crc = zmCrc32(ZM_CRC32_INITIAL, session->buffer, session->bufferLength);
        crc = zmCrc32(crc, &session->subpacketEnd, 1);
        return zmCrc32(crc, session->crcBytes, 4) == ZM_CRC32_GOOD;
    }
    uint16_t crc = zmCrc16(0, session->buffer, session->bufferLength);
    crc = zmCrc16(crc, &session->subpacketEnd, 1);
    return zmCrc16(crc, session->crcBytes, 2) == 0;
}

void subpacketCrc_f(zmSessionT *session, int32_t value)
{
    if (value == ZM_DECODE_CANCEL) {
        deliver_f(session, ZM_EVENT_CANCEL);
        return;
    }
    if (value < 0 || value > 0xff) {
        deliver_f(session, ZM_EVENT_BAD);
        return;
    }
    session->crcBytes[session->crcTaken++] = static_cast<uint8_t>(value);
    const uint32_t wanted = session->parse == ZM_PARSE_CRC32 ? 4 : 2;
    if (session->crcTaken < wanted)
        return;
    if (!subpacketGood_f(session)) {
        deliver_f(session, ZM_EVENT_BAD);
        return;
    }
    session->subpacketLength = session->bufferLength;
    deliver_f(session, ZM_EVENT_END | session->subpacketEnd);
}

}  // namespace

void zmHeaderRead(zmSessionT *session, uint8_t echo)
{
    session->echo = echo;
    session->subpacketRead = 0;
    session->parse = ZM_PARSE_SEARCH;
    session->mode = ZM_MODE_RAW;
    session->escape = 0;
    session->garbage = session->garbageBase;
    session->canCount = ZM_CAN_COUNT;
    zmTimeoutSet(session, ZM_RELOAD_NORMAL);
}

void zmSubpacketRead(zmSessionT *session, uint8_t *buffer, uint32_t limit)
{
    session->buffer = buffer;
    session->bufferLength = 0;
    session->bufferLimit = limit;
    session->subpacketLength = 0;
    session->subpacketRead = 1;
    session->mode = ZM_MODE_ZDLE;
    session->escape = 0;
    session->parse = session->lastKind == ZM_ZBIN32 ? ZM_PARSE_DATA32 : ZM_PARSE_DATA16;
    zmTimeoutSet(session, ZM_RELOAD_NORMAL);
}

void zmDirectWait(zmSessionT *session, uint32_t steps)
{
    session->parse = ZM_PARSE_DIRECT;
    session->mode = ZM_MODE_RAW;
    zmTimeoutSet(session, steps);
}

void zmParseIdle(zmSessionT *session)
{
    session->parse = ZM_PARSE_IDLE;
    session->mode = ZM_MODE_RAW;
    zmTimerStop(session);
}

void zmFrameInput(zmSessionT *session, uint8_t byte)
{
    if (session->parse == ZM_PARSE_DIRECT) {
        session->directEvent(session, byte);
        return;
    }
    if (session->parse == ZM_PARSE_IDLE)
        return;
    const int32_t value = decode_f(session, byte);
    if (value == ZM_DECODE_NONE)
        return;
    switch (session->parse) {
    case ZM_PARSE_SEARCH:
    case ZM_PARSE_PAD:
    case ZM_PARSE_KIND:
        search_f(session, static_cast<uint8_t>(value));
        break;
    case ZM_PARSE_BIN16:
    case ZM_PARSE_BIN32:
        binHeader_f(session, value);
        break;
    case ZM_PARSE_HEX:
        hexHeader_f(session, value);
        break;
    case ZM_PARSE_HEX_TAIL:
        hexTail_f(session);
        break;
    case ZM_PARSE_DATA16:
    case ZM_PARSE_DATA32:
        data_f(session, value);
        break;
    case ZM_PARSE_CRC16:
    case ZM_PARSE_CRC32:
        subpacketCrc_f(session, value);
        break;
    default:
        break;
    }
}

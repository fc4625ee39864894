// The Predictor coder on one packet, and its check value: the reflected
// CRC started at 0xFFFF and complemented, over the header (compressed bit
// clear) and the uncompressed data.
#include <cstring>

#include "encopred.h"
#include "utlcrc16.h"

static_assert(sizeof(encoPredHistoryT) == ENCO_PRED_HISTORY_BYTES);

namespace {

constexpr uint16_t CRC_START = 0xFFFF;
constexpr uint32_t GROUP = 8;

uint16_t crc_f(uint32_t checkType, uint16_t crc, const uint8_t *data, uint32_t length)
{
    return checkType == ENCO_PRED_CHECK_CCITT ? utlCrcCcittUpdate(crc, data, length)
                                              : utlCrc16Update(crc, data, length);
}

void header_f(uint8_t *at, uint32_t length)
{
    at[0] = static_cast<uint8_t>((length >> 8) & 0x7F);
    at[1] = static_cast<uint8_t>(length);
}

uint16_t hashNext_f(uint16_t hash, uint8_t byte)
{
    return static_cast<uint16_t>((hash << 4) ^ byte);
}

}  // namespace

uint16_t encoPredCheck(const uint8_t *data, uint32_t length, uint32_t checkType)
{
    uint8_t header[ENCO_PRED_HEADER_BYTES];
    header_f(header, length);
    const uint16_t crc = crc_f(checkType, crc_f(checkType, CRC_START, header, sizeof header), data, length);
    return static_cast<uint16_t>(~crc);
}

void encoPredReset(uint32_t direction, encoPredHistoryT *history)
{
    if (direction == 0) {
        history->encodeHash = 0;
        std::memset(history->encodeTable, 0, sizeof history->encodeTable);
    } else {
        history->decodeHash = 0;
        std::memset(history->decodeTable, 0, sizeof history->decodeTable);
    }
}

uint32_t encoPredCompress(encoPredHistoryT *history, const uint8_t *data, uint32_t length, uint8_t *output,
                          uint32_t room, uint32_t *outputLength, uint32_t checkType, uint16_t *check)
{
    if (length > 0x7FFF || room < ENCO_PRED_HEADER_BYTES) {
        encoPredReset(0, history);
        return 0;
    }
    header_f(output, length);
    uint32_t out = ENCO_PRED_HEADER_BYTES;
    uint16_t hash = history->encodeHash;
    uint8_t *table = history->encodeTable;
    uint32_t flagAt = 0;
    uint8_t mask = 0;
    for (uint32_t index = 0; index < length; ++index) {
        if (mask == 0) {
            // A new group: its flag byte comes first.
            if (out == room) {
                encoPredReset(0, history);
                return 0;
            }
            flagAt = out++;
            output[flagAt] = 0;
            mask = 1;
        }
        const uint8_t byte = data[index];
        if (table[hash] == byte) {
            output[flagAt] |= mask;
        } else {
            if (out == room) {
                encoPredReset(0, history);
                return 0;
            }
            table[hash] = byte;
            output[out++] = byte;
        }
        hash = hashNext_f(hash, byte);
        mask = static_cast<uint8_t>(mask << 1);
    }
    history->encodeHash = hash;
    output[0] |= ENCO_PRED_COMPRESSED >> 8;
    *outputLength = out;
    *check = encoPredCheck(data, length, checkType);
    return 1;
}

uint32_t encoPredDecompress(encoPredHistoryT *history, const uint8_t *packet, uint32_t length, uint8_t *output,
                            uint32_t room, uint32_t *outputLength, uint32_t checkType, uint16_t check)
{
    if (length < ENCO_PRED_HEADER_BYTES)
        return 0;
    const bool compressed = (packet[0] & (ENCO_PRED_COMPRESSED >> 8)) != 0;
    const uint32_t size = static_cast<uint32_t>(packet[0] & 0x7F) << 8 | packet[1];
    if (size > room)
        return 0;
    uint32_t in = ENCO_PRED_HEADER_BYTES;
    if (!compressed) {
        if (length - in < size)
            return 0;
        std::memcpy(output, packet + in, size);
        encoPredReset(1, history);
        *outputLength = size;
        return 1;
    }
    uint16_t hash = history->decodeHash;
    uint8_t *table = history->decodeTable;
    uint32_t out = 0;
    while (out < size) {
        if (in == length)
            return 0;
        const uint8_t flags = packet[in++];
        for (uint32_t bit = 0; bit < GROUP && out < size; ++bit) {
            uint8_t byte = table[hash];
            if ((flags & (1u << bit)) == 0) {
                if (in == length)
                    return 0;
                byte = packet[in++];
                table[hash] = byte;
            }
            output[out++] = byte;
            hash = hashNext_f(hash, byte);
        }
    }
    history->decodeHash = hash;
    if (encoPredCheck(output, size, checkType) != check)
        return 0;
    *outputLength = size;
    return 1;
}

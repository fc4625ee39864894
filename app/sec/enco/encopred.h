// The predictor compression process (process id 3): a channel configured
// for it compresses encode packets and decompresses decode packets with the
// Predictor algorithm (a guess table indexed by a hash of the preceding
// bytes; a byte equal to its guess is not sent), guarding each packet with
// a 16-bit check value in the first two bytes of the job's parameter block,
// big-endian. How many channels may use it at once is set by command; each
// configured channel holds one pair of guess tables until it is destroyed.
//
// A packet: a 2-byte big-endian header with the uncompressed length in its
// low 15 bits and the top bit set for a compressed body; a compressed body
// is groups of a flag byte (bit 0 for the first of up to 8 bytes, set when
// the byte was predicted) followed by the bytes not predicted.
#pragma once

#include <cstdint>

// The process part of a predictor configuration request.
struct encoPredRequestT {
    uint32_t unused;
    uint32_t checkType;  // ENCO_PRED_CHECK_CCITT selects CRC-CCITT, anything else CRC-16
};

inline constexpr uint32_t ENCO_PRED_CHECK_CCITT = 4;
inline constexpr uint32_t ENCO_PRED_CHANNELS_MAX = 4;
inline constexpr uint32_t ENCO_PRED_TABLE_BYTES = 65536;
inline constexpr uint32_t ENCO_PRED_HISTORY_BYTES = 131080;
inline constexpr uint32_t ENCO_PRED_HEADER_BYTES = 2;
inline constexpr uint32_t ENCO_PRED_CHECK_BYTES = 2;
inline constexpr uint16_t ENCO_PRED_COMPRESSED = 0x8000;

// One channel's guess tables.
struct encoPredHistoryT {
    uint32_t tag;
    uint16_t encodeHash;
    uint16_t decodeHash;
    uint8_t encodeTable[ENCO_PRED_TABLE_BYTES];
    uint8_t decodeTable[ENCO_PRED_TABLE_BYTES];
};

// Start-up: configuration records, no channels, the counter cleared.
void encoPredInit();
// Sets aside guess tables for `count` channels (0..4): 1 done, 0 refused (a
// count above 4, or a channel still holding its tables).
uint32_t encoPredHistoriesAllocate(uint32_t count);
// TRUE while a channel holds one of the guess tables.
bool encoPredHistoryHeld();
// Channels set aside by the last allocation.
extern uint32_t encoPredChannels_g;
// Guess-table resets of either direction.
extern uint32_t encoPredResets_g;

// The coder. Compress: 1 with the compressed packet in `output` (at most
// `room` bytes) and its check value; 0 when it would not fit, the encode
// table then cleared (the caller sends the data uncompressed). Decompress:
// 1 with the data in `output` (at most `room` bytes), 0 for a packet that
// is cut short, too long or fails its check (an uncompressed body is not
// checked). Reset: direction 0 the encode table, 1 the decode table.
uint32_t encoPredCompress(encoPredHistoryT *history, const uint8_t *data, uint32_t length, uint8_t *output,
                          uint32_t room, uint32_t *outputLength, uint32_t checkType, uint16_t *check);
uint32_t encoPredDecompress(encoPredHistoryT *history, const uint8_t *packet, uint32_t length, uint8_t *output,
                            uint32_t room, uint32_t *outputLength, uint32_t checkType, uint16_t check);
void encoPredReset(uint32_t direction, encoPredHistoryT *history);
// The check value of `length` bytes with the header that carries them.
uint16_t encoPredCheck(const uint8_t *data, uint32_t length, uint32_t checkType);

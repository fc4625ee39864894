// The LZS coder: compresses and decompresses byte strings in the LZS format
// (literals of a 0 bit and 8 bits; strings of a 1 bit, an offset 1..2047 in
// the short form 1 + 7 bits below 128 or the long form 0 + 11 bits, and a
// length code; the end marker 1 1 0000000 padded with 0 bits to a byte).
// It knows nothing of channels or packets: its owner keeps one history per
// direction and passes it on every call. A history carries the last 2047
// bytes from call to call, so that a packet may refer to earlier packets.
#pragma once

#include <cstdint>

// Flags of a call.
inline constexpr uint32_t ENCO_LZS_FLUSH = 0x1;    // compress: the source ends here
inline constexpr uint32_t ENCO_LZS_MARGIN = 0x2;   // compress: keep 16 bytes of room
inline constexpr uint32_t ENCO_LZS_HISTORY = 0x4;  // keep the window for the next call

// Result bits; 0 is a refused call.
inline constexpr uint32_t ENCO_LZS_SOURCE_DONE = 0x1;  // the source is used up
inline constexpr uint32_t ENCO_LZS_DEST_FULL = 0x2;    // the destination is exhausted
inline constexpr uint32_t ENCO_LZS_END = 0x4;          // end marker written / found
inline constexpr uint32_t ENCO_LZS_PACKET_DONE = ENCO_LZS_SOURCE_DONE | ENCO_LZS_END;

inline constexpr uint32_t ENCO_LZS_WINDOW = 2048;
inline constexpr uint32_t ENCO_LZS_DISTANCE_MAX = ENCO_LZS_WINDOW - 1;
inline constexpr uint32_t ENCO_LZS_SHORT_LIMIT = 128;
inline constexpr uint32_t ENCO_LZS_MARGIN_BYTES = 16;
inline constexpr uint32_t ENCO_LZS_COMP_HIST_BYTES = 20688;
inline constexpr uint32_t ENCO_LZS_DECOMP_HIST_BYTES = 4168;

// A compression history: the hash chains over the last 2048 token starts,
// the bytes they point into, the bits not yet written and the status.
struct encoLzsCompHistT {
    int32_t chain[ENCO_LZS_WINDOW];  // per position mod 2048: minus the distance to the previous one
    uint32_t head[ENCO_LZS_WINDOW];  // per hash: the latest position entered
    uint8_t window[2 * ENCO_LZS_WINDOW];  // earlier input, then the input being worked on
    uint32_t tag;
    uint32_t base;      // position of window[0]
    uint32_t have;      // bytes held in the window
    uint32_t bits;      // output bits not yet written (low `bitCount` bits)
    uint32_t bitCount;
    uint32_t status;    // ENCO_LZS_STATUS_*
    // Unused, so that the record has the size its owners reserve.
    uint8_t spare[ENCO_LZS_COMP_HIST_BYTES - 2 * 4 * ENCO_LZS_WINDOW - 2 * ENCO_LZS_WINDOW - 6 * 4];
};

// A decompression history: the last up to 2047 bytes of output, the bits
// read but not yet used and a string left unfinished by the last call.
struct encoLzsDecompHistT {
    uint32_t tag;
    uint32_t kept;      // bytes of earlier output in the window
    uint32_t bits;      // source bits read, not yet decoded (low `bitCount` bits)
    uint32_t bitCount;
    uint32_t state;     // ENCO_LZS_READ_*
    uint32_t distance;  // of the unfinished string
    uint32_t length;    // bytes of it still to copy, or the length so far while its code goes on
    uint8_t window[ENCO_LZS_WINDOW];
    // Unused, so that the record has the size its owners reserve.
    uint8_t spare[ENCO_LZS_DECOMP_HIST_BYTES - 7 * 4 - ENCO_LZS_WINDOW];
};

// The sizes an owner reserves for the two histories.
uint32_t encoLzsCompHistorySize();
uint32_t encoLzsDecompHistorySize();

// Make a history empty and usable (after it is carved out, when a channel
// gets it, and after a failure).
void encoLzsCompInit(encoLzsCompHistT *history);
void encoLzsDecompInit(encoLzsDecompHistT *history);

// Compress *sourceCount bytes at *source into *destCount bytes of room at
// *dest; the pointers are advanced past what was consumed and written, the
// counts say what is left. Flags ENCO_LZS_FLUSH, _MARGIN and _HISTORY; the
// result's bits as above: a whole packet compressed into enough room gives
// ENCO_LZS_PACKET_DONE. A destination that runs out leaves the history
// faulty until the next encoLzsCompInit. 0: refused (no history, a wrong
// tag, a faulty history, null arguments, unknown flags, or less than 16
// bytes of room with ENCO_LZS_MARGIN).
uint32_t encoLzsCompress(const uint8_t **source, uint8_t **dest, uint32_t *sourceCount, uint32_t *destCount,
                         encoLzsCompHistT *history, uint32_t flags);

// Decompress likewise; ENCO_LZS_HISTORY keeps the window for the next call
// (ENCO_LZS_MARGIN is accepted and changes nothing). A token cut off by the
// end of the source is finished on the next call. The call stops after the
// end marker (ENCO_LZS_END), when the source is used up (_SOURCE_DONE),
// when the destination is full (_DEST_FULL), or at a string that reaches
// back before every byte known (none of the three bits). Never writes past
// *destCount bytes nor reads past *sourceCount. 0 also: refused.
uint32_t encoLzsDecompress(const uint8_t **source, uint8_t **dest, uint32_t *sourceCount, uint32_t *destCount,
                           encoLzsDecompHistT *history, uint32_t flags);

// The journal of a flash block rewrite, shared by the flash translation
// layer and the host tools that open a unit's flash image.
//
// A block is never erased while it holds the only copy of its data: the
// new block goes whole to the journal first, behind a record header that
// is programmed last (its CRC covers the header and the data), then the
// block is erased and programmed in place, then the record's done word is
// programmed from 0xFFFFFFFF to 0. A record that is sound and not done is
// an interrupted rewrite: whoever opens the flash next programs the block
// from the journal again and marks the record done. A done record is never
// replayed, so a change made to the image later is kept.
//
// The journal lies outside the file-system area (the first blocks of the
// reserved area, at a fixed offset); journal offsets count from its start:
//   0    header, big-endian words: magic, version, target block (counted
//        from the file-system area's start), sequence, data length, CRC-32
//        (the kernel's CRC's value, fatCrc32Update) of header bytes 0-19
//        and the data
//   32   done word: 0xFFFFFFFF while the rewrite is unfinished
//   512  the block's new data
#pragma once

#include <cstdint>

inline constexpr uint32_t FAT_JOURNAL_MAGIC = 0x464A524E;  // "FJRN"
inline constexpr uint32_t FAT_JOURNAL_VERSION = 1;
inline constexpr uint32_t FAT_JOURNAL_HEADER_BYTES = 24;
inline constexpr uint32_t FAT_JOURNAL_DONE_AT = 32;  // a programming line of its own
inline constexpr uint32_t FAT_JOURNAL_DONE_BYTES = 4;
inline constexpr uint32_t FAT_JOURNAL_DATA_AT = 512;
inline constexpr uint32_t FAT_JOURNAL_PENDING = 0xFFFFFFFF;

// The bytes a journal needs for a block of blockSize bytes.
constexpr uint32_t fatJournalSize(uint32_t blockSize)
{
    return FAT_JOURNAL_DATA_AT + blockSize;
}

struct fatJournalHeaderT {
    uint32_t block;     // target block
    uint32_t sequence;  // counts the rewrites, for the reader of a dump
    uint32_t length;    // data bytes: the block size
    uint32_t crc;
};

// The header of a rewrite of block with data (length bytes), its CRC set.
fatJournalHeaderT fatJournalHeaderMake(uint32_t block, uint32_t sequence, const uint8_t *data,
                                       uint32_t length);

// Writes the header's FAT_JOURNAL_HEADER_BYTES bytes.
void fatJournalHeaderEncode(const fatJournalHeaderT &header, uint8_t *bytes);

// Reads a header; false when the bytes hold none (erased, another magic or
// version).
bool fatJournalHeaderDecode(const uint8_t *bytes, fatJournalHeaderT *header);

// True when a decoded header's data may be read: one whole block, a block
// of the area (blockCount blocks of blockSize bytes).
bool fatJournalHeaderFits(const fatJournalHeaderT &header, uint32_t blockCount,
                          uint32_t blockSize);

// True when the data (header.length bytes) is the data the header was
// made for.
bool fatJournalDataSound(const fatJournalHeaderT &header, const uint8_t *data);

// True when a done word says the rewrite ended (any bit programmed: a cut
// while the word was programmed leaves some of it).
bool fatJournalDone(const uint8_t *doneWord);

// The layout of one hardware-database record and its encoder, shared by
// the server and the host tools that provision a board's database area.
//
// The store is a log of records from offset 0 of the flash's database
// area, each at a multiple of 4:
//   header (20 bytes): magic, record length, state, key part offset (20),
//                      value part offset
//   key part:   key length (with its NUL, at most 33), key CRC, the key and
//               its NUL, zeros up to the value part
//   value part: value length, value CRC, the value, zeros up to the length
// all words big-endian, CRCs over the key's and the value's bytes. An erased
// magic ends the records. A record is live while its state word is still
// erased; retiring it programs the word to HWDB_STATE_DELETED.
#pragma once

#include <cstdint>

inline constexpr uint32_t HWDB_RECORD_MAGIC = 0x48574403;
inline constexpr uint32_t HWDB_ERASED_WORD = 0xFFFFFFFF;
inline constexpr uint8_t HWDB_ERASED_BYTE = 0xFF;
inline constexpr uint32_t HWDB_STATE_LIVE = HWDB_ERASED_WORD;
inline constexpr uint32_t HWDB_STATE_DELETED = 0xFF000001;
inline constexpr uint32_t HWDB_RECORD_HEADER_SIZE = 20;
inline constexpr uint32_t HWDB_AT_STATE = 8;
inline constexpr uint32_t HWDB_KEY_PART_AT = HWDB_RECORD_HEADER_SIZE;
inline constexpr uint32_t HWDB_PART_HEAD_SIZE = 8; // a part's length and CRC

// Where the value part of a record begins whose key is keyLength bytes
// with its NUL.
constexpr uint32_t HwdbRecordValuePartAt(uint32_t keyLength)
{
    return static_cast<uint32_t>(
        (static_cast<uint64_t>(HWDB_KEY_PART_AT) + HWDB_PART_HEAD_SIZE + keyLength + 3) & ~3ULL);
}

// The length of a record with this key and value, and where its value
// bytes lie within it.
uint32_t HwdbRecordLength(const char *key, uint32_t valueLength);
uint32_t HwdbRecordValueAt(const char *key);
// Fills everything of a record's image but its value bytes, which lie in
// place already (at HwdbRecordValueAt): a live record of
// HwdbRecordLength(key, valueLength) bytes.
void HwdbRecordFrame(const char *key, uint32_t valueLength, uint32_t valueCrc, uint8_t *image);

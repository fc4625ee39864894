// The NVS block store: small persistent binary blocks of the modules, one
// file per block on the "nvs" device under "nvs:/blocks/<creator>/", read
// and written at an offset; single-record blocks (one fixed-size record
// behind a 16-byte header); and record tables (fixed-size records, each
// behind a 4-byte slot header with an in-use word, walked with a cursor).
// Every operation opens and closes the block file itself; nothing is kept
// between calls but what the caller's descriptors hold, and nothing is
// printed or logged here.
#pragma once

#include <cstdint>

#include "utldate.h"

// Statuses of the block, record and table operations.
inline constexpr uint32_t NVS_OK = 0;
inline constexpr uint32_t NVS_NOT_FOUND = 1;  // block absent, end of table, short header
inline constexpr uint32_t NVS_ERROR = 2;      // bad argument, file failure, bad position
inline constexpr uint32_t NVS_EXISTS = 3;     // block creation: already there
inline constexpr uint32_t NVS_NO_RECORD = 3;  // single-record read: nothing written yet
inline constexpr uint32_t NVS_NO_SPACE = 4;
inline constexpr uint32_t NVS_SHORT = 6;      // fewer bytes came back than asked for

// nvsBlockCreate modes.
inline constexpr uint32_t NVS_CREATE_NEW = 0;      // 3 when the block exists
inline constexpr uint32_t NVS_CREATE_REPLACE = 1;  // an existing block is replaced
inline constexpr uint32_t NVS_CREATE_NEXT = 2;     // the first free index from 1

// Block ids whose files carry the extension ".pkg".
inline constexpr uint32_t NVS_BLOCK_ID_PKG1 = 1;
inline constexpr uint32_t NVS_BLOCK_ID_PKG2 = 56;

// Creator codes with a named directory (any other code names its
// directory in decimal).
inline constexpr uint32_t NVS_CREATOR_SYSTEM = 18;
inline constexpr uint32_t NVS_CREATOR_IP = 24;
inline constexpr uint32_t NVS_CREATOR_NTP = 28;
inline constexpr uint32_t NVS_CREATOR_USER = 32;
inline constexpr uint32_t NVS_CREATOR_LOAD = 33;
inline constexpr uint32_t NVS_CREATOR_INSTALL = 34;
inline constexpr uint32_t NVS_CREATOR_TRIGGER = 37;
inline constexpr uint32_t NVS_CREATOR_LOG = 38;
inline constexpr uint32_t NVS_CREATOR_FILE = 41;
inline constexpr uint32_t NVS_CREATOR_TELNET = 42;

// The longest block file name.
inline constexpr uint32_t NVS_NAME_MAX = 260;

// Single-record block: the header before the record; record table: the
// header before each record of a slot.
inline constexpr uint32_t NVS_RECORD_HEADER_SIZE = 16;
inline constexpr uint32_t NVS_SLOT_HEADER_SIZE = 4;

// A block, owned by the caller. The caller sets the block id, index and
// creator code (and the size for creation); nvsBlockOpen fills the size
// and the time; offset is where the next read or write starts.
struct nvsBlockT {
    uint32_t blockId;
    uint32_t index;
    uint32_t size;
    uint32_t creatorCode;
    utlDateTimeT modificationTime;
    uint32_t offset;
};

// A single-record block or a record table, owned by the caller; the
// block's offset is the table's cursor.
struct nvsTableT {
    uint32_t recordSize;
    nvsBlockT block;
};

// The block's file name ("nvs:/blocks/<dir>/<index>.pkg" for block ids 1
// and 56, else "nvs:/blocks/<dir>/<index>.<id>") into name (NVS_NAME_MAX + 1
// bytes) and its directory into directory (may be nullptr).
void nvsBlockNameCompose(const nvsBlockT *block, char *name, char *directory);

// Free bytes on "nvs" (low 32 bits); 0 on error.
uint32_t nvsFreeSpaceGet();
// Creates the block's file empty (with its directories) in the mode
// NVS_CREATE_*; the size only serves the free-space check (size + 28 bytes
// must be free, else 4). 0, 3 for mode 0 on an existing block, 2 on error.
// Mode 1 makes the new file under a temporary name first, so a failure
// leaves the old block as it was.
uint32_t nvsBlockCreate(nvsBlockT *block, uint32_t mode);
// Fills the size and modification time: 0, 1 when the file is absent, 2.
uint32_t nvsBlockOpen(nvsBlockT *block);
// Reads or writes length bytes at the block's offset and moves the offset
// past what moved: 0, 1 when the file is absent, 2 on error; a read that
// comes back short gives 6, a short write 2.
uint32_t nvsBlockRead(nvsBlockT *block, void *buffer, uint32_t length);
uint32_t nvsBlockWrite(nvsBlockT *block, const void *buffer, uint32_t length);
// Deletes the block's file; an absent file is success. 0, or 2.
uint32_t nvsBlockDelete(const nvsBlockT *block);

// Single-record blocks.
//
// Fills the handle and opens the block: 0 found (offset 0), 1 absent or error.
uint32_t nvsRecordBlockOpen(nvsTableT *table, uint32_t blockId, uint32_t index,
                            uint32_t recordSize);
// The record into buffer: 0; 3 when none was written yet; 1 for a short
// block; 2 on error.
uint32_t nvsRecordBlockRead(nvsTableT *table, void *buffer);
// Open, then read when found; the last result.
uint32_t nvsRecordBlockOpenRead(nvsTableT *table, uint32_t blockId, uint32_t index,
                                uint32_t recordSize, void *buffer);
// Replaces the block by a fresh one holding no record: 0, or 2 (also for a
// record size beyond the header's 16-bit length).
uint32_t nvsRecordBlockCreate(nvsTableT *table, uint32_t creatorCode);
// Writes the record, then marks it present: 0, 1 for a short block, 2.
uint32_t nvsRecordBlockWrite(nvsTableT *table, const void *buffer);
// Reads the record into buffer, or, when the block is absent, creates it
// and writes the default record (recordSize bytes) into it and the buffer.
uint32_t nvsRecordBlockLoad(nvsTableT *table, uint32_t blockId, uint32_t index,
                            uint32_t recordSize, uint32_t creatorCode, const void *defaultRecord,
                            void *buffer);
// Deletes the block: 0, or 1.
uint32_t nvsRecordBlockDelete(nvsTableT *table);

// Record tables. Slot n starts at n x (record size + 4); the table ends
// where the file ends.
//
// Fills the handle and opens the block: 0 with the cursor at 0, 1 absent.
uint32_t nvsTableOpen(nvsTableT *table, uint32_t blockId, uint32_t index, uint32_t recordSize);
// Replaces the block by an empty table; cursor 0. 0, or 2.
uint32_t nvsTableCreate(nvsTableT *table, uint32_t creatorCode);
// Whence 0: the cursor to slot n; whence 1: n slots from the cursor. 2 for
// another whence or a position before 0 or past the end (cursor kept).
uint32_t nvsRecordSeek(nvsTableT *table, int32_t count, uint32_t whence);
// The match callback: non-zero stops the walk on that record.
using nvsRecordMatchT = uint32_t (*)(const void *record, void *context);
// Walks the in-use records from the start through a pool buffer: 0 with the
// cursor on the matching slot; 1 at the end; 2 on error or for a record
// larger than a pool buffer's user area.
uint32_t nvsRecordFind(nvsTableT *table, void *context, nvsRecordMatchT match);
// The record of the slot at the cursor, whatever its state; the cursor
// ends on the next slot. 0, 1 at the end, 2.
uint32_t nvsRecordReadNext(nvsTableT *table, void *buffer);
// From the cursor, the next slot free (0) or in use (1), the cursor left on
// it: 0. At the end: 0 for free (the cursor there, where a record is
// appended), 1 for in use. 2 on error.
uint32_t nvsRecordSeekStatus(nvsTableT *table, uint32_t state);
// Writes an in-use slot at the cursor; the cursor ends after it. 0, or 2.
uint32_t nvsRecordWrite(nvsTableT *table, const void *record);
// Marks the slot at the cursor free (0) or in use (1) when it differs; the
// cursor stays on it. 0, or 2.
uint32_t nvsRecordStatusSet(nvsTableT *table, uint32_t state);

// TRUE when the board has NVS storage: the "nvs" device is present.
bool nvsIsPresent();
// The file's time stamp into the time fields of dateTime (hundredths,
// weekday and kind kept); false when the file interface fails.
bool nvsBlockTimeGet(const char *name, utlDateTimeT *dateTime);

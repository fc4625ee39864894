// Internals of the hardware-database server shared by its files.
//
// The store is a sequence of records from offset 0, each at a multiple of 4:
//   header (20 bytes): magic, record length, state, key part offset (20),
//                      value part offset
//   key part:   key length (with its NUL, at most 33), key CRC, the key and
//               its NUL, zeros up to the value part
//   value part: value length, value CRC, the value, zeros up to the length
// all words big-endian, CRCs over the key's and the value's bytes. An erased
// magic ends the records. A record is live while its state word is still
// erased; retiring it programs the word to HWDB_STATE_DELETED.
#pragma once

#include "storage_flash.h"
#include "hwdb_server.h"

extern const svrApiV1T *hwdbSvrApiPt_g;

inline constexpr uint32_t HWDB_AREA_SIZE = 128 * 1024;
extern const storageFlashAreaT hwdbArea_g;

inline constexpr uint32_t HWDB_RECORD_MAGIC = 0x48574403;
inline constexpr uint32_t HWDB_STATE_LIVE = STORAGE_FLASH_ERASED_WORD;
inline constexpr uint32_t HWDB_STATE_DELETED = 0xFF000001;
inline constexpr uint32_t HWDB_RECORD_HEADER_SIZE = 20;
inline constexpr uint32_t HWDB_AT_STATE = 8;
inline constexpr uint32_t HWDB_PART_HEAD_SIZE = 8; // a part's length and CRC

// A record as read from the store, its fields checked against each other
// and against the area.
struct hwdbEntryT {
    uint32_t offset;
    uint32_t length;
    uint32_t state;
    uint32_t valueOffset; // within the record
    uint32_t keyLength;
    char key[HWDB_NAME_SIZE];
    uint32_t valueLength;
    uint32_t valueCrc;
};

// The record at offset: SUCCESS; HWDB_STATUS_NOT_FOUND at the end of the
// records; HWDB_STATUS_STORE_UNREADABLE when its header cannot be read;
// HWDB_STATUS_DAMAGED for fields that do not hold together;
// HWDB_STATUS_CRC_MISMATCH when the key's CRC does not match.
hwdbStatusT HwdbRecordRead(uint32_t offset, hwdbEntryT *entry);
inline uint32_t HwdbRecordNext(const hwdbEntryT *entry) { return entry->offset + entry->length; }
// The first live record of the key: SUCCESS; HWDB_STATUS_NOT_FOUND with
// *end the offset where the records end; or the status of a record that
// could not be read, which hides everything behind it.
hwdbStatusT HwdbRecordFind(const char *key, hwdbEntryT *entry, uint32_t *end);
// Walks on from the record at offset to the end of the records.
hwdbStatusT HwdbRecordEnd(uint32_t offset, uint32_t *end);
// The record at a position from 1, live or not.
hwdbStatusT HwdbRecordAt(uint32_t position, hwdbEntryT *entry);
// At most size bytes of the record's value; HWDB_STATUS_TRUNCATED when
// there is more (the CRC is checked only on the whole value).
hwdbStatusT HwdbValueRead(const hwdbEntryT *entry, uint8_t *buffer, uint32_t size,
                          uint32_t *length);

// The length of a record with this key and value, and its image.
uint32_t HwdbRecordLength(const char *key, uint32_t valueLength);
void HwdbRecordEncode(const char *key, const uint8_t *value, uint32_t valueLength, uint8_t *image);
// Appends a live record at end (the end of the records), its magic last so
// that a record not wholly written never counts; on failure the area from
// end is erased again and the status is HWDB_STATUS_FAILURE.
hwdbStatusT HwdbRecordAppend(uint32_t end, const char *key, const uint8_t *value,
                             uint32_t valueLength);
BOOL HwdbRecordRetire(uint32_t offset);

// The store's operations.
hwdbStatusT HwdbStoreWrite(const char *key, const uint8_t *value, uint32_t length);
hwdbStatusT HwdbStoreDelete(const char *key);
hwdbStatusT HwdbStoreCompact();
hwdbStatusT HwdbStoreErase();

// Request handlers, registered by OnStartup.
void HwdbAreaSizeGetHandle(svrHandleT transaction, svrHandleT request);
void HwdbNotImplementedHandle(svrHandleT transaction, svrHandleT request);
void HwdbCompactHandle(svrHandleT transaction, svrHandleT request);
void HwdbEraseHandle(svrHandleT transaction, svrHandleT request);
void HwdbRecordDeleteHandle(svrHandleT transaction, svrHandleT request);
void HwdbRecordReadHandle(svrHandleT transaction, svrHandleT request);
void HwdbRecordReadAtHandle(svrHandleT transaction, svrHandleT request);
void HwdbRecordWriteHandle(svrHandleT transaction, svrHandleT request);

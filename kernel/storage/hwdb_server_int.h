// Internals of the hardware-database server shared by its files. The
// record layout is in hwdb_server_record.h. When a key has more than one
// live record (a retirement that failed), the newest one counts.
#pragma once

#include "hwdb_server.h"
#include "hwdb_server_record.h"

extern const svrApiV1T *hwdbSvrApiPt_g;

// The keys of the board personality, rewritten first by a compaction.
inline constexpr const char *HWDB_PERSONALITY_KEYS[] = {"BoardPersonality",
                                                        "BoardPersonalityCopy2"};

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

// The database area's size; FALSE when the flash driver cannot tell.
BOOL HwdbAreaSizeGet(uint32_t *size);

// The record at offset of an area of areaSize bytes: SUCCESS;
// HWDB_STATUS_NOT_FOUND at the end of the records;
// HWDB_STATUS_STORE_UNREADABLE when its header cannot be read;
// HWDB_STATUS_DAMAGED for fields that do not hold together;
// HWDB_STATUS_CRC_MISMATCH when the key's CRC does not match.
hwdbStatusT HwdbRecordRead(uint32_t offset, uint32_t areaSize, hwdbEntryT *entry);
inline uint32_t HwdbRecordNext(const hwdbEntryT *entry) { return entry->offset + entry->length; }

// A walk over the records for one key: where it stopped and the newest
// live record of the key met before.
struct hwdbScanT {
    uint32_t areaSize;
    hwdbStatusT stop; // HWDB_STATUS_NOT_FOUND at the end of the records,
                      // else the status of the record that stopped the walk
    uint32_t end;     // the offset where the walk stopped
    BOOL found;
    hwdbEntryT newest;
};
// Walks the whole log for key. Its status: SUCCESS when a live record of
// the key was met (a damaged record further on, such as one torn at the end
// of the log, does not hide it); else scan->stop.
hwdbStatusT HwdbScan(const char *key, hwdbScanT *scan);
// The record at a position from 1, live or not.
hwdbStatusT HwdbRecordAt(uint32_t position, hwdbEntryT *entry);
// At most size bytes of the record's value; HWDB_STATUS_TRUNCATED when
// there is more (the CRC is checked only on the whole value).
hwdbStatusT HwdbValueRead(const hwdbEntryT *entry, uint8_t *buffer, uint32_t size,
                          uint32_t *length);

// Appends a live record at end (the end of the records) when it fits and
// the flash there is blank: all but the magic first, the magic last, each
// read back by the flash layer, so a record cut short never counts.
// HWDB_STATUS_FAILURE, with nothing counted, otherwise.
hwdbStatusT HwdbRecordAppend(uint32_t end, uint32_t areaSize, const char *key,
                             const uint8_t *value, uint32_t valueLength);
// Retires every live record of key in front of limit;
// HWDB_STATUS_FAILURE when a retirement failed (the others are still
// tried).
hwdbStatusT HwdbKeyRetire(const char *key, uint32_t limit, uint32_t areaSize);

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

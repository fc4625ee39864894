// Internals of the fallback server shared by its files.
#pragma once

#include "fallback_server.h"
#include "storage_flash.h"

extern const svrApiV1T *fallbackSvrApiPt_g;

// The fallback area: its header, then the file's bytes.
inline constexpr uint32_t FALLBACK_AREA_SIZE = 8 * 1024 * 1024;
inline constexpr uint32_t FALLBACK_IMAGE_BASE = FALLBACK_AREA_HEADER_SIZE;
inline constexpr uint32_t FALLBACK_CAPACITY = FALLBACK_AREA_SIZE - FALLBACK_IMAGE_BASE;
extern const storageFlashAreaT fallbackArea_g;
// Seek origins also take 3 for the start, as FALLBACK_SEEK_SET.
inline constexpr uint32_t FALLBACK_SEEK_SET_OTHER = 3;

// The area's header (64 bytes, big-endian, unwritten bytes erased).
inline constexpr uint32_t FALLBACK_HEADER_MAGIC = 0x46424348; // 'F' 'B' 'C' 'H'
inline constexpr uint32_t FALLBACK_HEADER_VERSION = 1;

struct fallbackImageHeaderT {
    uint32_t magic;
    uint32_t headerLength;
    uint32_t version;
    uint32_t size; // erased until the file is closed after writing
    uint32_t crc;  // of the file's bytes
    char name[FALLBACK_NAME_SIZE];
    uint32_t year; // the date of the write; day 0 or 0xFF: none stored
    uint32_t month;
    uint32_t day;
    uint32_t hour;
    uint32_t minute;
    uint32_t second;
};

void FallbackHeaderEncode(const fallbackImageHeaderT *header, uint8_t *image);
void FallbackHeaderDecode(const uint8_t *image, fallbackImageHeaderT *header);
// A header of a file just opened for writing: no size, CRC or date yet.
void FallbackHeaderFresh(const char *name, fallbackImageHeaderT *header);
// The stored header: FALLBACK_STATUS_SUCCESS with *stored TRUE for a file's
// header of this format, FALSE for an erased one; FALLBACK_STATUS_NOT_FORMATTED
// when it cannot be read or holds anything else. The size is the caller's
// to check against the capacity.
fallbackStatusT FallbackHeaderRead(fallbackImageHeaderT *header, BOOL *stored);
BOOL FallbackHeaderWrite(const fallbackImageHeaderT *header);
// Sets the header's date fields from the host clock (UTC); they stay as they
// are when the clock cannot be had.
void FallbackHeaderDateSet(fallbackImageHeaderT *header);

// ---------------------------------------------------------------- the open file

// One file open at a time. size: for reading the stored size, for writing
// the highest position written so far.
struct fallbackOpenFileT {
    BOOL open;
    BOOL reading;
    BOOL writing;
    uint32_t size;
    uint32_t position;
};
extern fallbackOpenFileT fallbackOpenFile_g;

// TRUE when the handle names the open file.
BOOL FallbackHandleValid(fallbackHandleT handle);
fallbackStatusT FallbackFileOpen(const char *name, uint32_t mode);
// Ends the open file: a file written gets its size, CRC and date in the
// header; a file read must match its CRC. The file is closed even when
// the status is not success.
fallbackStatusT FallbackFileClose();
// Reads up to count bytes at the position (never past the file's end).
fallbackStatusT FallbackFileRead(uint8_t *buffer, uint32_t count, uint32_t *done);
// Writes count bytes at the position, cut at the capacity (status
// FALLBACK_STATUS_NO_SPACE); *done is the bytes written.
fallbackStatusT FallbackFileWrite(const uint8_t *data, uint32_t count, uint32_t *done);
fallbackStatusT FallbackFileSeek(int32_t offset, uint32_t origin);

// ---------------------------------------------------------------- the area

fallbackStatusT FallbackAreaInfoGet(fallbackInfoT *info);
// Erases the area for a file of size bytes: FALLBACK_STATUS_FAILURE when
// the size cannot fit, FALLBACK_STATUS_IN_USE while a file is open.
fallbackStatusT FallbackAreaPrepare(uint32_t size);
// *ready TRUE when the size fits and the area holds no file.
fallbackStatusT FallbackAreaReady(uint32_t size, BOOL *ready);

// Request handlers, registered by OnStartup.
void FallbackCapacityGetHandle(svrHandleT transaction, svrHandleT request);
void FallbackInfoGetHandle(svrHandleT transaction, svrHandleT request);
void FallbackAreaPrepareHandle(svrHandleT transaction, svrHandleT request);
void FallbackAreaReadyHandle(svrHandleT transaction, svrHandleT request);
void FallbackCloseHandle(svrHandleT transaction, svrHandleT request);
void FallbackOpenHandle(svrHandleT transaction, svrHandleT request);
void FallbackReadHandle(svrHandleT transaction, svrHandleT request);
void FallbackSeekHandle(svrHandleT transaction, svrHandleT request);
void FallbackTellHandle(svrHandleT transaction, svrHandleT request);
void FallbackWriteHandle(svrHandleT transaction, svrHandleT request);

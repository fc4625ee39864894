// Internals of the fallback server shared by its files.
#pragma once

#include "fallback_server.h"

extern const svrApiV1T *fallbackSvrApiPt_g;

// The image lies at the start of the fallback area's data: its header,
// then its bytes.
inline constexpr uint32_t FALLBACK_IMAGE_BASE = FALLBACK_AREA_HEADER_SIZE;
// Seek origins also take 3 for the start, as FALLBACK_SEEK_SET.
inline constexpr uint32_t FALLBACK_SEEK_SET_OTHER = 3;
inline constexpr uint8_t FALLBACK_ERASED_BYTE = 0xFF;
inline constexpr uint32_t FALLBACK_ERASED_WORD = 0xFFFFFFFF;

// The image header (64 bytes, big-endian, unwritten bytes erased).
inline constexpr uint32_t FALLBACK_HEADER_MAGIC = 0x46424348; // 'F' 'B' 'C' 'H'
inline constexpr uint32_t FALLBACK_HEADER_VERSION = 1;

struct fallbackImageHeaderT {
    uint32_t magic;
    uint32_t headerLength;
    uint32_t version;
    uint32_t size; // erased until the image is closed after writing
    uint32_t crc;  // of the image's bytes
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
// A header of an image just opened for writing: no size, CRC or date yet.
void FallbackHeaderFresh(const char *name, fallbackImageHeaderT *header);
// The stored header: FALLBACK_STATUS_SUCCESS with *stored TRUE for an
// image's header of this format, FALSE for an erased one;
// FALLBACK_STATUS_NOT_FORMATTED when it cannot be read or holds anything
// else. The size is the caller's to check against the capacity.
fallbackStatusT FallbackHeaderRead(fallbackImageHeaderT *header, BOOL *stored);
BOOL FallbackHeaderWrite(const fallbackImageHeaderT *header);
// Sets the header's date fields from the time service; they stay as they
// are when the service cannot tell.
void FallbackHeaderDateSet(fallbackImageHeaderT *header);

// The bytes an image may hold: the area's data less the header, 0 when
// there is no more. FALSE when the flash layer cannot tell the area's size.
BOOL FallbackCapacityGet(uint32_t *capacity);

// ---------------------------------------------------------------- the open image

// One image open at a time. size: for reading the stored size, for
// writing the highest position written so far. client: the client thread
// that opened it, whose end closes it.
struct fallbackOpenImageT {
    BOOL open;
    BOOL reading;
    BOOL writing;
    uint32_t capacity;
    uint32_t size;
    uint32_t position;
    uint32_t client;
};
extern fallbackOpenImageT fallbackOpenImage_g;

// TRUE when the handle names the open image.
BOOL FallbackHandleValid(fallbackHandleT handle);
fallbackStatusT FallbackImageOpen(const char *name, uint32_t mode);
// Ends the open image: an image written gets its size, CRC and date in the
// header; an image read must match its CRC. The image is closed even when
// the status is not success.
fallbackStatusT FallbackImageClose();
// Reads up to count bytes at the position (never past the image's end).
fallbackStatusT FallbackImageRead(uint8_t *buffer, uint32_t count, uint32_t *done);
// Writes count bytes at the position, cut at the capacity (status
// FALLBACK_STATUS_NO_SPACE); *done is the bytes written.
fallbackStatusT FallbackImageWrite(const uint8_t *data, uint32_t count, uint32_t *done);
fallbackStatusT FallbackImageSeek(int32_t offset, uint32_t origin);

// ---------------------------------------------------------------- the area

fallbackStatusT FallbackAreaInfoGet(fallbackInfoT *info);
// Resizes the fallback area, emptying it: FALLBACK_STATUS_FAILURE when the
// flash layer refuses, FALLBACK_STATUS_IN_USE while an image is open.
fallbackStatusT FallbackAreaResize(uint32_t size);
// *fileSystemKept TRUE when the file-system area would keep its size;
// FALLBACK_STATUS_FAILURE when the size does not fit.
fallbackStatusT FallbackAreaResizeCheck(uint32_t size, BOOL *fileSystemKept);

// ---------------------------------------------------------------- clients

// Closes the open image without touching its header once the client that
// opened it has no channel to this thread any more.
void FallbackClientGoneCheck();

// Request handlers, registered by OnStartup.
void FallbackCapacityGetHandle(svrHandleT transaction, svrHandleT request);
void FallbackInfoGetHandle(svrHandleT transaction, svrHandleT request);
void FallbackAreaResizeHandle(svrHandleT transaction, svrHandleT request);
void FallbackAreaResizeCheckHandle(svrHandleT transaction, svrHandleT request);
void FallbackCloseHandle(svrHandleT transaction, svrHandleT request);
void FallbackOpenHandle(svrHandleT transaction, svrHandleT request);
void FallbackReadHandle(svrHandleT transaction, svrHandleT request);
void FallbackSeekHandle(svrHandleT transaction, svrHandleT request);
void FallbackTellHandle(svrHandleT transaction, svrHandleT request);
void FallbackWriteHandle(svrHandleT transaction, svrHandleT request);

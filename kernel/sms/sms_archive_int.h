// Internals of the package archive layer shared by its files.
#pragma once

#include <cstdint>

#include <unzip.h>

#include "sms_archive.h"

// How package files are reached: minizip's file functions and the size of a
// file (FALSE when it cannot be asked).
struct smsArchiveFileOpsT {
    void (*FunctionsFill)(zlib_filefunc64_def *functions);
    bool (*SizeGet)(const char *fileName, uint64_t *size);
};

// The file client's operations: "FileServer" transactions, and
// "FallbackServer" ones for "<fb>" names.
extern const smsArchiveFileOpsT smsArchiveFileClientOps_g;
// Replace the operations (nullptr: the file client's); tests use host files.
void SmsArchiveFileOpsSet(const smsArchiveFileOpsT *ops);

// Fills minizip's file functions through which every archive is read.
void SmsArchiveFileFunctionsFill(zlib_filefunc64_def *functions);
// The size of the package file; FALSE when it cannot be asked.
bool SmsArchiveFileSizeGet(const char *fileName, uint64_t *size);

// The archive status of an unzip result.
uint32_t SmsArchiveUnzipStatus(int result);
// TRUE when the handle is open in the mode.
bool SmsArchiveHandleUsable(pkgArchiveHandleT handle, uint32_t mode);
// TRUE when the two member names are equal with case ignored.
bool SmsArchiveNameEqual(const char *left, const char *right);

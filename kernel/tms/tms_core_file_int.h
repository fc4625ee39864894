// What the core-file parts share: where core files live and the archive
// writer they are written with.
#pragma once

#include "tms_exception.h"

// Core files are kept on the flash device.
inline constexpr char TMS_CORE_FILE_DEVICE[] = "flash:/";
inline constexpr uint32_t TMS_CORE_PATH_SIZE = 64;

// "flash:/" and the name.
void TmsCoreFilePathForm(const char *name, char (&path)[TMS_CORE_PATH_SIZE]);

// ---------------------------------------------------------------- archive writer

// Archive statuses: 0 success, 1 any other failure, 4 wrong mode or a
// parameter minizip refused.
enum : uint32_t {
    TMS_ARCHIVE_SUCCESS = 0,
    TMS_ARCHIVE_FAILURE = 1,
    TMS_ARCHIVE_WRONG_MODE = 4,
};

inline constexpr uint32_t TMS_ARCHIVE_HANDLE_KIND = 0x46696C01;
inline constexpr uint32_t TMS_ARCHIVE_MODE_WRITE = 8;

// An archive handle, passed by value: its kind, the zip handle and the mode
// (0 for the invalid handle).
struct tmsArchiveHandleT {
    uint32_t kind;
    void *archive;
    uint32_t mode;
};

// Creates a new archive on the file server (mode 8 only; another mode is 4).
uint32_t TmsArchiveOpen(const char *fileName, uint32_t mode, tmsArchiveHandleT *handle);
// Closes it with an optional global comment.
uint32_t TmsArchiveClose(tmsArchiveHandleT handle, const char *comment);
// Starts a member (deflated, default level).
uint32_t TmsArchiveMemberOpen(tmsArchiveHandleT handle, const char *memberName,
                              const char *comment);
// The member-write operation.
uint32_t TmsArchiveMemberWrite(tmsArchiveHandleT handle, const void *data, uint32_t count);
uint32_t TmsArchiveMemberClose(tmsArchiveHandleT handle);

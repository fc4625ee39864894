// Routing between the file server and the fallback area: a name beginning
// with "<fb>" and a handle with the fallback tag go to the fallback client,
// everything else to the file operations. Fallback statuses are reported as
// detailed file codes.
#include <limits>

#include "fallback_interface.h"
#include "file_interface_int.h"
#include "utl_string.h"

namespace {

// Detailed file code of each fallback status 0..11.
constexpr uint32_t fallbackCodes_f[FALLBACK_STATUS_COUNT] = {0, 1, 2, 4, 43, 31, 32, 33, 42, 10, 37, 38};

BOOL isFallbackHandle(fileHandleT handle)
{
    return handle.tag == FALLBACK_HANDLE_TAG;
}

fallbackHandleT fallbackHandle(fileHandleT handle)
{
    return {handle.tag, handle.number};
}

// The fallback status as the last status and in the error word.
BOOL fallbackFinish(fallbackStatusT status, uint32_t *errorWord)
{
    fileIfaceLastStatus_g = {FileIfaceFallbackStatusMap(status), 0};
    return FileIfaceFinish(errorWord);
}

// Modes the fallback area cannot serve: append, and write without create.
BOOL fallbackModeRefused(uint32_t mode)
{
    return (mode & FILE_MODE_APPEND) != 0 ||
           ((mode & FILE_MODE_WRITE) != 0 && (mode & FILE_MODE_CREATE) == 0);
}

}  // namespace

BOOL FileIfaceNameIsFallback(const char *name)
{
    return name != nullptr &&
           UtlStringEqualBounded(name, FILE_FALLBACK_PREFIX, FILE_FALLBACK_PREFIX_LENGTH);
}

const char *FileIfaceNameFallbackStrip(const char *name)
{
    return FileIfaceNameIsFallback(name) ? name + FILE_FALLBACK_PREFIX_LENGTH : name;
}

BOOL FileIfaceNameFallbackMake(const char *name, char *buffer, uint32_t size)
{
    if (name == nullptr || buffer == nullptr || size == 0)
        return TRUE;
    const BOOL prefixCut = UtlStringCopyBounded(buffer, FILE_FALLBACK_PREFIX, size - 1) != 0;
    if (prefixCut || name[0] == '\0')
        return prefixCut;
    return UtlStringAppendBounded(buffer, name, size) != 0;
}

uint32_t FileIfaceFallbackStatusMap(uint32_t fallbackStatus)
{
    return fallbackStatus < FALLBACK_STATUS_COUNT ? fallbackCodes_f[fallbackStatus]
                                                  : FILE_STATUS_FAILURE;
}

fileHandleT FileIfaceRoutedOpen(const char *name, uint32_t mode, uint32_t *errorWord)
{
    if (!FileIfaceNameIsFallback(name))
        return FileIfaceOpen(name, mode, errorWord);
    if (!FileIfaceStart(errorWord))
        return FILE_HANDLE_INVALID;
    if (fallbackModeRefused(mode)) {
        FileIfaceRefuse(FILE_STATUS_INVALID_ARGUMENTS, errorWord);
        return FILE_HANDLE_INVALID;
    }
    const uint32_t fallbackMode = ((mode & FILE_MODE_READ) != 0 ? uint32_t{FALLBACK_MODE_READ} : 0) |
                                  ((mode & FILE_MODE_WRITE) != 0 ? uint32_t{FALLBACK_MODE_WRITE} : 0);
    fallbackHandleT opened = FALLBACK_HANDLE_INVALID;
    const fallbackStatusT status =
        FallbackIfaceOpen(FALLBACK_AREA, FileIfaceNameFallbackStrip(name), fallbackMode, &opened);
    if (!fallbackFinish(status, errorWord))
        return FILE_HANDLE_INVALID;
    return {opened.tag, opened.number};
}

uint32_t FileIfaceRoutedRead(fileHandleT handle, void *buffer, uint32_t count,
                             uint32_t *errorWord)
{
    if (!isFallbackHandle(handle))
        return FileIfaceRead(handle, buffer, count, errorWord);
    if (buffer == nullptr)
        return FileIfaceRefuseNull(errorWord);
    if (!FileIfaceStart(errorWord))
        return 0;
    uint32_t done = 0;
    fallbackFinish(FallbackIfaceRead(fallbackHandle(handle), buffer, count, &done), errorWord);
    return done;
}

uint32_t FileIfaceRoutedWrite(fileHandleT handle, const void *buffer, uint32_t count,
                              uint32_t *errorWord)
{
    if (!isFallbackHandle(handle))
        return FileIfaceWrite(handle, buffer, count, errorWord);
    if (buffer == nullptr)
        return FileIfaceRefuseNull(errorWord);
    if (!FileIfaceStart(errorWord))
        return 0;
    uint32_t done = 0;
    fallbackFinish(FallbackIfaceWrite(fallbackHandle(handle), buffer, count, &done), errorWord);
    return done;
}

BOOL FileIfaceRoutedSeek(fileHandleT handle, int64_t offset, uint32_t origin,
                         uint32_t *errorWord)
{
    if (!isFallbackHandle(handle))
        return FileIfaceSeek(handle, offset, origin, errorWord);
    if (!FileIfaceStart(errorWord))
        return FALSE;
    // The fallback area takes 32-bit offsets.
    if (offset < std::numeric_limits<int32_t>::min() || offset > std::numeric_limits<int32_t>::max())
        return FileIfaceRefuse(FILE_STATUS_INVALID_ARGUMENTS, errorWord);
    return fallbackFinish(
        FallbackIfaceSeek(fallbackHandle(handle), static_cast<int32_t>(offset), origin),
        errorWord);
}

int64_t FileIfaceRoutedTell(fileHandleT handle, uint32_t *errorWord)
{
    if (!isFallbackHandle(handle))
        return FileIfaceTell(handle, errorWord);
    if (!FileIfaceStart(errorWord))
        return 0;
    uint32_t position = 0;
    fallbackFinish(FallbackIfaceTell(fallbackHandle(handle), &position), errorWord);
    return position;
}

BOOL FileIfaceRoutedClose(fileHandleT handle, uint32_t *errorWord)
{
    if (!isFallbackHandle(handle))
        return FileIfaceClose(handle, errorWord);
    if (!FileIfaceStart(errorWord))
        return FALSE;
    return fallbackFinish(FallbackIfaceClose(fallbackHandle(handle)), errorWord);
}

// The fallback area's file size, from its information record; code 31 when
// the area holds no file.
uint64_t FileIfaceRoutedSizeGet(const char *name, uint32_t *errorWord)
{
    if (!FileIfaceNameIsFallback(name))
        return FileIfaceSizeGet(name, errorWord);
    if (!FileIfaceStart(errorWord))
        return 0;
    fallbackInfoT info = {};
    if (!fallbackFinish(FallbackIfaceInfoGet(FALLBACK_AREA, &info), errorWord))
        return 0;
    if (info.present == 0) {
        FileIfaceRefuse(FILE_STATUS_NOT_FOUND, errorWord);
        return 0;
    }
    return info.size;
}

BOOL FileIfaceRoutedHandleIsInvalid(fileHandleT handle)
{
    if (isFallbackHandle(handle))
        return FallbackIfaceHandleIsInvalid(fallbackHandle(handle));
    return FileIfaceHandleIsInvalid(handle);
}

// The fallback area's one file: open, read, write, position and close, and
// what the area holds. Everything read from the area is checked against the
// area's capacity before use.
#include <algorithm>
#include <cstring>

#include "fallback_server_int.h"
#include "utl_crc.h"

const storageFlashAreaT fallbackArea_g = {"fallback.bin", FALLBACK_AREA_SIZE};
fallbackOpenFileT fallbackOpenFile_g = {};

// Days stored as 0 or 0xFF mean that no date was stored.
static constexpr uint32_t FALLBACK_DAY_UNSET = 0xFF;

BOOL FallbackHandleValid(fallbackHandleT handle)
{
    return handle.tag == FALLBACK_HANDLE_TAG && handle.number == 0 && fallbackOpenFile_g.open
               ? TRUE
               : FALSE;
}

fallbackStatusT FallbackFileOpen(const char *name, uint32_t mode)
{
    if (mode != FALLBACK_MODE_READ && mode != FALLBACK_MODE_WRITE)
        return FALLBACK_STATUS_INVALID_ARGUMENT;
    if (fallbackOpenFile_g.open)
        return FALLBACK_STATUS_IN_USE;
    fallbackImageHeaderT header{};
    BOOL stored = FALSE;
    const fallbackStatusT status = FallbackHeaderRead(&header, &stored);
    if (status != FALLBACK_STATUS_SUCCESS)
        return status;
    if (mode == FALLBACK_MODE_WRITE) {
        // A new file needs an area readied for it.
        if (stored)
            return FALLBACK_STATUS_ALREADY_EXISTS;
        FallbackHeaderFresh(name, &header);
        if (!FallbackHeaderWrite(&header))
            return FALLBACK_STATUS_WRITE_ERROR;
        fallbackOpenFile_g = {TRUE, FALSE, TRUE, 0, 0};
        return FALLBACK_STATUS_SUCCESS;
    }
    if (!stored || std::strcmp(header.name, name) != 0)
        return FALLBACK_STATUS_NOT_FOUND;
    // A size beyond the capacity: damaged, or a write that was never closed.
    if (header.size > FALLBACK_CAPACITY)
        return FALLBACK_STATUS_NOT_FORMATTED;
    fallbackOpenFile_g = {TRUE, TRUE, FALSE, header.size, 0};
    return FALLBACK_STATUS_SUCCESS;
}

// The CRC of the file's size bytes, read in chunks.
static fallbackStatusT fallbackFileCrc_f(uint32_t size, uint32_t *crc)
{
    uint8_t chunk[FALLBACK_CHUNK_SIZE];
    *crc = UTL_CRC32_INITIAL;
    for (uint32_t at = 0; at < size;) {
        const uint32_t length = std::min(size - at, FALLBACK_CHUNK_SIZE);
        if (!StorageFlashRead(&fallbackArea_g, FALLBACK_IMAGE_BASE + at, chunk, length))
            return FALLBACK_STATUS_READ_ERROR;
        UtlCrc32Update(crc, chunk, length);
        at += length;
    }
    return FALLBACK_STATUS_SUCCESS;
}

fallbackStatusT FallbackFileClose()
{
    const fallbackOpenFileT file = fallbackOpenFile_g;
    fallbackOpenFile_g.open = FALSE;
    uint32_t crc = 0;
    fallbackStatusT status = fallbackFileCrc_f(file.size, &crc);
    if (status != FALLBACK_STATUS_SUCCESS)
        return status;
    fallbackImageHeaderT header{};
    BOOL stored = FALSE;
    status = FallbackHeaderRead(&header, &stored);
    if (status != FALLBACK_STATUS_SUCCESS)
        return status;
    if (!stored)
        return FALLBACK_STATUS_NOT_FORMATTED;
    if (file.writing) {
        header.size = file.size;
        header.crc = crc;
        FallbackHeaderDateSet(&header);
        return FallbackHeaderWrite(&header) ? FALLBACK_STATUS_SUCCESS : FALLBACK_STATUS_WRITE_ERROR;
    }
    return crc == header.crc ? FALLBACK_STATUS_SUCCESS : FALLBACK_STATUS_VERIFY_FAILED;
}

fallbackStatusT FallbackFileRead(uint8_t *buffer, uint32_t count, uint32_t *done)
{
    fallbackOpenFileT &file = fallbackOpenFile_g;
    *done = 0;
    if (!file.reading)
        return FALLBACK_STATUS_INVALID_ARGUMENT;
    if (file.position >= file.size)
        return FALLBACK_STATUS_SUCCESS;
    const uint32_t length = std::min(count, file.size - file.position);
    if (!StorageFlashRead(&fallbackArea_g, FALLBACK_IMAGE_BASE + file.position, buffer, length))
        return FALLBACK_STATUS_READ_ERROR;
    file.position += length;
    *done = length;
    return FALLBACK_STATUS_SUCCESS;
}

fallbackStatusT FallbackFileWrite(const uint8_t *data, uint32_t count, uint32_t *done)
{
    fallbackOpenFileT &file = fallbackOpenFile_g;
    *done = 0;
    if (!file.writing)
        return FALLBACK_STATUS_INVALID_ARGUMENT;
    if (file.position > FALLBACK_CAPACITY)
        return FALLBACK_STATUS_NO_SPACE;
    const uint32_t length = std::min(count, FALLBACK_CAPACITY - file.position);
    fallbackStatusT status = length < count ? FALLBACK_STATUS_NO_SPACE : FALLBACK_STATUS_SUCCESS;
    if (length > 0 &&
        !StorageFlashWrite(&fallbackArea_g, FALLBACK_IMAGE_BASE + file.position, data, length))
        status = FALLBACK_STATUS_WRITE_ERROR;
    else
        *done = length;
    // The position moves past a failed write too: the file is then
    // incomplete and its CRC will not match.
    file.position += length;
    file.size = std::max(file.size, file.position);
    return status;
}

fallbackStatusT FallbackFileSeek(int32_t offset, uint32_t origin)
{
    fallbackOpenFileT &file = fallbackOpenFile_g;
    int64_t target = offset;
    switch (origin) {
    case FALLBACK_SEEK_SET:
    case FALLBACK_SEEK_SET_OTHER:
        break;
    case FALLBACK_SEEK_CURRENT:
        target += file.position;
        break;
    case FALLBACK_SEEK_END:
        target += file.size;
        break;
    default:
        return FALLBACK_STATUS_INVALID_ARGUMENT;
    }
    if (target < 0)
        return FALLBACK_STATUS_INVALID_ARGUMENT;
    if (target > FALLBACK_CAPACITY) {
        file.position = FALLBACK_CAPACITY;
        return FALLBACK_STATUS_NO_SPACE;
    }
    file.position = static_cast<uint32_t>(target);
    return FALLBACK_STATUS_SUCCESS;
}

fallbackStatusT FallbackAreaInfoGet(fallbackInfoT *info)
{
    *info = {};
    fallbackImageHeaderT header{};
    BOOL stored = FALSE;
    const fallbackStatusT status = FallbackHeaderRead(&header, &stored);
    if (status != FALLBACK_STATUS_SUCCESS || !stored)
        return status;
    if (header.size > FALLBACK_CAPACITY)
        return FALLBACK_STATUS_NOT_FORMATTED;
    info->present = 1;
    info->size = header.size;
    std::memcpy(info->name, header.name, sizeof info->name);
    if (header.day != 0 && header.day != FALLBACK_DAY_UNSET) {
        info->year = header.year;
        info->month = header.month;
        info->day = header.day;
        info->hour = header.hour;
        info->minute = header.minute;
        info->second = header.second;
    }
    return FALLBACK_STATUS_SUCCESS;
}

fallbackStatusT FallbackAreaPrepare(uint32_t size)
{
    if (size > FALLBACK_CAPACITY)
        return FALLBACK_STATUS_FAILURE;
    if (fallbackOpenFile_g.open)
        return FALLBACK_STATUS_IN_USE;
    return StorageFlashEraseFrom(&fallbackArea_g, 0) ? FALLBACK_STATUS_SUCCESS
                                                     : FALLBACK_STATUS_FAILURE;
}

fallbackStatusT FallbackAreaReady(uint32_t size, BOOL *ready)
{
    *ready = FALSE;
    if (size > FALLBACK_CAPACITY)
        return FALLBACK_STATUS_FAILURE;
    fallbackImageHeaderT header{};
    BOOL stored = FALSE;
    const fallbackStatusT status = FallbackHeaderRead(&header, &stored);
    if (status == FALLBACK_STATUS_SUCCESS)
        *ready = !stored && !fallbackOpenFile_g.open ? TRUE : FALSE;
    return status;
}

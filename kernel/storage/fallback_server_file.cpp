// The fallback area's one image: open, read, write, position and close, and
// what the area holds. Everything read from the area is checked against the
// area's capacity before use.
#include <algorithm>
#include <cstring>

#include "drflsmtd.h"
#include "fallback_server_int.h"
#include "utl_crc.h"

fallbackOpenImageT fallbackOpenImage_g = {};

// Days stored as 0 or 0xFF mean that no date was stored.
static constexpr uint32_t FALLBACK_DAY_UNSET = 0xFF;

BOOL FallbackCapacityGet(uint32_t *capacity)
{
    uint32_t usable = 0;
    if (!flashFallbackDataSizeGet(&usable))
        return FALSE;
    *capacity = usable > FALLBACK_IMAGE_BASE ? usable - FALLBACK_IMAGE_BASE : 0;
    return TRUE;
}

BOOL FallbackHandleValid(fallbackHandleT handle)
{
    return handle.tag == FALLBACK_HANDLE_TAG && handle.number == 0 && fallbackOpenImage_g.open
               ? TRUE
               : FALSE;
}

fallbackStatusT FallbackImageOpen(const char *name, uint32_t mode)
{
    if (mode != FALLBACK_MODE_READ && mode != FALLBACK_MODE_WRITE)
        return FALLBACK_STATUS_INVALID_ARGUMENT;
    if (fallbackOpenImage_g.open)
        return FALLBACK_STATUS_IN_USE;
    fallbackImageHeaderT header{};
    BOOL stored = FALSE;
    const fallbackStatusT status = FallbackHeaderRead(&header, &stored);
    if (status != FALLBACK_STATUS_SUCCESS)
        return status;
    uint32_t capacity = 0;
    if (!FallbackCapacityGet(&capacity))
        return FALLBACK_STATUS_NOT_FORMATTED;
    if (mode == FALLBACK_MODE_WRITE) {
        // A new image needs an emptied area.
        if (stored)
            return FALLBACK_STATUS_ALREADY_EXISTS;
        FallbackHeaderFresh(name, &header);
        if (!FallbackHeaderWrite(&header))
            return FALLBACK_STATUS_WRITE_ERROR;
        fallbackOpenImage_g = {TRUE, FALSE, TRUE, capacity, 0, 0, 0};
        return FALLBACK_STATUS_SUCCESS;
    }
    if (!stored || std::strcmp(header.name, name) != 0)
        return FALLBACK_STATUS_NOT_FOUND;
    // A size beyond the capacity: damaged, or a write that was never closed.
    if (header.size > capacity)
        return FALLBACK_STATUS_NOT_FORMATTED;
    fallbackOpenImage_g = {TRUE, TRUE, FALSE, capacity, header.size, 0, 0};
    return FALLBACK_STATUS_SUCCESS;
}

// The CRC of the image's size bytes, read in chunks.
static fallbackStatusT fallbackImageCrc_f(uint32_t size, uint32_t *crc)
{
    uint8_t chunk[FALLBACK_CHUNK_SIZE];
    *crc = UTL_CRC32_INITIAL;
    for (uint32_t at = 0; at < size;) {
        const uint32_t length = std::min(size - at, FALLBACK_CHUNK_SIZE);
        if (!flashFallbackRead(FALLBACK_IMAGE_BASE + at, chunk, length))
            return FALLBACK_STATUS_READ_ERROR;
        UtlCrc32Update(crc, chunk, length);
        at += length;
    }
    return FALLBACK_STATUS_SUCCESS;
}

fallbackStatusT FallbackImageClose()
{
    const fallbackOpenImageT image = fallbackOpenImage_g;
    fallbackOpenImage_g.open = FALSE;
    uint32_t crc = 0;
    fallbackStatusT status = fallbackImageCrc_f(image.size, &crc);
    if (status != FALLBACK_STATUS_SUCCESS)
        return status;
    fallbackImageHeaderT header{};
    BOOL stored = FALSE;
    status = FallbackHeaderRead(&header, &stored);
    if (status != FALLBACK_STATUS_SUCCESS)
        return status;
    if (!stored)
        return FALLBACK_STATUS_NOT_FORMATTED;
    if (image.writing) {
        header.size = image.size;
        header.crc = crc;
        FallbackHeaderDateSet(&header);
        return FallbackHeaderWrite(&header) ? FALLBACK_STATUS_SUCCESS : FALLBACK_STATUS_WRITE_ERROR;
    }
    return crc == header.crc ? FALLBACK_STATUS_SUCCESS : FALLBACK_STATUS_VERIFY_FAILED;
}

fallbackStatusT FallbackImageRead(uint8_t *buffer, uint32_t count, uint32_t *done)
{
    fallbackOpenImageT &image = fallbackOpenImage_g;
    *done = 0;
    if (!image.reading)
        return FALLBACK_STATUS_INVALID_ARGUMENT;
    if (image.position >= image.size)
        return FALLBACK_STATUS_SUCCESS;
    const uint32_t length = std::min(count, image.size - image.position);
    if (!flashFallbackRead(FALLBACK_IMAGE_BASE + image.position, buffer, length))
        return FALLBACK_STATUS_READ_ERROR;
    image.position += length;
    *done = length;
    return FALLBACK_STATUS_SUCCESS;
}

fallbackStatusT FallbackImageWrite(const uint8_t *data, uint32_t count, uint32_t *done)
{
    fallbackOpenImageT &image = fallbackOpenImage_g;
    *done = 0;
    if (!image.writing)
        return FALLBACK_STATUS_INVALID_ARGUMENT;
    if (image.position > image.capacity)
        return FALLBACK_STATUS_NO_SPACE;
    const uint32_t length = std::min(count, image.capacity - image.position);
    fallbackStatusT status = length < count ? FALLBACK_STATUS_NO_SPACE : FALLBACK_STATUS_SUCCESS;
    if (length > 0 && !flashFallbackWrite(FALLBACK_IMAGE_BASE + image.position, data, length))
        status = FALLBACK_STATUS_WRITE_ERROR;
    else
        *done = length;
    // The position moves past a failed write too: the image is then
    // incomplete and its CRC will not match.
    image.position += length;
    image.size = std::max(image.size, image.position);
    return status;
}

fallbackStatusT FallbackImageSeek(int32_t offset, uint32_t origin)
{
    fallbackOpenImageT &image = fallbackOpenImage_g;
    int64_t target = offset;
    switch (origin) {
    case FALLBACK_SEEK_SET:
    case FALLBACK_SEEK_SET_OTHER:
        break;
    case FALLBACK_SEEK_CURRENT:
        target += image.position;
        break;
    case FALLBACK_SEEK_END:
        target += image.size;
        break;
    default:
        return FALLBACK_STATUS_INVALID_ARGUMENT;
    }
    if (target < 0)
        return FALLBACK_STATUS_INVALID_ARGUMENT;
    if (target > image.capacity) {
        image.position = image.capacity;
        return FALLBACK_STATUS_NO_SPACE;
    }
    image.position = static_cast<uint32_t>(target);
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
    uint32_t capacity = 0;
    if (!FallbackCapacityGet(&capacity) || header.size > capacity)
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

fallbackStatusT FallbackAreaResize(uint32_t size)
{
    // The resize erases the area under an open image.
    if (fallbackOpenImage_g.open)
        return FALLBACK_STATUS_IN_USE;
    return flashFallbackResize(size) ? FALLBACK_STATUS_SUCCESS : FALLBACK_STATUS_FAILURE;
}

fallbackStatusT FallbackAreaResizeCheck(uint32_t size, BOOL *fileSystemKept)
{
    *fileSystemKept = FALSE;
    return flashFallbackResizeCheck(size, fileSystemKept) ? FALLBACK_STATUS_SUCCESS
                                                          : FALLBACK_STATUS_FAILURE;
}

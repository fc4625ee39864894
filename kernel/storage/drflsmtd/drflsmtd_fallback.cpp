// The fallback area: one stored image read and written as a byte array
// between the frame's header and trailer, and the resize that moves its
// boundary with the file-system area.
#include "drflsmtd_int.h"
#include "portkern.h"
#include "utl_wire.h"

static BOOL flashFallbackInBounds_f(uint32_t offset, uint32_t length)
{
    const uint64_t size = flashDriver().instance.fallbackSize;
    return static_cast<uint64_t>(offset) + FLASH_FALLBACK_FRAME < size &&
           static_cast<uint64_t>(length) + FLASH_FALLBACK_FRAME <= size &&
           static_cast<uint64_t>(offset) + length + FLASH_FALLBACK_FRAME <= size;
}

// The flash offset of a data offset.
static uint32_t flashFallbackDataOffset_f(uint32_t offset)
{
    return flashDriver().instance.fallbackStartOffset + FLASH_FALLBACK_FRAME_PART + offset;
}

BOOL flashFallbackDataSizeGet(uint32_t *size)
{
    if (flashDriver().routines == nullptr || size == nullptr)
        return FALSE;
    const uint32_t fallbackSize = flashDriver().instance.fallbackSize;
    *size = fallbackSize > FLASH_FALLBACK_FRAME ? fallbackSize - FLASH_FALLBACK_FRAME : 0;
    return *size != 0 ? TRUE : FALSE;
}

BOOL flashFallbackRead(uint32_t offset, uint8_t *destination, uint32_t length)
{
    if (flashDriver().routines == nullptr || (destination == nullptr && length != 0) ||
        !flashFallbackInBounds_f(offset, length))
        return FALSE;
    return flashOffsetRead(flashFallbackDataOffset_f(offset), destination, length);
}

BOOL flashFallbackWrite(uint32_t offset, const uint8_t *source, uint32_t length)
{
    if (flashDriver().routines == nullptr || (source == nullptr && length != 0) ||
        !flashFallbackInBounds_f(offset, length))
        return FALSE;
    return flashOffsetWriteChecked(flashFallbackDataOffset_f(offset), source, length);
}

// ---------------------------------------------------------------- resize

// The fallback size a request for newSize gets: whole blocks, at least
// one; 0 when that does not fit in the flash at all.
static uint32_t flashFallbackSizeFor_f(uint32_t newSize)
{
    const flashInstanceT &instance = flashDriver().instance;
    const uint64_t blockSize = instance.blockSize;
    const uint64_t wanted = newSize > blockSize ? newSize : blockSize;
    const uint64_t size = (wanted + blockSize - 1) / blockSize * blockSize;
    return size < instance.totalSize ? static_cast<uint32_t>(size) : 0;
}

// The file-system space beside a fallback area of size, when it leaves the
// file system at least two blocks; else 0.
static uint32_t flashFallbackSpaceFor_f(uint32_t size)
{
    const uint64_t minimum = 2ULL * flashDriver().instance.blockSize;
    const uint32_t space = size != 0 ? flashFileSystemSpace(size) : 0;
    return space >= minimum ? space : 0;
}

BOOL flashFallbackResizeCheck(uint32_t newSize, BOOL *fileSystemUnchanged)
{
    if (flashDriver().routines == nullptr)
        return FALSE;
    const uint32_t space = flashFallbackSpaceFor_f(flashFallbackSizeFor_f(newSize));
    if (space == 0)
        return FALSE;
    if (fileSystemUnchanged != nullptr)
        *fileSystemUnchanged = space == flashDriver().instance.filesystemSize ? TRUE : FALSE;
    return TRUE;
}

static BOOL flashFallbackFrameWrite_f(const flashInstanceT &instance)
{
    uint8_t header[FLASH_FALLBACK_FRAME_PART];
    uint8_t trailer[FLASH_FALLBACK_FRAME_PART];
    UtlWirePutU32(header, FLASH_FALLBACK_HEADER_MAGIC);
    UtlWirePutU32(header + 4, instance.fallbackSize);
    UtlWirePutU32(trailer, instance.fallbackSize);
    UtlWirePutU32(trailer + 4, FLASH_FALLBACK_TRAILER_MAGIC);
    const BOOL headerWritten = flashOffsetWrite(instance.fallbackStartOffset, header, sizeof header);
    const BOOL trailerWritten = flashOffsetWrite(
        instance.fallbackLimitOffset - FLASH_FALLBACK_FRAME_PART, trailer, sizeof trailer);
    return headerWritten && trailerWritten;
}

BOOL flashFallbackResize(uint32_t newSize)
{
    if (flashDriver().routines == nullptr)
        return FALSE;
    flashInstanceT &instance = flashDriver().instance;
    const uint32_t size = flashFallbackSizeFor_f(newSize);
    const uint32_t space = flashFallbackSpaceFor_f(size);
    if (space == 0)
        return FALSE;
    const BOOL fileSystemChanges = space != instance.filesystemSize;
    instance.fallbackSize = size;
    if (instance.fallbackStartOffset < instance.filesystemStartOffset) {
        // [fallback][file system]
        instance.fallbackLimitOffset = instance.fallbackStartOffset + size;
        if (fileSystemChanges) {
            instance.filesystemStartOffset = instance.filesystemLimitOffset - space;
            instance.filesystemSize = space;
        }
        PORT_ASSERT(instance.fallbackLimitOffset == instance.filesystemStartOffset);
    } else {
        // [file system][fallback]
        instance.fallbackStartOffset = instance.fallbackLimitOffset - size;
        if (fileSystemChanges) {
            instance.filesystemSize = space;
            instance.filesystemLimitOffset = instance.filesystemStartOffset + space;
        }
        PORT_ASSERT(instance.filesystemLimitOffset == instance.fallbackStartOffset);
    }
    BOOL resized = flashOffsetEraseBlocks(instance.fallbackStartOffset, instance.fallbackLimitOffset);
    if (fileSystemChanges)
        resized &=
            flashOffsetEraseBlocks(instance.filesystemStartOffset, instance.filesystemLimitOffset);
    resized &= flashFallbackFrameWrite_f(instance);
    return resized;
}

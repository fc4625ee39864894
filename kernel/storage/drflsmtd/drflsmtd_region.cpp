// The region write of the self-tests: a range of the file-system area,
// optionally erased first, written with progress on the console.
#include "drflsmtd_int.h"
#include "portkern.h"

static BOOL flashRegionWrite_f(uint32_t offset, const uint8_t *source, uint32_t length,
                               BOOL eraseFirst)
{
    flashDriverT &driver = flashDriver();
    const flashInstanceT &instance = driver.instance;
    const uint64_t end = static_cast<uint64_t>(offset) + length;
    if (end > instance.totalSize) {
        portPrint(FLASH_TEXT_REGION_TOO_BIG, instance.totalSize, portHexDigits(instance.totalSize));
        return FALSE;
    }
    const uint32_t last = length != 0 ? offset + length - 1 : offset;
    if (flashWindowIndex(offset) != flashWindowIndex(last)) {
        portPrint(FLASH_TEXT_REGION_CROSSES_WINDOW, instance.windowSize,
                  portHexDigits(instance.windowSize));
        return FALSE;
    }
    // The areas beside the file system hold the hardware database and the
    // fallback image; a self-test never writes there.
    if (offset < instance.filesystemStartOffset || end > instance.filesystemLimitOffset) {
        portPrint(FLASH_TEXT_REGION_OUTSIDE_FILE_SYSTEM, instance.filesystemStartOffset,
                  portHexDigits(instance.filesystemStartOffset), instance.filesystemLimitOffset,
                  portHexDigits(instance.filesystemLimitOffset));
        return FALSE;
    }
    if (eraseFirst) {
        const uint32_t block = offset & ~(instance.blockSize - 1);
        flashWindowSelect(flashWindowIndex(offset));
        portPrint(FLASH_TEXT_REGION_ERASING, block, portHexDigits(block));
        const BOOL erased = driver.routines->erase_block(&driver.instance, flashWindowAddress(offset));
        portPrint(FLASH_TEXT_RESULT, erased ? FLASH_TEXT_OK : FLASH_TEXT_ERASE_FAILED);
        if (!erased)
            return FALSE;
    }
    flashWindowSelect(flashWindowIndex(offset));
    portPrint(FLASH_TEXT_REGION_WRITING, length, offset, portHexDigits(offset));
    const BOOL written = driver.routines->write_bytes(&driver.instance, flashWindowAddress(offset),
                                                      source, static_cast<int32_t>(length));
    portPrint(FLASH_TEXT_RESULT, written ? FLASH_TEXT_OK : FLASH_TEXT_WRITE_FAILED);
    return written;
}

BOOL flashRegionWrite(uint32_t offset, const uint8_t *source, uint32_t length, BOOL eraseFirst)
{
    if (flashDriver().routines == nullptr || (source == nullptr && length != 0))
        return FALSE;
    const BOOL fatal = flashVerifyFailureFatalSwap(FALSE);
    const BOOL written = flashRegionWrite_f(offset, source, length, eraseFirst);
    flashVerifyFailureFatalSwap(fatal);
    return written;
}

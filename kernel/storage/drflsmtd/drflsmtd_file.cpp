// The block interface of the flash translation layer: geometry, window
// mapping, block erase and programming inside the file-system area.
#include "drflsmtd_int.h"
#include "portkern.h"

int32_t mtd_GetGeometry(void *, flashGeometryT *geometry)
{
    const flashDriverT &driver = flashDriver();
    const flashInstanceT &instance = driver.instance;
    if (driver.routines == nullptr || instance.chipCount == 0 || geometry == nullptr)
        return -1;
    geometry->blockCount = instance.blockSize != 0 ? instance.filesystemSize / instance.blockSize : 0;
    geometry->blockSize = instance.blockSize;
    geometry->windowSize = instance.windowSize;
    return instance.blockSize != 0 ? 0 : -1;
}

// The flash offset of a block's segment; FALSE outside the file-system area.
static BOOL flashFileOffsetOf_f(uint32_t block, uint32_t segment, uint32_t *offset)
{
    const flashInstanceT &instance = flashDriver().instance;
    const uint64_t at = instance.filesystemStartOffset +
                        static_cast<uint64_t>(block) * instance.blockSize +
                        static_cast<uint64_t>(segment) * instance.windowSize;
    if (at >= instance.filesystemLimitOffset)
        return FALSE;
    *offset = static_cast<uint32_t>(at);
    return TRUE;
}

uint32_t mtd_MapWindow(void *, uint32_t block, uint32_t segment)
{
    uint32_t offset = 0;
    if (flashDriver().routines == nullptr || !flashFileOffsetOf_f(block, segment, &offset))
        return 0;
    flashWindowSelect(flashWindowIndex(offset));
    return flashWindowAddress(offset);
}

int32_t mtd_EraseBlock(void *, uint32_t block)
{
    flashDriverT &driver = flashDriver();
    uint32_t offset = 0;
    if (driver.routines == nullptr || !flashFileOffsetOf_f(block, 0, &offset))
        return -1;
    flashWindowSelect(flashWindowIndex(offset));
    const BOOL erased = driver.routines->erase_block(&driver.instance, flashWindowAddress(offset));
    portWatchdogKick();
    return erased ? 0 : -1;
}

// Why a program request cannot be carried out, or null when it can.
static const char *flashProgramRefusal_f(uint32_t address, const uint8_t *source, uint32_t count)
{
    const flashDriverT &driver = flashDriver();
    const flashInstanceT &instance = driver.instance;
    if (driver.routines == nullptr)
        return FLASH_TEXT_MTD_NOT_INITIALISED;
    if (count == 0)
        return FLASH_TEXT_MTD_ZERO_LENGTH;
    if (address < instance.startAddress || address - instance.startAddress >= instance.windowSize)
        return FLASH_TEXT_MTD_START_OUTSIDE_FLASH;
    const uint32_t offset = flashWindowOffset(address);
    if (offset < instance.filesystemStartOffset)
        return FLASH_TEXT_MTD_START_OUTSIDE_AREA;
    // The run must also stay inside the window mapped last.
    if (static_cast<uint64_t>(offset) + count > instance.filesystemLimitOffset ||
        static_cast<uint64_t>(address - instance.startAddress) + count > instance.windowSize)
        return FLASH_TEXT_MTD_END_OUTSIDE_AREA;
    if (source == nullptr)
        return FLASH_TEXT_MTD_WRITE_FAILED;
    return nullptr;
}

int32_t mtd_ProgramData(void *, uint32_t address, const uint8_t *source, uint32_t count)
{
    const char *refusal = flashProgramRefusal_f(address, source, count);
    if (refusal == nullptr &&
        !flashDriver().routines->write_bytes(&flashDriver().instance, address, source,
                                             static_cast<int32_t>(count)))
        refusal = FLASH_TEXT_MTD_WRITE_FAILED;
    if (refusal == nullptr)
        return 0;
    portPrint("%s", refusal);
    return -1;
}

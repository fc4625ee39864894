// The database area: a fixed byte store for the hardware database.
#include "drflsmtd_int.h"

static BOOL flashDatabaseInBounds_f(uint32_t offset, uint32_t length)
{
    const uint64_t size = flashDriver().instance.databaseAreaSize;
    return offset < size && length <= size && static_cast<uint64_t>(offset) + length <= size;
}

BOOL flashDatabaseRead(uint32_t offset, uint8_t *destination, uint32_t length)
{
    if (flashDriver().routines == nullptr || (destination == nullptr && length != 0) ||
        !flashDatabaseInBounds_f(offset, length))
        return FALSE;
    return flashOffsetRead(flashDriver().instance.databaseStartOffset + offset, destination,
                           length);
}

BOOL flashDatabaseWrite(uint32_t offset, const uint8_t *source, uint32_t length)
{
    if (flashDriver().routines == nullptr || (source == nullptr && length != 0) ||
        !flashDatabaseInBounds_f(offset, length))
        return FALSE;
    return flashOffsetWriteChecked(flashDriver().instance.databaseStartOffset + offset, source,
                                   length);
}

BOOL flashDatabaseSizeGet(uint32_t *size)
{
    if (size == nullptr)
        return FALSE;
    *size = 0;
    if (flashDriver().routines == nullptr)
        return FALSE;
    *size = flashDriver().instance.databaseAreaSize;
    return TRUE;
}

BOOL flashDatabaseErase()
{
    if (flashDriver().routines == nullptr)
        return FALSE;
    const flashInstanceT &instance = flashDriver().instance;
    return flashOffsetEraseBlocks(instance.databaseStartOffset, instance.databaseLimitOffset);
}

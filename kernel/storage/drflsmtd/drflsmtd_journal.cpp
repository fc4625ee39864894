// The translation layer's journal: the reserved area's first blocks, which
// nothing else of the unit uses, reached by offsets from the area's start.
#include "drflsmtd_int.h"

// TRUE when [offset, offset + length) lies in the journal.
static BOOL flashJournalInBounds_f(uint32_t offset, uint32_t length)
{
    const flashInstanceT &instance = flashDriver().instance;
    const uint64_t size = instance.blockSize != 0
                              ? instance.reservedAreaSize / instance.blockSize * instance.blockSize
                              : 0;
    return flashDriver().routines != nullptr && length <= size &&
           static_cast<uint64_t>(offset) + length <= size;
}

int32_t mtd_JournalSize(void *, uint32_t *size)
{
    if (size == nullptr || !flashJournalInBounds_f(0, 0))
        return -1;
    const flashInstanceT &instance = flashDriver().instance;
    *size = instance.reservedAreaSize / instance.blockSize * instance.blockSize;
    return 0;
}

int32_t mtd_JournalErase(void *)
{
    uint32_t size = 0;
    if (mtd_JournalSize(nullptr, &size) != 0)
        return -1;
    const uint32_t start = flashDriver().instance.reservedStartOffset;
    return flashOffsetEraseBlocks(start, start + size) ? 0 : -1;
}

int32_t mtd_JournalProgram(void *, uint32_t offset, const uint8_t *source, uint32_t count)
{
    if (source == nullptr || count == 0 || !flashJournalInBounds_f(offset, count))
        return -1;
    return flashOffsetWrite(flashDriver().instance.reservedStartOffset + offset, source, count)
               ? 0
               : -1;
}

int32_t mtd_JournalRead(void *, uint32_t offset, uint8_t *destination, uint32_t count)
{
    if (destination == nullptr || !flashJournalInBounds_f(offset, count))
        return -1;
    return flashOffsetRead(flashDriver().instance.reservedStartOffset + offset, destination, count)
               ? 0
               : -1;
}

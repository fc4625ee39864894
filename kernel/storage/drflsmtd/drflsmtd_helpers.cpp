// The flash access window: flash offsets to bus addresses and back, window
// selection, the read-back check, and runs over a range of flash a window
// at a time.
#include "board_model.h"
#include "drflsmtd_int.h"
#include "portkern.h"

static BOOL flashWindowed_f()
{
    return flashDriver().config.windowSelectRegister != 0 ? TRUE : FALSE;
}

uint32_t flashWindowAddress(uint32_t offset)
{
    const flashInstanceT &instance = flashDriver().instance;
    if (!flashWindowed_f())
        return instance.startAddress + offset;
    const uint32_t inWindow = offset & ~flashDriver().config.windowIndexMask;
    PORT_ASSERT(inWindow < instance.windowSize);
    return instance.startAddress + inWindow;
}

uint32_t flashWindowIndex(uint32_t offset)
{
    if (!flashWindowed_f())
        return 0;
    const flashConfigT &config = flashDriver().config;
    return (offset & config.windowIndexMask) >> config.windowIndexShift;
}

// The widest window index the select register takes.
inline constexpr uint32_t FLASH_WINDOW_INDEX_MAX = 0xFF;

void flashWindowSelect(uint32_t index)
{
    if (!flashWindowed_f())
        return;
    PORT_ASSERT(index <= FLASH_WINDOW_INDEX_MAX);
    BoardBusWrite8(flashDriver().config.windowSelectRegister, static_cast<uint8_t>(index));
    flashDriver().instance.currentWindow = index;
}

uint32_t flashWindowBytesLeft(uint32_t offset)
{
    const flashInstanceT &instance = flashDriver().instance;
    if (!flashWindowed_f()) {
        PORT_ASSERT(offset < instance.totalSize);
        return offset < instance.totalSize ? instance.totalSize - offset : 0;
    }
    const uint32_t inWindow = offset & ~flashDriver().config.windowIndexMask;
    PORT_ASSERT(inWindow < instance.windowSize);
    return inWindow < instance.windowSize ? instance.windowSize - inWindow : 0;
}

uint32_t flashWindowOffset(uint32_t address)
{
    const flashInstanceT &instance = flashDriver().instance;
    PORT_ASSERT(address >= instance.startAddress &&
                address - instance.startAddress < instance.windowSize);
    const uint32_t offset = address - instance.startAddress;
    if (!flashWindowed_f())
        return offset;
    return offset + (instance.currentWindow << flashDriver().config.windowIndexShift);
}

BOOL flashWriteVerify(uint32_t address, const uint8_t *expected, uint32_t count)
{
    BOOL same = TRUE;
    for (uint32_t index = 0; index < count; index++) {
        const uint8_t read = BoardBusRead8(address + index);
        if (read == expected[index])
            continue;
        same = FALSE;
        const uint32_t offset = flashWindowOffset(address + index);
        portPrint(FLASH_TEXT_VERIFY_ERROR, offset, portHexDigits(offset), read, 2, expected[index],
                  2);
        if (flashDriver().verifyFailureFatal)
            portAssertFailed("FALSE", "", __FILE__, __LINE__);
    }
    return same;
}

// ---------------------------------------------------------------- windowed runs

// One piece of a run: the bus address, the bytes before it in the run and
// its length; FALSE stops the run.
using flashPieceT = BOOL (*)(uint32_t address, uint32_t done, uint32_t length, void *context);

static BOOL flashOffsetRun_f(uint32_t offset, uint32_t length, flashPieceT piece, void *context)
{
    uint32_t done = 0;
    while (done < length) {
        const uint32_t at = offset + done;
        flashWindowSelect(flashWindowIndex(at));
        uint32_t pieceLength = flashWindowBytesLeft(at);
        if (pieceLength == 0)
            return FALSE;
        if (pieceLength > length - done)
            pieceLength = length - done;
        if (!piece(flashWindowAddress(at), done, pieceLength, context))
            return FALSE;
        done += pieceLength;
    }
    return TRUE;
}

static BOOL flashPieceRead_f(uint32_t address, uint32_t done, uint32_t length, void *context)
{
    BoardBusReadBytes(address, static_cast<uint8_t *>(context) + done, length);
    return TRUE;
}

static BOOL flashPieceWrite_f(uint32_t address, uint32_t done, uint32_t length, void *context)
{
    const uint8_t *source = static_cast<const uint8_t *>(context) + done;
    return flashDriver().routines->write_bytes(&flashDriver().instance, address, source,
                                               static_cast<int32_t>(length));
}

static BOOL flashPieceCompare_f(uint32_t address, uint32_t done, uint32_t length, void *context)
{
    const uint8_t *source = static_cast<const uint8_t *>(context) + done;
    for (uint32_t index = 0; index < length; index++)
        if (BoardBusRead8(address + index) != source[index])
            return FALSE;
    return TRUE;
}

BOOL flashOffsetRead(uint32_t offset, uint8_t *destination, uint32_t length)
{
    return flashOffsetRun_f(offset, length, flashPieceRead_f, destination);
}

BOOL flashOffsetWrite(uint32_t offset, const uint8_t *source, uint32_t length)
{
    return flashOffsetRun_f(offset, length, flashPieceWrite_f, const_cast<uint8_t *>(source));
}

BOOL flashOffsetCompare(uint32_t offset, const uint8_t *source, uint32_t length)
{
    return flashOffsetRun_f(offset, length, flashPieceCompare_f, const_cast<uint8_t *>(source));
}

BOOL flashOffsetWriteChecked(uint32_t offset, const uint8_t *source, uint32_t length)
{
    return flashOffsetWrite(offset, source, length) && flashOffsetCompare(offset, source, length);
}

BOOL flashOffsetEraseBlocks(uint32_t start, uint32_t limit)
{
    flashDriverT &driver = flashDriver();
    BOOL erased = TRUE;
    for (uint32_t block = start; block < limit; block += driver.instance.blockSize) {
        flashWindowSelect(flashWindowIndex(block));
        erased &= driver.routines->erase_block(&driver.instance, flashWindowAddress(block));
        portWatchdogKick();
    }
    return erased;
}

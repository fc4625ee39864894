// The StrataFlash model: the board directory's flash file mapped shared
// into the kernel process (so each programmed byte is in the file at once),
// and one command state machine per chip.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "board_model_flash.h"
#include "board_model_int.h"
#include "board_page.h"
#include "board_page_file.h"

inline constexpr uint32_t BOARD_FLASH_CHIPS = BOARD_FLASH_SIZE / BOARD_FLASH_CHIP_SIZE;
inline constexpr uint32_t BOARD_FLASH_BLOCKS = BOARD_FLASH_SIZE / BOARD_FLASH_BLOCK_SIZE;
inline constexpr uint32_t BOARD_FLASH_BUFFER_BYTES = 32;

// Commands (the low byte of what is written).
inline constexpr uint8_t BOARD_FLASH_READ_ARRAY = 0xFF;
// What an erased byte reads.
inline constexpr uint8_t BOARD_FLASH_ERASED = 0xFF;
inline constexpr uint8_t BOARD_FLASH_READ_ID = 0x90;
inline constexpr uint8_t BOARD_FLASH_READ_STATUS = 0x70;
inline constexpr uint8_t BOARD_FLASH_PROGRAM = 0x40;
inline constexpr uint8_t BOARD_FLASH_PROGRAM_ALTERNATE = 0x10;
inline constexpr uint8_t BOARD_FLASH_WRITE_BUFFER = 0xE8;
inline constexpr uint8_t BOARD_FLASH_CONFIRM = 0xD0;
inline constexpr uint8_t BOARD_FLASH_ERASE = 0x20;
inline constexpr uint8_t BOARD_FLASH_CLEAR_STATUS = 0x50;

// Status bits.
inline constexpr uint8_t BOARD_FLASH_READY = 0x80;
inline constexpr uint8_t BOARD_FLASH_ERASE_ERROR = 0x20;
inline constexpr uint8_t BOARD_FLASH_PROGRAM_ERROR = 0x10;
inline constexpr uint8_t BOARD_FLASH_SEQUENCE_ERROR = 0x30;

enum class boardFlashModeT : uint8_t {
    ReadArray,
    ReadId,
    ReadStatus,
    ProgramData,    // 0x40 taken: the next write is the data
    BufferCount,    // 0xE8 taken: the next write is the count minus one
    BufferData,     // collecting the buffer's units
    BufferConfirm,  // buffer full: 0xD0 programs it
    EraseConfirm,   // 0x20 taken: 0xD0 erases the block
};

struct boardFlashChipT {
    boardFlashModeT mode;
    uint8_t status;  // error bits; ready is added when read
    uint32_t bufferBlock;
    uint32_t bufferUnits;  // units announced
    uint32_t bufferTaken;  // units collected
    uint32_t bufferLine;   // flash offset of the 32-byte line of the first unit
    BOOL bufferBroken;     // a unit fell outside the line or the block
    std::array<uint8_t, BOARD_FLASH_BUFFER_BYTES> bufferBytes;
    std::array<BOOL, BOARD_FLASH_BUFFER_BYTES> bufferUsed;
};

struct boardFlashT {
    std::mutex lock;
    uint8_t *bytes;  // the mapped file; null until one is attached
    BOOL onBus;
    uint32_t busWidth;
    uint32_t windowSize;  // 0 when not windowed
    uint8_t window;
    std::array<boardFlashChipT, BOARD_FLASH_CHIPS> chips;
    std::array<uint32_t, BOARD_FLASH_BLOCKS> eraseFailures;
    std::array<uint32_t, BOARD_FLASH_BLOCKS> programFailures;
    uint32_t busyReads;
};

static boardFlashT boardFlash_s;

// ---------------------------------------------------------------- helpers

// The flash offset of a bus offset; FALSE when the window does not decode it.
static BOOL boardFlashOffsetOf_f(uint32_t busOffset, uint32_t *offset)
{
    if (boardFlash_s.windowSize == 0) {
        *offset = busOffset;
        return TRUE;
    }
    if (busOffset >= boardFlash_s.windowSize)
        return FALSE;
    const uint64_t flashOffset =
        static_cast<uint64_t>(boardFlash_s.window) * boardFlash_s.windowSize + busOffset;
    if (flashOffset >= BOARD_FLASH_SIZE)
        return FALSE;
    *offset = static_cast<uint32_t>(flashOffset);
    return TRUE;
}

// Takes one injected failure of block; TRUE when the operation is to fail.
// The launcher's faults on the board-state page count as well.
static BOOL boardFlashFailureTake_f(boardPageFlashOpT operation, uint32_t block)
{
    if (BoardPageFlashFailing(BoardPageAttach(), operation, block))
        return TRUE;
    uint32_t &times = operation == boardPageFlashOpT::Erase ? boardFlash_s.eraseFailures[block]
                                                            : boardFlash_s.programFailures[block];
    if (times == 0)
        return FALSE;
    if (times != BOARD_FLASH_FAULT_ALWAYS)
        times--;
    return TRUE;
}

// ANDs width bytes of value (big-endian) into the array at offset.
static void boardFlashProgram_f(boardFlashChipT &chip, uint32_t offset, uint32_t width,
                                uint32_t value)
{
    if (boardFlashFailureTake_f(boardPageFlashOpT::Program, offset / BOARD_FLASH_BLOCK_SIZE)) {
        chip.status |= BOARD_FLASH_PROGRAM_ERROR;
        return;
    }
    for (uint32_t index = width; index > 0; index--) {
        boardFlash_s.bytes[offset + index - 1] &= static_cast<uint8_t>(value);
        value >>= 8;
    }
}

static void boardFlashBufferProgram_f(boardFlashChipT &chip)
{
    if (chip.bufferBroken) {
        chip.status |= BOARD_FLASH_SEQUENCE_ERROR;
        return;
    }
    if (boardFlashFailureTake_f(boardPageFlashOpT::Program, chip.bufferBlock)) {
        chip.status |= BOARD_FLASH_PROGRAM_ERROR;
        return;
    }
    for (uint32_t index = 0; index < BOARD_FLASH_BUFFER_BYTES; index++)
        if (chip.bufferUsed[index])
            boardFlash_s.bytes[chip.bufferLine + index] &= chip.bufferBytes[index];
}

static void boardFlashErase_f(boardFlashChipT &chip, uint32_t block)
{
    if (boardFlashFailureTake_f(boardPageFlashOpT::Erase, block)) {
        chip.status |= BOARD_FLASH_ERASE_ERROR;
        return;
    }
    memset(boardFlash_s.bytes + block * BOARD_FLASH_BLOCK_SIZE, BOARD_FLASH_ERASED,
           BOARD_FLASH_BLOCK_SIZE);
}

// ---------------------------------------------------------------- the chips

static void boardFlashBufferStart_f(boardFlashChipT &chip, uint32_t block, uint32_t count)
{
    chip.bufferBlock = block;
    chip.bufferTaken = 0;
    chip.bufferBroken = FALSE;
    chip.bufferUsed.fill(FALSE);
    // The count written is the number of units less one.
    if (count >= BOARD_FLASH_BUFFER_BYTES / boardFlash_s.busWidth) {
        chip.status |= BOARD_FLASH_SEQUENCE_ERROR;
        chip.mode = boardFlashModeT::ReadStatus;
        return;
    }
    chip.bufferUnits = count + 1;
    chip.mode = boardFlashModeT::BufferData;
}

static void boardFlashBufferTake_f(boardFlashChipT &chip, uint32_t offset, uint32_t width,
                                   uint32_t value)
{
    if (chip.bufferTaken == 0)
        chip.bufferLine = offset & ~(BOARD_FLASH_BUFFER_BYTES - 1);
    if (offset / BOARD_FLASH_BLOCK_SIZE != chip.bufferBlock || offset < chip.bufferLine ||
        offset + width > chip.bufferLine + BOARD_FLASH_BUFFER_BYTES) {
        chip.bufferBroken = TRUE;
    } else {
        for (uint32_t index = width; index > 0; index--) {
            chip.bufferBytes[offset - chip.bufferLine + index - 1] = static_cast<uint8_t>(value);
            chip.bufferUsed[offset - chip.bufferLine + index - 1] = TRUE;
            value >>= 8;
        }
    }
    if (++chip.bufferTaken == chip.bufferUnits)
        chip.mode = boardFlashModeT::BufferConfirm;
}

static void boardFlashCommand_f(boardFlashChipT &chip, uint32_t offset, uint8_t command)
{
    switch (command) {
    case BOARD_FLASH_READ_ARRAY:
        chip.mode = boardFlashModeT::ReadArray;
        break;
    case BOARD_FLASH_READ_ID:
        chip.mode = boardFlashModeT::ReadId;
        break;
    case BOARD_FLASH_READ_STATUS:
        chip.mode = boardFlashModeT::ReadStatus;
        break;
    case BOARD_FLASH_PROGRAM:
    case BOARD_FLASH_PROGRAM_ALTERNATE:
        chip.mode = boardFlashModeT::ProgramData;
        break;
    case BOARD_FLASH_WRITE_BUFFER:
        chip.bufferBlock = offset / BOARD_FLASH_BLOCK_SIZE;
        chip.mode = boardFlashModeT::BufferCount;
        break;
    case BOARD_FLASH_ERASE:
        chip.bufferBlock = offset / BOARD_FLASH_BLOCK_SIZE;
        chip.mode = boardFlashModeT::EraseConfirm;
        break;
    case BOARD_FLASH_CLEAR_STATUS:
        chip.status = 0;
        break;
    default:
        // Unknown commands leave the chip as it was.
        break;
    }
}

static void boardFlashWriteTo_f(boardFlashChipT &chip, uint32_t offset, uint32_t width,
                                uint32_t value)
{
    const uint8_t command = static_cast<uint8_t>(value);
    switch (chip.mode) {
    case boardFlashModeT::ProgramData:
        boardFlashProgram_f(chip, offset, width, value);
        chip.mode = boardFlashModeT::ReadStatus;
        return;
    case boardFlashModeT::BufferCount:
        boardFlashBufferStart_f(chip, offset / BOARD_FLASH_BLOCK_SIZE, value);
        return;
    case boardFlashModeT::BufferData:
        boardFlashBufferTake_f(chip, offset, width, value);
        return;
    case boardFlashModeT::BufferConfirm:
        if (command == BOARD_FLASH_CONFIRM)
            boardFlashBufferProgram_f(chip);
        else
            chip.status |= BOARD_FLASH_SEQUENCE_ERROR;
        chip.mode = boardFlashModeT::ReadStatus;
        return;
    case boardFlashModeT::EraseConfirm:
        if (command == BOARD_FLASH_CONFIRM)
            boardFlashErase_f(chip, chip.bufferBlock);
        else
            chip.status |= BOARD_FLASH_SEQUENCE_ERROR;
        chip.mode = boardFlashModeT::ReadStatus;
        return;
    default:
        boardFlashCommand_f(chip, offset, command);
        return;
    }
}

static uint32_t boardFlashStatusRead_f(const boardFlashChipT &chip)
{
    if (boardFlash_s.busyReads > 0) {
        boardFlash_s.busyReads--;
        return chip.status;
    }
    return chip.status | BOARD_FLASH_READY;
}

// What a read of width bytes at offset of chip answers in its mode.
static uint32_t boardFlashReadFrom_f(const boardFlashChipT &chip, uint32_t offset, uint32_t width)
{
    uint32_t unit = 0;
    switch (chip.mode) {
    case boardFlashModeT::ReadArray: {
        uint32_t value = 0;
        for (uint32_t index = 0; index < width; index++)
            value = (value << 8) | boardFlash_s.bytes[offset + index];
        return value;
    }
    case boardFlashModeT::ReadId: {
        const uint32_t register_ = (offset % BOARD_FLASH_CHIP_SIZE) & 0xFF;
        unit = register_ < 2 ? BOARD_FLASH_MANUFACTURER : register_ < 4 ? BOARD_FLASH_DEVICE : 0;
        break;
    }
    default:
        unit = boardFlashStatusRead_f(chip);
        break;
    }
    // Each 16-bit lane of a wider read carries the chip's answer.
    return width == 4 ? (unit << 16) | unit : unit;
}

// ---------------------------------------------------------------- the bus

static uint32_t boardFlashRead_f(void *, uint32_t busOffset, uint32_t width)
{
    std::lock_guard guard(boardFlash_s.lock);
    uint32_t offset = 0;
    if (boardFlash_s.bytes == nullptr || !boardFlashOffsetOf_f(busOffset, &offset))
        return 0xFFFFFFFF;
    return boardFlashReadFrom_f(boardFlash_s.chips[offset / BOARD_FLASH_CHIP_SIZE], offset,
                                width);
}

// Many one-byte reads at once: served while every byte lies in one chip in
// read-array mode, where a read has no effect but its value.
static BOOL boardFlashBytesRead_f(void *, uint32_t busOffset, uint8_t *destination,
                                  uint32_t length)
{
    std::lock_guard guard(boardFlash_s.lock);
    uint32_t offset = 0;
    uint32_t last = 0;
    if (boardFlash_s.bytes == nullptr || length == 0 ||
        !boardFlashOffsetOf_f(busOffset, &offset) ||
        !boardFlashOffsetOf_f(busOffset + (length - 1), &last) || last - offset != length - 1 ||
        offset / BOARD_FLASH_CHIP_SIZE != last / BOARD_FLASH_CHIP_SIZE ||
        boardFlash_s.chips[offset / BOARD_FLASH_CHIP_SIZE].mode != boardFlashModeT::ReadArray)
        return FALSE;
    std::memcpy(destination, boardFlash_s.bytes + offset, length);
    return TRUE;
}

static void boardFlashWrite_f(void *, uint32_t busOffset, uint32_t width, uint32_t value)
{
    std::lock_guard guard(boardFlash_s.lock);
    uint32_t offset = 0;
    if (boardFlash_s.bytes == nullptr || !boardFlashOffsetOf_f(busOffset, &offset))
        return;
    boardFlashWriteTo_f(boardFlash_s.chips[offset / BOARD_FLASH_CHIP_SIZE], offset, width, value);
}

// Many writes at once, each as boardFlashWrite_f makes it, under one hold
// of the lock.
static BOOL boardFlashUnitsWrite_f(void *, uint32_t busOffset, uint32_t width,
                                   const uint32_t *values, uint32_t count)
{
    std::lock_guard guard(boardFlash_s.lock);
    if (boardFlash_s.bytes == nullptr)
        return FALSE;
    for (uint32_t index = 0; index < count; index++) {
        uint32_t offset = 0;
        if (boardFlashOffsetOf_f(busOffset + index * width, &offset))
            boardFlashWriteTo_f(boardFlash_s.chips[offset / BOARD_FLASH_CHIP_SIZE], offset, width,
                                values[index]);
    }
    return TRUE;
}

// Reads while they match, each as boardFlashRead_f makes it (and as the bus
// masks it to its width), under one hold of the lock.
static BOOL boardFlashUnitsMatch_f(void *, uint32_t busOffset, uint32_t width, uint32_t value,
                                   uint32_t count, uint32_t *matched)
{
    std::lock_guard guard(boardFlash_s.lock);
    if (boardFlash_s.bytes == nullptr)
        return FALSE;
    const uint32_t allOnes = width == 4 ? 0xFFFFFFFFu : (1u << (width * 8)) - 1;
    *matched = 0;
    while (*matched < count) {
        uint32_t offset = 0;
        const uint32_t read =
            boardFlashOffsetOf_f(busOffset + *matched * width, &offset)
                ? boardFlashReadFrom_f(boardFlash_s.chips[offset / BOARD_FLASH_CHIP_SIZE], offset,
                                       width)
                : 0xFFFFFFFF;
        if ((read & allOnes) != value)
            break;
        ++*matched;
    }
    return TRUE;
}

// Write-buffer loads of many chunks at once. The chunks' sequences would
// find the chip between commands (its buffer command taken as a command),
// every status read ready with no busy read to give, and leave it in
// read-status mode; served so unless a program failure of the block is due
// (injected here or on the board-state page, looked at once a call), when
// the single accesses take it.
static BOOL boardFlashBuffersProgram_f(void *, uint32_t busOffset, uint32_t width,
                                       const uint8_t *source, uint32_t length,
                                       uint32_t *programmed)
{
    std::lock_guard guard(boardFlash_s.lock);
    uint32_t offset = 0;
    uint32_t last = 0;
    if (boardFlash_s.bytes == nullptr || width != boardFlash_s.busWidth || length == 0 ||
        length % width != 0 || busOffset % width != 0 ||
        !boardFlashOffsetOf_f(busOffset, &offset) ||
        !boardFlashOffsetOf_f(busOffset + (length - 1), &last) || last - offset != length - 1 ||
        offset / BOARD_FLASH_BLOCK_SIZE != last / BOARD_FLASH_BLOCK_SIZE ||
        boardFlash_s.busyReads != 0)
        return FALSE;
    boardFlashChipT &chip = boardFlash_s.chips[offset / BOARD_FLASH_CHIP_SIZE];
    const uint32_t block = offset / BOARD_FLASH_BLOCK_SIZE;
    if ((chip.mode != boardFlashModeT::ReadArray && chip.mode != boardFlashModeT::ReadId &&
         chip.mode != boardFlashModeT::ReadStatus) ||
        boardFlash_s.programFailures[block] != 0 ||
        BoardPageFlashFailing(BoardPageAttach(), boardPageFlashOpT::Program, block))
        return FALSE;
    uint8_t *target = boardFlash_s.bytes + offset;
    for (uint32_t index = 0; index < length; index++)
        target[index] &= source[index];
    chip.mode = boardFlashModeT::ReadStatus;
    *programmed = length;
    return TRUE;
}

static uint32_t boardFlashWindowRead_f(void *, uint32_t, uint32_t)
{
    std::lock_guard guard(boardFlash_s.lock);
    return boardFlash_s.window;
}

static void boardFlashWindowWrite_f(void *, uint32_t, uint32_t, uint32_t value)
{
    std::lock_guard guard(boardFlash_s.lock);
    boardFlash_s.window = static_cast<uint8_t>(value);
}

// Maps the file at path, sized to the flash; a new file is written full of
// erased bytes first, an existing one gets its disk blocks, so no store
// through the mapping can meet a full disk. Null, with errno saying why
// and a new file left empty, when that is not possible without changing a
// file that holds something else.
static uint8_t *boardFlashFileMap_f(const char *path)
{
    const int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, BOARD_FILE_MODE);
    if (fd < 0)
        return nullptr;
    struct stat status {};
    void *mapped = MAP_FAILED;
    const BOOL known = fstat(fd, &status) == 0;
    const BOOL fresh = known && status.st_size == 0;
    if (known && !fresh && static_cast<uint64_t>(status.st_size) != BOARD_FLASH_SIZE)
        errno = EINVAL;
    else if (known && (fresh ? BoardFileFill(fd, 0, BOARD_FLASH_SIZE, BOARD_FLASH_ERASED)
                             : BoardFileBlocksReserve(fd, BOARD_FLASH_SIZE)))
        mapped = mmap(nullptr, BOARD_FLASH_SIZE, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    const int reason = errno;
    if (mapped == MAP_FAILED && fresh && ftruncate(fd, 0) != 0)
        std::perror(path);
    close(fd);
    errno = reason;
    return mapped == MAP_FAILED ? nullptr : static_cast<uint8_t *>(mapped);
}

static BOOL boardFlashMap_f()
{
    const boardModelDeviceT array {"flash", BOARD_FLASH_BASE,
                                   BOARD_FLASH_BASE + BOARD_FLASH_SIZE - 1, boardFlashRead_f,
                                   boardFlashWrite_f, nullptr};
    const boardModelDeviceT window {"flash window", BOARD_FLASH_WINDOW_SELECT,
                                    BOARD_FLASH_WINDOW_SELECT, boardFlashWindowRead_f,
                                    boardFlashWindowWrite_f, nullptr};
    return BoardBusDeviceAdd(&array) && BoardBusDeviceAdd(&window) &&
           BoardBusDeviceBytesReaderSet(BOARD_FLASH_BASE, boardFlashBytesRead_f) &&
           BoardBusDeviceUnitsWriterSet(BOARD_FLASH_BASE, boardFlashUnitsWrite_f) &&
           BoardBusDeviceUnitsMatcherSet(BOARD_FLASH_BASE, boardFlashUnitsMatch_f) &&
           BoardBusDeviceBuffersProgrammerSet(BOARD_FLASH_BASE, boardFlashBuffersProgram_f);
}

static void boardFlashFaultsClear_f()
{
    boardFlash_s.eraseFailures.fill(0);
    boardFlash_s.programFailures.fill(0);
    boardFlash_s.busyReads = 0;
}

BOOL BoardModelFlashAttach(const boardModelFlashConfigT *config)
{
    if (config == nullptr || config->path == nullptr ||
        (config->busWidth != 1 && config->busWidth != 2) ||
        (config->windowSize != 0 &&
         ((config->windowSize & (config->windowSize - 1)) != 0 ||
          config->windowSize < BOARD_FLASH_BLOCK_SIZE || config->windowSize > BOARD_FLASH_SIZE))) {
        errno = EINVAL;
        return FALSE;
    }
    uint8_t *bytes = boardFlashFileMap_f(config->path);
    if (bytes == nullptr)
        return FALSE;
    std::lock_guard guard(boardFlash_s.lock);
    if (!boardFlash_s.onBus) {
        if (!boardFlashMap_f()) {
            munmap(bytes, BOARD_FLASH_SIZE);
            return FALSE;
        }
        boardFlash_s.onBus = TRUE;
    }
    if (boardFlash_s.bytes != nullptr)
        munmap(boardFlash_s.bytes, BOARD_FLASH_SIZE);
    boardFlash_s.bytes = bytes;
    boardFlash_s.busWidth = config->busWidth;
    boardFlash_s.windowSize = config->windowSize;
    boardFlash_s.window = 0;
    boardFlash_s.chips = {};
    boardFlashFaultsClear_f();
    return TRUE;
}

BOOL BoardModelFlashSync()
{
    std::lock_guard guard(boardFlash_s.lock);
    return boardFlash_s.bytes != nullptr && msync(boardFlash_s.bytes, BOARD_FLASH_SIZE, MS_SYNC) == 0
               ? TRUE
               : FALSE;
}

void BoardModelFlashEraseFailSet(uint32_t block, uint32_t times)
{
    std::lock_guard guard(boardFlash_s.lock);
    if (block < BOARD_FLASH_BLOCKS)
        boardFlash_s.eraseFailures[block] = times;
}

void BoardModelFlashProgramFailSet(uint32_t block, uint32_t times)
{
    std::lock_guard guard(boardFlash_s.lock);
    if (block < BOARD_FLASH_BLOCKS)
        boardFlash_s.programFailures[block] = times;
}

void BoardModelFlashBusySet(uint32_t reads)
{
    std::lock_guard guard(boardFlash_s.lock);
    boardFlash_s.busyReads = reads;
}

void BoardModelFlashFaultsClear()
{
    std::lock_guard guard(boardFlash_s.lock);
    boardFlashFaultsClear_f();
}

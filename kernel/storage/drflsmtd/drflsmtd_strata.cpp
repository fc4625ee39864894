// The StrataFlash command sequences both bus widths share: identification,
// block erase, buffer and word programming, and the wait for ready.
#include "board_model.h"
#include "drflsmtd_int.h"
#include "portkern.h"

// Commands.
inline constexpr uint32_t FLASH_CMD_READ_ARRAY = 0xFF;
inline constexpr uint32_t FLASH_CMD_READ_ID = 0x90;
inline constexpr uint32_t FLASH_CMD_PROGRAM_WORD = 0x40;
inline constexpr uint32_t FLASH_CMD_WRITE_BUFFER = 0xE8;
inline constexpr uint32_t FLASH_CMD_CONFIRM = 0xD0;
inline constexpr uint32_t FLASH_CMD_ERASE = 0x20;
inline constexpr uint32_t FLASH_CMD_CLEAR_STATUS = 0x50;

// Status bits.
inline constexpr uint32_t FLASH_STATUS_READY = 0x80;
inline constexpr uint32_t FLASH_STATUS_ERRORS = 0x30;

// Where the identifier codes are read.
inline constexpr uint32_t FLASH_ID_DEVICE_OFFSET = 2;

// The waits: delay per pass (µs) and limit (clock ticks).
struct flashWaitT {
    uint32_t delayUs;
    uint32_t limitTicks;
    BOOL rewriteBufferCommand;  // write 0xE8 on every pass instead of a delay
};
inline constexpr flashWaitT FLASH_WAIT_WORD_PROGRAM {50, 5, FALSE};
inline constexpr flashWaitT FLASH_WAIT_BUFFER_AVAILABLE {0, 5, TRUE};
inline constexpr flashWaitT FLASH_WAIT_BUFFER_PROGRAM {50, 5, FALSE};
inline constexpr flashWaitT FLASH_WAIT_ERASE {10000, 10000, FALSE};

struct flashChipTypeT {
    uint32_t manufacturer;
    uint32_t device;
    uint32_t blocks;
    uint32_t blockSize;
};

inline constexpr uint32_t FLASH_KB = 1024;
inline constexpr flashChipTypeT FLASH_CHIP_TABLE[] = {
    {0x89, 0x16, 32, 128 * FLASH_KB},  {0x89, 0x17, 64, 128 * FLASH_KB},
    {0x89, 0x18, 128, 128 * FLASH_KB}, {0x89, 0x1D, 256, 128 * FLASH_KB},
    {0x2C, 0x1D, 256, 128 * FLASH_KB},
};

static uint32_t flashBus8Read_f(uint32_t address)
{
    return BoardBusRead8(address);
}

static void flashBus8Write_f(uint32_t address, uint32_t value)
{
    BoardBusWrite8(address, static_cast<uint8_t>(value));
}

static uint32_t flashBus16Read_f(uint32_t address)
{
    return BoardBusRead16(address);
}

static void flashBus16Write_f(uint32_t address, uint32_t value)
{
    BoardBusWrite16(address, static_cast<uint16_t>(value));
}

static void flashBus8WriteUnits_f(uint32_t address, const uint32_t *values, uint32_t count)
{
    BoardBusWriteUnits(address, 1, values, count);
}

static void flashBus16WriteUnits_f(uint32_t address, const uint32_t *values, uint32_t count)
{
    BoardBusWriteUnits(address, 2, values, count);
}

static uint32_t flashBus8MatchUnits_f(uint32_t address, uint32_t value, uint32_t count)
{
    return BoardBusMatchUnits(address, 1, value, count);
}

static uint32_t flashBus16MatchUnits_f(uint32_t address, uint32_t value, uint32_t count)
{
    return BoardBusMatchUnits(address, 2, value, count);
}

static uint32_t flashBus8ProgramBuffers_f(uint32_t address, const uint8_t *source, uint32_t length)
{
    return BoardBusProgramBuffers(address, 1, source, length);
}

static uint32_t flashBus16ProgramBuffers_f(uint32_t address, const uint8_t *source, uint32_t length)
{
    return BoardBusProgramBuffers(address, 2, source, length);
}

const flashBusT flashBus8 {1, flashBus8Read_f, flashBus8Write_f, flashBus8WriteUnits_f,
                           flashBus8MatchUnits_f, flashBus8ProgramBuffers_f};
const flashBusT flashBus16 {2, flashBus16Read_f, flashBus16Write_f, flashBus16WriteUnits_f,
                            flashBus16MatchUnits_f, flashBus16ProgramBuffers_f};

static const flashBusT &flashBusOf_f(const flashInstanceT *instance)
{
    return instance->configPt->flashType == FLASH_TYPE_STRATA8 ? flashBus8 : flashBus16;
}

BOOL flashChipNothing(flashInstanceT *)
{
    return TRUE;
}

uint32_t flashBlockAddress(const flashInstanceT *instance, uint32_t address)
{
    return address & ~(instance->blockSize - 1);
}

void flashChipReadArray(const flashBusT &bus, uint32_t blockAddress)
{
    bus.write(blockAddress, FLASH_CMD_READ_ARRAY);
    bus.write(blockAddress, FLASH_CMD_READ_ARRAY);
}

void flashChipBlockFollow(const flashBusT &bus, const flashInstanceT *instance, uint32_t address,
                          uint32_t *blockAddress)
{
    if (flashBlockAddress(instance, address) == *blockAddress)
        return;
    flashChipReadArray(bus, *blockAddress);
    *blockAddress = flashBlockAddress(instance, address);
}

// Polls the status at address until ready; a clock that reads below the
// start (it wrapped or was reset) restarts the timeout. *status gets the
// last status read. FALSE on a timeout. A chip that is ready at the first
// look costs no delay.
static BOOL flashChipWait_f(const flashBusT &bus, uint32_t address, const flashWaitT &wait,
                            uint32_t *status)
{
    uint32_t start = portElapsedMs();
    for (bool first = true;; first = false) {
        if (wait.rewriteBufferCommand)
            bus.write(address, FLASH_CMD_WRITE_BUFFER);
        else if (!first)
            portDelayUs(wait.delayUs);
        const uint32_t now = portElapsedMs();
        if (now < start)
            start = now;
        *status = bus.read(address);
        if ((*status & FLASH_STATUS_READY) != 0)
            return TRUE;
        if (now - start > wait.limitTicks)
            return FALSE;
    }
}

BOOL flashChipIdentify(flashInstanceT *instance)
{
    const flashBusT &bus = flashBusOf_f(instance);
    const uint32_t address = instance->startAddress;
    flashChipReadArray(bus, address);
    bus.write(address, FLASH_CMD_READ_ID);
    const uint32_t manufacturer = bus.read(address);
    const uint32_t device = bus.read(address + FLASH_ID_DEVICE_OFFSET);
    flashChipReadArray(bus, address);
    for (const flashChipTypeT &type : FLASH_CHIP_TABLE) {
        if (type.manufacturer != manufacturer || type.device != device)
            continue;
        instance->blockSize = type.blockSize;
        instance->chipSize = type.blocks * type.blockSize;
        instance->chipCount = instance->totalSize / instance->chipSize;
        PORT_ASSERT(instance->chipSize * instance->chipCount == instance->totalSize);
        return TRUE;
    }
    PORT_ASSERT(!"flash chip in the table");
    return FALSE;
}

static BOOL flashChipBlank_f(const flashBusT &bus, const flashInstanceT *instance,
                             uint32_t blockAddress)
{
    const uint32_t erased = bus.unitBytes == 2 ? 0xFFFF : 0xFF;
    // The units are read in order up to the first that is not erased, as
    // single reads would read them.
    const uint32_t units = instance->blockSize / bus.unitBytes;
    return bus.matchUnits(blockAddress, erased, units) == units ? TRUE : FALSE;
}

BOOL flashChipErase(flashInstanceT *instance, uint32_t address)
{
    const flashBusT &bus = flashBusOf_f(instance);
    const uint32_t block = flashBlockAddress(instance, address);
    if (flashChipBlank_f(bus, instance, block))
        return TRUE;
    uint32_t status = 0;
    bus.write(block, FLASH_CMD_ERASE);
    bus.write(block, FLASH_CMD_CONFIRM);
    BOOL erased = flashChipWait_f(bus, block, FLASH_WAIT_ERASE, &status) &&
                  (status & FLASH_STATUS_ERRORS) == 0;
    if (!erased) {
        bus.write(block, FLASH_CMD_CLEAR_STATUS);
        bus.write(block, FLASH_CMD_ERASE);
        bus.write(block, FLASH_CMD_CONFIRM);
        erased = flashChipWait_f(bus, block, FLASH_WAIT_ERASE, &status) &&
                 (status & FLASH_STATUS_ERRORS) == 0;
    }
    flashChipReadArray(bus, block);
    return erased;
}

BOOL flashChipBufferProgram(const flashBusT &bus, uint32_t blockAddress, uint32_t address,
                            const uint8_t *source, uint32_t units)
{
    PORT_ASSERT(units != 0);
    uint32_t status = 0;
    // A buffer that never became available still gets the sequence, so the
    // chip is left in a known state; the chunk counts as failed.
    BOOL programmed = flashChipWait_f(bus, blockAddress, FLASH_WAIT_BUFFER_AVAILABLE, &status);
    bus.write(blockAddress, units - 1);
    // The buffer's units go out in one run of writes, in order.
    uint32_t values[FLASH_BUFFER_BYTES];
    PORT_ASSERT(units <= FLASH_BUFFER_BYTES);
    for (uint32_t unit = 0; unit < units; unit++) {
        uint32_t value = 0;
        for (uint32_t byte = 0; byte < bus.unitBytes; byte++)
            value = (value << 8) | source[unit * bus.unitBytes + byte];
        values[unit] = value;
    }
    bus.writeUnits(address, values, units);
    bus.write(blockAddress, FLASH_CMD_CONFIRM);
    if (!flashChipWait_f(bus, blockAddress, FLASH_WAIT_BUFFER_PROGRAM, &status))
        programmed = FALSE;
    return programmed;
}

BOOL flashChipBufferRun(const flashBusT &bus, const flashInstanceT *instance, flashRunT *run)
{
    BOOL programmed = TRUE;
    while (run->remaining >= bus.unitBytes) {
        flashChipBlockFollow(bus, instance, run->at, &run->block);
        // The chunks up to the block's end in one go where the bus takes
        // them so; the sequences one by one from the first it did not.
        uint32_t inBlock = run->block + instance->blockSize - run->at;
        if (inBlock > run->remaining)
            inBlock = run->remaining - run->remaining % bus.unitBytes;
        const uint32_t taken = bus.programBuffers(run->at, run->from, inBlock);
        run->at += taken, run->from += taken, run->remaining -= taken;
        if (taken == inBlock)
            continue;
        uint32_t units = (FLASH_BUFFER_BYTES - run->at % FLASH_BUFFER_BYTES) / bus.unitBytes;
        if (units > run->remaining / bus.unitBytes)
            units = run->remaining / bus.unitBytes;
        programmed &= flashChipBufferProgram(bus, run->block, run->at, run->from, units);
        const uint32_t bytes = units * bus.unitBytes;
        run->at += bytes, run->from += bytes, run->remaining -= bytes;
    }
    return programmed;
}

BOOL flashChipWordProgram(const flashBusT &bus, uint32_t address, uint16_t word)
{
    uint32_t status = 0;
    bus.write(address, FLASH_CMD_PROGRAM_WORD);
    bus.write(address, word);
    return flashChipWait_f(bus, address, FLASH_WAIT_WORD_PROGRAM, &status);
}

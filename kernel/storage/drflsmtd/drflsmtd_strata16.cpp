// StrataFlash on a 16-bit bus: commands and data are 16-bit units; an odd
// first or last byte is merged with its flash neighbour and programmed as
// one word.
#include "board_model.h"
#include "drflsmtd_int.h"

// A flash byte merged into a programmed word, checked after the write.
struct flashNeighbourT {
    uint32_t address;
    uint8_t value;
};

static BOOL flashStrata16Write_f(flashInstanceT *instance, uint32_t address,
                                 const uint8_t *source, int32_t count)
{
    if (count <= 0)
        return TRUE;
    flashRunT run {address, source, static_cast<uint32_t>(count),
                   flashBlockAddress(instance, address)};
    // The neighbours of an odd start and an odd end are read now, while
    // the chips still answer with the array: after a program they answer
    // with their status until the next read-array command.
    const uint32_t end = address + static_cast<uint32_t>(count);
    const flashNeighbourT first {address - 1, (address & 1) != 0 ? BoardBusRead8(address - 1)
                                                                 : uint8_t {0}};
    const flashNeighbourT last {end, (end & 1) != 0 ? BoardBusRead8(end) : uint8_t {0}};
    BOOL written = TRUE;
    if ((address & 1) != 0) {
        written &= flashChipWordProgram(flashBus16, first.address,
                                        static_cast<uint16_t>(first.value << 8 | run.from[0]));
        run.at++, run.from++, run.remaining--;
    }
    written &= flashChipBufferRun(flashBus16, instance, &run);
    if (run.remaining == 1) {
        flashChipBlockFollow(flashBus16, instance, run.at, &run.block);
        written &= flashChipWordProgram(flashBus16, run.at,
                                        static_cast<uint16_t>(run.from[0] << 8 | last.value));
    }
    flashChipReadArray(flashBus16, run.block);
    if (flashDriver().verifyWrites) {
        written &= flashWriteVerify(address, source, static_cast<uint32_t>(count));
        if ((address & 1) != 0)
            written &= flashWriteVerify(first.address, &first.value, 1);
        if ((end & 1) != 0)
            written &= flashWriteVerify(last.address, &last.value, 1);
    }
    return written;
}

const flashRoutineTableT flashStrata16Routines {
    flashChipNothing, flashChipNothing, flashChipIdentify, flashChipErase, flashStrata16Write_f,
};

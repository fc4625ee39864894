// StrataFlash on an 8-bit bus: commands and data are bytes, so any byte
// run goes through the write buffer.
#include "drflsmtd_int.h"

static BOOL flashStrata8Write_f(flashInstanceT *instance, uint32_t address,
                                const uint8_t *source, int32_t count)
{
    if (count <= 0)
        return TRUE;
    flashRunT run {address, source, static_cast<uint32_t>(count),
                   flashBlockAddress(instance, address)};
    BOOL written = flashChipBufferRun(flashBus8, instance, &run);
    flashChipReadArray(flashBus8, run.block);
    if (flashDriver().verifyWrites)
        written &= flashWriteVerify(address, source, static_cast<uint32_t>(count));
    return written;
}

const flashRoutineTableT flashStrata8Routines {
    flashChipNothing, flashChipNothing, flashChipIdentify, flashChipErase, flashStrata8Write_f,
};

// RAM as the bus sees it. The board's memory is the host's own, so only
// the cache-flush sweeps read it through the bus: reads give 0 and writes
// are dropped, and both show in the trace like any access.
#include "board_model_int.h"

static uint32_t boardRamRead_f(void *, uint32_t, uint32_t)
{
    return 0;
}

static void boardRamWrite_f(void *, uint32_t, uint32_t, uint32_t) {}

void BoardModelCacheLineFlush(uint32_t address)
{
    boardModelTraceRecord(address, 0, 0, TRUE);
}

BOOL boardModelRamMap()
{
    const boardModelDeviceT device {"ram", BOARD_RAM_FIRST, BOARD_RAM_LAST, boardRamRead_f,
                                    boardRamWrite_f, nullptr};
    return BoardBusDeviceAdd(&device);
}

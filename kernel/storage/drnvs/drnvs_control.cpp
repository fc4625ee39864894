// Device control of the "nvs" drive: the warm start that decides whether
// the NVS needs formatting, the format, and the geometry.
#include <cstring>

#include "board_model.h"
#include "drnvs_int.h"

// Whether the stored header equals the one the configuration gives.
static BOOL drnvsHeaderMatches_f()
{
    const drnvsStateT &state = drnvsState();
    for (uint32_t index = 0; index < NVS_HEADER_SIZE; index++)
        if (BoardBusRead8(state.baseAddress + index) != state.expectedHeader[index])
            return FALSE;
    return TRUE;
}

// The header goes first to zeros and is written again only after the last
// sector, so a format cut short anywhere leaves a header that does not
// match and is redone at the next start, also on an NVS that was valid.
static void drnvsFormat_f()
{
    const drnvsStateT &state = drnvsState();
    for (uint32_t index = 0; index < NVS_HEADER_SIZE; index++)
        BoardBusWrite8(state.baseAddress + index, 0);
    static const std::array<uint8_t, NVS_SECTOR_DATA_SIZE> zeros {};
    for (uint32_t sector = 0; sector < state.sectorCount; sector++)
        drnvsSectorWrite(sector, zeros.data());
    for (uint32_t index = 0; index < NVS_HEADER_SIZE; index++)
        BoardBusWrite8(state.baseAddress + index, state.expectedHeader[index]);
}

// A damaged sector does not make the NVS one to format: it fails its own
// reads, and formatting would throw away every other file with it. Only a
// header that does not describe this NVS does.
static void drnvsWarmStart_f(uint32_t *flags)
{
    *flags |= NVS_DRIVE_VALID;
    if (!drnvsHeaderMatches_f())
        *flags |= NVS_DRIVE_NEEDS_FORMAT;
}

static int32_t drnvsGeometryFill_f(void *argument)
{
    if (argument == nullptr)
        return -1;
    const drnvsStateT &state = drnvsState();
    std::memset(argument, 0, NVS_GEOMETRY_RECORD_SIZE);
    auto *words = static_cast<uint32_t *>(argument);
    words[0] = state.heads;
    words[1] = state.cylinders;
    words[2] = NVS_SECTORS_PER_TRACK;
    return 0;
}

int32_t nvsDeviceControl(int32_t driveNumber, int32_t code, void *argument)
{
    const drnvsStateT &state = drnvsState();
    if (!state.initialised || state.driveFlagsFind == nullptr)
        return -1;
    uint32_t *flags = state.driveFlagsFind(driveNumber);
    if (flags == nullptr)
        return -1;
    switch (code) {
    case NVS_CONTROL_WARM_START:
        drnvsWarmStart_f(flags);
        return 0;
    case NVS_CONTROL_FORMAT:
        drnvsFormat_f();
        return 0;
    case NVS_CONTROL_GEOMETRY:
        return drnvsGeometryFill_f(argument);
    default:
        return 0;
    }
}

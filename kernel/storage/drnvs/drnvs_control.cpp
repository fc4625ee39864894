// Device control of the "nvs" drive: the warm start that decides whether
// the NVS needs formatting (and mends a damaged header), the format, and
// the geometry.
#include <cstring>

#include "board_model.h"
#include "drnvs_int.h"
#include "portkern.h"
#include "utl_format.h"

// Room for one of the warm start's console lines with its numbers.
static constexpr uint32_t NVS_TEXT_SIZE = 160;

// How many of the 40 stored header bytes differ from the expected header.
static uint32_t drnvsHeaderDifferences_f()
{
    const drnvsStateT &state = drnvsState();
    uint32_t differing = 0;
    for (uint32_t index = 0; index < NVS_HEADER_SIZE; index++)
        if (BoardBusRead8(state.baseAddress + index) != state.expectedHeader[index])
            ++differing;
    return differing;
}

// A header of all zeros or all ones: an NVS never formatted, or a format
// cut short after it took the header away.
static BOOL drnvsHeaderBlank_f()
{
    const uint8_t first = BoardBusRead8(drnvsState().baseAddress);
    if (first != 0x00 && first != 0xFF)
        return FALSE;
    for (uint32_t index = 1; index < NVS_HEADER_SIZE; index++)
        if (BoardBusRead8(drnvsState().baseAddress + index) != first)
            return FALSE;
    return TRUE;
}

static void drnvsHeaderWrite_f()
{
    const drnvsStateT &state = drnvsState();
    for (uint32_t index = 0; index < NVS_HEADER_SIZE; index++)
        BoardBusWrite8(state.baseAddress + index, state.expectedHeader[index]);
}

// The header goes first to zeros and is written again only after the last
// sector, so a format cut short anywhere leaves a blank header and is
// redone at the next start. FALSE when the header does not read back (no
// memory answers on the bus).
static BOOL drnvsFormat_f()
{
    const drnvsStateT &state = drnvsState();
    for (uint32_t index = 0; index < NVS_HEADER_SIZE; index++)
        BoardBusWrite8(state.baseAddress + index, 0);
    static const std::array<uint8_t, NVS_SECTOR_DATA_SIZE> zeros {};
    for (uint32_t sector = 0; sector < state.sectorCount; sector++)
        drnvsSectorWrite(sector, zeros.data());
    drnvsHeaderWrite_f();
    return drnvsHeaderDifferences_f() == 0 ? TRUE : FALSE;
}

static void drnvsConsoleLine_f(const char *format, uint32_t first, uint32_t second,
                               uint32_t third = 0)
{
    char text[NVS_TEXT_SIZE];
    UtlStringPrintf(text, sizeof text, format, first, second, third);
    portConsolePuts(text);
}

// Every sector is checked once, so a damaged one is said at the start
// rather than found by the first read of it; each still fails only its own
// reads and the others are kept. With the check option each damaged sector
// gets its own line too.
static void drnvsSectorsCheck_f()
{
    const drnvsStateT &state = drnvsState();
    std::array<uint8_t, NVS_SECTOR_DATA_SIZE> scratch {};
    uint32_t damaged = 0;
    uint32_t first = 0;
    for (uint32_t sector = 0; sector < state.sectorCount; sector++) {
        const BOOL intact = state.checkOption ? drnvsSectorRead(sector, scratch.data())
                                              : drnvsSectorIntact(sector);
        if (intact)
            continue;
        if (damaged++ == 0)
            first = sector;
    }
    if (damaged != 0)
        drnvsConsoleLine_f(NVS_SECTORS_DAMAGED_TEXT, damaged, state.sectorCount, first);
}

// The geometry is the board's, so a header that does not describe it is
// rebuilt rather than taken as a reason to format: the sectors behind it
// keep the volume, and the FAT layer judges that volume at its mount. The
// NVS is formatted only when it was never formatted (a blank header) or
// when its sector 0, the volume's boot sector, fails its checksum, for
// then no volume can be read from it. A damaged sector elsewhere is said
// and fails only its own reads.
static void drnvsWarmStart_f(uint32_t *flags)
{
    *flags |= NVS_DRIVE_VALID;
    if (drnvsHeaderBlank_f()) {
        *flags |= NVS_DRIVE_NEEDS_FORMAT;
        return;
    }
    std::array<uint8_t, NVS_SECTOR_DATA_SIZE> boot {};
    if (!drnvsSectorRead(0, boot.data())) {
        portConsolePuts(NVS_BOOT_SECTOR_LOST_TEXT);
        *flags |= NVS_DRIVE_NEEDS_FORMAT;
        return;
    }
    const uint32_t differing = drnvsHeaderDifferences_f();
    if (differing != 0) {
        drnvsHeaderWrite_f();
        drnvsConsoleLine_f(NVS_HEADER_REBUILT_TEXT, differing, NVS_HEADER_SIZE);
    }
    drnvsSectorsCheck_f();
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
        return drnvsFormat_f() ? 0 : -1;
    case NVS_CONTROL_GEOMETRY:
        return drnvsGeometryFill_f(argument);
    default:
        return 0;
    }
}

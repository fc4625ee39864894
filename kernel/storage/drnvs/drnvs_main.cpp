// The driver's start: checking the configuration, the geometry it gives,
// and the header that records it.
#include "drnvs_int.h"
#include "utl_wire.h"

drnvsStateT &drnvsState()
{
    static drnvsStateT state {};
    return state;
}

// The geometry of total bytes of NVS: as many heads of at most 1023
// cylinders as the sector records need, one sector per track.
static void drnvsGeometrySet_f(drnvsStateT &state)
{
    const uint32_t recordBytes = state.config.nvsTotalSize - NVS_HEADER_SIZE;
    state.heads = (recordBytes + NVS_HEAD_CAPACITY - 1) / NVS_HEAD_CAPACITY;
    state.cylinders = recordBytes / (state.heads * NVS_SECTOR_RECORD_SIZE);
    state.sectorCount = state.heads * state.cylinders;
}

static void drnvsHeaderCompose_f(drnvsStateT &state)
{
    const std::array<uint32_t, NVS_HEADER_WORDS> words {
        NVS_SIGNATURE,         NVS_HEADER_VERSION,   state.config.nvsTotalSize,
        NVS_HEADER_SIZE,       NVS_SECTOR_RECORD_SIZE, NVS_SECTOR_DATA_SIZE,
        state.sectorCount,     state.heads,          state.cylinders,
        NVS_SECTORS_PER_TRACK};
    for (uint32_t index = 0; index < NVS_HEADER_WORDS; index++)
        UtlWirePutU32(&state.expectedHeader[index * 4], words[index]);
}

// A record the driver can work with: the fields it checks, at least one
// sector record behind the header, and memory that does not run past the
// end of the bus.
static BOOL drnvsConfigValid_f(const nvsConfig *config)
{
    if (config == nullptr || config->configSize < NVS_CONFIG_SIZE ||
        config->configVersion != NVS_CONFIG_VERSION || config->nvsEnabled != NVS_ENABLED)
        return FALSE;
    if (config->nvsTotalSize < NVS_HEADER_SIZE + NVS_SECTOR_RECORD_SIZE)
        return FALSE;
    return config->nvsBaseAddress <= UINT32_MAX - (config->nvsTotalSize - 1) ? TRUE : FALSE;
}

BOOL nvsConfigDecode(const uint8_t *bytes, uint32_t length, nvsConfig *config)
{
    if (bytes == nullptr || config == nullptr || length < NVS_CONFIG_SIZE)
        return FALSE;
    *config = {UtlWireGetU32(bytes), UtlWireGetU32(bytes + 4), UtlWireGetU32(bytes + 8),
               UtlWireGetU32(bytes + 12), UtlWireGetU32(bytes + 16)};
    return TRUE;
}

int32_t nvsInitialise(const nvsConfig *config, BOOL checkOption)
{
    drnvsStateT &state = drnvsState();
    state.initialised = FALSE;
    if (!drnvsConfigValid_f(config))
        return 1;
    state.config = *config;
    state.baseAddress = config->nvsBaseAddress;
    state.sectorZeroAddress = config->nvsBaseAddress + NVS_HEADER_SIZE;
    state.checkOption = checkOption ? TRUE : FALSE;
    drnvsGeometrySet_f(state);
    drnvsHeaderCompose_f(state);
    state.initialised = TRUE;
    return 0;
}

void nvsDriveFlagsFindSet(nvsDriveFlagsFindT find)
{
    drnvsState().driveFlagsFind = find;
}

BOOL nvsMemoryGet(uint32_t *baseAddress, uint32_t *totalSize)
{
    const drnvsStateT &state = drnvsState();
    if (!state.initialised || baseAddress == nullptr || totalSize == nullptr)
        return FALSE;
    *baseAddress = state.baseAddress;
    *totalSize = state.config.nvsTotalSize;
    return TRUE;
}

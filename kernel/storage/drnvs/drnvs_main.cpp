// The driver's start: checking the configuration, the geometry it gives,
// and the header that records it.
#include "drnvs_int.h"
#include "utl_wire.h"

drnvsStateT &drnvsState()
{
    static drnvsStateT state {};
    return state;
}

// The geometry of the configured size and the header that records it.
static void drnvsLayoutSet_f(drnvsStateT &state)
{
    const nvsGeometryT geometry = nvsGeometryOf(state.config.nvsTotalSize);
    state.heads = geometry.heads;
    state.cylinders = geometry.cylinders;
    state.sectorCount = geometry.sectorCount;
    state.expectedHeader = nvsHeaderOf(state.config.nvsTotalSize);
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
    drnvsLayoutSet_f(state);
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

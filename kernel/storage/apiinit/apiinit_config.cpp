// The start-up configuration: its checks, the port table and options it
// installs, and the drivers it initialises.
#include <cstddef>

#include "apiinit.h"
#include "drflsmtd.h"
#include "drnvs.h"
#include "drsd.h"

namespace {

// A sub-block at an offset of the block: null when it does not lie wholly
// inside the block's size or is misaligned.
template <typename blockT>
const blockT *SubBlock(const fsStartupConfig *config, uint32_t offset)
{
    if (offset < sizeof(fsStartupConfig) || offset % alignof(blockT) != 0 ||
        static_cast<uint64_t>(offset) + sizeof(blockT) > config->size)
        return nullptr;
    return reinterpret_cast<const blockT *>(reinterpret_cast<const uint8_t *>(config) + offset);
}

struct fsSubBlocksT {
    const fsPortTableT *port;
    const fsDriverBlockT *drivers;
    const fsOptionsBlockT *options;
};

BOOL SubBlocksFind(const fsStartupConfig *config, fsSubBlocksT *blocks)
{
    if (config == nullptr || config->version != FS_STARTUP_VERSION ||
        config->subBlockCount < FS_STARTUP_SUB_BLOCKS_MIN)
        return FALSE;
    blocks->options = SubBlock<fsOptionsBlockT>(config, config->optionsOffset);
    if (blocks->options == nullptr || blocks->options->size < FS_OPTIONS_BLOCK_BYTES)
        return FALSE;
    blocks->port = SubBlock<fsPortTableT>(config, config->portOffset);
    blocks->drivers = SubBlock<fsDriverBlockT>(config, config->driverOffset);
    return blocks->port != nullptr && blocks->port->size >= FS_PORT_TABLE_BYTES &&
                   blocks->drivers != nullptr && blocks->drivers->size >= FS_DRIVER_BLOCK_BYTES
               ? TRUE
               : FALSE;
}

// A blank flash has neither a fallback frame nor a FAT volume, so the
// driver leaves its file-system area empty. It gets the one-block fallback
// area a new board is provisioned with (the smallest resize), which hands
// the rest of the flash to the file system.
BOOL FlashAreasProvision()
{
    flashGeometryT geometry{};
    uint32_t fallbackData = 0;
    if (mtd_GetGeometry(nullptr, &geometry) == 0 && geometry.blockCount != 0)
        return TRUE;
    if (flashFallbackDataSizeGet(&fallbackData))
        return TRUE;
    return flashFallbackResize(0);
}

BOOL FlashStart(const flashConfigT *record, BOOL check)
{
    return flashMtdInitialise(record, check) == 0 && FlashAreasProvision() ? TRUE : FALSE;
}

}  // namespace

BOOL fsStartupConfigure(const fsStartupConfig *config)
{
    portTableClear();
    fsSubBlocksT blocks{};
    if (!SubBlocksFind(config, &blocks))
        return FALSE;
    if (!portTableInstall(blocks.port))
        return FALSE;
    portAssertionsEnabledSet(blocks.options->assertionsEnabled != 0 ? TRUE : FALSE);
    const BOOL check = blocks.options->driverCheckOption != 0 ? TRUE : FALSE;

    BOOL started = TRUE;
    if (blocks.drivers->flash != nullptr && !FlashStart(blocks.drivers->flash, check))
        started = FALSE;
    if (blocks.drivers->nvs != nullptr && nvsInitialise(blocks.drivers->nvs, check) != 0)
        started = FALSE;
    if (blocks.drivers->sdCard != nullptr &&
        sdInitialise(blocks.drivers->sdCard, check) != 0)
        started = FALSE;
    return started;
}

BOOL fsStartupBlockBuild(const fsPortTableT *port, const uint8_t *flashRecord,
                         uint32_t flashLength, const uint8_t *nvsRecord, uint32_t nvsLength,
                         fsStartupBlockT *block)
{
    *block = fsStartupBlockT{};
    block->header = {sizeof(fsStartupBlockT), FS_STARTUP_VERSION, FS_STARTUP_SUB_BLOCKS_MIN,
                     offsetof(fsStartupBlockT, port), offsetof(fsStartupBlockT, drivers),
                     offsetof(fsStartupBlockT, options)};
    if (port != nullptr)
        block->port = *port;
    block->drivers.size = FS_DRIVER_BLOCK_BYTES;
    block->options = {FS_OPTIONS_BLOCK_BYTES, 0, 0};
    if (flashRecord != nullptr) {
        if (!flashConfigDecode(flashRecord, flashLength, &block->flash))
            return FALSE;
        block->drivers.flash = &block->flash;
    }
    if (nvsRecord != nullptr) {
        if (!nvsConfigDecode(nvsRecord, nvsLength, &block->nvs))
            return FALSE;
        block->drivers.nvs = &block->nvs;
    }
    return TRUE;
}

BOOL fsFileSystemStart(const fsPortTableT *port, const uint8_t *flashRecord,
                       uint32_t flashLength, const uint8_t *nvsRecord, uint32_t nvsLength)
{
    static fsStartupBlockT block;
    if (!fsStartupBlockBuild(port, flashRecord, flashLength, nvsRecord, nvsLength, &block))
        return FALSE;
    return fsStartupConfigure(&block.header) && fsDrivesStart() ? TRUE : FALSE;
}

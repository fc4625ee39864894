// The kit's host table: what the kit's own code calls on this system.
#include "pssVekHost.h"

#include "mono.h"
#include "pssVekExtDrv.h"
#include "pssVekHooks.h"
#include "pssVekOs.h"
#include "switchkit_host.h"

namespace {

// The region "bufferPool", whose DMA area the kit checks its addresses against.
GT_STATUS DmaRegionGet(switchKitDmaRegionT *region)
{
    const monoAppBufferPoolT &pool = monoAppBufferPool_g;
    if (region == nullptr || pool.totalCount == 0)
        return GT_FAIL;
    region->virtualFirst = pool.regionFirst;
    region->virtualLast = pool.regionLast;
    region->physicalFirst = static_cast<uint32_t>(pool.physFirst);
    region->physicalLast = static_cast<uint32_t>(pool.physLast);
    region->kitAreaSize = PSS_VEK_OS_DMA_AREA_SIZE;
    return GT_OK;
}

}  // namespace

void pssVekHostInstall()
{
    switchKitHostT host = SwitchKitHost();
    host.dmaRegionGet = DmaRegionGet;
    host.dmaAlloc = pssVekOsDmaMalloc;
    host.virtToPhys = pssVekOsVirtToPhys;
    host.physToVirt = pssVekOsPhysToVirt;
    host.intConnect = pssVekOsIntConnect;
    host.intEnable = pssVekOsIntEnable;
    host.intLockUnlock = pssVekOsIntLockUnlock;
    host.pciFindDevice = pssVekExtDrvPciFindDevice;
    host.pciConfigRead = pssVekExtDrvPciConfigRead;
    host.meteringEnable = pssVekMeteringEnable;
    host.ipTablesInit = pssVekIpTablesInit;
    host.tcRateCalc = pssVekTcRateCalc;
    host.tcCombinedRateCalc = pssVekTcCombinedRateCalc;
    SwitchKitHostSet(&host);
}

// The kit's host table: what the kit's own code calls on this system.
#include "pssVekHost.h"

#include "mono.h"
#include "mono_app_int.h"
#include "pssVekApp.h"
#include "pssVekAppIntWa.h"
#include "pssVekExtDrv.h"
#include "pssVekHooks.h"
#include "pssVekOs.h"
#include "switchkit_fdb.h"
#include "switchkit_host.h"
#include "swmxport.h"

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

// The kit connects a packet processor's interrupt with the device number
// as its vector: the device's line raises that vector.
void LineRaise(uint8_t device)
{
    monoAppInterruptRaise(device);
}

// The kit's packet-processor and fabric-adapter events reach the SDK
// application layer's hooks 5 and 6.
void PpEvent(uint8_t device, const swmxIntEventT *event)
{
    vekAppPpEventInvoke(device, event);
}

void FaEvent(uint8_t device, const swmxIntEventT *event)
{
    vekAppFaEventInvoke(device, event);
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
    host.lineRaise = LineRaise;
    host.intLockUnlock = pssVekOsIntLockUnlock;
    host.pciFindDevice = pssVekExtDrvPciFindDevice;
    host.pciConfigRead = pssVekExtDrvPciConfigRead;
    host.ppEventHook = PpEvent;
    host.faEventHook = FaEvent;
    host.meteringEnable = pssVekMeteringEnable;
    host.meterCountersHook = pssVekTcCountersRead;
    host.ipTablesInit = pssVekIpTablesInit;
    host.tcRateCalc = pssVekTcRateCalc;
    host.tcCombinedRateCalc = pssVekTcCombinedRateCalc;
    host.auQueryWait = pssVekAuQueryWait;
    host.deferredRequestHook = swmxBrgAddrUpdateSchedule;
    SwitchKitHostSet(&host);
    // The kit's table of deferred requests asks for the main loop's step.
    SwitchKitFdbDeferredHookSet(swmxBrgAddrUpdateSchedule);
}

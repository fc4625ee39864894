// The kit's receive-to-CPU packet callbacks: callback 0 hands a packet to
// the chip layer's receive path, callback 1 takes nothing.
#include "pssVekApp.h"
#include "switchkit_rxcb.h"

namespace {

// Until the chip layer's receive path takes packets, the kit keeps them
// (as with no callback at all).
GT_STATUS rxPacketNotTaken_f(const switchKitRxPacketT &)
{
    return GT_NOT_INITIALIZED;
}

GT_STATUS rxPacketIgnored_f(const switchKitRxPacketT &)
{
    return GT_OK;
}

}  // namespace

GT_STATUS kitRxCpuPacketHook()
{
    const GT_STATUS status = coreRxCallbackRegister(0, rxPacketNotTaken_f);
    if (status != GT_OK)
        return status;
    return coreRxCallbackRegister(1, rxPacketIgnored_f);
}

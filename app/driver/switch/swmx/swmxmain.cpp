// The chip layer's driver start, its driver function table and the calls
// the application core makes into it.
#include "swmxgbic.h"
#include "swmxhwf.h"
#include "swmxip4hw.h"
#include "swmxportmode.h"
#include "swmxvlan.h"
#include "swmxl2mc.h"
#include "swmxmain.h"
#include "mono.h"
#include "swmxmirror.h"
#include "swmxport.h"
#include "swmxportcfg.h"
#include "swmxtest.h"

namespace {

int32_t success_f()
{
    return SWITCH_OK;
}

switchDriverFuncsT driverFuncs_f()
{
    switchDriverFuncsT funcs{};
    funcs.deviceInitialise = swmxDeviceInitialise;
    funcs.portBitmapMake = swmxPortBitmapMake;
    swmxMainSlotsFill(&funcs);
    swmxVlanSlotsFill(&funcs);
    swmxPortSlotsFill(&funcs);
    swmxIp4SlotsFill(&funcs);
    swmxHwfSlotsFill(&funcs);
    swmxL2McSlotsFill(&funcs);
    swmxPortCfgSlotsFill(&funcs);
    swmxTestSlotsFill(&funcs);
    return funcs;
}

}  // namespace

swmxChipOpsT swmxChipOps_g{swmxCfgDevConfigCreate, swmxCfgDeviceInitialise, swmxCfgGlobalParamsSet,
                           swmxDriverInitialise,   success_f,               swmxEnhancedModeSet,
                           swmxThrashTokensRefill, swmxDriverPostDeviceInitialise,
                           SwmxXcvrInitialise};
switchDriverFuncsT swmxDriverFuncs_g = driverFuncs_f();

int32_t swmxPortBitmapMake(switchInstanceT *, uint32_t *pair, uint32_t devicePort)
{
    constexpr uint32_t WORD_BITS = 32;
    if (devicePort >= SWITCH_DEV_PORT_MAX)
        return SWITCH_OK;
    if (devicePort >= WORD_BITS) {
        pair[0] = 1U << (devicePort - WORD_BITS);
        pair[1] = 0;
    } else {
        pair[0] = 0;
        pair[1] = 1U << devicePort;
    }
    return SWITCH_OK;
}

volatile uint32_t swmxWorkFlags_g = 0;

void swmxService()
{
    monoAppIntLock();
    const uint32_t flags = swmxWorkFlags_g;
    swmxWorkFlags_g = 0;
    monoAppIntUnlock();
    // Bit 0: the mirror port's VLANs changed. No other bit has work yet.
    if ((flags & SWMX_WORK_MIRROR_TAG) != 0)
        swmxMirrorSetMirrorPortTagMode();
}

void swmxPortsDisableAll()
{
    SwmxXcvrDisableAll();
}

// The layer's start from the chip layer's driver initialisation, the kit
// event hooks it keeps for the chip layer, and its reset to the start state.
#include "pssVekAppInt.h"
#include "swmx.h"

namespace {

vekAppEventHookT ppEventHook_f = nullptr;
vekAppEventHookT faEventHook_f = nullptr;
vekAppTcCounterCallbackT tcCounterCallback_f = nullptr;

}  // namespace

GT_STATUS pssVekApplicationInitialise()
{
    if (pssVekOsInit() != GT_OK)
        return GT_FAIL;
    vekAppUserExitSet(nullptr, nullptr, nullptr, nullptr, nullptr, swmxCfgDevicePpMapBuild, nullptr);
    if (kitRxCpuPacketHook() != GT_OK)
        return GT_FAIL;
    return GT_OK;
}

void vekAppPpEventHookSet(vekAppEventHookT routine)
{
    ppEventHook_f = routine;
}

void vekAppFaEventHookSet(vekAppEventHookT routine)
{
    faEventHook_f = routine;
}

GT_STATUS vekAppPpEventInvoke(uint8_t device, const swmxIntEventT *event)
{
    if (ppEventHook_f != nullptr)
        ppEventHook_f(device, event);
    return GT_OK;
}

void vekAppTcCounterCallbackSet(vekAppTcCounterCallbackT routine)
{
    tcCounterCallback_f = routine;
}

void vekAppTcCounterInvoke(uint32_t context, uint8_t device, uint32_t counterIndex, uint32_t value)
{
    if (tcCounterCallback_f != nullptr)
        tcCounterCallback_f(context, 0, device, counterIndex, value);
}

GT_STATUS vekAppFaEventInvoke(uint8_t device, const swmxIntEventT *event)
{
    return faEventHook_f != nullptr ? faEventHook_f(device, event) : GT_OK;
}

void pssVekAppClear()
{
    vekAppState_g = vekAppStateT{};
    vekAppDevInfo.fill(vekAppDevInfoT{});
    vekAppDevMap.fill(0);
    vekAppParamsClear();
    ppEventHook_f = nullptr;
    faEventHook_f = nullptr;
    tcCounterCallback_f = nullptr;
}

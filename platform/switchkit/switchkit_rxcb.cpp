// The registration of the receive-to-CPU packet callbacks.
#include "switchkit_rxcb.h"

#include "switchkit_log.h"

GT_STATUS coreRxCallbackRegister(uint32_t index, switchKitRxCallbackT routine)
{
    switchKitCallScope call("coreRxCallbackRegister", {index, routine != nullptr ? 1u : 0u});
    if (call.faulted())
        return call.faultStatus();
    constexpr uint32_t CALLBACKS = 2;
    if (index >= CALLBACKS)
        return call.answer(GT_BAD_PARAM);
    switchKitHostT host = SwitchKitHost();
    host.rxCallback[index] = routine;
    SwitchKitHostSet(&host);
    return call.answer(GT_OK);
}

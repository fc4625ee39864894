// Port authentication's module state, its initialiser and the services
// every file of the module uses: the session identifiers, the debug output
// and the ports the switch layer brings after start-up.
#include <cstring>

#include "eth.h"
#include "if_table.h"
#include "pamacint.h"
#include "pamainint.h"
#include "pamib.h"
#include "shell_cmd_debug.h"

paModuleT paModule_g;

namespace {

constexpr char disableText_f[] = "DIS PORTAUTH=8021X DEB=ALL PORT=ALL\nDIS PORTAUTH=MACBA DEB=ALL PORT=ALL";

uint32_t isEth_f(uint32_t ifIndex)
{
    uint32_t unit = 0;
    return ethGetIndexByIfIndex(ifIndex, &unit) != 0 ? 1 : 0;
}

}  // namespace

void paInit()
{
    paModuleT &module = paModule_g;
    for (uint32_t queue = 0; queue < PA_QUEUES; ++queue) {
        const uint32_t tick = queue == PA_QUEUE_DEFERRED_DELETE ? UTL_TIMER_TICK_20MS : UTL_TIMER_TICK_1S;
        utlTimerQueueInit(&module.queues[queue], tick, nullptr, 0);
    }
    utlFreeListClear(&module.portFree);
    utlFreeListClear(&module.attachedSuppFree);
    utlFreeListClear(&module.suppMacCfgFree);
    utlFreeListCreate(&module.portFree, sizeof(paPortT));
    // Frames and commands grow these two: they stop at the pool's record floor.
    utlFreeListCreateBounded(&module.attachedSuppFree, sizeof(paAttachedSuppT));
    utlFreeListCreateBounded(&module.suppMacCfgFree, sizeof(paSuppMacCfgT));
    paPortListCreate();
    paSuppListsCreate();

    module.systemAuthControl = PA_SYSTEM_DISABLED;
    std::strcpy(module.suppUserName, paSuppCredentialDefaultGet());
    std::strcpy(module.suppPassword, paSuppCredentialDefaultGet());
    module.suppPasswordMethod = PA_METHOD_STANDARD;
    module.suppOtpEncryption = PA_OTP_MD5;
    module.ready = 1;
    paMessagesInstall();

    for (uint32_t ifIndex = ifEthernetNextGet(0); ifIndex != 0; ifIndex = ifEthernetNextGet(ifIndex))
        paPortCreate(ifRecordGet(ifIndex), isEth_f(ifIndex));
    pamacInit();

    module.debugHandle = 0;
    module.sessionIdCounter = 0;
    module.attachedSuppCount = 0;
    module.idToggle = 0;
    shellDebugModuleRegister(PA_MODULE_ID, paDebugDisableAll, paDebugShow, disableText_f);
    paMibRegister();
}

void paPortAdd(uint32_t ifIndex)
{
    paPortCreate(ifRecordGet(ifIndex), isEth_f(ifIndex));
    pamacPortAdd(ifIndex);
}

uint32_t paSessionIdNext()
{
    if (paModule_g.sessionIdCounter == 0xffffffff)
        paModule_g.sessionIdCounter = 0;
    return paModule_g.sessionIdCounter++;
}

utlPrintHandleT paDebugOutput()
{
    return paModule_g.debugHandle != 0 ? paModule_g.debugHandle : PA_DEBUG_HANDLE_DEFAULT;
}

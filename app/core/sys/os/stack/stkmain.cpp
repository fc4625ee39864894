// The stacking module's main record and initialiser, enabling and
// disabling stacking, and adding, deleting, starting and stopping the
// stacking interface.
#include "shell_cmd_debug.h"
#include "stkcmd.h"
#include "stkint.h"
#include "sysmod.h"
#include "utlmsg.h"
#include "vlan.h"

stkMainT stkMain_g;

namespace {

constexpr const char *DEBUG_DISABLE_TEXT = "DISABLE STACK DEBUG";
constexpr uint32_t VLAN_IF_TYPE = 0x80;

utlMsgCodeT msg_f(uint32_t severity, uint32_t number) { return utlMsgCodeMake(severity, STK_MODULE_ID, number); }

void message_f(uint32_t handle, utlMsgCodeT code)
{
    if (handle != 0)
        utlMsgPrint(handle, code);
}

bool isVlanInterface_f(uint32_t interfaceId) { return (interfaceId >> 8 & 0xFF) == VLAN_IF_TYPE; }

}  // namespace

stkInterfaceT *stkMainInterfaceNew(uint32_t interfaceId)
{
    auto *interface = new stkInterfaceT{};
    interface->interfaceId = interfaceId;
    interface->kind = STK_INTERFACE_KIND_VLAN;
    interface->vid = interfaceId >> 16;
    interface->ownHostId = sysHostIdGet();
    interface->deadInterval = STK_DEAD_INTERVAL;
    interface->transmitDelay = STK_TRANSMIT_DELAY;
    interface->retransmitInterval = STK_RETRANSMIT_INTERVAL;
    interface->helloInterval = STK_HELLO_INTERVAL;
    interface->priority = STK_PRIORITY;
    interface->state = STK_IF_DOWN;
    interface->magic = STK_MAGIC_INTERFACE;
    const auto argument = reinterpret_cast<uintptr_t>(interface);
    utlTimerInit(&interface->helloTimer, UTL_TIMER_TICK_100MS, stkPktSendHello, argument);
    utlTimerTimeoutSet(&interface->helloTimer, interface->helloInterval * 10);
    utlTimerInit(&interface->eventTimer, UTL_TIMER_TICK_100MS, stkInterfaceEventTimer, argument);
    utlTimerInit(&interface->waitTimer, UTL_TIMER_TICK_100MS, stkInterfaceWaitTimeout, argument);
    return interface;
}

void stkMainInitialise()
{
    stkMain_g = stkMainT{};
    stkMain_g.stackId = STK_STACK_ID_DEFAULT;
    stkDbInit();
    for (uint32_t host = 1; host <= STK_HOST_MAX; ++host)
        stkHostTable_g[host] = stkHostEntryT{};
    utlTimerInit(&stkMain_g.startupTimer, UTL_TIMER_TICK_100MS, stkMainStartupCompleteTimerCallback, 0);
    stkApiSdrTypeTableInit();
    stkMsgInstall();
    stkMainOwnersInitialise();
    stkUtilCountersClear();
    shellDebugModuleRegister(STK_MODULE_ID, stkUtilDebugReset, stkCmdDebugShow, DEBUG_DISABLE_TEXT);
}

bool stkMainEnable(uint32_t handle)
{
    if (sysHostIdGet() == 0) {
        message_f(handle, msg_f(UTL_MSG_SEVERITY_ERROR, STK_MSG_NO_HOST_ID));
        return false;
    }
    if (stkMain_g.interface == nullptr) {
        message_f(handle, msg_f(UTL_MSG_SEVERITY_ERROR, STK_MSG_NO_INTERFACE));
        return false;
    }
    if (stkMain_g.enabled != 0) {
        if (handle != 0)
            utlMsgPrint(handle, msg_f(UTL_MSG_SEVERITY_ERROR, 54), STK_MODULE_ID);
        return false;
    }
    stkMain_g.enabled = 1;
    stkMain_g.duplicateHostLogged = 0;
    stkUtilSubmitLogMessage(2, "Stacking has been enabled");
    stkUtilInfo("stkMainEnable", "Stacking has been enabled");
    // Without authentication any unit on the stacking VLAN joins the stack.
    if (stkMain_g.authType == STK_AUTH_NONE)
        message_f(handle, msg_f(UTL_MSG_SEVERITY_WARNING, STK_MSG_NO_AUTH_WARNING));
    for (uint32_t host = 1; host <= STK_HOST_MAX; ++host)
        stkHostTable_g[host] = stkHostEntryT{};
    stkMain_g.ownHostId = sysHostIdGet();
    stkApiSetHostValid(stkMain_g.ownHostId, 1);
    stkApiSetHostId(stkMain_g.ownHostId, stkMain_g.ownHostId);
    stkMainStartInterface(stkMain_g.interface);
    stkMain_g.startupComplete = 0;
    utlTimerStart(&stkDb_g.dbTimer);
    return true;
}

bool stkMainDisable(uint32_t handle)
{
    if (stkMain_g.enabled == 0) {
        if (handle != 0)
            utlMsgPrint(handle, msg_f(UTL_MSG_SEVERITY_ERROR, 55), STK_MODULE_ID);
        return false;
    }
    stkMain_g.enabled = 0;
    stkDbDeleteAll();
    if (stkMain_g.interface != nullptr)
        stkMainStopInterface(stkMain_g.interface);
    utlTimerStop(&stkDb_g.dbTimer);
    utlTimerStop(&stkDb_g.ackTimer);
    utlTimerStop(&stkDb_g.deferredTimer);
    utlTimerStop(&stkMain_g.startupTimer);
    stkUtilSubmitLogMessage(2, "Stacking has been disabled");
    stkUtilInfo("stkMainDisable", "Stacking has been disabled");
    return true;
}

bool stkMainAddInterface(uint32_t handle, uint32_t interfaceId)
{
    if (stkMain_g.interface != nullptr) {
        if (handle != 0)
            utlMsgPrint(handle, msg_f(UTL_MSG_SEVERITY_ERROR, STK_MSG_INTERFACE_PRESENT),
                        stkMain_g.interface->interfaceId, 0u, 0u);
        return false;
    }
    vlanKeyT key{};
    key.vid = interfaceId >> 16;
    if (!isVlanInterface_f(interfaceId) || vlanIsStatic(&key) == 0) {
        message_f(handle, msg_f(UTL_MSG_SEVERITY_ERROR, 4));
        return false;
    }
    stkMain_g.interface = stkMainInterfaceNew(interfaceId);
    if (stkMain_g.enabled != 0)
        stkMainStartInterface(stkMain_g.interface);
    return true;
}

bool stkMainDeleteInterface(uint32_t handle, uint32_t interfaceId)
{
    stkInterfaceT *interface = stkMain_g.interface;
    if (interface == nullptr || interface->interfaceId != interfaceId) {
        message_f(handle, msg_f(UTL_MSG_SEVERITY_ERROR, 4));
        return false;
    }
    stkUtilTrace("stkMainDeleteInterface", "found interface to delete: %j", interfaceId);
    if (stkMain_g.enabled != 0)
        stkMainStopInterface(interface);
    stkMain_g.interface = nullptr;
    interface->magic = 0;
    delete interface;
    return true;
}

bool stkMainStartInterface(stkInterfaceT *interface)
{
    if (interface->attached == 0 && !stkTranAttach(interface)) {
        stkUtilTrace("stkMainStartInterface", "stkTranAttach failed adding: %j", interface->interfaceId);
        return false;
    }
    interface->ownHostId = sysHostIdGet();
    if (interface->linkUp != 0)
        stkTranStatus(interface, STK_TRAN_LINK_UP);
    stkPktSendHello(reinterpret_cast<uintptr_t>(interface));
    return true;
}

void stkMainStopInterface(stkInterfaceT *interface)
{
    stkUtilTrace("stkMainStopInterface", "interface %i", interface->interfaceId);
    const std::vector<stkNeighbourT *> neighbours = interface->neighbours;
    for (stkNeighbourT *neighbour : neighbours)
        stkNeighbourDelete(neighbour);
    stkTranStatus(interface, STK_TRAN_LINK_DOWN);
    for (utlTimerT *timer : {&interface->helloTimer, &interface->eventTimer, &interface->waitTimer})
        utlTimerStop(timer);
    stkTranDetach(interface);
}

bool stkMainIsHostMember(uint32_t host)
{
    if (host != 0 && host == stkMain_g.ownHostId && stkMain_g.enabled != 0)
        return true;
    return stkPktNeighbourFind(stkMain_g.interface, host) != nullptr;
}

void stkMainStartupCompleteTimerCallback(uintptr_t)
{
    stkMain_g.startupComplete = 1;
    utlTimerStop(&stkMain_g.startupTimer);
    stkUtilTrace("stkMainStartupCompleteTimerCallback", "Process startup complete items");
    if (!stkMainOwnersStartupComplete())
        stkUtilTrace("stkMainStartupCompleteTimerCallback", "corStkStartupComplete failed");
}

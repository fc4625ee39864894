// The attached supplicants of multi-supplicant ports (one authenticator
// instance per supplicant MAC, at most PA_ATTACHED_SUPP_MAX on the device),
// their deferred deletion, and the supplicant MACs configured with their
// own settings.
#include <cstring>

#include "if_table.h"
#include "pamainint.h"
#include "userrad.h"
#include "vlan.h"

namespace {

struct suppKeyT {
    uint32_t ifIndex;
    const uint8_t *mac;
};

// Unsigned comparison of {ifIndex, MAC}: below 0, equal 0, above 0.
int32_t keyCompare_f(uint32_t ifIndexA, const uint8_t *macA, uint32_t ifIndexB, const uint8_t *macB)
{
    if (ifIndexA != ifIndexB)
        return ifIndexA < ifIndexB ? -1 : 1;
    return std::memcmp(macA, macB, 6);
}

uint32_t attachedOrder_f(uintptr_t key, uintptr_t item)
{
    const auto *a = reinterpret_cast<const paAttachedSuppT *>(key);
    const auto *b = reinterpret_cast<const paAttachedSuppT *>(item);
    const int32_t order = keyCompare_f(a->ifIndex, a->suppMac, b->ifIndex, b->suppMac);
    if (order > 0)
        return UTL_LIST_ORDER_AFTER;
    return order == 0 ? UTL_LIST_ORDER_EQUAL : UTL_LIST_ORDER_BEFORE;
}

uint32_t attachedMatch_f(uintptr_t key, uintptr_t item)
{
    const auto *wanted = reinterpret_cast<const suppKeyT *>(key);
    const auto *attached = reinterpret_cast<const paAttachedSuppT *>(item);
    return keyCompare_f(wanted->ifIndex, wanted->mac, attached->ifIndex, attached->suppMac) == 0 ? UTL_LIST_MATCH : 0;
}

uint32_t configMatch_f(uintptr_t key, uintptr_t item)
{
    const auto *wanted = reinterpret_cast<const suppKeyT *>(key);
    const auto *config = reinterpret_cast<const paSuppMacCfgT *>(item);
    return keyCompare_f(wanted->ifIndex, wanted->mac, config->ifIndex, config->mac) == 0 ? UTL_LIST_MATCH : 0;
}

void deferredDeleteExpiry_f(uintptr_t argument)
{
    auto *attached = reinterpret_cast<paAttachedSuppT *>(argument);
    if (paSuppMacCfgExists(attached) == 0 && attached->mibReset == PA_ON)
        paAttachedSuppDestroy(attached);
}

void timerSet_f(utlTimerT *timer, uint32_t queue, utlTimerCallbackT callback, paAttachedSuppT *attached)
{
    utlTimerInitInQueue(timer, &paModule_g.queues[queue], callback, reinterpret_cast<uintptr_t>(attached));
}

// The record as paAttachedSuppCreate gives it: what it takes from its port.
void attachedInit_f(paAttachedSuppT *attached, paPortT *port, const uint8_t *mac)
{
    attached->ifIndex = port->ifIndex;
    attached->ifEntry = port->ifEntry;
    attached->authStats = port->authStats;
    attached->authPaeState = port->authPaeState;
    attached->backendState = port->backendState;
    attached->adminControlledDirections = port->adminControlledDirections;
    attached->operControlledDirections = port->operControlledDirections;
    attached->portStatus = PA_STATUS_UNAUTHORISED;
    attached->portControl = port->portControl;
    attached->quietPeriod = port->quietPeriod;
    attached->txPeriod = port->txPeriod;
    attached->suppTimeout = port->suppTimeout;
    attached->serverTimeout = port->serverTimeout;
    attached->maxReq = port->maxReq;
    attached->reAuthPeriod = port->reAuthPeriod;
    attached->reAuthEnabled = port->reAuthEnabled;
    attached->reAuthMax = port->reAuthMax;
    attached->keyTxEnabled = port->keyTxEnabled;
    attached->reason = PA_REASON_NEVER;
    attached->vlanAssignment = port->vlanAssignment;
    attached->secureVlan = port->secureVlan;
    attached->guestVid = port->guestVid;
    attached->mibReset = port->mibReset;
    attached->trap = port->trap;
    attached->portNumber = port->portNumber;
    attached->eapolVersion = port->eapolVersion;
    attached->role = port->role;
    attached->initialize = port->initialize;
    attached->reAuthenticate = port->reAuthenticate;
    std::memcpy(attached->suppMac, mac, 6);
    attached->mode = port->mode;
    attached->debugFlags = port->debugFlags;
    attached->configuredControl = port->configuredControl;
    attached->port = port;
    attached->machineControl = PA_CONTROL_FORCE_AUTH;
    attached->portMode = PA_CONTROL_NEVER_SET;
    attached->reauthInitPending = 1;
    attached->isEth = port->isEth;
    attached->ethSlot = port->ethSlot;
    timerSet_f(&attached->aWhile, PA_QUEUE_A_WHILE, paAttAWhileExpiry, attached);
    timerSet_f(&attached->quietWhile, PA_QUEUE_QUIET_WHILE, paAttQuietWhileExpiry, attached);
    timerSet_f(&attached->reAuthWhen, PA_QUEUE_REAUTH_WHEN, paAttReAuthWhenExpiry, attached);
    timerSet_f(&attached->txWhen, PA_QUEUE_TX_WHEN, paAttTxWhenExpiry, attached);
    timerSet_f(&attached->deferredDelete, PA_QUEUE_DEFERRED_DELETE, deferredDeleteExpiry_f, attached);
    utlTimerTimeoutSet(&attached->deferredDelete, 1);
    attached->firstFailurePending = 1;
    attached->sessionId = PA_SESSION_NONE;
}

}  // namespace

void paSuppListsCreate()
{
    paModule_g.attachedSuppList = utlListCreate(UTL_LIST_SORTED, nullptr, attachedOrder_f);
    paModule_g.suppMacCfgList = utlListCreate(UTL_LIST_FIFO, nullptr, nullptr);
}

paAttachedSuppT *paAttachedSuppCreate(uint32_t ifIndex, const uint8_t *mac)
{
    paModuleT &module = paModule_g;
    if (module.ready == 0 || mac == nullptr || module.attachedSuppCount >= PA_ATTACHED_SUPP_MAX)
        return nullptr;
    paPortT *port = paPortGet(ifIndex);
    if (port == nullptr || port->mode != PA_MODE_MULTI || paAttachedSuppFind(ifIndex, mac) != nullptr)
        return nullptr;
    auto *attached = static_cast<paAttachedSuppT *>(utlFreeListGetZeroed(&module.attachedSuppFree));
    if (attached == nullptr)
        return nullptr;
    attachedInit_f(attached, port, mac);
    // Blocked in the switch until its authenticator authorises it.
    paPortHwAuthSet(port, PA_KIND_ATTACHED, PA_STATUS_UNAUTHORISED, 0, 0, attached->suppMac);
    utlListAdd(module.attachedSuppList, reinterpret_cast<uintptr_t>(attached));
    attached->session = radiusAMCreate(PA_MODULE_ID, ifIndex, ifIndex, PA_NAS_PORT_TYPE_ETHERNET, 1, 0, "MI");
    ++port->attachedCount;
    if (++module.attachedSuppCount == PA_ATTACHED_SUPP_MAX)
        paLogMessage("pamain", __LINE__, PA_LOG_SUBTYPE_AUTH, 3, PA_MSG_SUPP_LIMIT, "802.1X");
    return attached;
}

void paAttachedSuppDestroy(paAttachedSuppT *attached)
{
    paModuleT &module = paModule_g;
    if (utlListFindRemove(module.attachedSuppList, reinterpret_cast<uintptr_t>(attached)) == 0)
        return;
    paAttachedSuppTimersStop(attached);
    utlTimerStop(&attached->deferredDelete);
    paPortT *port = paPortGet(attached->ifIndex);
    if (port != nullptr && attached->portStatus == PA_STATUS_AUTHORISED) {
        attached->reason = PA_REASON_ADMIN_RESET;
        if (port->authorisedCount > 0)
            --port->authorisedCount;
        if (port->isEth == 0) {
            attached->vlanBefore = vlanAssignPortGetVlan(port->portNumber);
            if (port->authorisedCount == 0) {
                paVlanRevert(port);
                port->vlanState = PA_VLAN_STATE_OWN;
            }
            attached->vlanAfter = vlanAssignPortGetVlan(port->portNumber);
        }
        paLogUnauth(port, attached);
    }
    if (port != nullptr && port->isEth == 0)
        pamacPortAuthMacRemove(port->portNumber, attached->suppMac);
    paAttachedSuppBuffersFree(attached);
    if (attached->session != nullptr)
        radiusAMDestroy(attached->session);
    if (port != nullptr && port->attachedCount > 0)
        --port->attachedCount;
    --module.attachedSuppCount;
    utlFreeListPut(&module.attachedSuppFree, attached);
}

paAttachedSuppT *paAttachedSuppFind(uint32_t ifIndex, const uint8_t *mac)
{
    if (paModule_g.ready == 0 || mac == nullptr)
        return nullptr;
    suppKeyT key{ifIndex, mac};
    return reinterpret_cast<paAttachedSuppT *>(
        utlListFindByFunc(paModule_g.attachedSuppList, reinterpret_cast<uintptr_t>(&key), attachedMatch_f));
}

paAttachedSuppT *paAttachedSuppNext(const paAttachedSuppT *after)
{
    if (paModule_g.ready == 0)
        return nullptr;
    utlListIterT it{};
    utlListIterInit(&it, paModule_g.attachedSuppList);
    while (utlListIterValid(&it)) {
        auto *attached = reinterpret_cast<paAttachedSuppT *>(utlListIterNext(&it));
        if (after == nullptr ||
            keyCompare_f(attached->ifIndex, attached->suppMac, after->ifIndex, after->suppMac) > 0)
            return attached;
    }
    return nullptr;
}

paAttachedSuppT *paPortAttachedNext(const paPortT *port, const paAttachedSuppT *after)
{
    if (paModule_g.ready == 0)
        return nullptr;
    utlListIterT it{};
    utlListIterInit(&it, paModule_g.attachedSuppList);
    while (utlListIterValid(&it)) {
        auto *attached = reinterpret_cast<paAttachedSuppT *>(utlListIterNext(&it));
        if (attached->ifIndex > port->ifIndex)
            return nullptr;
        if (attached->ifIndex == port->ifIndex &&
            (after == nullptr || std::memcmp(attached->suppMac, after->suppMac, 6) > 0))
            return attached;
    }
    return nullptr;
}

void paAttachedSuppTimersStop(paAttachedSuppT *attached)
{
    for (utlTimerT *timer : {&attached->aWhile, &attached->quietWhile, &attached->reAuthWhen, &attached->txWhen})
        utlTimerStop(timer);
}

void paPortSuppsRemove(uint32_t ifIndex)
{
    // Each pass takes the first record of the interface: a destroy may log
    // and unauthorise, so no cursor is kept over it.
    for (;;) {
        paAttachedSuppT *attached = paAttachedSuppNext(nullptr);
        while (attached != nullptr && attached->ifIndex < ifIndex)
            attached = paAttachedSuppNext(attached);
        if (attached == nullptr || attached->ifIndex != ifIndex)
            return;
        paAttachedSuppDestroy(attached);
    }
}

void paDeferredDeleteStart(paAttachedSuppT *attached)
{
    utlTimerStart(&attached->deferredDelete);
}

paSuppMacCfgT *paSuppMacCfgCreate(ifRecordT *ifEntry, const uint8_t *mac, absPortNumT portNumber)
{
    paModuleT &module = paModule_g;
    if (module.ready == 0 || ifEntry == nullptr || mac == nullptr || paSuppMacCfgFind(ifEntry->ifIndex, mac) != nullptr)
        return nullptr;
    auto *config = static_cast<paSuppMacCfgT *>(utlFreeListGetZeroed(&module.suppMacCfgFree));
    if (config == nullptr)
        return nullptr;
    constexpr uint32_t defaults[PA_CFG_VALUES] = {PA_CONTROL_AUTO, 60, 30, 30, 30, 2, 3600, PA_FALSE, 2,
                                                  PA_ON, PA_ON, PA_ON, PA_TRAP_NONE};
    std::memcpy(config->value, defaults, sizeof defaults);
    config->ifEntry = ifEntry;
    config->ifIndex = ifEntry->ifIndex;
    std::memcpy(config->mac, mac, 6);
    config->portNumber = portNumber;
    utlListAddTail(module.suppMacCfgList, reinterpret_cast<uintptr_t>(config));
    return config;
}

paSuppMacCfgT *paSuppMacCfgFind(uint32_t ifIndex, const uint8_t *mac)
{
    if (paModule_g.ready == 0 || mac == nullptr)
        return nullptr;
    suppKeyT key{ifIndex, mac};
    return reinterpret_cast<paSuppMacCfgT *>(
        utlListFindByFunc(paModule_g.suppMacCfgList, reinterpret_cast<uintptr_t>(&key), configMatch_f));
}

paSuppMacCfgT *paSuppMacCfgNext(const paSuppMacCfgT *after)
{
    if (paModule_g.ready == 0)
        return nullptr;
    utlListIterT it{};
    utlListIterInit(&it, paModule_g.suppMacCfgList);
    bool passed = after == nullptr;
    while (utlListIterValid(&it)) {
        auto *config = reinterpret_cast<paSuppMacCfgT *>(utlListIterNext(&it));
        if (passed)
            return config;
        passed = config == after;
    }
    return nullptr;
}

void paSuppMacCfgDestroy(paSuppMacCfgT *config)
{
    if (utlListFindRemove(paModule_g.suppMacCfgList, reinterpret_cast<uintptr_t>(config)) != 0)
        utlFreeListPut(&paModule_g.suppMacCfgFree, config);
}

uint32_t paSuppMacCfgExists(const paAttachedSuppT *attached)
{
    return paSuppMacCfgFind(attached->ifIndex, attached->suppMac) != nullptr ? 1 : 0;
}

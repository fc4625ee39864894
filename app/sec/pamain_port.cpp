// The port records: one per switch port and CPU Ethernet interface, kept
// on the port list by ifIndex, created at start-up or when a switch port
// comes later, returned to their creation values by the port commands and
// destroyed with their interface.
#include <cstring>

#include "if_table.h"
#include "mono.h"
#include "pamainint.h"
#include "userrad.h"
#include "vlan.h"

namespace {

uint32_t ifIndexOrder_f(uintptr_t key, uintptr_t item)
{
    // Both the records and the lookups' keys start with the ifIndex.
    const uint32_t a = *reinterpret_cast<const uint32_t *>(key);
    const uint32_t b = *reinterpret_cast<const uint32_t *>(item);
    if (a > b)
        return UTL_LIST_ORDER_AFTER;
    return a == b ? UTL_LIST_ORDER_EQUAL : UTL_LIST_ORDER_BEFORE;
}

void timerSet_f(utlTimerT *timer, uint32_t queue, utlTimerCallbackT callback, paPortT *port)
{
    utlTimerInitInQueue(timer, &paModule_g.queues[queue], callback, reinterpret_cast<uintptr_t>(port));
}

void buffersFree_f(uint8_t **buffers[], uint32_t count)
{
    for (uint32_t k = 0; k < count; ++k) {
        if (*buffers[k] != nullptr)
            monoAppBufferFree(*buffers[k]);
        *buffers[k] = nullptr;
    }
}

void statsInit_f(uint32_t *lastVersion, uint8_t *lastSource)
{
    *lastVersion = 0;
    std::memset(lastSource, 0xff, 6);
}

}  // namespace

void paPortListCreate()
{
    paModule_g.portList = utlListCreate(UTL_LIST_SORTED, nullptr, ifIndexOrder_f);
}

uint32_t paPortInit(paPortT *port, ifRecordT *ifEntry, uint32_t isEth)
{
    absPortNumT portNumber = ifEntry->ifIndex;
    if (isEth == 0 && switchPortFindByIfIndex(ifEntry->ifIndex, &portNumber) == 0)
        return 1;
    // A record in use: its timers stop and its buffers go back before the
    // fields are set again; its RADIUS session stays with it.
    radiusAMT *session = nullptr;
    if (port->reapplyTimer.tag == UTL_TIMER_TAG) {
        utlTimerStop(&port->reapplyTimer);
        paPortTimersStop(port);
        paPortBuffersFree(port);
        session = port->session;
    }
    std::memset(port, 0, sizeof *port);
    port->ifIndex = ifEntry->ifIndex;
    port->ifEntry = ifEntry;
    statsInit_f(&port->authStats.lastEapolFrameVersion, port->authStats.lastEapolFrameSource);
    port->authPaeState = PA_AUTH_PAE_INITIALIZE;
    port->backendState = PA_BACKEND_INITIALIZE;
    port->portStatus = PA_STATUS_UNAUTHORISED;
    port->portControl = PA_CONTROL_FORCE_AUTH;
    port->quietPeriod = 60;
    port->txPeriod = 30;
    port->suppTimeout = 30;
    port->serverTimeout = 30;
    port->maxReq = 2;
    port->reAuthPeriod = 3600;
    port->reAuthEnabled = PA_FALSE;
    port->reAuthMax = 2;
    port->keyTxEnabled = PA_FALSE;
    port->reason = PA_REASON_NEVER;
    port->vlanAssignment = PA_ON;
    port->secureVlan = PA_ON;
    port->mibReset = PA_ON;
    port->trap = PA_TRAP_NONE;
    statsInit_f(&port->suppStats.lastEapolFrameVersion, port->suppStats.lastEapolFrameSource);
    port->suppPaeState = PA_SUPP_PAE_DISCONNECTED;
    port->heldPeriod = 60;
    port->authPeriod = 30;
    port->startPeriod = 30;
    port->maxStart = 3;
    port->portNumber = portNumber;
    port->eapolVersion = 1;
    port->role = PA_ROLE_NONE;
    port->initialize = PA_FALSE;
    port->reAuthenticate = PA_FALSE;
    port->mode = PA_MODE_SINGLE;
    port->passwordMethod = PA_METHOD_STANDARD;
    port->otpHash = PA_OTP_MD5;
    port->configuredControl = PA_CONTROL_NEVER_SET;
    port->machineControl = PA_CONTROL_FORCE_AUTH;
    port->portMode = PA_CONTROL_NEVER_SET;
    port->reauthInitPending = 1;
    port->previousId = 0xff;
    port->isEth = isEth != 0 ? 1 : 0;
    timerSet_f(&port->reapplyTimer, PA_QUEUE_REAPPLY, paReapplyExpiry, port);
    utlTimerTimeoutSet(&port->reapplyTimer, PA_REAPPLY_SECONDS);
    timerSet_f(&port->authWhile, PA_QUEUE_AUTH_WHILE, paAuthWhileExpiry, port);
    timerSet_f(&port->aWhile, PA_QUEUE_A_WHILE, paAWhileExpiry, port);
    timerSet_f(&port->heldWhile, PA_QUEUE_HELD_WHILE, paHeldWhileExpiry, port);
    timerSet_f(&port->quietWhile, PA_QUEUE_QUIET_WHILE, paQuietWhileExpiry, port);
    timerSet_f(&port->reAuthWhen, PA_QUEUE_REAUTH_WHEN, paReAuthWhenExpiry, port);
    timerSet_f(&port->startWhen, PA_QUEUE_START_WHEN, paStartWhenExpiry, port);
    timerSet_f(&port->txWhen, PA_QUEUE_TX_WHEN, paTxWhenExpiry, port);
    port->piggyback = 1;
    port->sessionId = PA_SESSION_NONE;
    port->vlanState = PA_VLAN_STATE_OWN;
    port->session = session;
    return 0;
}

paPortT *paPortCreate(ifRecordT *ifEntry, uint32_t isEth)
{
    if (paModule_g.ready == 0 || ifEntry == nullptr || paPortGet(ifEntry->ifIndex) != nullptr)
        return nullptr;
    auto *port = static_cast<paPortT *>(utlFreeListGetZeroed(&paModule_g.portFree));
    if (port == nullptr)
        return nullptr;
    if (paPortInit(port, ifEntry, isEth) != 0) {
        utlFreeListPut(&paModule_g.portFree, port);
        paInternalError("pamain", __LINE__, PA_ERROR_PORT_INIT);
        return nullptr;
    }
    utlListAdd(paModule_g.portList, reinterpret_cast<uintptr_t>(port));
    port->session = radiusAMCreate(PA_MODULE_ID, port->ifIndex, port->ifIndex, PA_NAS_PORT_TYPE_ETHERNET, 1, 1, "SI");
    return port;
}

void paPortDestroy(uint32_t ifIndex)
{
    paPortT *port = paPortGet(ifIndex);
    if (port == nullptr)
        return;
    if (port->role != PA_ROLE_NONE)
        ifOwnerRelease(ifIndex, PA_MODULE_ID);
    if (port->portStatus == PA_STATUS_AUTHORISED) {
        port->reason = PA_REASON_ADMIN_RESET;
        if (port->isEth == 0) {
            port->vlanBefore = vlanAssignPortGetVlan(port->portNumber);
            paVlanRevert(port);
            port->vlanState = PA_VLAN_STATE_OWN;
            port->vlanAfter = vlanAssignPortGetVlan(port->portNumber);
        }
        paLogUnauth(port, nullptr);
    }
    // No timer of a freed record may stay on its queue.
    utlTimerStop(&port->reapplyTimer);
    paPortTimersStop(port);
    paPortBuffersFree(port);
    if (port->session != nullptr)
        radiusAMDestroy(port->session);
    utlListFindRemove(paModule_g.portList, reinterpret_cast<uintptr_t>(port));
    utlFreeListPut(&paModule_g.portFree, port);
}

void paInterfaceDelete(ifRecordT *ifEntry)
{
    if (paModule_g.ready == 0 || ifEntry == nullptr)
        return;
    // The attached supplicants first, while their port is there to be
    // unauthorised and logged against.
    paPortSuppsRemove(ifEntry->ifIndex);
    paPortDestroy(ifEntry->ifIndex);
}

paPortT *paPortGet(uint32_t ifIndex)
{
    if (paModule_g.ready == 0)
        return nullptr;
    return reinterpret_cast<paPortT *>(utlListSortedFind(paModule_g.portList, reinterpret_cast<uintptr_t>(&ifIndex)));
}

paPortT *paPortFind(uint32_t ifIndex, uint32_t direction)
{
    paPortT *port = paPortGet(ifIndex);
    if (port == nullptr || port->role == PA_ROLE_NONE)
        return nullptr;
    if (direction == PA_FIND_AUTHENTICATOR && port->role == PA_ROLE_SUPPLICANT)
        return nullptr;
    if (direction == PA_FIND_SUPPLICANT && port->role == PA_ROLE_AUTHENTICATOR)
        return nullptr;
    return port;
}

paPortT *paPortNext(const paPortT *after)
{
    if (paModule_g.ready == 0)
        return nullptr;
    if (after == nullptr)
        return reinterpret_cast<paPortT *>(utlListGetFirst(paModule_g.portList));
    return reinterpret_cast<paPortT *>(
        utlListSortedFindNext(paModule_g.portList, reinterpret_cast<uintptr_t>(&after->ifIndex)));
}

uint32_t paPortRoleConfigured(uint32_t ifIndex)
{
    const paPortT *port = paPortGet(ifIndex);
    return port != nullptr && port->role != PA_ROLE_NONE ? 1 : 0;
}

void paPortTimersStop(paPortT *port)
{
    for (utlTimerT *timer : {&port->authWhile, &port->aWhile, &port->heldWhile, &port->quietWhile, &port->reAuthWhen,
                             &port->startWhen, &port->txWhen})
        utlTimerStop(timer);
}

void paPortBuffersFree(paPortT *port)
{
    uint8_t **buffers[] = {&port->serverRequest, &port->suppResponse, &port->suppRequest, &port->radiusState};
    buffersFree_f(buffers, 4);
    port->radiusStateLength = 0;
}

void paAttachedSuppBuffersFree(paAttachedSuppT *attached)
{
    uint8_t **buffers[] = {&attached->serverRequest, &attached->suppResponse, &attached->radiusState};
    buffersFree_f(buffers, 3);
    attached->radiusStateLength = 0;
}

uint32_t paBufferSave(uint8_t **buffer, const uint8_t *data, uint32_t length)
{
    if (length > PA_EAP_SAVE_MAX || (length > 0 && data == nullptr))
        return 1;
    if (*buffer == nullptr) {
        *buffer = static_cast<uint8_t *>(monoAppBufferTryGet());
        if (*buffer == nullptr)
            return 1;
    }
    if (length > 0)
        std::memcpy(*buffer, data, length);
    return 0;
}

void paPortReapplyTimerStart(paPortT *port)
{
    utlTimerStart(&port->reapplyTimer);
}

uint32_t paPortSuppVpaCount(const paPortT *port)
{
    uint32_t count = 0;
    for (const paAttachedSuppT *attached = paPortAttachedNext(port, nullptr); attached != nullptr;
         attached = paPortAttachedNext(port, attached)) {
        if (attached->vlanAssignment == PA_ON)
            ++count;
    }
    return count;
}

uint32_t paPortLearningIdle(absPortNumT port)
{
    const switchPortT *record = switchPortGet(port);
    return record != nullptr && record->learnLimit == 0 && record->relearn == 0 ? 1 : 0;
}

// Where a port's authenticator and an attached supplicant's differ: the
// destination of their frames, what the switch authorises (the port or
// one MAC), how the port's VLAN follows them, and the log records.
#include "if_table.h"
#include "pastate_int.h"
#include "swiportauth.h"
#include "vlan.h"

namespace {


uint32_t currentVlan_f(const paPortT *port)
{
    return port->isEth ? 0 : vlanAssignPortGetVlan(port->portNumber);
}

void message_f(uint32_t line, uint32_t number, uint32_t ifIndex, const uint8_t *mac)
{
    char name[PA_PORT_NAME_MAX];
    paPortNameGet(ifIndex, name);
    if (mac != nullptr)
        paLogMessage("pastate", line, PA_LOG_SUBTYPE_AUTH, PA_LOG_SEVERITY_NOTICE, number, name, paNameWidth(name),
                     mac);
    else
        paLogMessage("pastate", line, PA_LOG_SUBTYPE_AUTH, PA_LOG_SEVERITY_NOTICE, number, name,
                     paNameWidth(name));
}

}  // namespace

uint32_t paStartsDropped_g;

uint32_t paSmRunnable(const paPortT *port)
{
    return (port->role == PA_ROLE_AUTHENTICATOR || port->role == PA_ROLE_BOTH) && port->mode != PA_MODE_MULTI;
}

uint32_t paSmRunnable(const paAttachedSuppT *attached)
{
    return attached->role == PA_ROLE_AUTHENTICATOR || attached->role == PA_ROLE_BOTH;
}

uint8_t paSmControl(uint32_t portControl)
{
    return static_cast<uint8_t>(paModule_g.systemAuthControl == PA_SYSTEM_ENABLED ? portControl
                                                                                  : PA_CONTROL_FORCE_AUTH);
}

uint32_t paSmPortEnabled(uint32_t ifIndex)
{
    return ifOperStatusGet(ifIndex) == IF_STATUS_UP;
}

namespace {

constexpr uint8_t EAP_TYPE_IDENTITY_f = 1;
constexpr uint32_t IDENTITY_REQUEST_LENGTH_f = 5;

template <class R>
void txTrace_f(const R *r, const uint8_t *mac, uint8_t code, uint8_t type, uint32_t length)
{
    if (paPacketTraceOn(r->debugFlags))
        paTraceTx(r->ifIndex, PA_FIND_AUTHENTICATOR, mac, r->eapolVersion, code, type, r->currentId, length);
}

}  // namespace

void paSmIdentityRequestSend(paPortT *port)
{
    txTrace_f(port, nullptr, PA_EAP_CODE_REQUEST, EAP_TYPE_IDENTITY_f, IDENTITY_REQUEST_LENGTH_f);
    userEapolIdentityRequestSend(port->ifIndex, port->ethSlot, PA_PAE_GROUP_ADDRESS, port->currentId, 0, nullptr,
                                 port->eapolVersion);
}

void paSmIdentityRequestSend(paAttachedSuppT *attached)
{
    txTrace_f(attached, attached->suppMac, PA_EAP_CODE_REQUEST, EAP_TYPE_IDENTITY_f, IDENTITY_REQUEST_LENGTH_f);
    userEapolIdentityRequestSend(attached->ifIndex, attached->ethSlot, attached->suppMac, attached->currentId, 0,
                                 nullptr, attached->eapolVersion);
}

void paSmEapRequestSend(paPortT *port)
{
    txTrace_f(port, nullptr, port->serverRequest[0], port->serverRequest[4], paEapLength(port->serverRequest));
    userEapolEapRequestSend(port->ifIndex, port->ethSlot, PA_PAE_GROUP_ADDRESS, port->currentId,
                            port->serverRequest, port->eapolVersion);
}

void paSmEapRequestSend(paAttachedSuppT *attached)
{
    txTrace_f(attached, attached->suppMac, attached->serverRequest[0], attached->serverRequest[4],
              paEapLength(attached->serverRequest));
    userEapolEapRequestSend(attached->ifIndex, attached->ethSlot, attached->suppMac, attached->currentId,
                            attached->serverRequest, attached->eapolVersion);
}

void paSmResultSend(paPortT *port, uint8_t code)
{
    txTrace_f(port, nullptr, code, 0, PA_EAP_HEADER_SIZE);
    userEapolEapResultSend(port->ifIndex, port->ethSlot, PA_PAE_GROUP_ADDRESS, port->currentId, code,
                           port->eapolVersion);
    ++port->authStats.eapolFramesTx;
}

void paSmResultSend(paAttachedSuppT *attached, uint8_t code)
{
    txTrace_f(attached, attached->suppMac, code, 0, PA_EAP_HEADER_SIZE);
    userEapolEapResultSend(attached->ifIndex, attached->ethSlot, attached->suppMac, attached->currentId, code,
                           attached->eapolVersion);
    ++attached->authStats.eapolFramesTx;
}

void paSmHwAuthSet(paPortT *port, uint32_t status, uint32_t whole)
{
    if (whole)
        paPortHwAuthSet(port, PA_KIND_PORT, status, 1, 1, nullptr);
    else
        paPortHwAuthSet(port, PA_KIND_PORT, status, 0, port->piggyback, port->suppMac);
}

void paSmHwAuthSet(paAttachedSuppT *attached, uint32_t status, uint32_t whole)
{
    // Force-authorised while 802.1X is off: the port as a whole, no MAC.
    const uint8_t *mac = whole && paModule_g.systemAuthControl != PA_SYSTEM_ENABLED ? nullptr : attached->suppMac;
    paPortHwAuthSet(attached->port, PA_KIND_ATTACHED, status, whole, whole ? 1 : attached->port->piggyback, mac);
}

void paSmUnauthorise(paPortT *port)
{
    port->portStatus = PA_STATUS_UNAUTHORISED;
}

void paSmUnauthorise(paAttachedSuppT *attached)
{
    if (attached->portStatus == PA_STATUS_AUTHORISED && attached->port->authorisedCount > 0)
        --attached->port->authorisedCount;
    attached->portStatus = PA_STATUS_UNAUTHORISED;
}

void paSmAuthorise(paPortT *port)
{
    port->portStatus = PA_STATUS_AUTHORISED;
}

void paSmAuthorise(paAttachedSuppT *attached)
{
    if (attached->portStatus != PA_STATUS_AUTHORISED)
        ++attached->port->authorisedCount;
    attached->portStatus = PA_STATUS_AUTHORISED;
}

void paSmVlanBefore(paPortT *port)
{
    port->vlanBefore = currentVlan_f(port);
}

void paSmVlanBefore(paAttachedSuppT *attached)
{
    attached->vlanBefore = currentVlan_f(attached->port);
}

void paSmVlanAfter(paPortT *port)
{
    port->vlanAfter = currentVlan_f(port);
}

void paSmVlanAfter(paAttachedSuppT *attached)
{
    attached->vlanAfter = currentVlan_f(attached->port);
}

void paSmVlanRevert(paPortT *port)
{
    if (port->isEth)
        return;
    paVlanRevert(port);
    port->vlanState = PA_VLAN_STATE_OWN;
}

void paSmVlanRevert(paAttachedSuppT *attached)
{
    paPortT *port = attached->port;
    if (!port->isEth && port->authorisedCount == 0)
        paVlanRevert(port);
}

uint32_t paSmGuestVlanLeave(paPortT *port)
{
    if (port->isEth || port->vlanState != PA_VLAN_STATE_GUEST)
        return 0;
    paGuestVlanApply(port, 0);
    return 1;
}

uint32_t paSmGuestVlanLeave(paAttachedSuppT *)
{
    return 0;  // a multi-supplicant port has no guest VLAN
}

void paSmAddressesFlush(paPortT *port)
{
    if (!port->isEth)
        pamacPortAddrFlush(port->portNumber);
}

void paSmAddressesFlush(paAttachedSuppT *attached)
{
    if (!attached->isEth)
        pamacPortAuthMacRemove(attached->portNumber, attached->suppMac);
    utlTimerStop(&attached->deferredDelete);
}

void paSmDisconnectedExtra(paPortT *port)
{
    if (!port->isEth)
        switchPortAuthEntriesClear(nullptr, 0, port->portNumber);
}

void paSmDisconnectedExtra(paAttachedSuppT *attached)
{
    // A station that never completed and is not configured is removed.
    if (!paSuppMacCfgExists(attached) && attached->mibReset == PA_ON && attached->reAuthCount > attached->reAuthMax &&
        !utlTimerIsRunning(&attached->deferredDelete))
        paDeferredDeleteStart(attached);
}

uint32_t paSmFailureDue(paPortT *)
{
    return 1;
}

uint32_t paSmFailureDue(paAttachedSuppT *attached)
{
    if (!attached->firstFailurePending)
        return 1;
    attached->firstFailurePending = 0;
    return 0;
}

void paSmDeferredStop(paPortT *)
{
}

void paSmDeferredStop(paAttachedSuppT *attached)
{
    utlTimerStop(&attached->deferredDelete);
}

void paSmLogAuthSuccess(paPortT *port)
{
    paLogAuthSuccess(port, nullptr);
}

void paSmLogAuthSuccess(paAttachedSuppT *attached)
{
    paLogAuthSuccess(attached->port, attached);
}

void paSmLogAuthFailure(paPortT *port)
{
    paLogAuthFailure(port, nullptr);
}

void paSmLogAuthFailure(paAttachedSuppT *attached)
{
    paLogAuthFailure(attached->port, attached);
}

void paSmLogUnauth(paPortT *port)
{
    paLogUnauth(port, nullptr);
}

void paSmLogUnauth(paAttachedSuppT *attached)
{
    paLogUnauth(attached->port, attached);
}

void paSmNoSuppResponse(paPortT *port)
{
    message_f(__LINE__, PA_MSG_NO_SUPP_RESPONSE, port->ifIndex, nullptr);
}

void paSmNoSuppResponse(paAttachedSuppT *attached)
{
    message_f(__LINE__, PA_MSG_NO_SUPP_RESPONSE_MAC, attached->ifIndex, attached->suppMac);
}

void paSmNoServerResponse(paPortT *port)
{
    message_f(__LINE__, PA_MSG_NO_SERVER_RESPONSE, port->ifIndex, nullptr);
}

void paSmNoServerResponse(paAttachedSuppT *attached)
{
    message_f(__LINE__, PA_MSG_NO_SERVER_RESPONSE_MAC, attached->ifIndex, attached->suppMac);
}

void paSmLogoffLog(paPortT *port)
{
    char name[PA_PORT_NAME_MAX];
    paPortNameGet(port->ifIndex, name);
    paLogMessage("pastate", __LINE__, PA_LOG_SUBTYPE_AUTH, PA_LOG_SEVERITY_NOTICE, PA_MSG_SUPP_LOGOFF, name,
                 paNameWidth(name), port->identity, port->suppMac);
}

void paSmLogoffLog(paAttachedSuppT *attached)
{
    char name[PA_PORT_NAME_MAX];
    paPortNameGet(attached->ifIndex, name);
    paLogMessage("pastate", __LINE__, PA_LOG_SUBTYPE_AUTH, PA_LOG_SEVERITY_NOTICE, PA_MSG_SUPP_LOGOFF, name,
                 paNameWidth(name), attached->identity, attached->suppMac);
}

void paSmTimerStart(utlTimerT *timer, uint32_t seconds)
{
    utlTimerStop(timer);
    utlTimerTimeoutSet(timer, seconds);
    utlTimerStart(timer);
}

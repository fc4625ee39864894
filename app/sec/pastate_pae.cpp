// The authenticator PAE, one body for both kinds of instance (a port, an
// attached supplicant). A run tests the global transitions, then the
// current state's exits; a transition traces the change, stores the new
// state and runs again with `entered` set, which runs the state's entry
// actions before its exits are tested.
#include "pastate_int.h"
#include "userrad.h"

namespace {

template <class R>
void enter_f(R *r, uint32_t state)
{
    paTraceStateChange(r, PA_MACHINE_AUTH_PAE, r->authPaeState, state, paSmKind(r));
    r->authPaeState = state;
    paSmPaeRun(r, 1);
}

template <class R>
void logOff_f(R *r)
{
    if (r->session != nullptr)
        radiusAMLogOff(r->session);
}

template <class R>
void stopTimers_f(R *r)
{
    utlTimerStop(&r->txWhen);
    utlTimerStop(&r->quietWhile);
    paSmDeferredStop(r);
}

template <class R>
void initialiseEnter_f(R *r)
{
    logOff_f(r);
    uint32_t wasAuthorised = r->portStatus == PA_STATUS_AUTHORISED;
    if (wasAuthorised || paSmKind(r) == PA_KIND_ATTACHED)
        r->reason = PA_REASON_ADMIN_RESET;
    paSmUnauthorise(r);
    if (wasAuthorised) {
        paSmVlanBefore(r);
        paSmVlanRevert(r);
        paSmVlanAfter(r);
        paSmLogUnauth(r);
    }
    r->currentId = 0;
    paSmAddressesFlush(r);
    r->portMode = PA_CONTROL_AUTO;
    stopTimers_f(r);
}

template <class R>
void initialiseExits_f(R *r)
{
    if (r->machineControl == PA_CONTROL_AUTO && r->initialize != PA_TRUE && paSmPortEnabled(r->ifIndex))
        enter_f(r, PA_AUTH_PAE_DISCONNECTED);
}

template <class R>
void disconnectedEnter_f(R *r)
{
    logOff_f(r);
    uint32_t wasAuthorised = r->portStatus == PA_STATUS_AUTHORISED;
    paSmUnauthorise(r);
    if (wasAuthorised) {
        paSmVlanBefore(r);
        paSmVlanRevert(r);
        paSmVlanAfter(r);
        // A server timeout has logged its failure already.
        if (r->reason != PA_REASON_SERVER_TIMEOUT) {
            r->reason = r->eapLogoff ? PA_REASON_LOGOFF : PA_REASON_ADMIN_RESET;
            paSmLogUnauth(r);
        }
    }
    paSmHwAuthSet(r, PA_STATUS_UNAUTHORISED, 0);
    paSmDisconnectedExtra(r);
    r->eapLogoff = 0;
    r->reAuthCount = 0;
    if (paSmFailureDue(r))
        paSmResultSend(r, PA_EAP_CODE_FAILURE);
    ++r->currentId;
}

template <class R>
void connectingEnter_f(R *r)
{
    r->eapStart = 0;
    r->reAuthenticate = PA_FALSE;
    paTxWhenStart(r, paSmKind(r));
    r->rxRespId = 0;
    r->radiusStateLength = 0;
    paSmIdentityRequestSend(r);
    ++r->authStats.eapolFramesTx;
    ++r->authStats.eapolReqIdFramesTx;
    ++r->reAuthCount;
}

template <class R>
void connectingExits_f(R *r)
{
    uint32_t withinMax = r->reAuthCount <= r->reAuthMax;
    if ((r->txWhenExpired || r->eapStart || r->reAuthenticate == PA_TRUE) && withinMax) {
        utlTimerStop(&r->txWhen);
        r->txWhenExpired = 0;
        paSmDeferredStop(r);
        enter_f(r, PA_AUTH_PAE_CONNECTING);
    } else if (r->rxRespId && withinMax) {
        utlTimerStop(&r->txWhen);
        paSmDeferredStop(r);
        enter_f(r, PA_AUTH_PAE_AUTHENTICATING);
    } else if (r->eapLogoff || !withinMax) {
        utlTimerStop(&r->txWhen);
        enter_f(r, PA_AUTH_PAE_DISCONNECTED);
    }
}

template <class R>
void authenticatingEnter_f(R *r)
{
    if (paSmGuestVlanLeave(r))
        paSmHwAuthSet(r, r->portStatus, 0);
    r->authSuccess = 0;
    r->authFail = 0;
    r->authTimeout = 0;
    r->authStart = 1;
}

template <class R>
void authenticatingExits_f(R *r, uint32_t entered)
{
    if (r->authSuccess && !entered)
        enter_f(r, PA_AUTH_PAE_AUTHENTICATED);
    else if (r->authFail)
        enter_f(r, PA_AUTH_PAE_HELD);
    else if (r->reAuthenticate == PA_TRUE || r->eapStart || r->eapLogoff || r->authTimeout)
        enter_f(r, PA_AUTH_PAE_ABORTING);
}

template <class R>
void authenticatedEnter_f(R *r)
{
    paSmAuthorise(r);
    paSmHwAuthSet(r, PA_STATUS_AUTHORISED, 0);
    r->reAuthCount = 0;
    ++r->currentId;
}

template <class R>
void authenticatedExits_f(R *r)
{
    // The instance stays authorised while it is authenticated again.
    if (r->reAuthenticate == PA_TRUE || r->eapStart)
        enter_f(r, PA_AUTH_PAE_CONNECTING);
    else if (r->eapLogoff)
        enter_f(r, PA_AUTH_PAE_DISCONNECTED);
}

template <class R>
void abortingEnter_f(R *r)
{
    logOff_f(r);
    r->authAbort = 1;
    ++r->currentId;
}

template <class R>
void abortingExits_f(R *r)
{
    if (!r->authAbort)
        enter_f(r, r->eapLogoff ? PA_AUTH_PAE_DISCONNECTED : PA_AUTH_PAE_CONNECTING);
}

template <class R>
void heldEnter_f(R *r)
{
    logOff_f(r);
    uint32_t wasAuthorised = r->portStatus == PA_STATUS_AUTHORISED;
    paSmVlanBefore(r);
    paSmUnauthorise(r);
    if (wasAuthorised)
        paSmVlanRevert(r);
    paSmVlanAfter(r);
    paSmHwAuthSet(r, PA_STATUS_UNAUTHORISED, 0);
    paSmLogAuthFailure(r);
    paQuietWhileStart(r, paSmKind(r));
    r->eapLogoff = 0;
    ++r->currentId;
}

template <class R>
void heldExits_f(R *r)
{
    if (r->quietWhileExpired) {
        r->quietWhileExpired = 0;
        enter_f(r, PA_AUTH_PAE_CONNECTING);
    }
}

template <class R>
void forceAuthEnter_f(R *r)
{
    logOff_f(r);
    paSmVlanBefore(r);
    paSmGuestVlanLeave(r);
    paSmVlanAfter(r);
    paSmAuthorise(r);
    r->reason = PA_REASON_FORCED_AUTH;
    paSmHwAuthSet(r, PA_STATUS_AUTHORISED, 1);
    paSmLogAuthSuccess(r);
    r->portMode = PA_CONTROL_FORCE_AUTH;
    r->eapStart = 0;
    paSmResultSend(r, PA_EAP_CODE_SUCCESS);
    ++r->currentId;
    stopTimers_f(r);
}

template <class R>
void forceUnauthEnter_f(R *r)
{
    logOff_f(r);
    r->reason = PA_REASON_FORCED_UNAUTH;
    paSmVlanBefore(r);
    paSmGuestVlanLeave(r);
    uint32_t wasAuthorised = r->portStatus == PA_STATUS_AUTHORISED;
    paSmUnauthorise(r);
    if (wasAuthorised)
        paSmVlanRevert(r);
    paSmVlanAfter(r);
    paSmHwAuthSet(r, PA_STATUS_UNAUTHORISED, 0);
    paSmLogAuthFailure(r);
    r->portMode = PA_CONTROL_FORCE_UNAUTH;
    r->eapStart = 0;
    paSmResultSend(r, PA_EAP_CODE_FAILURE);
    ++r->currentId;
    stopTimers_f(r);
}

// 1 when a global transition fired (and its state has run).
template <class R>
uint32_t globals_f(R *r)
{
    uint32_t initialize = r->initialize == PA_TRUE;
    if ((r->machineControl == PA_CONTROL_AUTO && r->portMode != PA_CONTROL_AUTO) || initialize ||
        !paSmPortEnabled(r->ifIndex)) {
        enter_f(r, PA_AUTH_PAE_INITIALIZE);
        return 1;
    }
    if (r->machineControl == PA_CONTROL_FORCE_AUTH && r->portMode != PA_CONTROL_FORCE_AUTH) {
        enter_f(r, PA_AUTH_PAE_FORCEAUTH);
        return 1;
    }
    if (r->machineControl == PA_CONTROL_FORCE_UNAUTH && r->portMode != PA_CONTROL_FORCE_UNAUTH) {
        enter_f(r, PA_AUTH_PAE_FORCEUNAUTH);
        return 1;
    }
    return 0;
}

template <class R>
void run_f(R *r, uint32_t entered)
{
    if (!paSmRunnable(r))
        return;
    r->machineControl = paSmControl(r->portControl);
    if (!entered && globals_f(r))
        return;
    switch (r->authPaeState) {
    case PA_AUTH_PAE_INITIALIZE:
        if (entered)
            initialiseEnter_f(r);
        initialiseExits_f(r);
        break;
    case PA_AUTH_PAE_DISCONNECTED:
        if (entered)
            disconnectedEnter_f(r);
        enter_f(r, PA_AUTH_PAE_CONNECTING);
        break;
    case PA_AUTH_PAE_CONNECTING:
        if (entered)
            connectingEnter_f(r);
        connectingExits_f(r);
        break;
    case PA_AUTH_PAE_AUTHENTICATING:
        if (entered)
            authenticatingEnter_f(r);
        authenticatingExits_f(r, entered);
        break;
    case PA_AUTH_PAE_AUTHENTICATED:
        if (entered)
            authenticatedEnter_f(r);
        authenticatedExits_f(r);
        break;
    case PA_AUTH_PAE_ABORTING:
        if (entered)
            abortingEnter_f(r);
        abortingExits_f(r);
        break;
    case PA_AUTH_PAE_HELD:
        if (entered)
            heldEnter_f(r);
        heldExits_f(r);
        break;
    case PA_AUTH_PAE_FORCEAUTH:
        if (entered)
            forceAuthEnter_f(r);
        if (r->eapStart)
            enter_f(r, PA_AUTH_PAE_FORCEAUTH);
        break;
    case PA_AUTH_PAE_FORCEUNAUTH:
        if (entered)
            forceUnauthEnter_f(r);
        if (r->eapStart)
            enter_f(r, PA_AUTH_PAE_FORCEUNAUTH);
        break;
    default:
        paInternalError("pastate", __LINE__, PA_ERROR_AUTH_PAE_STATE);
        break;
    }
}

}  // namespace

void paAuthPaeRun(paPortT *port, uint32_t entered)
{
    if (port == nullptr) {
        paInternalError("pastate", __LINE__, PA_ERROR_NO_RECORD);
        return;
    }
    run_f(port, entered);
}

void paAttAuthPaeRun(paAttachedSuppT *attached, uint32_t entered)
{
    if (attached == nullptr) {
        paInternalError("pastate", __LINE__, PA_ERROR_NO_RECORD);
        return;
    }
    run_f(attached, entered);
}

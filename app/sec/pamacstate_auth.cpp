// The authenticator machine of a MAC-based supplicant: whether the
// supplicant's address may use the port. It starts authenticating when
// traffic from the address is seen (there is no EAP exchange) and acts on
// the backend machine's authSuccess, authFail and authTimeout. A run
// tests the global transitions, then the current state's exits; a
// transition reports the change, stores the new state and runs again with
// `entered` set, which runs the state's entry actions first.
#include "if_table.h"
#include "pamacint.h"
#include "userrad.h"

namespace {

void run_f(pamacSuppT *s, uint32_t entered);

void enter_f(pamacSuppT *s, uint32_t state)
{
    pamacDebugStateChange(s, PAMAC_MACHINE_AUTH, s->authPaeState, state);
    s->authPaeState = state;
    run_f(s, 1);
}


uint32_t interfaceUp_f(const pamacSuppT *s)
{
    return ifOperStatusGet(pamacSuppIfIndexGet(s)) == IF_STATUS_UP;
}

void logOff_f(pamacSuppT *s)
{
    if (s->radiusSession != nullptr)
        radiusAMLogOff(s->radiusSession);
}

// The port's VLAN before an authorisation change; a CPU Ethernet
// interface has none to keep.
void vlanBefore_f(pamacSuppT *s)
{
    if (!s->port->isEth)
        s->preVlan = pamacPortVlanGet(s->port);
}

// The port's VLAN after it: the port leaves an assigned VLAN once none of
// its supplicants is authorised.
void vlanAfter_f(pamacSuppT *s)
{
    if (s->port->isEth)
        return;
    if (s->port->authorisedCount == 0)
        pamacPortVlanRelease(s->port);
    s->postVlan = pamacPortVlanGet(s->port);
}

// The supplicant stops counting as authorised on its port.
void countOut_f(pamacSuppT *s)
{
    if (s->authPortStatus != PA_STATUS_AUTHORISED)
        return;
    s->authPortStatus = PA_STATUS_UNAUTHORISED;
    if (s->port->authorisedCount > 0)
        --s->port->authorisedCount;
}

void countIn_f(pamacSuppT *s)
{
    if (s->authPortStatus != PA_STATUS_AUTHORISED)
        ++s->port->authorisedCount;
    s->authPortStatus = PA_STATUS_AUTHORISED;
}

// An authorised supplicant loses its authorisation for `reason`: counted
// out, its VLAN recorded, logged and notified. Nothing for one that is
// not authorised.
void unauthoriseWithLog_f(pamacSuppT *s, uint32_t reason)
{
    if (s->authPortStatus != PA_STATUS_AUTHORISED)
        return;
    s->reason = reason;
    countOut_f(s);
    vlanBefore_f(s);
    vlanAfter_f(s);
    pamacLogUnauth(s);
}

// The address's authorised entry goes (a switch port), or its ageing
// stand-in stops (a CPU Ethernet interface).
void entryRemove_f(pamacSuppT *s)
{
    pamacPortAuthSet(s->port, 0, 1, s->mac);
    if (s->port->isEth)
        utlTimerStop(&s->fdbTimer);
}

// Counted out and unauthorised without the UnAuth log: HELD and
// FORCEUNAUTH log a failure instead.
void failedUnauthorise_f(pamacSuppT *s)
{
    countOut_f(s);
    vlanBefore_f(s);
    vlanAfter_f(s);
    entryRemove_f(s);
}

void initialiseEnter_f(pamacSuppT *s)
{
    logOff_f(s);
    if (s->authPortStatus == PA_STATUS_AUTHORISED) {
        unauthoriseWithLog_f(s, PA_REASON_ADMIN_RESET);
        entryRemove_f(s);
    }
    s->authPortStatus = PA_STATUS_UNAUTHORISED;
    s->portMode = PA_CONTROL_AUTO;
    pamacSuppTimersStop(s);
}

void initialiseExits_f(pamacSuppT *s)
{
    if (s->portControl == PA_CONTROL_AUTO && s->initialize != 1 && interfaceUp_f(s))
        enter_f(s, PAMAC_AUTH_DISCONNECTED);
}

void disconnectedEnter_f(pamacSuppT *s)
{
    logOff_f(s);
    // A supplicant still authorised here lost its entry or its
    // reauthentication; a server timeout has counted it out already.
    unauthoriseWithLog_f(s, PA_REASON_AUTH_TIMEOUT);
    s->authPortStatus = PA_STATUS_UNAUTHORISED;
    entryRemove_f(s);
}

void disconnectedExits_f(pamacSuppT *s)
{
    if (s->trafficStart) {
        s->trafficStart = 0;
        utlTimerStop(&s->deferredDelete);
        enter_f(s, PAMAC_AUTH_AUTHENTICATING);
        return;
    }
    // A learned address that is not authenticating is forgotten; the
    // delay keeps the record alive until this run has returned.
    if (!s->configured && s->mibReset == PA_ON && !utlTimerIsRunning(&s->deferredDelete))
        pamacDeferredDeleteStart(s);
}

void authenticatingEnter_f(pamacSuppT *s)
{
    s->authSuccess = 0;
    s->authFail = 0;
    s->authTimeout = 0;
    s->authStart = 1;
    pamacBackendRun(s, 0);
}

// The request got no answer: one failure logged, and a supplicant that
// was authorised (a reauthentication) counted out here, so that
// DISCONNECTED neither counts nor logs it again.
void authTimeout_f(pamacSuppT *s)
{
    vlanBefore_f(s);
    if (!s->port->isEth)
        s->postVlan = s->preVlan;
    if (s->authPortStatus == PA_STATUS_AUTHORISED) {
        countOut_f(s);
        vlanAfter_f(s);
    }
    pamacLogAuthFailure(s);
    enter_f(s, PAMAC_AUTH_DISCONNECTED);
}

// The accepted address's authorised entry: 1 when it is in the switch (a
// reauthentication keeps the one installed; a CPU Ethernet interface has
// none), 0 when the switch has no room for it.
uint32_t entryInstall_f(pamacSuppT *s)
{
    if (s->port->isEth || s->authPortStatus == PA_STATUS_AUTHORISED)
        return 1;
    return pamacPortAuthSet(s->port, 1, 0, s->mac) == 0 ? 1 : 0;
}

void authenticatingExits_f(pamacSuppT *s)
{
    if (s->authSuccess) {
        // An accepted address whose frames the switch cannot pass is not
        // authorised: held for its quiet period, as a failure is.
        enter_f(s, entryInstall_f(s) != 0 ? PAMAC_AUTH_AUTHENTICATED : PAMAC_AUTH_HELD);
    } else if (s->authFail) {
        enter_f(s, PAMAC_AUTH_HELD);
    } else if (s->authTimeout) {
        authTimeout_f(s);
    } else if (s->fdbAged) {
        s->fdbAged = 0;
        enter_f(s, PAMAC_AUTH_ABORTING);
    }
}

void authenticatedEnter_f(pamacSuppT *s)
{
    // A reauthentication keeps the count; the entry is in place already.
    if (s->authPortStatus != PA_STATUS_AUTHORISED) {
        countIn_f(s);
        if (s->port->isEth)
            pamacFdbTimerStart(s);
    }
    pamacLogAuthSuccess(s);
    s->reAuthenticate = 0;
    s->fdbAged = 0;
    if (s->reAuthEnabled == PA_TRUE)
        pamacReAuthWhenStart(s);
}

void authenticatedExits_f(pamacSuppT *s)
{
    if (s->reAuthenticate == 1 || s->reAuthWhenExpired) {
        s->reAuthenticate = 0;
        s->reAuthWhenExpired = 0;
        utlTimerStop(&s->reAuthWhen);
        enter_f(s, PAMAC_AUTH_AUTHENTICATING);
    } else if (s->fdbAged) {
        s->fdbAged = 0;
        utlTimerStop(&s->reAuthWhen);
        enter_f(s, PAMAC_AUTH_DISCONNECTED);
    } else if (s->reAuthEnabled == PA_TRUE) {
        if (!utlTimerIsRunning(&s->reAuthWhen))
            pamacReAuthWhenStart(s);
    } else {
        utlTimerStop(&s->reAuthWhen);
    }
}

void abortingEnter_f(pamacSuppT *s)
{
    logOff_f(s);
    s->authAbort = 1;
}

void heldEnter_f(pamacSuppT *s)
{
    logOff_f(s);
    failedUnauthorise_f(s);
    pamacLogAuthFailure(s);
    pamacQuietWhileStart(s);
    s->reAuthenticate = 0;
}

void heldExits_f(pamacSuppT *s)
{
    if (s->quietWhileExpired) {
        s->quietWhileExpired = 0;
        enter_f(s, PAMAC_AUTH_DISCONNECTED);
    } else if (s->reAuthenticate == 1) {
        utlTimerStop(&s->quietWhile);
        s->reAuthenticate = 0;
        enter_f(s, PAMAC_AUTH_AUTHENTICATING);
    }
}

void forceAuthEnter_f(pamacSuppT *s)
{
    logOff_f(s);
    countIn_f(s);
    vlanBefore_f(s);
    if (!s->port->isEth)
        s->postVlan = s->preVlan;
    // With MAC-based authentication off system-wide the whole port opens.
    const uint8_t *mac = pamacModule_g.systemAuthControl == PA_SYSTEM_DISABLED ? nullptr : s->mac;
    pamacPortAuthSet(s->port, 1, 1, mac);
    s->reason = PA_REASON_FORCED_AUTH;
    pamacLogAuthSuccess(s);
    s->portMode = PA_CONTROL_FORCE_AUTH;
    pamacSuppTimersStop(s);
}

void forceUnauthEnter_f(pamacSuppT *s)
{
    logOff_f(s);
    failedUnauthorise_f(s);
    s->reason = PA_REASON_FORCED_UNAUTH;
    pamacLogAuthFailure(s);
    s->portMode = PA_CONTROL_FORCE_UNAUTH;
    pamacSuppTimersStop(s);
}

// 1 when a global transition fired (and its state has run).
uint32_t globals_f(pamacSuppT *s)
{
    if ((s->portControl == PA_CONTROL_AUTO && s->portMode != PA_CONTROL_AUTO) || s->initialize == 1 ||
        !interfaceUp_f(s)) {
        enter_f(s, PAMAC_AUTH_INITIALISE);
        return 1;
    }
    if (s->portControl == PA_CONTROL_FORCE_AUTH && s->portMode != PA_CONTROL_FORCE_AUTH) {
        enter_f(s, PAMAC_AUTH_FORCEAUTH);
        return 1;
    }
    if (s->portControl == PA_CONTROL_FORCE_UNAUTH && s->portMode != PA_CONTROL_FORCE_UNAUTH) {
        enter_f(s, PAMAC_AUTH_FORCEUNAUTH);
        return 1;
    }
    return 0;
}

// The entry actions of the state; 0 when the state is unknown.
uint32_t entry_f(pamacSuppT *s)
{
    switch (s->authPaeState) {
    case PAMAC_AUTH_INITIALISE:
        initialiseEnter_f(s);
        return 1;
    case PAMAC_AUTH_DISCONNECTED:
        disconnectedEnter_f(s);
        return 1;
    case PAMAC_AUTH_AUTHENTICATING:
        authenticatingEnter_f(s);
        return 1;
    case PAMAC_AUTH_AUTHENTICATED:
        authenticatedEnter_f(s);
        return 1;
    case PAMAC_AUTH_ABORTING:
        abortingEnter_f(s);
        return 1;
    case PAMAC_AUTH_HELD:
        heldEnter_f(s);
        return 1;
    case PAMAC_AUTH_FORCEAUTH:
        forceAuthEnter_f(s);
        return 1;
    case PAMAC_AUTH_FORCEUNAUTH:
        forceUnauthEnter_f(s);
        return 1;
    default:
        return 0;
    }
}

void exits_f(pamacSuppT *s)
{
    switch (s->authPaeState) {
    case PAMAC_AUTH_INITIALISE:
        initialiseExits_f(s);
        break;
    case PAMAC_AUTH_DISCONNECTED:
        disconnectedExits_f(s);
        break;
    case PAMAC_AUTH_AUTHENTICATING:
        authenticatingExits_f(s);
        break;
    case PAMAC_AUTH_AUTHENTICATED:
        authenticatedExits_f(s);
        break;
    case PAMAC_AUTH_ABORTING:
        if (!s->authAbort)
            enter_f(s, PAMAC_AUTH_DISCONNECTED);
        break;
    case PAMAC_AUTH_HELD:
        heldExits_f(s);
        break;
    case PAMAC_AUTH_FORCEAUTH:
    case PAMAC_AUTH_FORCEUNAUTH:
        // Left only by a global transition.
        break;
    default:
        pamacInternalError(__LINE__, PAMAC_ERROR_STATE);
        break;
    }
}

void run_f(pamacSuppT *s, uint32_t entered)
{
    if (pamacModule_g.systemAuthControl == PA_SYSTEM_DISABLED)
        s->portControl = PA_CONTROL_FORCE_AUTH;
    if (!entered && globals_f(s))
        return;
    const uint32_t state = s->authPaeState;
    if (entered && !entry_f(s)) {
        pamacInternalError(__LINE__, PAMAC_ERROR_STATE);
        return;
    }
    // An entry that ran the backend machine may have moved this machine on
    // already: that run has tested the exits.
    if (s->authPaeState != state)
        return;
    exits_f(s);
}

}  // namespace

void pamacAuthPaeRun(pamacSuppT *supp, uint32_t entered)
{
    if (supp == nullptr) {
        pamacInternalError(__LINE__, PAMAC_ERROR_NO_RECORD);
        return;
    }
    run_f(supp, entered);
    // ABORTING waits for the backend machine to cancel its request, but
    // ABORTING's log-off has dropped that request already, so no answer or
    // timeout would come to run the backend: it runs now, and the
    // supplicant goes on to DISCONNECTED.
    if (supp->authPaeState == PAMAC_AUTH_ABORTING && supp->authAbort)
        pamacBackendRun(supp, 0);
}

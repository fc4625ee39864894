// The backend machine of a MAC-based supplicant: one RADIUS access request
// with the address as user name and password, and its answer (accept,
// reject or none) handed to the authenticator machine as authSuccess,
// authFail or authTimeout. Conventions as the authenticator machine's.
#include "pamacint.h"
#include "userrad.h"

namespace {

void run_f(pamacSuppT *s, uint32_t entered);

void enter_f(pamacSuppT *s, uint32_t state)
{
    pamacDebugStateChange(s, PAMAC_MACHINE_BACKEND, s->backendState, state);
    s->backendState = state;
    run_f(s, 1);
}

void cancel_f(pamacSuppT *s)
{
    if (s->sessionId != PA_SESSION_NONE) {
        radiusRequestCancel(PA_MODULE_ID, s->sessionId);
        s->sessionId = PA_SESSION_NONE;
    }
}

void requestEnter_f(pamacSuppT *s)
{
    s->serverAccept = 0;
    s->serverReject = 0;
    s->serverTimeout = 0;
    // One request per supplicant at a time.
    cancel_f(s);
    // The server's convention: the address is both the user name and the
    // password (the access manager hides the password as every
    // User-Password is).
    char name[PAMAC_MAC_TEXT_SIZE];
    pamacMacText(s->mac, name);
    s->sessionId = paSessionIdNext();
    uint32_t result = RADIUS_AM_NO_SERVER;
    if (s->radiusSession != nullptr)
        result = radiusAMLogOn(s->radiusSession, s->sessionId, name, 1, s->mac, 0, nullptr, 0, nullptr);
    if (result == RADIUS_AM_DONE || result == RADIUS_AM_IN_PROGRESS)
        return;
    // Nothing went to a server: no answer is to be waited for.
    s->sessionId = PA_SESSION_NONE;
    s->serverReject = 1;
    s->reason = PA_REASON_NO_ACTIVE_SERVERS;
}

void requestExits_f(pamacSuppT *s)
{
    if (s->serverAccept) {
        s->sessionId = PA_SESSION_NONE;
        enter_f(s, PAMAC_BACKEND_SUCCESS);
    } else if (s->serverReject) {
        s->sessionId = PA_SESSION_NONE;
        enter_f(s, PAMAC_BACKEND_FAIL);
    } else if (s->serverTimeout) {
        s->sessionId = PA_SESSION_NONE;
        enter_f(s, PAMAC_BACKEND_TIMEOUT);
    }
}

// SUCCESS, FAIL and TIMEOUT: the result handed to the authenticator.
void resultEnter_f(pamacSuppT *s, uint32_t *result)
{
    *result = 1;
    s->authStart = 0;
    pamacAuthPaeRun(s, 0);
}

void initialiseEnter_f(pamacSuppT *s)
{
    cancel_f(s);
    s->authAbort = 0;
    s->authStart = 0;
    pamacAuthPaeRun(s, 0);
}

uint32_t idle_f(const pamacSuppT *s)
{
    return s->portControl == PA_CONTROL_AUTO && s->initialize != 1 && !s->authAbort;
}

// The entry actions of the state; 0 when the state is unknown.
uint32_t entry_f(pamacSuppT *s)
{
    switch (s->backendState) {
    case PAMAC_BACKEND_REQUEST:
        requestEnter_f(s);
        return 1;
    case PAMAC_BACKEND_SUCCESS:
        resultEnter_f(s, &s->authSuccess);
        return 1;
    case PAMAC_BACKEND_FAIL:
        resultEnter_f(s, &s->authFail);
        return 1;
    case PAMAC_BACKEND_TIMEOUT:
        resultEnter_f(s, &s->authTimeout);
        return 1;
    case PAMAC_BACKEND_IDLE:
        return 1;
    case PAMAC_BACKEND_INITIALISE:
        initialiseEnter_f(s);
        return 1;
    default:
        return 0;
    }
}

void exits_f(pamacSuppT *s)
{
    switch (s->backendState) {
    case PAMAC_BACKEND_REQUEST:
        requestExits_f(s);
        break;
    case PAMAC_BACKEND_SUCCESS:
    case PAMAC_BACKEND_FAIL:
    case PAMAC_BACKEND_TIMEOUT:
        enter_f(s, PAMAC_BACKEND_IDLE);
        break;
    case PAMAC_BACKEND_IDLE:
        if (s->authStart)
            enter_f(s, PAMAC_BACKEND_REQUEST);
        break;
    case PAMAC_BACKEND_INITIALISE:
        if (idle_f(s))
            enter_f(s, PAMAC_BACKEND_IDLE);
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
    if (!entered && !idle_f(s)) {
        enter_f(s, PAMAC_BACKEND_INITIALISE);
        return;
    }
    const uint32_t state = s->backendState;
    if (entered && !entry_f(s)) {
        pamacInternalError(__LINE__, PAMAC_ERROR_STATE);
        return;
    }
    // An entry that ran the authenticator may have moved this machine on
    // already (AUTHENTICATING runs it): that run has tested the exits.
    if (s->backendState != state)
        return;
    exits_f(s);
}

}  // namespace

void pamacBackendRun(pamacSuppT *supp, uint32_t entered)
{
    if (supp == nullptr) {
        pamacInternalError(__LINE__, PAMAC_ERROR_NO_RECORD);
        return;
    }
    run_f(supp, entered);
}

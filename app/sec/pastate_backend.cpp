// The backend authentication machine, one body for both kinds of instance:
// relays the server's EAP requests to the supplicant and the supplicant's
// responses to the server through the RADIUS access manager, and turns
// the server's answer (or its silence) into the PAE's authSuccess,
// authFail or authTimeout.
#include "pastate_int.h"
#include "userrad.h"

namespace {

template <class R>
void enter_f(R *r, uint32_t state)
{
    paTraceStateChange(r, PA_MACHINE_BACKEND, r->backendState, state, paSmKind(r));
    r->backendState = state;
    paSmBackendRun(r, 1);
}

template <class R>
void cancel_f(R *r)
{
    if (r->sessionId != PA_SESSION_NONE) {
        radiusRequestCancel(PA_MODULE_ID, r->sessionId);
        r->sessionId = PA_SESSION_NONE;
    }
}

// The identifier of the server's Success or Failure replaces currentId,
// unless it is the one after it (the server counted the PAE's increment).
template <class R>
void idFromServerTake_f(R *r)
{
    if (r->idFromServer != static_cast<uint8_t>(r->currentId + 1))
        r->currentId = r->idFromServer;
}

template <class R>
void requestEnter_f(R *r)
{
    r->currentId = r->idFromServer;
    if (r->serverRequest != nullptr) {
        paSmEapRequestSend(r);
        ++r->authStats.eapolFramesTx;
        ++r->authStats.eapolReqFramesTx;
    } else {
        paInternalError("pastate", __LINE__, PA_ERROR_NO_SERVER_REQUEST);
    }
    paAWhileStart(r, paSmKind(r), r->suppTimeout);
    ++r->reqCount;
}

template <class R>
void requestExits_f(R *r)
{
    if (r->rxResp) {
        utlTimerStop(&r->aWhile);
        enter_f(r, PA_BACKEND_RESPONSE);
    } else if (r->aWhileExpired) {
        paSmNoSuppResponse(r);
        r->aWhileExpired = 0;
        enter_f(r, r->reqCount < r->maxReq ? PA_BACKEND_REQUEST : PA_BACKEND_TIMEOUT);
    }
}

template <class R>
void responseEnter_f(R *r)
{
    r->aReq = 0;
    r->aSuccess = 0;
    r->aFail = 0;
    r->rxResp = 0;
    r->authTimeout = 0;
    paAWhileStart(r, paSmKind(r), r->serverTimeout);
    r->reqCount = 0;
    if (r->suppResponse == nullptr) {
        paInternalError("pastate", __LINE__, PA_ERROR_NO_SUPP_RESPONSE);
        return;
    }
    uint32_t result = RADIUS_AM_NO_SERVER;
    if (r->session != nullptr) {
        r->sessionId = paSessionIdNext();
        result = radiusAMLogOn(r->session, r->sessionId, r->identity, 0, r->suppMac, paEapLength(r->suppResponse),
                               r->suppResponse, r->radiusStateLength,
                               r->radiusStateLength > 0 ? r->radiusState : nullptr);
    }
    if (result == RADIUS_AM_DONE || result == RADIUS_AM_IN_PROGRESS)
        return;
    // Nothing went to a server: no answer is to be waited for.
    if (result == RADIUS_AM_NO_SERVER)
        r->reason = PA_REASON_NO_ACTIVE_SERVERS;
    r->sessionId = PA_SESSION_NONE;
    r->aFail = 1;
}

template <class R>
void responseExits_f(R *r)
{
    if (r->aSuccess) {
        utlTimerStop(&r->aWhile);
        r->sessionId = PA_SESSION_NONE;
        enter_f(r, PA_BACKEND_SUCCESS);
    } else if (r->aFail) {
        utlTimerStop(&r->aWhile);
        r->sessionId = PA_SESSION_NONE;
        enter_f(r, PA_BACKEND_FAIL);
    } else if (r->aWhileExpired) {
        cancel_f(r);
        paSmNoServerResponse(r);
        r->aWhileExpired = 0;
        enter_f(r, PA_BACKEND_TIMEOUT);
    } else if (r->aReq) {
        utlTimerStop(&r->aWhile);
        enter_f(r, PA_BACKEND_REQUEST);
    }
}

template <class R>
void resultEnter_f(R *r, uint8_t code)
{
    idFromServerTake_f(r);
    paSmResultSend(r, code);
    if (code == PA_EAP_CODE_SUCCESS)
        r->authSuccess = 1;
    else
        r->authFail = 1;
    paSmPaeRun(r, 0);
}

template <class R>
void timeoutEnter_f(R *r)
{
    // An authorised instance being authenticated again keeps its status.
    if (r->portStatus == PA_STATUS_UNAUTHORISED)
        paSmResultSend(r, PA_EAP_CODE_FAILURE);
    r->authTimeout = 1;
    paSmPaeRun(r, 0);
}

template <class R>
void initialiseEnter_f(R *r)
{
    cancel_f(r);
    r->authAbort = 0;
    utlTimerStop(&r->aWhile);
    paSmPaeRun(r, 0);
}

template <class R>
void run_f(R *r, uint32_t entered)
{
    if (!paSmRunnable(r))
        return;
    r->machineControl = paSmControl(r->portControl);
    if (!entered && (r->machineControl != PA_CONTROL_AUTO || r->initialize == PA_TRUE || r->authAbort)) {
        enter_f(r, PA_BACKEND_INITIALIZE);
        return;
    }
    switch (r->backendState) {
    case PA_BACKEND_REQUEST:
        if (entered)
            requestEnter_f(r);
        requestExits_f(r);
        break;
    case PA_BACKEND_RESPONSE:
        if (entered)
            responseEnter_f(r);
        responseExits_f(r);
        break;
    case PA_BACKEND_SUCCESS:
        if (entered)
            resultEnter_f(r, PA_EAP_CODE_SUCCESS);
        enter_f(r, PA_BACKEND_IDLE);
        break;
    case PA_BACKEND_FAIL:
        if (entered)
            resultEnter_f(r, PA_EAP_CODE_FAILURE);
        enter_f(r, PA_BACKEND_IDLE);
        break;
    case PA_BACKEND_TIMEOUT:
        if (entered)
            timeoutEnter_f(r);
        enter_f(r, PA_BACKEND_IDLE);
        break;
    case PA_BACKEND_IDLE:
        if (entered) {
            r->authStart = 0;
            r->reqCount = 0;
        }
        if (r->authStart)
            enter_f(r, PA_BACKEND_RESPONSE);
        break;
    case PA_BACKEND_INITIALIZE:
        if (entered)
            initialiseEnter_f(r);
        if (r->machineControl == PA_CONTROL_AUTO && r->initialize != PA_TRUE && !r->authAbort)
            enter_f(r, PA_BACKEND_IDLE);
        break;
    default:
        paInternalError("pastate", __LINE__, PA_ERROR_BACKEND_STATE);
        break;
    }
}

}  // namespace

void paBackendRun(paPortT *port, uint32_t entered)
{
    if (port == nullptr) {
        paInternalError("pastate", __LINE__, PA_ERROR_NO_RECORD);
        return;
    }
    run_f(port, entered);
}

void paAttBackendRun(paAttachedSuppT *attached, uint32_t entered)
{
    if (attached == nullptr) {
        paInternalError("pastate", __LINE__, PA_ERROR_NO_RECORD);
        return;
    }
    run_f(attached, entered);
}

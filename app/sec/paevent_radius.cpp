// The server's answers, handed over by the EAPOL hand-off's backend table,
// turned into the backend machine's inputs of the port or attached
// supplicant they are for (the EAP context is the ifIndex).
#include <cstring>

#include "pastate_int.h"
#include "vlan.h"

namespace {

// The record the answer is for; the server's EAP packet traced for it.
void *record_f(uintptr_t context, const uint8_t *mac, uint32_t *kind, const uint8_t *eap)
{
    if (mac == nullptr)
        return nullptr;
    auto ifIndex = static_cast<uint32_t>(context);
    void *record = paInstanceLookup(ifIndex, mac, PA_FIND_AUTHENTICATOR, kind, 0, nullptr);
    if (record == nullptr || eap == nullptr)
        return record;
    uint8_t flags = *kind == PA_KIND_PORT ? static_cast<paPortT *>(record)->debugFlags
                                          : static_cast<paAttachedSuppT *>(record)->debugFlags;
    if (paPacketTraceOn(flags))
        paTraceEap(ifIndex, PA_FIND_AUTHENTICATOR, eap, paEapLength(eap));
    return record;
}

template <class R>
void challenge_f(R *r, const uint8_t *eap, const uint8_t *state, uint32_t stateLength)
{
    if (state != nullptr && stateLength > 0) {
        if (paBufferSave(&r->radiusState, state, stateLength) == 0)
            r->radiusStateLength = stateLength;
        else
            paInternalError("paevent", __LINE__, PA_ERROR_NO_STATE_BUFFER);
    }
    // A request without a type, or one that cannot be kept, is not relayed: the backend keeps
    // waiting for a usable answer or its timeout.
    if (paEapLength(eap) <= PA_EAP_HEADER_SIZE || paBufferSave(&r->serverRequest, eap, paEapLength(eap)) != 0)
        return;
    r->aReq = 1;
    r->idFromServer = eap[1];
    paSmMachinesRun(r);
}

uint32_t vlanAssign_f(paPortT *port, const utlQueueT *tunnels)
{
    return paVlanAssignPort(port, tunnels);
}

uint32_t vlanAssign_f(paAttachedSuppT *attached, const utlQueueT *tunnels)
{
    return paVlanAssignAttached(attached, tunnels);
}

template <class R>
void accept_f(R *r, const uint8_t *eap, const utlQueueT *tunnels)
{
    uint8_t identifier = eap != nullptr ? eap[1] : r->currentId;
    if (!r->isEth && r->vlanAssignment == PA_ON && !vlanAssign_f(r, tunnels)) {
        // The VLAN rule has set its reason.
        r->aFail = 1;
        r->idFromServer = identifier;
        paSmMachinesRun(r);
        return;
    }
    r->aSuccess = 1;
    r->idFromServer = identifier;
    r->reason = PA_REASON_SERVER_AUTH;
    paSmLogAuthSuccess(r);
    paSmMachinesRun(r);
    // Now authorised, the reauthentication timer starts.
    paSmMachinesRun(r);
}

template <class R>
void reject_f(R *r, const uint8_t *eap)
{
    r->reason = PA_REASON_SERVER_REJECT;
    r->aFail = 1;
    r->idFromServer = eap != nullptr ? eap[1] : r->currentId;
    paSmMachinesRun(r);
}

uint32_t vlanNow_f(const paPortT *port)
{
    return port->isEth ? 0 : vlanAssignPortGetVlan(port->portNumber);
}

template <class R>
void timeout_f(R *r)
{
    r->reason = PA_REASON_SERVER_TIMEOUT;
    utlTimerStop(&r->aWhile);
    r->aWhileExpired = 1;
    r->idFromServer = 0;
    // The client has given the request up: nothing is left to cancel.
    r->sessionId = PA_SESSION_NONE;
    r->vlanBefore = vlanNow_f(paSmPort(r));
    r->vlanAfter = r->vlanBefore;
    paSmLogAuthFailure(r);
    paSmMachinesRun(r);
    r->aWhileExpired = 0;
}

}  // namespace

void paRadiusChallenge(uintptr_t context, const uint8_t *mac, const uint8_t *eap, const uint8_t *state,
                       uint32_t stateLength)
{
    uint32_t kind = 0;
    void *record = record_f(context, mac, &kind, eap);
    if (record == nullptr || eap == nullptr)
        return;
    if (kind == PA_KIND_PORT)
        challenge_f(static_cast<paPortT *>(record), eap, state, stateLength);
    else
        challenge_f(static_cast<paAttachedSuppT *>(record), eap, state, stateLength);
}

void paRadiusAccept(uintptr_t context, const uint8_t *mac, const uint8_t *eap, const utlQueueT *tunnels)
{
    uint32_t kind = 0;
    void *record = record_f(context, mac, &kind, eap);
    if (record == nullptr)
        return;
    if (kind == PA_KIND_PORT)
        accept_f(static_cast<paPortT *>(record), eap, tunnels);
    else
        accept_f(static_cast<paAttachedSuppT *>(record), eap, tunnels);
}

void paRadiusReject(uintptr_t context, const uint8_t *mac, const uint8_t *eap)
{
    uint32_t kind = 0;
    void *record = record_f(context, mac, &kind, eap);
    if (record == nullptr)
        return;
    if (kind == PA_KIND_PORT)
        reject_f(static_cast<paPortT *>(record), eap);
    else
        reject_f(static_cast<paAttachedSuppT *>(record), eap);
}

void paRadiusTimeout(uintptr_t context, const uint8_t *mac)
{
    uint32_t kind = 0;
    void *record = record_f(context, mac, &kind, nullptr);
    if (record == nullptr)
        return;
    if (kind == PA_KIND_PORT)
        timeout_f(static_cast<paPortT *>(record));
    else
        timeout_f(static_cast<paAttachedSuppT *>(record));
}

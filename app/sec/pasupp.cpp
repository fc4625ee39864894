// The supplicant PAE of a port whose role is supplicant or both: it starts
// the exchange with EAPOL-Start, answers Request/Identity with the user
// name in use and other requests with the response built from the saved
// request, follows the authenticator's Success and Failure, and logs off
// when 802.1X is disabled. A run tests the global transitions, then the
// current state's exits; a transition traces the change, stores the new
// state and runs again with `entered` set, which runs the entry actions.
#include <cstring>

#include "mono.h"
#include "pastate_int.h"
#include "pasuppint.h"
#include "utl_memory.h"

namespace {

void enter_f(paPortT *port, uint32_t state)
{
    paTraceStateChange(port, PA_MACHINE_SUPP_PAE, port->suppPaeState, state, PA_KIND_PORT);
    port->suppPaeState = state;
    paSuppPaeRun(port, 1);
}

void timersStop_f(paPortT *port)
{
    utlTimerStop(&port->authWhile);
    utlTimerStop(&port->heldWhile);
    utlTimerStop(&port->startWhen);
}

void portLog_f(paPortT *port, uint32_t line, uint32_t number)
{
    char name[PA_PORT_NAME_MAX];
    paPortNameGet(port->ifIndex, name);
    paLogMessage("pastate", line, PA_LOG_SUBTYPE_SUPP, PA_LOG_SEVERITY_NOTICE, number, name, paNameWidth(name));
}

void txTrace_f(const paPortT *port, uint8_t type, uint32_t length)
{
    if (paPacketTraceOn(port->debugFlags))
        paTraceTx(port->ifIndex, PA_FIND_SUPPLICANT, nullptr, port->eapolVersion, PA_EAP_CODE_RESPONSE, type,
                  port->receivedId, length);
}

bool enabled_f(const paPortT *port)
{
    return port->initialize != PA_TRUE && paSmPortEnabled(port->ifIndex) &&
           paModule_g.systemAuthControl == PA_SYSTEM_ENABLED;
}

void logoffEnter_f(paPortT *port)
{
    timersStop_f(port);
    userEapolLogoffSend(port->ifIndex, port->ethSlot, PA_PAE_GROUP_ADDRESS, port->eapolVersion);
    ++port->suppStats.eapolFramesTx;
    ++port->suppStats.eapolLogoffFramesTx;
    port->logoffSent = 1;
    char name[PA_PORT_NAME_MAX];
    paPortNameGet(port->ifIndex, name);
    paLogMessage("pastate", __LINE__, PA_LOG_SUBTYPE_SUPP, PA_LOG_SEVERITY_NOTICE, PA_MSG_SUPP_USER_LOGOFF, name,
                 paNameWidth(name), paSuppLogUserName(port));
}

void connectingEnter_f(paPortT *port)
{
    paStartWhenStart(port);
    ++port->startCount;
    port->reqId = 0;
    userEapolStartSend(port->ifIndex, port->ethSlot, PA_PAE_GROUP_ADDRESS, port->eapolVersion);
    ++port->suppStats.eapolFramesTx;
    ++port->suppStats.eapolStartFramesTx;
}

// The response to the saved request, sent with receivedId.
void responseSend_f(paPortT *port)
{
    auto *out = static_cast<uint8_t *>(port->suppRequest != nullptr ? monoAppBufferTryGet() : nullptr);
    if (out == nullptr) {
        paInternalError("pastate", __LINE__, PA_ERROR_SUPP_RESPONSE_9);
        return;
    }
    paSuppCredT cred;
    paSuppCredGet(port, &cred);
    uint32_t length = 0;
    const uint32_t status = paSuppResponseBuild(&cred, port->suppRequest, port->receivedId, out, &length);
    if (status == PA_SUPP_DIGEST_FAILED)
        paInternalError("pastate", __LINE__, PA_ERROR_SUPP_RESPONSE_10);
    if (status == PA_SUPP_OK) {
        txTrace_f(port, out[PA_EAP_HEADER_SIZE], length);
        userEapolEapResponseSend(port->ifIndex, port->ethSlot, PA_PAE_GROUP_ADDRESS, port->receivedId, out,
                                 port->eapolVersion);
    }
    UtlMemWipe(out, PA_SUPP_RESPONSE_MAX);
    monoAppBufferFree(out);
}

void authenticatingEnter_f(paPortT *port)
{
    paAuthWhileStart(port);
    port->reqAuth = 0;
    responseSend_f(port);
    ++port->suppStats.eapolFramesTx;
    ++port->suppStats.eapolRespFramesTx;
    port->previousId = port->receivedId;
}

void acquiredEnter_f(paPortT *port)
{
    paAuthWhileStart(port);
    port->startCount = 0;
    port->reqId = 0;
    port->reqAuth = 0;
    paSuppCredT cred;
    paSuppCredGet(port, &cred);
    const uint32_t nameLength = static_cast<uint32_t>(strnlen(cred.userName, PA_USER_NAME_MAX));
    txTrace_f(port, USER_EAP_TYPE_IDENTITY, nameLength + PA_EAP_TYPE_HEADER_SIZE);
    userEapolIdentityResponseSend(port->ifIndex, port->ethSlot, PA_PAE_GROUP_ADDRESS, port->receivedId, nameLength,
                                  reinterpret_cast<const uint8_t *>(cred.userName), port->eapolVersion);
    ++port->suppStats.eapolFramesTx;
    ++port->suppStats.eapolRespIdFramesTx;
    port->previousId = port->receivedId;
}

void entry_f(paPortT *port)
{
    switch (port->suppPaeState) {
    case PA_SUPP_PAE_DISCONNECTED:
        port->eapSuccess = 0;
        port->eapFail = 0;
        port->startCount = 0;
        port->logoffSent = 0;
        port->previousId = 0xff;
        timersStop_f(port);
        break;
    case PA_SUPP_PAE_LOGOFF:
        logoffEnter_f(port);
        break;
    case PA_SUPP_PAE_CONNECTING:
        connectingEnter_f(port);
        break;
    case PA_SUPP_PAE_AUTHENTICATING:
        authenticatingEnter_f(port);
        break;
    case PA_SUPP_PAE_AUTHENTICATED:
        timersStop_f(port);
        port->eapSuccess = 0;
        port->eapFail = 0;
        break;
    case PA_SUPP_PAE_ACQUIRED:
        acquiredEnter_f(port);
        break;
    case PA_SUPP_PAE_HELD:
        timersStop_f(port);
        paHeldWhileStart(port);
        port->eapFail = 0;
        port->eapSuccess = 0;
        break;
    default:
        break;
    }
}

// The authenticator stopped asking: back to CONNECTING.
void authWhileLapsed_f(paPortT *port)
{
    port->authWhileExpired = 0;
    portLog_f(port, __LINE__, PA_MSG_NO_AUTH_RESPONSE);
    enter_f(port, PA_SUPP_PAE_CONNECTING);
}

void connectingExits_f(paPortT *port)
{
    if (port->startWhenExpired) {
        port->startWhenExpired = 0;
        if (port->startCount < port->maxStart) {
            portLog_f(port, __LINE__, PA_MSG_NO_AUTH_RESPONSE);
            enter_f(port, PA_SUPP_PAE_CONNECTING);
        } else {
            // Nobody answers: the port behaves as authenticated.
            portLog_f(port, __LINE__, PA_MSG_NO_AUTHENTICATOR);
            enter_f(port, PA_SUPP_PAE_AUTHENTICATED);
        }
    } else if (port->reqId) {
        utlTimerStop(&port->startWhen);
        enter_f(port, PA_SUPP_PAE_ACQUIRED);
    }
}

void exits_f(paPortT *port)
{
    switch (port->suppPaeState) {
    case PA_SUPP_PAE_DISCONNECTED:
        if (enabled_f(port))
            enter_f(port, PA_SUPP_PAE_CONNECTING);
        break;
    case PA_SUPP_PAE_LOGOFF:
        if (!port->userLogoff)
            enter_f(port, PA_SUPP_PAE_DISCONNECTED);
        break;
    case PA_SUPP_PAE_CONNECTING:
        connectingExits_f(port);
        break;
    case PA_SUPP_PAE_AUTHENTICATING:
    case PA_SUPP_PAE_ACQUIRED:
        if (port->reqAuth) {
            utlTimerStop(&port->authWhile);
            enter_f(port, PA_SUPP_PAE_AUTHENTICATING);
        } else if (port->reqId) {
            utlTimerStop(&port->authWhile);
            enter_f(port, PA_SUPP_PAE_ACQUIRED);
        } else if (port->authWhileExpired) {
            authWhileLapsed_f(port);
        }
        break;
    case PA_SUPP_PAE_AUTHENTICATED:
        if (port->reqId)
            enter_f(port, PA_SUPP_PAE_ACQUIRED);
        break;
    case PA_SUPP_PAE_HELD:
        if (port->heldWhileExpired) {
            port->heldWhileExpired = 0;
            enter_f(port, PA_SUPP_PAE_CONNECTING);
        } else if (port->reqId) {
            utlTimerStop(&port->heldWhile);
            enter_f(port, PA_SUPP_PAE_ACQUIRED);
        }
        break;
    default:
        paInternalError("pastate", __LINE__, PA_ERROR_SUPP_PAE_STATE);
        break;
    }
}

// The global transitions, tested in a run that entered no state: 1 when
// one was taken. DISCONNECTED is not entered again while the port stays
// there; the other targets clear or wait out what brought them.
uint32_t global_f(paPortT *port)
{
    uint32_t target = 0;
    const bool logoff = port->userLogoff || port->logoffSent;
    if (port->initialize == PA_TRUE || !paSmPortEnabled(port->ifIndex) ||
        paModule_g.systemAuthControl == PA_SYSTEM_DISABLED)
        target = PA_SUPP_PAE_DISCONNECTED;
    else if (port->userLogoff && !port->logoffSent)
        target = PA_SUPP_PAE_LOGOFF;
    else if (port->eapFail && !logoff)
        target = PA_SUPP_PAE_HELD;
    else if (port->eapSuccess && !logoff)
        target = PA_SUPP_PAE_AUTHENTICATED;
    if (target == 0 || (target == PA_SUPP_PAE_DISCONNECTED && port->suppPaeState == target))
        return target != 0;
    enter_f(port, target);
    return 1;
}

}  // namespace

void paSuppPaeRun(paPortT *port, uint32_t entered)
{
    if (port == nullptr) {
        paInternalError("pastate", __LINE__, PA_ERROR_NO_RECORD);
        return;
    }
    if (port->role != PA_ROLE_SUPPLICANT && port->role != PA_ROLE_BOTH)
        return;
    if (!entered && global_f(port))
        return;
    if (entered)
        entry_f(port);
    exits_f(port);
}

void paAuthWhileStart(paPortT *port)
{
    paSmTimerStart(&port->authWhile, port->authPeriod);
}

void paHeldWhileStart(paPortT *port)
{
    // No held period: HELD ends in the run that entered it.
    if (port->heldPeriod == 0) {
        port->heldWhileExpired = 1;
        return;
    }
    paSmTimerStart(&port->heldWhile, port->heldPeriod);
}

void paStartWhenStart(paPortT *port)
{
    paSmTimerStart(&port->startWhen, port->startPeriod);
}

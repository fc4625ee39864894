// Session records of the SSH table: making and freeing them, the two
// listeners on port 22, accepting a connection and TCP's state reports.
#include <cstring>

#include "enco.h"
#include "sshint.h"
#include "sys.h"
#include "tcp.h"
#include "utlrandom.h"
#include "utlsprint.h"

namespace {

constexpr char IDENT_NAME_f[] = "SSH";
constexpr char IDENT_SOFTWARE_f[] = "Server";
constexpr uint32_t IDENT_MAJOR_f = 1;
constexpr uint32_t IDENT_MINOR_f = 5;
constexpr uint32_t PEER_TEXT_f = 48;

void peerFromTcb_f(sshSessionT *session, const tcpTcbT *tcb)
{
    std::memset(session->address, 0, sizeof session->address);
    if (tcb->remAddrType == TCP_ADDR_IPV6) {
        session->family = SSH_FAMILY_IPV6;
        std::memcpy(session->address, tcb->tcpConnRemAddress_t, sizeof session->address);
        return;
    }
    session->family = SSH_FAMILY_IPV4;
    const uint32_t a = tcb->tcpConnRemAddress;
    session->address[0] = static_cast<uint8_t>(a >> 24);
    session->address[1] = static_cast<uint8_t>(a >> 16);
    session->address[2] = static_cast<uint8_t>(a >> 8);
    session->address[3] = static_cast<uint8_t>(a);
}

// A listener's session for its slot, on a TCB that opened.
void listenerMake_f(uint32_t slot, tcpTcbT *tcb)
{
    sshSessionT *session = sshSessionCreate(slot, tcb, 1);
    if (session == nullptr) {
        TCP_Close(tcb);
        return;
    }
    session->listener = 1;
    session->serviceMode = SSH_MODE_LISTEN;
    session->userName[0] = '\0';
}

// The identification line goes out unframed, through the transmit queue.
void identificationSend_f(sshSessionT *session)
{
    encoPacketT *buffer = sshPacketBufferGet();
    if (buffer == nullptr)
        return;
    char line[32];
    const uint32_t length =
        utlSnprint(line, sizeof line, SSH_IDENT_FORMAT, IDENT_NAME_f, IDENT_MAJOR_f, IDENT_MINOR_f, IDENT_SOFTWARE_f);
    if (sshPutBytes(buffer, reinterpret_cast<const uint8_t *>(line), length) == 0) {
        encoPacketChainFree(buffer);
        return;
    }
    sshPacketQueue(session, buffer);
    sshCount(session, &sshCountersT::txVersionID);
}

void accept_f(tcpTcbT *tcb)
{
    const sshServerT &server = sshServer_g;
    const uint32_t slot = sshSlotFree(server.maxSessions);
    sshSessionT probe{};
    peerFromTcb_f(&probe, tcb);
    char peer[PEER_TEXT_f];
    sshPeerAddressFormat(&probe, peer, sizeof peer);
    sshSessionT *session = nullptr;
    if (slot != 0 && server.enabled != 0)
        session = sshSessionCreate(slot, tcb, 1);
    if (session == nullptr) {
        sshLog(SSH_LOG_RJCT, SSH_LOG_SEVERITY, "Rejecting SSH connection from %s no resources", peer);
        tcb->userData = nullptr;
        TCP_Close(tcb);
        return;
    }
    std::strcpy(session->password, "Unknown");
    if (server.loginTimeout != 0) {
        utlTimerTimeoutSet(&session->loginTimer, server.loginTimeout);
        utlTimerStart(&session->loginTimer);
    }
    if (server.idleTimeout != 0) {
        utlTimerTimeoutSet(&session->idleTimer, server.idleTimeout);
        utlTimerStart(&session->idleTimer);
    }
    identificationSend_f(session);
}

// The connection has gone (FREE or CLOSED): everything of the session ends.
void ended_f(sshSessionT *session, tcpTcbT *tcb, uint32_t event)
{
    // A channel still attaching is detached too: the engine keeps one
    // channel per slot, so a leftover one would refuse the slot's next login.
    if (session->channel != SSH_CHANNEL_NONE) {
        encoChannelDetach(session->channel);
        session->channelState = SSH_CHANNEL_STATE_NONE;
        session->channel = SSH_CHANNEL_NONE;
    }
    sshTtyClose(session);
    if (session->serverRole == 0)
        sshCliRelease(session);
    utlTimerStop(&session->loginTimer);
    // A listener whose TCB has gone is freed too, so that enabling the
    // server again can open its slot anew.
    utlTimerStop(&session->idleTimer);
    if (session->scp != nullptr)
        sshScpCleanup(session, nullptr);
    sshSessionFree(session);
    if (event == TCP_STATE_CLOSED)
        TCP_Detatch(tcb);
}

// An event of a TCB whose user data is not a valid session.
void orphan_f(tcpTcbT *tcb, uint32_t event)
{
    if (event == TCP_STATE_CLOSED) {
        tcb->userData = nullptr;
        TCP_Detatch(tcb);
    } else if (event == TCP_STATE_CLOSE_WAIT) {
        TCP_Close(tcb);
    }
}

}  // namespace

sshSessionT *sshSessionCreate(uint32_t slot, tcpTcbT *tcb, uint32_t serverRole)
{
    if (slot >= SSH_SESSION_SLOTS || sshServer_g.sessions[slot] != nullptr || tcb == nullptr)
        return nullptr;
    auto *session = static_cast<sshSessionT *>(utlFreeListGetZeroed(&sshServer_g.sessionFree));
    if (session == nullptr)
        return nullptr;
    session->tag = SSH_SESSION_TAG;
    session->tcb = tcb;
    session->listener = 0;
    session->rxEnabled = 1;
    session->number = slot;
    session->protocolState = SSH_STATE_INITIAL;
    session->channel = SSH_CHANNEL_NONE;
    session->channelState = SSH_CHANNEL_STATE_NONE;
    session->serverRole = serverRole;
    session->method = SSH_AUTH_NONE;
    session->cipher = SSH_CIPHER_NONE;
    session->serviceMode = SSH_MODE_UNKNOWN;
    session->inputAllowed = 1;
    std::strcpy(session->userName, "Unknown");
    // The cookie stands against spoofed session keys: it comes from the
    // strong random pool, not the predictable general-purpose generator.
    utlRandomBytesGet(session->cookie, sizeof session->cookie);
    peerFromTcb_f(session, tcb);
    session->keyId = SSH_KEY_NONE;
    rtcDateTimeGet(&session->startTime);
    session->lastRxTime = sysUptimeTicksGet();
    utlTimerInit(&session->loginTimer, UTL_TIMER_TICK_1S, sshLoginTimerExpiry, slot);
    utlTimerInit(&session->idleTimer, UTL_TIMER_TICK_1S, sshIdleTimerExpiry, slot);
    sshServer_g.sessions[slot] = session;
    tcb->userData = session;
    return session;
}

void sshSessionFree(sshSessionT *session)
{
    if (sshSessionValid(session) == 0)
        return;
    utlTimerStop(&session->loginTimer);
    utlTimerStop(&session->idleTimer);
    sshPacketStateFree(session);
    if (session->tcb != nullptr && session->tcb->userData == session)
        session->tcb->userData = nullptr;
    if (session->number < SSH_SESSION_SLOTS && sshServer_g.sessions[session->number] == session)
        sshServer_g.sessions[session->number] = nullptr;
    session->tag = 0;
    session->tcb = nullptr;
    utlFreeListPut(&sshServer_g.sessionFree, session);
}

void sshListenersOpen()
{
    if (sshServer_g.sessions[SSH_SLOT_LISTEN4] == nullptr) {
        uint32_t local = 0;
        uint32_t remote = 0;
        tcpTcbT *tcb = TCP_Open(sshServer_g.port, &local, 0, &remote, SSH_TCP_WINDOW, SSH_MODULE_ID, sshReceive,
                                sshTransmit, sshTcpEvent, nullptr, SSH_TCP_OPTIONS);
        if (tcb != nullptr)
            listenerMake_f(SSH_SLOT_LISTEN4, tcb);
    }
    if (sshServer_g.sessions[SSH_SLOT_LISTEN6] == nullptr) {
        static constexpr uint8_t ANY_f[16] = {};
        tcpTcbT *tcb = TCP_Open6(sshServer_g.port, 0, ANY_f, 0, SSH_TCP_WINDOW, sshReceive, sshTransmit, sshTcpEvent,
                                 nullptr, SSH_TCP_OPTIONS);
        if (tcb != nullptr)
            listenerMake_f(SSH_SLOT_LISTEN6, tcb);
    }
}

void sshListenersClose()
{
    for (uint32_t slot : {SSH_SLOT_LISTEN4, SSH_SLOT_LISTEN6}) {
        sshSessionT *session = sshServer_g.sessions[slot];
        if (session == nullptr)
            continue;
        // The listener's TCB goes at once; its session with it.
        tcpTcbT *tcb = session->tcb;
        tcb->userData = nullptr;
        session->tcb = nullptr;
        sshSessionFree(session);
        TCP_Close(tcb);
    }
}

void sshTcpEvent(tcpTcbT *tcb, uint32_t, uint32_t newState)
{
    if (tcb == nullptr)
        return;
    auto *session = static_cast<sshSessionT *>(tcb->userData);
    if (sshSessionValid(session) == 0) {
        orphan_f(tcb, newState);
        return;
    }
    switch (newState) {
    case TCP_STATE_ESTABLISHED:
        sshDebugPrint(SSH_DEBUG_SSH, "SSH session now in ESTABLISHED state\r\n");
        if (session->listener != 0) {
            accept_f(tcb);
            return;
        }
        session->rxEnabled = 1;
        return;
    case TCP_STATE_CLOSE_WAIT:
        sshDebugPrint(SSH_DEBUG_SSH, "SSH session now in CLOSE_WAIT state\r\n");
        TCP_Close(tcb);
        return;
    case TCP_STATE_FREE:
        sshDebugPrint(SSH_DEBUG_SSH, "SSH session now in FREE state\r\n");
        ended_f(session, tcb, newState);
        return;
    case TCP_STATE_CLOSED:
        sshDebugPrint(SSH_DEBUG_SSH, "SSH session now CLOSED.\r\n");
        ended_f(session, tcb, newState);
        return;
    default:
        sshDebugPrint(SSH_DEBUG_SSH, "SSH session now in state %u %y\r\n", newState, tcb->tcbId);
        return;
    }
}

void sshConnectionClose(sshSessionT *session)
{
    if (sshSessionValid(session) == 0 || session->tcb == nullptr)
        return;
    TCP_Close(session->tcb);
}

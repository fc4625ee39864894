// The dispatcher of received SSH messages: a table by message type of the
// handler and the role it belongs to, and the server's own handlers (the
// disconnect, the refused requests, the end of a session).
#include <cstring>

#include "enco.h"
#include "sshint.h"

namespace {

constexpr uint32_t PEER_TEXT_f = 48;
constexpr uint32_t REASON_MAX_f = 35;
constexpr char PEER_REQUEST_f[] = "peer request";

// Which sessions a message belongs to.
enum roleT : uint8_t { ROLE_ANY, ROLE_SERVER, ROLE_CLIENT };

// A handler: 1 when it kept the chain.
using handlerT = uint32_t (*)(sshSessionT *session, uint32_t type, sshReaderT *message, encoPacketT *chain);

struct entryT {
    roleT role;
    handlerT handler;
};

uint32_t answer_f(sshSessionT *session, uint32_t type)
{
    sshAnswerSend(session, type);
    return 0;
}

uint32_t disconnect_f(sshSessionT *session, uint32_t, sshReaderT *message, encoPacketT *)
{
    sshCount(session, &sshCountersT::rxMSGDisconnect);
    uint8_t *reason = nullptr;
    uint32_t length = 0;
    if (sshReadString(message, &reason, &length) == 0 || length == 0 || length > REASON_MAX_f) {
        reason = reinterpret_cast<uint8_t *>(const_cast<char *>(PEER_REQUEST_f));
        length = sizeof PEER_REQUEST_f - 1;
    }
    char peer[PEER_TEXT_f];
    sshPeerAddressFormat(session, peer, sizeof peer);
    sshLog(SSH_LOG_DISC, SSH_LOG_SEVERITY, "Disconnecting SSH connection from %s %w", peer, reason, length);
    // A transfer ends with the peer's reason, which the loader reports.
    if (session->scp != nullptr) {
        char text[REASON_MAX_f + 1];
        std::memcpy(text, reason, length);
        text[length] = '\0';
        sshScpCleanup(session, text);
    }
    sshConnectionClose(session);
    return 0;
}

uint32_t refused_f(sshSessionT *session, uint32_t type, sshReaderT *, encoPacketT *)
{
    switch (type) {
    case SSH_CMSG_AUTH_RHOSTS:
        sshCount(session, &sshCountersT::rxCMSGAuthRhosts);
        break;
    case SSH_CMSG_AUTH_RHOSTS_RSA:
        sshCount(session, &sshCountersT::rxCMSGAuthRhostsRSA);
        break;
    case SSH_CMSG_PORT_FORWARD_REQUEST:
        sshCount(session, &sshCountersT::rxCMSGReqPortForwarding);
        break;
    case SSH_CMSG_AGENT_REQUEST_FORWARDING:
        sshCount(session, &sshCountersT::rxCMSGReqAgentForwarding);
        break;
    case SSH_CMSG_X11_REQUEST_FORWARDING:
        sshCount(session, &sshCountersT::rxCMSGReqX11Forwarding);
        break;
    case SSH_CMSG_REQUEST_COMPRESSION:
        sshCount(session, &sshCountersT::rxCMSGReqCompression);
        break;
    default:
        sshCount(session, &sshCountersT::rxUnSupportedMsg);
        break;
    }
    return answer_f(session, SSH_SMSG_FAILURE);
}

uint32_t unsupported_f(sshSessionT *session, uint32_t, sshReaderT *, encoPacketT *)
{
    sshCount(session, &sshCountersT::rxUnSupportedMsg);
    return 0;
}

uint32_t unknown_f(sshSessionT *session, uint32_t, sshReaderT *, encoPacketT *)
{
    sshCount(session, &sshCountersT::rxUnknownMsg);
    return 0;
}

uint32_t windowSize_f(sshSessionT *session, uint32_t, sshReaderT *, encoPacketT *)
{
    sshCount(session, &sshCountersT::rxCMSGWindowSize);
    return 0;
}

uint32_t end_f(sshSessionT *session, uint32_t type, sshReaderT *, encoPacketT *)
{
    sshCount(session, type == SSH_CMSG_EOF ? &sshCountersT::rxCMSGEOF : &sshCountersT::rxCMSGExitConfirmation);
    // A client's EOF after its command only ends its input: the command's
    // output still comes, and EXITSTATUS ends the session.
    if (type == SSH_CMSG_EOF && session->protocolState == SSH_STATE_OPEN && session->serviceMode == SSH_MODE_CMD)
        return 0;
    sshConnectionClose(session);
    return 0;
}

uint32_t pty_f(sshSessionT *session, uint32_t, sshReaderT *, encoPacketT *)
{
    sshCount(session, &sshCountersT::rxCMSGReqPty);
    if (session->protocolState != SSH_STATE_REQUEST)
        return 0;
    if (sshServer_g.shell != 1)
        return answer_f(session, SSH_SMSG_FAILURE);
    session->serviceMode = SSH_MODE_PTY;
    answer_f(session, SSH_SMSG_SUCCESS);
    session->protocolState = SSH_STATE_OPEN;
    return 0;
}

uint32_t shell_f(sshSessionT *session, uint32_t, sshReaderT *, encoPacketT *)
{
    sshCount(session, &sshCountersT::rxCMSGExecShell);
    if (session->protocolState == SSH_STATE_OPEN && session->serviceMode == SSH_MODE_PTY && sshTtyStart(session) != 0)
        session->serviceMode = SSH_MODE_SHELL;
    return 0;
}

uint32_t command_f(sshSessionT *session, uint32_t, sshReaderT *message, encoPacketT *)
{
    sshCount(session, &sshCountersT::rxCMSGExecCmd);
    sshCommandRun(session, message);
    return 0;
}

// The data string may run on past the first buffer: SCP takes it piece by
// piece, the TTY keeps the chain.
uint32_t input_f(sshSessionT *session, uint32_t type, sshReaderT *message, encoPacketT *chain)
{
    sshCount(session, &sshCountersT::rxCMSGStdInData);
    uint32_t length = 0;
    if (chain == nullptr || sshReadStringChain(message, chain, &length) == 0) {
        sshCount(session, &sshCountersT::rxPktDataOverflow);
        return 0;
    }
    if (session->protocolState != SSH_STATE_OPEN || length == 0)
        return 0;
    if (session->serviceMode == SSH_MODE_SCP) {
        uint32_t remaining = length;
        for (const encoPacketT *buffer = chain; buffer != nullptr && remaining != 0; buffer = buffer->next) {
            const uint32_t piece = buffer->length < remaining ? buffer->length : remaining;
            if (piece != 0 && sshScpData(session, type, buffer->data, piece) == 0)
                break;
            remaining -= piece;
            if (sshSessionValid(session) == 0 || session->scp == nullptr)
                break;
        }
        return 0;
    }
    if (session->serviceMode != SSH_MODE_SHELL || session->tty == 0)
        return 0;
    sshTtyDeliver(session, session->tty, chain);
    return 1;
}

uint32_t clientPublicKey_f(sshSessionT *session, uint32_t, sshReaderT *message, encoPacketT *)
{
    sshCliPublicKey(session, message);
    return 0;
}

uint32_t clientChallenge_f(sshSessionT *session, uint32_t, sshReaderT *message, encoPacketT *)
{
    sshCliRsaChallenge(session, message);
    return 0;
}

uint32_t clientAnswer_f(sshSessionT *session, uint32_t type, sshReaderT *, encoPacketT *)
{
    sshCliAnswer(session, type);
    return 0;
}

// The server's output, like the client's input, may run on past the
// first buffer (a server sends up to its packet size at once): SCP and the
// terminal take it piece by piece.
uint32_t clientOutput_f(sshSessionT *session, uint32_t type, sshReaderT *message, encoPacketT *chain)
{
    uint32_t length = 0;
    if (chain == nullptr || sshReadStringChain(message, chain, &length) == 0) {
        sshCount(session, &sshCountersT::rxPktDataOverflow);
        return 0;
    }
    uint32_t remaining = length;
    for (const encoPacketT *buffer = chain; buffer != nullptr && remaining != 0; buffer = buffer->next) {
        const uint32_t piece = buffer->length < remaining ? buffer->length : remaining;
        remaining -= piece;
        if (piece == 0)
            continue;
        if (session->serviceMode != SSH_MODE_SCP) {
            sshCliOutput(session, buffer->data, piece);
            continue;
        }
        if (sshScpData(session, type, buffer->data, piece) == 0 || sshSessionValid(session) == 0 ||
            session->scp == nullptr)
            break;
    }
    return 0;
}

uint32_t clientExit_f(sshSessionT *session, uint32_t, sshReaderT *, encoPacketT *)
{
    sshCliExitStatus(session);
    return 0;
}

uint32_t sessionKey_f(sshSessionT *session, uint32_t, sshReaderT *message, encoPacketT *)
{
    sshKexSessionKey(session, message);
    return 0;
}

uint32_t user_f(sshSessionT *session, uint32_t, sshReaderT *message, encoPacketT *)
{
    sshAuthUserMsg(session, message);
    return 0;
}

uint32_t rsa_f(sshSessionT *session, uint32_t, sshReaderT *message, encoPacketT *)
{
    sshAuthRsaMsg(session, message);
    return 0;
}

uint32_t rsaResponse_f(sshSessionT *session, uint32_t, sshReaderT *message, encoPacketT *)
{
    sshAuthRsaResponseMsg(session, message);
    return 0;
}

uint32_t password_f(sshSessionT *session, uint32_t, sshReaderT *message, encoPacketT *)
{
    sshAuthPasswordMsg(session, message);
    return 0;
}

constexpr entryT UNSUPPORTED_f = {ROLE_ANY, unsupported_f};
constexpr entryT UNKNOWN_f = {ROLE_ANY, unknown_f};

constexpr entryT table_f[SSH_MSG_LAST + 1] = {
    /*  0 */ UNKNOWN_f,
    /*  1 */ {ROLE_ANY, disconnect_f},
    /*  2 */ {ROLE_CLIENT, clientPublicKey_f},
    /*  3 */ {ROLE_SERVER, sessionKey_f},
    /*  4 */ {ROLE_SERVER, user_f},
    /*  5 */ {ROLE_SERVER, refused_f},
    /*  6 */ {ROLE_SERVER, rsa_f},
    /*  7 */ {ROLE_CLIENT, clientChallenge_f},
    /*  8 */ {ROLE_SERVER, rsaResponse_f},
    /*  9 */ {ROLE_SERVER, password_f},
    /* 10 */ {ROLE_SERVER, pty_f},
    /* 11 */ {ROLE_ANY, windowSize_f},
    /* 12 */ {ROLE_SERVER, shell_f},
    /* 13 */ {ROLE_SERVER, command_f},
    /* 14 */ {ROLE_CLIENT, clientAnswer_f},
    /* 15 */ {ROLE_CLIENT, clientAnswer_f},
    /* 16 */ {ROLE_SERVER, input_f},
    /* 17 */ {ROLE_CLIENT, clientOutput_f},
    /* 18 */ {ROLE_CLIENT, clientOutput_f},
    /* 19 */ {ROLE_ANY, end_f},
    /* 20 */ {ROLE_CLIENT, clientExit_f},
    /* 21 */ UNSUPPORTED_f,
    /* 22 */ UNSUPPORTED_f,
    /* 23 */ UNSUPPORTED_f,
    /* 24 */ UNSUPPORTED_f,
    /* 25 */ UNSUPPORTED_f,
    /* 26 */ UNKNOWN_f,
    /* 27 */ UNSUPPORTED_f,
    /* 28 */ {ROLE_ANY, refused_f},
    /* 29 */ UNSUPPORTED_f,
    /* 30 */ {ROLE_ANY, refused_f},
    /* 31 */ UNSUPPORTED_f,
    /* 32 */ UNSUPPORTED_f,
    /* 33 */ {ROLE_ANY, end_f},
    /* 34 */ {ROLE_ANY, refused_f},
    /* 35 */ {ROLE_ANY, refused_f},
    /* 36 */ UNSUPPORTED_f,
    /* 37 */ {ROLE_ANY, refused_f},
    /* 38 */ {ROLE_ANY, refused_f},
    /* 39 */ UNSUPPORTED_f,
    /* 40 */ UNSUPPORTED_f,
    /* 41 */ UNSUPPORTED_f,
    /* 42 */ UNSUPPORTED_f,
    /* 43 */ UNSUPPORTED_f,
    /* 44 */ UNSUPPORTED_f,
};

}  // namespace

uint32_t sshDispatch(sshSessionT *session, uint32_t type, sshReaderT *message, encoPacketT *chain)
{
    if (sshSessionValid(session) == 0 || message == nullptr)
        return 0;
    if (type > SSH_MSG_LAST)
        return unknown_f(session, type, message, chain);
    const entryT &entry = table_f[type];
    // A message of the other side's role is one this session does not take.
    const bool server = session->serverRole != 0;
    if ((entry.role == ROLE_SERVER && !server) || (entry.role == ROLE_CLIENT && server))
        return unsupported_f(session, type, message, chain);
    return entry.handler(session, type, message, chain);
}

void sshDisconnect(sshSessionT *session, const char *reason)
{
    if (sshSessionValid(session) == 0)
        return;
    if (reason != nullptr) {
        char peer[PEER_TEXT_f];
        sshPeerAddressFormat(session, peer, sizeof peer);
        sshLog(SSH_LOG_DISC, SSH_LOG_SEVERITY, "Disconnecting SSH session from %s %s", peer, reason);
        utlTimerTimeoutSet(&session->idleTimer, 1);
        utlTimerStart(&session->idleTimer);
    } else {
        reason = "";
    }
    session->rxEnabled = 0;
    session->disconnecting = 1;
    encoPacketT *buffer = sshPacketBufferGet();
    if (buffer == nullptr)
        return;
    sshPutString(buffer, reinterpret_cast<const uint8_t *>(reason), static_cast<uint32_t>(std::strlen(reason)));
    sshPacketSend(session, SSH_MSG_DISCONNECT, buffer);
    sshCount(session, &sshCountersT::txMSGDisconnect);
}

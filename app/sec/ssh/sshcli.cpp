// The SSH client's connection: a client session of the shared table opened
// to port 22 of a server, the server's identification line and ours, and
// the release of the origin terminal when the connection ends.
#include <cstdio>
#include <cstring>

#include "enco.h"
#include "mono.h"
#include "sshcliint.h"
#include "tcp.h"
#include "tty.h"
#include "utl_string.h"
#include "utlmsg.h"
#include "utlprint.h"
#include "utlstr.h"

namespace {

tcpTcbT *open_f(uint32_t family, const uint8_t *address, uint32_t ipv6Interface)
{
    if (family == SSH_FAMILY_IPV6)
        return TCP_Open6(0, SSH_PORT, address, ipv6Interface, SSH_TCP_WINDOW, sshReceive, sshTransmit, sshTcpEvent,
                         nullptr, SSH_TCP_OPTIONS);
    uint32_t local = 0;
    uint32_t remote = 0;
    utlBytesGetU32(address, &remote);
    return TCP_Open(0, &local, SSH_PORT, &remote, SSH_TCP_WINDOW_CLIENT4, SSH_MODULE_ID, sshReceive, sshTransmit,
                    sshTcpEvent, nullptr, SSH_TCP_OPTIONS);
}

// A line of protocol 1.5 ("SSH" any "1" any "5") or one of 1.99.
bool versionGood_f(const char *line, uint32_t length)
{
    if (length < 7 || std::strncmp(line, "SSH", 3) != 0)
        return false;
    if (line[4] == '1' && line[6] == '5')
        return true;
    return length >= 8 && std::strncmp(line + 4, "1.99", 4) == 0;
}

}  // namespace

void sshCliRefuse(uint32_t handle, uint32_t number, uint32_t *error)
{
    if (error != nullptr) {
        *error = number;
        return;
    }
    utlMsgPrint(static_cast<utlPrintHandleT>(handle & 0xFFFF),
                utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, SSH_MODULE_ID, number));
}

void sshCliOriginPrint(const sshSessionT *session, const char *text)
{
    if (session->originTty != 0)
        utlPrint(static_cast<utlPrintHandleT>(session->originTty & 0xFFFF), "%s", text);
}

sshSessionT *sshClientConnect(uint32_t origin, uint32_t family, const uint8_t *address, uint32_t ipv6Interface,
                              const char *user, uint32_t method, const char *password, int32_t keyId,
                              const char *command, uint32_t interactive, uint32_t *error)
{
    if (encoProcessAvailable(ENCO_PROCESS_DES) == 0) {
        sshCliRefuse(origin, SSH_MSG_CONNECT_FAILED, error);
        return nullptr;
    }
    sshCiphersUpdate();
    const uint32_t slot = sshSlotFree(SSH_SESSIONS_MAX);
    if (slot == 0) {
        sshCliRefuse(origin, SSH_MSG_NO_FREE_SESSIONS, error);
        return nullptr;
    }
    tcpTcbT *tcb = open_f(family, address, ipv6Interface);
    if (tcb == nullptr) {
        sshCliRefuse(origin, SSH_MSG_CONNECT_FAILED, error);
        return nullptr;
    }
    sshSessionT *session = sshSessionCreate(slot, tcb, 0);
    if (session == nullptr) {
        tcb->userData = nullptr;
        TCP_Close(tcb);
        sshCliRefuse(origin, SSH_MSG_NO_FREE_SESSIONS, error);
        return nullptr;
    }
    session->method = method;
    session->serviceMode = command != nullptr && command[0] != 0 ? SSH_MODE_CMD : SSH_MODE_SHELL;
    session->originTty = origin;
    session->tty = origin;
    session->inputAllowed = 1;
    UtlStringCopyBounded(session->command, command != nullptr ? command : "", sizeof session->command - 1);
    UtlStringCopyBounded(session->userName, user != nullptr ? user : "", sizeof session->userName - 1);
    UtlStringCopyBounded(session->password, password != nullptr ? password : "", sizeof session->password - 1);
    session->keyId = keyId;
    session->family = family;
    std::memcpy(session->address, address, sizeof session->address);
    session->rxEnabled = 0;
    session->lastError = 0;
    utlTimerTimeoutSet(&session->loginTimer, sshServer_g.clientLoginTimeout);
    utlTimerStart(&session->loginTimer);
    if (sshServer_g.clientIdleTimeout != 0) {
        utlTimerTimeoutSet(&session->idleTimer, sshServer_g.clientIdleTimeout);
        utlTimerStart(&session->idleTimer);
    }
    if (interactive != 0)
        ttyPromptModeSet(origin, TTY_PROMPT_NONE);
    return session;
}

// The server's line: one read of at most 50 bytes, as the server side
// reads the client's. A line of protocol 1.5 or 1.99 is answered with our
// own; any other closes the connection.
void sshCliIdentReceive(sshSessionT *session)
{
    char line[SSH_IDENT_READ_MAX + 1];
    uint32_t urgent = 0;
    const int32_t count =
        TCP_ReceiveData(session->tcb, reinterpret_cast<uint8_t *>(line), SSH_IDENT_READ_MAX, &urgent);
    if (count <= 0)
        return;
    const auto length = static_cast<uint32_t>(count);
    line[length] = 0;
    sshCount(session, &sshCountersT::rxVersionID);
    sshCount(session, &sshCountersT::rxPkt);
    session->counters.inOctets += length;
    sshServer_g.counters.inOctets += length;
    sshDebugPrint(SSH_DEBUG_SSH, "SSH Server ID String = %w\r\n", line, length);
    if (!versionGood_f(line, length)) {
        session->rxEnabled = 0;
        sshConnectionClose(session);
        return;
    }
    char own[32];
    const int written = std::snprintf(own, sizeof own, SSH_IDENT_FORMAT, "SSH", 1, 5, "Server");
    encoPacketT *buffer = sshPacketBufferGet();
    sshPutBytes(buffer, reinterpret_cast<const uint8_t *>(own), static_cast<uint32_t>(written));
    sshPacketQueue(session, buffer);
    sshTransmitRun(session);
    sshCount(session, &sshCountersT::txVersionID);
    session->protocolState = SSH_STATE_STARTING;
}

void sshCliKeysFree(sshSessionT *session)
{
    if (session->cliSessionKey != nullptr) {
        utlMemZero(session->cliSessionKey, SSH_CLI_SESSION_KEY_BYTES);
        monoAppBufferFree(session->cliSessionKey);
        session->cliSessionKey = nullptr;
    }
    for (encoKeyRsaBodyT **key : {&session->cliServerKey, &session->cliHostKey}) {
        if (*key == nullptr)
            continue;
        utlMemZero(*key, sizeof **key);
        monoAppBufferFree(*key);
        *key = nullptr;
    }
}

// The connection has gone. A session that started its TTY closes it; one
// that had not gives the origin its input and prompt back; the origin is
// told the session closed (an SCP session's loader is told by SCP), and a
// session that never got past the identification failed to connect.
void sshCliRelease(sshSessionT *session)
{
    sshCliKeysFree(session);
    utlMemZero(session->password, sizeof session->password);
    const uint32_t origin = session->originTty;
    const bool started = session->tty != 0 && session->tty != origin;
    if (started) {
        const uint32_t tty = session->tty;
        session->tty = 0;
        ttyPromptModeSet(origin, TTY_PROMPT_RESTORE);
        ttySessionClose(tty);
        sshCliOriginPrint(session, SSH_CLI_CLOSED_TEXT);
    } else {
        session->tty = 0;
        ttyInputResume(origin);
        ttyPromptModeSet(origin, TTY_PROMPT_RESTORE);
        if (session->serviceMode != SSH_MODE_SCP)
            sshCliOriginPrint(session, SSH_CLI_CLOSED_TEXT);
    }
    if (session->protocolState == SSH_STATE_INITIAL) {
        session->lastError = SSH_MSG_CONNECT_FAILED;
        if (session->serviceMode != SSH_MODE_SCP)
            utlMsgPrint(static_cast<utlPrintHandleT>(origin & 0xFFFF),
                        utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, SSH_MODULE_ID, SSH_MSG_CONNECT_FAILED));
    }
}

// The SSH module's record and start, the module's queries for other
// modules, the session table's lookups, the log call and the peer text.
#include <cstdarg>
#include <cstring>

#include "enco.h"
#include "log.h"
#include "shell_cmd_debug.h"
#include "sshint.h"
#include "utlsprint.h"

sshServerT sshServer_g{};

namespace {

constexpr char LOG_FILE_f[] = "sshmain";
constexpr uint32_t AUTHS_DEFAULT_f = 0x0000000C;    // RSA, password
constexpr uint32_t CIPHERS_DEFAULT_f = 0x00000004;  // DES
constexpr uint32_t LOGIN_TIMEOUT_f = 60;
constexpr uint32_t CLIENT_LOGIN_TIMEOUT_f = 30;

bool isConnection_f(const sshSessionT *session)
{
    return session != nullptr && session->tag == SSH_SESSION_TAG && session->listener == 0;
}

}  // namespace

void sshInitialise()
{
    sshServerT &server = sshServer_g;
    // The free lists are made once; a second start keeps their blocks.
    if (server.sessionFree.magic == 0)
        utlFreeListCreate(&server.sessionFree, sizeof(sshSessionT));
    server.port = SSH_PORT;
    server.enabled = 0;
    server.maxSessions = SSH_SESSIONS_MAX;
    server.debugHandle = 0;
    server.debugFlags = 0;
    server.hostKeyBits = 0;
    server.hostKeyId = 0;
    server.serverKeyBits = 0;
    server.serverKeyId = 0;
    server.keyLifetime = 0;
    server.loginTimeout = LOGIN_TIMEOUT_f;
    server.idleTimeout = 0;
    server.clientLoginTimeout = CLIENT_LOGIN_TIMEOUT_f;
    server.clientIdleTimeout = 0;
    server.protocolFlags = 0;
    server.authsMask = AUTHS_DEFAULT_f;
    server.ciphersMask = CIPHERS_DEFAULT_f;
    server.compression = 0;
    server.shell = 1;
    server.x11Forwarding = 0;
    server.tcpForwarding = 0;
    server.agentForwarding = 0;
    server.counters = sshCountersT{};
    for (sshSessionT *&slot : server.sessions)
        slot = nullptr;
    sshUsersInitialise();
    sshScpInitialise();
    sshMessagesInstall();
    shellDebugModuleRegister(SSH_MODULE_ID, nullptr, sshDebugShow, "DIS SSH DEB=ALL");
}

// The port is fixed, so IP may ask before the module has started.
uint32_t sshServerPortGet()
{
    return SSH_PORT;
}

uint32_t sshSessionCount()
{
    uint32_t count = 0;
    for (uint32_t n = SSH_SLOT_FIRST; n < SSH_SESSION_SLOTS; ++n)
        count += isConnection_f(sshServer_g.sessions[n]) ? 1 : 0;
    return count;
}

uint32_t sshIsSshTty(uint32_t tty)
{
    if (tty == 0)
        return 0;
    for (uint32_t n = SSH_SLOT_FIRST; n < SSH_SESSION_SLOTS; ++n) {
        const sshSessionT *session = sshServer_g.sessions[n];
        if (isConnection_f(session) && session->tty == tty)
            return 1;
    }
    return 0;
}

void sshCiphersUpdate()
{
    if (encoProcessAvailable(ENCO_PROCESS_3DES) != 0)
        sshServer_g.ciphersMask |= 1u << SSH_CIPHER_3DES;
}

sshSessionT *sshSessionGet(uint32_t number)
{
    if (number >= SSH_SESSION_SLOTS)
        return nullptr;
    sshSessionT *session = sshServer_g.sessions[number];
    return sshSessionValid(session) != 0 ? session : nullptr;
}

uint32_t sshSessionValid(const sshSessionT *session)
{
    return session != nullptr && session->tag == SSH_SESSION_TAG && session->number < SSH_SESSION_SLOTS &&
                   sshServer_g.sessions[session->number] == session
               ? 1
               : 0;
}

uint32_t sshSlotFree(uint32_t limit)
{
    if (limit > SSH_SESSIONS_MAX)
        limit = SSH_SESSIONS_MAX;
    for (uint32_t n = SSH_SLOT_FIRST; n < SSH_SLOT_FIRST + limit; ++n)
        if (sshServer_g.sessions[n] == nullptr)
            return n;
    return 0;
}

void sshLog(uint32_t subtype, uint32_t severity, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    logMessageGenerateV(LOG_FILE_f, __LINE__, SSH_MODULE_ID, SSH_LOG_TYPE, subtype, severity, nullptr, 0, 0, format,
                        arguments);
    va_end(arguments);
}

void sshPeerAddressFormat(const sshSessionT *session, char *out, uint32_t size)
{
    if (size == 0)
        return;
    out[0] = '\0';
    if (session == nullptr)
        return;
    if (session->family == SSH_FAMILY_IPV6) {
        utlSnprint(out, size, "%I6", session->address);
        return;
    }
    const uint8_t *a = session->address;
    const uint32_t ipv4 = (uint32_t{a[0]} << 24) | (uint32_t{a[1]} << 16) | (uint32_t{a[2]} << 8) | a[3];
    utlSnprint(out, size, "%I", ipv4, 0);
}

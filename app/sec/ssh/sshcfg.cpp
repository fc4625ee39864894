// The SSH module's part of the configuration script: the server with its
// keys and settings, the client settings that differ from the defaults, and
// every user, a password user by its digest (never the password itself),
// so that the lines replay the same module.
#include "ssh.h"
#include "sshint.h"
#include "utlcmdquote.h"
#include "utllayout.h"
#include "utlprint.h"
#include "utlstr.h"

namespace {

constexpr uint8_t PASS_ALL_f = 0;
constexpr uint8_t PASS_FIRST_f = 1;
constexpr uint32_t SECONDS_PER_HOUR = 3600;
constexpr uint32_t MAX_SESSIONS_DEFAULT = 6;
constexpr uint32_t CLIENT_LOGIN_TIMEOUT_DEFAULT = 30;
constexpr uint32_t MASK_ALL = 0xFFFFFFFF;

void server_f(uint16_t handle)
{
    const sshServerT &server = sshServer_g;
    if (server.enabled == 0)
        return;
    // SET SSH SERVER turns the SCP service back on unless told otherwise,
    // so both lines carry its refusal.
    const char *scp = sshScpServiceGet() != 0 ? "" : " scp=dis";
    utlPrint(handle, "enable ssh server serverkey=%u hostkey=%u expirytime=%u logintimeout=%u%s\r\n",
             server.serverKeyId, server.hostKeyId, server.keyLifetime / SECONDS_PER_HOUR, server.loginTimeout, scp);
    if (server.idleTimeout != 0 || server.maxSessions != MAX_SESSIONS_DEFAULT)
        utlPrint(handle, "set ssh server idletimeout=%u maxsessions=%u%s\r\n", server.idleTimeout,
                 static_cast<uint32_t>(server.maxSessions), scp);
}

void client_f(uint16_t handle)
{
    const sshServerT &server = sshServer_g;
    const bool idle = server.clientIdleTimeout != 0;
    const bool login = server.clientLoginTimeout != CLIENT_LOGIN_TIMEOUT_DEFAULT;
    const bool preserve = sshScpPreserveGet() == 0;
    if (!idle && !login && !preserve)
        return;
    utlPrint(handle, "set ssh client");
    if (idle)
        utlPrint(handle, " idletimeout=%u", server.clientIdleTimeout);
    if (login)
        utlPrint(handle, " logintimeout=%u", server.clientLoginTimeout);
    if (preserve)
        utlPrint(handle, " preservemtime=dis");
    utlPrint(handle, "\r\n");
}

void user_f(uint16_t handle, const sshUserT *user)
{
    utlPrint(handle, "add ssh user=%s ", user->name);
    if (user->method == SSH_AUTH_PASSWORD) {
        utlPrint(handle, "password=");
        for (uint8_t byte : user->digest)
            utlPrint(handle, "%X", static_cast<uint32_t>(byte), 2u);
        utlPrint(handle, " ");
    } else {
        utlPrint(handle, "keyid=%u ", static_cast<uint32_t>(user->keyId));
    }
    const uint8_t *bytes = user->address.address;
    if (user->address.family == SSH_FAMILY_IPV6) {
        utlPrint(handle, "ipaddress=%I6 ", bytes);
    } else if (user->address.family == SSH_FAMILY_IPV4) {
        uint32_t address = 0;
        utlBytesGetU32(bytes, &address);
        utlPrint(handle, "ipaddress=%I ", address, 0u);
        if (user->mask != MASK_ALL)
            utlPrint(handle, "mask=%I", user->mask, 0u);
    }
    utlPrint(handle, "\r\n");
    if (user->status == 0)
        utlPrint(handle, "disable ssh user=%s%s%s\r\n", utlCmdQuote(user->name), user->name,
                 utlCmdQuoteClose(user->name));
}

// The user before `user` in list order (the one added after it), null for
// the first.
const sshUserT *newer_f(const sshUserT *user)
{
    const sshUserT *before = nullptr;
    for (const sshUserT *at = sshUserNext(nullptr); at != nullptr && at != user; at = sshUserNext(at))
        before = at;
    return before;
}

}  // namespace

void sshConfigWrite(uint16_t handle, uint8_t pass)
{
    if (pass != PASS_ALL_f && pass != PASS_FIRST_f)
        return;
    printConfigHeaderModule(handle, SSH_MODULE_ID);
    server_f(handle);
    client_f(handle);
    // ADD SSH USER links each user at the front of the list: the oldest is
    // written first, so that the replay builds the list in the same order.
    const sshUserT *oldest = nullptr;
    for (const sshUserT *at = sshUserNext(nullptr); at != nullptr; at = sshUserNext(at))
        oldest = at;
    for (const sshUserT *user = oldest; user != nullptr; user = newer_f(user))
        user_f(handle, user);
}

// SHOW SSH without a selector: the server's and the client's settings, one
// item a line, the label dotted out to column 40 and the value after a
// blank.
#include <cstring>

#include "sshcmd.h"
#include "sshint.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t LABEL_COLUMNS = 40;
constexpr uint32_t RULE_WIDTH = 60;
constexpr uint32_t SECONDS_PER_HOUR = 3600;
constexpr uint32_t NUMBER_ROOM = 12;
constexpr uint32_t LIST_ROOM = 96;
constexpr uint32_t AUTH_RSA_BIT = 1u << SSH_AUTH_RSA;
constexpr uint32_t AUTH_PASSWORD_BIT = 1u << SSH_AUTH_PASSWORD;
constexpr uint32_t CIPHER_DES_BIT = 1u << SSH_CIPHER_DES;
constexpr uint32_t CIPHER_3DES_BIT = 1u << SSH_CIPHER_3DES;

void item_f(uint32_t handle, const char *label, const char *value)
{
    const uint32_t length = static_cast<uint32_t>(std::strlen(label));
    const uint32_t dots = length < LABEL_COLUMNS ? LABEL_COLUMNS - length : 0;
    utlPrint(handle, "%s%r %s\r\n", label, '.', dots, value);
}

void number_f(uint32_t handle, const char *label, uint32_t value)
{
    char text[NUMBER_ROOM];
    utlSnprint(text, sizeof text, "%u", value);
    item_f(handle, label, text);
}

const char *onOff_f(uint32_t on) { return on != 0 ? "Enabled" : "Disabled"; }

// Appends text to a list being built in `out`.
void append_f(char (&out)[LIST_ROOM], const char *text)
{
    const size_t used = std::strlen(out);
    std::strncat(out, text, sizeof out - used - 1);
}

void services_f(char (&out)[LIST_ROOM])
{
    out[0] = '\0';
    append_f(out, "Shell");
    const struct {
        uint32_t flag;
        const char *text;
    } services[] = {
        {sshServer_g.shell, ",Cmd"},
        {sshServer_g.x11Forwarding, ",x11 fowarding"},
        {sshServer_g.tcpForwarding, ",tcp fowarding"},
        {sshServer_g.agentForwarding, ",agent fowarding"},
        {sshServer_g.compression, ",compression"},
    };
    for (const auto &service : services)
        if (service.flag != 0)
            append_f(out, service.text);
    append_f(out, ",SCP");
}

void debug_f(char (&out)[LIST_ROOM])
{
    out[0] = '\0';
    const uint32_t flags = sshServer_g.debugFlags;
    if (flags == 0) {
        append_f(out, "NONE");
        return;
    }
    if (flags == SSH_DEBUG_ALL) {
        append_f(out, "ALL");
        return;
    }
    if ((flags & SSH_DEBUG_SSH) != 0)
        append_f(out, "SSH");
    if ((flags & SSH_DEBUG_SCP) != 0)
        append_f(out, out[0] != '\0' ? ",SCP" : "SCP");
}

void server_f(uint32_t handle)
{
    const sshServerT &server = sshServer_g;
    char list[LIST_ROOM];
    utlPrint(handle, "\r\nSecure Shell Server Configuration\r\n%r\r\n", '-', RULE_WIDTH);
    item_f(handle, "Version", "1.5");
    item_f(handle, "SSH Server", onOff_f(server.enabled));
    item_f(handle, "SCP Service", onOff_f(sshScpServiceGet()));
    number_f(handle, "Maximum Sessions", server.maxSessions);
    number_f(handle, "Current Sessions", sshSessionCount());
    number_f(handle, "Port", SSH_PORT);
    number_f(handle, "Host Key ID", server.hostKeyId);
    number_f(handle, "Host Key Bits", server.hostKeyBits);
    number_f(handle, "Server Key ID", server.serverKeyId);
    number_f(handle, "Server Key Bits", server.serverKeyBits);
    number_f(handle, "Server Key Expiry(hours)", server.keyLifetime / SECONDS_PER_HOUR);
    number_f(handle, "Login Timeout(secs)", server.loginTimeout);
    if (server.idleTimeout == 0)
        item_f(handle, "Idle Timeout(secs)", "Off");
    else
        number_f(handle, "Idle Timeout(secs)", server.idleTimeout);
    list[0] = '\0';
    if ((server.authsMask & AUTH_PASSWORD_BIT) != 0)
        append_f(list, "Password");
    if ((server.authsMask & AUTH_RSA_BIT) != 0)
        append_f(list, ",RSA");
    item_f(handle, "Authentication Available", list);
    list[0] = '\0';
    if ((server.ciphersMask & CIPHER_DES_BIT) != 0)
        append_f(list, "DES");
    if ((server.ciphersMask & CIPHER_3DES_BIT) != 0)
        append_f(list, ",3DES");
    item_f(handle, "Ciphers Available", list);
    services_f(list);
    item_f(handle, "Services Available", list);
    debug_f(list);
    item_f(handle, "Debug", list);
}

void client_f(uint32_t handle)
{
    const sshServerT &server = sshServer_g;
    utlPrint(handle, "\r\nSecure Shell Client Configuration\r\n%r\r\n", '-', RULE_WIDTH);
    item_f(handle, "Version", "1.5");
    number_f(handle, "Login Timeout (secs)", server.clientLoginTimeout);
    if (server.clientIdleTimeout == 0)
        item_f(handle, "Idle Timeout (secs)", "Off");
    else
        number_f(handle, "Idle Timeout (secs)", server.clientIdleTimeout);
    item_f(handle, "Preserve File Modification Time (SCP)", onOff_f(sshScpPreserveGet()));
}

}  // namespace

void sshShowConfig(uint32_t handle)
{
    server_f(handle);
    client_f(handle);
}

// The TELNET command: the host parameter (an IPv4 or IPv6 address, a name
// to resolve) with the checks of the calling session, and the handler that
// opens the outgoing session or starts the name's look-up.
#include <cstdio>
#include <cstring>

#include "cmd.h"
#include "ip.h"
#include "ipg.h"
#include "ipghost.h"
#include "ipgnam.h"
#include "ipv6.h"
#include "mib_ii.h"
#include "tacp.h"
#include "telint.h"
#include "tty.h"
#include "user.h"
#include "utlmsg.h"
#include "utlprint.h"
#include "utlval.h"

namespace {

using namespace utlCmdRow;

constexpr uint32_t MSG_MISSING_f = 7;
constexpr uint32_t MSG_TOO_MANY_f = 8;
constexpr uint32_t IP_MSG_INVALID_ADDRESS_f = 294;
constexpr uint32_t MSG_MODULE_NOT_ENABLED_f = 49;
constexpr uint32_t MSG_NOT_PERMITTED_f = 258;
constexpr uint32_t MSG_NO_FREE_SESSIONS_f = 259;
constexpr uint32_t IPV6_MODULE_ID_f = 66;
constexpr uint32_t IPV6_MSG_NOT_ENABLED_f = 263;
constexpr uint32_t LOGIN_TACACS_PLUS_f = 4;
constexpr uint32_t HOST_TEXT_MAX_f = 63;

enum : uint32_t { KIND_NONE = 0, KIND_IPV4 = 12, KIND_IPV6 = 13, KIND_HOST = 14, KIND_NAME = 16 };

struct hostT {
    uint32_t given;  // 1 once the line's host has been parsed
    uint32_t kind;
    telnetAddressT address;
    char text[HOST_TEXT_MAX_f + 1];
    char name[IP_DNS_DECODED_NAME_MAX + 1];  // the name to look up
};
hostT host_f{};

// The name looked up for a token: a token without a dot takes the domain of
// a system name such as "sw1.example.net" (at least 4 characters, a dot
// not at its end, only lower-case letters, digits, "-", "_" and ".").
void lookupNameMake_f(const char *token, char (&name)[IP_DNS_DECODED_NAME_MAX + 1])
{
    const sysGroupTextT &system = sysGroup_g.sysName;
    const uint32_t length = system.length < sizeof system.text ? system.length : 0;
    const char *dot = static_cast<const char *>(std::memchr(system.text, '.', length));
    bool usable = std::strchr(token, '.') == nullptr && length >= 4 && dot != nullptr &&
                  dot != system.text + length - 1;
    for (uint32_t i = 0; usable && i < length; ++i) {
        const char c = system.text[i];
        usable = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    }
    if (usable)
        std::snprintf(name, sizeof name, "%s.%.*s", token, static_cast<int>(system.text + length - dot - 1),
                      dot + 1);
    else
        std::snprintf(name, sizeof name, "%s", token);
}

template <typename... Args>
void message_f(const cmdContextT *context, uint32_t severity, uint32_t module, uint32_t number, Args... arguments)
{
    utlMsgPrint(static_cast<utlPrintHandleT>(context->handle), utlMsgCodeMake(severity, module, number),
                arguments...);
}

// Outgoing telnet for the session's user: a login, and the telnet
// permission of the user database or of TACACS+.
bool permitted_f(uint32_t tty)
{
    const char *name = ttyLoginNameGet(tty);
    if (name == nullptr || name[0] == '\0')
        return false;
    uint8_t method = 0;
    ttyLoggedInGet(tty, &method);
    if (method == LOGIN_TACACS_PLUS_f)
        return tacpTelnetPrivilegeCheck(tty) != 0;
    const userRecordT *user = userFindByName(name);
    if (user != nullptr && user->telnet != 0)
        return true;
    return tacpTelnetPrivilegeCheck(tty) != 0;
}

int32_t begin_f(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = TELNET_MODULE_ID;
    host_f = hostT{};
    return 1;
}

int32_t hostParse_f(cmdContextT *context, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *item)
{
    const utlTokenT token = item->value;
    uint32_t length = token.length;
    for (uint32_t i = 0; i < token.length; ++i) {
        if (token.strPt[i] == '%') {
            length = i;
            break;
        }
    }
    if (length > HOST_TEXT_MAX_f)
        length = HOST_TEXT_MAX_f;
    char text[HOST_TEXT_MAX_f + 1];
    std::memcpy(text, token.strPt, length);
    text[length] = '\0';
    if (host_f.given != 0) {
        message_f(context, UTL_MSG_SEVERITY_ERROR, TELNET_MODULE_ID, MSG_TOO_MANY_f);
        return 0;
    }
    host_f.given = 1;
    uint8_t six[16];
    const bool ipv6 = ipv6AddrFromString(text, six) != 0;
    const uint32_t tty = context->handle;
    if (ttyConnectionSlotFreeGet(tty) == 0) {
        message_f(context, UTL_MSG_SEVERITY_ERROR, TELNET_MODULE_ID, MSG_NO_FREE_SESSIONS_f);
        return 0;
    }
    if (!permitted_f(tty)) {
        message_f(context, UTL_MSG_SEVERITY_ERROR, TELNET_MODULE_ID, MSG_NOT_PERMITTED_f);
        return 0;
    }
    std::memcpy(host_f.text, text, length + 1);
    const utlTokenT bare{text, length};
    uint32_t ipv4 = 0;
    if (utlCmdIpAddrGet(&bare, &ipv4) != 0) {
        if (ipGlobal_g.enabled == 0) {
            message_f(context, UTL_MSG_SEVERITY_ERROR, TELNET_MODULE_ID, MSG_MODULE_NOT_ENABLED_f, IP_MODULE_ID);
            return 0;
        }
        if (ipAddressIsUnicastPeer(ipv4) == 0) {
            message_f(context, UTL_MSG_SEVERITY_ERROR, IP_MODULE_ID, IP_MSG_INVALID_ADDRESS_f, ipv4, 0u);
            return 0;
        }
        host_f.kind = KIND_IPV4;
        host_f.address.family = TELNET_FAMILY_IPV4;
        host_f.address.ipv4 = ipv4;
        return 1;
    }
    // A name of the host table is its address: no look-up.
    if (ipHostTableFind(text, &ipv4) != 0) {
        host_f.kind = KIND_HOST;
        host_f.address.family = TELNET_FAMILY_IPV4;
        host_f.address.ipv4 = ipv4;
        return 1;
    }
    if (ipv6) {
        // The IPv6 module is not in this image.
        message_f(context, UTL_MSG_SEVERITY_WARNING, IPV6_MODULE_ID_f, IPV6_MSG_NOT_ENABLED_f);
        return 0;
    }
    if (ipgDnsServerGet() == 0) {
        message_f(context, UTL_MSG_SEVERITY_ERROR, IP_MODULE_ID, IP_MSG_NO_NAMESERVER);
        return 0;
    }
    lookupNameMake_f(host_f.text, host_f.name);
    message_f(context, UTL_MSG_SEVERITY_INFO, IP_MODULE_ID, IP_MSG_RESOLVING, host_f.name);
    host_f.kind = KIND_NAME;
    return 1;
}

int32_t store_f(cmdContextT *, const utlCmdParamT *, int32_t, const void *, uint32_t, uint32_t)
{
    return 1;
}

int32_t telnet_f(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t tty = context->handle;
    switch (host_f.kind) {
    case KIND_IPV4:
    case KIND_HOST:
        ttyPromptModeSet(tty, TTY_PROMPT_NONE);
        telnetClientConnect(tty, &host_f.address, host_f.text, 0, 0);
        return 1;
    case KIND_NAME:
        utlPrintFlush();
        ttyPromptModeSet(tty, TTY_PROMPT_NONE);
        ttyStateSet(tty, TTY_STATE_BUSY);
        ipgDnsHostResolveTelnet(tty, host_f.name);
        return 1;
    default:
        message_f(context, UTL_MSG_SEVERITY_ERROR, TELNET_MODULE_ID, MSG_MISSING_f);
        return 0;
    }
}

constexpr utlCmdParamT HOST_P{"", 0, 0, T_CUSTOM, 6, 0, hostParse_f, 0, 0, "The host: an IP address or a host name",
                              "host"};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlCmdParamT TELNET_PARAMS_f[] = {
    {"\003TELNET", EXACT, 0, T_FLAG, 5, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0, nullptr, nullptr},
    HOST_P,
    END_P,
};
constexpr utlCmdParamT RTELNET_PARAMS_f[] = {
    {"\003RTELNET", EXACT, 0, T_FLAG, 7, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0, nullptr, nullptr},
    HOST_P,
    END_P,
};

}  // namespace

const utlCmdRecordT telnetTelnetRecord_g{"TELNET", TELNET_PARAMS_f, begin_f, store_f, telnet_f, nullptr};
const utlCmdRecordT telnetRtelnetRecord_g{"RTELNET", RTELNET_PARAMS_f, begin_f, store_f, telnet_f, nullptr};

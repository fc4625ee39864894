// The host-name look-ups of the telnet client, the User module and ping6,
// and their shared callback, which tells the session (or the module) what
// came of it.
#include <cstring>

#include "ipg.h"
#include "ipgnamint.h"
#include "ipv6.h"
#include "ipv6vlan.h"
#include "telnet.h"
#include "tty.h"
#include "user.h"
#include "utlmsg.h"
#include "utlsprint.h"

namespace {

void message_f(uint32_t handle, uint32_t severity, uint32_t module, uint32_t number)
{
    utlMsgPrint(static_cast<utlPrintHandleT>(handle), utlMsgCodeMake(severity, module, number));
}

// The session back at its prompt with the message of a failed look-up.
void released_f(uint32_t handle, uint32_t module, uint32_t number)
{
    ttyStateSet(handle, TTY_STATE_COMMAND);
    ttyPromptModeSet(handle, TTY_PROMPT_RESTORE);
    message_f(handle, UTL_MSG_SEVERITY_ERROR, module, number);
}

ipDnsRequestT request_f(uint32_t handle, uint32_t module, const char *name, uint16_t type, uint32_t family)
{
    ipDnsRequestT request{};
    request.handle = handle;
    request.module = module;
    request.callback = ipgDnsHostResolved;
    request.kind = IP_DNS_KIND_NAME;
    request.queryType = type;
    request.name = name;
    request.family = family;
    return request;
}

void telnetResolved_f(const ipDnsResultT *result)
{
    const uint32_t tty = result->handle;
    // A session that left its wait (it ended) takes no answer.
    if (ttyStateGet(tty) != TTY_STATE_BUSY)
        return;
    switch (result->status) {
    case IP_DNS_STATUS_IPV4_OK: {
        ttyStateSet(tty, TTY_STATE_COMMAND);
        utlMsgPrint(static_cast<utlPrintHandleT>(tty),
                    utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, IP_MODULE_ID, IP_MSG_RESOLVED), result->ipv4, 0u);
        telnetAddressT address{};
        address.family = TELNET_FAMILY_IPV4;
        address.ipv4 = result->ipv4;
        telnetClientConnect(tty, &address, result->name, 0, 0);
        return;
    }
    case IP_DNS_STATUS_IPV4_FAILED:
        if (ipv6Enabled_g != 0) {
            ipgDnsHostResolveIpv6(tty, TELNET_MODULE_ID, result->name);
            return;
        }
        break;
    default:
        // An IPv6 address (the fall-back found one) is of no use to the
        // IPv4 client: the session is released as on a failure.
        break;
    }
    released_f(tty, IP_MODULE_ID, IP_MSG_RESOLVE_FAILED);
}

void ipv6Resolved_f(const ipDnsResultT *result)
{
    static constexpr uint8_t NONE[IP_DNS_IPV6_SIZE] = {};
    if (result->status == IP_DNS_STATUS_IPV6_OK) {
        char text[48];
        utlSnprint(text, sizeof text, "%I6", result->ipv6);
        ttyStateSet(result->handle, TTY_STATE_COMMAND);
        utlMsgPrint(static_cast<utlPrintHandleT>(result->handle),
                    utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, IPV6_MODULE_ID, IPV6_MSG_RESOLVED), text);
        ping6HostResolved(result->handle, result->ipv6, result->name);
        return;
    }
    ipgDnsDebug("flag=%u\r\n", result->status);
    ping6HostResolved(result->handle, NONE, result->name);
}

}  // namespace

uint32_t ipgDnsHostResolveTelnet(uint32_t handle, const char *name)
{
    const ipDnsRequestT request = request_f(handle, TELNET_MODULE_ID, name, IP_DNS_TYPE_A, IP_DNS_FAMILY_IPV4);
    if (ipDnsResolve(&request) != 0)
        return 1;
    released_f(handle, IP_MODULE_ID, IP_MSG_RESOLVE_FAILED);
    return 0;
}

uint32_t ipgDnsHostResolveUser(uint32_t context, uint32_t module, const char *name)
{
    const ipDnsRequestT request = request_f(context, module, name, IP_DNS_TYPE_A, IP_DNS_FAMILY_IPV4);
    return ipDnsResolve(&request);
}

uint32_t ipgDnsHostResolveIpv6(uint32_t handle, uint32_t module, const char *name)
{
    ipgDnsDebug("resolving name.....\r\n");
    const ipDnsRequestT request = request_f(handle, module, name, IP_DNS_TYPE_AAAA, IP_DNS_FAMILY_IPV6);
    if (ipDnsResolve(&request) != 0)
        return 1;
    released_f(handle, IPV6_MODULE_ID, IPV6_MSG_RESOLVE_FAILED);
    return 0;
}

void ipgDnsHostResolved(const ipDnsResultT *result)
{
    switch (result->module) {
    case TELNET_MODULE_ID:
        telnetResolved_f(result);
        break;
    case USER_MODULE_ID:
        userDnsResolved(result->status, result->handle, result->ipv4);
        break;
    case IPV6_MODULE_ID:
        ipv6Resolved_f(result);
        break;
    default:
        break;
    }
}

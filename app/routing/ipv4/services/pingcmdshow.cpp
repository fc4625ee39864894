// SHOW PING and SHOW TRACE: the stored defaults, the terminal's latest ping
// or trace with its results, and with DEBUG every session and its owner.
#include <cstring>

#include "pingcmdint.h"
#include "tty.h"
#include "utlprint.h"

namespace {

constexpr uint32_t RULE_f = 80;
constexpr uint32_t DEBUG_RULE_f = 60;
// SHOW PING's address styles: the defaults' and a session's.
constexpr uint32_t STYLE_DEFAULTS_f = 0;
constexpr uint32_t STYLE_SESSION_f = 1;

const char *yesNo_f(uint32_t flag)
{
    return flag != 0 ? "Yes" : "No";
}

// A last message without the line break it starts with; "" when none.
const char *lastMessage_f(const char *text)
{
    if (text == nullptr)
        return "";
    return std::strncmp(text, "\r\n", 2) == 0 ? text + 2 : text;
}

void pingSettingsShow(uint32_t out, const pingSessionT *session, uint32_t style)
{
    utlPrint(out, "  Type %r %s\r\n", '.', 26, pingAddrTypeName(session->type));
    utlPrint(out, "  Source %r ", '.', 24);
    pingAddressPrint(out, session, false, false, style);
    utlPrint(out, "\r\n  Destination %r ", '.', 19);
    pingAddressPrint(out, session, true, true, style);
    utlPrint(out, "\r\n  Number of packets %r ", '.', 13);
    if (session->number == PING_NUMBER_CONTINUOUS)
        utlPrint(out, "Continuous\r\n");
    else
        utlPrint(out, "%u\r\n", session->number);
    utlPrint(out, "  Size of packets (bytes) %r %u\r\n", '.', 7, session->length);
    utlPrint(out, "  Timeout (seconds) %r %u\r\n", '.', 13, session->timeout);
    utlPrint(out, "  Delay (seconds) %r %u\r\n", '.', 15, session->delay);
    utlPrint(out, "  Data pattern %r ", '.', 18);
    if (session->patternNotSet != 0)
        utlPrint(out, "Not set\r\n");
    else
        utlPrint(out, "0x%x\r\n", session->pattern, 8);
    if (session->type == PING_ADDR_NONE || session->type == PING_ADDR_IP)
        utlPrint(out, "  Type of service %r %u\r\n", '.', 15, session->tos);
    utlPrint(out, "  Direct output to screen %r %s\r\n", '.', 7, yesNo_f(session->screenOutput));
    utlPrint(out, "\r\n");
}

bool traceAddrIsSet_f(uint32_t family, const traceAddrT &address)
{
    if (family != TRACE_FAMILY_IPV6)
        return address.ipv4 != 0;
    for (const uint8_t byte : address.ipv6)
        if (byte != 0)
            return true;
    return false;
}

void traceAddrPrint_f(uint32_t out, uint32_t family, const traceAddrT &address)
{
    if (family == TRACE_FAMILY_IPV6)
        utlPrint(out, "%I6", address.ipv6);
    else
        utlPrint(out, "%I", address.ipv4, 0);
}

// An address with its name: the name first and the address in
// parentheses, or the address alone; "Not Set" when there is neither.
void traceAddrShow_f(uint32_t out, uint32_t family, const traceAddrT &address, const char *name)
{
    const bool set = traceAddrIsSet_f(family, address);
    const bool named = name != nullptr && name[0] != '\0';
    if (named) {
        utlPrint(out, "%s", name);
        if (set) {
            utlPrint(out, " (");
            traceAddrPrint_f(out, family, address);
            utlPrint(out, ")");
        }
    } else if (set) {
        traceAddrPrint_f(out, family, address);
    } else {
        utlPrint(out, "Not Set");
    }
}

void traceSettingsShow(uint32_t out, const traceSessionT *session)
{
    utlPrint(out, "  Destination %r ", '.', 19);
    traceAddrShow_f(out, session->destinationFamily, session->destination, session->hostName);
    utlPrint(out, "\r\n  Source %r ", '.', 24);
    traceAddrShow_f(out, session->sourceFamily, session->source, nullptr);
    utlPrint(out, "\r\n  Number of packets per hop %r %u\r\n", '.', 5, session->number);
    utlPrint(out, "  Timeout (seconds) %r %u\r\n", '.', 13, session->timeout);
    utlPrint(out, "  Type of service %r %u\r\n", '.', 15, session->tos);
    utlPrint(out, "  Port %r %u\r\n", '.', 26, session->port);
    utlPrint(out, "  Minimum time to live %r %u\r\n", '.', 10, session->minimumTtl);
    utlPrint(out, "  Maximum time to live %r %u\r\n", '.', 10, session->maximumTtl);
    utlPrint(out, "  Addresses only output %r %s\r\n", '.', 9, yesNo_f(session->addressOnly));
    utlPrint(out, "  Direct output to screen %r %s\r\n\r\n", '.', 7, yesNo_f(session->screenOutput));
}

void traceHopShow_f(uint32_t out, uint32_t number, const traceHopT *hop)
{
    if (!traceAddrIsSet_f(hop->responderFamily, hop->responder)) {
        utlPrint(out, "%U. ***\r\n", number, 2);
        return;
    }
    const uint32_t minimum = hop->rttMinimum == PING_RTT_NONE ? 0 : hop->rttMinimum;
    const uint32_t average = hop->replies != 0 ? hop->rttTotal / hop->replies : 0;
    utlPrint(out, "%U. ", number, 2);
    utlPrint(out, "  %U  %U  %U (ms) ", minimum, 5, average, 5, hop->rttMaximum, 5);
    traceAddrShow_f(out, hop->responderFamily, hop->responder, hop->name);
    utlPrint(out, "\r\n");
}

// One DEBUG row: the owner, whether it runs, and its terminal's names.
void debugRowShow_f(uint32_t out, uint32_t owner, uint32_t active)
{
    char *description = nullptr;
    const char *login = ttyNamesGet(owner, &description);
    utlPrint(out, "%U%r%w%w %s\r\n", owner, 5, ' ', 3, yesNo_f(active), 8, login != nullptr ? login : "Unknown", 16,
             description != nullptr ? description : "Unknown");
}

void debugHeadShow_f(uint32_t out, const char *title)
{
    utlPrint(out, "\r\n%s Debug\r\nDevice  Active  User Name%rDescription\r\n%r\r\n", title, ' ', 8, '-',
             DEBUG_RULE_f);
}

}  // namespace

int32_t pingShow(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    const uint32_t out = context->handle;
    utlPrint(out, "\r\nPing Information\r\n%r\r\n", '-', RULE_f);
    utlPrint(out, "Defaults:\r\n");
    pingSettingsShow(out, &pingDefaults_g, STYLE_DEFAULTS_f);
    uint32_t create = 0;
    const pingSessionT *session = pingSessionGet(out, &create);
    if (session == nullptr || session->result == nullptr) {
        utlPrint(out, "%r\r\n\r\n", '-', RULE_f);
        pingMsg(out, UTL_MSG_SEVERITY_INFO, PING_MSG_NO_INFO, "PING");
        return 1;
    }
    const pingResultT *result = session->result;
    utlPrint(out, "Current:\r\n");
    pingSettingsShow(out, session, STYLE_SESSION_f);
    utlPrint(out, "\r\nResults:\r\n");
    utlPrint(out, "  Ping in progress %r %s\r\n", '.', 14, yesNo_f(result->active));
    utlPrint(out, "  Packets sent %r %u\r\n", '.', 18, result->sent);
    utlPrint(out, "  Packets received %r %u\r\n", '.', 14, result->received);
    const bool replied = result->received != 0;
    utlPrint(out, "  Round trip time minimum (ms) %r %u\r\n", '.', 2,
             result->rttMinimum == PING_RTT_NONE ? 0 : result->rttMinimum);
    utlPrint(out, "  Round trip time average (ms) %r %u\r\n", '.', 2, replied ? result->rttTotal / result->received : 0);
    utlPrint(out, "  Round trip time maximum (ms) %r %u\r\n", '.', 2, result->rttMaximum);
    utlPrint(out, "  Last message %r %s\r\n", '.', 18, lastMessage_f(result->lastMessage));
    utlPrint(out, "%r\r\n\r\n", '-', RULE_f);
    return 1;
}

int32_t traceShow(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    const uint32_t out = context->handle;
    utlPrint(out, "\r\nTrace information\r\n%r\r\n", '-', RULE_f);
    utlPrint(out, "Defaults:\r\n");
    traceSettingsShow(out, &traceDefaults_g);
    uint32_t create = 0;
    const traceSessionT *session = traceSessionGet(out, &create);
    if (session == nullptr || session->result == nullptr) {
        utlPrint(out, "%r\r\n\r\n", '-', RULE_f);
        pingMsg(out, UTL_MSG_SEVERITY_INFO, PING_MSG_NO_INFO, "TRACE");
        return 1;
    }
    const traceResultT *result = session->result;
    utlPrint(out, "Current:\r\n");
    traceSettingsShow(out, session);
    utlPrint(out, "\r\nResults:\r\n");
    utlPrint(out, "  Trace route in progress %r %s\r\n\r\n", '.', 7, yesNo_f(result->active));
    uint32_t number = 0;
    for (const utlQueueT *at = result->hops.next; at != &result->hops; at = at->next)
        traceHopShow_f(out, ++number, reinterpret_cast<const traceHopT *>(at));
    utlPrint(out, "\r\n  Last message %r %s\r\n", '.', 18, lastMessage_f(result->lastMessage));
    utlPrint(out, "%r\r\n\r\n", '-', RULE_f);
    return 1;
}

int32_t pingCmdShowPing(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    const uint32_t out = context->handle;
    debugHeadShow_f(out, "PING");
    bool any = false;
    for (const utlQueueT *at = pingSessions_g.next; at != &pingSessions_g; at = at->next) {
        const auto *session = reinterpret_cast<const pingSessionT *>(at);
        debugRowShow_f(out, session->owner, session->result != nullptr ? session->result->active : 0);
        any = true;
    }
    if (!any)
        utlPrint(out, "No PING structure is currently allocated\r\n");
    utlPrint(out, "%r\r\n\r\n", '-', DEBUG_RULE_f);
    return 1;
}

int32_t pingCmdShowTrace(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    const uint32_t out = context->handle;
    debugHeadShow_f(out, "TRACE");
    bool any = false;
    for (const utlQueueT *at = traceSessions_g.next; at != &traceSessions_g; at = at->next) {
        const auto *session = reinterpret_cast<const traceSessionT *>(at);
        debugRowShow_f(out, session->owner, session->result != nullptr ? session->result->active : 0);
        any = true;
    }
    if (!any)
        utlPrint(out, "No TRACE structure is currently allocated\r\n");
    utlPrint(out, "%r\r\n\r\n", '-', DEBUG_RULE_f);
    return 1;
}

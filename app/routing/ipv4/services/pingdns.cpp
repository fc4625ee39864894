// Host names of pings and trace routes: the look-up of a destination typed
// as a name through the unit's name service, the reverse look-up of a trace
// hop's responder, and what each answer starts.
#include "ipg.h"
#include "ipgnam.h"
#include "ipv6.h"
#include "ipv6tcp.h"
#include "ipv6vlan.h"
#include "pingint.h"
#include "trace.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t KIND_SHIFT_f = 30;
constexpr uint32_t HOP_SHIFT_f = 14;
constexpr uint32_t HOP_MASK_f = 0xFFFF;
constexpr uint32_t OWNER_MASK_f = 0x3FFF;

uint32_t requestWord_f(uint32_t kind, uint32_t hop, uint32_t owner)
{
    return kind << KIND_SHIFT_f | (hop & HOP_MASK_f) << HOP_SHIFT_f | (owner & OWNER_MASK_f);
}

void ipMsg_f(uint32_t owner, uint32_t severity, uint32_t number)
{
    utlMsgPrint(owner, utlMsgCodeMake(severity, IP_MODULE_ID, number));
}

void pingDnsReply(const ipDnsResultT *result);

uint32_t forwardRequest_f(uint32_t word, const char *name, uint16_t queryType, uint32_t family)
{
    ipDnsRequestT request{};
    request.handle = word;
    request.module = PING_MODULE_ID;
    request.callback = pingDnsReply;
    request.kind = IP_DNS_KIND_NAME;
    request.queryType = queryType;
    request.name = name;
    request.family = family;
    return ipDnsResolve(&request);
}

// The session a reply belongs to: its destination name, and how it ends or
// starts once the answer is known.
struct targetT {
    uint32_t kind;
    uint32_t owner;
    pingSessionT *ping;
    traceSessionT *trace;
    const char *name;
};

void targetFail_f(const targetT &target)
{
    if (target.kind == PING_KIND_PING)
        pingFinish(target.owner, PING_MSG_DNS_FAILED);
    else
        traceFinish(target.owner, PING_MSG_DNS_FAILED);
}

void targetIpv4Start_f(const targetT &target, uint32_t address)
{
    if (target.kind == PING_KIND_PING) {
        target.ping->destination.ipv4 = address;
        target.ping->destinationIsIpv6 = 0;
        target.ping->type = PING_ADDR_IP;
        target.ping->destinationSet = 1;
        pingStart(target.owner);
        return;
    }
    target.trace->destination.ipv4 = address;
    target.trace->destinationFamily = TRACE_FAMILY_IPV4;
    target.trace->destinationSet = 1;
    traceStart(target.owner);
}

void targetIpv6Start_f(const targetT &target, const uint8_t *address)
{
    if (target.kind == PING_KIND_PING) {
        ipv6AddrCopy(target.ping->destination.ipv6, address);
        target.ping->destinationIsIpv6 = 1;
        target.ping->type = PING_ADDR_IPV6;
        target.ping->destinationSet = 1;
        pingStart(target.owner);
        return;
    }
    ipv6AddrCopy(target.trace->destination.ipv6, address);
    target.trace->destinationFamily = TRACE_FAMILY_IPV6;
    target.trace->destinationSet = 1;
    traceStart(target.owner);
}

// An answer to a reverse look-up of a trace hop: its name, or an empty one.
void reverseReply_f(const ipDnsResultT *result, traceSessionT *trace, uint32_t hop)
{
    switch (result->status) {
    case IP_DNS_STATUS_IPV4_OK:
    case IP_DNS_STATUS_IPV6_OK:
        traceHopNameSet(trace, hop, result->ipv4, result->name);
        break;
    case IP_DNS_STATUS_IPV4_FAILED:
    case IP_DNS_STATUS_IPV6_FAILED:
        traceHopNameSet(trace, hop, result->ipv4, "");
        break;
    default:
        break;
    }
}

void forwardReply_f(const ipDnsResultT *result, const targetT &target)
{
    switch (result->status) {
    case IP_DNS_STATUS_IPV4_OK:
        utlMsgPrint(target.owner, utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, IP_MODULE_ID, IP_MSG_RESOLVED),
                    result->ipv4, 0);
        targetIpv4Start_f(target, result->ipv4);
        return;
    case IP_DNS_STATUS_IPV4_FAILED:
        if (ipv6Enabled_g == 0) {
            ipMsg_f(target.owner, UTL_MSG_SEVERITY_ERROR, IP_MSG_RESOLVE_FAILED);
            targetFail_f(target);
            return;
        }
        // No IPv4 address: the name may have an IPv6 one.
        if (forwardRequest_f(requestWord_f(target.kind, 0, target.owner), target.name, IP_DNS_TYPE_AAAA,
                             IP_DNS_FAMILY_IPV6) == 0) {
            utlMsgPrint(target.owner,
                        utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, IPV6_MODULE_ID, IPV6_MSG_RESOLVE_FAILED));
            targetFail_f(target);
        }
        return;
    case IP_DNS_STATUS_IPV6_OK: {
        char text[IPV6_ADDRESS_TEXT_MAX + 1] = {};
        utlSnprint(text, sizeof text, "%I6", result->ipv6);
        utlMsgPrint(target.owner, utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, IPV6_MODULE_ID, IPV6_MSG_RESOLVED), text);
        targetIpv6Start_f(target, result->ipv6);
        return;
    }
    case IP_DNS_STATUS_IPV6_FAILED:
        ipMsg_f(target.owner, UTL_MSG_SEVERITY_ERROR, IP_MSG_RESOLVE_FAILED);
        targetFail_f(target);
        return;
    default:
        targetFail_f(target);
        return;
    }
}

void pingDnsReply(const ipDnsResultT *result)
{
    if (result == nullptr || result->module != PING_MODULE_ID)
        return;
    const uint32_t kind = result->handle >> KIND_SHIFT_f;
    const uint32_t hop = result->handle >> HOP_SHIFT_f & HOP_MASK_f;
    const uint32_t owner = result->handle & OWNER_MASK_f;
    targetT target{kind, owner, nullptr, nullptr, nullptr};
    if (kind == PING_KIND_PING) {
        target.ping = pingSessionGet(owner, nullptr);
        target.name = target.ping != nullptr ? target.ping->hostName : nullptr;
    } else {
        target.trace = traceSessionGet(owner, nullptr);
        target.name = target.trace != nullptr ? target.trace->hostName : nullptr;
    }
    if (target.name == nullptr) {
        if (kind != PING_KIND_REVERSE)
            ipMsg_f(owner, UTL_MSG_SEVERITY_ERROR, IP_MSG_RESOLVE_FAILED);
        return;
    }
    if (kind == PING_KIND_REVERSE)
        reverseReply_f(result, target.trace, hop);
    else
        forwardReply_f(result, target);
}

}  // namespace

uint32_t pingDnsLookupStart(uint32_t owner, const char *name, uint32_t kind)
{
    if (kind != PING_KIND_PING && kind != PING_KIND_TRACE)
        return 0;
    if (ipgDnsServerGet() == 0) {
        ipMsg_f(owner, UTL_MSG_SEVERITY_ERROR, IP_MSG_NO_NAMESERVER);
        return 0;
    }
    utlMsgPrint(owner, utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, IP_MODULE_ID, IP_MSG_RESOLVING), name);
    if (forwardRequest_f(requestWord_f(kind, 0, owner), name, IP_DNS_TYPE_A, IP_DNS_FAMILY_IPV4) == 0) {
        ipMsg_f(owner, UTL_MSG_SEVERITY_ERROR, PING_MSG_NAMESERVER_SILENT);
        return 0;
    }
    return 1;
}

uint32_t pingDnsReverseLookupStart(uint32_t owner, uint32_t ttl, uint32_t address)
{
    ipDnsRequestT request{};
    request.handle = requestWord_f(PING_KIND_REVERSE, ttl, owner);
    request.module = PING_MODULE_ID;
    request.callback = pingDnsReply;
    request.kind = IP_DNS_KIND_REVERSE;
    request.queryType = IP_DNS_TYPE_PTR;
    request.ipv4 = address;
    request.family = IP_DNS_FAMILY_IPV4;
    return ipDnsResolve(&request);
}

// Sending echo requests: the pacing of a session's requests, the IPv4 ICMP
// echo request with its cached route and source, the IPv6 request, and the
// destinations the router answers itself.
#include "ip.h"
#include "ipghost.h"
#include "ipgip.h"
#include "ipgoutput.h"
#include "ipgroute.h"
#include "ipgrx.h"
#include "ipgsrcaddr.h"
#include "ipv6.h"
#include "ipv6tcp.h"
#include "pingint.h"
#include "sys.h"
#include "utlprint.h"

namespace {

constexpr uint32_t IP_HEADER_f = 20;
constexpr uint8_t ICMP_ECHO_REQUEST_f = 8;
constexpr uint32_t ICMP_PROTOCOL_f = 1;
constexpr uint32_t ECHO_TTL_f = 255;
constexpr uint32_t ECHO6_HOP_LIMIT_f = 64;

uint32_t sequenceOf_f(const pingSessionT *session)
{
    return session->type == PING_ADDR_APPLETALK ? session->result->sent
                                                 : session->result->sent % PING_SEQUENCE_MODULO;
}

uint32_t logIntHasAddress_f(ipLogIntT *logInt, uintptr_t address, uintptr_t)
{
    return logInt->address == address ? 1 : 0;
}

// A last message that the owner also sees at once, the prompt back.
void failurePrint_f(pingSessionT *session, uint32_t index)
{
    session->result->lastMessage = pingLastMsgText(index);
    if (session->screenOutput == 0)
        return;
    utlPrint(session->owner, "%s\r\n", pingLastMsgText(index));
    utlPrintFlush();
    pingPromptRestore(session->owner, session->savedPrompt);
}

// The route to the destination, looked up only when none is cached. False
// when there is none (and the destination is not the router's own).
bool routeCache_f(pingSessionT *session)
{
    pingResultT *result = session->result;
    const uint32_t destination = session->destination.ipv4;
    if (result->route != nullptr)
        return true;
    result->route = session->routeMode == PING_ROUTE_MODE_ACTIVE
                        ? ipRouteLookupEx(destination, IP_TOS_ANY, 0, 1)
                        : ipRouteLookup(destination, IP_TOS_ANY, 0);
    return result->route != nullptr || pingIsLocalDestination(destination) != 0;
}

// The source of the request: chosen for the destination when none is set,
// else the given one, which a logical interface must hold.
bool sourceResolve_f(pingSessionT *session)
{
    if (session->sourceSet == 0) {
        uint32_t source = 0;
        if (ipSourceAddressGet(session->destination.ipv4, IP_TOS_ANY, &source) == 0)
            return false;
        session->source.ipv4 = source;
        session->sourceSet = 1;
        return true;
    }
    return ipLogIntFind(logIntHasAddress_f, session->source.ipv4, 0) != nullptr;
}

// Data byte i of the pattern is its byte i mod 4, most significant first;
// the send time comes before it.
void echoDataFill_f(uint8_t *data, uint32_t length, uint32_t sendTime, uint32_t pattern)
{
    ipPut32(data, sendTime);
    for (uint32_t i = 0; i + PING_TIMESTAMP_BYTES < length; ++i)
        data[PING_TIMESTAMP_BYTES + i] = static_cast<uint8_t>(pattern >> (8 * (3 - i % 4)));
}

}  // namespace

uint32_t pingEchoSend(pingSessionT *session)
{
    if (session == nullptr || session->result == nullptr)
        return 0;
    pingResultT *result = session->result;
    if (result->active == 0)
        return 0;
    const uint32_t owner = session->owner;
    if ((session->type == PING_ADDR_IP && ipIsEnabled() == 0) ||
        (session->type == PING_ADDR_IPV6 && ipv6Enabled_g == 0)) {
        pingFinish(owner, PING_MSG_ABORTED);
        return 0;
    }
    if (session->number != PING_NUMBER_CONTINUOUS && result->sent >= session->number) {
        // The replies or time-outs still pending end the ping.
        utlTimerStop(&result->sendTimer);
        return 1;
    }
    utlTimerTimeoutSet(&result->sendTimer, session->delay * PING_TICKS_PER_SECOND);
    utlTimerStart(&result->sendTimer);
    ++result->sent;
    pingRequestAdd(session, sequenceOf_f(session));
    uint32_t sent = 0;
    if (session->type == PING_ADDR_IP)
        sent = pingIcmpEchoSend(session);
    else if (session->type == PING_ADDR_IPV6)
        sent = pingIcmp6EchoSend(session);
    if (sent != 0)
        return 1;
    --result->sent;
    // A name the host table does not know stays the reason shown; every
    // other failure of the send aborts.
    const bool unknownHost = result->lastMessage == pingLastMsgText(PING_MSG_HOST_NOT_FOUND);
    pingFinish(owner, unknownHost ? PING_MSG_HOST_NOT_FOUND : PING_MSG_ABORTED);
    return 0;
}

uint32_t pingIcmpEchoSend(pingSessionT *session)
{
    pingResultT *result = session->result;
    if (session->destination.ipv4 == 0) {
        uint32_t address = 0;
        if (ipHostTableFind(session->hostName, &address) == 0 || address == 0) {
            result->lastMessage = pingLastMsgText(PING_MSG_HOST_NOT_FOUND);
            return 0;
        }
        session->destination.ipv4 = address;
    }
    const uint32_t destination = session->destination.ipv4;
    if (!routeCache_f(session)) {
        failurePrint_f(session, PING_MSG_NO_ROUTE);
        return 0;
    }
    if (pingIsLocalDestination(destination) != 0) {
        pingEchoReplyProcess(session->owner, 0, result->sent % PING_SEQUENCE_MODULO);
        return 1;
    }
    if (!sourceResolve_f(session)) {
        failurePrint_f(session, PING_MSG_NO_INTERFACE);
        return 0;
    }
    const uint32_t length = session->length < PING_TIMESTAMP_BYTES ? PING_TIMESTAMP_BYTES : session->length;
    if (length > PING_LENGTH_MAX)
        return 0;
    uint8_t datagram[IP_HEADER_f + PING_ICMP_HEADER + PING_LENGTH_MAX];
    uint8_t *icmp = datagram + IP_HEADER_f;
    const uint32_t icmpLength = PING_ICMP_HEADER + length;
    icmp[0] = ICMP_ECHO_REQUEST_f;
    icmp[1] = 0;
    ipPut16(icmp + 2, 0);
    ipPut16(icmp + 4, session->owner & 0xFFFF);
    ipPut16(icmp + 6, result->sent % PING_SEQUENCE_MODULO);
    echoDataFill_f(icmp + PING_ICMP_HEADER, length, sysMicrosecondsGet(),
                   session->patternNotSet != 0 ? 0 : session->pattern);
    ipPut16(icmp + 2, ipChecksum(icmp, icmpLength));
    ipHeaderBuild(datagram, IP_HEADER_f + icmpLength, ICMP_PROTOCOL_f, session->source.ipv4, destination,
                  session->tos & 0xFF, ECHO_TTL_f);
    switchPktT *packet = ipPktFromData(datagram, IP_HEADER_f + icmpLength);
    if (packet == nullptr)
        return 0;
    ipPktOutputIntSet(packet, session->source.ipv4);
    ++ipIcmpCounters_g.outMsgs;
    ++ipIcmpCounters_g.outEchos;
    // A datagram the output drops is a request without a reply: it times out.
    ipPacketOutput(packet, destination);
    return 1;
}

uint32_t pingIcmp6EchoSend(pingSessionT *session)
{
    pingResultT *result = session->result;
    const uint32_t sequence = result->sent % PING_SEQUENCE_MODULO;
    if (ipv6AddressIsOwn(session->destination.ipv6) != 0 ||
        (ipv6AddrTypeGet(session->destination.ipv6) & IPV6_ADDR_TYPE_LOOPBACK) != 0) {
        pingEchoReplyProcess(session->owner, 0, sequence);
        return 1;
    }
    return ipv6PingEchoSend(session->destination.ipv6, session->source.ipv6, session->interface,
                            session->owner & 0xFFFF, sequence, session->tos & 0xFF, ECHO6_HOP_LIMIT_f,
                            session->length, session->patternNotSet != 0 ? 0 : session->pattern);
}

uint32_t pingIsLocalDestination(uint32_t destination)
{
    uint32_t type = 0;
    uint32_t number = 0;
    return ipAddressIsOwn(destination) != 0 || (destination & IP_LOOPBACK_BITS) == IP_LOOPBACK_BITS ||
                   (vrrpIsEnabled() != 0 && vrrpAdoptedAddressFind(destination, &type, &number) != 0)
               ? 1
               : 0;
}

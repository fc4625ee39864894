// The live output of a trace: hop lines, addresses with their names and the
// closing "*** " line.
#include "traceint.h"
#include "utlprint.h"

namespace {

constexpr int32_t LINE_NUMBER_WIDTH_f = 2;
constexpr int32_t RTT_WIDTH_f = 5;
constexpr int32_t NO_RTT_PAD_f = 4;
constexpr const char *NO_RTT_f = "    ?";
constexpr const char *NO_ADDRESS_f = "***";

bool addressAbsent_f(uint32_t family, const traceAddrT *address)
{
    if (family != TRACE_FAMILY_IPV6)
        return address->ipv4 == 0;
    for (const uint8_t byte : address->ipv6)
        if (byte != 0)
            return false;
    return true;
}

void addressOnlyPrint_f(uint32_t handle, uint32_t family, const traceAddrT *address)
{
    if (family == TRACE_FAMILY_IPV6)
        utlPrint(handle, "%I6", address->ipv6);
    else
        utlPrint(handle, "%I", address->ipv4, 0);
}

}  // namespace

const char *traceMsgText(const char *entry)
{
    if (entry == nullptr)
        return "";
    return entry[0] == '\r' && entry[1] == '\n' ? entry + 2 : entry;
}

void traceAddressPrint(uint32_t handle, uint32_t family, const traceAddrT *address, const char *name,
                       uint32_t style)
{
    const bool zeroShown = style == TRACE_PRINT_STYLE_TARGET && family != TRACE_FAMILY_IPV6;
    if (addressAbsent_f(family, address) && !zeroShown) {
        utlPrint(handle, "%s", NO_ADDRESS_f);
        return;
    }
    if (name == nullptr || name[0] == '\0') {
        addressOnlyPrint_f(handle, family, address);
        return;
    }
    utlPrint(handle, "%s (", name);
    addressOnlyPrint_f(handle, family, address);
    utlPrint(handle, ")");
}

void traceHopPrint(const traceSessionT *session, traceHopT *hop)
{
    const uint32_t owner = session->owner;
    hop->printed = 1;
    utlPrint(owner, "%U. ", static_cast<uint32_t>(hop->ttl) - 1, LINE_NUMBER_WIDTH_f);
    const uint32_t average = hop->replies != 0 ? hop->rttTotal / hop->replies : 0;
    if (hop->replies != 0 && hop->replies >= hop->probesSent) {
        const uint32_t minimum = hop->rttMinimum == PING_RTT_NONE ? 0 : hop->rttMinimum;
        utlPrint(owner, "%U  %U  %U", minimum, RTT_WIDTH_f, average, RTT_WIDTH_f, hop->rttMaximum, RTT_WIDTH_f);
    } else if (hop->replies == 0) {
        utlPrint(owner, "%r?  %w  %r?", ' ', NO_RTT_PAD_f, NO_RTT_f, RTT_WIDTH_f, ' ', NO_RTT_PAD_f);
    } else {
        utlPrint(owner, "%r?  %U  %r?", ' ', NO_RTT_PAD_f, average, RTT_WIDTH_f, ' ', NO_RTT_PAD_f);
    }
    utlPrint(owner, " (ms) ");
    traceAddressPrint(owner, hop->responderFamily, &hop->responder, hop->name, TRACE_PRINT_STYLE_LINE);
    utlPrint(owner, "\r\n");
}

void traceLastLinePrint(const traceSessionT *session)
{
    utlPrint(session->owner, "*** %s\r\n", traceMsgText(session->result->lastMessage));
}

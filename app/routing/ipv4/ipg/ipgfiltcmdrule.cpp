// The consistency rules an entry meets before ADD or SET stores it, and
// what every change of a filter's entries sets off.
#include "bgp.h"
#include "ipgcmd.h"
#include "ipgfiltcmdint.h"
#include "ipgflow.h"
#include "ipgip.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MSG_PATTERNS_f = 303;
constexpr uint32_t MSG_SESSION_f = 314;
constexpr uint32_t MSG_ICMP_INCOMPATIBLE_f = 316;
constexpr uint32_t MSG_ICMP_ONLY_f = 317;
constexpr uint32_t ERROR_f = UTL_MSG_SEVERITY_ERROR;
constexpr uint32_t NO_OBJECT_f = 0xFFFFFFFF;

bool isProtocol_f(const ipFilterEntryT *entry, uint32_t protocol)
{
    return entry->protocolAny == 0 && entry->protocol == protocol;
}

uint32_t icmpWord_f(int16_t value)
{
    return value == IP_FILTER_ICMP_ANY ? IP_FILTER_PORT_ANY : static_cast<uint32_t>(value);
}

}  // namespace

bool ipFilterCmdProtocolRules(const cmdContextT *context, ipFilterEntryT *entry, uint32_t portsMessage)
{
    const bool tcp = isProtocol_f(entry, IP_FILT_PROTOCOL_TCP);
    const bool udp = isProtocol_f(entry, IP_FILT_PROTOCOL_UDP);
    if ((entry->source.portAny == 0 || entry->destination.portAny == 0) && !tcp && !udp) {
        ipgCmdMsg(context, ERROR_f, portsMessage);
        return false;
    }
    if (entry->session != IP_FILTER_SESSION_ANY && !tcp) {
        ipgCmdMsg(context, ERROR_f, MSG_SESSION_f);
        return false;
    }
    const bool typeGiven = entry->icmpType != IP_FILTER_ICMP_ANY;
    const bool codeGiven = entry->icmpCode != IP_FILTER_ICMP_ANY;
    if (isProtocol_f(entry, IP_FILT_PROTOCOL_ICMP)) {
        if (ipFilterIcmpCompatible(icmpWord_f(entry->icmpType), icmpWord_f(entry->icmpCode)) == 0) {
            ipgCmdMsg(context, ERROR_f, MSG_ICMP_INCOMPATIBLE_f);
            return false;
        }
    } else if (typeGiven || codeGiven) {
        ipgCmdMsg(context, ERROR_f, MSG_ICMP_ONLY_f, "ICMPCODE", "ICMPTYPE");
        return false;
    }
    return true;
}

bool ipFilterCmdPatternsCheck(const cmdContextT *context, ipFilterEntryT *entry, uint32_t routing)
{
    if (ipFilterPatternsCheck(entry, routing) != 0)
        return true;
    ipgCmdMsg(context, ERROR_f, MSG_PATTERNS_f);
    return false;
}

void ipFilterCmdChanged(uint32_t filter)
{
    ipFlowFlushByFilter(filter);
    ipFilterUseUpdate();
    if (ipFilterTypeGet(filter) == IP_FILTER_TYPE_ROUTING && bgpEnabledGet() != 0)
        bgpPolicyRefresh(nullptr, NO_OBJECT_f, NO_OBJECT_f, filter);
}

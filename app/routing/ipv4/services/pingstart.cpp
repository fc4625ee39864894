// Starting and ending a ping: the checks of the destination and the source
// before the first request, the end with a last message, and the owner's
// prompt while the live lines print.
#include <cstring>

#include "ip.h"
#include "ipgarp.h"
#include "ipgroute.h"
#include "ipgsrcaddr.h"
#include "ipv6.h"
#include "ipv6tcp.h"
#include "ipv6vlan.h"
#include "pingint.h"
#include "sysmod.h"
#include "trace.h"
#include "tty.h"

namespace {

bool entryOnInterface_f(const ipv6AddressEntryT *entry, const void *, uint32_t ifIndex)
{
    return entry->ifIndex == ifIndex;
}

bool entryIsAddress_f(const ipv6AddressEntryT *entry, const void *address, uint32_t ifIndex)
{
    return std::memcmp(entry->address, address, 16) == 0 &&
           (ifIndex == PING_LINK_LOCAL_NONE || entry->ifIndex == ifIndex);
}

// Ends the start with a numbered message of module Ping and a last message.
uint32_t refuse_f(uint32_t owner, uint32_t severity, uint32_t number, uint32_t index)
{
    utlMsgPrint(owner, pingMsgCode(severity, number));
    pingFinish(owner, index);
    return 0;
}

// A link-local destination's interface: the source chosen on it. 1 when
// the start may go on; the index is forgotten when no such interface exists.
uint32_t linkLocalSourceChoose_f(pingSessionT *session, bool *sourceChosen)
{
    if (ipv6AddressFind(entryOnInterface_f, nullptr, pingLinkLocalIfIndex_g) == nullptr) {
        pingLinkLocalIfIndex_g = PING_LINK_LOCAL_NONE;
        return 1;
    }
    uint8_t source[16] = {};
    const ipv6AddressEntryT *entry = nullptr;
    if (ipv6SourceAddressGet(session->destination.ipv6, pingLinkLocalIfIndex_g, source) != 0)
        entry = ipv6AddressFind(entryIsAddress_f, source, PING_LINK_LOCAL_NONE);
    session->interface = pingLinkLocalIfIndex_g;
    if (entry == nullptr || entry->ifIndex != pingLinkLocalIfIndex_g)
        return refuse_f(session->owner, UTL_MSG_SEVERITY_ERROR, PING_MSG_NO_ROUTE6, PING_MSG_ABORTED);
    std::memcpy(session->source.ipv6, source, 16);
    session->sourceIsIpv6 = 1;
    session->sourceSet = 1;
    *sourceChosen = true;
    return 1;
}

// Source and destination of different families: an IPv6 destination gets
// its route's interface and a source on it; an IPv4 destination a source
// of its own. 1 when the start may go on.
uint32_t familiesReconcile_f(pingSessionT *session, bool *sourceChosen)
{
    const uint32_t owner = session->owner;
    if (session->sourceGiven != 0) {
        utlMsgPrint(owner, pingMsgCode(UTL_MSG_SEVERITY_ERROR, PING_MSG_INCOMPATIBLE));
        pingResultReset(session, 0);
        pingFinish(owner, PING_MSG_TYPE_MISMATCH);
        return 0;
    }
    if (session->destinationIsIpv6 != 0) {
        uint32_t ifIndex = 0;
        uint32_t addrIndex = 0;
        if (ipv6RouteInterfaceGet(session->destination.ipv6, &ifIndex, &addrIndex) == 0)
            return refuse_f(owner, UTL_MSG_SEVERITY_ERROR, PING_MSG_NO_ROUTE6, PING_MSG_ABORTED);
        session->interface = ifIndex;
        if (ipv6SourceAddressGet(session->destination.ipv6, ifIndex, session->source.ipv6) == 0)
            return refuse_f(owner, UTL_MSG_SEVERITY_ERROR, PING_MSG_NO_INTERFACE6, PING_MSG_ABORTED);
        session->sourceIsIpv6 = 1;
        session->sourceSet = 1;
        *sourceChosen = true;
        return 1;
    }
    if (session->source.ipv4 == 0) {
        uint32_t source = 0;
        if (ipSourceAddressGet(session->destination.ipv4, IP_TOS_ANY, &source) == 0)
            return refuse_f(owner, UTL_MSG_SEVERITY_INFO, PING_MSG_NO_SOURCE_INT, PING_MSG_ABORTED);
        session->source.ipv4 = source;
        session->sourceIsIpv6 = 0;
        session->sourceSet = 1;
        *sourceChosen = true;
    }
    return 1;
}

// A source the user gave must be one of the router's: 1 when it is.
uint32_t givenSourceCheck_f(pingSessionT *session)
{
    const uint32_t owner = session->owner;
    if (session->sourceGiven != 0 && session->sourceIsIpv6 == 0) {
        if (ipAddressIsOwn(session->source.ipv4) != 0)
            return 1;
        utlMsgPrint(owner, pingMsgCode(UTL_MSG_SEVERITY_ERROR, PING_MSG_BAD_SOURCE), session->source.ipv4, 0);
        pingFinish(owner, PING_MSG_ABORTED);
        return 0;
    }
    if (session->sourceIsIpv6 == 0 || session->sourceSet == 0)
        return 1;
    if ((ipv6AddrTypeGet(session->source.ipv6) & IPV6_ADDR_TYPE_LINK_LOCAL) != 0) {
        utlMsgPrint(owner, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, IPV6_MODULE_ID, IPV6_MSG_BAD_ADDRESS),
                    ": Link-local address not allowed as source");
        pingFinish(owner, PING_MSG_ABORTED);
        return 0;
    }
    if (ipv6AddressFind(entryIsAddress_f, session->source.ipv6, pingLinkLocalIfIndex_g) == nullptr)
        return refuse_f(owner, UTL_MSG_SEVERITY_ERROR, PING_MSG_BAD_SOURCE6, PING_MSG_ABORTED);
    return 1;
}

}  // namespace

uint32_t pingStart(uint32_t owner)
{
    pingSessionT *session = pingSessionGet(owner, nullptr);
    if (session == nullptr)
        return 0;
    if (session->result == nullptr) {
        pingFinish(owner, PING_MSG_ABORTED);
        return 0;
    }
    if (session->type == PING_ADDR_IPV6 && ipv6Enabled_g == 0) {
        utlMsgPrint(owner, pingMsgCode(UTL_MSG_SEVERITY_ERROR, PING_MSG_MODULE_NOT_ACTIVE), "IPV6");
        pingFinish(owner, PING_MSG_IPV6_INACTIVE);
        return 0;
    }
    bool sourceChosen = false;
    if (pingLinkLocalIfIndex_g != PING_LINK_LOCAL_NONE && linkLocalSourceChoose_f(session, &sourceChosen) == 0)
        return 0;
    const bool interfaceLocal = session->destinationIsIpv6 != 0 &&
                                (ipv6AddrTypeGet(session->destination.ipv6) & IPV6_ADDR_TYPE_LOOPBACK) != 0;
    if ((session->sourceIsIpv6 != 0) != (session->destinationIsIpv6 != 0) && !interfaceLocal &&
        pingLinkLocalIfIndex_g == PING_LINK_LOCAL_NONE && familiesReconcile_f(session, &sourceChosen) == 0)
        return 0;
    if (stkApiIsEnabled() && session->destinationIsIpv6 == 0)
        ipArpDeleteByIpAddress(session->destination.ipv4);
    if (!sourceChosen && givenSourceCheck_f(session) == 0)
        return 0;
    pingResultT *result = session->result;
    if (result->active == 0) {
        pingResultReset(session, 0);
        result->active = 1;
        result->lastMessage = pingLastMsgText(PING_MSG_ACTIVE);
        if (session->screenOutput != 0)
            pingPromptSave(owner, PING_KIND_PING, &session->savedPrompt);
    }
    pingEchoSend(session);
    return 1;
}

void pingRunEnd(pingSessionT *session)
{
    pingResultT *result = session->result;
    result->active = 0;
    utlTimerStop(&result->sendTimer);
    pingRequestsFree(session);
}

void pingFinish(uint32_t owner, uint32_t index)
{
    pingSessionT *session = pingSessionGet(owner, nullptr);
    if (session == nullptr || session->result == nullptr)
        return;
    pingResultT *result = session->result;
    result->lastMessage = pingLastMsgText(index);
    if (result->active == 0)
        return;
    pingRunEnd(session);
    if (session->screenOutput != 0 && traceIsActive(owner) == 0)
        pingPromptRestore(owner, session->savedPrompt);
}

void pingPromptSave(uint32_t owner, uint32_t kind, uint32_t *savedPrompt)
{
    uint8_t mode = 0;
    char *text = nullptr;
    if (ttyPromptGet(owner, &mode, &text) == 0)
        return;
    const pingSessionT *ping = pingSessionGet(owner, nullptr);
    if (kind == PING_KIND_PING && traceIsActive(owner) != 0)
        *savedPrompt = traceSavedPromptGet(owner);
    else if (kind == PING_KIND_TRACE && ping != nullptr && ping->result != nullptr && ping->result->active != 0)
        *savedPrompt = ping->savedPrompt;
    else
        *savedPrompt = mode;
    ttyPromptModeSet(owner, TTY_PROMPT_NONE);
}

void pingPromptRestore(uint32_t owner, uint32_t savedPrompt)
{
    uint8_t mode = 0;
    if (ttyPromptGet(owner, &mode, nullptr) == 0)
        return;
    ttyPromptModeSet(owner, savedPrompt & 0xFF);
    // The prompt comes back once. A run that ends while its command still
    // runs (STOP PING) gets it from the command's end, so the redraw its
    // lines queued is dropped; one that ends later from a timer gets the
    // redraw: the prompt and whatever the user has typed meanwhile.
    if (ttyCommandBusyGet(owner) == 0)
        ttyPromptTimerStart(owner);
    else
        ttyPromptTimerStop(owner);
}

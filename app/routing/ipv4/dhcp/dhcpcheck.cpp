// The outcome of the probe made for a request: a free address is offered
// (DHCP) or bound and answered (BOOTP); an address a host already uses is
// marked in use with that host as its client, and the request tries the
// next free address.
#include <algorithm>

#include "dhcpint.h"
#include "ipgarp.h"
#include "sys.h"

namespace {

// The debug lines of one kind of probe.
struct checkTextsT {
    const char *called;
    const char *inUse;
    const char *busy;
    const char *trying;
    const char *free;
    const char *offering;
    const char *bootpPassed;
};

constexpr checkTextsT ARP_TEXTS_f{
    "dhcpArpCheckCallBack called\r\n",           "dhcpArpCheckCallBack: IP address %I in-use\r\n",
    "DHCP ARP CHECK CB - %I busy\r\n",           "DHCP ARP CHECK CB - trying %I\r\n",
    "dhcpArpCheckCallBack: IP address %I free\r\n", "DHCP ARP CHECK - offering IP address %I\r\n",
    "DHCP ARP CHECK - BOOTP passed %I\r\n"};
constexpr checkTextsT PING_TEXTS_f{
    "dhcpCheckCallBack called\r\n",           "dhcpCheckCallBack: IP address %I in-use\r\n",
    "DHCP CHECK CB - %I busy\r\n",            "DHCP CHECK CB - trying %I\r\n",
    "dhcpCheckCallBack: IP address %I free\r\n", "DHCP CHECK - offering IP address %I\r\n",
    "DHCP CHECK - BOOTP passed %I\r\n"};

constexpr uint8_t HOST_ADDRESS_LENGTH_f = 6;

// The request goes on with the next free address, or ends without a reply.
void retry_f(const checkTextsT &texts, dhcpProbeT *probe)
{
    const uint32_t relay = dhcpMessageWord(probe->request, DHCP_OFF_GIADDR);
    dhcpEntryT *next = dhcpFreeEntryFind(relay, probe->ipIntIndex, probe->logIntNumber,
                                         probe->kind == DHCP_PROBE_KIND_DHCP ? 1 : 0);
    if (next == nullptr) {
        dhcpProbeRelease(probe);
        return;
    }
    dhcpDebugPrint(texts.trying, next->address, 0u);
    // A BOOTP request's address leaves the free list before its probe (the
    // search gives a DHCP request's address as offered already).
    if (probe->kind == DHCP_PROBE_KIND_BOOTP)
        dhcpEntryListRemove(next->range->freeEntries, next);
    probe->entry = next;
    next->probe = probe;
    dhcpEntryClientIdSet(next, &probe->clientKey);
    dhcpEntryHardwareSet(next, &probe->clientKey);
    const uint32_t known = dhcpEntryRouteUpdate(next) != DHCP_NO_INTERFACE ? 1 : 0;
    dhcpValidateIp(next->address, known, DHCP_VALIDATE_CHECK);
}

void inUse_f(const checkTextsT &texts, dhcpEntryT *entry, dhcpProbeT *probe)
{
    entry->probe = nullptr;
    if (entry->inClientHash != 0)
        dhcpDelete(entry);
    entry->clientIdLength = 0;
    dhcpDebugPrint(texts.inUse, entry->address, 0u);
    dhcpEntryListRemove(entry->range->freeEntries, entry);
    dhcpDebugPrint(texts.busy, entry->address, 0u);
    dhcpEntrySquatterTake(entry);
    retry_f(texts, probe);
}

void offer_f(const checkTextsT &texts, dhcpEntryT *entry, dhcpProbeT *probe)
{
    const uint32_t policyLease = dhcpEntryLeaseTimeGet(entry);
    if (probe->lease == 0 || probe->lease > policyLease)
        probe->lease = policyLease;
    probe->lease = std::max(probe->lease, DHCP_LEASE_MINIMUM);
    probe->offerSent = 1;
    utlTimerTimeoutSet(&entry->timer, DHCP_OFFER_SECONDS);
    utlTimerStart(&entry->timer);
    dhcpReplySend(probe->request, probe->requestLength, entry, probe->ipIntIndex, probe->logIntNumber, probe->port,
                  probe->lease, DHCP_OFFER);
    dhcpDebugPrint(texts.offering, entry->address, 0u);
}

void bootpBind_f(const checkTextsT &texts, dhcpEntryT *entry, dhcpProbeT *probe)
{
    entry->probe = nullptr;
    if (entry->inClientHash == 0)
        dhcpAdd(entry);
    entry->state = DHCP_STATE_IN_USE;
    // A BOOTP binding has no end: the file keeps it so, and a restart gives it no timer.
    entry->leaseTime = DHCP_LEASE_INFINITE;
    dhcpLogRecord(entry->address, &probe->clientKey, DHCP_LOG_BOUND, 0);
    // Only an attached client is entered in the ARP cache: a relayed one is
    // not on the interface its route leaves by.
    const bool attached = dhcpMessageWord(probe->request, DHCP_OFF_GIADDR) == 0;
    if (attached && dhcpEntryRouteUpdate(entry) != DHCP_NO_INTERFACE &&
        probe->request[DHCP_OFF_HTYPE] == DHCP_HTYPE_ETHERNET)
        dhcpArpInject(entry->hardwareAddress, entry->address, entry->ipIntIndex, entry->logIntNumber,
                      DHCP_ARP_KIND_CLIENT, probe->port);
    dhcpBootpReplySend(probe->request, entry, probe->ipIntIndex, probe->logIntNumber, probe->port);
    dhcpDebugPrint(texts.bootpPassed, entry->address, 0u);
    dhcpProbeRelease(probe);
}

void outcome_f(const checkTextsT &texts, uint32_t address, bool inUse)
{
    dhcpEntryT *entry = dhcpProbedEntryGet(address);
    if (entry == nullptr)
        return;
    dhcpProbeT *probe = entry->probe;
    if (probe == nullptr || dhcp_g.serverEnabled == 0) {
        if (entry->state == DHCP_STATE_OFFERED || probe != nullptr)
            dhcpOfferWithdraw(entry);
        return;
    }
    if (inUse) {
        inUse_f(texts, entry, probe);
        return;
    }
    dhcpDebugPrint(texts.free, entry->address, 0u);
    utlTimerStop(&entry->timer);
    dhcpEntryClientIdSet(entry, &probe->clientKey);
    dhcpEntryHardwareSet(entry, &probe->clientKey);
    if (probe->kind == DHCP_PROBE_KIND_DHCP)
        offer_f(texts, entry, probe);
    else
        bootpBind_f(texts, entry, probe);
}

}  // namespace

void dhcpOfferWithdraw(dhcpEntryT *entry)
{
    const bool bootp = entry->probe != nullptr && entry->probe->kind == DHCP_PROBE_KIND_BOOTP;
    utlTimerStop(&entry->timer);
    dhcpOfferReset(entry);
    if (bootp)
        dhcpEntryListPut(entry->range->freeEntries, entry);
}

void dhcpEntrySquatterTake(dhcpEntryT *entry)
{
    entry->state = DHCP_STATE_IN_USE;
    entry->leaseTime = dhcpEntryLeaseTimeGet(entry);
    utlTimerStop(&entry->timer);
    if (entry->leaseTime != DHCP_LEASE_INFINITE) {
        rtcDateTimeGet(&entry->leaseStart);
        utlTimerTimeoutSet(&entry->timer, entry->leaseTime);
        utlTimerStart(&entry->timer);
    }
    if (entry->type == DHCP_TYPE_STATIC)
        return;
    if (entry->inClientHash != 0)
        dhcpDelete(entry);
    entry->clientIdType = 0;
    entry->clientIdLength = 0;
    uint8_t bucket = 0;
    const ipArpEntryT *host =
        dhcpEntryRouteUpdate(entry) != DHCP_NO_INTERFACE ? ipArpFind(entry->address, &bucket) : nullptr;
    if (host == nullptr || (host->hwType != IP_ARP_HW_ETHERNET && host->hwType != IP_ARP_HW_SWITCH_PORT))
        return;
    const auto type = static_cast<uint8_t>(host->hwType);
    entry->clientIdType = type;
    entry->hardwareType = type;
    entry->clientIdLength = HOST_ADDRESS_LENGTH_f;
    entry->hardwareLength = HOST_ADDRESS_LENGTH_f;
    std::fill(std::begin(entry->clientId), std::end(entry->clientId), 0);
    std::fill(std::begin(entry->hardwareAddress), std::end(entry->hardwareAddress), 0);
    std::copy(host->hwAddress, host->hwAddress + HOST_ADDRESS_LENGTH_f, entry->clientId);
    std::copy(host->hwAddress, host->hwAddress + HOST_ADDRESS_LENGTH_f, entry->hardwareAddress);
    dhcpAdd(entry);
}

void dhcpArpCheckCallBack(ipArpCallbackT *result)
{
    const uint32_t address = result->address;
    const bool answered = result->result != 0;
    ipArpCallbackFree(result);
    dhcpDebugPrint(ARP_TEXTS_f.called);
    outcome_f(ARP_TEXTS_f, address, answered);
}

void dhcpCheckCallBack(uintptr_t result)
{
    dhcpDebugPrint(PING_TEXTS_f.called);
    uint32_t owner = 0;
    uint32_t address = 0;
    uint32_t replies = 0;
    if (dhcpPingOutcomeTake(result, &owner, &address, &replies) != 0) {
        outcome_f(PING_TEXTS_f, address, replies != 0);
        return;
    }
    dhcpEntryT *entry = dhcpProbedEntryGet(address);
    if (entry != nullptr && entry->state == DHCP_STATE_OFFERED) {
        dhcpDebugPrint("dhcpCheckCallBack: Resetting offer %I (ping not valid)\r\n", address, 0u);
        dhcpOfferWithdraw(entry);
    }
}

// DISCOVER: find the client's address (its binding, the address it asks
// for, or a free one of the arrival interface) and offer it, after a probe
// when the address is new to the client.
#include "dhcpint.h"
#include "ipgarp.h"
#include "ipgip.h"

namespace {

struct discoverT {
    const uint8_t *message;
    uint32_t udpLength;
    uint32_t ipIntIndex;
    uint32_t logIntNumber;
    uint32_t port;
    uint32_t giaddr;
    uint32_t lease;  // R: the lease asked for, then the one to offer
    dhcpClientKeyT key;
};

uint32_t Smaller(uint32_t a, uint32_t b)
{
    return a < b ? a : b;
}

uint32_t AtLeastMinimum(uint32_t lease)
{
    return lease < DHCP_LEASE_MINIMUM ? DHCP_LEASE_MINIMUM : lease;
}

interfaceIdT IfIdOf(uint32_t ipIntIndex)
{
    const ipIntT *ipInt = ipIntGet(ipIntIndex);
    return ipInt != nullptr ? ipInt->ifId : 0;
}

void OfferTimerStart(dhcpEntryT *entry)
{
    utlTimerStop(&entry->timer);
    utlTimerTimeoutSet(&entry->timer, DHCP_OFFER_SECONDS);
    utlTimerStart(&entry->timer);
}

void OfferWithdraw(dhcpEntryT *entry)
{
    utlTimerStop(&entry->timer);
    dhcpOfferReset(entry);
}

void Offer(const discoverT &d, dhcpEntryT *entry)
{
    dhcpReplySend(d.message, d.udpLength, entry, d.ipIntIndex, d.logIntNumber, d.port, d.lease, DHCP_OFFER);
}

// Step 3: the client's own entry, kept when it is reached through the
// arrival interface (and relay); otherwise its binding or offer goes.
dhcpEntryT *OwnEntry(discoverT &d)
{
    dhcpEntryT *entry = dhcpEntryFindByClientId(&d.key);
    if (entry == nullptr)
        return nullptr;
    if (entry->state != DHCP_STATE_IN_USE && entry->state != DHCP_STATE_OFFERED)
        return entry;
    d.lease = d.lease == 0 ? entry->leaseTime : Smaller(d.lease, entry->leaseTime);
    d.lease = AtLeastMinimum(Smaller(d.lease, dhcpEntryLeaseTimeGet(entry)));
    dhcpDebugPrint("DHCP DISCOVER - deleting ARP entry %I\r\n", entry->address, 0u);
    ipArpDeleteByIpAddress(entry->address);
    const uint32_t ipIntIndex = dhcpEntryRouteUpdate(entry);
    if (ipIntIndex != DHCP_NO_INTERFACE && ipIntIndex == d.ipIntIndex && entry->range->gateway == d.giaddr) {
        if (entry->state == DHCP_STATE_IN_USE && entry->type != DHCP_TYPE_STATIC) {
            dhcpEntryListPut(entry->range->freeEntries, entry);
            entry->state = DHCP_STATE_FREE;
        }
        return entry;
    }
    if (entry->type == DHCP_TYPE_STATIC)
        return entry;
    if (entry->state == DHCP_STATE_IN_USE) {
        dhcpDebugPrint("DHCP DISCOVER - removing entry %I (wrong interface)\r\n", entry->address, 0u);
        utlTimerStop(&entry->timer);
        dhcpDelete(entry);
        entry->clientIdLength = 0;
        dhcpEntryListPut(entry->range->freeEntries, entry);
        entry->state = DHCP_STATE_FREE;
        dhcpRangeFileSave(entry->range);
    } else {
        dhcpDebugPrint("DHCP DISCOVER - removing offer %I (wrong interface)\r\n", entry->address, 0u);
        OfferWithdraw(entry);
    }
    return nullptr;
}

// Step 4: the address the client asks for, when it can have it.
dhcpEntryT *RequestedEntry(const discoverT &d)
{
    uint32_t requested = 0;
    dhcpOption32Get(d.message, d.udpLength, DHCP_OPT_REQUESTED_ADDRESS, &requested);
    if (requested == 0)
        return nullptr;
    dhcpEntryT *entry = dhcpEntryFindByAddress(requested);
    if (entry != nullptr) {
        const uint32_t ipIntIndex = dhcpEntryRouteUpdate(entry);
        if (entry->state == DHCP_STATE_IN_USE || entry->state == DHCP_STATE_RECLAIMING ||
            ipIntIndex != d.ipIntIndex) {
            dhcpDebugPrint("DHCP DISCOVER - requested entry %I unavailable\r\n", entry->address, 0u);
            entry = nullptr;
        } else if (entry->range->gateway != d.giaddr) {
            dhcpDebugPrint("DHCP DISCOVER - requested %I has gw %I, packet %I \r\n", entry->address, 0u,
                           entry->range->gateway, 0u, d.giaddr, 0u);
            entry = nullptr;
        }
    }
    dhcpDebugPrint("DHCP DISCOVER - asked for %I, %s\r\n", requested, 0u, entry != nullptr ? "ok" : "nope");
    return entry;
}

// Step 5: an entry when none is the client's yet; nullptr ends the DISCOVER.
dhcpEntryT *NewEntry(discoverT &d, dhcpEntryT *entry)
{
    if (entry == nullptr) {
        entry = dhcpProbeFindEntry(&d.key);
        if (entry != nullptr && entry->probe != nullptr && entry->probe->offerSent == 0) {
            dhcpDebugPrint("DHCP DISCOVER - no action, as request active %I\r\n", entry->address, 0u);
            return nullptr;
        }
    }
    if (entry != nullptr && dhcpEntryRouteUpdate(entry) != d.ipIntIndex) {
        if (entry->state == DHCP_STATE_OFFERED) {
            dhcpDebugPrint("DHCP DISCOVER - resetting offer %I (wrong interface)\r\n", entry->address, 0u);
            OfferWithdraw(entry);
        }
        entry = nullptr;
    }
    if (entry == nullptr) {
        entry = dhcpFreeEntryFind(d.giaddr, d.ipIntIndex, d.logIntNumber, 1);
        if (entry == nullptr) {
            dhcpDebugPrint("DHCP DISCOVER - No suitable entry found (gateway %I interface %j)\r\n", d.giaddr, 0u,
                           IfIdOf(d.ipIntIndex), d.logIntNumber, 0);
            return nullptr;
        }
        if (entry->ipIntIndex == DHCP_NO_INTERFACE && dhcpEntryRouteUpdate(entry) != d.ipIntIndex) {
            if (entry->state == DHCP_STATE_OFFERED)
                entry->state = DHCP_STATE_FREE;
            dhcpDebugPrint("DHCP DISCOVER - no action, changing interface indexes for %I\r\n", entry->address, 0u);
            return nullptr;
        }
    }
    const uint32_t policyLease = dhcpEntryLeaseTimeGet(entry);
    if (d.lease == 0 || d.lease > policyLease)
        d.lease = policyLease;
    d.lease = AtLeastMinimum(d.lease);
    return entry;
}

// Steps 6 to 12: count, then offer at once or probe first.
void OfferOrProbe(const discoverT &d, dhcpEntryT *entry)
{
    ++entry->range->inDhcp;
    ++entry->range->inDiscover;
    if (entry->type == DHCP_TYPE_STATIC) {
        Offer(d, entry);
        dhcpDebugPrint("DHCP DISCOVER - offering lease for static entry %I\r\n", entry->address, 0u);
        return;
    }
    entry->state = DHCP_STATE_OFFERED;
    dhcpEntryHardwareSet(entry, &d.key);
    if (entry->probe != nullptr) {
        OfferTimerStart(entry);
        Offer(d, entry);
        dhcpDebugPrint("DHCP DISCOVER - postcheck offering lease %I\r\n", entry->address, 0u);
        return;
    }
    dhcpProbeT *probe = dhcpProbeCreate(DHCP_PROBE_KIND_DHCP, d.message, d.udpLength, entry, d.lease, &d.key,
                                        d.ipIntIndex, d.logIntNumber, d.port);
    if (probe == nullptr) {
        entry->state = DHCP_STATE_FREE;
        return;
    }
    if (entry->clientIdLength != 0) {
        utlTimerStop(&entry->timer);
        if (entry->inClientHash != 0)
            dhcpDelete(entry);
        OfferTimerStart(entry);
        probe->offerSent = 1;
        Offer(d, entry);
        dhcpDebugPrint("DHCP DISCOVER - reoffering lease %I\r\n", entry->address, 0u);
        return;
    }
    dhcpEntryClientIdSet(entry, &d.key);
    const uint32_t known = dhcpEntryRouteUpdate(entry) != DHCP_NO_INTERFACE ? 1 : 0;
    dhcpDebugPrint("DHCP DISCOVER - validating IP address %I\r\n", entry->address, 0u);
    dhcpValidateIp(entry->address, known, DHCP_VALIDATE_CHECK);
}

}  // namespace

void dhcpDiscoverProcess(const uint8_t *udp, uint32_t ipIntIndex, uint32_t logIntNumber, uint32_t port)
{
    discoverT d{};
    d.message = dhcpUdpMessage(udp);
    d.udpLength = dhcpUdpLength(udp);
    d.ipIntIndex = ipIntIndex;
    d.logIntNumber = logIntNumber;
    d.port = port;
    d.giaddr = dhcpMessageWord(d.message, DHCP_OFF_GIADDR);
    dhcpOption32Get(d.message, d.udpLength, DHCP_OPT_LEASE_TIME, &d.lease);
    if (dhcpClientKeyGet(d.message, d.udpLength, &d.key) == 0) {
        dhcpDebugPrint("DHCP DISCOVER - rejected, unable to get clientID\r\n");
        return;
    }
    d.key.clientAddress = dhcpMessageWord(d.message, DHCP_OFF_CIADDR);
    dhcpDebugPrint("DHCP DISCOVER received for client %h gw %I\r\n", d.key.clientId,
                   static_cast<uint32_t>(d.key.clientIdLength), d.giaddr, 0u);
    dhcpEntryT *entry = OwnEntry(d);
    if (entry == nullptr) {
        entry = NewEntry(d, RequestedEntry(d));
        if (entry == nullptr)
            return;
    }
    OfferOrProbe(d, entry);
}

// A BOOTP request (no DHCP message type): the client's binding, the entry
// of the address it already uses, or a permanent free address probed
// before it is given; a BOOTP binding never expires.
#include "dhcpint.h"

namespace {

// The entry leaves the list its state keeps it on, and an offer made of it
// is withdrawn: from now on it is this client's binding.
void entryTake_f(dhcpEntryT *entry)
{
    if (entry->state == DHCP_STATE_FREE || entry->state == DHCP_STATE_OFFERED)
        dhcpEntryListRemove(entry->range->freeEntries, entry);
    else if (entry->state == DHCP_STATE_RECLAIMING)
        dhcpEntryListRemove(entry->range->reclaimEntries, entry);
    if (entry->probe != nullptr)
        dhcpProbeRelease(entry->probe);
}

// Binds the entry to the client and answers.
void answer_f(const uint8_t *message, dhcpEntryT *entry, const dhcpClientKeyT *key, uint32_t ipIntIndex,
              uint32_t logIntNumber, uint32_t port, bool save)
{
    entryTake_f(entry);
    utlTimerStop(&entry->timer);
    if (entry->type != DHCP_TYPE_STATIC) {
        dhcpEntryClientIdSet(entry, key);
        dhcpEntryHardwareSet(entry, key);
        entry->leaseTime = DHCP_LEASE_INFINITE;
        if (entry->inClientHash == 0)
            dhcpAdd(entry);
    }
    entry->state = DHCP_STATE_IN_USE;
    dhcpLogRecord(entry->address, key, DHCP_LOG_BOUND, 0);
    ++entry->range->inBootp;
    // A relayed client is reached through its relay agent, never directly.
    if (dhcpMessageWord(message, DHCP_OFF_GIADDR) == 0 && dhcpEntryRouteUpdate(entry) != DHCP_NO_INTERFACE &&
        key->hardwareType == DHCP_HTYPE_ETHERNET) {
        const uint32_t injected = dhcpArpInject(key->hardwareAddress, entry->address, ipIntIndex, logIntNumber,
                                                DHCP_ARP_KIND_CLIENT, port);
        dhcpDebugPrint("DHCP Send MSG - injected ARP (%s)\r\n", injected != 0 ? "Ok" : "Fail");
    }
    dhcpBootpReplySend(message, entry, ipIntIndex, logIntNumber, port);
    if (save)
        dhcpRangeFileSave(entry->range);
}

// The client's binding: the entry to answer with, or nullptr to go on
// looking (a binding on another interface is dropped first); *stop when
// the client gets no answer at all.
dhcpEntryT *bindingFind_f(const dhcpClientKeyT *key, uint32_t ipIntIndex, uint32_t logIntNumber, bool *stop)
{
    dhcpEntryT *entry = dhcpEntryFindByClientId(key);
    if (entry == nullptr || entry->state != DHCP_STATE_IN_USE)
        return entry;
    if (dhcpEntryRouteUpdate(entry) == DHCP_NO_INTERFACE ||
        (entry->ipIntIndex == ipIntIndex && entry->logIntNumber == logIntNumber))
        return entry;
    if (entry->type == DHCP_TYPE_STATIC) {
        *stop = true;
        return nullptr;
    }
    dhcpDelete(entry);
    entry->clientIdLength = 0;
    entry->state = DHCP_STATE_FREE;
    dhcpEntryListPut(entry->range->freeEntries, entry);
    dhcpRangeFileSave(entry->range);
    return nullptr;
}

// A permanent free address of the receiving interface, probed before the
// reply goes out (the probe's outcome sends it).
void freeAddressProbe_f(const uint8_t *message, uint32_t udpLength, const dhcpClientKeyT *key, uint32_t ipIntIndex,
                        uint32_t logIntNumber, uint32_t port)
{
    dhcpEntryT *entry = dhcpFreeEntryFind(dhcpMessageWord(message, DHCP_OFF_GIADDR), ipIntIndex, logIntNumber, 0);
    if (entry == nullptr)
        return;
    if (entry->ipIntIndex == DHCP_NO_INTERFACE)
        dhcpEntryRouteUpdate(entry);
    if (entry->ipIntIndex != ipIntIndex || entry->logIntNumber != logIntNumber)
        return;
    dhcpEntryListRemove(entry->range->freeEntries, entry);
    ++entry->range->inBootp;
    if (dhcpProbeCreate(DHCP_PROBE_KIND_BOOTP, message, udpLength, entry, DHCP_LEASE_INFINITE, key, ipIntIndex,
                        logIntNumber, port) == nullptr) {
        dhcpEntryListPut(entry->range->freeEntries, entry);
        return;
    }
    dhcpValidateIp(entry->address, 1, DHCP_VALIDATE_CHECK);
}

}  // namespace

void dhcpBootpProcess(const uint8_t *udp, uint32_t ipIntIndex, uint32_t logIntNumber, uint32_t port)
{
    const uint32_t udpLength = dhcpUdpLength(udp);
    if (udpLength < DHCP_BOOTP_UDP_LENGTH_MIN || udpLength > DHCP_UDP_LENGTH_MAX) {
        dhcpDebugPrint("DHCP - BOOTP rejected, bad packet length %u\r\n", udpLength);
        return;
    }
    const uint8_t *message = dhcpUdpMessage(udp);
    dhcpClientKeyT key{};
    if (dhcpClientKeyGet(message, udpLength, &key) == 0)
        return;
    key.clientAddress = dhcpMessageWord(message, DHCP_OFF_CIADDR);
    bool stop = false;
    if (dhcpEntryT *entry = bindingFind_f(&key, ipIntIndex, logIntNumber, &stop); entry != nullptr) {
        answer_f(message, entry, &key, ipIntIndex, logIntNumber, port, false);
        return;
    }
    if (stop)
        return;
    if (key.clientAddress != 0) {
        if (dhcpEntryT *entry = dhcpEntryFindByAddress(key.clientAddress); entry != nullptr) {
            // The address is someone's: a permanent free one is looked for
            // instead, unless this client's probe is already out.
            if (entry->state == DHCP_STATE_IN_USE || entry->type == DHCP_TYPE_STATIC) {
                if (dhcpProbeActive(&key) == 0)
                    freeAddressProbe_f(message, udpLength, &key, ipIntIndex, logIntNumber, port);
                return;
            }
            answer_f(message, entry, &key, ipIntIndex, logIntNumber, port, entry->state != DHCP_STATE_OFFERED);
            return;
        }
    }
    if (dhcpProbeActive(&key) != 0)
        return;
    freeAddressProbe_f(message, udpLength, &key, ipIntIndex, logIntNumber, port);
}

// DECLINE and RELEASE: a client gives an address back, because another
// host uses it (probed again before it is offered) or because it is done
// with it (free at once). Neither gets a reply.
#include <cstring>

#include "dhcpint.h"

namespace {

void CountDecline(dhcpRangeT *range)
{
    ++range->inDhcp;
    ++range->inDecline;
}

void CountRelease(dhcpRangeT *range)
{
    ++range->inDhcp;
    ++range->inRelease;
}

void ProbeDrop(dhcpEntryT *entry)
{
    if (entry->probe != nullptr)
        dhcpProbeRelease(entry->probe);
}

}  // namespace

void dhcpDeclineProcess(const uint8_t *udp, uint32_t, uint32_t, uint32_t)
{
    const uint8_t *message = dhcpUdpMessage(udp);
    const uint32_t udpLength = dhcpUdpLength(udp);
    uint32_t requested = 0;
    dhcpOption32Get(message, udpLength, DHCP_OPT_REQUESTED_ADDRESS, &requested);
    dhcpEntryT *entry = dhcpEntryFindByAddress(requested);
    dhcpDebugPrint("DHCP Process DECLINE - requested ip %I\r\n", requested, 0u);
    if (entry == nullptr) {
        const uint32_t ciaddr = dhcpMessageWord(message, DHCP_OFF_CIADDR);
        entry = dhcpEntryFindByAddress(ciaddr);
        dhcpDebugPrint("DHCP Process DECLINE - client ip %I\r\n", ciaddr, 0u);
    }
    if (entry == nullptr) {
        dhcpDebugPrint("DHCP DECLINE - ignoring decline - requested ip or client ip not found\r\n");
        return;
    }
    if (entry->hardwareLength != 0 &&
        std::memcmp(entry->hardwareAddress, message + DHCP_OFF_CHADDR, entry->hardwareLength) != 0) {
        dhcpDebugPrint("DHCP DECLINE - ignoring decline - incorrect client for ip address\r\n");
        return;
    }
    dhcpDebugPrint("DHCP DECLINE - cleaning up\r\n");
    ProbeDrop(entry);
    dhcpRangeT *range = entry->range;
    CountDecline(range);
    utlTimerStop(&entry->timer);
    if (entry->type == DHCP_TYPE_STATIC) {
        if (entry->state == DHCP_STATE_RECLAIMING)
            dhcpEntryListRemove(range->reclaimEntries, entry);
        entry->state = DHCP_STATE_IN_USE;
        return;
    }
    if (entry->state == DHCP_STATE_IN_USE && entry->inClientHash != 0)
        dhcpDelete(entry);
    entry->clientIdLength = 0;
    entry->hardwareLength = 0;
    if (entry->state == DHCP_STATE_FREE || entry->state == DHCP_STATE_OFFERED)
        dhcpEntryListRemove(range->freeEntries, entry);
    if (entry->state == DHCP_STATE_RECLAIMING)
        return;
    const bool wasEmpty = utlListCountGet(range->reclaimEntries) == 0;
    entry->state = DHCP_STATE_RECLAIMING;
    dhcpEntryListPut(range->reclaimEntries, entry);
    if (wasEmpty && range->reclaimRunning == 0)
        dhcpReclaimNext(range, 1);
}

void dhcpReleaseProcess(const uint8_t *udp, uint32_t, uint32_t, uint32_t)
{
    const uint8_t *message = dhcpUdpMessage(udp);
    const uint32_t udpLength = dhcpUdpLength(udp);
    dhcpClientKeyT key{};
    if (dhcpClientKeyGet(message, udpLength, &key) == 0) {
        dhcpDebugPrint("DHCP RELEASE - rejected, unable to get clientID\r\n");
        return;
    }
    key.clientAddress = dhcpMessageWord(message, DHCP_OFF_CIADDR);
    dhcpEntryT *entry = dhcpEntryFindByAddress(key.clientAddress);
    // The address named is another client's: the sender's own binding goes.
    if (entry != nullptr && key.clientIdLength != 0 &&
        std::memcmp(entry->clientId, key.clientId, key.clientIdLength) != 0) {
        CountRelease(entry->range);
        entry = nullptr;
    }
    if (entry == nullptr)
        entry = dhcpEntryFindByClientId(&key);
    if (entry == nullptr) {
        dhcpDebugPrint("DHCP RELEASE - ignored as entry not found\r\n");
        return;
    }
    if (entry->state != DHCP_STATE_IN_USE) {
        dhcpDebugPrint("DHCP RELEASE - ignored as entry not in use\r\n");
        return;
    }
    if (entry->type == DHCP_TYPE_STATIC) {
        dhcpDebugPrint("DHCP RELEASE - ignored for static entry\r\n");
        return;
    }
    ProbeDrop(entry);
    dhcpRangeT *range = entry->range;
    CountRelease(range);
    utlTimerStop(&entry->timer);
    if (entry->inClientHash != 0)
        dhcpDelete(entry);
    entry->clientIdLength = 0;
    dhcpEntryListPut(range->freeEntries, entry);
    entry->state = DHCP_STATE_FREE;
    dhcpLogRecord(entry->address, &key, DHCP_LOG_FREED, 1);
    dhcpRangeFileWrite(range, range->firstAddress, range->lastAddress - range->firstAddress + 1,
                       entry->leaseTime);
    dhcpDebugPrint("DHCP RELEASE - entry successfully released %I\r\n", entry->address, 0u);
}

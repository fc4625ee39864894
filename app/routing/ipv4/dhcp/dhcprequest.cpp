// REQUEST: classify it (selecting, init-reboot, renewing or rebinding),
// refuse what the client may not have with a NAK, and bind the address
// with an ACK.
#include <cstring>

#include "dhcpint.h"
#include "ipgarp.h"
#include "sys.h"

namespace {

struct requestT {
    const uint8_t *message;
    uint32_t udpLength;
    uint32_t ipIntIndex;
    uint32_t logIntNumber;
    uint32_t port;
    uint32_t ciaddr;
    uint32_t giaddr;
    dhcpClientKeyT key;
    dhcpEntryT *client;  // U: the client's entry
    uint32_t kind;
    bool hasServerId;
    uint32_t serverId;
    bool hasRequested;
    uint32_t requested;
};

void Nak(const requestT &r, dhcpEntryT *entry)
{
    dhcpReplySend(r.message, r.udpLength, entry, r.ipIntIndex, r.logIntNumber, r.port, 0, DHCP_NAK);
}

// A refusal: the log record for the address, the NAK with the entry.
void Refuse(const requestT &r, uint32_t address, dhcpEntryT *entry)
{
    dhcpLogRecord(address, &r.key, DHCP_LOG_REJECTED, 1);
    Nak(r, entry);
}

bool HardwareDiffers(const dhcpEntryT *entry, const uint8_t *message)
{
    return std::memcmp(entry->hardwareAddress, message + DHCP_OFF_CHADDR, entry->hardwareLength) != 0;
}

// Step 3: the kind by the fields the client filled in; false when the
// request names another server (ignored without a reply).
bool Classify(requestT &r)
{
    r.hasServerId = dhcpOption32Get(r.message, r.udpLength, DHCP_OPT_SERVER_ID, &r.serverId) != 0;
    bool serverMatches = false;
    if (r.hasServerId) {
        const uint32_t own = dhcpServerIdGet(r.ipIntIndex, r.logIntNumber);
        dhcpDebugPrint("DHCP Process RQST - requested server %I our serverId %I\r\n", r.serverId, 0u, own, 0u);
        serverMatches = own != 0 && own == r.serverId;
    }
    r.hasRequested = dhcpOption32Get(r.message, r.udpLength, DHCP_OPT_REQUESTED_ADDRESS, &r.requested) != 0;
    if (r.hasRequested)
        dhcpDebugPrint("DHCP Process RQST - requested ip %I\r\n", r.requested, 0u);
    if (r.ciaddr != 0)
        dhcpDebugPrint("DHCP Process RQST - renewing ip address %I\r\n", r.ciaddr, 0u);
    r.kind = r.ciaddr != 0 ? DHCP_REQUEST_RENEWING : (r.hasServerId ? DHCP_REQUEST_SELECTING : DHCP_REQUEST_INIT_REBOOT);
    if (r.hasServerId && !serverMatches) {
        dhcpDebugPrint("DHCP Process RQST - ignored  - serverId mismatch");
        return false;
    }
    return true;
}

bool ParametersFit(const requestT &r)
{
    switch (r.kind) {
    case DHCP_REQUEST_SELECTING:
        return r.hasServerId && r.hasRequested && r.ciaddr == 0;
    case DHCP_REQUEST_INIT_REBOOT:
        return r.hasRequested && !r.hasServerId && r.ciaddr == 0;
    default:
        return r.ciaddr != 0 && !r.hasServerId && !r.hasRequested;
    }
}

// An address nobody holds that a client claimed: probed before anyone gets it.
void ReclaimUnbound(const requestT &r, dhcpEntryT *entry)
{
    dhcpEntryListRemove(entry->range->freeEntries, entry);
    entry->state = DHCP_STATE_RECLAIMING;
    dhcpEntryListPut(entry->range->reclaimEntries, entry);
    if (entry->range->reclaimRunning == 0)
        dhcpValidateIp(entry->address, r.client->ipIntIndex != DHCP_NO_INTERFACE ? 1 : 0, DHCP_VALIDATE_RECLAIM);
}

// Step 7: the entry T of the address asked for, or nullptr when refused
// (NAK sent, or no reply at all for a reclaiming address).
dhcpEntryT *Target(const requestT &r)
{
    const uint32_t address = r.kind == DHCP_REQUEST_RENEWING ? r.ciaddr : r.requested;
    dhcpEntryT *entry = dhcpEntryFindByAddress(address);
    dhcpEntryT *client = r.client;
    if (entry == nullptr) {
        Refuse(r, address, client);
        dhcpDebugPrint("DHCP Process RQST - sending NAK - request for unknown IP address %I\r\n", address, 0u);
        return nullptr;
    }
    if (entry->type == DHCP_TYPE_STATIC && HardwareDiffers(entry, r.message)) {
        Refuse(r, address, client);
        dhcpDebugPrint("DHCP REQUEST - static not allocated to client sending NAK for IP address %I\r\n", address, 0u);
        return nullptr;
    }
    if (r.kind != DHCP_REQUEST_SELECTING && entry != client) {
        Refuse(r, client->address, client);
        dhcpDebugPrint("DHCP Process RQST - not allocated to client sending NAK for IP address %I\r\n",
                       client->address, 0u);
        if (entry->clientIdLength == 0)
            ReclaimUnbound(r, entry);
        dhcpDebugPrint("DHCP Process RQST - cleaning up:  %I\r\n", client->address, 0u);
        return nullptr;
    }
    if (r.kind == DHCP_REQUEST_SELECTING && entry->state != DHCP_STATE_FREE && HardwareDiffers(entry, r.message)) {
        Refuse(r, client->address, client);
        dhcpDebugPrint("DHCP Process RQST - requested address in use by another client - sending NAK for IP "
                       "address %I\r\n",
                       client->address, 0u);
        return nullptr;
    }
    const uint32_t ipIntIndex = dhcpEntryRouteUpdate(entry);
    if (ipIntIndex == DHCP_NO_INTERFACE || ipIntIndex != r.ipIntIndex) {
        Refuse(r, entry->address, client);
        dhcpDebugPrint("DHCP Process RQST - bad interface sending NAK for IP address %I\r\n", entry->address, 0u);
        return nullptr;
    }
    if (entry->state == DHCP_STATE_RECLAIMING) {
        dhcpDebugPrint("DHCP process RQST - ignoring request - Req IP in reclaim state\r\n");
        return nullptr;
    }
    return entry;
}

// Steps 10 to 15: the binding and the ACK.
void Bind(const requestT &r, dhcpEntryT *entry)
{
    utlTimerStop(&entry->timer);
    const uint32_t lease = dhcpRequestLeaseGet(r.message, r.udpLength, entry);
    if (entry->state == DHCP_STATE_FREE || entry->state == DHCP_STATE_OFFERED)
        dhcpEntryListRemove(entry->range->freeEntries, entry);
    bool save = false;
    if (entry->clientIdLength == 0 || entry->state != DHCP_STATE_IN_USE) {
        dhcpEntryClientIdSet(entry, &r.key);
        dhcpEntryHardwareSet(entry, &r.key);
        dhcpAdd(entry);
        save = true;
    } else if (entry->hardwareLength == 0 && entry->clientIdLength == r.key.clientIdLength &&
               std::memcmp(entry->clientId, r.key.clientId, entry->clientIdLength) == 0) {
        dhcpEntryHardwareSet(entry, &r.key);
    }
    entry->state = DHCP_STATE_IN_USE;
    dhcpDebugPrint("DHCP Process RQST - deleting ARP entry %I\r\n", entry->address, 0u);
    ipArpDeleteByIpAddress(entry->address);
    entry->leaseTime = lease;
    if (lease != DHCP_LEASE_INFINITE) {
        utlTimerTimeoutSet(&entry->timer, lease);
        utlTimerStart(&entry->timer);
    }
    rtcDateTimeGet(&entry->leaseStart);
    dhcpLogRecord(entry->address, &r.key, DHCP_LOG_BOUND, 1);
    dhcpReplySend(r.message, r.udpLength, entry, r.ipIntIndex, r.logIntNumber, r.port, lease, DHCP_ACK);
    dhcpDebugPrint("DHCP Process RQST - request valid - ACK sent, IP address %I\r\n", entry->address, 0u);
    if (save)
        dhcpRangeFileSave(entry->range);
}

}  // namespace

void dhcpRequestProcess(const uint8_t *udp, uint32_t ipIntIndex, uint32_t logIntNumber, uint32_t port)
{
    requestT r{};
    r.message = dhcpUdpMessage(udp);
    r.udpLength = dhcpUdpLength(udp);
    r.ipIntIndex = ipIntIndex;
    r.logIntNumber = logIntNumber;
    r.port = port;
    r.ciaddr = dhcpMessageWord(r.message, DHCP_OFF_CIADDR);
    r.giaddr = dhcpMessageWord(r.message, DHCP_OFF_GIADDR);
    if (dhcpClientKeyGet(r.message, r.udpLength, &r.key) == 0) {
        dhcpDebugPrint("DHCP REQUEST ignored - invalid clientId or chaddr - gw %I\r\n", r.giaddr, 0u);
        return;
    }
    r.key.clientAddress = r.ciaddr;
    r.client = dhcpEntryFindByClientId(&r.key);
    if (r.client == nullptr)
        r.client = dhcpProbeFindEntry(&r.key);
    if (r.client == nullptr) {
        dhcpDebugPrint("DHCP REQUEST ignored for unknown client %h gw %I\r\n", r.key.clientId,
                       static_cast<uint32_t>(r.key.clientIdLength), r.giaddr, 0u);
        return;
    }
    dhcpDebugPrint("DHCP REQUEST received for client %h gw %I\r\n", r.key.clientId,
                   static_cast<uint32_t>(r.key.clientIdLength), r.giaddr, 0u);
    ++r.client->range->inDhcp;
    ++r.client->range->inRequest;
    if (!Classify(r))
        return;
    dhcpDebugPrint("DHCP REQUEST - Client was previously known\r\n");
    if (r.client->probe != nullptr) {
        dhcpDebugPrint("DHCP REQUEST - Setting client to state SELECTING\r\n");
        r.kind = DHCP_REQUEST_SELECTING;
    }
    if (!ParametersFit(r)) {
        Nak(r, r.client);
        dhcpDebugPrint("DHCP process RQST - sending NAK - invalid parameter combination\r\n");
        return;
    }
    dhcpEntryT *entry = Target(r);
    if (entry == nullptr)
        return;
    if (entry->probe != nullptr)
        dhcpProbeRelease(entry->probe);
    if (!(r.giaddr == 0 && r.ciaddr != 0) && entry->range->gateway != r.giaddr) {
        Refuse(r, entry->address, entry);
        dhcpDebugPrint("DHCP Process RQST - entry %I expects gateway %I packet gateway %I\r\n", entry->address, 0u,
                       entry->range->gateway, 0u, r.giaddr, 0u);
        return;
    }
    Bind(r, entry);
}

uint32_t dhcpRequestLeaseGet(const uint8_t *message, uint32_t udpLength, const dhcpEntryT *entry)
{
    const uint32_t policy = dhcpEntryLeaseTimeGet(entry);
    uint32_t requested = 0;
    if (dhcpOption32Get(message, udpLength, DHCP_OPT_LEASE_TIME, &requested) == 0) {
        dhcpDebugPrint("DHCP Process RQST - no lease time requested, using policy value=%u\r\n IP address %I\r\n",
                       policy, entry->address, 0u);
        return policy;
    }
    if (requested < DHCP_LEASE_MINIMUM) {
        dhcpDebugPrint("DHCP Process RQST - lease time=%u too low - assigned minimum=%u\r\n IP address %I\r\n",
                       requested, DHCP_LEASE_MINIMUM, entry->address, 0u);
        return DHCP_LEASE_MINIMUM;
    }
    if (requested > policy) {
        dhcpDebugPrint("DHCP Process RQST - requested lease=%u too high, using policy value=%u\r\n IP address %I\r\n",
                       requested, policy, entry->address, 0u);
        return policy;
    }
    dhcpDebugPrint("DHCP Process RQST - lease time requested is=%u\r\n IP address %I\r\n", requested,
                   entry->address, 0u);
    return requested;
}

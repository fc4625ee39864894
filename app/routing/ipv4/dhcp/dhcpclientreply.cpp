// The DHCP client's handling of an OFFER, an ACK and a NAK: the values a
// reply gives, the offer's network checked against the unit's other
// interfaces, the lease applied to the interface, and the return to
// SELECTING after a refusal.
#include <algorithm>
#include <cstring>

#include "dhcpint.h"
#include "ip.h"
#include "ipgbytes.h"
#include "ipgip.h"
#include "ipgnam.h"
#include "log.h"
#include "utlsprint.h"

namespace {

constexpr uint8_t OPT_RENEWAL_TIME_f = 58;
constexpr uint8_t OPT_REBINDING_TIME_f = 59;
constexpr uint32_t LOG_TYPE_f = 27;
constexpr uint32_t LOG_SUBTYPE_f = 3;
constexpr uint32_t LOG_SEVERITY_f = 5;
constexpr const char *LOG_SOURCE_f = "dhcpmain";
constexpr uint32_t NAME_SIZE_f = 40;

// The first address of an address-list option, and the second when it
// holds one; 0 for an address the option does not hold whole.
uint32_t listAddress_f(const uint8_t *message, uint32_t udpLength, uint8_t code, uint32_t position, bool *present)
{
    uint32_t length = 0;
    const uint8_t *value = dhcpOptionValueGet(message, udpLength, code, &length);
    *present = value != nullptr && length >= 4 * (position + 1);
    return *present ? ipGet32(value + 4 * position) : 0;
}

// What an OFFER or an ACK gives; values the message does not hold stay.
void valuesTake_f(const uint8_t *message, uint32_t udpLength, dhcpClientT *client, bool ack)
{
    client->assignedAddress = dhcpMessageWord(message, DHCP_OFF_YIADDR);
    uint32_t value = 0;
    if (dhcpOption32Get(message, udpLength, DHCP_OPT_LEASE_TIME, &value) != 0) {
        client->leaseTime = value;
        client->renewalTime = value / 2;
        client->rebindingTime = value / 2 + value / 4 + value / 8;
    }
    if (dhcpOption32Get(message, udpLength, OPT_RENEWAL_TIME_f, &value) != 0)
        client->renewalTime = value;
    if (dhcpOption32Get(message, udpLength, OPT_REBINDING_TIME_f, &value) != 0)
        client->rebindingTime = value;
    if (dhcpOption32Get(message, udpLength, DHCP_OPT_SUBNET_MASK, &value) != 0)
        client->assignedMask = value;
    bool present = false;
    if (const uint32_t gateway = listAddress_f(message, udpLength, DHCP_OPT_ROUTER, 0, &present); present)
        client->assignedGateway = gateway;
    if (const uint32_t dns = listAddress_f(message, udpLength, DHCP_OPT_DNS, 0, &present); present)
        client->assignedDns1 = dns;
    if (const uint32_t dns = listAddress_f(message, udpLength, DHCP_OPT_DNS, 1, &present); present)
        client->assignedDns2 = dns;
    uint32_t length = 0;
    const uint8_t *domain = dhcpOptionValueGet(message, udpLength, DHCP_OPT_DOMAIN_NAME, &length);
    if (ack && domain != nullptr) {
        length = std::min(length, DHCP_CLIENT_DOMAIN_SIZE - 1);
        std::memcpy(client->assignedDomain, domain, length);
        client->assignedDomain[length] = '\0';
    }
}

// Option 54 of the reply equals the server the client took the offer of.
bool fromServer_f(const uint8_t *message, uint32_t udpLength, const dhcpClientT *client)
{
    uint32_t serverId = 0;
    return dhcpOption32Get(message, udpLength, DHCP_OPT_SERVER_ID, &serverId) != 0 && serverId == client->serverId;
}

interfaceIdT ifIdOf_f(const dhcpClientT *client)
{
    return ipLogIntGetIfId(client->ipIntIndex, client->logIntNumber);
}

void networkInUseLog_f(const dhcpClientT *client, uint32_t network)
{
    char name[NAME_SIZE_f];
    utlSprint(name, "%j", ifIdOf_f(client), client->logIntNumber, 0);
    logMessageGenerate(LOG_SOURCE_f, __LINE__, DHCP_MODULE_ID, LOG_TYPE_f, LOG_SUBTYPE_f, LOG_SEVERITY_f, nullptr, 0,
                       0, "Remote request to set %s network to %I refused, network in use by another interface",
                       name, network, 0u);
}

// What a lease gave besides its address and server: mask, gateway, name
// servers and times.
void leaseValuesClear_f(dhcpClientT *client)
{
    client->assignedMask = IP_ADDRESS_NONE;
    client->assignedGateway = 0;
    client->assignedDns1 = 0;
    client->assignedDns2 = 0;
    client->leaseTime = 0;
    client->renewalTime = 0;
    client->rebindingTime = 0;
}

void offerDecline_f(dhcpClientT *client)
{
    dhcpDebugPrint("DHCP Client - offered rejected, lease not provided\r\n");
    leaseValuesClear_f(client);
    client->retransmitTimeout = DHCP_CLIENT_RETRANSMIT_FIRST;
    dhcpClientSend(client, DHCP_DECLINE);
    client->state = DHCP_CLIENT_REFUSED;
}

// The lease's address, mask and gateway on the interface, then its name
// servers; nothing more when the interface refuses the address.
bool leaseApply_f(dhcpClientT *client)
{
    if (client->assignedMask == IP_ADDRESS_NONE)
        client->assignedMask = ipAddressNaturalMask(client->assignedAddress);
    const interfaceIdT ifId = ifIdOf_f(client);
    if (ipIntDhcpAddressSet(ifId, client->logIntNumber, client->assignedAddress, client->assignedMask,
                            client->assignedGateway) == 0)
        return false;
    uint32_t ifIndex = 0;
    if (client->assignedDns1 != 0 && ipIfIdToIfIndex(ifId, &ifIndex) == 0)
        ipgDnsLearnedServersSet(client->assignedDns1, client->assignedDns2, ifIndex, ifId);
    return true;
}

}  // namespace

void dhcpClientOfferProcess(const uint8_t *message, uint32_t udpLength, dhcpClientT *client)
{
    // Only a client still selecting takes an offer: one that declined a
    // lease-less offer sends nothing more, and a later offer for the same
    // DISCOVER does not restart an exchange under way.
    uint32_t serverId = 0;
    if (client->state != DHCP_CLIENT_SELECTING ||
        dhcpOption32Get(message, udpLength, DHCP_OPT_SERVER_ID, &serverId) == 0)
        return;
    utlTimerStop(&client->retransmitTimer);
    client->serverId = serverId;
    valuesTake_f(message, udpLength, client, false);
    const uint32_t network = client->assignedAddress & client->assignedMask;
    if (ipLogIntSubnetIsFree(network, ipLogIntLookup(client->ipIntIndex, client->logIntNumber)) == 0) {
        networkInUseLog_f(client, network);
        dhcpDebugPrint("DHCP Client - offer rejected, network used on another interface\r\n");
        return;
    }
    if (client->renewalTime == 0 || client->rebindingTime == 0) {
        offerDecline_f(client);
        return;
    }
    dhcpDebugPrint("DHCP Client - offered IP %I:%I lease %u\r\n", client->assignedAddress, 0u, client->assignedMask,
                   0u, client->leaseTime);
    client->retransmitTimeout = DHCP_CLIENT_RETRANSMIT_FIRST;
    dhcpClientSend(client, DHCP_REQUEST);
    client->state = DHCP_CLIENT_REQUESTING;
}

void dhcpClientAckProcess(const uint8_t *message, uint32_t udpLength, dhcpClientT *client)
{
    if (client->state == DHCP_CLIENT_BOUND || client->state == DHCP_CLIENT_REFUSED ||
        !fromServer_f(message, udpLength, client))
        return;
    // A renewal or rebinding keeps what the first ACK applied, so only an
    // ACK for that address answers it; one for another changes nothing in
    // the record either, and the REQUEST is retransmitted on.
    const bool renewal = client->state == DHCP_CLIENT_RENEWING || client->state == DHCP_CLIENT_REBINDING;
    if (renewal && dhcpMessageWord(message, DHCP_OFF_YIADDR) != client->assignedAddress)
        return;
    utlTimerStop(&client->retransmitTimer);
    valuesTake_f(message, udpLength, client, true);
    client->state = DHCP_CLIENT_BOUND;
    utlTimerTimeoutSet(&client->leaseTimer, client->renewalTime);
    utlTimerStart(&client->leaseTimer);
    if (renewal)
        return;
    if (!leaseApply_f(client))
        return;
    dhcpDebugPrint("DHCP Client - bound IP %I:%I lease %u\r\n", client->assignedAddress, 0u, client->assignedMask, 0u,
                   client->leaseTime);
}

void dhcpClientNakProcess(const uint8_t *message, uint32_t udpLength, dhcpClientT *client)
{
    // A client that declined an offer keeps that server's identifier but
    // sends nothing more, whatever the server says.
    if (client->state == DHCP_CLIENT_REFUSED || !fromServer_f(message, udpLength, client))
        return;
    utlTimerStop(&client->retransmitTimer);
    // A bound client has its address applied as much as a renewing one.
    if (client->state == DHCP_CLIENT_RENEWING || client->state == DHCP_CLIENT_REBINDING ||
        client->state == DHCP_CLIENT_BOUND)
        dhcpClientLeaseDrop(client);
    dhcpDebugPrint("DHCP Client - NAK received from %I, going to INIT state\r\n", client->serverId, 0u);
    dhcpClientInitState(client);
}

void dhcpClientLeaseDrop(dhcpClientT *client)
{
    ipIntDhcpAddressReset(ifIdOf_f(client), client->logIntNumber, client->assignedGateway);
    dhcpClientDnsClear(client);
}

void dhcpClientInitState(dhcpClientT *client)
{
    utlTimerStop(&client->leaseTimer);
    utlTimerStop(&client->retransmitTimer);
    client->state = DHCP_CLIENT_SELECTING;
    client->assignedAddress = 0;
    client->serverId = 0;
    leaseValuesClear_f(client);
    ++client->xid;
    client->retransmitTimeout = DHCP_CLIENT_RETRANSMIT_FIRST;
    dhcpClientSend(client, DHCP_DISCOVER);
}

// The DHCP client's start and stop on a logical interface: its identity
// from the interface table, port 68 opened with the first client and
// closed with the last.
#include <algorithm>
#include <cstring>

#include "dhcpint.h"
#include "if_table.h"
#include "ip.h"
#include "ipgbytes.h"
#include "ipgip.h"
#include "ipgnam.h"
#include "sys.h"

namespace {

constexpr const char *PORT_OWNER_f = "DHCP CLT";
constexpr uint32_t XID_MAX_f = 0x8FFFFFFF;
constexpr uint8_t CLIENT_ID_TYPE_EXTENDED_f = 0;
constexpr uint32_t MAC_SIZE_f = 6;
constexpr uint32_t IF_ID_SIZE_f = 4;

// The interface-table record under the IP interface when it is an
// Ethernet or VLAN interface with a 6-byte physical address.
const ifRecordT *lowerRecord_f(uint32_t ipIntIndex)
{
    uint32_t ifIndex = 0;
    if (ipIfIdToIfIndex(ipIntGetIfId(ipIntIndex), &ifIndex) != 0)
        return nullptr;
    const ifRecordT *record = ifRecordGet(ifIndex);
    if (record == nullptr || (record->ifType != IF_TYPE_ISO88023 && record->ifType != IF_TYPE_L2VLAN) ||
        record->ifPhysAddressLength < MAC_SIZE_f)
        return nullptr;
    return record;
}

bool portOpen_f()
{
    if (dhcp_g.clientPort == nullptr)
        dhcp_g.clientPort = ipUdpOpen(dhcpClientReceive, 0, DHCP_CLIENT_PORT, PORT_OWNER_f);
    return dhcp_g.clientPort != nullptr;
}

void portCloseWhenUnused_f()
{
    if (dhcp_g.clientCount != 0 || dhcp_g.clientPort == nullptr)
        return;
    ipUdpClose(dhcp_g.clientPort);
    dhcp_g.clientPort = nullptr;
}

void identitySet_f(dhcpClientT *client, const ifRecordT *record)
{
    client->clientIdType = DHCP_HTYPE_ETHERNET;
    client->clientIdLength = MAC_SIZE_f;
    std::memcpy(client->clientId, record->ifPhysAddress, MAC_SIZE_f);
    client->hardwareType = DHCP_HTYPE_ETHERNET;
    client->hardwareLength = MAC_SIZE_f;
    std::memcpy(client->hardwareAddress, record->ifPhysAddress, MAC_SIZE_f);
    if (dhcp_g.extendedClientId == 0)
        return;
    client->clientIdType = CLIENT_ID_TYPE_EXTENDED_f;
    ipPut32(client->clientId + MAC_SIZE_f, ipLogIntGetIfId(client->ipIntIndex, client->logIntNumber));
    client->clientIdLength = MAC_SIZE_f + IF_ID_SIZE_f;
}

}  // namespace

uint32_t dhcpClientStart(uint32_t ipIntIndex, uint32_t logIntNumber, uint32_t port)
{
    const ifRecordT *record = ipLogIntLookup(ipIntIndex, logIntNumber) != nullptr ? lowerRecord_f(ipIntIndex) : nullptr;
    if (record == nullptr || !portOpen_f())
        return 0;
    if (ipIfIdType(ipIntGetIfId(ipIntIndex)) == IP_IF_TYPE_VLAN)
        port = 0;
    if (dhcpClientFind(ipIntIndex, logIntNumber, port) != nullptr)
        return 0;
    auto *client = static_cast<dhcpClientT *>(utlFreeListGetZeroed(&dhcp_g.clientList));
    if (client == nullptr) {
        portCloseWhenUnused_f();
        return 0;
    }
    ++dhcp_g.clientCount;
    client->tag = DHCP_CLIENT_TAG;
    client->assignedMask = IP_ADDRESS_NONE;
    client->ipIntIndex = ipIntIndex;
    client->logIntNumber = logIntNumber;
    client->port = port;
    identitySet_f(client, record);
    client->xid = sysRandomGet(XID_MAX_f);
    client->retransmitTimeout = DHCP_CLIENT_RETRANSMIT_FIRST;
    const auto argument = reinterpret_cast<uintptr_t>(client);
    utlTimerInitInQueue(&client->leaseTimer, &dhcp_g.clientLeaseTimers, nullptr, argument);
    utlTimerInitInQueue(&client->retransmitTimer, &dhcp_g.clientRetransmitTimers, nullptr, argument);
    dhcpClientSend(client, DHCP_DISCOVER);
    client->state = DHCP_CLIENT_SELECTING;
    utlListAdd(dhcp_g.clients, argument);
    return 1;
}

uint32_t dhcpClientStop(uint32_t ipIntIndex, uint32_t logIntNumber, uint32_t port)
{
    if (ipIfIdType(ipIntGetIfId(ipIntIndex)) == IP_IF_TYPE_VLAN)
        port = 0;
    dhcpClientT *client = dhcpClientFind(ipIntIndex, logIntNumber, port);
    if (client == nullptr)
        return 0;
    utlTimerStop(&client->leaseTimer);
    utlTimerStop(&client->retransmitTimer);
    dhcpClientDnsClear(client);
    utlListFindRemove(dhcp_g.clients, reinterpret_cast<uintptr_t>(client));
    client->tag = 0;
    utlFreeListPut(&dhcp_g.clientList, client);
    --dhcp_g.clientCount;
    portCloseWhenUnused_f();
    return 1;
}

void dhcpClientDnsClear(const dhcpClientT *client)
{
    if (client->assignedDns1 == 0 && client->assignedDns2 == 0)
        return;
    const interfaceIdT ifId = ipIntGetIfId(client->ipIntIndex);
    uint32_t ifIndex = 0;
    if (ipIfIdToIfIndex(ifId, &ifIndex) == 0)
        ipgDnsLearnedServersSet(0, 0, ifIndex, ifId);
}

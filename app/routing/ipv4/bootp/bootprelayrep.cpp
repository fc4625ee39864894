// A server's reply on its way to the client: accepted only from one of the
// relay's destinations, option 82 checked and removed, then broadcast on
// the client's network or sent to the client's new address, which must lie
// on the client's network, with an ARP entry made for it (it cannot answer
// ARP yet).
#include "bootpint.h"
#include "dhcp.h"
#include "dhcpint.h"
#include "ip.h"
#include "ipgarp.h"
#include "ipgbytes.h"
#include "ipgip.h"
#include "ipgutl.h"

namespace {

constexpr uint16_t BROADCAST_FLAG_f = 0x8000;
constexpr uint8_t HTYPE_FRAME_RELAY_f = 15;

uint32_t holds_f(ipLogIntT *logInt, uintptr_t address, uintptr_t)
{
    return logInt->mask != 0 && (address & logInt->mask) == (logInt->address & logInt->mask) ? 1 : 0;
}

// The first logical interface whose subnet holds the address, or nullptr.
ipLogIntT *subnetOf_f(uint32_t address)
{
    return ipLogIntFind(holds_f, address, 0);
}

// The client's switch port: the circuit identifier's, else that of an ARP
// entry the client already has on the client's IP interface, else none.
absPortNumT clientPort_f(const bootpOption82InfoT *info, uint32_t yiaddr, const ipLogIntT *logInt)
{
    if ((info->flags & BOOTP_O82_CIRCUIT_ID) != 0 && info->port != SWITCH_PORT_NONE)
        return info->port;
    uint8_t bucket = 0;
    const ipArpEntryT *entry = ipArpFind(yiaddr, &bucket);
    return entry != nullptr && entry->ifIndex == logInt->ipInt->index ? entry->port : IP_ARP_NO_PORT;
}

// The ARP cache finds entries by address alone: an entry is made only for
// a client address on a subnet of the client's IP interface that is none
// of the switch's own, so that a forged reply cannot move a neighbour's or
// the switch's own entry onto the client network.
bool mayLearn_f(uint32_t yiaddr, const ipLogIntT *logInt)
{
    const ipLogIntT *subnet = subnetOf_f(yiaddr);
    return subnet != nullptr && subnet->ipInt == logInt->ipInt && ipAddressIsOwn(yiaddr) == 0;
}

void arpLearn_f(const uint8_t *message, uint32_t yiaddr, const ipLogIntT *logInt, absPortNumT port)
{
    const uint32_t hwType = message[DHCP_OFF_HTYPE] == HTYPE_FRAME_RELAY_f ? IP_ARP_HW_DLCI : IP_ARP_HW_ETHERNET;
    ipArpAdd(message + DHCP_OFF_CHADDR, yiaddr, logInt->ipInt->index, logInt->number, hwType, IP_ARP_TYPE_DYNAMIC,
             port, port != IP_ARP_NO_PORT ? 0 : IP_ARP_ADD_NO_HW);
}

}  // namespace

uint32_t bootpRelayReply(uint32_t tag, uint8_t **buffer, uint32_t length, uint32_t source, uint32_t checksum)
{
    uint8_t *message = *buffer + IP_UDP_DATA_OFFSET;
    // Only the servers the relay names may hand out addresses through it.
    if (bootpRelayIsDestination(source) == 0) {
        bootpInfo("[%x] Reply from %I is not from a relay destination, dropped\r\n", tag, 8u, source, 0u);
        return 0;
    }
    bootpOption82InfoT info{};
    if (bootp_g.option82Insertion == 1 && bootpOption82Reply(tag, message, &length, &info) == 0)
        return 0;
    const ipLogIntT *logInt = subnetOf_f(dhcpMessageWord(message, DHCP_OFF_GIADDR));
    if (logInt == nullptr)
        return 0;
    const uint32_t yiaddr = dhcpMessageWord(message, DHCP_OFF_YIADDR);
    // A reply without an address to send to (a NAK) is broadcast too.
    if ((ipGet16(message + DHCP_OFF_FLAGS) & BROADCAST_FLAG_f) != 0 || yiaddr == 0) {
        if (yiaddr != 0)
            logInt = subnetOf_f(yiaddr);
        if (logInt == nullptr)
            return 0;
        bootpInfo("[%x] Sending packet to UDP Port %u (IP:%I)\r\n", tag, 8u, uint32_t{DHCP_CLIENT_PORT},
                  IP_ADDRESS_BROADCAST, 0u);
        return bootpRelaySend(buffer, IP_ADDRESS_BROADCAST, DHCP_SERVER_PORT, DHCP_CLIENT_PORT, length, checksum,
                              logInt);
    }
    if (!mayLearn_f(yiaddr, logInt)) {
        bootpInfo("[%x] Reply for %I is not for the client network, dropped\r\n", tag, 8u, yiaddr, 0u);
        return 0;
    }
    arpLearn_f(message, yiaddr, logInt, clientPort_f(&info, yiaddr, logInt));
    bootpInfo("[%x] Sending packet to UDP Port %u (IP:%I)\r\n", tag, 8u, uint32_t{DHCP_CLIENT_PORT}, yiaddr, 0u);
    return bootpRelaySend(buffer, yiaddr, DHCP_SERVER_PORT, DHCP_CLIENT_PORT, length, checksum, nullptr);
}

// The DHCP reply (OFFER, ACK, NAK) to a request: its header, its options
// in the order the client asked for them, and where it goes (the relay
// agent, the client's address, or a broadcast on the receiving interface).
#include <algorithm>
#include <cstring>

#include "dhcpint.h"
#include "ip.h"
#include "ipgarp.h"
#include "ipgbytes.h"
#include "ipgip.h"
#include "mono.h"

namespace {

constexpr uint32_t RUNNING_START_f = 13;  // cookie, option 53 and option 54

// The fixed part: the client's identity and addresses, the entry's address
// and the policy's boot fields.
void headerPut_f(uint8_t *reply, const uint8_t *request, uint32_t udpLength, const dhcpEntryT *entry,
                 const dhcpPolicyT *policy, uint8_t type)
{
    const bool nak = type == DHCP_NAK;
    reply[DHCP_OFF_OP] = DHCP_OP_REPLY;
    reply[DHCP_OFF_HTYPE] = request[DHCP_OFF_HTYPE];
    reply[DHCP_OFF_HLEN] = request[DHCP_OFF_HLEN];
    std::memcpy(reply + DHCP_OFF_XID, request + DHCP_OFF_XID, 4);
    const uint32_t giaddr = dhcpMessageWord(request, DHCP_OFF_GIADDR);
    // A relay agent cannot know the refused client's address: it broadcasts.
    ipPut16(reply + DHCP_OFF_FLAGS, nak && giaddr != 0 ? DHCP_FLAG_BROADCAST : ipGet16(request + DHCP_OFF_FLAGS));
    if (type != DHCP_OFFER)
        std::memcpy(reply + DHCP_OFF_CIADDR, request + DHCP_OFF_CIADDR, 4);
    if (entry != nullptr)
        ipPut32(reply + DHCP_OFF_YIADDR, entry->address);
    ipPut32(reply + DHCP_OFF_GIADDR, giaddr);
    if (entry != nullptr && !nak) {
        std::memcpy(reply + DHCP_OFF_CHADDR, entry->hardwareAddress,
                    std::min<uint32_t>(entry->hardwareLength, DHCP_CHADDR_SIZE));
        dhcpReplyBootFieldsPut(reply, policy);
        return;
    }
    dhcpClientKeyT key{};
    dhcpClientKeyGet(request, udpLength, &key);
    std::memcpy(reply + DHCP_OFF_CHADDR, key.hardwareAddress, std::min<uint32_t>(key.hardwareLength, DHCP_CHADDR_SIZE));
}

// The codes of the request's parameter list (option 55), in its order
// (the option search answers only an option whole inside the message).
const uint8_t *parameterList_f(const uint8_t *request, uint32_t udpLength, uint32_t *count)
{
    const uint8_t *option = dhcpOptionFind(request, udpLength, DHCP_OPT_PARAMETER_LIST);
    *count = option != nullptr ? option[1] : 0;
    return option != nullptr ? option + 2 : nullptr;
}

// The options after the cookie; the running length (cookie included).
uint32_t optionsPut_f(uint8_t *reply, const uint8_t *request, uint32_t udpLength, const dhcpPolicyT *policy,
                      uint32_t serverId, uint32_t lease, uint8_t type)
{
    bool written[DHCP_OPTION_SENT_LIMIT] = {};
    ipPut32(reply + DHCP_OFF_COOKIE, DHCP_MAGIC_COOKIE);
    uint8_t *place = reply + DHCP_OFF_OPTIONS;
    place[0] = DHCP_OPT_MESSAGE_TYPE;
    place[1] = 1;
    place[2] = type;
    place[3] = DHCP_OPT_SERVER_ID;
    place[4] = 4;
    ipPut32(place + 5, serverId);
    uint32_t running = RUNNING_START_f;
    written[DHCP_OPT_MESSAGE_TYPE] = written[DHCP_OPT_SERVER_ID] = true;
    if (type != DHCP_NAK) {
        if (lease != 0) {
            uint8_t *at = reply + DHCP_OFF_COOKIE + running;
            at[0] = DHCP_OPT_LEASE_TIME;
            at[1] = 4;
            ipPut32(at + 2, lease);
            running += 6;
        }
        // The policy's own lease time never goes out: the lease is the server's.
        written[DHCP_OPT_LEASE_TIME] = true;
        uint32_t asked = 0;
        const uint8_t *codes = parameterList_f(request, udpLength, &asked);
        const auto add = [&](uint8_t code) {
            if (code < DHCP_OPTION_SENT_LIMIT && !written[code] &&
                dhcpReplyOptionAdd(reply, policy, code, &running, DHCP_REPLY_OPTIONS_MAX) != 0)
                written[code] = true;
        };
        for (uint32_t i = 0; i < asked; ++i)
            add(codes[i]);
        for (uint8_t code = 1; code < DHCP_OPTION_SENT_LIMIT; ++code)
            add(code);
    }
    if (running < DHCP_REPLY_OPTIONS_MAX)
        reply[DHCP_OFF_COOKIE + running++] = DHCP_OPT_END;
    return running;
}

// Where the reply goes and out of which interface.
struct destinationT {
    uint32_t address;
    uint16_t port;
    uint32_t ifId;  // 0: routed
    uint32_t logIntNumber;
};

destinationT destinationFind_f(const uint8_t *reply, const uint8_t *request, dhcpEntryT *entry, uint32_t ipIntIndex,
                               uint32_t logIntNumber, uint32_t port, uint8_t type)
{
    destinationT to{IP_ADDRESS_BROADCAST, DHCP_CLIENT_PORT, ipLogIntGetIfId(ipIntIndex, logIntNumber), logIntNumber};
    const bool nak = type == DHCP_NAK;
    const uint32_t ciaddr = dhcpMessageWord(request, DHCP_OFF_CIADDR);
    bool unicast = false;
    if (!nak && ciaddr != 0) {
        to.address = ciaddr;
        unicast = true;
    } else if (!nak && (ipGet16(reply + DHCP_OFF_FLAGS) & DHCP_FLAG_BROADCAST) == 0 && entry != nullptr) {
        to.address = entry->address;
        unicast = true;
    }
    if (const uint32_t giaddr = dhcpMessageWord(reply, DHCP_OFF_GIADDR); giaddr != 0)
        return {giaddr, DHCP_SERVER_PORT, 0, 0};
    if (!unicast || entry == nullptr || dhcpEntryRouteUpdate(entry) == DHCP_NO_INTERFACE ||
        ipArpFind(to.address, nullptr) != nullptr)
        return to;
    // The client has no address yet and cannot answer ARP: its hardware
    // address from the request stands in for the answer.
    const uint8_t htype = reply[DHCP_OFF_HTYPE];
    if (htype != DHCP_HTYPE_ETHERNET) {
        dhcpDebugPrint("DHCP Send MSG - no arp inject for hardware type %u, ip %I\r\n", static_cast<uint32_t>(htype),
                       to.address, 0u);
        return to;
    }
    const uint32_t injected = dhcpArpInject(reply + DHCP_OFF_CHADDR, to.address, ipIntIndex, logIntNumber,
                                            DHCP_ARP_KIND_CLIENT, port);
    dhcpDebugPrint("DHCP Send MSG - injected ARP for %I (%s)\r\n", to.address, 0u, injected != 0 ? "Ok" : "Fail");
    to.ifId = 0;
    return to;
}

void countersCount_f(dhcpEntryT *entry, uint8_t type)
{
    if (entry != nullptr && entry->range != nullptr) {
        dhcpRangeT *range = entry->range;
        ++range->outDhcp;
        if (type == DHCP_OFFER)
            ++range->outOffer;
        else if (type == DHCP_ACK)
            ++range->outAck;
        else if (type == DHCP_NAK)
            ++range->outNak;
    }
    ++dhcp_g.outDhcp;
    ++dhcp_g.outMessages;
}

}  // namespace

void dhcpReplySend(const uint8_t *request, uint32_t udpLength, dhcpEntryT *entry, uint32_t ipIntIndex,
                   uint32_t logIntNumber, uint32_t port, uint32_t lease, uint8_t type)
{
    const uint32_t serverId = dhcpServerIdGet(ipIntIndex, logIntNumber);
    if (serverId == 0)
        return;
    auto *buffer = static_cast<uint8_t *>(monoAppBufferTryGet());
    if (buffer == nullptr)
        return;
    const dhcpPolicyT *policy = nullptr;
    if (entry != nullptr)
        policy = entry->policy;
    else if (type != DHCP_NAK)
        policy = dhcpInformPolicyFind(dhcpMessageWord(request, DHCP_OFF_CIADDR), ipIntIndex);
    if (entry == nullptr && type != DHCP_NAK && policy == nullptr) {
        dhcpDebugPrint("DHCP Send MSG - aborted, no policy\r\n");
        monoAppBufferFree(buffer);
        return;
    }
    uint8_t *reply = buffer + DHCP_REPLY_OFFSET;
    std::memset(reply, 0, DHCP_REPLY_DHCP_MIN);
    headerPut_f(reply, request, udpLength, entry, policy, type);
    dhcpDebugPrint("DHCP Send MSG - serverId %I xid %x\r\n", serverId, 0u, dhcpMessageWord(reply, DHCP_OFF_XID));
    const uint32_t running = optionsPut_f(reply, request, udpLength, policy, serverId, lease, type);
    const uint32_t length = std::max(DHCP_OFF_COOKIE + running, DHCP_REPLY_DHCP_MIN);
    const destinationT to = destinationFind_f(reply, request, entry, ipIntIndex, logIntNumber, port, type);
    countersCount_f(entry, type);
    ipUdpSend(reply, to.address, to.ifId, to.logIntNumber, DHCP_SERVER_PORT, to.port, 0, length, 1, nullptr);
    monoAppBufferFree(buffer);
}

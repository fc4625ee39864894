// One datagram to the BOOTP relay, on the fixture of the server's datagram
// part (dhcp_datagram.h) with the switch as the relay sees it
// (tests/app/routing/ipv4/bootp/bootp_fixture.h): the relay running with
// the destination 198.18.20.2 and option 82 processing on. The first byte
// chooses the policy (bits 0-1, 3 an unknown value), the reply check (bit
// 2), port 1 trusted (bit 3), port 1's subscriber identifier of 50
// characters (bit 4), debug on (bit 5, every line formatted) and the
// arrival (bits 6-7: vlan10 port 1, vlan10 port 3, vlan10 port 6 outside
// VLAN 10, vlan20 without a packet); the second byte the IP source (bit 0:
// the destination, else a host of the client network) and whether the
// message is made to pass the first checks (bit 1: op 2 with bit 2, else
// 1; hops 0; the magic cookie). The rest is the BOOTP message; the UDP
// length is exactly its size plus 8 and the datagram is received from an
// exact-size copy, so that any read past it is seen. Every datagram is
// counted and so is every message sent, each fits one datagram, a request carries option
// 82 only whole and last (unless kept as the client sent it), the ARP
// entry of a neighbour on vlan20 is left as it was and none is made for
// the switch's own addresses, and the relay's buffer is back.
#include "bootp_relay_datagram.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bootp_fixture.h"
#include "dhcp_datagram.h"
#include "ip.h"
#include "ipgarp.h"
#include "ipgbytes.h"
#include "ipgoutput.h"
#include "ipgpkt.h"
#include "ipgpktinfo.h"
#include "mono.h"

namespace {

constexpr uint32_t IP_HEADER_f = 20;
constexpr uint32_t UDP_HEADER_f = 8;
constexpr uint32_t CHOICE_BYTES_f = 2;
constexpr uint32_t SERVER_f = 0xC6121402;  // 198.18.20.2
constexpr uint32_t OWN_f = 0xC6123201;     // 198.18.50.1
constexpr uint32_t ROGUE_f = 0xC6123232;   // 198.18.50.50
constexpr uint32_t TRUSTED_PORT_f = 1;
constexpr uint32_t OWN20_f = 0xC6121401;     // 198.18.20.1
constexpr uint32_t NEIGHBOUR_f = 0xC61214FE;  // 198.18.20.254
constexpr absPortNumT NEIGHBOUR_PORT_f = 6;
constexpr uint8_t NEIGHBOUR_MAC_f[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x0B};

bool started_f = false;

void start_f()
{
    dhcpTest &fixture = dhcpFuzzFixture();
    bootpTest::SwitchLayerSet(fixture.vlans_.front());
    bootpRelayInit();
    if (bootpRelayDestAdd(SERVER_f) != BOOTP_OK)
        std::abort();
    cmdDriverCollect();
    started_f = true;
}

void settings_f(uint8_t choice)
{
    bootp_g.option82Insertion = 1;
    bootp_g.option82Policy = choice & 3;
    bootp_g.option82Check = (choice >> 2) & 1;
    const uint32_t ifIndex = bootpTest::IF_INDEX_BASE + TRUSTED_PORT_f;
    bootpIfInfoTrustedSet(ifIndex, (choice >> 3) & 1);
    bootpIfInfoSubscriberIdSet(ifIndex, (choice & 0x10) != 0 ? std::string(BOOTP_SUBSCRIBER_ID_MAX, 's').c_str() : "");
    bootp_g.debugFlags = (choice & 0x20) != 0 ? BOOTP_DEBUG_ALL : 0;
    bootp_g.debugHandle = UTL_PRINT_HANDLE_DISCARD;
}

std::unique_ptr<uint8_t[]> datagram_f(std::vector<uint8_t> &message, uint8_t source, uint32_t *length)
{
    if ((source & 2) != 0 && message.size() >= DHCP_OFF_OPTIONS) {
        message[DHCP_OFF_OP] = (source & 4) != 0 ? DHCP_OP_REPLY : DHCP_OP_REQUEST;
        message[DHCP_OFF_HOPS] = 0;
        ipPut32(message.data() + DHCP_OFF_COOKIE, DHCP_MAGIC_COOKIE);
    }
    const uint32_t udpLength = UDP_HEADER_f + static_cast<uint32_t>(message.size());
    *length = IP_HEADER_f + udpLength;
    std::unique_ptr<uint8_t[]> exact(new uint8_t[*length]());
    const bool reply = !message.empty() && message[DHCP_OFF_OP] == DHCP_OP_REPLY;
    ipHeaderBuild(exact.get(), *length, 17, (source & 1) != 0 ? SERVER_f : ROGUE_f,
                  reply ? OWN_f : IP_ADDRESS_BROADCAST, 0, 64);
    ipPut16(exact.get() + IP_HEADER_f, reply ? DHCP_SERVER_PORT : DHCP_CLIENT_PORT);
    ipPut16(exact.get() + IP_HEADER_f + 2, DHCP_SERVER_PORT);
    ipPut16(exact.get() + IP_HEADER_f + 4, udpLength);
    if (!message.empty())
        std::memcpy(exact.get() + IP_HEADER_f + UDP_HEADER_f, message.data(), message.size());
    return exact;
}

// Option 82, when the message has one in its options field, is whole and
// the last option before the end.
bool option82Last_f(const std::vector<uint8_t> &message)
{
    const uint8_t *option = bootpOption82Find(message.data(), static_cast<uint32_t>(message.size()));
    if (option == nullptr)
        return true;
    const size_t end = static_cast<size_t>(option - message.data()) + 2 + option[1];
    return end < message.size() && message[end] == DHCP_OPT_END;
}

// The neighbour's entry is untouched and the switch's addresses have none.
bool arpRight_f(uint32_t vlan20)
{
    uint8_t bucket = 0;
    const ipArpEntryT *entry = ipArpFind(NEIGHBOUR_f, &bucket);
    return entry != nullptr && entry->ifIndex == vlan20 && entry->port == NEIGHBOUR_PORT_f &&
           std::memcmp(entry->hwAddress, NEIGHBOUR_MAC_f, sizeof NEIGHBOUR_MAC_f) == 0 &&
           ipArpFind(OWN_f, &bucket) == nullptr && ipArpFind(OWN20_f, &bucket) == nullptr;
}

bool sentRight_f(const std::vector<dhcpSentT> &sent)
{
    const bootpCountersT &counters = bootp_g.counters;
    // IP output may still drop one it cannot route (a yiaddr on no network).
    if (counters.inPackets != 1 || counters.outPackets < sent.size() ||
        counters.inRequests + counters.inReplies > 1 || counters.inRejects > 1)
        return false;
    for (const dhcpSentT &one : sent) {
        if (one.message.size() > IP_UDP_DATA_MAX || one.message.size() < BOOTP_DHCP_MESSAGE_MIN)
            return false;
        if (one.Op() == DHCP_OP_REQUEST && bootp_g.option82Policy != BOOTP_POLICY_KEEP && !option82Last_f(one.message))
            return false;
    }
    return true;
}

}  // namespace

void bootpFuzzRelayDatagram(const uint8_t *data, size_t size)
{
    const uint32_t roomy = MONO_APP_BUFFER_USER_SIZE - IP_PKT_DATA_START - 64;
    if (size < CHOICE_BYTES_f || size - CHOICE_BYTES_f > roomy - IP_HEADER_f - UDP_HEADER_f)
        return;
    if (!started_f)
        start_f();
    const uint8_t choice = data[0];
    settings_f(choice);
    std::vector<uint8_t> message(data + CHOICE_BYTES_f, data + size);
    uint32_t length = 0;
    const std::unique_ptr<uint8_t[]> exact = datagram_f(message, data[1], &length);

    const uint32_t vlan10 = ipIntGetIndexByIfId(ipIfIdVlan(10));
    const uint32_t vlan20 = ipIntGetIndexByIfId(ipIfIdVlan(20));
    struct {
        uint32_t ipIntIndex;
        uint32_t port;
        bool packet;
    } const arrivals[] = {{vlan10, 1, true}, {vlan10, 3, true}, {vlan10, 6, true}, {vlan20, 0, false}};
    const auto &arrival = arrivals[(choice >> 6) & 3];
    if (bootpRelayEnable(1) != BOOTP_OK)
        std::abort();
    if (ipArpAdd(NEIGHBOUR_MAC_f, NEIGHBOUR_f, vlan20, 0, IP_ARP_HW_SWITCH_PORT, IP_ARP_TYPE_DYNAMIC, NEIGHBOUR_PORT_f,
                 0) == nullptr)
        std::abort();
    dhcpTest::sent_.clear();
    switchPktT *packet = nullptr;
    if (arrival.packet) {
        packet = ipPktNew(0);
        if (packet == nullptr)
            std::abort();
        ipPktInfo(packet)->rxIpIndex = arrival.ipIntIndex;
        ipPktInfo(packet)->rxPort = arrival.port;
    }
    const uint32_t free = monoAppBufferFreeCountGet();
    bootpRelayReceive(exact.get(), arrival.ipIntIndex, 0, packet);
    if (packet != nullptr)
        monoAppBufferChainFree(packet);
    std::vector<dhcpSentT> sent;
    sent.swap(dhcpTest::sent_);
    if (!sentRight_f(sent) || !arpRight_f(vlan20))
        std::abort();
    if (bootpRelayEnable(0) != BOOTP_OK)
        std::abort();
    ipArpPendingFlushAll();
    ipArpReset();
    ipArpInit();
    cmdDriverCollect();
    // Nothing is held past the input (taking the ARP cache back may free more).
    if (monoAppBufferFreeCountGet() < free)
        std::abort();
}

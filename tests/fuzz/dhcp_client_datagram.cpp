// One datagram to the DHCP client, on the datagram parts' fixture: six VLAN
// interfaces vlan71 to vlan76 whose addresses are learnt by DHCP (made
// once), and for each input a client on each, driven by crafted replies
// and its own timer callbacks into the states 0 (declined), 1 (selecting),
// 2 (requesting), 6 (bound), 7 (renewing) and 5 (rebinding).
//
// The first byte chooses: bits 0-2 the arrival (the six clients' interfaces
// in that order, vlan10 where none runs, 7 as 6); bit 3 the xid of that
// client put into the message; bit 4 whether the message is made to pass
// the first checks (op 2, the magic cookie, a message type option in front
// when there is none); bits 5-6 how long the clock runs afterwards (0, 1,
// 30 or 130 s); bit 7 a UDP length 64 above the bytes received. Debug is
// on (every line formatted). The rest is the BOOTP message, received from
// an exact-size copy so that any read past it is seen. Afterwards every
// client must be in the list with its tag and a state of its own, the
// count must match, stopping them all must close port 68, and once the
// module is started afresh every pool buffer is back.
#include "dhcp_client_datagram.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "dhcp_datagram.h"
#include "dhcp_fixture.h"
#include "ip.h"
#include "ipgip.h"
#include "ipgbytes.h"
#include "ipgoutput.h"
#include "ipgpkt.h"
#include "ipgpktinfo.h"
#include "mono.h"
#include "vlan.h"

namespace {

constexpr uint32_t IP_HEADER_f = 20;
constexpr uint32_t UDP_HEADER_f = 8;
constexpr uint32_t CLIENTS_f = 6;
constexpr uint32_t FIRST_VID_f = 71;
// Client k's server 198.18.(71 + k).1 offers 198.18.(71 + k).100.
constexpr uint32_t SERVER_f = 0xC6124701;
constexpr uint32_t OFFERED_f = 0xC6124764;
constexpr uint32_t LEASE_f = 40;

uint32_t indexes_f[CLIENTS_f] = {};

// The six DHCP interfaces, made once with their VLANs and MAC addresses.
void interfacesMake_f()
{
    if (indexes_f[0] != 0)
        return;
    for (uint32_t k = 0; k < CLIENTS_f; ++k) {
        vlanKeyT key{};
        key.vid = FIRST_VID_f + k;
        std::snprintf(key.name, sizeof key.name, "v%u", key.vid);
        int32_t status = 1;
        vlanRecordT *vlan = vlanCreate(&key, 1, VLAN_TYPE_PORT, &status);
        if (vlan == nullptr || vlan->ifEntry == nullptr)
            std::abort();
        vlanListAdd(vlan);
        const uint8_t mac[6] = {0x02, 0, 0, 0, 0x71, static_cast<uint8_t>(k)};
        std::memcpy(vlan->ifEntry->ifPhysAddress, mac, sizeof mac);
        ipLogIntT *logInt = ipgLogIntMake(ipIfIdVlan(key.vid), 0, 0, 0);
        logInt->dhcp = 1;
        indexes_f[k] = logInt->ipInt->index;
    }
}

dhcpClientT *client_f(uint32_t k) { return dhcpClientFind(indexes_f[k], 0, 0); }

// A reply of client k's server; with a lease when `lease` is set.
std::vector<uint8_t> reply_f(uint32_t k, uint8_t type, bool lease)
{
    const uint32_t network = k << 8;
    dhcpRequestT reply;
    reply.op = DHCP_OP_REPLY;
    reply.xid = client_f(k)->xid;
    reply.yiaddr = OFFERED_f + network;
    reply.Type(type).Address(DHCP_OPT_SERVER_ID, SERVER_f + network);
    if (lease)
        reply.Address(DHCP_OPT_LEASE_TIME, LEASE_f).Address(DHCP_OPT_SUBNET_MASK, 0xFFFFFF00);
    reply.Address(DHCP_OPT_DNS, SERVER_f + network);
    return reply.Bytes();
}

// The message received from an exact-size buffer whose UDP length says
// `claimed` more bytes than it holds.
void receive_f(const std::vector<uint8_t> &message, uint32_t ipIntIndex, uint32_t claimed)
{
    const uint32_t udpLength = UDP_HEADER_f + static_cast<uint32_t>(message.size());
    const uint32_t length = IP_HEADER_f + udpLength;
    std::unique_ptr<uint8_t[]> exact(new uint8_t[length]());
    ipHeaderBuild(exact.get(), length, 17, SERVER_f, IP_ADDRESS_BROADCAST, 0, 64);
    ipPut16(exact.get() + IP_HEADER_f, DHCP_SERVER_PORT);
    ipPut16(exact.get() + IP_HEADER_f + 2, DHCP_CLIENT_PORT);
    ipPut16(exact.get() + IP_HEADER_f + 4, udpLength + claimed);
    if (!message.empty())
        std::memcpy(exact.get() + IP_HEADER_f + UDP_HEADER_f, message.data(), message.size());
    switchPktT *packet = ipPktNew(0);
    if (packet == nullptr)
        std::abort();
    ipPktInfo(packet)->rxIpIndex = ipIntIndex;
    dhcpClientReceive(exact.get(), ipIntIndex, 0, packet);
    monoAppBufferChainFree(packet);
}

// Client k into its state: 0 declined, 1 selecting, 2 requesting, 6
// bound, 7 renewing, 5 rebinding.
void clientsStart_f()
{
    for (uint32_t k = 0; k < CLIENTS_f; ++k) {
        if (dhcpClientStart(indexes_f[k], 0, 0) != 1)
            std::abort();
        dhcpClientT *client = client_f(k);
        if (k == 0)
            receive_f(reply_f(k, DHCP_OFFER, false), indexes_f[k], 0);
        if (k >= 2)
            receive_f(reply_f(k, DHCP_OFFER, true), indexes_f[k], 0);
        if (k >= 3)
            receive_f(reply_f(k, DHCP_ACK, true), indexes_f[k], 0);
        if (k >= 4)
            dhcpClientLeaseTimeout(reinterpret_cast<uintptr_t>(client));
        if (k >= 5)
            dhcpClientLeaseTimeout(reinterpret_cast<uintptr_t>(client));
    }
    const uint32_t expected[CLIENTS_f] = {DHCP_CLIENT_REFUSED, DHCP_CLIENT_SELECTING, DHCP_CLIENT_REQUESTING,
                                          DHCP_CLIENT_BOUND,   DHCP_CLIENT_RENEWING,  DHCP_CLIENT_REBINDING};
    for (uint32_t k = 0; k < CLIENTS_f; ++k) {
        if (client_f(k)->state != expected[k])
            std::abort();
    }
}

bool consistent_f()
{
    uint32_t count = 0;
    for (const dhcpClientT *client = dhcpClientNext(nullptr); client != nullptr; client = dhcpClientNext(client)) {
        ++count;
        const uint32_t state = client->state;
        const bool known = state == DHCP_CLIENT_REFUSED || state == DHCP_CLIENT_SELECTING ||
                           state == DHCP_CLIENT_REQUESTING || state == DHCP_CLIENT_BOUND ||
                           state == DHCP_CLIENT_RENEWING || state == DHCP_CLIENT_REBINDING;
        if (client->tag != DHCP_CLIENT_TAG || !known || client->assignedDomain[DHCP_CLIENT_DOMAIN_SIZE - 1] != '\0' ||
            client->retransmitTimeout > DHCP_CLIENT_RETRANSMIT_MAX)
            return false;
    }
    return count == dhcp_g.clientCount && count == CLIENTS_f;
}

}  // namespace

void dhcpFuzzClientDatagram(const uint8_t *data, size_t size)
{
    const uint32_t roomy = MONO_APP_BUFFER_USER_SIZE - IP_PKT_DATA_START - 64;
    if (size < 1 || size - 1 > std::min(roomy - IP_HEADER_f - UDP_HEADER_f, DHCP_UDP_LENGTH_MAX + 64))
        return;
    dhcpFuzzFixture();
    interfacesMake_f();
    dhcpInit();
    const uint32_t free = monoAppBufferFreeCountGet();
    clientsStart_f();
    dhcp_g.debugEnabled = 1;
    dhcp_g.debugHandle = UTL_PRINT_HANDLE_DISCARD;
    const uint8_t choice = data[0];
    const uint32_t arrival = std::min<uint32_t>(choice & 7, CLIENTS_f);
    const uint32_t ipIntIndex = arrival < CLIENTS_f ? indexes_f[arrival] : dhcpFuzzVlan10();
    std::vector<uint8_t> message(data + 1, data + size);
    if ((choice & 8) != 0 && arrival < CLIENTS_f && message.size() >= DHCP_OFF_XID + 4)
        ipPut32(message.data() + DHCP_OFF_XID, client_f(arrival)->xid);
    if ((choice & 0x10) != 0 && message.size() >= DHCP_OFF_OPTIONS) {
        message[DHCP_OFF_OP] = DHCP_OP_REPLY;
        ipPut32(message.data() + DHCP_OFF_COOKIE, DHCP_MAGIC_COOKIE);
        if (dhcpOptionFind(message.data(), static_cast<uint32_t>(message.size()) + UDP_HEADER_f,
                           DHCP_OPT_MESSAGE_TYPE) == nullptr && message.size() >= DHCP_OFF_OPTIONS + 3) {
            message[DHCP_OFF_OPTIONS] = DHCP_OPT_MESSAGE_TYPE;
            message[DHCP_OFF_OPTIONS + 1] = 1;
            message[DHCP_OFF_OPTIONS + 2] = static_cast<uint8_t>(2 + message[DHCP_OFF_OPTIONS + 2] % 5);
        }
    }
    receive_f(message, ipIntIndex, (choice & 0x80) != 0 ? 64 : 0);
    if (!consistent_f())
        std::abort();
    const uint32_t seconds[] = {0, 1, 30, 130};
    dhcpFuzzRun(seconds[(choice >> 5) & 3]);
    if (!consistent_f())
        std::abort();
    for (uint32_t k = 0; k < CLIENTS_f; ++k) {
        if (dhcpClientStop(indexes_f[k], 0, 0) != 1)
            std::abort();
        // A stopped client leaves its learnt address on the interface (the
        // IPv4 core's commands replace it or delete the interface): take it
        // off, so that the next input meets a waiting interface again.
        ipIntDhcpAddressReset(ipIfIdVlan(FIRST_VID_f + k), 0, 0);
    }
    if (ipUdpPortFind(DHCP_CLIENT_PORT) != nullptr || dhcp_g.clientCount != 0)
        std::abort();
    dhcp_g.debugEnabled = 0;
    dhcpInit();
    cmdDriverCollect();  // the print engine gives its buffers back
    if (monoAppBufferFreeCountGet() != free)
        std::abort();
}

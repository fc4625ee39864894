// Relaying the UDP forwards of a user-mode wire (see ethmodel_slirp_udp.h).
#include "ethmodel_slirp_udp.h"

#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ethmodel_int.h"

namespace {

constexpr uint32_t LOOPBACK = 0x7F000001;
constexpr size_t ETH_HEADER = 14;
constexpr size_t IP_HEADER = 20;
constexpr size_t UDP_HEADER = 8;
constexpr size_t DATAGRAM_MAX = 1472;  // what one 1500-octet IP packet holds
constexpr uint16_t ETHERTYPE_IP = 0x0800;
constexpr uint16_t ETHERTYPE_ARP = 0x0806;
constexpr uint8_t PROTOCOL_UDP = 17;

uint16_t get16_f(const uint8_t *p)
{
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

uint32_t get32_f(const uint8_t *p)
{
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

void put16_f(uint8_t *p, uint16_t value)
{
    p[0] = static_cast<uint8_t>(value >> 8);
    p[1] = static_cast<uint8_t>(value);
}

void put32_f(uint8_t *p, uint32_t value)
{
    put16_f(p, static_cast<uint16_t>(value >> 16));
    put16_f(p + 2, static_cast<uint16_t>(value));
}

uint32_t sum_f(uint32_t sum, const uint8_t *data, size_t length)
{
    for (size_t i = 0; i + 1 < length; i += 2)
        sum += get16_f(data + i);
    if ((length & 1) != 0)
        sum += uint32_t{data[length - 1]} << 8;
    return sum;
}

uint16_t fold_f(uint32_t sum)
{
    while ((sum >> 16) != 0)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

// The MAC address libslirp gives the gateway: 52:55 and its IPv4 address.
void gatewayMac_f(uint32_t gateway, uint8_t *mac)
{
    mac[0] = 0x52;
    mac[1] = 0x55;
    put32_f(mac + 2, gateway);
}

const ethModelSlirpUdpForwardT *forwardOfGuestPort_f(const ethModelSlirpUdpT *udp, uint16_t port)
{
    for (const ethModelSlirpUdpForwardT &forward : udp->forwards)
        if (forward.guestPort == port)
            return &forward;
    return nullptr;
}

void deliver_f(ethModelSlirpUdpT *udp, const uint8_t *frame, size_t length)
{
    ethModelLockT guard;
    EthModelWireDeliver(udp->controller, frame, static_cast<uint32_t>(length));
}

// Asks the guest for its MAC address in the gateway's name.
void arpRequest_f(ethModelSlirpUdpT *udp)
{
    std::array<uint8_t, 42> frame{};
    std::memset(frame.data(), 0xFF, 6);
    gatewayMac_f(udp->gateway, frame.data() + 6);
    put16_f(frame.data() + 12, ETHERTYPE_ARP);
    uint8_t *arp = frame.data() + ETH_HEADER;
    put16_f(arp, 1);
    put16_f(arp + 2, ETHERTYPE_IP);
    arp[4] = 6;
    arp[5] = 4;
    put16_f(arp + 6, 1);
    gatewayMac_f(udp->gateway, arp + 8);
    put32_f(arp + 14, udp->gateway);
    put32_f(arp + 24, udp->guest);
    deliver_f(udp, frame.data(), frame.size());
}

// One datagram from a client to the guest's port, from the gateway.
void toGuest_f(ethModelSlirpUdpT *udp, uint16_t clientPort, uint16_t guestPort, const uint8_t *data,
               size_t length)
{
    if (!udp->guestMacKnown) {
        // The client asks again; by then the guest has answered.
        arpRequest_f(udp);
        return;
    }
    std::array<uint8_t, ETH_HEADER + IP_HEADER + UDP_HEADER + DATAGRAM_MAX> frame{};
    std::memcpy(frame.data(), udp->guestMac, 6);
    gatewayMac_f(udp->gateway, frame.data() + 6);
    put16_f(frame.data() + 12, ETHERTYPE_IP);
    uint8_t *ip = frame.data() + ETH_HEADER;
    ip[0] = 0x45;
    put16_f(ip + 2, static_cast<uint16_t>(IP_HEADER + UDP_HEADER + length));
    ip[8] = 64;
    ip[9] = PROTOCOL_UDP;
    put32_f(ip + 12, udp->gateway);
    put32_f(ip + 16, udp->guest);
    put16_f(ip + 10, fold_f(sum_f(0, ip, IP_HEADER)));
    uint8_t *datagram = ip + IP_HEADER;
    put16_f(datagram, clientPort);
    put16_f(datagram + 2, guestPort);
    put16_f(datagram + 4, static_cast<uint16_t>(UDP_HEADER + length));
    std::memcpy(datagram + UDP_HEADER, data, length);
    uint8_t pseudo[12] = {};
    std::memcpy(pseudo, ip + 12, 8);
    pseudo[9] = PROTOCOL_UDP;
    put16_f(pseudo + 10, static_cast<uint16_t>(UDP_HEADER + length));
    const uint16_t sum = fold_f(sum_f(sum_f(0, pseudo, sizeof pseudo), datagram, UDP_HEADER + length));
    put16_f(datagram + 6, sum == 0 ? 0xFFFF : sum);
    deliver_f(udp, frame.data(), ETH_HEADER + IP_HEADER + UDP_HEADER + length);
}

}  // namespace

int EthModelSlirpUdpForwardOpen(ethModelSlirpUdpT *udp, uint16_t *port, uint16_t guestPort)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return errno;
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(LOOPBACK);
    at.sin_port = htons(*port);
    socklen_t size = sizeof at;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&at), &size) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    *port = ntohs(at.sin_port);
    udp->forwards.push_back({fd, guestPort});
    return 0;
}

void EthModelSlirpUdpClose(ethModelSlirpUdpT *udp)
{
    for (const ethModelSlirpUdpForwardT &forward : udp->forwards)
        ::close(forward.fd);
    udp->forwards.clear();
}

bool EthModelSlirpUdpFromGuest(ethModelSlirpUdpT *udp, const uint8_t *frame, uint32_t length)
{
    if (length < ETH_HEADER)
        return false;
    const uint16_t type = get16_f(frame + 12);
    if (type == ETHERTYPE_IP || type == ETHERTYPE_ARP) {
        std::memcpy(udp->guestMac, frame + 6, 6);
        udp->guestMacKnown = true;
    }
    if (type != ETHERTYPE_IP || length < ETH_HEADER + IP_HEADER + UDP_HEADER)
        return false;
    const uint8_t *ip = frame + ETH_HEADER;
    const size_t header = size_t{ip[0] & 0x0Fu} * 4;
    const size_t total = get16_f(ip + 2);
    // Whole, unfragmented UDP from the guest to the gateway.
    if ((ip[0] >> 4) != 4 || header < IP_HEADER || ip[9] != PROTOCOL_UDP || (get16_f(ip + 6) & 0x3FFF) != 0 ||
        total > length - ETH_HEADER || total < header + UDP_HEADER || get32_f(ip + 12) != udp->guest ||
        get32_f(ip + 16) != udp->gateway)
        return false;
    const uint8_t *datagram = ip + header;
    const ethModelSlirpUdpForwardT *forward = forwardOfGuestPort_f(udp, get16_f(datagram));
    const size_t udpLength = get16_f(datagram + 4);
    if (forward == nullptr)
        return false;
    if (udpLength < UDP_HEADER || udpLength > total - header)
        return true;  // a broken datagram of the forward: dropped
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(LOOPBACK);
    to.sin_port = htons(get16_f(datagram + 2));
    ::sendto(forward->fd, datagram + UDP_HEADER, udpLength - UDP_HEADER, MSG_DONTWAIT,
             reinterpret_cast<const sockaddr *>(&to), sizeof to);
    return true;
}

void EthModelSlirpUdpPollAdd(const ethModelSlirpUdpT *udp, std::vector<pollfd> *fds)
{
    for (const ethModelSlirpUdpForwardT &forward : udp->forwards)
        fds->push_back({forward.fd, POLLIN, 0});
}

void EthModelSlirpUdpPollDone(ethModelSlirpUdpT *udp, const pollfd *fds, size_t count)
{
    for (size_t i = 0; i < count && i < udp->forwards.size(); ++i) {
        if ((fds[i].revents & POLLIN) == 0)
            continue;
        const ethModelSlirpUdpForwardT &forward = udp->forwards[i];
        // At most a few datagrams per turn, so that the wire keeps moving.
        for (int n = 0; n < 16; ++n) {
            std::array<uint8_t, DATAGRAM_MAX + 1> data{};
            sockaddr_in from{};
            socklen_t size = sizeof from;
            const ssize_t got = ::recvfrom(forward.fd, data.data(), data.size(), MSG_DONTWAIT,
                                           reinterpret_cast<sockaddr *>(&from), &size);
            if (got < 0)
                break;
            // Only clients on this host; nothing longer than one packet.
            if (ntohl(from.sin_addr.s_addr) != LOOPBACK || static_cast<size_t>(got) > DATAGRAM_MAX)
                continue;
            toGuest_f(udp, ntohs(from.sin_port), forward.guestPort, data.data(), static_cast<size_t>(got));
        }
    }
}

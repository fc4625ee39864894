// Carries the RADIUS client of the test process to a real server: the
// datagrams the client hands to IP output (ip_capture's record) go out of
// real UDP sockets bound to the unit's address and RADIUS ports in a
// namespace where freeradius listens, and each reply is handed back to the
// client's UDP receive path as if it had come in on the unit's interface.
// The namespace's loopback carries both addresses, so nothing leaves it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "ip_capture.h"
#include "test_netns.h"

struct radiusBridgeT {
    uint32_t unit = 0;  // the client's address, host order
    std::vector<std::pair<uint16_t, int>> sockets;  // (unit port, socket)
    uint64_t sent = 0;
    uint64_t received = 0;
};

// A reply read from a bridge socket.
struct radiusBridgeReplyT {
    std::vector<uint8_t> bytes;
    uint32_t source = 0;  // host order
    uint16_t sourcePort = 0;
    uint16_t unitPort = 0;
};

// Opens a socket at unit:port for each port, inside the namespace (which
// must have both the unit's address and the server's on its loopback);
// false when one could not be made.
inline bool RadiusBridgeOpen(radiusBridgeT &bridge, const TestNetns &ns, uint32_t unit,
                             const std::vector<uint16_t> &ports)
{
    bridge.unit = unit;
    TestNetnsEnter inside(ns);
    if (!inside.Entered())
        return false;
    for (const uint16_t port : ports) {
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return false;
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(port);
        at.sin_addr.s_addr = htonl(unit);
        if (bind(fd, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0) {
            close(fd);
            return false;
        }
        bridge.sockets.emplace_back(port, fd);
    }
    return true;
}

inline void RadiusBridgeClose(radiusBridgeT &bridge)
{
    for (const auto &[port, fd] : bridge.sockets)
        close(fd);
    bridge.sockets.clear();
}

// Sends every RADIUS datagram the client handed to IP output since the
// last take (those from a bridged port; others are dropped): the RADIUS
// packets sent, in order.
inline std::vector<std::vector<uint8_t>> RadiusBridgeForward(radiusBridgeT &bridge, uint32_t udpDataOffset)
{
    std::vector<std::vector<uint8_t>> forwarded;
    for (const ipUdpSentT &datagram : ipUdpSentTake()) {
        for (const auto &[port, fd] : bridge.sockets) {
            if (port != datagram.sourcePort || datagram.packet.size() < udpDataOffset)
                continue;
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(datagram.destinationPort);
            to.sin_addr.s_addr = htonl(datagram.destination);
            const uint8_t *data = datagram.packet.data() + udpDataOffset;
            const size_t length = datagram.packet.size() - udpDataOffset;
            if (sendto(fd, data, length, 0, reinterpret_cast<sockaddr *>(&to), sizeof to) ==
                static_cast<ssize_t>(length)) {
                forwarded.emplace_back(data, data + length);
                ++bridge.sent;
            }
        }
    }
    return forwarded;
}

// The replies that arrive within `limit` (waiting stops at the first
// quiet poll after one arrived when `first` is set).
inline std::vector<radiusBridgeReplyT> RadiusBridgeReplies(radiusBridgeT &bridge, std::chrono::milliseconds limit,
                                                           bool first = true)
{
    std::vector<radiusBridgeReplyT> replies;
    std::vector<pollfd> fds;
    for (const auto &[port, fd] : bridge.sockets)
        fds.push_back({fd, POLLIN, 0});
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const int wait = replies.empty() || !first ? static_cast<int>(std::max<int64_t>(left.count(), 0)) : 0;
        if (poll(fds.data(), fds.size(), wait) <= 0)
            return replies;
        for (size_t k = 0; k < fds.size(); k++) {
            if ((fds[k].revents & POLLIN) == 0)
                continue;
            for (;;) {
                uint8_t buffer[4096];
                sockaddr_in from{};
                socklen_t fromLength = sizeof from;
                const ssize_t got = recvfrom(fds[k].fd, buffer, sizeof buffer, 0,
                                             reinterpret_cast<sockaddr *>(&from), &fromLength);
                if (got < 0)
                    break;
                replies.push_back({std::vector<uint8_t>(buffer, buffer + got), ntohl(from.sin_addr.s_addr),
                                   ntohs(from.sin_port), bridge.sockets[k].first});
                ++bridge.received;
            }
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return replies;
    }
}

// Hands a reply to the client's UDP receive path; the receiver's result.
inline uint32_t RadiusBridgeDeliver(const radiusBridgeT &bridge, const radiusBridgeReplyT &reply)
{
    return ipUdpTestDeliver(reply.bytes, reply.source, reply.sourcePort, bridge.unit, reply.unitPort);
}

// The UDP forwards of a user-mode wire. libslirp's restricted mode drops
// every datagram the guest sends, the answers to its own UDP forwards
// included, so the forwards are relayed here instead: a socket on
// 127.0.0.1:port per forward, each datagram put on the wire to the guest's
// port from the gateway address and the client's port, and the guest's
// datagrams from that port to the gateway sent back to the client's port
// on 127.0.0.1. Nothing else the guest sends by UDP leaves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <poll.h>
#include <vector>

struct ethModelControllerStateT;

struct ethModelSlirpUdpForwardT {
    int fd = -1;  // bound to 127.0.0.1:hostPort
    uint16_t guestPort = 0;
};

struct ethModelSlirpUdpT {
    ethModelControllerStateT *controller = nullptr;
    uint32_t gateway = 0;  // the address the guest sees datagrams come from
    uint32_t guest = 0;
    uint8_t guestMac[6] = {};
    bool guestMacKnown = false;
    std::vector<ethModelSlirpUdpForwardT> forwards;
};

// Opens the forward's socket on 127.0.0.1:*port (0: a free port, written
// back). 0, or the errno.
int EthModelSlirpUdpForwardOpen(ethModelSlirpUdpT *udp, uint16_t *port, uint16_t guestPort);
void EthModelSlirpUdpClose(ethModelSlirpUdpT *udp);
// Takes a frame the guest sends: true when it was a datagram of a forward
// (sent to its client), false for every other frame (for libslirp). Learns
// the guest's MAC address from what it sends.
bool EthModelSlirpUdpFromGuest(ethModelSlirpUdpT *udp, const uint8_t *frame, uint32_t length);
// Adds the forwards' sockets to the poll set; after the poll, puts each
// datagram that arrived on the wire to the guest.
void EthModelSlirpUdpPollAdd(const ethModelSlirpUdpT *udp, std::vector<pollfd> *fds);
void EthModelSlirpUdpPollDone(ethModelSlirpUdpT *udp, const pollfd *fds, size_t count);

// The IP words of a packet record, the copy of a packet, and the ICMP
// error report of the forwarding path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ipgpktinfo.h"

// A new one-buffer packet with the same data at the same place, the lengths
// and the packet information copied; nullptr when the packet does not fit
// one buffer or is not a sound pool packet.
switchPktT *ipPktCopy(const switchPktT *packet);
// Copies how the packet arrived and what it carries (the link layers' words
// and the IP words); buffer links, data pointer and lengths stay.
void ipPktInfoCopy(const switchPktT *from, switchPktT *to);
// Frees the base packet (if any), then the packet.
void ipPktFreeWithBase(switchPktT *packet);

// The data bytes of every buffer of the packet.
uint32_t ipPktChainBytes(const switchPktT *packet);
// Copies `length` bytes from `offset` of the packet's data across its
// buffers to `to`; the number copied, less when the buffers end first.
uint32_t ipPktChainCopy(const switchPktT *packet, uint32_t offset, uint8_t *to, uint32_t length);
// The Internet checksum of `length` bytes from `offset` of the packet's
// data across its buffers (0 over data that hold their own checksum).
uint16_t ipPktChainChecksum(const switchPktT *packet, uint32_t offset, uint32_t length);

// Sends an ICMP error of that type and code about the packet (value: the
// parameter word: the gateway, the pointer or the next-hop MTU), unless the
// ICMP sender's rules or its rate limit keep it back; the packet stays the caller's. The last
// 32 requests are kept, newest last, for the callers' checks to read back.
void ipIcmpErrorSend(const switchPktT *packet, uint32_t value, uint32_t code, uint32_t type);
struct ipIcmpErrorRequestT {
    const switchPktT *packet;
    uint32_t value;
    uint32_t code;
    uint32_t type;
};
std::vector<ipIcmpErrorRequestT> ipIcmpErrorSendTake();
// As ipIcmpErrorSend, but about the base packet of a packet built from
// one, with the MTU of a fragmentation-needed error lowered by what the
// packet added.
void ipIcmpErrorSendBase(const switchPktT *packet, uint32_t value, uint32_t code, uint32_t type);

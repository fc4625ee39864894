// The IP words of a packet record, the copy of a packet, and the ICMP
// error report of the forwarding path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "utlpkt.h"

// The IP layer's words: they follow the packet record in its first buffer,
// past the words the switch and ETH layers keep there, and before any frame.
struct ipPktInfoT {
    uint32_t flags;       // IP_PKT_HAS_BASE
    uint32_t rxIfIndex;   // the IP interface the packet came in on; 4094 for the router's own
    uint32_t frameLength;
    uint32_t spare;
    switchPktT *base;     // the packet this one was built from, or null
};
inline constexpr uint32_t IP_PKT_HAS_BASE = 0x10000;
inline constexpr size_t IP_PKT_INFO_OFFSET = sizeof(switchPktT) + 128;
static_assert(IP_PKT_INFO_OFFSET + sizeof(ipPktInfoT) <= 290, "the IP words end before any frame data");
inline ipPktInfoT *ipPktInfo(switchPktT *packet)
{
    return reinterpret_cast<ipPktInfoT *>(reinterpret_cast<uint8_t *>(packet) + IP_PKT_INFO_OFFSET);
}
inline const ipPktInfoT *ipPktInfo(const switchPktT *packet)
{
    return reinterpret_cast<const ipPktInfoT *>(reinterpret_cast<const uint8_t *>(packet) + IP_PKT_INFO_OFFSET);
}

// A new one-buffer packet with the same data at the same place, the lengths
// and the packet information copied; nullptr when the packet does not fit
// one buffer or is not a sound pool packet.
switchPktT *ipPktCopy(const switchPktT *packet);
// Copies how the packet arrived and what it carries (the link layers' words
// and the IP words); buffer links, data pointer and lengths stay.
void ipPktInfoCopy(const switchPktT *from, switchPktT *to);
// Frees the base packet (if any), then the packet.
void ipPktFreeWithBase(switchPktT *packet);

// Sends an ICMP error of that type and code about the packet (value: the
// next-hop MTU for type 3 code 4). No ICMP sender exists yet: each request
// is kept, newest last, for its callers to read back.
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

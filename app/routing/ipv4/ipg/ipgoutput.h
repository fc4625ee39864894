// IPv4 header building, the Internet checksum and the output call that the
// transport protocols hand their datagrams to.
#pragma once

#include <cstdint>

#include "utlpkt.h"

inline constexpr uint32_t IP_PROTOCOL_TCP = 6;
inline constexpr uint32_t IP_TTL_DEFAULT = 64;

// Big-endian reads and writes of header fields.
inline uint16_t ipGet16(const uint8_t *p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
inline uint32_t ipGet32(const uint8_t *p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}
inline void ipPut16(uint8_t *p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
inline void ipPut32(uint8_t *p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// The one's-complement sum of the bytes folded to 16 bits, an odd last byte
// taken as the high byte of a word, added to `sum`.
uint32_t ipChecksumAdd(uint32_t sum, const uint8_t *data, uint32_t length);
// The Internet checksum of the bytes: the complement of their folded sum.
uint16_t ipChecksum(const uint8_t *data, uint32_t length);

// Writes a 20-byte IPv4 header at `header`: total length, protocol, the
// addresses (host order), TOS and TTL (0: the default), a fresh
// identification and the header checksum.
void ipHeaderBuild(uint8_t *header, uint32_t totalLength, uint32_t protocol, uint32_t source,
                   uint32_t destination, uint32_t tos, uint32_t ttl);

// Sends a datagram whose data pointer addresses its IPv4 header; the packet
// is consumed. Until the forwarding path exists the datagram goes to the
// output sink when one is set (the sink then owns it) and is otherwise
// counted and freed. Returns 1 when handed on, 0 when dropped.
using ipOutputSinkT = void (*)(switchPktT *packet);
uint32_t ipPacketOutput(switchPktT *packet, uint32_t destination);
void ipOutputSinkSet(ipOutputSinkT sink);
// Datagrams dropped for want of a path.
uint32_t ipOutputNoRoutesGet();

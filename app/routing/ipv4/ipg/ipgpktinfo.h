// The IP layer's fields of a packet record: they follow the link layer's
// fields behind the switch packet record, and the packet's data starts at a
// fixed offset after them, so every layer finds its fields at one place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "eth.h"
#include "utlpkt.h"

struct ipPktInfoT {
    uint32_t rxIpIndex;    // IP interface index the packet arrived on (0xffe: the local interface)
    uint32_t rxLogInt;     // logical interface number, or for IPv6 the address index
    uint32_t txIpIndex;    // output interface chosen by the sender, 0 when none
    uint32_t txLogInt;
    uint32_t priority;     // transmit priority
    uint32_t flags;        // IP_PKT_*
    uint32_t frameLength;  // length of a packet built from a base packet, when built
    uint32_t l2Class;      // link-layer class of the received frame (IP_L2_*)
    uint32_t addrClass;    // address class of the destination (IP_CLASS_*)
    uint32_t rxPort;       // switch port the frame arrived on, 0 on an Ethernet port
    switchPktT *base;      // the packet this one was built from, or null
};
inline constexpr uint32_t IP_PKT_HAS_BASE = 0x10000;
// The transmit priority of a forwarded datagram that no filter gave one.
inline constexpr uint32_t IP_PRIORITY_DEFAULT = 2;
inline constexpr uint32_t IP_PRIORITY_MAX = 7;

// Where the IP fields lie: right after the link layer's fields.
inline constexpr size_t IP_PKT_INFO_OFFSET = sizeof(switchPktT) + sizeof(ethPktInfoT);
// Where the packet's data area starts in its buffer: after the three records.
inline constexpr uint32_t IP_PKT_DATA_START = 224;
static_assert(IP_PKT_INFO_OFFSET + sizeof(ipPktInfoT) <= IP_PKT_DATA_START);
static_assert(IP_PKT_DATA_START <= ETH_PKT_DATA_OFFSET, "the IP fields end before any received frame");

inline ipPktInfoT *ipPktInfo(switchPktT *packet)
{
    return reinterpret_cast<ipPktInfoT *>(reinterpret_cast<uint8_t *>(packet) + IP_PKT_INFO_OFFSET);
}
inline const ipPktInfoT *ipPktInfo(const switchPktT *packet)
{
    return reinterpret_cast<const ipPktInfoT *>(reinterpret_cast<const uint8_t *>(packet) + IP_PKT_INFO_OFFSET);
}

// A new one-buffer packet whose data pointer lies `room` bytes into the data
// area, length 0, all fields cleared; nullptr when the pool has no buffer free.
inline switchPktT *ipPktNew(uint32_t room)
{
    if (monoAppBufferFreeCountGet() == 0)
        return nullptr;
    auto *packet = static_cast<switchPktT *>(monoAppPktBufferGet());
    std::memset(packet, 0, IP_PKT_DATA_START);
    packet->data = reinterpret_cast<uint8_t *>(packet) + IP_PKT_DATA_START + room;
    return packet;
}
// Bytes a packet's buffer holds from its data pointer to the buffer's end.
inline uint32_t ipPktRoomAfter(const switchPktT *packet)
{
    return static_cast<uint32_t>(reinterpret_cast<const uint8_t *>(packet) + MONO_APP_BUFFER_USER_SIZE -
                                 packet->data);
}
// 1 when the packet's buffer holds `length` bytes from its data pointer.
inline uint32_t ipPktRoomFor(const switchPktT *packet, uint32_t length)
{
    return ipPktRoomAfter(packet) >= length ? 1 : 0;
}

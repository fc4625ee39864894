// The IP layer's fields of a packet record: they follow the link layer's
// fields behind the switch packet record, and the packet's data starts at a
// fixed offset after them, so every layer finds its fields at one place.
#pragma once

#include <cstdint>
#include <cstring>

#include "eth.h"
#include "utlpkt.h"

struct ipPktInfoT {
    uint32_t rxIpIndex;   // IP interface index the packet arrived on (0xffe: the local interface)
    uint32_t rxLogInt;    // logical interface number, or for IPv6 the address index
    uint32_t txIpIndex;   // output interface chosen by the sender, 0 when none
    uint32_t txLogInt;
    uint32_t priority;    // transmit priority
    uint32_t flags;
};

// Where the packet's data area starts in its buffer: after the three records.
inline constexpr uint32_t IP_PKT_DATA_START = 192;
static_assert(sizeof(switchPktT) + sizeof(ethPktInfoT) + sizeof(ipPktInfoT) <= IP_PKT_DATA_START);

inline ipPktInfoT *ipPktInfo(switchPktT *packet)
{
    return reinterpret_cast<ipPktInfoT *>(ethPktInfo(packet) + 1);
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

// Segmentation of the super-frames a host's stack hands a packet socket
// unsegmented (its interface offers TSO/USO, as a veth does): each is cut
// into the frames a NIC would have put on the wire, so the port sees only
// wire-size frames with complete checksums. Every length is checked
// against the frame before it is used.
#include <cstring>
#include <endian.h>

#include "switchkit_attach_int.h"
#include "switchkit_seam.h"

namespace {

constexpr uint8_t protocolTcp_f = 6;
constexpr uint8_t protocolUdp_f = 17;
constexpr uint32_t tcpHeaderMin_f = 20;
constexpr uint32_t udpHeader_f = 8;
constexpr uint32_t ipv6Header_f = 40;
constexpr uint8_t tcpFin_f = 0x01;
constexpr uint8_t tcpPush_f = 0x08;
constexpr uint8_t tcpCwr_f = 0x80;

uint16_t get16_f(const uint8_t *bytes)
{
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

void put16_f(uint8_t *bytes, uint16_t value)
{
    bytes[0] = static_cast<uint8_t>(value >> 8);
    bytes[1] = static_cast<uint8_t>(value);
}

uint32_t get32_f(const uint8_t *bytes)
{
    return uint32_t{get16_f(bytes)} << 16 | get16_f(bytes + 2);
}

void put32_f(uint8_t *bytes, uint32_t value)
{
    put16_f(bytes, static_cast<uint16_t>(value >> 16));
    put16_f(bytes + 2, static_cast<uint16_t>(value));
}

// The transport header's length when the frame is what its metadata says
// (TCP over the right IP version, or UDP); 0 otherwise.
uint32_t headerCheck_f(const uint8_t *frame, const switchKitTransportT &transport, uint8_t gsoType)
{
    switch (gsoType) {
    case SWITCHKIT_GSO_TCPV4:
    case SWITCHKIT_GSO_TCPV6: {
        const uint8_t version = gsoType == SWITCHKIT_GSO_TCPV4 ? 4 : 6;
        if (transport.version != version || transport.protocol != protocolTcp_f ||
            transport.length < tcpHeaderMin_f)
            return 0;
        const uint32_t header = (frame[transport.at + 12] >> 4) * 4u;
        return header >= tcpHeaderMin_f && header <= transport.length ? header : 0;
    }
    case SWITCHKIT_GSO_UDP_L4:
        return transport.protocol == protocolUdp_f && transport.length >= udpHeader_f ? udpHeader_f : 0;
    default:
        return 0;
    }
}

// The headers of segment `index` (payload bytes long) after the original's
// were copied to its front: lengths, IPv4 identification and header
// checksum, TCP sequence number and flags. The TCP/UDP checksum is left.
void headersFix_f(uint8_t *segment, const switchKitTransportT &transport, uint32_t header, uint8_t protocol,
                  uint32_t index, uint32_t offset, uint32_t payload, bool last)
{
    uint8_t *ip = segment + transport.network;
    const uint32_t ipLength = transport.at - transport.network + header + payload;
    if (transport.version == 4) {
        const uint32_t ipHeader = transport.at - transport.network;
        put16_f(ip + 2, static_cast<uint16_t>(ipLength));
        put16_f(ip + 4, static_cast<uint16_t>(get16_f(ip + 4) + index));
        put16_f(ip + 10, 0);
        put16_f(ip + 10, SwitchKitAttachInternetChecksum(ip, ipHeader));
    } else {
        put16_f(ip + 4, static_cast<uint16_t>(ipLength - ipv6Header_f));
    }
    uint8_t *l4 = segment + transport.at;
    if (protocol == protocolUdp_f) {
        put16_f(l4 + 4, static_cast<uint16_t>(header + payload));
        return;
    }
    put32_f(l4 + 4, get32_f(l4 + 4) + offset);
    // FIN and PSH end the data, so only its last segment has them; CWR
    // answers once, on the first.
    uint8_t flags = l4[13];
    if (!last)
        flags &= static_cast<uint8_t>(~(tcpFin_f | tcpPush_f));
    if (index != 0)
        flags &= static_cast<uint8_t>(~tcpCwr_f);
    l4[13] = flags;
}

}  // namespace

bool SwitchKitAttachSegment(switchKitAttachmentT *attachment, const uint8_t *frame, uint32_t length,
                            const switchKitOffloadHeaderT &offload, uint8_t *scratch)
{
    const uint32_t gsoSize = le16toh(offload.gsoSize);
    switchKitTransportT transport{};
    if (gsoSize == 0 || !SwitchKitAttachTransportFind(frame, length, &transport))
        return false;
    const uint32_t header =
        headerCheck_f(frame, transport, static_cast<uint8_t>(offload.gsoType & ~SWITCHKIT_GSO_ECN));
    if (header == 0)
        return false;
    const uint32_t headers = transport.at + header;
    const uint32_t data = transport.length - header;
    if (headers + gsoSize > SWITCHKIT_ATTACH_FRAME_MAX)
        return false;
    // A segment size no host's stack uses (one byte, say) would cut one
    // read into tens of thousands of frames, more than the data path's
    // queues keep room for.
    if ((data + gsoSize - 1) / gsoSize > SWITCHKIT_WIRE_SEGMENTS_MAX)
        return false;
    const uint8_t protocol = transport.protocol;
    uint32_t index = 0;
    uint32_t offset = 0;
    do {
        const uint32_t payload = data - offset < gsoSize ? data - offset : gsoSize;
        const bool last = offset + payload == data;
        std::memcpy(scratch, frame, headers);
        std::memcpy(scratch + headers, frame + headers + offset, payload);
        headersFix_f(scratch, transport, header, protocol, index, offset, payload, last);
        const uint32_t segmentLength = headers + payload;
        if (!SwitchKitAttachChecksumComplete(scratch, segmentLength))
            return false;
        SwitchKitAttachFrameDeliver(attachment, scratch, segmentLength);
        offset += payload;
        ++index;
    } while (offset < data);
    attachment->segmented.fetch_add(1, std::memory_order_relaxed);
    return true;
}

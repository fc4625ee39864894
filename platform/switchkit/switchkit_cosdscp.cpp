// The DSCP of a frame's IP header, read and written: IPv4's type of
// service byte (its header checksum made again) or IPv6's traffic class,
// the ECN bits kept either way.
#include <cstring>

#include "switchkit_cos.h"

namespace {

constexpr uint16_t ETHERTYPE_IPV4 = 0x0800;
constexpr uint16_t ETHERTYPE_IPV6 = 0x86DD;
constexpr uint32_t TYPE_BYTES = 2;
constexpr uint32_t IPV4_MIN_HEADER = 20;
constexpr uint32_t IPV6_HEADER = 40;
constexpr uint32_t IPV4_CHECKSUM_AT = 10;
constexpr uint8_t ECN_BITS = 0x03;

uint32_t be16(const uint8_t *p)
{
    return uint32_t(p[0]) << 8 | p[1];
}

enum class ipKindT : uint8_t { NONE, V4, V6 };

// Which IP header the payload holds, with the IPv4 header's length.
ipKindT ipKindOf(const skFrameT &f, uint32_t *header)
{
    if (f.payloadLength < TYPE_BYTES) {
        return ipKindT::NONE;
    }
    const uint32_t type = be16(f.payload);
    const uint8_t *ip = f.payload + TYPE_BYTES;
    const uint32_t ipLength = f.payloadLength - TYPE_BYTES;
    if (type == ETHERTYPE_IPV4 && ipLength >= IPV4_MIN_HEADER && (ip[0] >> 4) == 4) {
        *header = uint32_t(ip[0] & 0x0F) * 4;
        return *header >= IPV4_MIN_HEADER && *header <= ipLength ? ipKindT::V4 : ipKindT::NONE;
    }
    if (type == ETHERTYPE_IPV6 && ipLength >= IPV6_HEADER && (ip[0] >> 4) == 6) {
        return ipKindT::V6;
    }
    return ipKindT::NONE;
}

// IPv6's traffic class spans the low nibble of byte 0 and the high nibble
// of byte 1.
uint8_t ipv6Class(const uint8_t *ip)
{
    return uint8_t((ip[0] & 0x0F) << 4 | ip[1] >> 4);
}

}  // namespace

bool skCosDscpRead(const skFrameT &f, uint8_t *dscp)
{
    uint32_t header = 0;
    const ipKindT kind = ipKindOf(f, &header);
    const uint8_t *ip = f.payload + TYPE_BYTES;
    if (kind == ipKindT::V4) {
        *dscp = ip[1] >> 2;
    } else if (kind == ipKindT::V6) {
        *dscp = ipv6Class(ip) >> 2;
    }
    return kind != ipKindT::NONE;
}

void skCosDscpWrite(skDeviceT &device, uint8_t dscp, skFrameT &f)
{
    uint32_t header = 0;
    const ipKindT kind = ipKindOf(f, &header);
    if (kind == ipKindT::NONE || f.payloadLength > device.remarked.size()) {
        return;
    }
    std::memmove(device.remarked.data(), f.payload, f.payloadLength);
    uint8_t *out = device.remarked.data() + TYPE_BYTES;
    if (kind == ipKindT::V4) {
        out[1] = uint8_t((dscp & 0x3F) << 2 | (out[1] & ECN_BITS));
        out[IPV4_CHECKSUM_AT] = 0;
        out[IPV4_CHECKSUM_AT + 1] = 0;
        const uint16_t checksum = skIpv4Checksum(out, header);
        out[IPV4_CHECKSUM_AT] = uint8_t(checksum >> 8);
        out[IPV4_CHECKSUM_AT + 1] = uint8_t(checksum);
    } else {
        const uint8_t trafficClass = uint8_t((dscp & 0x3F) << 2 | (ipv6Class(out) & ECN_BITS));
        out[0] = uint8_t((out[0] & 0xF0) | trafficClass >> 4);
        out[1] = uint8_t((trafficClass & 0x0F) << 4 | (out[1] & 0x0F));
    }
    f.payload = device.remarked.data();
    skPathScratchReset(*f.scratch);
}

// What a policy action does to a frame besides its packet command: the
// marks it sets (user priority for the tag it leaves with, traffic class
// for its queue to the CPU, DSCP rewritten in its IPv4 or IPv6 header)
// and the redirect to an outLif's port or trunk in the outLif's VLAN.
#include <cstring>

#include "switchkit_pcepathint.h"
#include "switchkit_vlan.h"

namespace {

constexpr uint16_t ETHERTYPE_IPV4 = 0x0800;
constexpr uint16_t ETHERTYPE_IPV6 = 0x86DD;
constexpr uint32_t TYPE_BYTES = 2;
constexpr uint32_t IPV4_MIN_HEADER = 20;
constexpr uint32_t IPV6_HEADER = 40;
constexpr uint32_t IPV4_CHECKSUM_AT = 10;
constexpr uint8_t ECN_BITS = 0x03;
// The outLif index: kind in bits 31-28, the VID in 27-16, then device
// 14-8 and port 7-0, or the trunk id.
constexpr uint32_t OUTLIF_KIND_PORT = 2;
constexpr uint32_t OUTLIF_KIND_TRUNK = 3;
constexpr uint32_t OUTLIF_TRUNK_MASK = 0x3F;

uint32_t be16(const uint8_t *p)
{
    return uint32_t(p[0]) << 8 | p[1];
}

// The frame's payload copied to the device's buffer with the DSCP set in
// its IP header (the IPv4 checksum made again); untouched when the frame
// holds no sound IP header.
void dscpMark(skDeviceT &device, uint8_t dscp, skFrameT &f)
{
    if (f.payloadLength < TYPE_BYTES || f.payloadLength > device.remarked.size()) {
        return;
    }
    uint32_t type = be16(f.payload);
    const uint8_t *ip = f.payload + TYPE_BYTES;
    uint32_t ipLength = f.payloadLength - TYPE_BYTES;
    uint32_t header = 0;
    if (type == ETHERTYPE_IPV4 && ipLength >= IPV4_MIN_HEADER && (ip[0] >> 4) == 4) {
        header = uint32_t(ip[0] & 0x0F) * 4;
        if (header < IPV4_MIN_HEADER || header > ipLength) {
            return;
        }
    } else if (!(type == ETHERTYPE_IPV6 && ipLength >= IPV6_HEADER && (ip[0] >> 4) == 6)) {
        return;
    }
    std::memcpy(device.remarked.data(), f.payload, f.payloadLength);
    uint8_t *out = device.remarked.data() + TYPE_BYTES;
    if (type == ETHERTYPE_IPV4) {
        out[1] = uint8_t((dscp & 0x3F) << 2 | (out[1] & ECN_BITS));
        out[IPV4_CHECKSUM_AT] = 0;
        out[IPV4_CHECKSUM_AT + 1] = 0;
        uint16_t checksum = skIpv4Checksum(out, header);
        out[IPV4_CHECKSUM_AT] = uint8_t(checksum >> 8);
        out[IPV4_CHECKSUM_AT + 1] = uint8_t(checksum);
    } else {
        // The traffic class spans the low nibble of byte 0 and the high
        // nibble of byte 1; the DSCP is its upper six bits.
        uint8_t trafficClass = uint8_t((out[0] & 0x0F) << 4 | out[1] >> 4);
        trafficClass = uint8_t((dscp & 0x3F) << 2 | (trafficClass & ECN_BITS));
        out[0] = uint8_t((out[0] & 0xF0) | trafficClass >> 4);
        out[1] = uint8_t((trafficClass & 0x0F) << 4 | (out[1] & 0x0F));
    }
    f.payload = device.remarked.data();
    skPathScratchReset(*f.scratch);
}

}  // namespace

void skPceFrameMark(skDeviceT &device, const skPceActionT &action, skFrameT &f)
{
    if (action.markUserPriority) {
        f.priority = action.userPriority & 7;
        skPathScratchReset(*f.scratch);
    }
    if (action.markTrafficClass) {
        f.classMarked = true;
        f.trafficClass = action.trafficClass & 7;
    }
    if (action.markDscp) {
        dscpMark(device, action.dscp, f);
    }
}

void skPceRedirectSend(skDeviceT &device, const skFrameT &f, uint32_t outLif)
{
    skFrameT out = f;
    out.vid = uint16_t((outLif >> 16) & 0xFFF);
    std::array<uint32_t, SK_VLAN_WORDS> vlan;
    skVlanRead(device, out.vid, &vlan);
    uint32_t kind = outLif >> 28;
    if (!(vlan[0] & SWITCHKIT_VLAN_VALID) || (kind != OUTLIF_KIND_PORT && kind != OUTLIF_KIND_TRUNK)) {
        device.counters.discarded.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    skPathScratchReset(*out.scratch);
    if (kind == OUTLIF_KIND_TRUNK) {
        skPathTrunkOut(device, out, vlan, uint8_t(outLif & OUTLIF_TRUNK_MASK));
    } else {
        skPathPortOut(device, out, vlan, uint8_t((outLif >> 8) & 0x7F), uint8_t(outLif));
    }
}

// The data path's ingress helpers beyond the port's VID: protocol and
// subnet classification of untagged frames, and storm-limit buckets.
#include <algorithm>

#include "switchkit_pathint.h"

namespace {

constexpr uint16_t ETHERTYPE_IPV4 = 0x0800;
constexpr uint16_t ETHERNET_TYPE_FIRST = 0x0600;  // smaller values are 802.3 lengths
constexpr uint8_t LLC_SNAP = 0xAA;
constexpr uint64_t MILLI = 1000;

uint16_t be16(const uint8_t *p)
{
    return uint16_t(p[0] << 8 | p[1]);
}

// The frame's protocol key as the entries hold it: its EtherType and
// encapsulation (Ethernet II, LLC with the SAP byte repeated as the
// entries store it, SNAP with the protocol id after the organisation code).
bool protocolKey(const skFrameT &f, uint16_t *etherType, uint32_t *encap)
{
    if (f.payloadLength < 2) {
        return false;
    }
    uint16_t type = be16(f.payload);
    if (type >= ETHERNET_TYPE_FIRST) {
        *etherType = type;
        *encap = SK_CLASS_ENCAP_ETHERNET;
        return true;
    }
    const uint8_t *llc = f.payload + 2;
    uint32_t llcLength = f.payloadLength - 2;
    if (llcLength >= 8 && llc[0] == LLC_SNAP && llc[1] == LLC_SNAP) {
        *etherType = be16(llc + 6);
        *encap = SK_CLASS_ENCAP_SNAP;
        return true;
    }
    if (llcLength >= 2) {
        *etherType = uint16_t(llc[0] << 8 | llc[1]);
        *encap = SK_CLASS_ENCAP_LLC;
        return true;
    }
    return false;
}

bool ipv4Source(const skFrameT &f, uint32_t *source)
{
    if (f.payloadLength < 2 + 20 || be16(f.payload) != ETHERTYPE_IPV4 || (f.payload[2] >> 4) != 4) {
        return false;
    }
    const uint8_t *a = f.payload + 2 + 12;
    *source = uint32_t(a[0]) << 24 | uint32_t(a[1]) << 16 | uint32_t(a[2]) << 8 | a[3];
    return true;
}

}  // namespace

uint16_t skClassVid(const skDeviceT &device, uint8_t port, const skFrameT &f)
{
    const skPortT &p = device.ports[port];
    // Subnets first, the longest prefix that binds this port.
    uint32_t source = 0;
    if (p.subnetClass.load(std::memory_order_relaxed) && ipv4Source(f, &source)) {
        int best = -1;
        uint16_t vid = 0;
        for (uint32_t i = 0; i < SWITCHKIT_CLASS_ENTRY_SLOTS; i++) {
            uint64_t e = device.classEntries[i].load(std::memory_order_acquire);
            if (skClassEntryKind(e) != SK_CLASS_SUBNET) {
                continue;
            }
            uint32_t length = skClassEntryLength(e);
            uint32_t mask = length == 0 ? 0 : ~0u << (32 - length);
            uint16_t bound = device.classVid[i][port].load(std::memory_order_relaxed);
            if (bound != 0 && (source & mask) == (skClassEntryValue(e) & mask) && int(length) > best) {
                best = int(length);
                vid = bound;
            }
        }
        if (vid != 0) {
            return vid;
        }
    }
    uint16_t etherType = 0;
    uint32_t encap = 0;
    if (p.protocolClass.load(std::memory_order_relaxed) && protocolKey(f, &etherType, &encap)) {
        for (uint32_t i = 0; i < SWITCHKIT_CLASS_ENTRY_SLOTS; i++) {
            uint64_t e = device.classEntries[i].load(std::memory_order_acquire);
            if (skClassEntryKind(e) == SK_CLASS_PROTOCOL && skClassEntryValue(e) == etherType &&
                (skClassEntryEncap(e) & encap) != 0) {
                uint16_t bound = device.classVid[i][port].load(std::memory_order_relaxed);
                if (bound != 0) {
                    return bound;
                }
            }
        }
    }
    return 0;
}

bool skBucketTake(skBucketT &bucket, uint32_t rate, uint64_t now, uint32_t holdMs)
{
    if (rate == 0) {
        return true;
    }
    uint64_t capacity = std::max<uint64_t>(uint64_t{rate} * holdMs, MILLI);
    if (!bucket.started) {
        bucket.started = true;
        bucket.milliTokens = capacity;
        bucket.filledAt = now;
    }
    if (now > bucket.filledAt) {
        bucket.milliTokens = std::min(capacity, bucket.milliTokens + (now - bucket.filledAt) * rate);
        bucket.filledAt = now;
    }
    if (bucket.milliTokens < MILLI) {
        return false;
    }
    bucket.milliTokens -= MILLI;
    return true;
}

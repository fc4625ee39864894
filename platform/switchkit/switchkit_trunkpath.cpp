// The data path's member selection of a trunk: a hash of the frame's
// fields the trunk's mode names, over the trunk's enabled members, so that
// a flow always leaves by the same member and flows spread evenly.
#include <cstring>

#include "switchkit_trunkint.h"

namespace {

constexpr uint16_t ETHERTYPE_IPV4 = 0x0800;
constexpr uint8_t IP_PROTOCOL_TCP = 6;
constexpr uint8_t IP_PROTOCOL_UDP = 17;
constexpr uint32_t IPV4_MIN_HEADER = 20;

struct hashT {
    uint32_t value = 2166136261u;
    void add(const uint8_t *bytes, uint32_t n)
    {
        for (uint32_t i = 0; i < n; i++) {
            value = (value ^ bytes[i]) * 16777619u;
        }
    }
    // FNV's low bits are weak: mix them before the modulo.
    uint32_t finish() const
    {
        uint32_t h = value;
        h ^= h >> 16;
        h *= 0x85EBCA6Bu;
        h ^= h >> 13;
        h *= 0xC2B2AE35u;
        h ^= h >> 16;
        return h;
    }
};

// The IPv4 header after the EtherType, when the frame holds a whole one.
const uint8_t *ipv4Header(const skFrameT &f, uint32_t *headerLength)
{
    if (f.payloadLength < 2 + IPV4_MIN_HEADER ||
        uint16_t(f.payload[0] << 8 | f.payload[1]) != ETHERTYPE_IPV4) {
        return nullptr;
    }
    const uint8_t *ip = f.payload + 2;
    uint32_t length = uint32_t(ip[0] & 0x0F) * 4;
    if ((ip[0] >> 4) != 4 || length < IPV4_MIN_HEADER || 2 + length > f.payloadLength) {
        return nullptr;
    }
    *headerLength = length;
    return ip;
}

void macsAdd(hashT &h, const skFrameT &f, bool source, bool destination)
{
    if (destination) {
        h.add(f.addresses, 6);
    }
    if (source) {
        h.add(f.addresses + 6, 6);
    }
}

}  // namespace

uint32_t skFrameHash(const skFrameT &f, uint32_t mode)
{
    hashT h;
    bool ipMode = mode >= SWITCHKIT_TRUNK_HASH_IPSRC;
    bool source = mode == SWITCHKIT_TRUNK_HASH_MACSRC || mode == SWITCHKIT_TRUNK_HASH_IPSRC ||
                  mode == SWITCHKIT_TRUNK_HASH_MACBOTH || mode == SWITCHKIT_TRUNK_HASH_IPBOTH;
    bool destination = mode == SWITCHKIT_TRUNK_HASH_MACDEST || mode == SWITCHKIT_TRUNK_HASH_IPDEST ||
                       mode == SWITCHKIT_TRUNK_HASH_MACBOTH || mode == SWITCHKIT_TRUNK_HASH_IPBOTH;
    uint32_t headerLength = 0;
    const uint8_t *ip = ipv4Header(f, &headerLength);
    if (ipMode && ip != nullptr) {
        if (source) {
            h.add(ip + 12, 4);
        }
        if (destination) {
            h.add(ip + 16, 4);
        }
    } else {
        macsAdd(h, f, source, destination);
    }
    // The layer-4 ports of an unfragmented TCP or UDP packet.
    bool fragment = ip != nullptr && ((ip[6] & 0x1F) != 0 || ip[7] != 0);
    if (ip != nullptr && !fragment && skGlobal().l4Hash.load(std::memory_order_relaxed) &&
        (ip[9] == IP_PROTOCOL_TCP || ip[9] == IP_PROTOCOL_UDP) &&
        2 + headerLength + 4 <= f.payloadLength) {
        h.add(ip + headerLength, 4);
    }
    return h.finish();
}

bool skTrunkSelect(uint8_t trunkId, const skFrameT &f, uint32_t *member)
{
    skTrunkViewT view{};
    if (!skTrunkRead(trunkId, &view) || view.enabledMask == 0) {
        return false;
    }
    uint32_t enabled = uint32_t(__builtin_popcount(view.enabledMask));
    uint32_t pick = skFrameHash(f, view.mode) % enabled;
    for (uint32_t i = 0; i < view.count; i++) {
        if (view.enabledMask >> i & 1) {
            if (pick == 0) {
                *member = view.members[i];
                return true;
            }
            pick--;
        }
    }
    return false;
}

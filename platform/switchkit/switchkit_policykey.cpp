// The policy key of a frame: where its layers start, its packet type, and
// the bytes of each field the rules match on, the user-defined fields read
// from their anchors. Every read is bounded by the frame.
#include <atomic>

#include "switchkit_log.h"
#include "switchkit_policy.h"
#include "switchkit_policyint.h"

namespace {

constexpr uint16_t TPID_8021Q = 0x8100;
constexpr uint16_t TYPE_IPV4 = 0x0800;
constexpr uint16_t TYPE_IPV6 = 0x86DD;
constexpr uint16_t TYPE_MIN = 0x0600;  // below: an 802.3 length
constexpr uint32_t TYPE_AT = 12;       // the first type (or TPID) of a frame
constexpr uint32_t TAG_BYTES = 4;
constexpr uint32_t MAX_TAGS = 2;
constexpr uint32_t LLC_BYTES = 3;
constexpr uint32_t SNAP_BYTES = 8;
constexpr uint32_t IPV4_MIN_HEADER = 20;
constexpr uint32_t TCP_MIN_HEADER = 20;
constexpr uint32_t UDP_HEADER = 8;
constexpr uint8_t PROTOCOL_TCP = 6;
constexpr uint8_t PROTOCOL_UDP = 17;

// A user-defined field: dropped low bits << 27 | dropped high bits << 24 |
// anchor << 16 | offset << 4 | length, bit 31 set.
constexpr uint32_t UDF_DEFINED = 1u << 31;
constexpr uint32_t UDF_DROP_MS_SHIFT = 24;
constexpr uint32_t UDF_DROP_LS_SHIFT = 27;
constexpr uint32_t UDF_DROP_MASK = 7;
std::array<std::atomic<uint32_t>, SWITCHKIT_POLICY_UDF_COUNT> udfs_f{};

uint32_t be16(const uint8_t *p)
{
    return uint32_t(p[0]) << 8 | p[1];
}

// Whether `count` bytes from `at` lie in the frame.
bool holds(uint32_t length, uint32_t at, uint32_t count)
{
    return at != SK_POLICY_NO_LAYER && at <= length && count <= length - at;
}

// Layer 3 of a frame and the type that says what it holds (0 for none).
void layer3Find(const uint8_t *frame, uint32_t length, uint16_t nestedTpid, uint32_t *l3, uint32_t *type)
{
    *l3 = SK_POLICY_NO_LAYER;
    *type = 0;
    uint32_t at = TYPE_AT;
    for (uint32_t tags = 0; tags < MAX_TAGS && holds(length, at, TAG_BYTES); tags++) {
        uint32_t tpid = be16(frame + at);
        if (tpid != TPID_8021Q && tpid != nestedTpid) {
            break;
        }
        at += TAG_BYTES;
    }
    if (!holds(length, at, 2)) {
        return;
    }
    uint32_t typeOrLength = be16(frame + at);
    at += 2;
    if (typeOrLength >= TYPE_MIN) {
        *type = typeOrLength;
        *l3 = at;
        return;
    }
    // 802.3: NetWare raw (the IPX header at once), SNAP or 802.2 LLC.
    if (holds(length, at, 2) && frame[at] == 0xFF && frame[at + 1] == 0xFF) {
        *l3 = at;
    } else if (holds(length, at, LLC_BYTES) && frame[at] == 0xAA && frame[at + 1] == 0xAA && frame[at + 2] == 0x03) {
        if (holds(length, at, SNAP_BYTES)) {
            *type = be16(frame + at + 6);
            *l3 = at + SNAP_BYTES;
        }
    } else if (holds(length, at, LLC_BYTES)) {
        *l3 = at + LLC_BYTES;
    }
}

}  // namespace

void skPolicyKeyParse(const uint8_t *frame, uint32_t length, uint16_t nestedTpid, skPolicyKeyT *key)
{
    *key = {};
    key->frame = frame;
    key->length = length;
    key->layer.fill(SK_POLICY_NO_LAYER);
    key->layer[SWITCHKIT_ANCHOR_L2] = 0;
    uint32_t type = 0;
    uint32_t l3 = SK_POLICY_NO_LAYER;
    layer3Find(frame, length, nestedTpid, &l3, &type);
    key->layer[SWITCHKIT_ANCHOR_L3] = l3;
    key->etherType = type;
    key->packetType = type == TYPE_IPV4   ? SWITCHKIT_POLICY_PACKET_IPV4
                      : type == TYPE_IPV6 ? SWITCHKIT_POLICY_PACKET_IPV6
                                          : SWITCHKIT_POLICY_PACKET_ETHERNET;
    if (key->packetType != SWITCHKIT_POLICY_PACKET_IPV4 || !holds(length, l3, IPV4_MIN_HEADER)) {
        return;
    }
    // Layer 4: after a sound IPv4 header, in the first fragment only (a
    // later one carries no layer-4 header).
    const uint8_t *ip = frame + l3;
    uint32_t header = uint32_t(ip[0] & 0x0F) * 4;
    bool laterFragment = (be16(ip + 6) & 0x1FFF) != 0;
    if ((ip[0] >> 4) != 4 || header < IPV4_MIN_HEADER || !holds(length, l3, header) || laterFragment) {
        return;
    }
    uint32_t l4 = l3 + header;
    key->layer[SWITCHKIT_ANCHOR_L4] = l4;
    if (ip[9] == PROTOCOL_UDP && holds(length, l4, UDP_HEADER)) {
        key->layer[SWITCHKIT_ANCHOR_L5] = l4 + UDP_HEADER;
    } else if (ip[9] == PROTOCOL_TCP && holds(length, l4, TCP_MIN_HEADER)) {
        uint32_t tcpHeader = uint32_t(frame[l4 + 12] >> 4) * 4;
        if (tcpHeader >= TCP_MIN_HEADER && holds(length, l4, tcpHeader)) {
            key->layer[SWITCHKIT_ANCHOR_L5] = l4 + tcpHeader;
        }
    }
}

bool skPolicyFieldRead(const skPolicyKeyT &key, uint32_t field, uint64_t *bytes, uint64_t *widthMask)
{
    constexpr uint64_t HIGH_WORD = 0xFFFFFFFF00000000ull;
    uint32_t at = 0;
    uint32_t width = 0;
    uint32_t dropMs = 0;
    uint32_t dropLs = 0;
    switch (field) {
    case SWITCHKIT_POLICY_FIELD_MAC_DA:
        width = 6;
        break;
    case SWITCHKIT_POLICY_FIELD_MAC_SA:
        at = 6;
        width = 6;
        break;
    case SWITCHKIT_POLICY_FIELD_ETHERTYPE:
        at = TYPE_AT;
        width = 2;
        break;
    case SWITCHKIT_POLICY_FIELD_VID:
    case SWITCHKIT_POLICY_FIELD_INLIF:
        *bytes = uint64_t(field == SWITCHKIT_POLICY_FIELD_VID ? key.vid : key.inLif) << 48;
        *widthMask = 0xFFFFull << 48;
        return true;
    case SWITCHKIT_POLICY_FIELD_ROUTED:
    case SWITCHKIT_POLICY_FIELD_DA_KNOWN:
        *bytes = uint64_t(field == SWITCHKIT_POLICY_FIELD_ROUTED ? key.routed : key.daKnown) << 32;
        *widthMask = HIGH_WORD;
        return true;
    case SWITCHKIT_POLICY_FIELD_DA_TYPE: {
        if (!holds(key.length, 0, 6)) {
            return false;
        }
        bool broadcast = true;
        for (uint32_t i = 0; i < 6; i++) {
            broadcast = broadcast && key.frame[i] == 0xFF;
        }
        uint32_t type = broadcast                ? SWITCHKIT_POLICY_DA_BROADCAST
                        : (key.frame[0] & 1) != 0 ? SWITCHKIT_POLICY_DA_MULTICAST
                                                  : SWITCHKIT_POLICY_DA_UNICAST;
        *bytes = uint64_t(type) << 32;
        *widthMask = HIGH_WORD;
        return true;
    }
    default: {
        if (field < SWITCHKIT_POLICY_UDF_FIRST || field > SWITCHKIT_POLICY_UDF_LAST) {
            return false;
        }
        uint32_t defined = udfs_f[field - SWITCHKIT_POLICY_UDF_FIRST].load(std::memory_order_relaxed);
        if (!(defined & UDF_DEFINED)) {
            return false;
        }
        uint32_t anchor = (defined >> 16) & 0xFF;
        uint32_t base = key.layer[anchor];
        if (base == SK_POLICY_NO_LAYER) {
            return false;
        }
        at = base + ((defined >> 4) & 0xFFF);
        width = defined & 0xF;
        dropMs = (defined >> UDF_DROP_MS_SHIFT) & UDF_DROP_MASK;
        dropLs = (defined >> UDF_DROP_LS_SHIFT) & UDF_DROP_MASK;
        break;
    }
    }
    if (!holds(key.length, at, width)) {
        return false;
    }
    uint64_t value = 0;
    for (uint32_t i = 0; i < width; i++) {
        value |= uint64_t(key.frame[at + i]) << (56 - 8 * i);
    }
    // The bits a field leaves out of its first and last byte read 0.
    const uint64_t highDropped = uint64_t((0xFF00u >> dropMs) & 0xFF) << 56;
    const uint64_t lowDropped = uint64_t((1u << dropLs) - 1) << (64 - 8 * width);
    *bytes = value & ~(highDropped | lowDropped);
    *widthMask = ~0ull << (64 - 8 * width);
    return true;
}

void skPolicyUdfDefine(uint32_t fieldId, uint32_t anchor, uint32_t offset, uint32_t length, uint32_t dropMsBits,
                       uint32_t dropLsBits)
{
    udfs_f[fieldId - SWITCHKIT_POLICY_UDF_FIRST].store(UDF_DEFINED | (dropLsBits & UDF_DROP_MASK) << UDF_DROP_LS_SHIFT |
                                                       (dropMsBits & UDF_DROP_MASK) << UDF_DROP_MS_SHIFT |
                                                       anchor << 16 | offset << 4 | length);
}

bool skPolicyUdfGet(uint32_t fieldId, skPolicyUdfT *udf)
{
    if (fieldId < SWITCHKIT_POLICY_UDF_FIRST || fieldId > SWITCHKIT_POLICY_UDF_LAST)
        return false;
    const uint32_t defined = udfs_f[fieldId - SWITCHKIT_POLICY_UDF_FIRST].load(std::memory_order_relaxed);
    if (!(defined & UDF_DEFINED))
        return false;
    *udf = {(defined >> 16) & 0xFF, (defined >> 4) & 0xFFF, defined & 0xF};
    return true;
}

void skPolicyUdfClear()
{
    for (std::atomic<uint32_t> &udf : udfs_f) {
        udf.store(0);
    }
}

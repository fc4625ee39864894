// The key a frame is matched on by the policy engine: its PCE sub-type and
// profile row, and its fields as PCEs compare them (a field's bytes from
// its first, the pipeline's flags in one byte), each read once and only
// when a PCE compares it.
#include <cstring>

#include "switchkit_pcepathint.h"
#include "switchkit_policy.h"
#include "switchkit_routeint.h"

namespace {

constexpr uint16_t TYPE_MPLS_UNICAST = 0x8847;
constexpr uint16_t TYPE_MPLS_MULTICAST = 0x8848;
constexpr uint16_t TPID_8021Q = 0x8100;
constexpr uint32_t TYPE_AT = 12;  // the first type (or TPID) of a frame
constexpr uint32_t TYPE_BYTES = 2;
constexpr uint32_t TAG_BYTES = 4;
constexpr uint32_t MAX_TAGS = 2;
constexpr uint32_t IPV4_MIN_HEADER = 20;
constexpr uint8_t PROTOCOL_TCP = 6;
constexpr uint8_t PROTOCOL_UDP = 17;
constexpr uint32_t MPLS_PROFILE_TYPE = 2;
constexpr uint32_t BYTE_SHIFT = 56;  // where a field's first byte lies
constexpr uint32_t WORD_SHIFT = 48;  // where a two-byte field lies
// The device flag of a logical interface (bit 15), 0 on every device of
// the model (SwitchKitPclDeviceFlag).
constexpr uint32_t DEVICE_FLAG = 0;

uint32_t be16(const uint8_t *p)
{
    return uint32_t(p[0]) << 8 | p[1];
}

bool bitTest(const std::array<uint64_t, 4> &bits, uint32_t id)
{
    return (bits[id / 64] >> (id % 64)) & 1;
}

void bitSet(std::array<uint64_t, 4> &bits, uint32_t id)
{
    bits[id / 64] |= uint64_t{1} << (id % 64);
}

// Whether the frame is MPLS: its Ethernet II type after at most two tags
// (802.1Q or the nested-VLAN type) is one of MPLS's.
bool mplsFrame(const uint8_t *frame, uint32_t length, uint16_t nestedTpid)
{
    uint32_t at = TYPE_AT;
    for (uint32_t tags = 0; tags < MAX_TAGS && at + TAG_BYTES <= length; tags++) {
        uint32_t tpid = be16(frame + at);
        if (tpid != TPID_8021Q && tpid != nestedTpid) {
            break;
        }
        at += TAG_BYTES;
    }
    if (at + TYPE_BYTES > length) {
        return false;
    }
    uint32_t type = be16(frame + at);
    return type == TYPE_MPLS_UNICAST || type == TYPE_MPLS_MULTICAST;
}

void typesFind(uint16_t nestedTpid, skPceKeyT *key)
{
    const skPolicyKeyT &frame = key->frame;
    switch (frame.packetType) {
    case SWITCHKIT_POLICY_PACKET_IPV4: {
        key->profileType = KIT_PCL_PROFILE_IPV4;
        uint32_t l3 = frame.layer[SWITCHKIT_ANCHOR_L3];
        key->subType = KIT_PCE_SUB_IPV4_OTHER;
        if (l3 == SK_POLICY_NO_LAYER || l3 > frame.length || frame.length - l3 < IPV4_MIN_HEADER) {
            return;
        }
        const uint8_t *ip = frame.frame + l3;
        if ((be16(ip + 6) & 0x1FFF) != 0) {
            key->subType = KIT_PCE_SUB_IPV4_FRAGMENT;
        } else if (ip[9] == PROTOCOL_TCP) {
            key->subType = KIT_PCE_SUB_IPV4_TCP;
        } else if (ip[9] == PROTOCOL_UDP) {
            key->subType = KIT_PCE_SUB_IPV4_UDP;
        }
        return;
    }
    case SWITCHKIT_POLICY_PACKET_IPV6:
        key->profileType = KIT_PCL_PROFILE_IPV6;
        key->subType = KIT_PCE_SUB_IPV6;
        return;
    default: {
        bool mpls = mplsFrame(frame.frame, frame.length, nestedTpid);
        key->profileType = mpls ? MPLS_PROFILE_TYPE : KIT_PCL_PROFILE_OTHER;
        key->subType = mpls ? KIT_PCE_SUB_MPLS : KIT_PCE_SUB_OTHER;
        return;
    }
    }
}

// Routed when the destination is a router MAC and the frame IPv4 from a
// routing port (as forwarding routes it); known when the forwarding
// database holds the destination in the frame's VLAN.
void internalFind(skPceKeyT &key, bool *routed, bool *known)
{
    *routed = false;
    *known = false;
    if (key.device == nullptr || key.pipeline == nullptr) {
        return;
    }
    const skFrameT &f = *key.pipeline;
    skMacT destination;
    std::memcpy(destination.data(), f.addresses, destination.size());
    skFdbSlotT slot{};
    *known = skFdbFind(destination, f.vid, &slot);
    bool ipv4 = key.frame.packetType == SWITCHKIT_POLICY_PACKET_IPV4;
    *routed = *known && slot.entry.daRoute && !(destination[0] & 1) && ipv4 &&
              skPortRouting(key.device->number, f.sourcePort);
}

// A field read from the frame or the pipeline; false when not held.
bool fieldRead(skPceKeyT &key, uint32_t id, uint64_t *value)
{
    const skPolicyKeyT &frame = key.frame;
    switch (id) {
    case SWITCHKIT_POLICY_FIELD_ROUTED:
    case SWITCHKIT_POLICY_FIELD_DA_KNOWN: {
        bool routed = false;
        bool known = false;
        internalFind(key, &routed, &known);
        bool on = id == SWITCHKIT_POLICY_FIELD_ROUTED ? routed : known;
        *value = uint64_t(on ? 1 : 0) << BYTE_SHIFT;
        return true;
    }
    case SWITCHKIT_POLICY_FIELD_DA_TYPE: {
        uint64_t type = 0;
        uint64_t width = 0;
        if (!skPolicyFieldRead(frame, SWITCHKIT_POLICY_FIELD_DA_TYPE, &type, &width)) {
            return false;
        }
        *value = (type >> 32) << BYTE_SHIFT;
        return true;
    }
    case SWITCHKIT_POLICY_FIELD_VID:
        *value = uint64_t(frame.vid) << WORD_SHIFT;
        return true;
    case SWITCHKIT_POLICY_FIELD_INLIF:
        *value = uint64_t(key.logicalIf) << WORD_SHIFT;
        return true;
    default: {
        uint64_t bytes = 0;
        uint64_t width = 0;
        if (!skPolicyFieldRead(frame, id, &bytes, &width)) {
            return false;
        }
        *value = bytes & width;
        return true;
    }
    }
}

void keyStart(const uint8_t *frame, uint32_t length, uint16_t nestedTpid, skPceKeyT *key)
{
    skPolicyKeyParse(frame, length, nestedTpid, &key->frame);
    key->read = {};
    key->held = {};
    key->device = nullptr;
    key->pipeline = nullptr;
    typesFind(nestedTpid, key);
}

}  // namespace

void skPceKeyMake(const skDeviceT &device, const uint8_t *frame, uint32_t length, const skFrameT &f,
                  skPceKeyT *key)
{
    uint16_t nestedTpid = skGlobal().nestedVlans.load(std::memory_order_relaxed)
                              ? device.nestedTpid.load(std::memory_order_relaxed)
                              : TPID_8021Q;
    keyStart(frame, length, nestedTpid, key);
    key->device = &device;
    key->pipeline = &f;
    key->frame.vid = f.vid;
    key->logicalIf = SwitchKitPclLogicalIf(DEVICE_FLAG, device.number, f.sourcePort);
}

void skPceKeyMakeBare(const uint8_t *frame, uint32_t length, uint16_t logicalIf, uint16_t vid, skPceKeyT *key)
{
    keyStart(frame, length, TPID_8021Q, key);
    key->frame.vid = vid;
    key->logicalIf = logicalIf;
}

bool skPceKeyField(skPceKeyT &key, uint32_t fieldId, uint64_t *value)
{
    if (fieldId >= KIT_PCL_FIELD_IDS) {
        return false;
    }
    if (!bitTest(key.read, fieldId)) {
        bitSet(key.read, fieldId);
        uint64_t read = 0;
        if (fieldRead(key, fieldId, &read)) {
            bitSet(key.held, fieldId);
            key.value[fieldId] = read;
        }
    }
    if (!bitTest(key.held, fieldId)) {
        return false;
    }
    *value = key.value[fieldId];
    return true;
}

uint64_t skPceFieldCompareBits(const pceFilterFieldT &field)
{
    uint64_t bits = 0;
    for (uint32_t i = 0; i < SK_PCE_FIELD_BYTES; i++) {
        bits |= uint64_t(uint8_t(~field.mask[i])) << (BYTE_SHIFT - 8 * i);
    }
    return bits;
}

uint64_t skPceFieldValueBits(const pceFilterFieldT &field)
{
    uint64_t bits = 0;
    for (uint32_t i = 0; i < SK_PCE_FIELD_BYTES; i++) {
        bits |= uint64_t(field.value[i]) << (BYTE_SHIFT - 8 * i);
    }
    return bits & skPceFieldCompareBits(field);
}

uint32_t skPceEntrySubTypes(const skPceEntryT &entry)
{
    constexpr uint32_t IPV4_ALL = KIT_PCE_SUB_IPV4_TCP | KIT_PCE_SUB_IPV4_UDP | KIT_PCE_SUB_IPV4_OTHER |
                                  KIT_PCE_SUB_IPV4_FRAGMENT;
    constexpr uint32_t ALL = IPV4_ALL | KIT_PCE_SUB_MPLS | KIT_PCE_SUB_IPV6 | KIT_PCE_SUB_OTHER;
    switch (entry.pktType) {
    case KIT_PCE_PKT_IPV4:
        return IPV4_ALL;
    case KIT_PCE_PKT_IPV6:
        return KIT_PCE_SUB_IPV6;
    case KIT_PCE_PKT_DEFAULT:
        return ALL;
    case KIT_PCE_PKT_MULTI:
        return entry.pktTypeSet & ALL;
    default:
        return 0;
    }
}

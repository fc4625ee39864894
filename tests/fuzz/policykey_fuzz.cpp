// Raw frames through the switch-chip model's policy key. The input's first
// byte chooses whether 0x9100 is a tag type besides 802.1Q (bit 0); the
// rest is one frame. The key is found on a copy of exactly the frame's
// length, so a read past it is caught, and must be sound: layers in order
// inside the frame, layer 4 only behind IPv4. Every field is read: a field
// read holds the frame's own bytes at its anchor, and a field the frame
// does not hold reads as absent.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "switchkit_policy.h"
#include "switchkit_policyint.h"

namespace {

constexpr size_t FRAME_MAX = 1518;

void Check(bool sound)
{
    if (!sound)
        std::abort();
}

uint32_t UdfAnchor(uint32_t field)
{
    return (field - SWITCHKIT_POLICY_UDF_FIRST) % SWITCHKIT_ANCHORS;
}

uint32_t UdfOffset(uint32_t field)
{
    return (field - SWITCHKIT_POLICY_UDF_FIRST) / SWITCHKIT_ANCHORS;
}

uint32_t UdfLength(uint32_t field)
{
    return 1 + UdfOffset(field) % SWITCHKIT_POLICY_UDF_BYTES;
}

// Every user-defined field: each anchor at offsets 0 to 41, lengths 1-4.
void FieldsDefine()
{
    for (uint32_t field = SWITCHKIT_POLICY_UDF_FIRST; field <= SWITCHKIT_POLICY_UDF_LAST; field++)
        skPolicyUdfDefine(field, UdfAnchor(field), UdfOffset(field), UdfLength(field), 0, 0);
}

// The key's layers lie in order inside the frame; layer 4 and 5 only
// behind IPv4.
void LayersCheck(const skPolicyKeyT &key)
{
    const auto &l = key.layer;
    Check(l[SWITCHKIT_ANCHOR_L2] == 0);
    Check(key.packetType <= SWITCHKIT_POLICY_PACKET_ETHERNET);
    uint32_t before = 0;
    for (uint32_t anchor = SWITCHKIT_ANCHOR_L3; anchor < SWITCHKIT_ANCHORS; anchor++) {
        if (l[anchor] == SK_POLICY_NO_LAYER) {
            for (uint32_t later = anchor; later < SWITCHKIT_ANCHORS; later++)
                Check(l[later] == SK_POLICY_NO_LAYER);
            break;
        }
        Check(l[anchor] <= key.length && l[anchor] > before);
        before = l[anchor];
    }
    if (l[SWITCHKIT_ANCHOR_L3] != SK_POLICY_NO_LAYER)
        Check(l[SWITCHKIT_ANCHOR_L3] >= 14);
    if (l[SWITCHKIT_ANCHOR_L4] != SK_POLICY_NO_LAYER)
        Check(key.packetType == SWITCHKIT_POLICY_PACKET_IPV4 && l[SWITCHKIT_ANCHOR_L4] >= l[SWITCHKIT_ANCHOR_L3] + 20);
}

// Where a frame field lies; false for a field that is not frame bytes.
bool FramePlace(const skPolicyKeyT &key, uint32_t field, uint32_t *base, uint32_t *length)
{
    if (field <= SWITCHKIT_POLICY_FIELD_ETHERTYPE) {
        *base = field == SWITCHKIT_POLICY_FIELD_ETHERTYPE ? 12 : 6 * field;
        *length = field == SWITCHKIT_POLICY_FIELD_ETHERTYPE ? 2 : 6;
        return true;
    }
    if (field < SWITCHKIT_POLICY_UDF_FIRST || field > SWITCHKIT_POLICY_UDF_LAST)
        return false;
    uint32_t layer = key.layer[UdfAnchor(field)];
    *base = layer == SK_POLICY_NO_LAYER ? SK_POLICY_NO_LAYER : layer + UdfOffset(field);
    *length = UdfLength(field);
    return true;
}

// Every field id: frame fields hold the frame's bytes where the frame has
// them and are absent where it does not; internal fields are always held.
void FieldsCheck(const skPolicyKeyT &key)
{
    for (uint32_t field = 0; field <= 0xFF; field++) {
        uint64_t bytes = 0;
        uint64_t width = 0;
        bool held = skPolicyFieldRead(key, field, &bytes, &width);
        uint32_t base = 0;
        uint32_t length = 0;
        if (!FramePlace(key, field, &base, &length)) {
            bool internal = field >= SWITCHKIT_POLICY_FIELD_ROUTED && field <= SWITCHKIT_POLICY_FIELD_INLIF;
            Check(held == (internal && (field != SWITCHKIT_POLICY_FIELD_DA_TYPE || key.length >= 6)));
            continue;
        }
        bool inside = base != SK_POLICY_NO_LAYER && base <= key.length && length <= key.length - base;
        Check(held == inside);
        if (!held)
            continue;
        uint64_t expected = 0;
        for (uint32_t i = 0; i < length; i++)
            expected |= uint64_t(key.frame[base + i]) << (56 - 8 * i);
        Check(bytes == expected && width == ~0ull << (64 - 8 * length));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool created = (FieldsDefine(), true);
    (void)created;
    if (size < 1)
        return 0;
    const size_t length = std::min(size - 1, FRAME_MAX);
    std::unique_ptr<uint8_t[]> exact(new uint8_t[length == 0 ? 1 : length]);
    std::memcpy(exact.get(), data + 1, length);
    skPolicyKeyT key;
    skPolicyKeyParse(exact.get(), uint32_t(length), (data[0] & 1) != 0 ? 0x9100 : 0x8100, &key);
    Check(key.frame == exact.get() && key.length == length);
    LayersCheck(key);
    FieldsCheck(key);
    return 0;
}

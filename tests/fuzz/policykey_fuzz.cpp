// Raw frames through the switch-chip model's policy key and rules. The
// input's first byte chooses whether 0x9100 is a tag type besides 802.1Q
// (bit 0) and which offset the data path's probes read (bits 1-7); the
// rest is one frame. The key is found on a copy of exactly the frame's
// length, so a read past it is caught, and must be sound: layers in order
// inside the frame, layer 4 only behind IPv4. Every field is read: a field
// read holds the frame's own bytes at its anchor, and a field the frame
// does not hold reads as absent. Then the frame goes in on a port of a
// one-device board under a rule set with a rule on each anchor: a rule
// matches exactly when the key holds its field with the rule's bytes, and
// only a rule of the frame's packet type (or of any type) matches.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "switchkit_fdb.h"
#include "switchkit_init.h"
#include "switchkit_path.h"
#include "switchkit_policy.h"
#include "switchkit_policyint.h"
#include "switchkit_test.h"
#include "switchkit_vlan.h"

namespace {

constexpr uint8_t PORTS = 4;
constexpr uint8_t IN_PORT = 1;
constexpr size_t FRAME_MAX = 1518;
constexpr uint32_t UDF_OFFSETS = 41;  // field i: anchor i % 4, offset i / 4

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
        Check(pclUserDefinedFieldSet(field, UdfAnchor(field), UdfOffset(field), UdfLength(field)) == GT_OK);
}

void BoardCreate()
{
    SwitchKitPathReset();
    SwitchKitTestDeviceSideInstall();
    Check(SwitchKitPathDeviceCreate(0, PORTS) == GT_OK);
    SwitchKitTestPortsCapture(0);
    SwitchKitPathKitInitialisedSet(true);
    Check(gstpSetMode(1, 256) == GT_OK);
    for (uint8_t p = 0; p < PORTS; p++) {
        Check(gvlnSetPvid(p, 1) == GT_OK);
        Check(gvlnSetPortIngressFiltering(p, 0) == GT_OK);
        Check(gstpSetPortState(p, 0, GT_STP_FORWARDING) == GT_OK);
    }
    FieldsDefine();
}

// Makes the VLAN of a frame's 802.1Q tag (or VLAN 1) exist, once; a VID
// the kit refuses stays without (its frames never reach the rules).
void VlanMake(const std::vector<uint8_t> &frame)
{
    static std::vector<bool> made(4096, false);
    uint16_t vid = 1;
    if (frame.size() >= 16 && frame[12] == 0x81 && frame[13] == 0x00)
        vid = uint16_t((frame[14] & 0x0F) << 8 | frame[15]);
    if (vid == 0)
        vid = 1;
    if (made[vid])
        return;
    std::array<uint8_t, 16> codes{};
    for (uint8_t p = 0; p < PORTS; p++)
        codes[p / 4] |= SWITCHKIT_PORT_CODE_UNTAGGED << (2 * (p % 4));
    gvlnKitFlagsT flags{0, 1, 1, 1};
    made[vid] = true;
    if (gvlnSetVlanPorts(vid, nullptr, 0, nullptr, 0) == GT_OK)
        coreVlanEntryWrite(vid, 0, codes.data(), &flags, 0);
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

bool Dropped(const std::vector<uint8_t> &frame)
{
    switchKitPathCountersT before{};
    switchKitPathCountersT after{};
    Check(SwitchKitPathCountersGet(0, &before) == GT_OK);
    Check(SwitchKitPortFrameIn(0, IN_PORT, frame.data(), uint32_t(frame.size())) == GT_OK);
    SwitchKitTestStep();
    SwitchKitTestFramesTake();
    SwitchKitTestCpuFramesTake();
    Check(SwitchKitPathCountersGet(0, &after) == GT_OK);
    return after.policyDropped != before.policyDropped;
}

using matchesT = std::array<kitPclMatchT, SWITCHKIT_POLICY_MATCHES>;

bool DroppedBy(const std::vector<uint8_t> &frame, uint32_t packetType, const matchesT &matches)
{
    const kitPclActionT drop{SWITCHKIT_POLICY_DROP, 0, 0, 0, 0, 0, 0, 0, 0};
    Check(pclRuleWrite(0, 0, packetType, matches, drop) == GT_OK);
    return Dropped(frame);
}

// The frame in on a port under rules on each anchor's probe field.
void PathCheck(const std::vector<uint8_t> &frame, uint8_t probe)
{
    if (frame.empty())
        return;
    VlanMake(frame);
    if (!DroppedBy(frame, SWITCHKIT_POLICY_PACKET_ANY, matchesT{}))
        return;  // the pipeline drops it before the policy rules
    skPolicyKeyT key;
    skPolicyKeyParse(frame.data(), uint32_t(frame.size()), 0x8100, &key);
    for (uint32_t type = 0; type < SWITCHKIT_POLICY_PACKET_ANY; type++)
        Check(DroppedBy(frame, type, matchesT{}) == (type == key.packetType));
    for (uint32_t anchor = 0; anchor < SWITCHKIT_ANCHORS; anchor++) {
        uint32_t field = SWITCHKIT_POLICY_UDF_FIRST + anchor + SWITCHKIT_ANCHORS * (probe % UDF_OFFSETS);
        uint64_t bytes = 0;
        uint64_t width = 0;
        bool held = skPolicyFieldRead(key, field, &bytes, &width);
        matchesT rule{};
        rule[0] = {1, field, {}, {}};
        Check(DroppedBy(frame, SWITCHKIT_POLICY_PACKET_ANY, rule) == held);
        if (!held)
            continue;
        for (uint32_t i = 0; i < 8; i++) {
            rule[0].value[i] = uint8_t(bytes >> (56 - 8 * i));
            rule[0].mask[i] = 0xFF;
        }
        Check(DroppedBy(frame, SWITCHKIT_POLICY_PACKET_ANY, rule));
        rule[0].value[UdfLength(field) - 1] ^= 0x01;
        Check(!DroppedBy(frame, SWITCHKIT_POLICY_PACKET_ANY, rule));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool created = (BoardCreate(), true);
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
    PathCheck(std::vector<uint8_t>(data + 1, data + 1 + length), uint8_t(data[0] >> 1));
    return 0;
}

// Inside the switch-chip model: the policy key of a frame (where its
// layers start, its packet type and its fields) and the user-defined
// fields it reads.
#pragma once

#include <array>
#include <cstdint>

#include "switchkit_pathint.h"

// A frame as the policy rules read it: the frame as received, where each
// anchor lies in it (SK_POLICY_NO_LAYER when the frame does not hold that
// layer), its packet type and what the pipeline gave it.
constexpr uint32_t SK_POLICY_NO_LAYER = 0xFFFFFFFF;
struct skPolicyKeyT {
    const uint8_t *frame;
    uint32_t length;
    std::array<uint32_t, 4> layer;  // by SWITCHKIT_ANCHOR_*
    uint32_t packetType;            // SWITCHKIT_POLICY_PACKET_*
    uint32_t etherType;             // the type that says what layer 3 holds, 0 for none
    uint16_t vid;
    uint16_t inLif;
    uint32_t routed;   // SWITCHKIT_POLICY_FIELD_ROUTED's number
    uint32_t daKnown;  // SWITCHKIT_POLICY_FIELD_DA_KNOWN's number
};

// Finds the layers and the packet type of a frame of `length` bytes;
// `nestedTpid` is a second tag type besides 802.1Q (0x8100 for none). The
// fields the pipeline gives are left 0. Reads nothing past the frame.
void skPolicyKeyParse(const uint8_t *frame, uint32_t length, uint16_t nestedTpid, skPolicyKeyT *key);
// A field of the key's frame, left-aligned in 64 bits (an internal field
// of no width in the high 32), with `widthMask` covering its bytes; false
// when the frame does not hold it or the field is not defined.
bool skPolicyFieldRead(const skPolicyKeyT &key, uint32_t field, uint64_t *bytes, uint64_t *widthMask);
// Forgets every user-defined field.
void skPolicyUdfClear();
// Defines a user-defined field (SWITCHKIT_POLICY_UDF_FIRST..LAST, anchor,
// offset and length checked by the caller) for every device; the dropped
// high bits of its first byte and low bits of its last read 0.
void skPolicyUdfDefine(uint32_t fieldId, uint32_t anchor, uint32_t offset, uint32_t length, uint32_t dropMsBits,
                       uint32_t dropLsBits);
// A user-defined field's anchor, offset and length; false when not defined.
struct skPolicyUdfT {
    uint32_t anchor;
    uint32_t offset;
    uint32_t length;
};
bool skPolicyUdfGet(uint32_t fieldId, skPolicyUdfT *udf);

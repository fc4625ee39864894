// Policy rules in the data path: a device's rules by index, each up to 16
// matches on a frame's fields and an action; the first valid rule (lowest
// index) that matches a frame decides. Fields: 4 the destination MAC, 7
// the VID (12 bits), and the user-defined fields, each bytes at an offset
// from an anchor of the frame.
#pragma once

#include <array>
#include <cstdint>

#include "switchkit_status.h"

constexpr uint32_t SWITCHKIT_POLICY_RULES = 1024;
constexpr uint32_t SWITCHKIT_POLICY_MATCHES = 16;
constexpr uint32_t SWITCHKIT_POLICY_FIELD_DA = 4;
constexpr uint32_t SWITCHKIT_POLICY_FIELD_VID = 7;
// User-defined fields take ids from here up (34 and 37 are the chip
// layer's); at most 4 bytes each.
constexpr uint32_t SWITCHKIT_POLICY_UDF_FIRST = 32;
constexpr uint32_t SWITCHKIT_POLICY_UDF_COUNT = 16;
constexpr uint32_t SWITCHKIT_POLICY_UDF_BYTES = 4;
// Anchors of a user-defined field: the frame's first byte, the layer-3
// header, the layer-4 header (after an IPv4 header's options), the header
// after the fixed IPv6 header.
constexpr uint32_t SWITCHKIT_ANCHOR_FRAME = 0;
constexpr uint32_t SWITCHKIT_ANCHOR_L3 = 1;
constexpr uint32_t SWITCHKIT_ANCHOR_L4 = 2;
constexpr uint32_t SWITCHKIT_ANCHOR_IPV6_NEXT = 3;

// Packet commands.
constexpr uint32_t SWITCHKIT_POLICY_DROP = 0;
constexpr uint32_t SWITCHKIT_POLICY_TRAP = 1;
constexpr uint32_t SWITCHKIT_POLICY_FORWARD = 2;

// One match: the field's bytes (the VID as two bytes, high first) under
// the mask's bytes equal the value's.
struct kitPclMatchT {
    uint32_t inUse;
    uint32_t field;
    std::array<uint8_t, 8> value;
    std::array<uint8_t, 8> mask;
};

struct kitPclActionT {
    uint32_t mainCmd;              // SWITCHKIT_POLICY_*
    uint32_t copyToAnalyzerPort;   // a copy as received to the analyser port
    uint32_t copyToCpu;            // a copy to the CPU as well
    uint32_t markCmd;              // non-zero: the frame takes tc and up
    uint8_t dp;
    uint8_t tc;
    uint8_t up;
    uint8_t spare;
    uint32_t outLif;
};

// Writes the rule at an index of a device; GT_BAD_PARAM for an index, a
// device, a command or a field in use that the model does not know.
GT_STATUS pclRuleWrite(uint8_t device, uint32_t index, const std::array<kitPclMatchT, SWITCHKIT_POLICY_MATCHES> &matches,
                       const kitPclActionT &action);
// The rule at the index no longer matches; GT_NOT_FOUND when it was not valid.
GT_STATUS pclRuleInvalidate(uint8_t device, uint32_t index);
// Defines a user-defined field for every device: its anchor, its offset
// from it and its length (1-4 bytes).
GT_STATUS pclUserDefinedFieldSet(uint32_t fieldId, uint32_t anchor, uint32_t offset, uint32_t length);

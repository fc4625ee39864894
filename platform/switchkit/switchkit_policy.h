// Policy rules in the data path: a device's rules by index, each a packet
// type and up to 16 matches on a frame's fields with an action; the first
// valid rule (lowest index) whose packet type is the frame's and whose
// matches all hold decides. A field the frame does not hold does not match.
//
// Fields are the kit's field types: the addresses, the first EtherType,
// the pipeline's internal fields and the user-defined fields, each a run
// of 1-4 bytes at an offset from an anchor of the frame.
#pragma once

#include <array>
#include <cstdint>

#include "switchkit_status.h"

constexpr uint32_t SWITCHKIT_POLICY_RULES = 1024;
constexpr uint32_t SWITCHKIT_POLICY_MATCHES = 16;

// Frame fields: the destination and source MAC (6 bytes each) and frame
// bytes 12-13 (2 bytes: the first EtherType, or the outer tag's TPID).
constexpr uint32_t SWITCHKIT_POLICY_FIELD_MAC_DA = 0x00;
constexpr uint32_t SWITCHKIT_POLICY_FIELD_MAC_SA = 0x01;
constexpr uint32_t SWITCHKIT_POLICY_FIELD_ETHERTYPE = 0x02;
// User-defined fields, defined by pclUserDefinedFieldSet.
constexpr uint32_t SWITCHKIT_POLICY_UDF_FIRST = 0x1A;
constexpr uint32_t SWITCHKIT_POLICY_UDF_LAST = 0xBE;
constexpr uint32_t SWITCHKIT_POLICY_UDF_COUNT = SWITCHKIT_POLICY_UDF_LAST - SWITCHKIT_POLICY_UDF_FIRST + 1;
constexpr uint32_t SWITCHKIT_POLICY_UDF_BYTES = 4;
// Internal fields. Those of no width (routed, destination known, MAC
// type) compare a 32-bit number held in value[0..3] and mask[0..3] in host
// order; the VID and the ingress logical interface are 2 bytes, high first.
constexpr uint32_t SWITCHKIT_POLICY_FIELD_ROUTED = 0xC5;    // 1 routed, 0 bridged
constexpr uint32_t SWITCHKIT_POLICY_FIELD_DA_KNOWN = 0xC6;  // 1 the destination is in the FDB, 0 not
constexpr uint32_t SWITCHKIT_POLICY_FIELD_DA_TYPE = 0xC7;   // SWITCHKIT_POLICY_DA_*
constexpr uint32_t SWITCHKIT_POLICY_FIELD_VID = 0xC8;       // the VID the frame was assigned
constexpr uint32_t SWITCHKIT_POLICY_FIELD_INLIF = 0xC9;     // SwitchKitPolicyInLif of its port
constexpr uint32_t SWITCHKIT_POLICY_DA_UNICAST = 0;
constexpr uint32_t SWITCHKIT_POLICY_DA_MULTICAST = 1;
constexpr uint32_t SWITCHKIT_POLICY_DA_BROADCAST = 2;

// The ingress logical interface of a device's port.
constexpr uint16_t SwitchKitPolicyInLif(uint8_t device, uint8_t port)
{
    return uint16_t((device & 0x7F) << 8 | port);
}

// Anchors of a user-defined field: layer 2, the frame as received with its
// tags; layer 3, after the tags (at most two, 802.1Q or the nested-VLAN
// TPID) and the Ethernet II type, the 802.2 LLC header or the SNAP header
// (a NetWare raw frame's right after its length); layer 4, after an IPv4
// header of its own length (not in a later fragment); layer 5, after the
// TCP header of its own data offset or the 8-byte UDP header.
constexpr uint32_t SWITCHKIT_ANCHOR_L2 = 0;
constexpr uint32_t SWITCHKIT_ANCHOR_L3 = 1;
constexpr uint32_t SWITCHKIT_ANCHOR_L4 = 2;
constexpr uint32_t SWITCHKIT_ANCHOR_L5 = 3;
constexpr uint32_t SWITCHKIT_ANCHORS = 4;

// Packet types of a rule and of a frame (IPv4 or IPv6 by the Ethernet II
// or SNAP type, any other frame other Ethernet); a rule of type ANY
// matches every frame.
constexpr uint32_t SWITCHKIT_POLICY_PACKET_IPV4 = 0;
constexpr uint32_t SWITCHKIT_POLICY_PACKET_IPV6 = 1;
constexpr uint32_t SWITCHKIT_POLICY_PACKET_ETHERNET = 2;
constexpr uint32_t SWITCHKIT_POLICY_PACKET_ANY = 3;

// Packet commands.
constexpr uint32_t SWITCHKIT_POLICY_DROP = 0;
constexpr uint32_t SWITCHKIT_POLICY_TRAP = 1;
constexpr uint32_t SWITCHKIT_POLICY_FORWARD = 2;

// One match: the field's bytes under the mask's bytes equal the value's
// (set mask bits are compared; bytes past the field's width are not).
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

// Writes the rule at an index of a device, published whole to the data
// path; GT_BAD_PARAM for an index, a device, a packet type, a command or a
// field in use that the model does not know.
GT_STATUS pclRuleWrite(uint8_t device, uint32_t index, uint32_t packetType,
                       const std::array<kitPclMatchT, SWITCHKIT_POLICY_MATCHES> &matches, const kitPclActionT &action);
// The rule at the index no longer matches; GT_NOT_FOUND when it was not valid.
GT_STATUS pclRuleInvalidate(uint8_t device, uint32_t index);
// Defines a user-defined field (SWITCHKIT_POLICY_UDF_FIRST..LAST) for every
// device: its anchor, its offset from it (0-4095) and its length (1-4
// bytes). A field never defined is held by no frame.
GT_STATUS pclUserDefinedFieldSet(uint32_t fieldId, uint32_t anchor, uint32_t offset, uint32_t length);

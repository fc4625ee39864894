// The fields of a frame's policy key, as the kit's field types name them:
// the addresses, the first EtherType, the pipeline's internal fields and
// the user-defined fields, each a run of 1-4 bytes at an offset from an
// anchor of the frame; the anchors and the frame's packet types.
#pragma once

#include <cstdint>

// Frame fields: the destination and source MAC (6 bytes each) and frame
// bytes 12-13 (2 bytes: the first EtherType, or the outer tag's TPID).
constexpr uint32_t SWITCHKIT_POLICY_FIELD_MAC_DA = 0x00;
constexpr uint32_t SWITCHKIT_POLICY_FIELD_MAC_SA = 0x01;
constexpr uint32_t SWITCHKIT_POLICY_FIELD_ETHERTYPE = 0x02;
// User-defined fields, defined by gtPclSetUserDefinedField.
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

// Packet types of a frame: IPv4 or IPv6 by the Ethernet II or SNAP type,
// any other frame other Ethernet.
constexpr uint32_t SWITCHKIT_POLICY_PACKET_IPV4 = 0;
constexpr uint32_t SWITCHKIT_POLICY_PACKET_IPV6 = 1;
constexpr uint32_t SWITCHKIT_POLICY_PACKET_ETHERNET = 2;

// The policy-rule manager: a device's policy rules by kind, each a match
// and an action, kept in the packet processor's policy table in order;
// the first rule a frame matches decides. A rule's match is a chain of
// rule info records (one classifier's port ranges expanded, or one
// template), each a packet type and match information, and each becomes
// one policy rule of the table.
#pragma once

#include <cstdint>

#include "swmxpclm.h"

struct swmxDynT;

// Kinds (users) of rules: MLD snooping, ring protection control VLANs,
// hardware filters; every kind is below SWMX_PCL_KINDS.
inline constexpr uint32_t SWMX_PCL_KIND_MLDSNOOP = 0;
inline constexpr uint32_t SWMX_PCL_KIND_RING = 2;
inline constexpr uint32_t SWMX_PCL_KIND_HWFILTER = 4;
inline constexpr uint32_t SWMX_PCL_KINDS = 6;
// The rules of one kind a device holds.
inline constexpr uint32_t SWMX_PCL_HWFILTER_RULES = 256;
inline constexpr int32_t SWMX_PCL_TABLE_FULL = -299;

// Packet commands.
inline constexpr uint32_t SWMX_PCL_DROP = 0;
inline constexpr uint32_t SWMX_PCL_TRAP = 1;
inline constexpr uint32_t SWMX_PCL_FORWARD = 2;

// The QoS bytes of a marking rule.
inline constexpr uint32_t SWMX_PCL_QOS_BANDWIDTH = 0;
inline constexpr uint32_t SWMX_PCL_QOS_QUEUE = 1;
inline constexpr uint32_t SWMX_PCL_QOS_PRIORITY = 2;
struct swmxPclInfoT {
    uint32_t ruleWord;
    uint32_t packetCmd;  // SWMX_PCL_*
    uint8_t mirrorToCpu;
    uint8_t qosMark;
    uint8_t zero;
    uint8_t qos[3];
    const pclRuleInfoT *ruleChain;  // the match: one policy rule per record
};

// Zeroes the record, rule word 3, packet command forward; 0.
int32_t swmxPclInitialisePclInfo(swmxPclInfoT *info);
// Adds a rule at an index of its kind: the kind's rules from there on move
// up one; a kind's rules sit in the table after those of lower kinds, and
// a rule's records in chain order. 0; -299 when the kind or the table is
// full; -198 a bad kind, index or record, a match the table cannot hold,
// or a failed write (the table then as before).
int32_t swmxPclRuleAdd(swmxDynT *dyn, uint32_t kind, uint32_t index, const swmxPclInfoT *info, uint32_t multiDevice);
// Deletes the rule at an index of its kind (all its policy rules); the
// kind's later rules close up. 0; -198 none there.
int32_t swmxPclRuleDelete(swmxDynT *dyn, uint32_t kind, uint32_t index);
// The rules of a kind a device holds.
uint32_t swmxPclRuleCount(const swmxDynT *dyn, uint32_t kind);
// Forgets the device's rules and takes them out of its tables (device start).
void swmxPclDeviceClear(const swmxDynT *dyn);
// Forgets every device's rules (the model's tables are cleared with the board).
void swmxPclClear();

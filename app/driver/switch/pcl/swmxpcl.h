// The policy-rule manager: a device's policy rules by kind, each a match
// (a classifier rule or a match template) and an action, kept in the
// packet processor's policy tables in order; the first rule a frame
// matches decides.
#pragma once

#include <cstdint>

struct classRuleT;
struct swmxDynT;

// Kinds (users) of rules: MLD snooping, ring protection control VLANs,
// hardware filters; every kind is below SWMX_PCL_KINDS.
inline constexpr uint32_t SWMX_PCL_KIND_MLDSNOOP = 0;
inline constexpr uint32_t SWMX_PCL_KIND_RING = 2;
inline constexpr uint32_t SWMX_PCL_KIND_HWFILTER = 4;
inline constexpr uint32_t SWMX_PCL_KINDS = 6;
inline constexpr uint32_t SWMX_PCL_CHECK_KIND = 3;
// The policy rules of one kind a device holds.
inline constexpr uint32_t SWMX_PCL_HWFILTER_RULES = 256;
inline constexpr int32_t SWMX_PCL_TABLE_FULL = -299;
inline constexpr uint32_t SWMX_PCL_MATCHES = 16;

// Match fields, in the manager's numbering.
inline constexpr uint32_t SWMX_PCL_FIELD_DA = 4;
inline constexpr uint32_t SWMX_PCL_FIELD_VID = 7;
inline constexpr uint32_t SWMX_PCL_FIELD_IPV6_NEXT = 34;  // the IPv6 header's next header
inline constexpr uint32_t SWMX_PCL_FIELD_L3_BYTE40 = 37;  // layer-3 byte 40: the header after a 40-byte IPv6 header

// Packet commands.
inline constexpr uint32_t SWMX_PCL_DROP = 0;
inline constexpr uint32_t SWMX_PCL_TRAP = 1;
inline constexpr uint32_t SWMX_PCL_FORWARD = 2;

struct swmxPclMatchT {
    uint8_t inUse;
    uint32_t field;
    uint32_t reserved;
    uint8_t value[8];
    uint8_t mask[8];
};
struct swmxPclTemplateT {
    swmxPclMatchT match[SWMX_PCL_MATCHES];
};
struct swmxPclCheckT {
    uint32_t kind;
    uint32_t device;
};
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
    swmxPclCheckT check;
    const classRuleT *classRule;        // the match, or
    const swmxPclTemplateT *matchInfo;  // a template
};

// Zeroes the record, rule word 3, packet command forward; 0.
int32_t swmxPclInitialisePclInfo(swmxPclInfoT *info);
// 0 when the classifier rule can be a policy rule on the device; -198 when
// it cannot (reported to the handle).
int32_t swmxPclCheckClassifier(uint32_t handle, const classRuleT *rule, const swmxPclCheckT *check);
// Adds a rule at an index of its kind: the kind's rules from there on move
// up one; a kind's rules sit in the table after those of lower kinds.
// 0; -299 when the kind's table is full; -198 a bad kind, index or record.
int32_t swmxPclRuleAdd(swmxDynT *dyn, uint32_t kind, uint32_t index, const swmxPclInfoT *info, uint32_t multiDevice);
// Deletes the rule at an index of its kind; the kind's later rules close up.
// 0; -198 none there.
int32_t swmxPclRuleDelete(swmxDynT *dyn, uint32_t kind, uint32_t index);
// The rules of a kind a device holds.
uint32_t swmxPclRuleCount(const swmxDynT *dyn, uint32_t kind);
// Forgets the device's rules and takes them out of its tables (device start).
void swmxPclDeviceClear(const swmxDynT *dyn);
// Forgets every device's rules (the model's tables are cleared with the board).
void swmxPclClear();

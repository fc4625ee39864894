// The policy-rule manager's match information: a packet type and up to 16
// match fields, each a match-field code with a value and a mask, made from
// a classifier rule by the classifier check and conversion; the table of
// match-field codes with their key widths and the kit fields that carry
// them; the expansion of port ranges into value/mask blocks; the tag types
// of a rule's bind point.
#pragma once

#include <cstdint>

struct classRuleT;

inline constexpr uint32_t SWMX_PCL_MAX_MATCH_FIELDS = 16;
inline constexpr uint32_t SWMX_PCL_FIELD_CODES = 173;
// A rule's key takes at most this many bytes.
inline constexpr uint32_t SWMX_PCL_MAX_KEY_BYTES = 16;

// Packet types of a match information.
inline constexpr uint32_t SWMX_PCL_PACKET_IPV4 = 0;
inline constexpr uint32_t SWMX_PCL_PACKET_IPV6 = 1;
inline constexpr uint32_t SWMX_PCL_PACKET_ETHERNET = 2;
inline constexpr uint32_t SWMX_PCL_PACKET_DEFAULT = 3;

// `l4Message` of a code-25 slot made from ICMP or IGMP.
inline constexpr uint32_t SWMX_PCL_L4MSG_ICMP_TYPE = 1;
inline constexpr uint32_t SWMX_PCL_L4MSG_ICMP_CODE = 2;
inline constexpr uint32_t SWMX_PCL_L4MSG_ICMP_TYPE_CODE = 3;
inline constexpr uint32_t SWMX_PCL_L4MSG_IGMP_TYPE = 4;

// One match-field slot. Used slots come first; the first free slot ends
// the list. Value and mask are in frame order; a code-2 slot (destination
// MAC type) holds a 32-bit number (0 unicast, 1 multicast, 2 broadcast)
// in its first four value bytes, most significant first.
struct pclMatchFieldT {
    uint8_t valid;
    uint32_t fieldType;  // 0..172, an index of pclFieldTypeMap
    uint32_t l4Message;  // SWMX_PCL_L4MSG_*, 0 elsewhere
    uint8_t value[8];
    uint8_t mask[8];
};

// Kit field types of match-field codes 0 to 7; codes 8 to 172 are the
// user-defined fields 0x1A to 0xBE.
inline constexpr uint32_t SWMX_PCL_KIT_MAC_DA = 0x00;
inline constexpr uint32_t SWMX_PCL_KIT_MAC_SA = 0x01;
inline constexpr uint32_t SWMX_PCL_KIT_MAC_FIRST_ETHERTYPE = 0x02;
inline constexpr uint32_t SWMX_PCL_KIT_ROUTED_OR_BRIDGED = 0xC5;
inline constexpr uint32_t SWMX_PCL_KIT_MAC_DA_KNOWN = 0xC6;
inline constexpr uint32_t SWMX_PCL_KIT_MAC_DA_TYPE = 0xC7;
inline constexpr uint32_t SWMX_PCL_KIT_VID = 0xC8;
inline constexpr uint32_t SWMX_PCL_KIT_INLIF_INDEX = 0xC9;

// Layers a user-defined field counts its bytes from.
inline constexpr uint8_t SWMX_PCL_ANCHOR_L2 = 0;
inline constexpr uint8_t SWMX_PCL_ANCHOR_L3 = 1;
inline constexpr uint8_t SWMX_PCL_ANCHOR_L4 = 2;
inline constexpr uint8_t SWMX_PCL_ANCHOR_L5 = 3;

struct pclFieldTypeMapEntryT {
    uint8_t width;     // key bytes; 0 for the processor's internal flags
    uint32_t kitField;  // SWMX_PCL_KIT_* or a user-defined field number
    uint8_t anchor;     // user-defined fields: SWMX_PCL_ANCHOR_*
    uint8_t offset;     // user-defined fields: the first byte from the anchor
};
extern const pclFieldTypeMapEntryT pclFieldTypeMap[SWMX_PCL_FIELD_CODES];

// Match-field codes the conversion and the templates use by name.
inline constexpr uint32_t SWMX_PCL_CODE_MAC_DA_TYPE = 2;
inline constexpr uint32_t SWMX_PCL_CODE_MAC_DA = 4;
inline constexpr uint32_t SWMX_PCL_CODE_MAC_SA = 5;
inline constexpr uint32_t SWMX_PCL_CODE_ETHERTYPE = 6;
inline constexpr uint32_t SWMX_PCL_CODE_VID = 7;
inline constexpr uint32_t SWMX_PCL_CODE_L4_SPORT = 25;
inline constexpr uint32_t SWMX_PCL_CODE_L4_DPORT = 26;
inline constexpr uint32_t SWMX_PCL_CODE_IPV6_NEXT_HEADER = 34;
inline constexpr uint32_t SWMX_PCL_CODE_L3_BYTE40 = 37;
inline constexpr uint32_t SWMX_PCL_CODE_L5_BYTE0 = 42;
inline constexpr uint32_t SWMX_PCL_CODE_L3_BYTE0 = 106;

// Tag types of a bind point's ports.
inline constexpr uint32_t SWMX_PCL_TAG_TYPE_CORE = 1;
inline constexpr uint32_t SWMX_PCL_TAG_TYPE_CUSTOMER = 2;

// Bind-point kinds of a port attach record.
inline constexpr uint32_t SWMX_PCL_ATTACH_PORT = 0;
inline constexpr uint32_t SWMX_PCL_ATTACH_PORT_GROUP = 1;
inline constexpr uint32_t SWMX_PCL_ATTACH_TRUNK = 2;
inline constexpr uint32_t SWMX_PCL_ATTACH_GLOBAL = 3;

// The ports of a bind point: the device of a management instance and the
// port on it, port group or trunk (bind index 0 global, 1-12 trunks,
// 13-44 port groups, 45-108 the device's ports 0-63).
struct swmxPclPortAttachT {
    uint32_t attachType;  // SWMX_PCL_ATTACH_*
    uint8_t devNum;
    uint32_t attachId;  // port on the device, group or trunk; not written for global
};

// A policy rule's action. mainCmd: SWMX_PCL_CMD_*; markCmd 1 marks with
// `marks`; redirectCmd 2 sends the frame to outLifIndex.
inline constexpr uint32_t SWMX_PCL_CMD_DROP = 0;
inline constexpr uint32_t SWMX_PCL_CMD_TRAP = 1;
inline constexpr uint32_t SWMX_PCL_CMD_FORWARD = 2;
inline constexpr uint32_t SWMX_PCL_CMD_CONDITION = 3;  // forward through a traffic conditioner
inline constexpr uint32_t SWMX_PCL_REDIRECT_NONE = 0;
inline constexpr uint32_t SWMX_PCL_REDIRECT_NEXT_HOP = 1;
inline constexpr uint32_t SWMX_PCL_REDIRECT_OUTLIF = 2;
struct swmxPclActionCmdsT {
    uint32_t mainCmd;
    uint8_t copyToAnalyzerPort;
    uint8_t copyToCpu;
    uint32_t markCmd;  // 0-3
};
struct swmxPclMarksT {
    uint8_t dropPrecedence;  // 1, 2 or 3 (red)
    uint8_t trafficClass;    // 0-7
    uint8_t userPriority;    // 0-7
};
struct swmxPclActionT {
    swmxPclActionCmdsT cmds;
    uint32_t redirectCmd;  // SWMX_PCL_REDIRECT_*
    uint8_t setAuxIndex;
    uint8_t dscp;
    union {
        swmxPclMarksT marks;      // mainCmd other than 3
        uint32_t trafficCondId;  // mainCmd 3
    };
    uint32_t outLifIndex;
    uint8_t auxIndex;
};

// One node of a rule chain: the policy rules that one user rule becomes.
struct pclRuleInfoT {
    pclRuleInfoT *next;
    uint32_t userId;
    uint32_t userIndex;
    uint8_t mgmtProfileIndex;
    uint16_t mgmtPclIndex;
    uint16_t mgmtPclRuleIndex;  // 0xFFFF until chosen
    uint32_t pssPclId;          // 0xFFFFFFFF until known
    uint32_t pssPclRuleIndex;   // 0xFFFFFFFF until known
    uint32_t actionId;          // 0xFFFFFFFF: none
    uint32_t pssProfileId;      // 0xFFFFFFFF until known
    uint32_t bindIndexParentRule;
    uint32_t bindIndexChildRule;
    uint32_t newUserRule;
    uint32_t packetType;  // SWMX_PCL_PACKET_*
    pclMatchFieldT matchInfo[SWMX_PCL_MAX_MATCH_FIELDS];
    swmxPclActionT actions;
    uint32_t numPclRules;
};

// 0 when the classifier can be a policy rule at the bind point; -193 a
// refusal with its reason printed to the handle (message 326 of module
// 87); -194 a refusal traced only (no handle), -198 a null rule.
int32_t swmxPclCheckClassifier(uint32_t handle, const classRuleT *classifierPt,
                               const swmxPclPortAttachT *portAttach);
// Checks and converts a classifier into match information and a packet
// type for a bind point of a management instance. 0; the check's refusal;
// -194 or -200 for the conversion's own; -198 a null rule or a bind point
// on no device. matchInfo is written only on success.
int32_t swmxPclCheckClassifrConvert2MatchInfo(const classRuleT *classifierPt, pclMatchFieldT *matchInfo,
                                              uint32_t *packetType, uint32_t mgmtInstNum, uint32_t bindIndex);
// Replaces a rule info record by a chain covering the rule's port ranges
// in value/mask blocks: 0 and the chain's head and length; 2 when the rule
// has no port range (nothing touched); -194 a missing rule or record, or a
// range whose start is above its end.
int32_t swmxPclExpandPortRanges(const classRuleT *classifierPt, pclRuleInfoT **ruleInfo, uint32_t *recordCount);
// Frees a chain of rule info records from the given one to its end.
void swmxPclRuleInfoChainFree(pclRuleInfoT *first);
// Fills the attach record of a bind point of a management instance; 0,
// -198 when no device has the instance (nothing written).
int32_t swmxPclConfigurePortAttachType(uint32_t mgmtInstNum, uint32_t bindIndex, swmxPclPortAttachT *portAttach);
// SWMX_PCL_TAG_TYPE_* bits of the bind point's ports; CORE on any failure.
uint32_t swmxPclConvertPortToTagType(swmxPclPortAttachT portAttach);
// Which tag of a frame a tag parameter (the classifier's CLASS_L2_TPID_SET,
// _INNERTPID_SET, _VLANPRIORITY_SET, _INNERVLANPRIORITY_SET or
// _INNERVLANID_SET) is read from at a bind point of the tag type: 0 the
// first tag, 1 the second, 2 no answer.
uint32_t swmxPclGetTagOffset(uint32_t tagParameter, uint32_t tagType);

// What the VLAN command files share: the parameter record the store
// callback fills, the parameter ids, and the checks the handlers run.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "vlancmd.h"
#include "vlanint.h"
#include "vlanrule.h"

// Parameter ids (slots of the record).
inline constexpr uint8_t VLAN_PAR_VLAN = 0;
inline constexpr uint8_t VLAN_PAR_PORT = 1;
inline constexpr uint8_t VLAN_PAR_FRAME = 2;
inline constexpr uint8_t VLAN_PAR_DEBUG = 3;
inline constexpr uint8_t VLAN_PAR_OUTPUT = 4;
inline constexpr uint8_t VLAN_PAR_TIMEOUT = 5;
inline constexpr uint8_t VLAN_PAR_VID = 6;
inline constexpr uint8_t VLAN_PAR_MASK = 13;
inline constexpr uint8_t VLAN_PAR_PROTOCOL = 16;
inline constexpr uint8_t VLAN_PAR_SUBNET = 18;
inline constexpr uint8_t VLAN_PAR_PRIVATE = 24;
inline constexpr uint8_t VLAN_PAR_UPLINK = 25;
inline constexpr uint8_t VLAN_PAR_NESTED = 26;
inline constexpr uint32_t VLAN_PAR_SLOTS = 27;

inline constexpr uint32_t VLAN_FRAME_UNTAGGED = 0;
inline constexpr uint32_t VLAN_FRAME_TAGGED = 1;
inline constexpr uint32_t VLAN_NESTED_CUSTOMER = 0;
inline constexpr uint32_t VLAN_NESTED_CORE = 1;
inline constexpr uint32_t VLAN_NESTED_NONE = 2;

// Common messages the commands print under module 89.
inline constexpr uint32_t VLAN_CMSG_TWICE = 0;
inline constexpr uint32_t VLAN_CMSG_INTERNAL = 1;
inline constexpr uint32_t VLAN_CMSG_NOT_ALLOWED = 11;
inline constexpr uint32_t VLAN_CMSG_BAD_HEX = 18;
inline constexpr uint32_t VLAN_CMSG_BAD_ADDRESS = 25;
inline constexpr uint32_t VLAN_CMSG_NOT_RECOGNISED = 31;
inline constexpr uint32_t VLAN_CMSG_SUCCESS = 3;
inline constexpr uint32_t VLAN_CMSG_TOO_HIGH = 17;
inline constexpr uint32_t VLAN_CMSG_REQUIRED = 59;

// Numbered messages of the module the command files print.
enum : uint32_t {
    VLAN_MSG_TOO_LONG = 256,
    VLAN_MSG_VALUE_HIGH = 257,
    VLAN_MSG_VALUE_LOW = 258,
    VLAN_MSG_NUMERIC_NAME = 259,
    VLAN_MSG_EXISTS = 261,
    VLAN_MSG_NO_VLAN = 262,
    VLAN_MSG_NOT_CREATED = 263,
    VLAN_MSG_NONE_TO_DESTROY = 264,
    VLAN_MSG_DEFAULT = 265,
    VLAN_MSG_USERS = 266,
    VLAN_MSG_HAS_PORTS = 267,
    VLAN_MSG_PORT_BELONGS = 268,
    VLAN_MSG_PORT_NOT_MEMBER = 269,
    VLAN_MSG_MAX_VLANS = 270,
    VLAN_MSG_TWO_STPS = 271,
    VLAN_MSG_BAD_NAME = 273,
    VLAN_MSG_ALL_VLANS = 274,
    VLAN_MSG_UNTAGGED_ELSEWHERE = 275,
    VLAN_MSG_NO_STATIC = 276,
    VLAN_MSG_NOT_TAGGED = 278,
    VLAN_MSG_NOT_UNTAGGED = 279,
    VLAN_MSG_NAME_NUMBER = 281,
    VLAN_MSG_TRUNK = 282,
    VLAN_MSG_MIRROR = 283,
    VLAN_MSG_GARP_VLAN = 284,
    VLAN_MSG_GARP_NAME = 285,
    VLAN_MSG_DYNAMIC = 286,
    VLAN_MSG_PROTOCOL_DIGITS = 307,
    VLAN_MSG_BAD_SUBNET = 310,
    VLAN_MSG_WRONG_KIND = 311,
    VLAN_MSG_RULE_EXISTS = 312,
    VLAN_MSG_NO_SUCH_RULE = 313,
    VLAN_MSG_RULE_HAS_PORTS = 314,
    VLAN_MSG_SUBNET_OVERLAP = 316,
    VLAN_MSG_NO_RULES = 317,
    VLAN_MSG_ON_RULE = 318,
    VLAN_MSG_NOT_ON_RULE = 319,
    VLAN_MSG_PORT_RULE = 322,
    VLAN_MSG_NEEDS_PORT_RULE = 323,
    VLAN_MSG_ON_OTHER_RULE = 326,
    VLAN_MSG_RULE_PORT_ONLY = 334,
    VLAN_MSG_UNTAGGED_ONE_VLAN = 335,
    VLAN_MSG_NO_UNTAGGED = 341,
    VLAN_MSG_AUTHENTICATOR = 351,
    VLAN_MSG_RULES_LEFT = 324,
    VLAN_MSG_DEFAULT_TAGGED = 337,
    VLAN_MSG_DYN_PORT = 340,
    VLAN_MSG_NOT_PRIVATE = 383,
    VLAN_MSG_HAS_UPLINK = 384,
    VLAN_MSG_IN_NON_PRIVATE = 385,
    VLAN_MSG_PRIVATE_PORT = 386,
    VLAN_MSG_NO_UPLINK = 387,
    VLAN_MSG_IN_PRIVATE = 389,
    VLAN_MSG_UPLINK_PORT = 390,
    VLAN_MSG_UPLINK_TRUNK = 392,
    VLAN_MSG_HAS_PRIVATE = 393,
    VLAN_MSG_NOT_ALLOWED_VLAN = 394,
    VLAN_MSG_NESTED_BELONGS = 395,
    VLAN_MSG_NOT_ALLOWED_PORT = 396,
    VLAN_MSG_ASSIGNED_PORT = 405,
    VLAN_MSG_RING_CONTROL = 409,
    VLAN_MSG_RING_DATA = 410,
    VLAN_MSG_RING_PORT_STP = 411,
};

inline constexpr uint32_t VLAN_RULE_LIST_WORDS = 64;

// The command's parameters as the store callback leaves them.
struct vlanCmdParamsT {
    vlanKeyT key;
    switchPortMapT ports;
    uint32_t portsAll;
    uint32_t frame;
    uint32_t debug;
    uint32_t output;
    uint32_t timeout;
    uint32_t nestedType;
    // PROTOCOL= and SUBNET=: how the value was given (a selector, or none),
    // the protocol's hexadecimal digits, the index ranges (sorted pairs),
    // the subnet and the mask, and the value's text as typed.
    uint32_t ruleValueKind;
    char protocolText[12];
    uint32_t protocolTextLength;
    uint32_t ruleList[VLAN_RULE_LIST_WORDS];
    uint32_t ruleListCount;
    uint32_t subnet;
    uint32_t mask;
    char ruleToken[VLAN_NAME_SIZE];
    uint32_t ruleTokenLength;
    uint8_t present[VLAN_PAR_SLOTS];
};
extern vlanCmdParamsT vlanCmdParams_g;

inline bool vlanCmdGiven(uint8_t id)
{
    return vlanCmdParams_g.present[id] != 0;
}
// True when the command names a protocol or subnet rule.
inline bool vlanCmdRuleGiven()
{
    return vlanCmdGiven(VLAN_PAR_PROTOCOL) || vlanCmdGiven(VLAN_PAR_SUBNET) || vlanCmdGiven(VLAN_PAR_MASK);
}
uint32_t vlanCmdOut(const cmdContextT *context);
// Common message 3 and 1.
int32_t vlanCmdSuccess(const cmdContextT *context);

// The display number of a port, as the messages print it.
uint32_t vlanPortDisplay(absPortNumT port);

// The command checks: 1 allows, 0 refused after its message.
uint32_t vlanCmdCreateCheck(const vlanKeyT *key, uint32_t refuseGarpNames, uint32_t print, uint32_t out);
uint32_t vlanCmdDestroyCheck(const vlanRecordT *vlan, uint32_t print, uint32_t out);
// kind is the classification the ports join or leave: 0 the port
// association, 3 protocol rules, 4 subnet rules (named by params).
uint32_t vlanCmdPortAddCheck(const vlanRecordT *vlan, const switchPortMapT *ports, uint32_t tagged,
                             uint32_t uplink, uint32_t kind, const vlanCmdParamsT *params, uint32_t out);
uint32_t vlanCmdPortDeleteCheck(const vlanRecordT *vlan, const switchPortMapT *ports, uint32_t kind,
                                const vlanCmdParamsT *params, uint32_t out);
uint32_t vlanCmdPortFrameCheck(const vlanRecordT *vlan, const switchPortMapT *ports, uint32_t tagged,
                               uint32_t out);
// The rule checks. SUBNET= and MASK= of a rule (the class mask filled in
// when MASK= is missing); a new subnet against every VLAN's; a rule
// deletion; whether PROTOCOL= or SUBNET= names rules the VLAN has; one
// port put on or taken off the named rules. The texts that name a rule.
uint32_t vlanCmdRuleParamCheck(vlanCmdParamsT *params, uint32_t out);
uint32_t vlanCmdSubnetCheck(uint32_t address, uint32_t mask, uint32_t out);
uint32_t vlanCmdRuleDeleteCheck(const vlanRecordT *vlan, uint32_t kind, const vlanCmdParamsT *params, uint32_t out);
uint32_t vlanCmdRuleSelectionCheck(const vlanRecordT *vlan, uint32_t kind, const vlanCmdParamsT *params,
                                   uint32_t out);
uint32_t vlanCmdPortRuleAddCheck(const vlanRecordT *vlan, absPortNumT port, uint32_t kind,
                                 const vlanCmdParamsT *params, uint32_t out);
uint32_t vlanCmdPortRuleDeleteCheck(const vlanRecordT *vlan, absPortNumT port, uint32_t kind,
                                    const vlanCmdParamsT *params, uint32_t out);
// The keyword of the kind: "PROTOCOL" or "SUBNET".
const char *vlanRuleKindKeyword(uint32_t kind);
// The name of the PROTOCOL= value: its keyword, else "0x" and its digits.
void vlanCmdProtocolValueName(const vlanCmdParamsT *params, char *text);
// The index ranges of PROTOCOL= as the rule operations take them.
vlanRuleListT vlanCmdRuleList(const vlanCmdParamsT *params);

// The rule forms of ADD and DELETE VLAN (with ports or without), after the
// opening of the membership commands, and CREATE VLAN's first rule.
// vlanCmdRulePairCheck refuses PROTOCOL= with SUBNET= and a MASK= that
// comes without SUBNET= (or with ports); vlanCmdRuleFormCheck also the
// other parameters the form does not take. vlanCmdRuleValueCheck refuses
// a rule value other than one protocol or one free subnet, before anything
// changes; vlanCmdAddRule then adds the rule to the VLAN.
uint32_t vlanCmdRulePairCheck(uint32_t out, bool withPorts);
uint32_t vlanCmdRuleFormCheck(uint32_t out, bool withPorts);
uint32_t vlanCmdRuleValueCheck(uint32_t out);
int32_t vlanCmdAddRule(cmdContextT *context, vlanRecordT *vlan);
int32_t vlanCmdDeleteRule(cmdContextT *context, vlanRecordT *vlan);
int32_t vlanCmdAddPortRule(cmdContextT *context, vlanRecordT *vlan);
int32_t vlanCmdDeletePortRule(cmdContextT *context, vlanRecordT *vlan);

// SHOW VLAN's rule sections of the VLAN's rule lists, and SHOW VLAN PORT's
// of the rules that hold the port.
void vlanShowRules(uint32_t out, const vlanRecordT *vlan);
void vlanShowPortRules(uint32_t out, absPortNumT port, const vlanRecordT *vlan);
// The names SHOW VLAN gives a classification type, an attachment's format
// and a rule's encapsulation (padded as the tables print them).
const char *vlanTypeName(uint32_t type);
const char *vlanFormatName(uint32_t encapsulation);
const char *vlanEncapName(uint32_t encapsulation);

// 1 when every trunk group met by the ports is wholly inside them (groups
// named "lacp..." are exempt); else 282 and 0.
uint32_t vlanCmdTrunkCheck(const switchPortMapT *ports, uint32_t out);

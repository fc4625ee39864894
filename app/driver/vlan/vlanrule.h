// The protocol and subnet classification rules of a VLAN: the rule records
// in their lists, the selectors by which callers name rules, the texts that
// name a rule, and the ports on rules with their hardware associations.
#pragma once

#include <cstdint>

#include "utlcmd.h"
#include "vlan.h"

// Rule selectors: every rule of the list, index ranges, one value.
inline constexpr uint32_t VLAN_SELECT_NONE = 0;
inline constexpr uint32_t VLAN_SELECT_ALL = 15;
inline constexpr uint32_t VLAN_SELECT_LIST = 16;
inline constexpr uint32_t VLAN_SELECT_VALUE = 17;

// Index ranges: (first, last) pairs sorted by first, `words` 32-bit words.
struct vlanRuleListT {
    const uint32_t *pairs;
    uint32_t words;
};
// The largest index any pair names (0 for an empty list).
uint32_t vlanRuleListLargest(const vlanRuleListT *list);
// 1 when a pair of the list holds the index.
uint32_t vlanRuleListHas(const vlanRuleListT *list, uint32_t index);
// Orders the pairs by ascending first index, keeping equal ones in order.
void vlanRuleListSort(uint32_t *pairs, uint32_t words);

// A protocol value of 2, 4 or 10 hexadecimal digits into the rule's
// encapsulation and value bytes: 1, or 0 for any other text.
uint32_t vlanProtocolValueParse(vlanAssocProtocolT *rule, uint32_t digits, const char *text);
// "0x" and the value in lower-case hexadecimal ("-" for an unknown
// encapsulation), into text of at least VLAN_PROTOCOL_TEXT_SIZE bytes.
inline constexpr uint32_t VLAN_PROTOCOL_TEXT_SIZE = 16;
void vlanProtocolValueText(const vlanAssocProtocolT *rule, char *text);
// The rule's name, or its value text when it has none ("-"): 1 for the name.
uint32_t vlanProtocolRuleText(const vlanAssocProtocolT *rule, char *text);
// The name of the first protocol keyword standing for the hexadecimal text
// (ignoring case): 1; else "-" and 0. text holds VLAN_NAME_MAX bytes.
uint32_t vlanProtocolNameFind(const char *hex, char *text);
// The protocol keywords of PROTOCOL= (their count byte the minimum
// abbreviation), each value the index of its hexadecimal text.
extern const utlKeywordT vlanProtocolKeywords_g[];
const char *vlanProtocolKeywordText(uint32_t value);

// Rule records. The lists keep subnets by address AND mask and protocols
// by value (Ethernet II and 802.2 by number, then SNAP, NetWare raw last);
// a rule's index is its position, from 0.
uint32_t vlanSubnetRuleCreate(vlanRecordT *vlan, uint32_t address, uint32_t mask);
// 1 created, 0 refused value (nothing kept).
uint32_t vlanProtocolRuleCreate(vlanRecordT *vlan, const char *text, uint32_t digits, const char *name);
uint32_t vlanProtocolRuleCount(const vlanRecordT *vlan);
vlanProtocolRuleT *vlanProtocolRuleAt(const vlanRecordT *vlan, uint32_t index);
// The rule of the same encapsulation and value as the key.
vlanProtocolRuleT *vlanProtocolRuleMatch(const vlanRecordT *vlan, const vlanAssocProtocolT *key);
// The rule whose subnet contains the address, or with `exact` the rule of
// that very subnet.
vlanSubnetRuleT *vlanSubnetRuleFind(const vlanRecordT *vlan, uint32_t address, uint32_t mask, bool exact);
// Frees the selected rules and their port maps: 1, or 0 when the selection
// names no rule (nothing freed).
uint32_t vlanSubnetRuleFree(vlanRecordT *vlan, uint32_t selector, uint32_t address);
uint32_t vlanProtocolRuleFree(vlanRecordT *vlan, uint32_t selector, const char *text, uint32_t digits,
                              const vlanRuleListT *list);
// Frees every rule of the kind's list (3 protocol, 4 subnet).
void vlanRulesFree(vlanRecordT *vlan, uint32_t kind);

// 1 once the default VLAN's kind-wide associations have been added.
extern uint32_t vlanDefaultTypeAssocDone_g;
// For the default VLAN only: adds (add 1) or deletes its association of the
// kind without a rule.
void vlanDefaultTypeAssocSet(vlanRecordT *vlan, uint32_t kind, uint32_t add);

// Ports on rules, with the hardware: 1 done, 0 after "Internal error: %s".
uint32_t vlanRulePortsAdd(vlanRecordT *vlan, const switchPortMapT *ports, const vlanAssocT *rule, uint32_t tagged,
                          uint32_t uplink, uint32_t out);
uint32_t vlanSubnetRulePortsDelete(vlanRecordT *vlan, const switchPortMapT *ports, uint32_t selector,
                                   uint32_t address, uint32_t out);
uint32_t vlanProtocolRulePortsDelete(vlanRecordT *vlan, const switchPortMapT *ports, uint32_t selector,
                                     const char *text, uint32_t digits, const vlanRuleListT *list, uint32_t out);
// The ports of `ports` untagged in the VLAN that no rule and no port
// association of it names any more: 1 when there are any.
uint32_t vlanUnclassifiedPortsGet(const vlanRecordT *vlan, const switchPortMapT *ports, switchPortMapT *result);

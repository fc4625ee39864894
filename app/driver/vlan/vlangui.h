// The web GUI's VLAN helpers.
#pragma once

#include <cstdint>

#include "swi.h"

// The output handle whose messages reach the GUI as its command response.
inline constexpr uint32_t VLAN_GUI_HANDLE = 9;
// The size of each text the change planner writes.
inline constexpr uint32_t VLAN_GUI_TEXT_SIZE = 200;

// Adds to the map the ports a GUI port list names ("1-3,5"; "1.0.5" is port
// 5 with its unit and bay). 1 when every number names a switch port;
// otherwise 0 after a refusal on handle 9, and the map is left as it was.
uint32_t vlanGuiPortListParse(const char *text, switchPortMapT *map);
// The changes that make the VLAN's untagged and tagged members the ports of
// the two texts, each written as a port-list text ("None" for no ports) of
// VLAN_GUI_TEXT_SIZE characters at most.
void vlanGuiCheckPortChange(uint32_t vid, const char *untaggedText, const char *taggedText, char *addTaggedOut,
                            char *addUntaggedOut, char *toTaggedOut, char *toUntaggedOut, char *deleteOut);

// The GUI slot of the module: builds the objects of a page kind (1 to 6 and
// 9): 1, or 0 for any other kind (nothing built).
uint32_t vlanGuiPageGet(uint8_t kind);

// The form checks. The VLAN of the VID (262 when there is none) and the
// ports of the text; 1 allowed, else 0 after the refusal on handle 9.
// May the ports leave the VLAN:
uint32_t vlanGuiCheckPortList(uint32_t vid, const char *text);
// Are they all members of the VLAN with the other tagging (so that they
// may change to `tagged`):
uint32_t vlanGuiCheckPortFrame(uint32_t vid, const char *text, uint32_t tagged);
// May they be added with that tagging:
uint32_t vlanGuiCheckPortAdd(uint32_t vid, const char *text, uint32_t tagged);
// 1 when the VLAN has the rule and no port is on it: list 1 the subnet rule
// whose address is the key, list 2 the protocol rule at position key (from 0).
inline constexpr uint32_t VLAN_GUI_RULES_SUBNET = 1;
inline constexpr uint32_t VLAN_GUI_RULES_PROTOCOL = 2;
uint32_t vlanGuiAssocRuleGet(uint32_t vid, uint32_t key, uint32_t list);

struct vlanRecordT;
// The checks beneath the form checks; print 0 keeps them silent.
uint32_t vlanGuiPortAddCheck(const vlanRecordT *vlan, const switchPortMapT *ports, uint32_t tagged, uint32_t print,
                             uint32_t out);
uint32_t vlanGuiPortDeleteCheck(const vlanRecordT *vlan, const switchPortMapT *ports, uint32_t print, uint32_t out);
uint32_t vlanGuiPortFrameCheck(const vlanRecordT *vlan, const switchPortMapT *ports, uint32_t tagged, uint32_t out);

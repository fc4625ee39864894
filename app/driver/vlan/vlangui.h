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

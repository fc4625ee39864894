// The switch ports as the web GUI's port pickers list them: the port=value
// lists of the GUI pages, whose maps the classification helpers fill, and
// the board descriptions the pages name.
#pragma once

#include "swi.h"

struct vlanRecordT;

// The switch's port=value list for the GUI: the ports a VLAN form may not
// offer (the mirror ports) take 9, every other port 0. The text holds at
// most size - 1 characters and a terminator; its length.
inline constexpr uint32_t SWITCH_GUI_PORT_MARKED = 9;
uint32_t switchGuiPortMapsGet(char *text, uint32_t size);
// Adds a text (a port=value list) as a data-message field.
void switchGuiDataText(uint32_t field, const char *text);

// The values the classification helpers give their maps.
inline constexpr uint32_t SWITCH_GUI_VALUE_0 = 0;
inline constexpr uint32_t SWITCH_GUI_VALUE_1 = 1;
inline constexpr uint32_t SWITCH_GUI_VALUE_2 = 2;
inline constexpr uint32_t SWITCH_GUI_VALUE_3 = 3;
inline constexpr uint32_t SWITCH_GUI_VALUE_9 = 9;

// The helpers that walk an instance add its ports to the maps the caller
// gives (empty or holding earlier instances' ports) and set each map's
// value; the others replace the maps' ports.

// The instance's ports by trunk: the mirror port and members of other
// trunks (names compared without case) 9, members of `trunkName` 1, ports
// in no trunk 0. An empty name makes every trunk member 9.
void switchGuiTrunkPortValues(uint32_t instance, const char *trunkName, switchPortMapValueT *map0,
                              switchPortMapValueT *map1, switchPortMapValueT *map9);
// The instance's ports by mirroring: the mirror port 9, the others by their
// setting (0 none, 1 incoming, 2 outgoing, 3 both).
void switchGuiMirrorPortValues(uint32_t instance, switchPortMapValueT *map0, switchPortMapValueT *map1,
                               switchPortMapValueT *map2, switchPortMapValueT *map3, switchPortMapValueT *map9);
// map1 = a (1), map9 = b (9), the ports in neither 0.
void switchGuiTwoMapPortValues(const switchPortMapT *a, const switchPortMapT *b, switchPortMapValueT *map0,
                               switchPortMapValueT *map1, switchPortMapValueT *map9);
// map1 = members (1), the other ports 0; map9 keeps its ports and takes 9.
void switchGuiMemberPortValues(switchPortMapValueT *map0, switchPortMapValueT *map1, switchPortMapValueT *map9,
                               const switchPortMapT *members);
// The mirror ports 9, every other port 0.
void switchGuiMirrorPortFlagValues(switchPortMapValueT *map0, switchPortMapValueT *map9);
// The VLAN's untagged members 1, its tagged members 2, the other ports 0;
// map9 empty with 9.
void switchGuiVlanPortValues(const vlanRecordT *vlan, switchPortMapValueT *map0, switchPortMapValueT *map1,
                             switchPortMapValueT *map2, switchPortMapValueT *map9);
// Adds the mirror port of each instance the mirroring page shows to the map.
void switchGuiMirrorPortsGet(switchPortMapT *map);
// Whether the mirroring page shows the instance of that index.
uint32_t switchGuiMirrorInstanceShown(uint32_t index);

// The GUI's description of a board type: 1 and its model name, description,
// port count, packet processors and display number of its last port; 0
// and the empty texts and zero counts of the table's end row for a board
// type without a row.
uint32_t switchGuiBoardInfoGet(uint32_t boardType, const char **model, const char **description,
                               uint32_t *ports, uint32_t *devices, uint32_t *lastPort);

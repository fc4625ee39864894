// OSPF's configuration output and web GUI objects: the two slots of module
// 50's row in the module table.
#pragma once

#include <cstdint>

// The configuration writer (module table slot 2): every OSPF setting that
// differs from its default, as the commands that recreate it, in an order the
// script can run from top to bottom. The simple password and the MD5 keys are
// written in clear: the script is where they live across a reboot.
void ospfCfgWrite(uint16_t handle, uint8_t pass);

// The GUI page operation (module table slot 5): builds one object of module
// 50 for each OSPF record of the object kind (1 areas, 2 ranges, 3
// interfaces, 4 stub hosts, 5 neighbours, 6 general, 7 counters, 8 MD5 keys);
// 1 for kinds 1 to 8, 0 for any other kind (nothing built).
uint32_t ospfGuiPage(uint8_t kind);

// IPv4 multicast routing in the switch hardware: on while PIM or DVMRP runs
// on at least one interface, on a switch that can route multicast.
#pragma once

#include <cstdint>

// 1 while the switch routes IPv4 multicast.
extern uint32_t ipMcastHwRouting_g;
// The five routing parameters the multicast route table keeps for the switch.
extern uint32_t ipMcastHwParams_g[5];

// Asks for hardware multicast routing on (enable 1) or off (0): on only
// when a protocol is active, and it stays on while one is. The switch's
// result: 0, or its error when it refused (the flag then unchanged).
int32_t ipMcastHwRoutingUpdate(uint32_t enable);

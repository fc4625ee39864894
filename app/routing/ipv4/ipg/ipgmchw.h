// IPv4 multicast routing in the switch hardware: on while PIM or DVMRP runs
// on at least one interface, on a switch that can route multicast.
#pragma once

#include <cstdint>

// 1 while the switch routes IPv4 multicast.
extern uint32_t ipMcastHwRouting_g;
// The five routing configuration words the multicast route table keeps for
// the switch, set at the table's start; the third also goes with every
// route the switch is given.
inline constexpr uint32_t IP_MCAST_HW_WORDS = 5;
inline constexpr uint32_t IP_MCAST_HW_ADD_WORD = 2;
extern uint32_t ipMcastHwParams_g[IP_MCAST_HW_WORDS];
// The words' values at start.
void ipMcastHwParamsReset();

// 1 when the switch can route IPv4 multicast at all.
uint32_t ipMcastHwAvailable();
// Asks for hardware multicast routing on (enable 1) or off (0): on only
// when a protocol is active, and it stays on while one is. The switch's
// result: 0, or its error when it refused (the flag then unchanged).
int32_t ipMcastHwRoutingUpdate(uint32_t enable);

// OSPF as the main loop drives it: the run request of its thread and the thread record.
#pragma once

#include <cstdint>

struct threadRecordT;
extern volatile uint32_t ospfRunRequest_g;
// The thread record of "OSPF_Application" (nullptr until OSPF creates it).
extern threadRecordT *ospfThreadRecord_g;

struct ipRouteT;
// What RIP asks of OSPF. OSPF has no protocol engine yet: it is never
// enabled and exports nothing to RIP.
// 1 when OSPF is enabled, else 0.
uint32_t ospfEnabledGet();
// 1 when OSPF's RIP setting has its export bit, else 0.
uint32_t ospfRipExportGet();
// The path type code of an OSPF route (1 intra-area, 2 inter-area, 4 type-1
// and 8 type-2 external): the low 4 bits of the first word of its OSPF route
// information; 0 when the route carries none.
uint32_t ospfRoutePathTypeGet(const ipRouteT *route);

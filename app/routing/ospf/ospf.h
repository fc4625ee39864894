// OSPF as the main loop drives it: the run request of its thread and the thread record.
#pragma once

#include <cstdint>

struct threadRecordT;
extern volatile uint32_t ospfRunRequest_g;
// The thread record of "OSPF_Application" (nullptr until OSPF creates it).
extern threadRecordT *ospfThreadRecord_g;

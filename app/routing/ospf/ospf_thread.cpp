// OSPF as the main loop drives it: the run request of its thread and the thread record.
#include "ospf.h"

volatile uint32_t ospfRunRequest_g = 0;
threadRecordT *ospfThreadRecord_g = nullptr;

// The kit's receive-to-CPU packet callbacks as the application registers
// them: callback 0 takes the packets the kit delivers, callback 1 is kept
// for the kit's second delivery.
#pragma once

#include <cstdint>

#include "switchkit_host.h"

using switchKitRxCallbackT = GT_STATUS (*)(const switchKitRxPacketT &packet);

// Puts the routine into the host table as receive callback `index`;
// GT_BAD_PARAM for an index other than 0 or 1.
GT_STATUS coreRxCallbackRegister(uint32_t index, switchKitRxCallbackT routine);

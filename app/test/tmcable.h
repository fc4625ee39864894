// The cable diagnostic row of a switch port: started by command, polled
// every 200 ms until the chip reports, ended after 10 s at the latest.
#pragma once

#include "tm.h"

// The cable rows' procedure (entered in tmProcedureTable_g for TM_TYPE_VCT).
extern const tmProcedureT tmProcCable_g;

// The 10-second limit and the poll period, in hundredths.
inline constexpr uint32_t TM_CABLE_LIMIT = 1000;
inline constexpr uint32_t TM_CABLE_POLL = 20;

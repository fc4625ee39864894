// The real-time clock chip (DS1302-compatible, three-wire) on the
// processor's port C pins, with its battery-backed contents kept in the
// board directory's "rtc.json".
#pragma once

#include "utl_types.h"

// Maps the port C registers with the chip behind them and loads the
// chip's contents. The first call does the work; FALSE when the range is
// taken.
BOOL BoardModelRtcAttach();

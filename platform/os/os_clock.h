// Clock records: each owns a timerfd on CLOCK_MONOTONIC for its one alarm.
// Internal to the operating-system layer.
#pragma once

#include "os_fd.h"
#include "os_object.h"

struct osClockRecordT : osRecordT {
    osClockRecordT() : osRecordT(osKindT::Clock) {}
    osFdT timer;  // timerfd, non-blocking
};

// Consumes the alarm's expiries: true when it had fired.
bool OsClockExpiryTake(osClockRecordT &clock);

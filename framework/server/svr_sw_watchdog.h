// The software watchdog. The thread monitor owns one operating-system
// watchdog per watched thread and grants it to the thread in the reply to
// the thread's component registration; the thread refreshes it from a
// periodic framework timer of half its period. A thread that stops running
// its loop lets the watchdog expire, and the watched task then receives
// fatal trap 2 (exception 0x20002) unless monitoring is suspended.
#pragma once

#include "svr_context.h"

// One watchdog a thread grants (thread monitor side). The handle comes
// first: the thread's watchdog table orders and finds records by it.
struct svrWatchdogT {
    svrHandleT handle;
    osObjectT watchdog;
    uint32_t addressSpaceId;  // the watched task's process
    uint32_t taskUniqueId;    // and its thread id
};

// The shortest refresh interval: a 1-second period refreshes every 500 ms.
inline constexpr uint64_t SVR_WATCHDOG_REFRESH_MIN_MS = 500;

// The refresh interval of a watched thread with the given period: half the
// period, rounded down to whole seconds, never below 500 ms; 0 for period 0.
uint64_t SvrWatchdogRefreshIntervalMs(uint32_t periodSeconds);

// ---------------------------------------------------------------- granting side

// Creates a watchdog of timeoutSeconds for the task and enters it in the
// calling thread's watchdog table. 4 for timeout 0, 2 for a NULL handle
// pointer, 36 (the OS error kept) when the OS refuses, 28 when out of memory.
svrStatusT SvrWatchdogCreate(uint32_t timeoutSeconds, osObjectT task, svrHandleT *watchdogHandle);
// Removes the watchdog from the calling thread's table and closes it; a
// handle not in the table does nothing.
svrStatusT SvrWatchdogDelete(svrHandleT watchdogHandle);
// Hands a link to the watchdog to the client of a blocking two-way server
// transaction, outside any message (after the reply that announces it).
svrStatusT SvrWatchdogSend(svrHandleT transactionHandle, svrHandleT watchdogHandle);
// Suspends every expiry of this AddressSpace.
svrStatusT SvrWatchdogsSuspend();
// Refreshes every watchdog of the calling thread's table, then ends the suspension.
svrStatusT SvrWatchdogsResume();
// TRUE while monitoring is not suspended.
BOOL SvrWatchdogsActive();

// ---------------------------------------------------------------- watched side

// Takes the link announced by the reply of a blocking two-way client
// transaction and keeps it as the calling thread's watchdogLink.
svrStatusT SvrIfaceWatchdogReceive(svrHandleT transactionHandle);
// Starts the refresh timer of a thread that has a link and a nonzero period
// and refreshes once at once; does nothing otherwise. 36 when the refresh
// fails; timer failures return their status.
svrStatusT SvrWatchdogStart(svrThreadContextT *threadContextPt);
// Refreshes the calling thread's watchdog at once, if it has one.
svrStatusT SvrWatchdogRefresh();

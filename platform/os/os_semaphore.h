// Semaphore records: a shared page (memfd) holding the count, waited on with
// a shared futex, and an eventfd doorbell so that an activity can wait for
// the semaphore with epoll. A release rings the doorbell only while an
// activity watches it, so a semaphore nobody waits on asynchronously costs
// no system call to give. Internal to the operating-system layer.
#pragma once

#include <atomic>
#include <memory>

#include "os_fd.h"
#include "os_object.h"

// The page shared by every holder of the semaphore, in any process.
struct osSemaphorePageT {
    std::atomic<uint32_t> count;
    std::atomic<uint32_t> waiters;  // tasks sleeping on count
    std::atomic<uint32_t> limit;    // 1 for a binary semaphore
    // Activities watching the doorbell. A watcher counts itself before it
    // tries to take, and a giver looks after it has counted: so either the
    // watcher finds the count or the giver rings (the ring stays readable
    // until drained).
    std::atomic<uint32_t> watchers;
    // Tasks sleeping until a count changes (OsSemaphoreValuesWait): while
    // there are any, a release wakes every sleeper, so that the one task a
    // release is for is among them.
    std::atomic<uint32_t> valueWaiters;
};

struct osSemaphoreRecordT : osRecordT {
    osSemaphoreRecordT() : osRecordT(osKindT::Semaphore) {}
    ~osSemaphoreRecordT() override;

    osFdT memory;    // the memfd of the page
    osFdT doorbell;  // eventfd
    osSemaphorePageT *page = nullptr;
};

// Takes one count when there is one.
bool OsSemaphoreTake(osSemaphoreRecordT &semaphore);
// Adds one count (a binary semaphore stays at 1) and wakes a waiter.
osErrorT OsSemaphoreGive(osSemaphoreRecordT &semaphore);
// An activity starts or stops watching the doorbell.
void OsSemaphoreWatchBegin(osSemaphoreRecordT &semaphore);
void OsSemaphoreWatchEnd(osSemaphoreRecordT &semaphore);
// Empties the doorbell; an activity does this before it tries to take.
void OsSemaphoreDoorbellDrain(osSemaphoreRecordT &semaphore);
// Rings the doorbell, so that other waiting activities look again.
void OsSemaphoreDoorbellRing(osSemaphoreRecordT &semaphore);

// A record for a semaphore received from elsewhere: its page and doorbell.
// IllegalDescriptor when the memory is not a sealed semaphore page.
osErrorT OsSemaphoreImport(osFdT memory, osFdT doorbell, std::shared_ptr<osRecordT> *record);

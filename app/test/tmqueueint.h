// Taking buffers from the received-data queue (the work service's side).
#pragma once

#include <cstdint>

// One buffer taken from the queue: its row and data, valid until released.
struct tmRxTakenT {
    void *buffer;
    uint32_t row;
    const uint8_t *data;
    uint32_t length;
};
// Takes the first buffer; false when the queue is empty.
bool tmRxQueueTake(tmRxTakenT *taken);
// Gives the taken buffer back to the pool.
void tmRxQueueRelease(tmRxTakenT *taken);
// Whether a buffer for the row waits in the queue.
bool tmRxQueueHolds(uint32_t row);

// Pointer plausibility and deep copies of packets (chains of pool buffers).
#pragma once

#include <cstdint>

#include "mono.h"

// The packet record: the user area of a pool buffer; a packet of several
// buffers is a chain of them through nextBuffer. The fields after the data
// length are the packet's header fields, meaningful in the first buffer only.
struct switchPktT {
    switchPktT *next;        // packet chains and queues; not copied
    switchPktT *prev;        // not copied
    switchPktT *nextBuffer;  // the following buffer of the same packet
    uint8_t *data;           // this buffer's data, inside this buffer
    uint16_t length;         // data bytes in this buffer
    uint16_t txClass;        // header fields from here
    uint32_t totalLength;
    uint32_t switchOrigin;
    uint32_t carried[2];
};
static_assert(offsetof(switchPktT, nextBuffer) == MONO_APP_BUFFER_CHAIN_OFFSET);
static_assert(sizeof(switchPktT) <= MONO_APP_BUFFER_USER_SIZE);

// 1 when the pointer is even and lies in the buffer pool, or (allowStatic
// non-zero) in the program's static area; else 0.
uint32_t utlPtrIsValid(const void *pointer, uint32_t allowStatic);

// A new packet with the same header fields, and each buffer's data at the
// same offset. nullptr, with nothing taken, when a buffer of the source is
// not a pool buffer or its data do not lie after its record inside it.
switchPktT *utlPktDuplicate(const switchPktT *packet);
// The same with each buffer's data on a 4-byte boundary: the offset rounded
// up when the data still fit the buffer, else rounded down.
switchPktT *utlPktDuplicateAligned(const switchPktT *packet);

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
    uint32_t ifWord;        // receive: the attachment's user data; transmit: the VID or unit
    uint32_t flagsWord;     // transmit flags; on VLAN delivery the VID
    uint32_t port;          // receive: the switch port; on delivery the protocol slot
    uint8_t txSlot;         // transmit: the protocol slot of the sending attachment
    uint8_t releaseOnTx;    // 1: a refused transmit frees the packet
    uint16_t protoWord;     // cleared on delivery
    uint8_t dstMac[6];      // copies of the frame's addresses
    uint8_t srcMac[6];
    uint8_t typeField[10];  // type/length, with the LLC and SNAP header for SNAP
    uint8_t tagCopy[4];     // the 802.1Q tag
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

// The byte FIFO of the UART driver: a power-of-two ring with free-running
// counters, shared by exactly one producer and one consumer (the interrupt
// service and the service thread) without a lock. Each side advances its
// own counter only after it has copied the bytes, and reads the other's
// counter with acquire ordering, so the bytes it sees are complete.
#pragma once

#include <atomic>
#include <cstdint>

#include "utl_types.h"

struct uartFifoT {
    uint8_t *data;
    uint32_t size;               // bytes, a power of two
    std::atomic<uint32_t> in;    // bytes ever written; wraps freely
    std::atomic<uint32_t> out;   // bytes ever read; wraps freely
};

// Sets the FIFO up over `size` bytes at `data`, empty. FALSE (and the FIFO
// left unusable) when data is missing or size is not a power of two.
BOOL UartFifoInitialise(uartFifoT *fifo, uint8_t *data, uint32_t size);
// Bytes held.
uint32_t UartFifoCount(const uartFifoT *fifo);
// Free room as writers of whole blocks count it: size - count - 1.
uint32_t UartFifoFree(const uartFifoT *fifo);
// Producer side: copies min(length, size - count) bytes in; returns how many.
uint32_t UartFifoPut(uartFifoT *fifo, const uint8_t *bytes, uint32_t length);
// Consumer side: copies min(length, count) bytes out; returns how many.
uint32_t UartFifoGet(uartFifoT *fifo, uint8_t *bytes, uint32_t length);
// The byte written last, or `back` places before it (meaningful only for
// back below the count).
uint8_t UartFifoNewest(const uartFifoT *fifo, uint32_t back = 0);
// Empties the FIFO; only while neither side is using it.
void UartFifoReset(uartFifoT *fifo);

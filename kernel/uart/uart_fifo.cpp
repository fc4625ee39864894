// The byte FIFO: copies in at most two runs (up to the end of the buffer,
// then from its start) and publishes the new counter after the copy.
#include "uart_fifo.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr bool powerOfTwo_f(uint32_t size) { return size != 0 && (size & (size - 1)) == 0; }

// Copies length bytes into the ring at counter position `at`.
void ringWrite_f(uartFifoT *fifo, uint32_t at, const uint8_t *bytes, uint32_t length)
{
    const uint32_t offset = at & (fifo->size - 1);
    const uint32_t first = std::min(length, fifo->size - offset);
    std::memcpy(fifo->data + offset, bytes, first);
    std::memcpy(fifo->data, bytes + first, length - first);
}

// Copies length bytes out of the ring from counter position `at`.
void ringRead_f(const uartFifoT *fifo, uint32_t at, uint8_t *bytes, uint32_t length)
{
    const uint32_t offset = at & (fifo->size - 1);
    const uint32_t first = std::min(length, fifo->size - offset);
    std::memcpy(bytes, fifo->data + offset, first);
    std::memcpy(bytes + first, fifo->data, length - first);
}

}  // namespace

BOOL UartFifoInitialise(uartFifoT *fifo, uint8_t *data, uint32_t size)
{
    if (fifo == nullptr)
        return FALSE;
    fifo->in.store(0);
    fifo->out.store(0);
    if (data == nullptr || !powerOfTwo_f(size)) {
        fifo->data = nullptr;
        fifo->size = 0;
        return FALSE;
    }
    fifo->data = data;
    fifo->size = size;
    return TRUE;
}

uint32_t UartFifoCount(const uartFifoT *fifo)
{
    return fifo->in.load(std::memory_order_acquire) - fifo->out.load(std::memory_order_acquire);
}

uint32_t UartFifoFree(const uartFifoT *fifo)
{
    const uint32_t count = UartFifoCount(fifo);
    return count >= fifo->size ? 0 : fifo->size - count - 1;
}

uint32_t UartFifoPut(uartFifoT *fifo, const uint8_t *bytes, uint32_t length)
{
    if (fifo->size == 0)
        return 0;
    const uint32_t in = fifo->in.load(std::memory_order_relaxed);
    const uint32_t count = in - fifo->out.load(std::memory_order_acquire);
    const uint32_t taken = std::min(length, fifo->size - count);
    ringWrite_f(fifo, in, bytes, taken);
    fifo->in.store(in + taken, std::memory_order_release);
    return taken;
}

uint32_t UartFifoGet(uartFifoT *fifo, uint8_t *bytes, uint32_t length)
{
    if (fifo->size == 0)
        return 0;
    const uint32_t out = fifo->out.load(std::memory_order_relaxed);
    const uint32_t count = fifo->in.load(std::memory_order_acquire) - out;
    const uint32_t taken = std::min(length, count);
    ringRead_f(fifo, out, bytes, taken);
    fifo->out.store(out + taken, std::memory_order_release);
    return taken;
}

uint8_t UartFifoNewest(const uartFifoT *fifo, uint32_t back)
{
    if (fifo->size == 0)
        return 0;
    const uint32_t in = fifo->in.load(std::memory_order_acquire);
    return fifo->data[(in - 1 - back) & (fifo->size - 1)];
}

void UartFifoReset(uartFifoT *fifo)
{
    fifo->in.store(0);
    fifo->out.store(0);
}

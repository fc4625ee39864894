// Output: an owner's chain of pool-buffer packets is written to the port's
// data channel buffer by buffer, and freed once all of it was taken; the
// output limit of an attached port.
#include "mono.h"
#include "shim_asyn_int.h"

namespace {

// The bytes one buffer of the transmit queue limit stands for.
constexpr uint32_t TX_LIMIT_BUFFER_BYTES = 1744;
// The service's output limit for an unrestricted port: its largest.
constexpr uint32_t TX_LIMIT_UNRESTRICTED_UNITS = UART_OUTPUT_LIMIT_UNITS_MAX;
// The service's own output limit, one for all ports, in units: what it
// starts with until the shim sets another.
constexpr uint32_t SERVICE_LIMIT_START_UNITS = 5;
uint64_t serviceLimitBytes_f = uint64_t{SERVICE_LIMIT_START_UNITS} * UART_OUTPUT_UNIT_BYTES;

uint64_t chainBytes_f(const switchPktT *chain)
{
    uint64_t bytes = 0;
    for (const switchPktT *buffer = chain; buffer != nullptr; buffer = buffer->nextBuffer)
        bytes += buffer->length;
    return bytes;
}

// Room for the whole chain beside the bytes the service holds for the
// channel: within the port's own limit (none when unrestricted) and within
// the service's, which would refuse a write past it once part of the chain
// had been written.
bool roomFor_f(const asynPortT *record, const switchPktT *chain)
{
    uint32_t queued = 0;
    if (UartIfaceOutputQueueGet(&record->channel, &queued) != UART_STATUS_SUCCESS)
        return false;
    const uint64_t wanted = uint64_t{queued} + chainBytes_f(chain);
    if (record->txQueueLimit != 0 &&
        wanted > uint64_t{record->txQueueLimit} * TX_LIMIT_BUFFER_BYTES)
        return false;
    return wanted <= serviceLimitBytes_f;
}

}  // namespace

uint32_t asynLineTransmit(uint32_t port, switchPktT *chain)
{
    asynPortT *record = asynPortGet(port);
    if (record == nullptr || chain == nullptr)
        return ASYN_BAD_CHAIN;
    if (!record->attached)
        return ASYN_NOT_ATTACHED;
    if (!roomFor_f(record, chain))
        return ASYN_NO_ROOM;
    for (const switchPktT *buffer = chain; buffer != nullptr; buffer = buffer->nextBuffer) {
        if (buffer->length != 0 &&
            UartIfaceDataWrite(&record->channel, buffer->data, buffer->length) != UART_STATUS_SUCCESS)
            return ASYN_NO_ROOM;
    }
    ++record->counters.outBuffers;
    monoAppBufferChainFree(chain);
    return ASYN_OK;
}

uint32_t asynLineTxQueueLimitSet(uint32_t port, uint32_t limit)
{
    asynPortT *record = asynPortGet(port);
    if (record == nullptr)
        return ASYN_BAD_PORT;
    if (!record->attached)
        return ASYN_NOT_ATTACHED;
    record->txQueueLimit = limit;
    const uint32_t units = limit == 0 ? TX_LIMIT_UNRESTRICTED_UNITS : limit;
    if (UartIfaceOutputLimitSet(&record->channel, units) != UART_STATUS_SUCCESS)
        return ASYN_UART_FAILED;
    serviceLimitBytes_f = uint64_t{units} * UART_OUTPUT_UNIT_BYTES;
    return ASYN_OK;
}

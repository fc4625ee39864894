// Output: an owner's chain of pool-buffer packets is written to the port's
// data channel buffer by buffer, and freed once all of it was taken; the
// output limit of an attached port, and the service's for all ports.
#include "mono.h"
#include "shim_asyn_int.h"

namespace {

// The bytes one buffer of the transmit queue limit stands for.
constexpr uint32_t TX_LIMIT_BUFFER_BYTES = 1744;
// The service keeps one output limit for all ports; the shim gives it the
// largest at start-up and keeps each port to its own limit itself.
constexpr uint64_t SERVICE_LIMIT_BYTES =
    uint64_t{UART_OUTPUT_LIMIT_UNITS_MAX} * UART_OUTPUT_UNIT_BYTES;

uint64_t chainBytes_f(const switchPktT *chain)
{
    uint64_t bytes = 0;
    for (const switchPktT *buffer = chain; buffer != nullptr; buffer = buffer->nextBuffer)
        bytes += buffer->length;
    return bytes;
}

// Room for the whole chain beside the bytes the service holds for the
// channel: within the service's limit, which would refuse a write past it
// once part of the chain had been written, and within the port's own limit
// (none when unrestricted). A port with nothing queued takes a chain past
// its own limit, or a session whose output is larger than the limit would
// wait for room for ever.
bool roomFor_f(const asynPortT *record, const switchPktT *chain)
{
    uint32_t queued = 0;
    if (UartIfaceOutputQueueGet(&record->channel, &queued) != UART_STATUS_SUCCESS)
        return false;
    const uint64_t wanted = uint64_t{queued} + chainBytes_f(chain);
    if (wanted > SERVICE_LIMIT_BYTES)
        return false;
    return record->txQueueLimit == 0 || queued == 0 ||
           wanted <= uint64_t{record->txQueueLimit} * TX_LIMIT_BUFFER_BYTES;
}

}  // namespace

uint32_t asynServiceOutputLimitSet()
{
    const uartPortHandleT anyChannel{};
    return UartIfaceOutputLimitSet(&anyChannel, UART_OUTPUT_LIMIT_UNITS_MAX) ==
                   UART_STATUS_SUCCESS
               ? ASYN_OK
               : ASYN_UART_FAILED;
}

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
    return ASYN_OK;
}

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

uint32_t chainBytes_f(const switchPktT *chain)
{
    uint32_t bytes = 0;
    for (const switchPktT *buffer = chain; buffer != nullptr; buffer = buffer->nextBuffer)
        bytes += buffer->length;
    return bytes;
}

// Room for the chain: with a limit, the limit's bytes less what the service
// holds must cover it; without one, whatever the service's own limit lets
// through (its write refuses the rest).
bool roomFor_f(const asynPortT *record, const switchPktT *chain)
{
    uint32_t queued = 0;
    if (UartIfaceOutputQueueGet(&record->channel, &queued) != UART_STATUS_SUCCESS)
        return false;
    if (record->txQueueLimit == 0)
        return true;
    const uint64_t room = static_cast<uint64_t>(record->txQueueLimit) * TX_LIMIT_BUFFER_BYTES;
    return room >= static_cast<uint64_t>(queued) * TX_LIMIT_BUFFER_BYTES + chainBytes_f(chain);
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
    return UartIfaceOutputLimitSet(&record->channel, units) == UART_STATUS_SUCCESS ? ASYN_OK
                                                                                   : ASYN_UART_FAILED;
}

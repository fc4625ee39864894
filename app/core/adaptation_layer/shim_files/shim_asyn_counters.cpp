// A port's counters: the UART service's five, copied into the record when
// a display or a reset asks, and the shim's own, which a reset zeroes.
#include "shim_asyn_int.h"

bool asynUartCountersRefresh(asynPortT *record)
{
    uint32_t in = 0;
    uint32_t out = 0;
    uint32_t overrun = 0;
    uint32_t parity = 0;
    uint32_t framing = 0;
    if (UartIfaceCountersGet(record->portNumber, &in, &out, &overrun, &parity, &framing) !=
        UART_STATUS_SUCCESS)
        return false;
    record->inCharacters = in;
    record->outCharacters = out;
    record->rs232Async.overrunErrors = overrun;
    record->rs232Async.parityErrors = parity;
    record->rs232Async.framingErrors = framing;
    return true;
}

uint32_t asynLineCountersReset(uint32_t port, uint8_t selection)
{
    asynPortT *record = asynPortGet(port);
    if (record == nullptr)
        return ASYN_BAD_PORT;
    const bool cleared = UartIfaceCountersClear(port, selection) == UART_STATUS_SUCCESS;
    const bool read = asynUartCountersRefresh(record);
    record->counters = asynPortCountersT{};
    for (asynSignalEntryT &entry : record->inSignals)
        entry.changesAtReset = entry.changes;
    for (asynSignalEntryT &entry : record->outSignals)
        entry.changesAtReset = entry.changes;
    return cleared && read ? ASYN_OK : ASYN_UART_FAILED;
}

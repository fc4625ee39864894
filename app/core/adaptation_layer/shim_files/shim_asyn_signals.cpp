// Setting a port's output signals, DTR and RTS, each change counted in the
// port's RS-232 values.
#include "shim_asyn_int.h"

namespace {

bool signalValid_f(uint8_t value) { return value >= ASYN_SIGNAL_LEAVE && value <= ASYN_SIGNAL_OFF; }

// Sets one output signal unless it is to be left; TRUE unless the service refused.
bool signalSet_f(asynPortT *record, asynSignalEntryT *entry, uint32_t index, uint8_t value)
{
    if (value == ASYN_SIGNAL_LEAVE)
        return true;
    if (entry->state != value)
        ++entry->changes;
    entry->state = value;
    return UartIfaceSignalSet(record->portNumber, index, value) == UART_STATUS_SUCCESS;
}

}  // namespace

void asynLineSignalsSet(uint32_t port, uint8_t dtr, uint8_t rts)
{
    asynPortT *record = asynPortGet(port);
    if (record == nullptr || !signalValid_f(dtr) || !signalValid_f(rts))
        return;
    if (signalSet_f(record, &record->outSignals[ASYN_OUT_DTR], UART_SIGNAL_DTR, dtr))
        signalSet_f(record, &record->outSignals[ASYN_OUT_RTS], UART_SIGNAL_RTS, rts);
}

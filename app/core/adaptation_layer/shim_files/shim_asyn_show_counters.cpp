// A port's three counter displays: the diagnostic counters, the interface
// MIB counters and the RS-232 MIB counters. Each reads the UART service's
// counters into the port record first; a port without a record shows
// nothing.
#include "shim_asyn_int.h"
#include "utlprint.h"

namespace {

constexpr char BLANK = ' ';
constexpr int32_t COUNTER_WIDTH = 10;

// The record of a port, its UART counters read afresh; nullptr for a port
// without one.
const asynPortT *refreshed_f(uint32_t port)
{
    asynPortT *record = asynPortGet(port);
    if (record != nullptr)
        asynUartCountersRefresh(record);
    return record;
}

// A line of a receive and a transmit counter, each name followed by its
// blank padding.
void pairPrint_f(uint32_t handle, const char *format, int32_t inPad, uint32_t in, int32_t outPad,
                 uint32_t out)
{
    constexpr int32_t GAP = 4;
    utlPrint(handle, format, BLANK, inPad, in, COUNTER_WIDTH, BLANK, GAP, BLANK, outPad, out,
             COUNTER_WIDTH);
}

}  // namespace

uint32_t asynShowDiagnosticCounters(uint32_t handle, uint32_t port)
{
    const asynPortT *record = refreshed_f(port);
    if (record == nullptr)
        return 1;
    const asynPortCountersT &counters = record->counters;
    utlPrint(handle, "Diagnostic Counters\r\n%rReceive:%rTransmit:\r\n", BLANK, 4, BLANK, 24);
    pairPrint_f(handle, "inCharacters%r%U%routCharacters%r%U\r\n", 5, record->inCharacters, 5,
                record->outCharacters);
    pairPrint_f(handle, "inBuffers%r%U%routBuffers%r%U\r\n", 8, counters.inBuffers, 8,
                counters.outBuffers);
    pairPrint_f(handle, "fcsErrors%r%U%rdroppedBuffers%r%U\r\n", 8, counters.fcsErrors, 4,
                counters.droppedBuffers);
    pairPrint_f(handle, "pppErrors%r%U%rlostInterrupts%r%U\r\n", 8, counters.pppErrors, 4,
                counters.lostInterrupts);
    utlPrint(handle, "slipErrors%r%U\r\n\r\n", BLANK, 7, counters.slipErrors, COUNTER_WIDTH);
    utlPrint(handle, "    General:\r\ndisconnects%r%U\r\n\r\n", BLANK, 6, counters.disconnects,
             COUNTER_WIDTH);
    return 1;
}

uint32_t asynShowInterfaceCounters(uint32_t handle, uint32_t port)
{
    const asynPortT *record = refreshed_f(port);
    if (record == nullptr)
        return 1;
    const asynPortCountersT &counters = record->counters;
    const auto line = [handle](const char *format, uint32_t in, uint32_t out) {
        utlPrint(handle, format, in, COUNTER_WIDTH, out, COUNTER_WIDTH);
    };
    utlPrint(handle, "Interface MIB Counters\r\n%rReceive:%rTransmit:\r\n\r\n", BLANK, 4, BLANK,
             20);
    line("ifInOctets              %U     ifOutOctets             %U\r\n", record->inCharacters,
         record->outCharacters);
    line("ifInUcastPkts           %U     ifOutUcastPkts          %U\r\n", counters.inBuffers,
         counters.outBuffers);
    line("ifInNUcastPkts          %U     ifOutNUcastPkts         %U\r\n", 0, 0);
    line("ifInDiscards            %U     ifOutDiscards           %U\r\n", counters.receiveDiscards,
         counters.droppedBuffers);
    line("ifInErrors              %U     ifOutErrors             %U\r\n",
         counters.slipErrors + counters.pppErrors + counters.fcsErrors, 0);
    line("ifInUnknownProtos       %U     ifOutQLen               %U\r\n", 0, record->txQueueLength);
    return 1;
}

uint32_t asynShowRs232Counters(uint32_t handle, uint32_t port)
{
    const asynPortT *record = refreshed_f(port);
    if (record == nullptr)
        return 1;
    const asynRs232AsyncT &async = record->rs232Async;
    utlPrintString(handle, "RS-232 MIB Counters\r\n     Receive:\r\n");
    utlPrint(handle, "ParityErrs%r%U\r\nFramingErrs%r%U\r\nOverrunErrs%r%U\r\n\r\n", BLANK, 6,
             async.parityErrors, COUNTER_WIDTH, BLANK, 5, async.framingErrors, COUNTER_WIDTH, BLANK,
             5, async.overrunErrors, COUNTER_WIDTH);
    return 1;
}
